// The completion controller: result labels, the unlock table, the star display, the reward
// count-up with its single credit, and the time trial's count-down.
#include "tests/game/level/level_fixture.h"

#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"

using namespace engine;
using game::GCParkingbarScrip;
namespace keys = game::keys;

namespace {

// Fixture for the completion controller. The panels and labels are bare objects wired in by hand,
// so a test can read each effect directly from a text or an active flag.
class CompletionTest : public leveltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    engine::GameObject* o = nullptr;
    // `add` wakes the object before it returns, so the references below are still unset at wake
    // time. Tests that need a started controller run at least one frame after SetUp.
    done = add<GCParkingbarScrip>("Completion", &o);
    done_obj = o;
    // The rewards panel and the stars begin hidden and `rcpanel` begins shown, so a later change
    // of their active flags can only come from the controller.
    done->Rewards_panel = object("Rewards_panel", false);
    done->rcpanel = object("rcpanel");
    for (int i = 0; i < 3; ++i) done->stars[i] = object("star" + std::to_string(i), false);
    done->TTimeText = text("TTimeText");
    done->SStuntsText = text("SStuntsText");
    done->BBonusText = text("BBonusText");
    done->totalbonus = text("totalbonus");
    done->lvlnumb = text("lvlnumb");
    done->lvlnumb1 = text("lvlnumb1");
    done->timeoflvl = text("timeoflvl");
    done->timeoflvl1 = text("timeoflvl1");
    done->stunts = text("stunts");
    done->stunts1 = text("stunts1");
    done->timer_txt = object("timer_txt", false);
    done->timer_text = text("timer_text");
  }
  // Complete the level and let the 7 s pass.
  void complete() {
    frames(1);
    done->completecond();
    // The extra 0.05 s is three frames at 1/60, enough for the seven-second wait to end and its
    // work to be done before the caller checks.
    seconds(7.05);
  }
  GCParkingbarScrip* done = nullptr;
  GameObject* done_obj = nullptr;
};

TEST_F(CompletionTest, FormatsTimesAsMinutesAndTwoDigitSeconds) {
  // 247.9 s is 4 minutes and 7.9 s; the fraction is dropped, not rounded.
  EXPECT_EQ(GCParkingbarScrip::format_time(247.9f), "4:07");
  EXPECT_EQ(GCParkingbarScrip::format_time(0), "0:00");
  EXPECT_EQ(GCParkingbarScrip::format_time(59.99f), "0:59");
  EXPECT_EQ(GCParkingbarScrip::format_time(300), "5:00");
  // Just below zero the result follows from flooring: -0.01 / 60 floors to minute -1, which leaves
  // 59.99 s, shown as 59. The time trial tests rely on this text when the clock runs out.
  EXPECT_EQ(GCParkingbarScrip::format_time(-0.01f), "-1:59");
}

TEST_F(CompletionTest, DrawsAmountsInTheirRangesAndStarsByChance) {
  frames(1);
  // The amounts are random, so only their inclusive bounds can be checked. Tests that need exact
  // sums overwrite these fields after the first frame.
  EXPECT_GE(done->Timer, 20);
  EXPECT_LE(done->Timer, 150);
  EXPECT_GE(done->stunter, 50);
  EXPECT_LE(done->stunter, 200);
  EXPECT_GE(done->bonuser, 10);
  EXPECT_LE(done->bonuser, 100);
  EXPECT_GE(done->randomnum, 0);
  EXPECT_LE(done->randomnum, 2);
  EXPECT_EQ(GCParkingbarScrip::inst, done);
  EXPECT_FALSE(done->timer_txt->active_self());  // not a time trial
}

