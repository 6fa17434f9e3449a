/*
 * Keeps a number in a range and changes it from code, bindings or the pointer. A press or drag
 * turns the pointer's x into a 0..1 position and goes through set_normalized_value to set_value,
 * which clamps, stores and notifies if the value differs. Scene data can write value_ directly, so
 * value() applies the range again on each read, and set_value compares with that reading.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"

namespace engine {

float Slider::clamp_to_range(float v) const {
  // A range given backwards in scene data still clamps between its two ends.
  const float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  // NaN becomes the lower end here, since comparisons with NaN are false and a clamp cannot be
  // relied on to remove it.
  if (std::isnan(v)) v = lo;
  v = clampf(v, lo, hi);
  if (whole_numbers) v = std::round(v);
  return v;
}

float Slider::value() const { return clamp_to_range(value_); }

void Slider::set_value(float v) {
  if (std::isnan(v)) {
    log_error("Slider '" + game_object().name() + "': value NaN ignored");
    return;
  }
  const float old = value();
  const float now = clamp_to_range(v);
  // Stored before the callbacks run, so one that reads value() sees the new number.
  value_ = now;
  // With whole numbers, a drag from 3.1 to 3.4 rounds to 3 both times and notifies nobody.
  if (now == old) return;
  // Bindings and listeners may set the value again (or change the lists): run copies, each with
  // the value this change produced.
  const std::vector<Binding> bindings = on_value_changed;
  for (const Binding& b : bindings) run_binding(b, Value{now});
  const auto listeners = listeners_;
  for (const auto& f : listeners) f(now);
}

void Slider::set_value_without_notify(float v) {
  if (std::isnan(v)) return;
  value_ = clamp_to_range(v);
}

float Slider::normalized_value() const {
  const float span = max_value - min_value;
  if (span == 0 || std::isnan(span)) return 0;
  // A backwards range works too, because both signs flip: with min 10, max 0 and value 2 this is
  // -8 / -10, or 0.8.
  return clamp01((value() - min_value) / span);
}

void Slider::set_normalized_value(float t) {
  if (std::isnan(t)) return;
  set_value(min_value + clamp01(t) * (max_value - min_value));
}

void Slider::awake() { value_ = value(); }

void Slider::set_from_pointer(const PointerEvent& e) {
  if (!interactable) return;
  const Rect r = screen_rect_of(game_object());
  // Written as a negated comparison so that a NaN width is refused along with zero and negative
  // ones, before the division.
  if (!(r.width() > 0)) return;
  // On a rectangle from x 100 to 300, a pointer at 250 gives 0.75. A drag beyond either edge is
  // clamped to that end.
  set_normalized_value((e.position.x - r.min.x) / r.width());
}

void Slider::on_pointer_down(const PointerEvent& e) { set_from_pointer(e); }

void Slider::on_drag(const PointerEvent& e) { set_from_pointer(e); }

void Slider::reflect(ClassBuilder<Slider>& c) {
  c.field("min_value", &Slider::min_value);
  c.field("max_value", &Slider::max_value);
  c.field("value", &Slider::value_);
  c.field("whole_numbers", &Slider::whole_numbers);
  c.field("interactable", &Slider::interactable);
  c.field("on_value_changed", &Slider::on_value_changed);
  c.op("SetValue", &Slider::set_value);
  c.op("SetValueWithoutNotify", &Slider::set_value_without_notify);
}

STUNT_REGISTER_AS(Slider, "Slider") { Slider::reflect(c); }

}  // namespace engine
