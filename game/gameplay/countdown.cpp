/*
 * Runs a timed sequence of number displays, each with its own camera, then gives the view back to
 * the vehicle camera and switches its own object off. A repeating tick advances it by one display,
 * and a delayed call after each tick adds the sound and effects. No step counter exists: progress
 * is read from which number objects are active, so they must start inactive and stay active once
 * shown.
 */
#include "game/gameplay/countdown.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "game/gameplay/gameplay_refs.h"

namespace game {

using gameplay::set_active;

namespace {

// A number display counts as shown when its object is active. A missing one counts as shown, so
// that a scene without it still steps on to GO and ends.
bool shown(engine::GameObject* o) { return !o || o->active_self(); }

}  // namespace

void countdown::start() {
  set_active(threecam, true, *this, "threecam");
  set_active(vhccam, false, *this, "vhccam");
  set_active(vhccanvas, false, *this, "vhccanvas");
  // With all four numbers set and inactive, ticks at 1.5, 3.5, 5.5 and 7.5 seconds show them, and
  // the one at 9.5 ends the sequence.
  invoke_repeating("count", 1.5f, 2);
}

void countdown::count() {
  struct Step {
    engine::GameObject* number;
    engine::GameObject* cam;
    const char* number_name;
    const char* cam_name;
  };
  const Step steps[] = {{three, threecam, "three", "threecam"},
                        {two, twocam, "two", "twocam"},
                        {one, onecam, "one", "onecam"},
                        {go, gocam, "go", "gocam"}};
  engine::GameObject* cams[] = {threecam, twocam, onecam};
  for (size_t k = 0; k < 4; ++k) {
    // The first inactive number is this tick's step. If two is null, the second tick goes straight
    // to one and the end comes a tick earlier.
    if (shown(steps[k].number)) continue;
    // The cameras of the numbers before this one go off; gocam is left to the scene.
    for (size_t c = 0; c < k; ++c)
      if (cams[c]) cams[c]->set_active(false);
    set_active(vhccam, false, *this, "vhccam");
    set_active(vhccanvas, false, *this, "vhccanvas");
    set_active(steps[k].number, true, *this, steps[k].number_name);
    set_active(steps[k].cam, true, *this, steps[k].cam_name);
    // One second is shorter than the two-second tick, so the effect lands while this number is
    // still the latest.
    invoke("dropsounplay", 1);
    return;
  }
  set_active(vhccam, true, *this, "vhccam");
  set_active(vhccanvas, true, *this, "vhccanvas");
  // Reached only when no number is left to show; the repeat must stop here or later ticks would
  // run this ending again.
  cancel_invoke("count");
  game_object().set_active(false);
}

void countdown::dropsounplay() {
  if (dropsound) dropsound->play();
  engine::GameObject* numbers[] = {three, two, one, go};
  engine::GameObject* effects[] = {thredropefect, twodropefect, onedropefect, godropefect};
  // Earlier numbers are still active, so their effects are switched on again along with the newest
  // one.
  for (size_t k = 0; k < 4; ++k)
    if (numbers[k] && numbers[k]->active_self() && effects[k]) effects[k]->set_active(true);
}

STUNT_REGISTER_AS(countdown, "countdown") {
  c.field("three", &countdown::three);
  c.field("two", &countdown::two);
  c.field("one", &countdown::one);
  c.field("go", &countdown::go);
  c.field("threecam", &countdown::threecam);
  c.field("twocam", &countdown::twocam);
  c.field("onecam", &countdown::onecam);
  c.field("gocam", &countdown::gocam);
  c.field("vhccam", &countdown::vhccam);
  c.field("vhccanvas", &countdown::vhccanvas);
  c.field("dropsound", &countdown::dropsound);
  c.field("thredropefect", &countdown::thredropefect);
  c.field("twodropefect", &countdown::twodropefect);
  c.field("onedropefect", &countdown::onedropefect);
  c.field("godropefect", &countdown::godropefect);
  c.op("count", &countdown::count);
  c.op("dropsounplay", &countdown::dropsounplay);
}

}  // namespace game