TEST_F(CompletionTest, CompletionFillsLabelsHidesControlsAndShowsPanelAfterSevenSeconds) {
  // Stored level indexes are zero-based and labels are one-based, so index 4 is shown as "5".
  // After the unlock the stored index is 5.
  keys::level_number1.set(prefs(), 4);
  frames(1);
  done->timer = 67.5f;
  done->number_of_stunts = 2;
  done->completecond();
  EXPECT_FALSE(done->rcpanel->active_self());
  EXPECT_EQ(done->lvlnumb->text, "5");
  EXPECT_EQ(done->lvlnumb1->text, "5");
  EXPECT_EQ(done->timeoflvl->text, "1:07");
  EXPECT_EQ(done->timeoflvl1->text, "1:07");
  EXPECT_EQ(done->stunts->text, "2");
  EXPECT_EQ(done->stunts1->text, "2");
  // The panel and the unlock belong to the same delayed step: at 6.9 s the panel is hidden and
  // `unlockL` is still set, and at 7.1 s the panel shows and the flag is cleared.
  seconds(6.9);
  EXPECT_FALSE(done->Rewards_panel->active_self());
  EXPECT_TRUE(done->unlockL);
  seconds(0.2);
  EXPECT_TRUE(done->Rewards_panel->active_self());
  EXPECT_FALSE(done->unlockL);
  EXPECT_EQ(keys::level_number1.get(prefs()), 5);
}

TEST_F(CompletionTest, SetStatsLeavesTheLevelLabelsAloneInAnUnknownMode) {
  // Mode 7 matches none of the three modes, so no level label is written, while the time label,
  // which does not depend on the mode, still is.
  keys::modeset.set(prefs(), 7);
  done->lvlnumb->text = "keep";
  done->set_stats();
  EXPECT_EQ(done->lvlnumb->text, "keep");
  EXPECT_EQ(done->timeoflvl->text, "0:00");
}

// One row of the unlock table.
struct UnlockCase {
  const char* name;
  // Starting state: `mode` picks the stored index (0, 1 or 2), `trial` turns mode 1 into a time
  // trial, `index` is the zero-based level, `tried` goes into `Lvl_try`, `mark_before` is the
  // unlock mark held so far and `star` the result just earned.
  int mode, trial, index, tried, mark_before, star;
  // expectations
  const char* star_key;  // written with `star` ("" = no star key may be written)
  // After a normal finish this is index + 1. For a replayed level or one past the mode's limit it
  // is the unlock mark instead: with index 7 and mark 2, the tried row ends at 2.
  int level_after;
  const char* mark_key;
  int mark_after;
  const char* success;  // "" = none
};

class UnlockTable : public CompletionTest, public ::testing::WithParamInterface<UnlockCase> {};

// Seeds the preferences from one row, runs a whole completion and compares every key it could
// touch. Keys that must stay unchanged are checked too, so a write to the wrong mode's key fails
// the row.
TEST_P(UnlockTable, StoresStarsAdvancesAndUnlocksByMode) {
  const UnlockCase& k = GetParam();
  keys::modeset.set(prefs(), k.mode);
  keys::timetrail.set(prefs(), k.trial);
  keys::Lvl_try.set(prefs(), k.tried);
  keys::star.set(prefs(), k.star);
  // A time trial runs in mode 1 and so shares `level_number` with the normal runs of that mode;
  // only its star prefix and its unlock mark are separate.
  const keys::IntKey& level = k.mode == 0 ? keys::level_number1 : k.mode == 1 ? keys::level_number : keys::level_number2;
  level.set(prefs(), k.index);
  prefs().set_int(k.mark_key, k.mark_before);
  // An earlier better result under every star key of the level: only the expected one changes.
  for (int p = 0; p < 4; ++p) keys::star_key(p, k.index + 1).set(prefs(), 3);
  complete();

  for (int p = 0; p < 4; ++p) {
    auto key = keys::star_key(p, k.index + 1);
    // With an empty `star_key` no name matches, so all four keys must still hold 3. Where a name
    // does match, the new result replaces the 3 even when it is lower, as in the row with 0 stars.
    int expect = key.name == k.star_key ? k.star : 3;
    EXPECT_EQ(key.get(prefs()), expect) << key.name;
  }
  EXPECT_EQ(level.get(prefs()), k.level_after);
  EXPECT_EQ(prefs().get_int(k.mark_key), k.mark_after);
  // The flag is used up by the completion: a replay sends the player back to the mark once, and
  // the next finish counts as a normal one.
  if (k.tried) {
    EXPECT_EQ(keys::Lvl_try.get(prefs()), 0);
  }
  if (*k.success) {
    EXPECT_TRUE(logged(k.success)) << k.success;
  }
  // The other unlock marks never move.
  for (const char* m : {"compare1", "compare", "compare2", "comparetime"}) {
    if (std::string(m) != k.mark_key) {
      // These marks were not written by the test, so a value other than 0 means that a completion
      // in one mode has moved another mode's progress.
      EXPECT_EQ(prefs().get_int(m), 0) << m;
    }
  }
}

// The limits show in pairs of rows. Index 19 in mode 0 raises the mark from 19 to 20, while index
// 20 stores its stars but leaves level and mark at 20. Mode 2 does the same at 14 and 15. Mode 1
// differs: past its limit, or on a replay outside a time trial, it writes no stars and has no
// success line to expect. A mark already ahead is kept, as in the row with index 2 and mark 5.
INSTANTIATE_TEST_SUITE_P(
    Modes, UnlockTable,
    ::testing::Values(
        UnlockCase{"StuntsFirst", 0, 0, 0, 0, 0, 2, "0star1", 1, "compare1", 1, "Success_Mode_3_0"},
        UnlockCase{"StuntsNoStarsOverwrites", 0, 0, 2, 0, 5, 0, "0star3", 3, "compare1", 5, "Success_Mode_3_2"},
        UnlockCase{"StuntsAtLimit", 0, 0, 19, 0, 19, 1, "0star20", 20, "compare1", 20, "Success_Mode_3_19"},
        UnlockCase{"StuntsPastLimit", 0, 0, 20, 0, 20, 1, "0star21", 20, "compare1", 20, "Success_Mode_3_20"},
        UnlockCase{"StuntsTried", 0, 0, 7, 1, 2, 3, "0star8", 2, "compare1", 2, "Success_Mode_3_7"},
        UnlockCase{"Deadly", 1, 0, 3, 0, 3, 2, "1star4", 4, "compare", 4, "Success_Mode_1_3"},
        UnlockCase{"DeadlyAtLimit", 1, 0, 19, 0, 19, 2, "1star20", 20, "compare", 20, "Success_Mode_1_19"},
        UnlockCase{"DeadlyPastLimit", 1, 0, 20, 0, 20, 2, "", 20, "compare", 20, ""},
        UnlockCase{"DeadlyTried", 1, 0, 6, 1, 2, 2, "", 2, "compare", 2, ""},
        UnlockCase{"TimeTrial", 1, 1, 3, 0, 1, 1, "3star4", 4, "comparetime", 4, "Success_Mode_4_3"},
        UnlockCase{"MegaRamp", 2, 0, 0, 0, 0, 1, "2star1", 1, "compare2", 1, "Success_Mode_2_0"},
        UnlockCase{"MegaRampAtLimit", 2, 0, 14, 0, 14, 3, "2star15", 15, "compare2", 15, "Success_Mode_2_14"},
        UnlockCase{"MegaRampPastLimit", 2, 0, 15, 0, 15, 3, "2star16", 15, "compare2", 15, "Success_Mode_2_15"},
        UnlockCase{"MegaRampTried", 2, 0, 9, 1, 4, 1, "2star10", 4, "compare2", 4, "Success_Mode_2_9"}),
    [](const ::testing::TestParamInfo<UnlockCase>& i) { return std::string(i.param.name); });

TEST_F(CompletionTest, UnlockLogsTheNewMarkOnce) {
  keys::modeset.set(prefs(), 2);
  complete();
  EXPECT_TRUE(logged("Leveladded221"));
  done->completecond();  // the finish zone and the own zone can both fire
  // Waits out a possible second delay. If the second call were accepted, level and mark would go
  // on from 1 to 2.
  seconds(7.1);
  EXPECT_EQ(keys::level_number2.get(prefs()), 1);
  EXPECT_EQ(keys::compare2.get(prefs()), 1);
}

TEST_F(CompletionTest, TriedDeadlyLevelInATimeTrialGoesBackToTheDeadlyMark) {
  keys::modeset.set(prefs(), 1);
  keys::timetrail.set(prefs(), 1);
  keys::Lvl_try.set(prefs(), 1);
  keys::level_number.set(prefs(), 8);
  // The two marks differ on purpose, 3 against 6, so the result shows which one was read: the
  // level returns to `compare`, and `comparetime` is left as it was.
  keys::compare.set(prefs(), 3);
  keys::comparetime.set(prefs(), 6);
  complete();
  EXPECT_EQ(keys::level_number.get(prefs()), 3);
  EXPECT_EQ(keys::comparetime.get(prefs()), 6);
}

TEST_F(CompletionTest, TellsTheControllerWhichLevelWasCompleted) {
  keys::level_number1.set(prefs(), 19);
  complete();
  // The controller gets the index of the level just played, 19, and not the advanced value, which
  // the preference already holds as 20.
  EXPECT_EQ(ui->completed_level, 19);
  EXPECT_EQ(keys::level_number1.get(prefs()), 20);
}

TEST_F(CompletionTest, PastTheEndOfTheListTheBuiltLevelIsLabelledStoredAndUnlocked) {
  // The stored index lies past the mode's three levels; the start built the last one.
  keys::level_number1.set(prefs(), 25);
  // The built level's index takes precedence over the stored 25. Label, star key, unlock and log
  // line all follow from 2, giving "3", "0star3", 3 and "Success_Mode_3_2".
  ui->completed_level = 2;
  keys::star.set(prefs(), 2);
  complete();
  EXPECT_EQ(done->lvlnumb->text, "3");
  EXPECT_EQ(prefs().get_int("0star3"), 2);
  EXPECT_EQ(prefs().get_int("0star26"), 0);
  EXPECT_EQ(keys::level_number1.get(prefs()), 3);
  EXPECT_EQ(keys::compare1.get(prefs()), 3);
  EXPECT_TRUE(logged("Success_Mode_3_2"));
}

TEST_F(CompletionTest, ANegativeStoredIndexStoresAndUnlocksNothing) {
  keys::level_number1.set(prefs(), -3);
  complete();
  EXPECT_EQ(keys::level_number1.get(prefs()), -3);
  EXPECT_EQ(keys::compare1.get(prefs()), 0);
  // Index -3 would give level number -2, so this is the key that a write without a range check
  // would create.
  EXPECT_EQ(prefs().get_int("0star-2"), 0);
}

// Star display: which stars show, and when (game seconds after complete_call_Qv).
struct StarCase {
  // Zero-based: a value of n shows n + 1 stars, so 0 shows one and 2 shows all three.
  int randomnum;
  std::vector<double> shown_at;  // one entry per star shown
};

class StarDisplay : public CompletionTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarDisplay, ShowsStarsInTurnThenStartsTheCountUp) {
  const StarCase& k = GetParam();
  frames(1);
  done->randomnum = k.randomnum;
  // At half speed a 1/60 s frame advances game time by about 1/120 s, well inside the 0.02
  // tolerance used below, and a wait measured in real time would miss the expected moments.
  w.set_time_scale(0.5f);  // the waits are game time
  done->complete_call_Qv();
  const double t0 = w.game_time();
  // -1 marks a star that was not seen; the first frame in which it is active replaces the mark and
  // later frames leave it alone.
  std::vector<double> seen(3, -1);
  double phase_at = -1;
  while (w.game_time() - t0 < 2.0) {
    frames(1);
    for (int i = 0; i < 3; ++i)
      if (seen[i] < 0 && done->stars[i]->active_self()) seen[i] = w.game_time() - t0;
    if (phase_at < 0 && done->tslider) phase_at = w.game_time() - t0;
  }
  for (size_t i = 0; i < 3; ++i) {
    if (i < k.shown_at.size()) EXPECT_NEAR(seen[i], k.shown_at[i], 0.02) << i;
    else EXPECT_LT(seen[i], 0) << i;
  }
  // The count-up starts with the last star.
  EXPECT_NEAR(phase_at, k.shown_at.back(), 0.02);
}

INSTANTIATE_TEST_SUITE_P(ByChance, StarDisplay,
                         ::testing::Values(StarCase{0, {0.4}}, StarCase{1, {0.4, 0.9}},
                                           StarCase{2, {0.4, 0.9, 1.2}}));

TEST_F(CompletionTest, StarsoffHidesTheThreeStars) {
  // The stars start hidden in this fixture, so they are shown first; otherwise the check would
  // pass without `starsoff` doing anything.
  for (auto* s : done->stars) s->set_active(true);
  done->starsoff();
  for (auto* s : done->stars) EXPECT_FALSE(s->active_self());
}

TEST_F(CompletionTest, CountUpRunsItsPhasesAndCreditsOnce) {
  keys::cashin.set(prefs(), 1000);
  frames(1);
  done->Timer = 100;
  done->stunter = 60;
  done->bonuser = 30;
  // One star only, so the count-up starts 0.4 s after the call and the times below can be worked
  // out from that.
  done->randomnum = 0;
  GameObject* counter = w.create_object("Counter");
  auto* tick = counter->add_component<AudioSource>();
  w.wake(counter);
  done->complete_call_Qv();
  // About 0.05 s into the time phase: 800 per second gives roughly 40, strictly between 0 and the
  // target of 100.
  seconds(0.45);
  // Time phase: 800 per second, about 0.125 s for 100.
  ASSERT_TRUE(done->tslider);
  EXPECT_GT(done->dumpingvalue, 0);
  EXPECT_LT(done->dumpingvalue, 100);
  seconds(0.15);
  EXPECT_FALSE(done->tslider);
  // A 1/60 s frame adds about 13.3, so the counter steps from 93.3 to 106.7 and passes 100. The
  // label must still show the target and not the overshoot.
  EXPECT_EQ(done->TTimeText->text, "+100");
  EXPECT_EQ(done->SStuntsText->text, "+60");
  EXPECT_EQ(done->BBonusText->text, "+30");
  EXPECT_GE(done->cashnmber, 100);
  // Stunt, then bonus; the credit happens once, when the bonus target is reached.
  int guard = 0;
  while (done->otp && guard++ < 600) frames(1);
  // The loop above also ends after 600 frames, so this tells a real credit from a count-up that
  // got stuck.
  ASSERT_FALSE(done->otp);
  const int credited = done->cashnmber;
  EXPECT_EQ(credited, 190);  // the three targets, not the counters that passed them
  EXPECT_EQ(keys::cashin.get(prefs()), 1000 + credited);
  EXPECT_TRUE(tick->play_started() >= 0);
  // The shown total climbs at 200 per second up to the credit, then the count-up ends.
  seconds(credited / 200.0 + 0.2);
  EXPECT_FALSE(done->bslider);
  EXPECT_FALSE(done->tslider);
  EXPECT_FALSE(done->opt2);
  const int shown = std::stoi(done->totalbonus->text.substr(1));
  EXPECT_GE(shown, credited);
  // One frame adds 200 / 60, about 3.3, so the shown total may end less than 4 above the credit.
  // Only the display may overshoot; the stored cash may not.
  EXPECT_LE(shown, credited + 4);
  seconds(2);
  EXPECT_EQ(keys::cashin.get(prefs()), 1000 + credited);
}

// The credit is the sum of the three targets at any frame rate; a hitch during the count-up
// (one frame of a third of a second) pays nothing extra.
class CountUpAtFrameRate : public CompletionTest, public ::testing::WithParamInterface<float> {};

