#include "game/vehicle/nitro_mode.h"

#include "engine/core/world.h"
#include "engine/vehicle/vehicle_button.h"
#include "game/level/player_Car.h"

namespace game {

void install_nitro_mode() {
  if (engine::VehicleButton::nitro_hook) return;
  // The nitro button rewrites the car's nitro flag from its pressed state every frame, whichever
  // control pressed it.
  engine::VehicleButton::nitro_hook = [](bool pressed) {
    player_Car* car = player_Car::inst;
    engine::World* w = engine::World::current();
    if (car && w && w->is_live(car) && !car->destroyed()) car->nosbol = pressed;
  };
}

}  // namespace game
