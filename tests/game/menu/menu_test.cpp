// The main menu as the player meets it: which level buttons are open in each mode, the stars on
// them, choosing a level in each mode, the time trial on the deadly buttons, the coin video and
// the level try, and Start's first-run and return-from-a-level handling.
#include "tests/game/menu/menu_fixture.h"

#include <climits>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/ui/text.h"
#include "game/menu/stars_levelbtn.h"

using namespace menutest;
using game::GLHCI;
namespace keys = game::keys;

namespace {

// ---- Unlock display ----

struct UnlockCase {
  // The stored mark counts from 0: value n opens n + 1 buttons, held between 1 and the size of the
  // list.
  const char* key;
  const char* list;
  int32_t value;
  int expected_open;  // with 20 levels in stunts and deadly, 15 in mega ramp
};

// With 20 buttons, 19 opens all 20 and 99 opens no more than that; -7 opens 1. INT_MAX has to be
// limited before 1 is added, as the sum would overflow.
TEST_F(MenuTest, EachModeOpensItsButtonsUpToItsMarkAndNoFurther) {
  const UnlockCase cases[] = {
      {"compare1", "careerLevelNum1", 0, 1},   {"compare1", "careerLevelNum1", 1, 2},
      {"compare1", "careerLevelNum1", 2, 3},   {"compare1", "careerLevelNum1", 19, 20},
      {"compare", "careerLevelNum", 0, 1},     {"compare", "careerLevelNum", 99, 20},
      {"compare2", "careerLevelNum3", 2, 3},   {"compare2", "careerLevelNum3", INT_MAX, 15},
      {"comparetime", "careerLevelNum2", 1, 2}, {"comparetime", "careerLevelNum2", -7, 1},
      {"compare1", "careerLevelNum1", INT_MIN, 1},
  };
  for (const UnlockCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
    prefs().set_int(c.key, c.value);
    GLHCI& m = load_menu();
    EXPECT_EQ(open_prefix(m, c.list), c.expected_open);
    // The lock lists are separate fields that run parallel to the button lists, so index i means
    // the same level in both.
    const auto& locks = c.list == std::string("careerLevelNum")    ? m.careerlockimg
                        : c.list == std::string("careerLevelNum1") ? m.careerlockimg1
                        : c.list == std::string("careerLevelNum2") ? m.careerlockimg2
                                                                   : m.careerlockimg3;
    // A lock shows exactly when its button is closed. With 3 open, locks 0 to 2 are hidden and the
    // rest are shown.
    for (size_t i = 0; i < locks.size(); ++i)
      EXPECT_EQ(locks[i]->active_self(), static_cast<int>(i) >= c.expected_open) << i;
    if (c.value < 0) {
      EXPECT_TRUE(logged("GLHCI on 'Menu': " + std::string(c.key) + " " + std::to_string(c.value) +
                         " is below 0: read as 0 (the first level stays open)"));
    }
    // The world and its store are shared by all cases, so the key goes back to 0 before the next
    // case sets another one.
    prefs().set_int(c.key, 0);
  }
}

TEST_F(MenuTest, AFreshStoreOpensTheFirstLevelOfEveryMode) {
  GLHCI& m = load_menu();
  for (const char* list : {"careerLevelNum", "careerLevelNum1", "careerLevelNum2", "careerLevelNum3"})
    EXPECT_EQ(open_prefix(m, list), 1) << list;
  // An empty store reads as no coins and as mode 0, whose group is the stunts one.
  EXPECT_EQ(m.Cashin->text, "0");
  EXPECT_TRUE(m.stuntslvls->active_self());
}

// ---- Stars ----

TEST_F(MenuTest, EachLevelButtonShowsTheStarsOfItsOwnKey) {
  // Stars add up: a stored 2 lights the first and the second, not the second alone.
  struct Case {
    int32_t stored;
    bool s1, s2, s3;
  };
  const Case cases[] = {{0, false, false, false}, {1, true, false, false},
                        {2, true, true, false},   {3, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Deadly level 2 and mega-ramp level 3; the other buttons keep theirs.
    prefs().set_int("1star2", c.stored);
    // The digit before "star" picks the mode and the number after it the level, counted from 1. So
    // "1star2" belongs to careerLevelNum[1] and "2star3" to careerLevelNum3[2].
    prefs().set_int("2star3", c.stored);
    GLHCI& m = load_menu();
    // The star display runs when a button is enabled: show the groups as a mode button does.
    m.deadlylvls->set_active(true);
    m.megaramplvls->set_active(true);
    m.careerlevelPanel->set_active(true);
    for (engine::Button* b : {m.careerLevelNum[1], m.careerLevelNum3[2]}) {
      auto* s = b->game_object().get_component<game::stars_levelbtn>();
      EXPECT_EQ(s->star1->active_self(), c.s1);
      EXPECT_EQ(s->star2->active_self(), c.s2);
      EXPECT_EQ(s->star3->active_self(), c.s3);
    }
    // Deadly level 1 has nothing stored. It would light up if the buttons shared one key or were
    // off by one.
    auto* other = m.careerLevelNum[0]->game_object().get_component<game::stars_levelbtn>();
    EXPECT_FALSE(other->star1->active_self());
  }
}

TEST_F(MenuTest, AStoredStarCountOutsideZeroToThreeLeavesTheStarsAsTheyAre) {
  for (int32_t bad : {5, -1, INT_MAX}) {
    SCOPED_TRACE(bad);
    prefs().set_int("0star1", bad);
    GLHCI& m = load_menu();
    m.careerlevelPanel->set_active(true);
    auto* s = m.careerLevelNum1[0]->game_object().get_component<game::stars_levelbtn>();
    s->star1->set_active(true);  // whatever the scene shows stays
    // Switching the button off and on runs its star display again, after star1 was lit by hand.
    // Without this the check below would only read back the value just set.
    s->game_object().set_active(false);
    s->game_object().set_active(true);
    EXPECT_TRUE(s->star1->active_self());
    // 5 and INT_MAX are above 2, so a display that merely compared with "at least 2" would light
    // this star.
    EXPECT_FALSE(s->star2->active_self());
    EXPECT_TRUE(logged("stars_levelbtn on 'Level 1': 0star1 " + std::to_string(bad) +
                       " is not 0 to 3: stars left as they are"));
  }
}

// ---- Choosing a level ----

TEST_F(MenuTest, LevelSelectionWritesTheModesKeyAndHighlightsOneButton) {
  // The digits in the names do not follow the mode number: mode 0 uses careerLevelNum1, mode 1
  // careerLevelNum and mode 2 careerLevelNum3. The key of mode 2 is level_number2.
  struct Case {
    int32_t mode;
    const char* list;
    const char* key;
  };
  const Case cases[] = {{0, "careerLevelNum1", "level_number1"},
                        {1, "careerLevelNum", "level_number"},
                        {2, "careerLevelNum3", "level_number2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    prefs().set_int("modeset", c.mode);
    GLHCI& m = load_menu();
    EXPECT_FALSE(m.selectbtn_lvlsel->active_self());
    // Levels are passed counting from 1 and stored counting from 0, so 3 is stored as 2 and 1 as
    // 0. Choosing level 3 first means that its highlight has to be taken away again by the second
    // choice.
    m.LevelSelection(3);
    EXPECT_EQ(prefs().get_int(c.key), 2);
    m.LevelSelection(1);
    EXPECT_EQ(prefs().get_int(c.key), 0);
    const auto& bs = buttons(m, c.list);
    EXPECT_TRUE(highlighted(bs[0]));
    EXPECT_FALSE(highlighted(bs[2]));
    EXPECT_TRUE(m.selectbtn_lvlsel->active_self());
    // The highlight is the button's first child and carries the animator. Its "selectedlvl" flag
    // is set in the mega-ramp mode only.
    auto* anim = bs[0]->game_object().child(0)->get_component<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->get_bool("selectedlvl"), c.mode == 2);
  }
}

TEST_F(MenuTest, ALevelNumberOutsideTheButtonsOrAModeThatIsNoneChoosesNothing) {
  struct Case {
    int32_t mode;
    int32_t num;
    const char* line;
  };
  const Case cases[] = {
      {0, 0, "GLHCI on 'Menu': LevelSelection 0: no such level button (1 to 20); nothing chosen"},
      {1, 21, "GLHCI on 'Menu': LevelSelection 21: no such level button (1 to 20); nothing chosen"},
      {2, INT_MIN,
       "GLHCI on 'Menu': LevelSelection -2147483648: no such level button (1 to 15); nothing "
       "chosen"},
      {7, 1, "GLHCI on 'Menu': LevelSelection 1: modeset 7 is not a mode; nothing chosen"},
      {-1, 1, "GLHCI on 'Menu': LevelSelection 1: modeset -1 is not a mode; nothing chosen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    prefs().set_int("modeset", c.mode);
    // 1 is neither the default nor what a refused number would give, so a write to any of the
    // three keys shows up.
    for (const char* k : {"level_number1", "level_number", "level_number2"}) prefs().set_int(k, 1);
    GLHCI& m = load_menu();
    m.LevelSelection(c.num);
    // The level try takes the same number and has to refuse it as well, since it also writes a
    // level key and changes buttons.
    m.lvltry2(c.num);
    for (const char* k : {"level_number1", "level_number", "level_number2"})
      EXPECT_EQ(prefs().get_int(k), 1) << k;
    // Looks through every button of the three lists that a mode can choose from, so a highlight on
    // the wrong list is caught too.
    for (const char* list : {"careerLevelNum", "careerLevelNum1", "careerLevelNum3"})
      for (engine::Button* b : buttons(m, list)) EXPECT_FALSE(highlighted(b));
    EXPECT_FALSE(m.selectbtn_lvlsel->active_self());
    EXPECT_TRUE(logged(c.line));
  }
}

TEST_F(MenuTest, CarSelectedLogsTheModesTagAndItsStoredLevel) {
  // In the logged line the first number is the mode's tag and the second its stored level. The tag
  // is not modeset: 0 gives 3, 1 gives 1, 2 gives 2, and 1 with the time trial gives 4. In mode 0
  // the timetrail flag makes no difference.
  struct Case {
    int32_t modeset, timetrail;
    const char* line;
  };
  const Case cases[] = {{0, 0, "Select_Mode_3_4"}, {1, 0, "Select_Mode_1_5"},
                        {1, 1, "Select_Mode_4_5"}, {2, 0, "Select_Mode_2_6"},
                        {0, 1, "Select_Mode_3_4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    prefs().set_int("modeset", c.modeset);
    prefs().set_int("timetrail", c.timetrail);
    // Three different levels, so the logged number tells which key was read. The time trial logs
    // 5, the deadly level, and the number is logged as stored, without adding 1.
    prefs().set_int("level_number1", 4);
    prefs().set_int("level_number", 5);
    prefs().set_int("level_number2", 6);
    GLHCI& m = load_menu();
    // Shown first, so that the check below sees carselected close the panel.
    m.carselectionpanel->set_active(true);
    m.carselected();
    EXPECT_FALSE(m.carselectionpanel->active_self());
    EXPECT_TRUE(logged(c.line));
  }
}

// ---- The time trial on the deadly buttons ----

TEST_F(MenuTest, TheTimeTrialOpensExactlyItsOwnLevelsOnTheDeadlyButtons) {
  // By the n + 1 rule the time trial has 2 levels open and the deadly mode 3. The marks differ so
  // that the shared buttons show which one is in force.
  prefs().set_int("comparetime", 1);
  prefs().set_int("compare", 2);
  GLHCI& m = load_menu();
  EXPECT_EQ(open_prefix(m, "careerLevelNum"), 3);
  m.timetrail();
  EXPECT_EQ(prefs().get_int("modeset"), 1);
  EXPECT_EQ(prefs().get_int("timetrail"), 1);
  // Deadly level 3 (open by `compare`) is locked while the deadly buttons are the time trial's.
  EXPECT_EQ(open_prefix(m, "careerLevelNum"), 2);
  EXPECT_TRUE(m.careerlockimg[2]->active_self());
  // Child 11 is the badge that these buttons carry in the deadly mode; the time trial hides it.
  EXPECT_FALSE(m.careerLevelNum[0]->game_object().child(11)->active_self());
  EXPECT_FALSE(m.careerLevelNum[1]->game_object().child(11)->active_self());
  EXPECT_FALSE(highlighted(m.careerLevelNum[0]));
  // Level 2 is the last one the time trial has open here, and it is the one highlighted.
  EXPECT_TRUE(highlighted(m.careerLevelNum[1]));
  // Back to the deadly mode: its own unlocks and badges again.
  m.ENVIORNMENTSElection(1);
  // Choosing the deadly mode has to clear the flag, because modeset is 1 for both and only
  // timetrail tells them apart.
  EXPECT_EQ(prefs().get_int("timetrail"), 0);
  EXPECT_EQ(open_prefix(m, "careerLevelNum"), 3);
  EXPECT_TRUE(m.careerLevelNum[0]->game_object().child(11)->active_self());
}

TEST_F(MenuTest, AfterTheTimeTrialTheDeadlyModeShowsOnlyItsOwnUnlocks) {
  // The reverse of the test above: the time trial has more open (3) than the deadly mode (1).
  // Going back must therefore lock buttons again, not just open further ones.
  prefs().set_int("comparetime", 2);
  GLHCI& m = load_menu();
  m.timetrail();
  EXPECT_EQ(open_prefix(m, "careerLevelNum"), 3);
  m.ENVIORNMENTSElection(1);
  EXPECT_EQ(open_prefix(m, "careerLevelNum"), 1);
}

// ---- Rewarded videos ----

TEST_F(MenuTest, TheCoinVideoPaysAHundredOnceWhenWatchedAndNothingWhenClosed) {
  // The tests here that show a video store this consent key first.
  prefs().set_int("GDPRConsentAd", 1);
  prefs().set_int("cashin", 40);
  GLHCI& m = load_menu();
  m.watchclip();
  EXPECT_TRUE(m.watchclipbol);
  ASSERT_TRUE(ads().video_showing());
  // Closing ends the video without a payout, so the balance stays at 40.
  ads().close_shown_video();
  EXPECT_EQ(prefs().get_int("cashin"), 40);
  EXPECT_TRUE(m.watchclipbol);  // still pending: the next watched video of this visit pays it
  m.watchclip();
  ads().complete_shown_video();
  EXPECT_EQ(prefs().get_int("cashin"), 140);
  EXPECT_EQ(m.Cashin->text, "140");
  EXPECT_FALSE(m.watchclipbol);
  // A later video asked for by something else pays no coins.
  ads().show_rewarded_video();
  ads().complete_shown_video();
  EXPECT_EQ(prefs().get_int("cashin"), 140);
  EXPECT_TRUE(logged("Native Callabcks onRewardedVideoAdCompleted"));
}

TEST_F(MenuTest, TheCoinRewardStopsAtTheLargestBalance) {
  prefs().set_int("GDPRConsentAd", 1);
  // 100 more would pass INT_MAX by 90. The balance has to stop at the top instead of wrapping to a
  // negative number.
  prefs().set_int("cashin", INT_MAX - 10);
  GLHCI& m = load_menu();
  m.watchclip();
  ads().complete_shown_video();
  EXPECT_EQ(prefs().get_int("cashin"), INT_MAX);
  EXPECT_EQ(m.Cashin->text, std::to_string(INT_MAX));
}

TEST_F(MenuTest, TheMenuPaysCoinsThenTheCustomizationClaimThenTheLevelTry) {
  prefs().set_int("GDPRConsentAd", 1);
  GLHCI& m = load_menu();
  std::vector<std::string> order;
  // The hook is static while the lambda refers to this test's locals. TearDown clears it, so no
  // later test can call it.
  game::RewardedVideo::customization_payout = [&] {
    order.push_back("customization, cashin " + std::to_string(prefs().get_int("cashin")));
  };
  m.LevelTry_Rewardvideo(3);
  // Set directly instead of through watchclip, so that one video has the coins, the customization
  // claim and the level try all pending at once.
  m.watchclipbol = true;
  EXPECT_EQ(prefs().get_int("Lvl_try"), 1);
  EXPECT_EQ(prefs().get_int("Lvl_try_numb"), 3);
  ads().complete_shown_video();
  order.push_back("level " + std::to_string(prefs().get_int("level_number1")));
  // The hook saw a balance of 100, so the coins had been paid before it ran. The try of level 3 is
  // stored as 2.
  EXPECT_EQ(order, (std::vector<std::string>{"customization, cashin 100", "level 2"}));
}

TEST_F(MenuTest, ALevelTryOpensTheLockedButtonUnhighlightedUntilTheNextMenuStart) {
  struct Case {
    int32_t mode;
    const char* list;
    const char* key;
    bool opens;  // the mega-ramp button stays locked; its level is chosen all the same
  };
  const Case cases[] = {{0, "careerLevelNum1", "level_number1", true},
                        {1, "careerLevelNum", "level_number", true},
                        {2, "careerLevelNum3", "level_number2", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    prefs().set_int("GDPRConsentAd", 1);
    prefs().set_int("modeset", c.mode);
    GLHCI& m = load_menu();
    m.LevelTry_Rewardvideo(3);
    ads().complete_shown_video();
    // As with LevelSelection, level 3 is stored as 2, also in the mega-ramp mode where the button
    // itself stays locked.
    EXPECT_EQ(prefs().get_int(c.key), 2);
    const auto& bs = buttons(m, c.list);
    EXPECT_EQ(bs[2]->interactable, c.opens);
    EXPECT_FALSE(highlighted(bs[2]));
    EXPECT_TRUE(m.selectbtn_lvlsel->active_self());
    // The try mark stays after the payout; it is the next menu start that takes it back to 0.
    EXPECT_EQ(prefs().get_int("Lvl_try"), 1);
    // Nothing was unlocked for good.
    GLHCI& again = load_menu();
    // The second load replaced the scene, so the button is fetched from the new menu. The earlier
    // references must not be used from here on.
    EXPECT_FALSE(buttons(again, c.list)[2]->interactable);
    EXPECT_EQ(prefs().get_int("Lvl_try"), 0);
  }
}

TEST_F(MenuTest, ChoosingAnOpenLevelClearsATryThatWasAskedForButNotWatched) {
  prefs().set_int("GDPRConsentAd", 1);
  GLHCI& m = load_menu();
  m.LevelTry_Rewardvideo(3);
  ads().close_shown_video();
  // The mark is set when the video is asked for, not when it is watched, so a closed video leaves
  // it behind.
  EXPECT_EQ(prefs().get_int("Lvl_try"), 1);
  m.LevelSelection(1);
  EXPECT_EQ(prefs().get_int("Lvl_try"), 0);
  // Choosing the tried level itself keeps the try.
  m.LevelTry_Rewardvideo(2);
  // Level 2 is locked in an empty store, and the watched video opens it for this visit. Selecting
  // it matches the tried number, so the mark stays, while level 1 above did not match and cleared
  // it.
  ads().complete_shown_video();
  m.LevelSelection(2);
  EXPECT_EQ(prefs().get_int("Lvl_try"), 1);
  EXPECT_EQ(prefs().get_int("level_number1"), 1);
}

// ---- Start ----

TEST_F(MenuTest, TheFirstStartSetsFullVolumeOnceAndLaterStartsKeepThePlayersValues) {
  load_menu();
  EXPECT_EQ(prefs().get_int("First"), 1);
  EXPECT_EQ(prefs().get_float("sound"), 1.0f);
  EXPECT_EQ(prefs().get_float("music"), 1.0f);
  // Values other than the defaults, so that a second start which set full volume again would be
  // noticed.
  prefs().set_float("sound", 0.25f);
  prefs().set_float("music", 0.5f);
  // Stands for a try left over from an earlier visit, which Start has to clear.
  prefs().set_int("Lvl_try", 1);
  load_menu();
  EXPECT_EQ(prefs().get_float("sound"), 0.25f);
  EXPECT_EQ(prefs().get_float("music"), 0.5f);
  // The master volume follows "sound", not "music", which is 0.5 here.
  EXPECT_FLOAT_EQ(w.service<engine::Audio>().master_volume(), 0.25f);
  EXPECT_EQ(prefs().get_int("Lvl_try"), 0);
}

TEST_F(MenuTest, AStoredVolumeOutsideZeroToOneIsHeldAtItsEnds) {
  struct Case {
    float stored, volume;
  };
  // NaN fails every comparison, so an ordinary clamp could let it through to the audio; it is
  // expected to give full volume.
  const Case cases[] = {{-3.0f, 0.0f}, {7.0f, 1.0f}, {std::nanf(""), 1.0f}, {0.5f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Marks the first run as done. Otherwise Start would store full volume over the value under
    // test.
    prefs().set_int("First", 1);
    prefs().set_float("sound", c.stored);
    load_menu();
    EXPECT_FLOAT_EQ(w.service<engine::Audio>().master_volume(), c.volume);
  }
}

TEST_F(MenuTest, StartShowsTheStoredModesLevelGroup) {
  struct Case {
    int32_t modeset, timetrail;
    bool deadly, stunts, timetrial, mega;
  };
  // The scene starts with the stunts group shown and the others hidden.
  const Case cases[] = {{0, 0, false, true, false, false}, {1, 0, true, false, false, false},
                        {1, 1, false, false, true, false}, {2, 0, false, false, false, true},
                        {0, 1, false, true, false, false}, {7, 0, false, true, false, false},
                        {INT_MIN, 0, false, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.modeset) + "/" + std::to_string(c.timetrail));
    prefs().set_int("modeset", c.modeset);
    prefs().set_int("timetrail", c.timetrail);
    // Each load rebuilds the scene, so a group shown for one case does not carry over to the next.
    // That is why the unknown modes 7 and INT_MIN end with just the stunts group.
    GLHCI& m = load_menu();
    EXPECT_EQ(m.deadlylvls->active_self(), c.deadly);
    EXPECT_EQ(m.stuntslvls->active_self(), c.stunts);
    EXPECT_EQ(m.timetraillvl->active_self(), c.timetrial);
    EXPECT_EQ(m.megaramplvls->active_self(), c.mega);
  }
  EXPECT_TRUE(logged("GLHCI on 'Menu': modeset 7 is not a mode: the level groups stay as the "
                     "scene has them"));
}

TEST_F(MenuTest, BackFromAWonLevelTheMenuOpensAtTheCarSelection) {
  // Set before the load, because Start reads it to decide which panel and camera come up.
  game::cross_scene::isnextClick = true;
  GLHCI& m = load_menu();
  EXPECT_FALSE(m.MainPanel->active_self());
  // Also requires every parent to be active, so the panel is really on screen and not just
  // switched on under a hidden one.
  EXPECT_TRUE(m.carselectionpanel->active_in_hierarchy());
  EXPECT_TRUE(m.carselectioncam->active_self());
  EXPECT_FALSE(m.mainmenucam->active_self());
  // Put back by hand, so the second load is an ordinary start that opens the main panel.
  game::cross_scene::isnextClick = false;
  GLHCI& home = load_menu();
  EXPECT_TRUE(home.MainPanel->active_in_hierarchy());
  EXPECT_FALSE(home.carselectionpanel->active_self());
}

TEST_F(MenuTest, TheComingSoonNoticeGoesAfterFourSeconds) {
  GLHCI& m = load_menu();
  m.comingsooncall();
  EXPECT_TRUE(m.comngsoon->active_self());
  // At 60 frames a second this is 234 frames, and the 12 that follow make 4.1 s. The two checks so
  // bracket the four-second wait.
  seconds(3.9f);
  EXPECT_TRUE(m.comngsoon->active_self());
  seconds(0.2f);
  EXPECT_FALSE(m.comngsoon->active_self());
}

// ---- Bad stored values ----

// Every int key the menu reads, at values no operation writes: the menu comes up, each mode's
// first level stays playable, and every path through the panels runs without an index outside
// a list (the sanitizer build checks that part).
TEST_F(MenuTest, EveryStoredKeyAtAnyValueGivesASoundMenu) {
  const char* keys_read[] = {"modeset", "timetrail", "level_number1", "level_number",
                             "level_number2", "compare1", "compare", "compare2", "comparetime",
                             "Lvl_try", "Lvl_try_numb", "First", "cashin", "modlock11",
                             "dailywindow_claims", "0star1", "1star1", "2star1", "3star1"};
  const int32_t values[] = {INT_MIN, -1, 2, 7, 99, INT_MAX};
  for (const char* key : keys_read) {
    for (int32_t v : values) {
      // Names the key and the value in any failure, as the checks below are the same for every
      // round.
      SCOPED_TRACE(std::string(key) + " = " + std::to_string(v));
      prefs().set_int("GDPRConsentAd", 1);
      prefs().set_int(key, v);
      GLHCI& m = load_menu();
      // Lets delayed and repeated work run with the bad value too, not just Start.
      seconds(1.5f);
      m.careerlevelPanel->set_active(true);
      for (int32_t mode : {0, 1, 2}) {
        m.ENVIORNMENTSElection(mode);
        // Shows all the groups at once, whatever the mode chose, so that the star display of
        // buttons in each of them runs.
        m.deadlylvls->set_active(true);
        m.stuntslvls->set_active(true);
        m.megaramplvls->set_active(true);
        m.timetraillvl->set_active(true);
        m.LevelSelection(1);
        // The value under test doubles as a level number: 2 and 7 are real levels, while INT_MIN,
        // -1, 99 and INT_MAX have to be refused.
        m.LevelTry_Rewardvideo(v);
        ads().complete_shown_video();
        // Asks for the coins after the try has been paid, so a bad stored balance goes through the
        // addition as well.
        m.watchclip();
        ads().complete_shown_video();
        m.carselected();
      }
      // Comes after the three modes, so the deadly buttons are checked below in their time-trial
      // state.
      m.timetrail();
      m.LevelSelection(1);
      for (const char* list : {"careerLevelNum", "careerLevelNum1", "careerLevelNum3"})
        EXPECT_TRUE(buttons(m, list)[0]->interactable) << list;
      // Neither the stored value nor a refused try may leave a negative index behind once a level
      // has been chosen.
      EXPECT_GE(prefs().get_int("level_number1"), 0);
      // Each round starts from an empty store with a single odd key, which is why the consent is
      // stored again every time.
      prefs().clear();
    }
  }
}

}  // namespace