// Long frames are the hard case: at 1/3 s one step is about 267, more than any single target, and
// adding up the raw counters would pay far more than 190.
TEST_P(CountUpAtFrameRate, CreditsTheTargetsWhateverTheFrameTime) {
  const float dt = GetParam();
  keys::cashin.set(prefs(), 500);
  frames(1);
  done->Timer = 100;
  done->stunter = 60;
  done->bonuser = 30;
  done->randomnum = 0;
  done->complete_call_Qv();
  // Up to the credit at the frame time under test, then a hitch of 1/3 s.
  int guard = 0;
  while (done->otp && guard++ < 10000) w.frame(dt);
  ASSERT_FALSE(done->otp);
  EXPECT_EQ(done->cashnmber, 190);
  EXPECT_EQ(keys::cashin.get(prefs()), 690);
  w.frame(1.0f / 3.0f);
  while (done->bslider && guard++ < 20000) w.frame(dt);
  EXPECT_FALSE(done->bslider);
  EXPECT_EQ(keys::cashin.get(prefs()), 690);
  // The shown total still counts up to the credit.
  EXPECT_GE(std::stoi(done->totalbonus->text.substr(1)), 190);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, CountUpAtFrameRate,
                         ::testing::Values(1.0f / 240, 1.0f / 60, 1.0f / 20, 1.0f / 3));

TEST_F(CompletionTest, ACreditNearTheIntRangeEndStopsThere) {
  // Only 50 below the limit while 190 is due, so the sum must stop at the limit instead of
  // wrapping to a negative balance.
  keys::cashin.set(prefs(), INT32_MAX - 50);
  frames(1);
  done->Timer = 100;
  done->stunter = 60;
  done->bonuser = 30;
  // Setting the flag directly starts the count-up without the completion call and its wait for the
  // stars.
  done->tslider = true;
  int guard = 0;
  while (done->otp && guard++ < 600) frames(1);
  EXPECT_EQ(keys::cashin.get(prefs()), INT32_MAX);
  // A target below zero (set by hand) takes nothing away.
  keys::cashin.set(prefs(), 40);
  // Arms the credit again for a second count-up on the same controller; `otp` is cleared once the
  // credit has been made, so the loop below would otherwise not run.
  done->otp = true;
  done->cashnmber = 0;
  // Three such targets also sum far below the int range, so the total has to be bounded as well as
  // each target.
  done->Timer = done->stunter = done->bonuser = INT32_MIN;
  done->bslider = false;
  done->tslider = true;
  guard = 0;
  while (done->otp && guard++ < 600) frames(1);
  EXPECT_FALSE(done->otp);
  EXPECT_EQ(keys::cashin.get(prefs()), 40);
}

TEST_F(CompletionTest, AStarKeyIsBuiltOnlyFromALevelIndexThatHasOne) {
  keys::star.set(prefs(), 2);
  keys::level_number1.set(prefs(), INT32_MAX);  // n = index + 1 would leave the int range
  complete();
  EXPECT_EQ(keys::level_number1.get(prefs()), INT32_MAX);
  EXPECT_EQ(keys::compare1.get(prefs()), 0);
  EXPECT_TRUE(logged("completion: no level 2147483647 has a star key"));
  for (auto& l : engine::Log::instance().lines()) EXPECT_EQ(l.find("0star-"), std::string::npos) << l;
  // INT32_MAX - 1 is the last index with a key, since its level number is exactly INT32_MAX. Below
  // 0 there is none, and prefix 4 lies past the prefixes 0 to 3.
  EXPECT_EQ(keys::level_star_key(keys::kStarsStunts, INT32_MAX - 1)->name, "0star2147483647");
  EXPECT_FALSE(keys::level_star_key(keys::kStarsStunts, -1));
  EXPECT_FALSE(keys::level_star_key(4, 0));
}

