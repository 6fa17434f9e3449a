// NoS_On: presses and releases the nitro button from other controls and tells the car.
#pragma once

#include "engine/core/component.h"

namespace engine {
class VehicleButton;
}

namespace game {

class NoS_On : public engine::Component {
 public:
  engine::VehicleButton* vhc = nullptr;  // the nitro button

  /// Nitro button pressed; car's nitro flag on.
  void Press_N();
  /// Nitro button released; car's nitro flag off.
  void unPress_N();
};

}  // namespace game
