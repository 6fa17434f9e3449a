// Level start: building the chosen level, placing the chosen car, respawns, the bonus timer and
// the finish celebration.
#include <cmath>

#include "tests/game/gameplay/gameplay_fixture.h"

namespace gameplaytest {
namespace {

using game::keys::IntKey;

// Checks the gameplay controller from level start to finish celebration, failure and bonus timer.
// A test first writes the stored mode, level and car choices and may wrap `customize` to alter the
// scene; start_level then loads the scene and runs one frame, in which the controller reads those
// choices. For that reason preferences and `customize` have to be set before start_level, and
// `ui`, `cars` and other scene pointers are usable only after it. Results are read from the
// handlers, markers, car bodies, preferences and log. Waits are in game time or frame counts,
// mostly placed just before and just after a delay ends.
struct BuildCase {
  int mode;
  int level;
};

class BuildByMode : public GameplayTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(BuildByMode, CopiesTheTemplateAndUsesItsStartMarker) {
  const auto [mode, level] = GetParam();
  // Indexed by mode, and the digits in the names do not follow it: mode 0 reads level_number1,
  // mode 1 level_number and mode 2 level_number2. The marker sets are crossed in the same way,
  // with Tps_m2 serving mode 0 and Tps_m1 serving mode 1.
  const IntKey* keys_of[3] = {&game::keys::level_number1, &game::keys::level_number,
                              &game::keys::level_number2};
  game::keys::modeset.set(prefs(), mode);
  // Only the chosen mode's key counts: the others hold indices that would build something else.
  for (int m = 0; m < 3; ++m) keys_of[m]->set(prefs(), m == mode ? level : 2);
  start_level();

  engine::GameObject* handlers[3] = {ui->levels_handler, ui->levelsdeadly_handler,
                                     ui->levels2_handler};
  std::vector<engine::GameObject*>* lists[3] = {&ui->levels, &ui->levelsdeadly, &ui->levels2};
  engine::GameObject* markers[3] = {ui->Tps_m2, ui->Tps_m1, ui->Tps_m3};
  // One copy under the chosen mode's handler and none under the others: for {1, 4} the counts are
  // 0, 1, 0.
  for (int m = 0; m < 3; ++m) EXPECT_EQ(handlers[m]->child_count(), m == mode ? 1u : 0u) << m;

