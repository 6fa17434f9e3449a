/*
 * Hands the view from maincam to selection_cam on every enable; a camera left unset is skipped.
 */
#include "game/cameras/car_camon.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace game {

void car_camon::on_enable() {
  if (maincam) maincam->set_active(false);
  if (selection_cam) selection_cam->set_active(true);
}

STUNT_REGISTER(car_camon) {
  c.field("maincam", &car_camon::maincam);
  c.field("selection_cam", &car_camon::selection_cam);
}

}  // namespace game
