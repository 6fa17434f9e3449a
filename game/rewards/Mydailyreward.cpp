#include "game/rewards/Mydailyreward.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/menu/GLHCI.h"
#include "game/menu/menu_refs.h"
#include "game/state/keys.h"
#include "game/state/saturating.h"

namespace game {

namespace {

// The texts of the eight days, as the calendar shows them (each begins with a space).
constexpr const char* kDayText[8] = {
    " Day 1 Reward: 200 COINS",
    " Day 2 Reward: Deadly Mode Unlocked",
    " Day 3 Reward: Cyber Truck Unlocked",
    " Day 4 Reward: 3000 COINS",
    " Day 5 Reward: 5000 COINS",
    " Day 6 Reward: 10000 COINS",
    " Day 7 Reward: All Cars Unlocked",
    " Day 8 Reward: Every Thing Unlocked",
};

// The car the day-3 reward gives, and the last car key the day-7 reward writes.
constexpr int32_t kDay3Car = 18;
constexpr int32_t kDay7LastCar = 29;

}  // namespace

std::array<bool*, 8> Mydailyreward::days() { return {&d1, &d2, &d3, &d4, &d5, &d6, &d7, &d8}; }

std::array<engine::GameObject*, 7> Mydailyreward::markers() const {
  return {d1claimed, d2claimed, d3claimed, d4claimed, d5claimed, d6claimed, d7claimed};
}

void Mydailyreward::start() {
  engine::Preferences& p = world().prefs();
  const int32_t r = keys::reward.get(p);
  if (r < 0 || r > 7) {
    // Not a count of claimed days: no day is pending, so a claim only hides the button.
    menu::report(*this, "reward " + std::to_string(r) + " is not 0 to 7: no day is pending");
    return;
  }
  *days()[r] = true;
  const auto m = markers();
  for (int32_t i = 0; i < r; ++i) menu::set_active(m[i], true, *this, "d" + std::to_string(i + 1) + "claimed");
  // The claim button is shown whenever no claim count-down runs: a wait that ended in an
  // earlier visit (or never started) must not leave the calendar without its button.
  if (keys::T.get(p) != 1) menu::set_active(claimbtn, true, *this, "claimbtn");
}

void Mydailyreward::grant(int day) {
  engine::Preferences& p = world().prefs();
  switch (day) {
    case 1: keys::cashin.set(p, sat::add(keys::cashin.get(p), 200)); break;
    case 2: keys::deadlyunlocked.set(p, 1); break;
    case 3:
      keys::MNum.set(p, kDay3Car);
      keys::car_owned(kDay3Car).set(p, 1);
      break;
    case 4: keys::cashin.set(p, sat::add(keys::cashin.get(p), 3000)); break;
    case 5: keys::cashin.set(p, sat::add(keys::cashin.get(p), 5000)); break;
    case 6: keys::cashin.set(p, sat::add(keys::cashin.get(p), 10000)); break;
    case 7:
      keys::carunlock1.set(p, 1);
      for (int32_t c = 1; c <= kDay7LastCar; ++c) keys::car_owned(c).set(p, 1);
      break;
    default: break;
  }
}

void Mydailyreward::Getreward() {
  auto flags = days();
  for (int day = 1; day <= 8; ++day) {
    if (!*flags[day - 1]) continue;
    if (rewardText) rewardText->text = kDayText[day - 1];
    else menu::report(*this, "rewardText is not set");
    if (day <= 7) {
      grant(day);
      menu::set_active(markers()[day - 1], true, *this, "d" + std::to_string(day) + "claimed");
      *flags[day - 1] = false;
      *flags[day] = true;
      keys::reward.set(world().prefs(), day);
    }
    // Day 8 grants nothing and stays pending.
    break;
  }
  menu::set_active(claimbtn, false, *this, "claimbtn");
  if (GLHCI::inst && world().is_live(GLHCI::inst)) GLHCI::inst->coinsupdate();
}

STUNT_REGISTER_AS(Mydailyreward, "Mydailyreward") {
  c.field("claimbtn", &Mydailyreward::claimbtn);
  c.field("d1claimed", &Mydailyreward::d1claimed);
  c.field("d2claimed", &Mydailyreward::d2claimed);
  c.field("d3claimed", &Mydailyreward::d3claimed);
  c.field("d4claimed", &Mydailyreward::d4claimed);
  c.field("d5claimed", &Mydailyreward::d5claimed);
  c.field("d6claimed", &Mydailyreward::d6claimed);
  c.field("d7claimed", &Mydailyreward::d7claimed);
  c.field("d1", &Mydailyreward::d1);
  c.field("d2", &Mydailyreward::d2);
  c.field("d3", &Mydailyreward::d3);
  c.field("d4", &Mydailyreward::d4);
  c.field("d5", &Mydailyreward::d5);
  c.field("d6", &Mydailyreward::d6);
  c.field("d7", &Mydailyreward::d7);
  c.field("d8", &Mydailyreward::d8);
  c.field("rewardText", &Mydailyreward::rewardText);
  c.op("Getreward", &Mydailyreward::Getreward);
}

}  // namespace game
