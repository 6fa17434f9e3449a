/*
 * Mirrors one pressed state into two places, the on-screen button and the car's nosbol flag. The
 * two are handled independently, so a missing button does not keep the flag from changing, nor the
 * other way round.
 */
#include "game/vehicle/NoS_On.h"

#include "engine/core/reflection.h"
#include "engine/vehicle/vehicle_button.h"
#include "game/level/level_refs.h"
#include "game/level/player_Car.h"
#include "game/vehicle/nitro_mode.h"

namespace game {

void NoS_On::Press_N() {
  install_nitro_mode();
  if (have_ref(vhc, *this, "vhc")) vhc->set_pressed(true);
  if (auto* car = live_instance(player_Car::inst, "player_Car")) car->nosbol = true;
}

void NoS_On::unPress_N() {
  if (have_ref(vhc, *this, "vhc")) vhc->set_pressed(false);
  if (auto* car = live_instance(player_Car::inst, "player_Car")) car->nosbol = false;
}

STUNT_REGISTER_AS(NoS_On, "NoS_On") {
  c.field("vhc", &NoS_On::vhc);
  c.op("Press_N", &NoS_On::Press_N);
  c.op("unPress_N", &NoS_On::unPress_N);
}

}  // namespace game
