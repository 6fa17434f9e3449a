// The console's `bot drive`: the driving bot takes over the player car's inputs in the active
// scene until the level ends (a scene load ends it).
#include "engine/console/console_adapters.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/bot/DriveBot.h"

namespace game {
namespace {

[[maybe_unused]] const bool registered = [] {
  engine::console_adapters().bot_drive = [](engine::World& world) -> std::string {
    if (!engine::VehicleController::player(world)) return "bot drive: there is no player car";
    for (DriveBot* b : world.find_components<DriveBot>())
      if (b->is_active_and_enabled()) return {};  // already driving
    world.spawn("Driving Bot", nullptr,
                [](engine::GameObject& o) { o.add_component<DriveBot>(); });
    return {};
  };
  return true;
}();

}  // namespace
}  // namespace game
