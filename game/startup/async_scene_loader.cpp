/*
 * Holds the shared loading routine and the label, panel and logging helpers the other start-up
 * screens use. A subclass supplies only the bar's step per frame. Start waits half a second, then
 * a coroutine loads the next scene in the background and releases it when both load and bar are
 * ready.
 */
#include "game/startup/async_scene_loader.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {

namespace {
// The engine holds a load with activation held back at this progress.
constexpr float kHeldProgress = 0.9f;
}  // namespace

void show_percent(engine::Text* label, float value) {
  if (!label) return;
  // Rounds to the nearest whole percent: 0.256 shows as 26%.
  label->set_text(std::to_string(std::lround(value * 100.0f)) + "%");
}

void report_loader(const engine::Component& owner, const std::string& what) {
  engine::debug_log(owner.class_name() + " on '" + owner.game_object().name() + "': " + what);
}

void set_active_or_report(engine::GameObject* o, bool on, const engine::Component& owner,
                          const std::string& field) {
  if (o) o->set_active(on);
  else report_loader(owner, field + " is not set");
}

namespace {
std::string short_float(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
}  // namespace

void AsyncSceneLoader::start() { invoke("Waitloading", 0.5f); }

void AsyncSceneLoader::Waitloading() { start_routine(load_routine()); }

void AsyncSceneLoader::LoadingWait() { start_routine(load_routine()); }

engine::Routine AsyncSceneLoader::load_routine() {
  co_await engine::next_frame();
  // The bar decides when the scene may switch, so without a slider no load is begun.
  if (!slider) {
    report_loader(*this, "slider is not set; nothing is loaded");
    co_return;
  }
  loading_ = true;
  std::shared_ptr<engine::AsyncLoad> op = world().load_scene_async(Next_Scene);
  // Held back from the outset so that a quick load cannot switch scenes before the bar is full.
  op->set_allow_activation(false);
  engine::debug_log("Pro :" + short_float(op->progress()));
  for (;;) {
    if (op->done()) co_return;
    if (op->failed()) {
      report_loader(*this, "loading \"" + Next_Scene + "\" failed; staying on this screen");
      co_return;
    }
    slider->set_value(slider->value() + increment());
    show_percent(displayText, slider->value());
    // The bar paces the switch: a fast load waits for the full bar, a full bar for the load.
    if (op->progress() >= kHeldProgress && slider->value() == 1.0f) {
      op->set_allow_activation(true);
      slider->set_value(1);
      if (displayText) displayText->set_text("Done");
    }
    // Gives the frame back to the engine; the loop ends only when the load reports done or failed.
    co_await engine::next_frame();
  }
}

}  // namespace game
