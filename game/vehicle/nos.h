// nos: nitro and brake pointer events of the HUD: the nitro button with its afterburner, and the
// car's brake flag. On the nitro button's object it takes that object's own presses and releases.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/pointer.h"

namespace engine {
class GameObject;
class VehicleButton;
}  // namespace engine

namespace game {

class nos : public engine::Component, public engine::PointerHandler {
 public:
  engine::VehicleButton* NOSButton = nullptr;  // the nitro button
  engine::GameObject* afterburn = nullptr;     // afterburner effect

  void OnPointerDown();
  void OnPointerUp();
  void OnBrakePointerDown();
  void OnBrakePointerUp();

  void on_pointer_down(const engine::PointerEvent& e) override;
  void on_pointer_up(const engine::PointerEvent& e) override;
};

}  // namespace game