TEST_F(CompletionTest, NoCountUpWhileTheGameIsStopped) {
  frames(1);
  done->tslider = true;
  w.set_time_scale(0);
  seconds(1);
  EXPECT_EQ(done->dumpingvalue, 0);
  EXPECT_TRUE(done->tslider);
}

TEST_F(CompletionTest, OwnZoneCompletesForThePlayerAndLeavingItPaintsAndHidesTheBar) {
  done->ParkingBar = object("ParkingBar");
  GameObject* animated = nullptr;
  done->anim = add<Animator>("anim", &animated);
  BoxCollider* other = zone("Untagged");
  frames(1);
  done->on_trigger_enter(*other);
  EXPECT_TRUE(done->rcpanel->active_self());  // not the player
  BoxCollider* player = zone("Player");
  done->on_trigger_enter(*player);
  EXPECT_FALSE(done->rcpanel->active_self());
  // The exit hook is given the untagged collider and still paints and hides the bar: unlike
  // entering, leaving does not look at the tag.
  done->on_trigger_exit(*other);
  EXPECT_TRUE(done->anim->get_bool("Paint"));
  EXPECT_FALSE(done->ParkingBar->active_self());
}

class TimeTrialTest : public CompletionTest {
 protected:
  void SetUp() override {
    CompletionTest::SetUp();
    keys::modeset.set(prefs(), 1);
    keys::timetrail.set(prefs(), 1);
    keys::level_number.set(prefs(), 2);
    engine::GameObject* o = nullptr;
    // The clock needs a live failure controller to hand the run to when it reaches zero. The keys
    // above are set before the first frame, so the controller starts in time trial mode.
    fail = add<game::GCFailScript>("levelfailcaller", &o);
  }
  game::GCFailScript* fail = nullptr;
};

TEST_F(TimeTrialTest, CountsDownFromFiveMinutesAndFailsOnceWhenOut) {
  frames(1);
  EXPECT_TRUE(done->timer_txt->active_self());
  EXPECT_NEAR(done->timer1, 300 - kFrame, 1e-3);
  seconds(0.6);  // the failure controller has copied the panel
  // Less than one frame of time is left, so the next frame takes the clock to about -0.012 and the
  // text to "-1:59".
  done->timer1 = 0.005f;
  frames(1);
  EXPECT_EQ(done->timer_text->text, "-1:59");
  frames(9);
  EXPECT_FALSE(ui->fail_panel->active_self());
  seconds(3.0);
  EXPECT_TRUE(ui->fail_panel->active_self());
  // The run failed once: the clock stopped there and asked no more.
  EXPECT_EQ(log_count("Fail_Mode_4_2"), 1);
  // Had the clock kept running for these three seconds, the text would have moved on to about
  // "-1:56".
  EXPECT_EQ(done->timer_text->text, "-1:59");
  EXPECT_EQ(done->lvlnumb1->text, "3");  // the failure panel's labels were filled
}

TEST_F(TimeTrialTest, TheClockStopsAtTheFinishAndAFailedRunIsNotCompleted) {
  frames(1);
  seconds(0.6);
  done->completecond();
  const float at_finish = done->timer1;
  seconds(5);
  EXPECT_EQ(done->timer1, at_finish);
  done->timer1 = -1;  // even past zero, a completed run asks for no failure
  seconds(4);
  EXPECT_EQ(log_count("Fail_Mode_4_2"), 0);
  EXPECT_FALSE(ui->fail_panel->active_self());

  // The other way round: a failed run takes no completion.
  ui->level_finished = false;
  ui->level_failed = true;
  done->Rewards_panel->set_active(false);
  done->rcpanel->set_active(true);
  done->completecond();
  // Longer than the seven-second wait, so a completion that was wrongly accepted would have shown
  // its panel by now.
  seconds(8);
  EXPECT_TRUE(done->rcpanel->active_self());
  EXPECT_FALSE(done->Rewards_panel->active_self());
}

}  // namespace
