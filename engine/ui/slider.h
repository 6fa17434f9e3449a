// Slider: a value between min_value and max_value. Every change of value runs the change
// bindings with the new value (for a binding without an argument of its own) and the code
// listeners, unless it is set without notification.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/ui/pointer.h"

namespace engine {

class Slider : public Component, public PointerHandler {
 public:
  float min_value = 0.0f;
  float max_value = 1.0f;
  /// Round values to whole numbers.
  bool whole_numbers = false;
  /// Whether presses and drags move the value.
  bool interactable = true;
  /// Calls made on every change of value, in order.
  std::vector<Binding> on_value_changed;

  /// Return the value, always within the range.
  float value() const;
  /// Set the value (clamped to the range); when it changes, run the bindings and listeners.
  void set_value(float v);
  /// Set the value (clamped) without running bindings or listeners.
  void set_value_without_notify(float v);
  /// Return the value as a fraction 0..1 of the range.
  float normalized_value() const;
  /// Set the value from a fraction 0..1 of the range (notifies).
  void set_normalized_value(float t);
  /// Add a code listener run after the bindings with the new value.
  void add_listener(std::function<void(float)> f) { listeners_.push_back(std::move(f)); }
  /// Remove every code listener.
  void remove_all_listeners() { listeners_.clear(); }

  void awake() override;
  void on_pointer_down(const PointerEvent& e) override;
  void on_drag(const PointerEvent& e) override;

  /// Register the scene fields (the stored value is the field "value").
  static void reflect(ClassBuilder<Slider>& c);

 private:
  float value_ = 0.0f;
  float clamp_to_range(float v) const;
  void set_from_pointer(const PointerEvent& e);
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine
