/*
 * Runs a claim timer whose lasting state is two stored values, the number of claims and the time
 * of the last one. CheckTimer() drives the rest: it asks seconds_left() for the remaining wait,
 * passes it to refresh() for the labels and tiles and, while it is above 0, to mode_unlock().
 * Claim() writes both values and then runs the same check, so the screen follows the store. Asking
 * for the time left can itself write the store, when the saved time lies in the future.
 */
#include "game/menu/DailyRewardsWindow.h"

#include <cstdio>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/menu/menu_refs.h"
#include "game/state/keys.h"
#include "game/state/saturating.h"

namespace game {

namespace {
constexpr const char* kMainMenuScene = "ZvMainMenu";
constexpr int32_t kDays = 7;

// Hours are not wrapped into days: a full wait of 86400 seconds reads "24:00:00", and 3661 seconds
// reads "01:01:01".
std::string hms(int64_t s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return buf;
}
}  // namespace

void DailyRewardsWindow::start() {
  // The first check comes at once, then one a second.
  invoke_repeating("CheckTimer", 0, 1);
}

// The result stays between 0 and kWait. A missing or unreadable claim time counts as a gift that
// is ready, and the next Claim() replaces it.
int64_t DailyRewardsWindow::seconds_left() {
  engine::Preferences& p = world().prefs();
  const std::string last = keys::dailywindow_last.get(p);
  if (last.empty()) return 0;
  auto when = engine::DateTime::parse(last);
  const int64_t now = world().clock().now().to_seconds();
  if (!when) {
    // The check repeats every second, so the flag keeps a bad value from being logged on each
    // pass.
    if (!bad_claim_reported_)
      menu::report(*this, "dailywindow_last '" + last + "' is not a date and time: a gift is ready");
    bad_claim_reported_ = true;
    return 0;
  }
  const int64_t since = now - when->to_seconds();
  if (since < 0) {
    // The clock was set back past the claim: the wait starts again from now.
    menu::report(*this, "dailywindow_last " + last + " lies ahead of the clock: the wait starts now");
    // Without saving the new start, each later check would land here again and the countdown would
    // stand still until the clock caught up.
    keys::dailywindow_last.set(p, world().clock().now().to_string());
    return kWait;
  }
  return since >= kWait ? 0 : kWait - since;
}

void DailyRewardsWindow::Open() { menu::set_active(window, true, *this, "window"); CheckTimer(); }

void DailyRewardsWindow::Close() { menu::set_active(window, false, *this, "window"); }

void DailyRewardsWindow::Claim() {
  if (!reward_ready()) {
    menu::report(*this, "no gift is ready yet");
    return;
  }
  engine::Preferences& p = world().prefs();
  int32_t claims = keys::dailywindow_claims.get(p);
  if (claims < 0) claims = 0;
  // Day 1 to 7 within the week: after 9 earlier claims, 9 % 7 + 1 gives day 3. It is used for the
  // log line only.
  const int32_t day = claims % kDays + 1;
  keys::dailywindow_claims.set(p, sat::add(claims, 1));
  keys::dailywindow_last.set(p, world().clock().now().to_string());
  engine::debug_log("daily gift " + std::to_string(day) + " claimed");
  CheckTimer();
}

void DailyRewardsWindow::CheckTimer() {
  const int64_t left = seconds_left();
  refresh(left);
  // Only while a wait runs: with a gift ready, the mode button keeps its scene state.
  if (left > 0) mode_unlock(left);
}

void DailyRewardsWindow::refresh(int64_t left) {
  if (claimbtn) claimbtn->interactable = left <= 0;
  if (timertxt) timertxt->set_text(left <= 0 ? "READY" : "NEXT GIFT IN " + hms(left));
  int32_t claims = keys::dailywindow_claims.get(world().prefs());
  if (claims < 0) claims = 0;
  // The week's tiles: the days claimed so far this week, and the next one.
  const int32_t done = claims % kDays;
  // With 9 claims done is 2: tiles 0 and 1 show the claimed mark and tile 2 the next mark. The
  // seventh claim brings done back to 0, so the marks start over.
  for (size_t i = 0; i < days.size(); ++i) {
    engine::GameObject* tile = days[i];
    if (!tile) continue;
    const int32_t d = static_cast<int32_t>(i);
    if (tile->child_count() > 0) tile->child(0)->set_active(d < done);
    if (tile->child_count() > 1) tile->child(1)->set_active(d == done);
  }
}

void DailyRewardsWindow::mode_unlock(int64_t left) {
  if (!modebtn) return;
  engine::Preferences& p = world().prefs();
  engine::GameObject& b = modebtn->game_object();
  if (keys::modlock11.get(p) == 1) {
    // Acts once per closed button, so the repeated check does not log each second.
    if (!modebtn->interactable) {
      modebtn->interactable = true;
      if (b.child_count() > 0) b.child(0)->set_active(false);
      engine::debug_log("unlocked1");
    }
    return;
  }
  if (world().active_scene_name() != kMainMenuScene) return;
  // Right after a claim this is 86400 - 85500 = 900, so the button opens 900 seconds into the
  // wait.
  if (left - kModeUnlockAt <= 0) {
    modebtn->interactable = true;
    if (b.child_count() > 0) b.child(0)->set_active(false);
    keys::modlock11.set(p, 1);
    engine::debug_log("unlocked");
  }
}

STUNT_REGISTER_AS(DailyRewardsWindow, "DailyRewardsWindow") {
  c.field("window", &DailyRewardsWindow::window);
  c.field("claimbtn", &DailyRewardsWindow::claimbtn);
  c.field("timertxt", &DailyRewardsWindow::timertxt);
  c.field("days", &DailyRewardsWindow::days);
  c.field("modebtn", &DailyRewardsWindow::modebtn);
  c.op("Open", &DailyRewardsWindow::Open);
  c.op("Close", &DailyRewardsWindow::Close);
  c.op("Claim", &DailyRewardsWindow::Claim);
  c.op("CheckTimer", &DailyRewardsWindow::CheckTimer);
}

}  // namespace game
