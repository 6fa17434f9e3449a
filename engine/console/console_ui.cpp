// Console commands that act through the UI: click on a button object, set on a slider.
#include "engine/console/console_adapters.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"
#include "engine/ui/slider.h"

namespace engine {
namespace {

std::string click(GameObject& o, bool& ran) {
  Button* button = o.get_component<Button>();
  if (!button) return "'/" + o.path() + "' has no Button";
  ran = button->interactable && button->is_active_and_enabled();
  // A tap at the button's centre: every pointer handler of the object sees the press and the
  // release, and the click follows, as when a finger lifts over the element it pressed.
  PointerEvent e;
  e.position = screen_rect_of(o).center();
  e.press_position = e.position;
  send_pointer_down(o, e);
  send_pointer_up(o, e);
  send_pointer_click(o, e);
  return {};
}

[[maybe_unused]] const bool registered = [] {
  ConsoleAdapters& a = console_adapters();
  a.click = click;
  a.find_slider = [](GameObject& o) -> Component* { return o.get_component<Slider>(); };
  a.is_slider = [](const Component& c) { return dynamic_cast<const Slider*>(&c) != nullptr; };
  a.set_slider = [](Component& c, float v) -> std::string {
    static_cast<Slider&>(c).set_value(v);
    return {};
  };
  return true;
}();

}  // namespace
}  // namespace engine
