#include "engine/ui/button.h"

namespace engine {

bool Button::click() {
  if (!interactable || !is_active_and_enabled()) return false;
  // A binding may change the list (or hide the button); the click that began runs to its end.
  const std::vector<Binding> bindings = on_click;
  for (const Binding& b : bindings) run_binding(b);
  const auto listeners = listeners_;
  for (const auto& f : listeners) f();
  return true;
}

void Button::on_pointer_down(const PointerEvent&) { pressed_ = interactable; }

void Button::on_pointer_up(const PointerEvent&) { pressed_ = false; }

void Button::on_pointer_click(const PointerEvent&) { click(); }

STUNT_REGISTER_AS(Button, "Button") {
  c.field("interactable", &Button::interactable);
  c.field("on_click", &Button::on_click);
  c.op("Click", &Button::click);
  c.op("SetInteractable", &Button::set_interactable);
}

}  // namespace engine