  engine::GameObject* copy = handlers[mode]->child(0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), (*lists[mode])[level]->name());
  EXPECT_TRUE(copy->active_in_hierarchy());
  EXPECT_FALSE((*lists[mode])[level]->active_self()) << "the template itself stays as it was";
  // The fixture creates all markers inactive, so an active one was switched on by the level start;
  // it has to be the chosen index alone.
  for (int t = 0; t < kLevelsPerMode; ++t)
    EXPECT_EQ(markers[mode]->child(t)->active_self(), t == level) << t;
  expect_near(ui->TP_Player->position(), marker_of(mode, level));
  // Marker t is built with a yaw of 10 × t degrees, so level 3 expects 30. This shows that the
  // rotation is taken over along with the position.
  EXPECT_NEAR(ui->TP_Player->euler_angles().y, 10.0f * level, 1e-3f);
  // The car stands on the copy's "Car Pos".
  expect_near(chosen()->position(), car_pos_of(mode, level));
  EXPECT_EQ(ui->completed_level, level);
}

// In {2, 2} the other modes' keys also hold 2, so there it is the handler and the template's name
// that tell the modes apart, not the index.
INSTANTIATE_TEST_SUITE_P(Modes, BuildByMode,
                         ::testing::Values(BuildCase{0, 0}, BuildCase{0, 3}, BuildCase{1, 4},
                                           BuildCase{1, 0}, BuildCase{2, 2}));

TEST_F(GameplayTest, IndexPastTheEndBuildsTheLastLevelWithOneLine) {
  game::keys::modeset.set(prefs(), 0);
  game::keys::level_number1.set(prefs(), kLevelsPerMode);  // one past the last, as completion leaves it
  start_level();
  ASSERT_EQ(ui->levels_handler->child_count(), 1u);
  EXPECT_EQ(ui->levels_handler->child(0)->name(), "Stunt 4");
  EXPECT_TRUE(ui->Tps_m2->child(4)->active_self());
  expect_near(ui->TP_Player->position(), marker_of(0, 4));
  expect_near(chosen()->position(), car_pos_of(0, 4));
  // The index 5 is brought down to 4 for the template, the marker and completed_level alike. The
  // count of 1 also rules out a warning repeated for each of these uses.
  EXPECT_EQ(log_containing("is past the last of"), 1);
  EXPECT_EQ(ui->completed_level, 4);
  EXPECT_EQ(game::keys::level_number1.get(prefs()), kLevelsPerMode) << "the store is left alone";
}

TEST_F(GameplayTest, FewerMarkersThanLevelsUsesTheLastMarker) {
  // `customize` runs at the end of the scene build, when the markers exist but the controller has
  // not yet had its first frame, so the start sees the shortened set.
  customize = [](GameplayTest& t) {
    // Mode 1 has five levels but only three start markers.
    t.w.destroy(t.ui->Tps_m1->child(4));
    // Index 4 goes before index 3, so that each index still names the intended marker even if a
    // removal shifts the later siblings.
    t.w.destroy(t.ui->Tps_m1->child(3));
  };
  game::keys::modeset.set(prefs(), 1);
  game::keys::level_number.set(prefs(), 4);
  start_level();
  EXPECT_EQ(ui->levelsdeadly_handler->child(0)->name(), "Deadly 4");
  ASSERT_EQ(ui->Tps_m1->child_count(), 3u);
  EXPECT_TRUE(ui->Tps_m1->child(2)->active_self());
  // Level 4 with markers 0 to 2 falls back to marker 2, while the template built is still number
  // 4: the two indices are limited separately.
  expect_near(ui->TP_Player->position(), marker_of(1, 2));
  EXPECT_EQ(log_containing("using its last one"), 1);
}

TEST_F(GameplayTest, EmptyListOrMissingEntryBuildsNothingButStillPlacesTheCar) {
  customize = [](GameplayTest& t) {
    t.ui->levels2[3] = nullptr;
    // The templates are inactive and no copy is built, so this is the one active object named "Car
    // Pos". The car must find it without a level copy.
    engine::GameObject* pos = t.obj("Car Pos");
    pos->set_position({1, 2, 3});
  };
  game::keys::modeset.set(prefs(), 2);
  game::keys::level_number2.set(prefs(), 3);
  start_level();
  EXPECT_EQ(ui->levels2_handler->child_count(), 0u);
  EXPECT_EQ(log_containing("levels2[3] is not set"), 1);
  expect_near(chosen()->position(), {1, 2, 3});
}

// A stored mode outside 0..2 would build nothing and hold the car for ever: the run plays
// stunts instead, the store is put right, and one line says so.
class UnknownMode : public GameplayTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(UnknownMode, PlaysTheStuntsLevelAndWritesTheModeBack) {
  game::keys::modeset.set(prefs(), GetParam());
  // The two keys hold different indices, so the name "Stunt 2" proves that the stunts key was read
  // after the mode was replaced.
  game::keys::level_number1.set(prefs(), 2);
  game::keys::level_number.set(prefs(), 3);
  // Car 1 differs from the default car 0, which shows that correcting the mode leaves the car
  // choice as stored.
  game::keys::MNum.set(prefs(), 1);
  start_level();
  EXPECT_EQ(game::keys::modeset.get(prefs()), 0);
  ASSERT_EQ(ui->levels_handler->child_count(), 1u);
  EXPECT_EQ(ui->levels_handler->child(0)->name(), "Stunt 2");
  EXPECT_EQ(ui->levelsdeadly_handler->child_count(), 0u);
  EXPECT_EQ(ui->levels2_handler->child_count(), 0u);
  EXPECT_TRUE(cars[1]->active_self());
  expect_near(cars[1]->position(), car_pos_of(0, 2));
  EXPECT_EQ(ui->completed_level, 2);
  EXPECT_EQ(log_containing("names no mode; playing stunts (0)"), 1);
}

// 3 and -1 lie just outside the valid range on either side; the other two are the ends of the
// int32 range.
INSTANTIATE_TEST_SUITE_P(OutOfRange, UnknownMode,
                         ::testing::Values(3, -1, INT32_MAX, INT32_MIN));

TEST_F(GameplayTest, LevelSetWritesTheKeysAndBuildsNothing) {
  // With LevelSet on, the start copies modenumb into the mode key and levelnumber into all three
  // level keys, replacing the stored 0 and 1, and builds no level.
  customize = [](GameplayTest& t) {
    t.ui->LevelSet = true;
    t.ui->modenumb = 2;
    t.ui->levelnumber = 3;
  };
  game::keys::modeset.set(prefs(), 0);
  game::keys::level_number1.set(prefs(), 1);
  start_level();
  EXPECT_EQ(game::keys::modeset.get(prefs()), 2);
  EXPECT_EQ(game::keys::level_number.get(prefs()), 3);
  EXPECT_EQ(game::keys::level_number1.get(prefs()), 3);
  EXPECT_EQ(game::keys::level_number2.get(prefs()), 3);
  for (auto* h : {ui->levels_handler, ui->levelsdeadly_handler, ui->levels2_handler})
    EXPECT_EQ(h->child_count(), 0u);
}

TEST_F(GameplayTest, ChosenCarIsActivatedHeldAndPlaced) {
  game::keys::MNum.set(prefs(), 2);
  game::keys::level_number1.set(prefs(), 1);
  start_level();
  EXPECT_EQ(ui->ModleNum, 2);
  EXPECT_FALSE(cars[0]->active_self());
  EXPECT_FALSE(cars[1]->active_self());
  EXPECT_TRUE(cars[2]->active_self());
  // Being kinematic is what holds the car at the start; carunlock releases it.
  EXPECT_TRUE(body_of(cars[2])->kinematic);
  expect_near(cars[2]->position(), car_pos_of(0, 1));
  // "Car Pos" of template t is turned by 30 × t degrees, so template 1 gives 30.
  EXPECT_NEAR(cars[2]->euler_angles().y, 30, 1e-3f);
  // `dummy` is the point that Reset uses. It starts out at the car's starting place, so a Reset
  // before it has been moved brings the car back there.
  expect_near(ui->dummy->position(), car_pos_of(0, 1));
  // Held still: frames pass, the body does not move.
  body_of(cars[2])->set_velocity({0, 0, 20});
  // At 20 units per second a free body could travel about 10 units in these 30 frames, so an
  // unheld car would clearly fail the position check.
  frames(30);
  expect_near(cars[2]->position(), car_pos_of(0, 1));
  // The guide arrow aims at the car, after the frame's updates.
  EXPECT_EQ(arrow->target, cars[2]);
  engine::Vec3 to_car = cars[2]->position() - arrow->game_object().position();
  engine::Vec3 fwd = arrow->game_object().forward();
  // The dot product of a unit forward vector with to_car equals the full distance only when the
  // arrow points straight at the car; any other angle makes it smaller.
  EXPECT_NEAR(fwd.x * to_car.x + fwd.y * to_car.y + fwd.z * to_car.z, to_car.length(), 1e-2f);
}

TEST_F(GameplayTest, CarIndexOutsideTheListFallsBackToTheStartingCar) {
  game::keys::MNum.set(prefs(), 19);
  start_level();
  EXPECT_EQ(ui->ModleNum, 0);
  EXPECT_TRUE(cars[0]->active_self());
  EXPECT_EQ(log_containing("CarModle has no car 19"), 1);
  // Later users of CarModle[ModleNum] stay inside the list.
  ui->Resetorg();
  // Still one line in total: Resetorg uses the corrected ModleNum and does not meet the bad index
  // 19 again.
  EXPECT_EQ(log_containing("CarModle has no car"), 1);
}

TEST_F(GameplayTest, VehicleCameraIsSwitchedOnAndOffAtStart) {
  bool on_during_start = false;
  // The camera is built switched off, the same state it ends in, so its final state alone would
  // not show that the start had touched it. The log line does.
  customize = [&](GameplayTest& t) { t.ui->vhcam->set_active(false); };
  std::string err;
  ASSERT_TRUE(w.load_scene_now("GameMode", &err));
  w.frame(kFrame);
  // Starts run before the delayed-call pass of the same frame: the camera was on, then off.
  on_during_start = logged("cam-----off");
  EXPECT_TRUE(on_during_start);
  EXPECT_FALSE(ui->vhcam->active_self());
}

struct RespawnCase {
  bool checkpoint;  // Reset (checkpoint point) or Resetorg (reset point)
  // Height added to the point's own: with the point at y = 6 the checkpoint case expects 5.3 and
  // the reset point case 7.
  float dy;
};

class Respawn : public GameplayTest, public ::testing::WithParamInterface<RespawnCase> {};

TEST_P(Respawn, PutsTheCarAtThePointAndHoldsItFor02Seconds) {
  const auto [checkpoint, dy] = GetParam();
  start_level();
  // The start leaves the car held. Releasing it first makes the kinematic check below prove that
  // the respawn itself holds the car.
  ui->carunlock();
  engine::GameObject* point = checkpoint ? ui->dummy : ui->dummypnt4reset;
  point->set_position({40, 6, 80});
  point->set_euler_angles({0, 120, 0});
  if (checkpoint) ui->Reset();
  else ui->Resetorg();
  expect_near(chosen()->position(), {40, 6 + dy, 80});
  EXPECT_NEAR(chosen()->euler_angles().y, 120, 1e-3f);
  EXPECT_TRUE(body_of(chosen())->kinematic);
  // Waits end on whole frames: 0.18 s takes 11 frames (0.183 s) and the next 0.04 s takes 3 more
  // (0.233 s in all), so the two checks lie on either side of 0.2 s.
  game_seconds(0.18);
  EXPECT_TRUE(body_of(chosen())->kinematic);
  game_seconds(0.04);
  EXPECT_FALSE(body_of(chosen())->kinematic);
}

INSTANTIATE_TEST_SUITE_P(Points, Respawn,
                         ::testing::Values(RespawnCase{true, -0.7f}, RespawnCase{false, 1.0f}));

TEST_F(GameplayTest, CoinTextsAndCashUpdate) {
  start_level();
  game::keys::coins.set(prefs(), 35);
  game::keys::coinsearned.set(prefs(), 100);
  ui->cointextupdate();
  EXPECT_EQ(ui->coins->text, "35");
  EXPECT_EQ(ui->coinsfinal->text, "35");
  // Adds the level's coins to the stored running total: 100 + 35 = 135.
  ui->cashupdate();
  EXPECT_EQ(game::keys::coinsearned.get(prefs()), 135);
  // The running total stops at the int range's end instead of wrapping to a negative total.
  game::keys::coinsearned.set(prefs(), INT32_MAX - 10);
  // The coins key still holds 35, so the plain sum would pass INT32_MAX by 25.
  ui->cashupdate();
  EXPECT_EQ(game::keys::coinsearned.get(prefs()), INT32_MAX);
  // The same limit at the lower end: INT32_MIN + (-5) does not fit and stays at INT32_MIN.
  game::keys::coins.set(prefs(), INT32_MIN);
  game::keys::coinsearned.set(prefs(), -5);
  ui->cashupdate();
  EXPECT_EQ(game::keys::coinsearned.get(prefs()), INT32_MIN);
}

// The bonus level: a completion controller in the scene records each completion in its level
// label, which completecond fills.
class BonusTimer : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    // The scene objects exist only once the load runs, so the controller is added through
    // `customize` instead of here. A test that needs more must wrap this function, not replace it,
    // or `done` stays null.
    customize = [this](GameplayTest& t) {
      engine::GameObject* o = t.obj("ParkingBar controller");
      done = o->add_component<game::GCParkingbarScrip>();
      done->lvlnumb = t.obj("lvlnumb")->add_component<engine::Text>();
      done->rcpanel = t.obj("rc");
    };
  }
  // Set while the scene is being built, so it is null until start_level has run.
  game::GCParkingbarScrip* done = nullptr;

  // The run ends 2 s into a 6 s bonus timer, with its warning sounding; 8 s later nothing more
  // has come of the timer.
  void expect_timer_stopped_by(const std::function<void()>& end_run) {
    // The earlier `customize` is captured by value before the assignment replaces it, and is
    // called first so that the completion controller is still built.
    customize = [c = customize](GameplayTest& t) {
      c(t);
      t.ui->timer = 6;
      t.ui->timerbool = true;
    };
    start_level();
    game_seconds(2);
    EXPECT_TRUE(ui->timersound->is_playing()) << "warning below 5 s";
    end_run();
    // About 4 s are left here, so a timer that went on ticking would run out well within the 8 s
    // below. The value must stay exactly equal.
    const float left = ui->timer;
    // completecond fills this label. Emptying it makes a later completion visible.
    done->lvlnumb->text = "";
    game_seconds(8);
    EXPECT_EQ(ui->timer, left);
    EXPECT_FALSE(ui->bonuswin) << "the timer completes nothing more";
    // The warning started about 1 s into the run and its clip lasts 10 s, so at this point it
    // would still be sounding if nothing had stopped it.
    EXPECT_FALSE(ui->timersound->is_playing());
    EXPECT_EQ(done->lvlnumb->text, "") << "no second completion refills the labels";
  }
};

TEST_F(BonusTimer, KeyOneShowsThePanelThenCountsDownAndCompletesOnce) {
  game::keys::bonus_level.set(prefs(), 1);
  customize = [c = customize](GameplayTest& t) {
    c(t);
    t.ui->timer = 12;
  };
  start_level();
  ui->bonus_level();
  EXPECT_TRUE(ui->timerimage->active_self());
  EXPECT_TRUE(ui->bonusins->active_self());
  // The panel stays for 5 s: 4.9 s is just short of that and the extra 0.2 s passes it. The
  // countdown starts only when the panel goes.
  game_seconds(4.9);
  EXPECT_TRUE(ui->bonusins->active_self());
  EXPECT_FALSE(ui->timerbool);
  EXPECT_EQ(ui->timertxt->text, "");
  game_seconds(0.2);
  EXPECT_FALSE(ui->bonusins->active_self());
  EXPECT_TRUE(ui->timerbool);
  game_seconds(1.0);
  EXPECT_EQ(ui->timertxt->text, "10");  // 12 − ~1.1 s, rounded down
  EXPECT_FALSE(ui->timersound->is_playing());
  // About 7.6 s of countdown have now passed, leaving roughly 4.4 s, which is under the 5 s
  // warning limit.
  game_seconds(6.5);
  EXPECT_TRUE(ui->timersound->is_playing()) << "warning below 5 s";
  EXPECT_FALSE(ui->bonuswin);

  // Run out: completion, not failure, exactly once; the label never goes negative.
  bool negative = false;
  // The label is looked at after every frame, since a negative value could show for one frame
  // only. The limit of 30 s ends the loop if completion never comes.
  while (!ui->bonuswin && w.game_time() < 30) {
    w.frame(kFrame);
    negative |= !ui->timertxt->text.empty() && ui->timertxt->text[0] == '-';
  }
  EXPECT_TRUE(ui->bonuswin);
  EXPECT_FALSE(negative);
  EXPECT_EQ(ui->timertxt->text, "0");
  EXPECT_EQ(done->lvlnumb->text, "1");
  EXPECT_FALSE(ui->timersound->is_playing());
  done->lvlnumb->text = "";
  game_seconds(3);
  EXPECT_EQ(done->lvlnumb->text, "") << "no second completion";
  EXPECT_EQ(ui->timertxt->text, "0");
}

