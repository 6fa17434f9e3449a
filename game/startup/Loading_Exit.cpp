/*
 * Runs a frame-paced bar and, when it is nearly full, hides one panel and shows the other.
 * Enabling the object resets both the bar and the panels, so the sequence can be played again.
 */
#include "game/startup/Loading_Exit.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/startup/async_scene_loader.h"

namespace game {

void Loading_Exit::reset() {
  check = 0;
  currentValue = 0;
  if (slider) slider->set_value(0);
  show_percent(displayText, 0);
  set_active_or_report(This_P, true, *this, "This_P");
  set_active_or_report(Next_P, false, *this, "Next_P");
}

void Loading_Exit::awake() {
  world().set_time_scale(1);
  reset();
}

void Loading_Exit::start() { reset(); }

void Loading_Exit::on_enable() { reset(); }

// Clears the bar but leaves the panels alone, so a swap already made stays until the next enable.
void Loading_Exit::on_disable() {
  currentValue = 0;
  check = 0;
  if (slider) slider->set_value(0);
  show_percent(displayText, 0);
}

void Loading_Exit::update() {
  currentValue += Speed;
  if (!slider) return;
  // The counter is the bar's value itself, with no division by 100: a Speed of 0.01 fills it in
  // about 100 frames.
  slider->set_value(currentValue);
  float v = slider->value();
  show_percent(displayText, v);
  if (v > 0.99f) {
    if (displayText) displayText->set_text(" Done ");
    // Swaps the panels once per run; the label above is rewritten each frame because the
    // percentage has just replaced it.
    if (check == 0) {
      set_active_or_report(This_P, false, *this, "This_P");
      set_active_or_report(Next_P, true, *this, "Next_P");
      slider->set_value(1);
      check = 1;
    }
  }
}

STUNT_REGISTER_AS(Loading_Exit, "Loading_Exit") {
  c.field("This_P", &Loading_Exit::This_P);
  c.field("Next_P", &Loading_Exit::Next_P);
  c.field("slider", &Loading_Exit::slider);
  c.field("displayText", &Loading_Exit::displayText);
  c.field("Speed", &Loading_Exit::Speed);
  c.field("currentValue", &Loading_Exit::currentValue);
  c.field("check", &Loading_Exit::check);
}

}  // namespace game
