// Button: runs its click bindings (scene data) and code listeners when clicked.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/ui/pointer.h"

namespace engine {

class Button : public Component, public PointerHandler {
 public:
  /// Whether the button reacts to clicks.
  bool interactable = true;
  /// Calls made on click, in order (target object, component class, operation, argument).
  std::vector<Binding> on_click;

  /// Click: run the bindings, then the listeners, when the button is active in the hierarchy,
  /// enabled and interactable; return whether it ran.
  bool click();
  /// Add a code listener run after the bindings on each click.
  void add_listener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
  /// Remove every code listener.
  void remove_all_listeners() { listeners_.clear(); }
  /// Return whether a press is held on the button.
  bool pressed() const { return pressed_; }

  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  void on_pointer_click(const PointerEvent& e) override;
  void on_disable() override { pressed_ = false; }

  /// Operation "SetInteractable" for bindings.
  void set_interactable(bool on) { interactable = on; }

 private:
  std::vector<std::function<void()>> listeners_;
  bool pressed_ = false;
};

}  // namespace engine
