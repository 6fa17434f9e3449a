/*
 * Reacts to the object tagged PickCollider entering and leaving the zone, trading the left
 * joystick and jump button for the interact button. go_in hides that object and times the arrow
 * and the fade through invoke. The exit handler tells the two ways of leaving apart by whether the
 * object is still active, and gives the controls back only if it walked out.
 */
#include "game/level/chk_triggers.h"

#include "engine/anim/animator.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "engine/vehicle/joystick.h"
#include "game/level/level_refs.h"
#include "game/vehicle/FixedTouchField.h"
#include "game/vehicle/ThirdPersonInput.h"

namespace game {

namespace {

void show_left_joystick(bool on) {
  ThirdPersonInput* walker = live_instance(ThirdPersonInput::inst, "ThirdPersonInput");
  if (walker && walker->LeftJoystick) walker->LeftJoystick->game_object().set_active(on);
}

// Once the walker is in the car its controls go for good: left up, the joystick and the touch
// field would lie over the driving controls' corner of the screen for the rest of the level.
void hide_walker_controls() {
  // This call already reports a missing walker, so the quiet alive lookup below is enough.
  show_left_joystick(false);
  ThirdPersonInput* walker = gameplay::alive(ThirdPersonInput::inst);
  if (walker && walker->TouchField) walker->TouchField->game_object().set_active(false);
}

}  // namespace

void chk_triggers::on_trigger_enter(engine::Collider& other) {
  if (!other.game_object().compare_tag("PickCollider")) return;
  set_active_ref(Interact, true, *this, "Interact");
  show_left_joystick(false);
  // Body and animator are the zone's own, not the walker's, and on_trigger_exit undoes neither
  // change. have_ref with null serves just to log, once per component and name until the next
  // scene load.
  if (auto* rb = get_component<engine::RigidBody>()) rb->constraints = engine::RigidBody::kFreezeAll;
  else have_ref(nullptr, *this, "a body on the zone");
  if (auto* an = get_component<engine::Animator>()) an->set_controller("Spider_idle");
  else have_ref(nullptr, *this, "an animator on the zone");
  set_active_ref(jump, false, *this, "jump");
}

void chk_triggers::on_trigger_exit(engine::Collider& other) {
  if (!other.game_object().compare_tag("PickCollider")) return;
  set_active_ref(Interact, false, *this, "Interact");
  // The walker leaves the zone by getting in (go_in hides it): its controls do not come back.
  if (!other.game_object().active_in_hierarchy()) {
    hide_walker_controls();
    set_active_ref(jump, false, *this, "jump");
    return;
  }
  show_left_joystick(true);
  set_active_ref(jump, true, *this, "jump");
}

void chk_triggers::go_in() {
  set_active_ref(Interact, false, *this, "Interact");
  // The arrow shows from 0 to 5 s and the fade from 0 to 0.5 s. The calls go by name, so these
  // strings must match the ops registered below.
  invoke("arrow_on", 0.0f);
  invoke("arrow_of", 5.0f);
  // An exit handled after this finds the object inactive and takes the branch that leaves the
  // controls hidden.
  if (engine::GameObject* pick = world().find_with_tag("PickCollider")) pick->set_active(false);
  invoke("Fade_on", 0.0f);
  invoke("Fade_off", 0.5f);
}

void chk_triggers::arrow_on() { set_active_ref(followarrow, true, *this, "followarrow"); }
void chk_triggers::arrow_of() { set_active_ref(followarrow, false, *this, "followarrow"); }
void chk_triggers::Fade_on() {
  if (have_ref(fade, *this, "fade")) fade->game_object().set_active(true);
}
void chk_triggers::Fade_off() {
  if (have_ref(fade, *this, "fade")) fade->game_object().set_active(false);
}

STUNT_REGISTER_AS(chk_triggers, "chk_triggers") {
  c.field("Interact", &chk_triggers::Interact);
  c.field("jump", &chk_triggers::jump);
  c.field("followarrow", &chk_triggers::followarrow);
  c.field("fade", &chk_triggers::fade);
  c.op("go_in", &chk_triggers::go_in);
  c.op("arrow_on", &chk_triggers::arrow_on);
  c.op("arrow_of", &chk_triggers::arrow_of);
  c.op("Fade_on", &chk_triggers::Fade_on);
  c.op("Fade_off", &chk_triggers::Fade_off);
}

}  // namespace game
