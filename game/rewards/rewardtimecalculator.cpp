#include "game/rewards/rewardtimecalculator.h"

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/menu/menu_refs.h"
#include "game/state/keys.h"

namespace game {

std::string rewardtimecalculator::time_left_text(int64_t s) {
  if (s < 0) s = 0;
  return std::to_string(s / 3600) + " : " + std::to_string(s / 60 % 60) + " : " +
         std::to_string(s % 60);
}

void rewardtimecalculator::ClaimTime() {
  engine::Preferences& p = world().prefs();
  keys::claimTime.set(p, world().clock().now().to_string());
  keys::T.set(p, 1);
  menu::set_active(claimbtn, false, *this, "claimbtn");
}

void rewardtimecalculator::end_wait() {
  keys::T.set(world().prefs(), 0);
  if (timecalculator) timecalculator->text.clear();
  menu::set_active(claimbtn, true, *this, "claimbtn");
}

void rewardtimecalculator::update() {
  engine::Preferences& p = world().prefs();
  if (keys::T.get(p) != 1) return;
  const std::string stored = keys::claimTime.get(p);
  const auto when = engine::DateTime::parse(stored);
  if (!when) {
    // A claim time that cannot be read must not lock the calendar: the wait is over.
    menu::report(*this, "claimTime '" + stored + "' is not a date and time: the wait is over");
    end_wait();
    return;
  }
  const int64_t elapsed = world().clock().now().to_seconds() - when->to_seconds();
  if (elapsed < 0) {
    // The clock was set back before the claim: the wait is over rather than longer.
    menu::report(*this, "claimTime " + stored + " lies ahead of the clock: the wait is over");
    end_wait();
    return;
  }
  if (elapsed >= kWait) {
    end_wait();
    return;
  }
  if (timecalculator) timecalculator->text = time_left_text(kWait - elapsed);
  else if (!reported_) {
    reported_ = true;
    menu::report(*this, "timecalculator is not set");
  }
}

STUNT_REGISTER_AS(rewardtimecalculator, "rewardtimecalculator") {
  c.field("claimbtn", &rewardtimecalculator::claimbtn);
  c.field("timecalculator", &rewardtimecalculator::timecalculator);
  c.op("ClaimTime", &rewardtimecalculator::ClaimTime);
}

}  // namespace game
