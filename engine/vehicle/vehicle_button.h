// VehicleButton: one on-screen driving button (gas, brake, left, right, handbrake, nitro). It has
// a pressed state, set by its pointer-down and pointer-up operations, and an input value that
// ramps up while pressed and down while released. A press on its screen rectangle (mouse or
// finger, delivered by the UI input as pointer events) holds it until that press ends.
//
// A button with `nos` set is the nitro button: its update also switches the motion blur on
// `nitrocam`, feeds the player's boost input, and tells the game through nitro_hook (the game
// installs it to follow its own nitro flag).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer.h"

namespace engine {

class Button;
class MotionBlur;

class VehicleButton : public Component, public PointerHandler {
 public:
  /// Held down.
  bool pressed = false;
  /// 0..1: rises by sensitivity per second while pressed, falls by gravity per second after.
  float input = 0;
  float sensitivity = 5;
  float gravity = 5;
  /// A button that is not interactable reads as released with input 0.
  bool interactable = true;
  /// This is the nitro button.
  bool nos = false;
  /// Carries the motion-blur effect that is on while the nitro is held.
  GameObject* nitrocam = nullptr;

  /// Called by the nitro button's update every frame with its pressed state.
  static std::function<void(bool pressed)> nitro_hook;

  /// Press the button (pointer down).
  void OnPointerDown() { pressed = true; }
  /// Release the button (pointer up).
  void OnPointerUp() { pressed = false; }
  /// Set the pressed state.
  void set_pressed(bool on) { pressed = on; }

  /// Hold the button while a press that began on it lasts.
  void on_pointer_down(const PointerEvent& e) override;
  /// Release the button when that press ends, wherever the pointer is.
  void on_pointer_up(const PointerEvent& e) override;

  void update() override;
  void on_disable() override;

 private:
  // Pointers pressing the button now: with two fingers on it, lifting one keeps it held.
  std::vector<int> presses_;
  // The object's UI button, looked up again only when the object gains a component.
  Button* ui_ = nullptr;
  size_t ui_components_seen_ = static_cast<size_t>(-1);
  bool ui_interactable();
  // The frame's work of a button that is held, running up or down, or the nitro button.
  [[gnu::noinline]] void step();
  // The nitro camera's motion blur, looked up again when the camera changes, gains a
  // component or a component is freed.
  MotionBlur* blur();
  const GameObject* blur_of_ = nullptr;
  size_t blur_components_ = 0;
  uint64_t blur_live_ = 0;
  MotionBlur* blur_ = nullptr;
};

}  // namespace engine
