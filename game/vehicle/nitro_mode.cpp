#include "game/vehicle/nitro_mode.h"

#include "engine/core/world.h"
#include "engine/vehicle/vehicle_button.h"
#include "game/level/player_Car.h"
#include "game/gameplay/gameplay_refs.h"

namespace game {

void install_nitro_mode() {
  if (engine::VehicleButton::nitro_hook) return;
  // The nitro button rewrites the car's nitro flag from its pressed state every frame, whichever
  // control pressed it.
  engine::VehicleButton::nitro_hook = [](bool pressed) {
    if (player_Car* car = gameplay::alive(player_Car::inst)) car->nosbol = pressed;
  };
}

}  // namespace game
