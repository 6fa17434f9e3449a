#include "game/rewards/rewardtimecalculator.h"

#include <ctime>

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
  waiting_ = true;
  read_claim();
  menu::set_active(claimbtn, false, *this, "claimbtn");
}

void rewardtimecalculator::read_claim() {
  seen_claim_ = keys::claimTime.get(world().prefs());
  const auto when = engine::DateTime::parse(seen_claim_);
  seen_ok_ = when.has_value();
  claim_at_ = when ? when->to_seconds() : 0;
  parsed_once_ = true;
  second_known_ = false;  // a new claim time: work the label out again
}

void rewardtimecalculator::end_wait() {
  keys::T.set(world().prefs(), 0);
  waiting_ = false;
  parsed_once_ = false;  // the next wait reads its own claim time
  if (timecalculator) timecalculator->text.clear();
  shown_left_ = -1;
  second_known_ = false;
  menu::set_active(claimbtn, true, *this, "claimbtn");
}

void rewardtimecalculator::start() { waiting_ = keys::T.get(world().prefs()) == 1; }

void rewardtimecalculator::update() {
  // Only this component writes `T` (ClaimTime and the end of a wait): it keeps its own copy
  // rather than read the store every menu frame.
  if (!waiting_) return;
  // The claim time is read when a wait is first seen in this visit; only ClaimTime writes it
  // afterwards, and it reads it back itself.
  if (!parsed_once_) read_claim();
  if (!seen_ok_) {
    // A claim time that cannot be read must not lock the calendar: the wait is over.
    menu::report(*this, "claimTime '" + seen_claim_ + "' is not a date and time: the wait is over");
    end_wait();
    return;
  }
  // The label shows whole seconds: within the second it was last worked out for, nothing can
  // change (the wait did not end then), so the system clock's local time is not converted
  // again. A set clock has no such cost; its second is read as it is.
  const engine::Clock& clock = world().clock();
  const bool set = clock.is_set();
  const int64_t second = set ? *clock.fixed_seconds() : static_cast<int64_t>(std::time(nullptr));
  if (second_known_ && second == seen_second_ && set == seen_second_set_ && timecalculator &&
      !timecalculator->text.empty())
    return;
  seen_second_ = second;
  seen_second_set_ = set;
  second_known_ = true;
  const int64_t elapsed = (set ? second : clock.now().to_seconds()) - claim_at_;
  if (elapsed < 0) {
    // The clock was set back before the claim: the wait is over rather than longer.
    menu::report(*this, "claimTime " + seen_claim_ + " lies ahead of the clock: the wait is over");
    end_wait();
    return;
  }
  if (elapsed >= kWait) {
    end_wait();
    return;
  }
  const int64_t left = kWait - elapsed;
  if (timecalculator) {
    // The label changes once a second: build its text only then.
    if (left != shown_left_ || timecalculator->text.empty()) {
      timecalculator->text = time_left_text(left);
      shown_left_ = left;
    }
  } else if (!reported_) {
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