TEST_F(BonusTimer, TimerLandingExactlyOnZeroStillCompletes) {
  customize = [c = customize](GameplayTest& t) {
    c(t);
    t.ui->timer = 0.5f;  // 0.5 − 4 × 0.125 is exactly 0
    t.ui->timerbool = true;
  };
  start_level();
  frames(8, 0.125f);
  EXPECT_TRUE(ui->bonuswin);
  EXPECT_EQ(done->lvlnumb->text, "1");
}

TEST_F(BonusTimer, StopsAtTheFinish) {
  expect_timer_stopped_by([this] { done->completecond(); });
}

TEST_F(BonusTimer, StopsWhenTheLevelFails) {
  // Only the flag is set and no failure controller is called, so the timer has to notice
  // level_failed by itself.
  expect_timer_stopped_by([this] { ui->level_failed = true; });
}

TEST_F(BonusTimer, KeyZeroLeavesTheTimerAlone) {
  start_level();
  ui->bonus_level();
  EXPECT_FALSE(ui->timerimage->active_self());
  // Longer than the timer's 60 s, so a countdown started by mistake would have run out by now.
  game_seconds(70);
  EXPECT_EQ(ui->timertxt->text, "");
  EXPECT_EQ(ui->timer, 60);
  EXPECT_FALSE(ui->bonuswin);
}

