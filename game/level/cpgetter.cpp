/*
 * Moves the object tagged spwan to the car's pose when the car enters, so the saved point is where
 * the car touched the zone, not the zone's own position. It then shows the message and sound
 * objects, reveals the next checkpoint and leaves the clearing up to closethis.
 */
#include "game/level/cpgetter.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/level/level_refs.h"

namespace game {

cpgetter* cpgetter::inst = nullptr;

void cpgetter::on_enable() { inst = this; }

void cpgetter::on_trigger_enter(engine::Collider& other) {
  engine::GameObject& car = other.game_object();
  if (!car.compare_tag("Player")) return;
  engine::debug_log("hahah");
  if (engine::GameObject* spwan = world().find_with_tag("spwan")) {
    spwan->set_position(car.position());
    spwan->set_rotation(car.rotation());
  } else {
    // Only logs; the rest of the checkpoint still runs.
    have_ref(nullptr, *this, "an object tagged \"spwan\"");
  }
  dummy = &game_object();
  set_active_ref(pointsavedtext, true, *this, "pointsavedtext");
  set_active_ref(cpsound, true, *this, "cpsound");
  // Checkpoints are revealed one after another; the last one has none to reveal.
  if (NExtcp) NExtcp->set_active(true);
  start_routine(closethis());
}

engine::Routine cpgetter::closethis() {
  // Real time, so slow motion does not stretch the wait: at time scale 0.2 it spans 0.04 s of game
  // time.
  co_await engine::wait_real(0.2f);
  if (cpsound) cpsound->set_active(false);
  if (pointsavedtext) pointsavedtext->set_active(false);
  set_active_ref(thiscp, false, *this, "thiscp");
}

STUNT_REGISTER_AS(cpgetter, "cpgetter") {
  c.field("NExtcp", &cpgetter::NExtcp);
  c.field("thiscp", &cpgetter::thiscp);
  c.field("dummy", &cpgetter::dummy);
  c.field("pointsavedtext", &cpgetter::pointsavedtext);
  c.field("cpsound", &cpgetter::cpsound);
  c.instance_field("inst", &cpgetter::inst);
  c.op("closethis", &cpgetter::closethis);
}

}  // namespace game
