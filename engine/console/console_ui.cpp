// Console commands that act through the UI: click on a button object, tap at a screen point,
// the visibility check, set on a slider. Click and tap press through the UI's own hit-testing
// and pointer delivery, so they reach only what a finger could reach.
#include "engine/console/console_adapters.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/hit_test.h"
#include "engine/ui/pointer.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_input.h"

namespace engine {
namespace {

std::string click(GameObject& o, std::string& why) {
  if (!o.get_component<Button>()) return "'/" + o.path() + "' has no Button";
  const Reach r = reach(o);
  if (!r.ok) {
    why = r.why;
    return {};
  }
  // A tap at the button's centre: the press, the release and the click, as when a finger
  // lifts over the element it pressed.
  o.world().service<UiInput>().tap(r.at);
  return {};
}

std::string tap(World& w, Vec2 p, std::string& pressed) {
  GameObject* o = w.service<UiInput>().tap(p);
  pressed = o ? "/" + o->path() : std::string();
  return {};
}

std::string type_text(GameObject& o, const std::string& text, std::string& why) {
  InputField* f = o.get_component<InputField>();
  if (!f) return "'/" + o.path() + "' has no InputField";
  const Reach r = reach(o);
  if (!r.ok) {
    why = r.why;
    return {};
  }
  UiInput& ui = o.world().service<UiInput>();
  ui.tap(r.at);
  if (ui.focused_field() != f) {
    why = "'/" + o.path() + "' did not take the keyboard (not interactable)";
    return {};
  }
  o.world().input().type_text(text);
  ui.deliver_text();
  return {};
}

std::string visible(GameObject& o, std::string& why) {
  const Reach r = visibility(o);
  if (!r.ok) why = r.why;
  return {};
}

std::vector<std::string> pressable(World& w) {
  std::vector<std::string> out;
  for (GameObject* o : pressable_elements(w)) {
    std::string classes;
    for (auto& c : o->components())
      if (dynamic_cast<PointerHandler*>(c.get()) && c->is_active_and_enabled())
        classes += (classes.empty() ? "" : ", ") + c->class_name();
    out.push_back("/" + o->path() + "  (" + classes + ")");
  }
  return out;
}

[[maybe_unused]] const bool registered = [] {
  ConsoleAdapters& a = console_adapters();
  a.click = click;
  a.tap = tap;
  a.visible = visible;
  a.pressable = pressable;
  a.type_text = type_text;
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
