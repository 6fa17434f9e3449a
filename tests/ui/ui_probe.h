// Small components for the UI tests: a probe whose operations note their calls, and a pointer
// pad that notes the events it receives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace uitest {

// A local static in an inline function is one list for the whole program, so notes from different
// objects keep their common order. It outlives each test, which is why UiTest clears it.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Probe : public engine::Component {
 public:
  void Hit() { note("Hit"); }
  void Take(int n) { note("Take " + std::to_string(n)); }
  // std::to_string writes six decimals, so 0.25 is noted as "TakeF 0.250000".
  void TakeF(float v) { note("TakeF " + std::to_string(v)); }
  void Say(std::string s) { note("Say " + s); }
  void update() override {
    // The frame appears twice in this note, as in "T.update@2@2", since note() adds its own.
    if (note_updates) note("update@" + std::to_string(world().frame_count()));
  }
  bool note_updates = false;
  // An entry reads object, operation, frame: Take(3) on "T" before any frame gives "T.Take 3@0".
  void note(const std::string& s) {
    journal().push_back(game_object().name() + "." + s + "@" +
                        std::to_string(world().frame_count()));
  }
};

class Pad : public engine::Component, public engine::PointerHandler {
 public:
  void on_pointer_down(const engine::PointerEvent& e) override {
    events.push_back("down " + pos(e.position) + " id " + std::to_string(e.pointer_id));
  }
  void on_drag(const engine::PointerEvent& e) override { events.push_back("drag " + pos(e.delta)); }
  void on_pointer_up(const engine::PointerEvent& e) override { events.push_back("up " + pos(e.position)); }
  void on_pointer_click(const engine::PointerEvent&) override { events.push_back("click"); }
  std::vector<std::string> events;

 private:
  static std::string pos(engine::Vec2 v) {
    // The casts cut fractions off toward zero, so expected events are written in whole pixels.
    return std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y));
  }
};

// With kind None the binding has no argument of its own, and a slider then passes its new value.
inline engine::Binding bind(engine::GameObject* target, std::string op,
                            engine::ArgKind kind = engine::ArgKind::None, std::string arg = "") {
  return engine::Binding{target, "UiProbe", std::move(op), kind, std::move(arg)};
}

// A canvas of 800 x 600 pixels and helpers that place elements and drive the mouse.
class UiTest : public ::testing::Test {
 protected:
  // The canvas is not woken here; tests add their elements first and then call w.wake(canvas).
  UiTest() {
    journal().clear();
    w.device().screen_width = 800;
    w.device().screen_height = 600;
    canvas = w.create_object("Canvas");
    canvas->add_component<engine::Canvas>();
  }
  // An element centred at `center` (pixels from the bottom-left) of the given size.
  engine::GameObject* element(const std::string& name, engine::Vec2 center, engine::Vec2 size,
                              engine::GameObject* parent = nullptr) {
    engine::GameObject* o = w.create_object(name, parent ? parent : canvas);
    o->add_component<engine::RectTransform>()->set_position_size({0, 0}, center, size);
    return o;
  }
  void frame() { w.frame(1.0f / 60.0f); }
  void mouse_down(engine::Vec2 p) {
    auto& in = w.input();
    in.mouse_position = p;
    // Held stays set after the call so that later moves drag; pressed is cleared below, as it
    // marks a single frame.
    in.mouse_held = in.mouse_pressed = true;
    frame();
    in.mouse_pressed = false;
  }
  void mouse_move(engine::Vec2 p) {
    w.input().mouse_position = p;
    frame();
  }
  void mouse_up(engine::Vec2 p) {
    auto& in = w.input();
    in.mouse_position = p;
    in.mouse_held = false;
    in.mouse_released = true;
    frame();
    in.mouse_released = false;
  }
  // A click takes two frames, one for the press and one for the release, which shifts the frame
  // numbers in the journal.
  void mouse_click(engine::Vec2 p) {
    mouse_down(p);
    mouse_up(p);
  }

  engine::World w;
  engine::GameObject* canvas = nullptr;
};

}  // namespace uitest
