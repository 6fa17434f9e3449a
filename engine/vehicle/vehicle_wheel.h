// VehicleWheel: a handle on one wheel of a VehicleController, for scene data that refers to
// wheels one by one (a wheel object carrying it, say). It reads the controller's state only.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {

class VehicleController;

class VehicleWheel : public Component {
 public:
  /// The car; the controller on this object or its nearest ancestor when null.
  VehicleController* controller = nullptr;
  /// Which wheel: 0 front-left, 1 front-right, 2 rear-left, 3 rear-right.
  int32_t position = 0;

  /// Return whether the wheel touches the ground (false without a controller).
  bool grounded() const;
  /// Return the wheel's spring compression 0..1.
  float compression() const;

 private:
  const VehicleController* car() const;
};

}  // namespace engine
