// Console commands that act on the player car's driving model: car speed, car place, car input.
#include "engine/console/console_adapters.h"
#include "engine/core/game_object.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {
namespace {

// Asks the car object first, then everything below it; the true lets inactive children count as
// well. On null the error text is already filled in, so a caller only has to return it.
VehicleController* controller_of(GameObject& car, std::string& error) {
  VehicleController* vc = car.get_component<VehicleController>();
  if (!vc) vc = car.get_component_in_children<VehicleController>(true);
  if (!vc) error = "the player car '/" + car.path() + "' has no VehicleController";
  return vc;
}

// Initializing this constant runs the lambda once at static initialization, which is what fills
// the adapters. Each adapter returns its error string: empty when the call went through, else the
// reason.
[[maybe_unused]] const bool registered = [] {
  ConsoleAdapters& a = console_adapters();
  a.car_speed = [](GameObject& car, float kmh) {
    std::string error;
    if (VehicleController* vc = controller_of(car, error)) vc->set_speed_kmh(kmh);
    return error;
  };
  a.car_place = [](GameObject& car, Vec3 p) {
    std::string error;
    if (VehicleController* vc = controller_of(car, error)) vc->place(p);
    return error;
  };
  a.car_input = [](GameObject& car, std::string_view name, float v) {
    std::string error;
    if (VehicleController* vc = controller_of(car, error)) {
      if (!vc->set_input(name, v)) error = "the car has no input '" + std::string(name) + "'";
    }
    return error;
  };
  return true;
}();

}  // namespace
}  // namespace engine
