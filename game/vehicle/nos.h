// nos: nitro and brake pointer events of the HUD: the nitro button with its afterburner, and the
// car's brake flag.
#pragma once

#include "engine/core/component.h"

namespace engine {
class GameObject;
class VehicleButton;
}  // namespace engine

namespace game {

class nos : public engine::Component {
 public:
  engine::VehicleButton* NOSButton = nullptr;  // the nitro button
  engine::GameObject* afterburn = nullptr;     // afterburner effect

  void OnPointerDown();
  void OnPointerUp();
  void OnBrakePointerDown();
  void OnBrakePointerUp();
};

}  // namespace game
