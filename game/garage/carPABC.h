// carPABC: the stat bars of one garage car model (power, acceleration, brake, control as fill
// amounts 0..1). When the model carries its car's vehicle controller (the same tuning the car
// drives with in the level, switched off in the garage), the four values come from it, so what
// the garage shows is what the car does; otherwise the scene's values stand. Each time the model
// is shown it redraws the car selection's bars.
#pragma once

#include "engine/core/component.h"

namespace engine {
class VehicleController;
}

namespace game {

/// The four bar values of a car's tuning.
struct CarStats {
  float power = 0;         // top speed
  float acceleration = 0;  // engine acceleration from rest
  float brake = 0;         // full-brake deceleration
  float control = 0;       // tyre grip and steering lock
};

/// Return the bar values (each 0.1..1) of a vehicle controller's tuning: each number is placed
/// on a fixed span around the game's cars, so a faster car always shows a longer speed bar.
CarStats stats_of(const engine::VehicleController& vc);

class carPABC : public engine::Component {
 public:
  float Pwrr = 0;
  float Acc = 0;
  float Brk = 0;
  float Cnt = 0;

  void awake() override;
  void on_enable() override;
  void start() override;

 private:
  void draw();
};

}  // namespace game
