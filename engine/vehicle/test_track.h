// The test track: flat ground, a take-off ramp and a landing ramp, a few trigger zones, a hurdle
// (tag "Hurdle") and a barrier (tag "Barrier"), and a car tagged "Player" with a RigidBody, a
// BoxCollider and a VehicleController. Used by tests and by the console.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine {

class World;

/// Where things stand on the test track (world units).
struct TestTrackLayout {
  static constexpr Vec3 kCarStart{0, 0.9f, -150};
  static constexpr float kRampZ = 40;          ///< foot of the take-off ramp
  static constexpr float kRampLength = 14;     ///< 20 degree take-off ramp
  static constexpr float kLandingZ = 95;       ///< top edge of the landing ramp
  static constexpr float kHurdleX = 30;        ///< hurdle and barrier stand on a side lane
  static constexpr float kBarrierX = -30;
};

/// Build the test track's objects into the scene being built.
bool build_test_track(World& world, std::string& error);
/// Make the test track loadable as scene "TestTrack".
void register_test_track(World& world);

}  // namespace engine
