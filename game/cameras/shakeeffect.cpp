/*
 * Jitters camTransform around a rest position while shakeDuration lasts. awake supplies the
 * default object, on_enable records its rest position, and update offsets from that record, not
 * from the last shaken place, so the shake does not drift.
 */
#include "game/cameras/shakeeffect.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

void shakeeffect::awake() {
  if (!camTransform) camTransform = &game_object();
}

void shakeeffect::on_enable() {
  if (camTransform) originalPos = camTransform->local_position();
}

void shakeeffect::update() {
  if (!camTransform) return;
  if (shakeDuration > 0) {
    camTransform->set_local_position(originalPos +
                                     world().random().inside_unit_sphere() * shakeAmount);
    // decreaseFactor scales the countdown: at 2, a shakeDuration of 1 is used up in half a second.
    shakeDuration -= world().delta_time() * decreaseFactor;
  } else {
    shakeDuration = 0;
    // Written every frame while idle too, so other changes to the local position are overwritten
    // as long as this is enabled.
    camTransform->set_local_position(originalPos);
  }
}

STUNT_REGISTER(shakeeffect) {
  c.field("camTransform", &shakeeffect::camTransform);
  c.field("shakeDuration", &shakeeffect::shakeDuration);
  c.field("shakeAmount", &shakeeffect::shakeAmount);
  c.field("decreaseFactor", &shakeeffect::decreaseFactor);
  c.field("originalPos", &shakeeffect::originalPos);
}

}  // namespace game
