/*
 * Answers ground and spring queries for one wheel by finding the car's controller anew on each
 * call and reading its state, so nothing here can go stale.
 */
#include "engine/vehicle/vehicle_wheel.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

const VehicleController* VehicleWheel::car() const {
  if (controller && world().is_live(controller)) return controller;
  // The search starts at this object itself, then climbs; the nearest controller wins.
  for (const GameObject* g = &game_object(); g; g = g->parent())
    if (auto* vc = g->get_component<VehicleController>()) return vc;
  return nullptr;
}

bool VehicleWheel::grounded() const {
  const VehicleController* vc = car();
  // position comes from data and would index a four-element array, so it is range-checked before
  // the cast.
  if (!vc || position < 0 || position > 3) return false;
  return vc->grounded(static_cast<WheelPos>(position));
}

float VehicleWheel::compression() const {
  const VehicleController* vc = car();
  if (!vc || position < 0 || position > 3) return 0;
  return vc->wheel(static_cast<WheelPos>(position)).compression;
}

STUNT_REGISTER_AS(VehicleWheel, "VehicleWheel") {
  c.field("controller", &VehicleWheel::controller);
  c.field("position", &VehicleWheel::position);
}

}  // namespace engine
