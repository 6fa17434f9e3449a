// The console's `bot drive`: the driving bot takes over the player car's inputs in the active
// scene until the level ends (a scene load ends it).
#include "engine/console/console_adapters.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/bot/DriveBot.h"
#include "game/bot/DrivePath.h"

namespace game {
namespace {

[[maybe_unused]] const bool registered = [] {
  engine::console_adapters().bot_drive = [](engine::World& world) -> std::string {
    if (!engine::VehicleController::player(world)) return "bot drive: there is no player car";
    // A level without a usable path is said at once, not left to a bot that never moves.
    DrivePath* path = nullptr;
    for (DrivePath* p : world.find_components<DrivePath>())
      if (p->game_object().active_in_hierarchy()) {
        path = p;
        break;
      }
    if (!path) return "bot drive: the level has no DrivePath";
    if (std::string why = path->problem(); !why.empty())
      return "bot drive: the DrivePath on '/" + path->game_object().path() + "': " + why;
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
