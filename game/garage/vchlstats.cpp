/*
 * Moves up to four stat sliders together by a fixed step, or back to fixed starting values.
 */
#include "game/garage/vchlstats.h"

#include "engine/core/reflection.h"
#include "engine/ui/slider.h"

namespace game {

vchlstats* vchlstats::instance = nullptr;

void vchlstats::awake() { instance = this; }

// Clamping loses the excess: with a maximum of 1, 0.98 steps up to 1, then down to 0.95.
void vchlstats::step(float by) {
  for (size_t i = 0; i < sl.size() && i < 4; ++i)
    if (sl[i]) sl[i]->set_value(sl[i]->value() + by);
}

void vchlstats::increase() { step(0.05f); }
void vchlstats::decrese() { step(-0.05f); }

void vchlstats::reset() {
  const float start[] = {0.37f, 0.52f, 0.72f, 0.37f};
  // The bound of 4 also keeps i inside start.
  for (size_t i = 0; i < sl.size() && i < 4; ++i)
    if (sl[i]) sl[i]->set_value(start[i]);
}

STUNT_REGISTER(vchlstats) {
  c.field("sl", &vchlstats::sl);
  c.instance_field("instance", &vchlstats::instance);
  c.op("increase", &vchlstats::increase);
  c.op("decrese", &vchlstats::decrese);
  c.op("reset", &vchlstats::reset);
}

}  // namespace game