TEST_F(GameplayTest, ReviveFillIsResetEveryFrameWhileFilamouIsSet) {
  start_level();
  ui->fill->set_fill_amount(0.7f);
  ui->rslider = true;
  ui->filamou = true;
  frames(1);
  EXPECT_EQ(ui->fill->fill_amount(), 0);
  EXPECT_FALSE(ui->rslider);
}

TEST_F(GameplayTest, FinishCelebrationAndTearDown) {
  game::keys::level_number1.set(prefs(), 2);
  start_level();
  // Released first, so that the kinematic check further down shows the celebration holding the car
  // again.
  ui->carunlock();
  ui->cartransformer();
  game_seconds(0.9);
  EXPECT_FALSE(ui->dancecam[0]->active_self());
  // The switch comes about 1 s after cartransformer: nothing at 0.9 s, everything in place at 1.1
  // s.
  game_seconds(0.2);
  EXPECT_TRUE(body_of(chosen())->kinematic);
  // The car takes the place of the object tagged "dancepos", lowered by 0.35, so y is 2.65.
  expect_near(chosen()->position(), {5, 3 - 0.35f, 7});
  EXPECT_NEAR(chosen()->euler_angles().y, 90, 1e-3f);
  for (auto* o : ui->dancecam) EXPECT_TRUE(o->active_self());
  for (auto* o : ui->danceboy) EXPECT_TRUE(o->active_self());
  EXPECT_FALSE(ui->vhcam->active_self());
  EXPECT_TRUE(logged("off vhc "));

  ui->camsoff();
  for (auto* o : ui->dancecam) EXPECT_FALSE(o->active_self());
  for (auto* o : ui->danceboy) EXPECT_FALSE(o->active_self());
  // camsoff ends only the celebration objects; gameoff then switches off the three level handlers
  // and the chosen car.
  ui->gameoff();
  EXPECT_FALSE(ui->levels_handler->active_self());
  EXPECT_FALSE(ui->levelsdeadly_handler->active_self());
  EXPECT_FALSE(ui->levels2_handler->active_self());
  EXPECT_FALSE(chosen()->active_self());
}

