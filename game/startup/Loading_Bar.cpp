/*
 * Fills a slider from a raw counter that grows by Speed each frame, then schedules the scene
 * change once the slider reads nearly full. Awake, start and disable share one reset, so a reused
 * bar begins at zero.
 */
#include "game/startup/Loading_Bar.h"

#include <string>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/startup/async_scene_loader.h"

namespace game {

void Loading_Bar::reset() {
  currentValue = 0;
  check = 0;
  if (slider) slider->set_value(0);
  show_percent(displayText, 0);
}

void Loading_Bar::awake() { reset(); }

void Loading_Bar::start() { reset(); }

void Loading_Bar::on_disable() { reset(); }

void Loading_Bar::update() {
  currentValue += Speed;
  if (!slider) return;
  // The scale applies to the whole total, not the step: a counter of 50 gives 0.5 at scale 1, and
  // 0 at scale 0.
  slider->set_value(world().time_scale() * currentValue / 100.0f);
  float v = slider->value();
  show_percent(displayText, v);
  if (v > 0.99f && v < 1.1f) {
    if (displayText) displayText->set_text(" Done ");
    // Without this latch every later frame in the range would schedule another load.
    if (check == 0) {
      slider->set_value(1);
      check = 1;
      invoke("wait", 1);
    }
  }
}

void Loading_Bar::wait() {
  for (size_t k = 0; k < Obj.size(); ++k)
    set_active_or_report(Obj[k], false, *this, "Obj[" + std::to_string(k) + "]");
  world().load_scene(Next_Scene);
}

STUNT_REGISTER_AS(Loading_Bar, "Loading_Bar") {
  c.field("Next_Scene", &Loading_Bar::Next_Scene);
  c.field("Obj", &Loading_Bar::Obj);
  c.field("slider", &Loading_Bar::slider);
  c.field("displayText", &Loading_Bar::displayText);
  c.field("Speed", &Loading_Bar::Speed);
  c.field("currentValue", &Loading_Bar::currentValue);
  c.field("check", &Loading_Bar::check);
  c.op("wait", &Loading_Bar::wait);
}

}  // namespace game
