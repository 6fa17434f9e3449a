/*
 * Turns pointer events into car input. Presses and releases on the object go to the nitro
 * handlers, which set the vehicle button and show or hide the afterburner; the hook installed on
 * press then carries the button's state to the car. The brake handlers write the car's flag
 * directly and are reached by their registered names.
 */
#include "game/vehicle/nos.h"

#include "engine/core/reflection.h"
#include "engine/vehicle/vehicle_button.h"
#include "game/level/level_refs.h"
#include "game/level/player_Car.h"
#include "game/vehicle/nitro_mode.h"

namespace game {

void nos::OnPointerDown() {
  // Cheap to repeat on each press, because the installer returns at once when a hook is already
  // set.
  install_nitro_mode();
  if (have_ref(NOSButton, *this, "NOSButton")) NOSButton->set_pressed(true);
  set_active_ref(afterburn, true, *this, "afterburn");
}

void nos::OnPointerUp() {
  if (have_ref(NOSButton, *this, "NOSButton")) NOSButton->set_pressed(false);
  set_active_ref(afterburn, false, *this, "afterburn");
}

void nos::OnBrakePointerDown() {
  if (auto* car = live_instance(player_Car::inst, "player_Car")) car->brakebol = true;
}

void nos::OnBrakePointerUp() {
  if (auto* car = live_instance(player_Car::inst, "player_Car")) car->brakebol = false;
}

void nos::on_pointer_down(const engine::PointerEvent& e) {
  (void)e;
  OnPointerDown();
}

void nos::on_pointer_up(const engine::PointerEvent& e) {
  (void)e;
  OnPointerUp();
}

STUNT_REGISTER_AS(nos, "nos") {
  c.field("NOSButton", &nos::NOSButton);
  c.field("afterburn", &nos::afterburn);
  c.op("OnPointerDown", &nos::OnPointerDown);
  c.op("OnPointerUp", &nos::OnPointerUp);
  c.op("OnBrakePointerDown", &nos::OnBrakePointerDown);
  c.op("OnBrakePointerUp", &nos::OnBrakePointerUp);
}

}  // namespace game
