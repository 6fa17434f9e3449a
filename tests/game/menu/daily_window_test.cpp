// The menu's daily-rewards window: one gift a day on the local clock, and the timed mode unlock
// that opens the time-trial button 15 minutes after a claim.
#include "tests/game/menu/menu_fixture.h"

#include "engine/core/clock.h"
#include "engine/ui/text.h"
#include "game/menu/DailyRewardsWindow.h"

using namespace menutest;
using game::DailyRewardsWindow;

namespace {

class DailyWindowTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // A fixed start time makes the stored date strings and the seconds left exact. The base SetUp
    // does not set the clock, and each test moves it on from here.
    w.clock().set(*engine::DateTime::parse("2026-05-01T12:00:00"));
  }
  // Looked up on every call, because each load_menu builds a new scene and a window kept from the
  // load before would be gone.
  DailyRewardsWindow& window() {
    auto all = w.find_components<DailyRewardsWindow>();
    EXPECT_EQ(all.size(), 1u);
    return *all.front();
  }
  engine::Button& modebtn() { return *window().modebtn; }
  // The first child of the mode button is its lock, so hidden means open.
  bool mode_lock_shown() { return modebtn().game_object().child(0)->active_self(); }
  // Clock and game time move on together, a second at a time, so the window checks each one.
  void wait(int s) {
    for (int i = 0; i < s; ++i) {
      // The clock moves before the frames run, so a check made during this second already sees the
      // new time.
      w.clock().advance(1);
      seconds(1);
    }
  }
};

TEST_F(DailyWindowTest, AFreshWindowHasAGiftReadyAndTheModeButtonLocked) {
  load_menu();
  EXPECT_TRUE(window().reward_ready());
  EXPECT_EQ(window().seconds_left(), 0);
  EXPECT_TRUE(window().claimbtn->interactable);
  EXPECT_EQ(window().timertxt->text, "READY");
  EXPECT_FALSE(modebtn().interactable);
  EXPECT_TRUE(mode_lock_shown());
}

TEST_F(DailyWindowTest, AClaimStartsADayOfWaitAndOpensTheModeFifteenMinutesLater) {
  load_menu();
  window().Claim();
  EXPECT_TRUE(logged("daily gift 1 claimed"));
  EXPECT_EQ(prefs().get_int("dailywindow_claims"), 1);
  EXPECT_EQ(prefs().get_string("dailywindow_last"), "2026-05-01T12:00:00");
  EXPECT_FALSE(window().reward_ready());
  // A full day is 24 * 60 * 60 = 86400 seconds, shown as 24:00:00 because the clock has not moved
  // since the claim.
  EXPECT_EQ(window().seconds_left(), 86400);
  EXPECT_FALSE(window().claimbtn->interactable);
  EXPECT_EQ(window().timertxt->text, "NEXT GIFT IN 24:00:00");
  window().Claim();  // nothing is ready: nothing happens
  EXPECT_EQ(prefs().get_int("dailywindow_claims"), 1);

  // 899 s is one second short of 15 * 60 = 900, so neither the button nor the stored unlock may
  // have changed yet.
  wait(899);  // 12:14:59
  EXPECT_FALSE(modebtn().interactable);
  EXPECT_EQ(prefs().get_int("modlock11"), 0);
  wait(1);  // 12:15:00
  EXPECT_TRUE(modebtn().interactable);
  EXPECT_FALSE(mode_lock_shown());
  EXPECT_EQ(prefs().get_int("modlock11"), 1);
  // The prefix also matches "unlocked1", so this covers both messages: the opening is logged a
  // single time.
  EXPECT_EQ(count_lines("unlocked"), 1);
}

TEST_F(DailyWindowTest, OnLaterVisitsTheModeOpensAtTheFirstCheckWhileAWaitRuns) {
  prefs().set_int("modlock11", 1);
  // An hour before the test's clock, so 23 hours of waiting remain and no gift is ready. The
  // stored unlock then opens the button without another 15 minutes.
  prefs().set_string("dailywindow_last", "2026-05-01T11:00:00");
  load_menu();
  EXPECT_TRUE(modebtn().interactable);
  EXPECT_TRUE(logged("unlocked1"));
  // Three more checks run and must not log the opening again.
  wait(3);
  EXPECT_EQ(count_lines("unlocked1"), 1);
}

TEST_F(DailyWindowTest, WhileAGiftIsReadyTheModeButtonKeepsItsSceneStateEvenWhenUnlocked) {
  prefs().set_int("modlock11", 1);
  // Two days before the clock, so a gift is ready. In that state the stored unlock is not applied
  // to the button, even after further checks.
  prefs().set_string("dailywindow_last", "2026-04-29T12:00:00");
  load_menu();
  wait(2);
  EXPECT_FALSE(modebtn().interactable);
  EXPECT_FALSE(logged("unlocked1"));
}

TEST_F(DailyWindowTest, TheNextGiftIsReadyADayAfterTheClaimAndTheWeekGoesRound) {
  prefs().set_int("dailywindow_claims", 6);
  load_menu();
  window().Claim();
  EXPECT_TRUE(logged("daily gift 7 claimed"));
  // No frame runs between these steps, so reward_ready has to work from the clock itself. It turns
  // true at exactly 86400 s, not at 86399.
  w.clock().advance(86399);
  EXPECT_FALSE(window().reward_ready());
  w.clock().advance(1);
  EXPECT_TRUE(window().reward_ready());
  window().Claim();
  EXPECT_TRUE(logged("daily gift 1 claimed"));
  // No frame has run since the second claim, so the check is called directly before the tiles are
  // read.
  window().CheckTimer();
  // Day 1 of the new week is claimed: its tile is marked, day 2 is next.
  EXPECT_TRUE(window().days[0]->child(0)->active_self());
  EXPECT_FALSE(window().days[1]->child(0)->active_self());
  EXPECT_TRUE(window().days[1]->child(1)->active_self());
}

TEST_F(DailyWindowTest, BadStoredBookkeepingGivesASoundWindow) {
  struct Case {
    int32_t claims;
    const char* last;
    bool ready;
    const char* line;
  };
  const Case cases[] = {
      {-5, "", true, ""},
      {INT32_MAX, "", true, ""},
      {0, "yesterday", true,
       "DailyRewardsWindow on 'Daily Rewards': dailywindow_last 'yesterday' is not a date and "
       "time: a gift is ready"},
      {0, "2026-13-40T99:00:00", true, ""},
      {3, "2027-01-01T00:00:00", false,
       "DailyRewardsWindow on 'Daily Rewards': dailywindow_last 2027-01-01T00:00:00 lies ahead "
       "of the clock: the wait starts now"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    // Both keys are rewritten for each case, which also replaces the date that the claim of the
    // case before stored.
    prefs().set_int("dailywindow_claims", c.claims);
    prefs().set_string("dailywindow_last", c.last);
    load_menu();
    EXPECT_EQ(window().reward_ready(), c.ready);
    // An empty line means that the case expects no particular message.
    if (*c.line) {
      EXPECT_TRUE(logged(c.line));
    }
    wait(1);
    if (c.ready) {
      window().Claim();
      EXPECT_FALSE(window().reward_ready());
      // Holds for the stored -5 and INT32_MAX too: a claim must leave a positive count, neither
      // still negative nor wrapped round past the maximum.
      EXPECT_GE(prefs().get_int("dailywindow_claims"), 1);
    }
  }
}

}  // namespace