TEST_F(GameplayTest, SpeedServicesActOnThePlayerCar) {
  start_level();
  auto* vc = chosen()->get_component<engine::VehicleController>();
  auto* body = body_of(chosen());
  vc->speed = 50;
  ui->speedresuce();
  EXPECT_EQ(vc->speed, 0);
  EXPECT_EQ(body->drag, 1);
  // A value that neither service sets, so an unchanged 0.3 shows that speedresuce left the body
  // alone at speed 0.
  body->drag = 0.3f;
  ui->speedresuce();  // not moving: nothing changes
  EXPECT_EQ(body->drag, 0.3f);
  ui->speedinc();
  EXPECT_EQ(body->drag, 0.05f);
}

TEST_F(GameplayTest, FailcallabFailsTheLevelThroughLevelfailcaller) {
  customize = [](GameplayTest& t) {
    t.ui->levelfailcaller = t.obj("levelfailcaller");
    t.ui->levelfailcaller->add_component<game::GCFailScript>();
    t.ui->fail_panel = t.obj("FailPanel", nullptr, false);
  };
  game::keys::level_number1.set(prefs(), 3);
  start_level();
  ui->failcallab();
  // 170 frames are about 2.83 s and the 20 after them bring it to 3.17 s, on either side of the 3
  // s delay.
  frames(170);
  EXPECT_FALSE(ui->fail_panel->active_self());
  frames(20);  // the failure controller's own delay is 3 s of real time
  EXPECT_TRUE(ui->fail_panel->active_self());
  EXPECT_TRUE(logged("Fail_Mode_3_3"));

  // Without an object to call, failcallab must report the problem in the log and return.
  ui->levelfailcaller = nullptr;
  ui->failcallab();
  EXPECT_TRUE(logged("GLPlayUI on 'GameController': levelfailcaller carries no failure controller"));
}

}  // namespace
}  // namespace gameplaytest
