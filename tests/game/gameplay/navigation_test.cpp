// Pause, restart, skip and navigation.
#include "game/ads/RewardedVideo.h"
#include "engine/platform/ads.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace gameplaytest {
namespace {

// A component whose delayed call marks when it ran, to measure how time passes.
class Marker : public engine::Component {
 public:
  void Mark() { marked = true; }
  bool marked = false;
};
// The string given here is the name the pause test passes to invoke, so the two have to match for
// the delayed call to reach Mark.
STUNT_REGISTER_AS(Marker, "GameplayTestMarker") { c.op("Mark", &Marker::Mark); }

TEST_F(GameplayTest, PauseSlowsGameTimeAThousandfoldAndResumeRestoresIt) {
  start_level();
  ui->RcPanel->set_active(true);
  engine::GameObject* o = nullptr;
  w.run_between_frames([&] {
    o = w.create_object("marker");
    o->add_component<Marker>();
    w.wake(o);
  });
  auto* mark = o->get_component<Marker>();
  ui->OnPause();
  EXPECT_FALSE(ui->RcPanel->active_self());
  EXPECT_TRUE(ui->PausePanel->active_self());
  EXPECT_EQ(w.time_scale(), 0.001f);
  // One game second at scale 0.001 lasts 1 / 0.001 = 1000 real seconds. Coarse frames of a third
  // of a second get there in about 3000 frames, far below the limit of 200000, and the tolerance
  // of 1 s covers the rounding to whole frames.
  mark->invoke("Mark", 1);
  const double r0 = w.real_time();
  const int n = frames_until([&] { return mark->marked; }, 200000, 1.0f / 3);
  ASSERT_GE(n, 0);
  EXPECT_NEAR(w.real_time() - r0, 1000, 1);

  // Switched off by hand so that finding it on afterwards proves that OnResume turns it on, and
  // not merely that the pause left it alone.
  ui->vhcam->set_active(false);
  ui->OnResume();
  EXPECT_TRUE(ui->RcPanel->active_self());
  EXPECT_TRUE(ui->vhcam->active_self());
  EXPECT_FALSE(ui->PausePanel->active_self());
  EXPECT_EQ(w.time_scale(), 1.0f);
}

TEST_F(GameplayTest, ResumeFromSlowMotionIsExactlyOne) {
  start_level();
  // Resuming sets the scale to 1 and does not bring back the scale from before the pause. The slow
  // scale is set again before sounddi because OnResume has already left 1, which would let the
  // second check pass without sounddi doing anything.
  for (float slow : {0.2f, 0.4f, 0.5f, 0.7f}) {
    w.set_time_scale(slow);
    ui->OnPause();
    ui->OnResume();
    EXPECT_EQ(w.time_scale(), 1.0f) << slow;
    w.set_time_scale(slow);
    ui->sounddi();
    EXPECT_EQ(w.time_scale(), 1.0f) << slow;
  }
}

struct RestartCase {
  int mode;
  int timetrail;
  const char* line;  // null: none
};

class Restart : public GameplayTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(Restart, ReloadsTheLevelAndWritesTheModeLine) {
  const auto c = GetParam();
  game::keys::modeset.set(prefs(), c.mode);
  game::keys::timetrail.set(prefs(), c.timetrail);
  // The three level keys get different values so that the last digit of the logged line tells
  // which key was read: mode 0 ends in 1 from level_number1, mode 1 in 2 from level_number, mode 2
  // in 3 from level_number2.
  game::keys::level_number1.set(prefs(), 1);
  game::keys::level_number.set(prefs(), 2);
  game::keys::level_number2.set(prefs(), 3);
  start_level();
  ui->zor_canvas->set_active(true);
  const uint64_t loads = w.scene_loads();
  // Cleared after the level has started, so that the count of mode lines below covers the restart
  // alone.
  engine::Log::instance().clear();
  w.run_between_frames([&] {
    ui->OnRestart();
    // The load waits for the end of the frame: the canvas and the line happen first.
    EXPECT_EQ(ui->zor_canvas->active_self(), c.line == nullptr);
    EXPECT_EQ(w.scene_loads(), loads);
  });
  EXPECT_EQ(w.scene_loads(), loads + 1);
  EXPECT_EQ(w.active_scene_name(), "GameMode");
  int select_lines = 0;
  // rfind with position 0 can match only at the start of the line, so this counts lines that begin
  // with the prefix and ignores those that hold it further on.
  for (auto& l : engine::Log::instance().lines()) select_lines += l.rfind("Select_Mode_", 0) == 0;
  if (c.line) {
    EXPECT_TRUE(logged(c.line));
    EXPECT_EQ(select_lines, 1);
  } else {
    EXPECT_EQ(select_lines, 0);
  }
  // A plain restart replays the level without moving any mode's progress, so all three keys keep
  // the values set above.
  EXPECT_EQ(game::keys::level_number1.get(prefs()), 1);
  EXPECT_EQ(game::keys::level_number.get(prefs()), 2);
  EXPECT_EQ(game::keys::level_number2.get(prefs()), 3);
}

// The time trial flag changes the line in mode 1 only, from Select_Mode_1_2 to Select_Mode_4_2;
// mode 0 logs the same line with either flag.
INSTANTIATE_TEST_SUITE_P(Modes, Restart,
                         ::testing::Values(RestartCase{0, 0, "Select_Mode_3_1"},
                                           RestartCase{1, 0, "Select_Mode_1_2"},
                                           RestartCase{1, 1, "Select_Mode_4_2"},
                                           RestartCase{0, 1, "Select_Mode_3_1"},
                                           RestartCase{2, 0, "Select_Mode_2_3"},
                                           RestartCase{7, 0, "Select_Mode_3_1"}));  // played as stunts

// A case separates the level that was built from the key's later value. In the first one level 2
// was played and the key then moved to 3, and the restart has to write 2 back.
struct CompleteRestartCase {
  const char* what;
  int mode;
  int played;          // level index the run built
  int after_complete;  // the key as the completion step left it
};

class CompleteRestart : public GameplayTest,
                        public ::testing::WithParamInterface<CompleteRestartCase> {};

TEST_P(CompleteRestart, ReplaysTheLevelJustCompleted) {
  const auto c = GetParam();
  // Indexed by mode, which does not follow the numbers in the key names: mode 0 uses
  // level_number1, mode 1 level_number and mode 2 level_number2.
  const game::keys::IntKey* keys_of[3] = {&game::keys::level_number1, &game::keys::level_number,
                                          &game::keys::level_number2};
  game::keys::modeset.set(prefs(), c.mode);
  for (int m = 0; m < 3; ++m) keys_of[m]->set(prefs(), m == c.mode ? c.played : 1);
  start_level();
  // Written after the level was built, so the key no longer tells what was played.
  // OnCompleteRestart must get the level from the run itself.
  keys_of[c.mode]->set(prefs(), c.after_complete);  // what completion did to the key
  w.run_between_frames([&] { ui->OnCompleteRestart(); });
  EXPECT_EQ(keys_of[c.mode]->get(prefs()), c.played) << c.what;
  for (int m = 0; m < 3; ++m) {
    if (m != c.mode) {
      EXPECT_EQ(keys_of[m]->get(prefs()), 1) << "other modes untouched";
    }
  }
  // The reloaded scene builds that same level again.
  w.frame(kFrame);
  engine::GameObject* handlers[3] = {ui->levels_handler, ui->levelsdeadly_handler,
                                     ui->levels2_handler};
  // Exactly one child means a single level was built. Its name carries the stored index unchanged,
  // so mode 0 with played 2 gives "Stunt 2".
  ASSERT_EQ(handlers[c.mode]->child_count(), 1u);
  const char* names[3] = {"Stunt ", "Deadly ", "Mega "};
  EXPECT_EQ(handlers[c.mode]->child(0)->name(), names[c.mode] + std::to_string(c.played)) << c.what;
}

// Taking one off the key would pass the rows where it advanced, such as 3 back to 2, but fail two
// others: the unlock mark 1 would give 0 where 4 was played, and the untouched last level 4 would
// give 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompleteRestart,
    ::testing::Values(CompleteRestartCase{"stunts level 3 advanced to 3", 0, 2, 3},
                      CompleteRestartCase{"deadly advanced", 1, 0, 1},
                      CompleteRestartCase{"mega ramp advanced", 2, 3, 4},
                      CompleteRestartCase{"tried level: key set to the unlock mark", 0, 4, 1},
                      CompleteRestartCase{"last level: key left alone", 1, 4, 4},
                      CompleteRestartCase{"one past the end", 2, 4, 5}));

TEST_F(GameplayTest, CompleteRestartAfterAnUnknownModeReplaysTheStuntsLevel) {
  game::keys::modeset.set(prefs(), 9);  // played as stunts and written back as 0
  game::keys::level_number1.set(prefs(), 2);
  start_level();
  game::keys::level_number1.set(prefs(), 3);  // as completion leaves it
  w.run_between_frames([&] { ui->OnCompleteRestart(); });
  EXPECT_EQ(game::keys::modeset.get(prefs()), 0);
  EXPECT_EQ(game::keys::level_number1.get(prefs()), 2);
  EXPECT_EQ(w.active_scene_name(), "GameMode");
}

// OnNext goes first so that the flag has been true before OnHome is tested; a flag that was never
// set would make the last check pass by itself.
TEST_F(GameplayTest, HomeClearsAndNextSetsIsnextClick) {
  start_level();
  w.run_between_frames([&] { ui->OnNext(); });
  EXPECT_TRUE(game::GLPlayUI::isnextClick);
  EXPECT_TRUE(game::cross_scene::isnextClick);
  EXPECT_EQ(w.active_scene_name(), "MM");
  ASSERT_TRUE(w.load_scene_now("GameMode"));
  w.frame(kFrame);
  w.run_between_frames([&] { ui->OnHome(); });
  EXPECT_FALSE(game::cross_scene::isnextClick);
  EXPECT_EQ(w.active_scene_name(), "MM");
}

TEST_F(GameplayTest, SkipWithSkipboolSwitchesTheDrivingViewOn) {
  // The scene starts in the opposite state to the one expected after the skip, so each check below
  // sees a real change. The "ani cams" object is created for the same reason: its absence later
  // has to come from the skip.
  customize = [](GameplayTest& t) {
    t.ui->vhc_btns->set_active(false);
    t.ui->vhc_cam->set_active(false);
    t.ui->Startraceview->set_active(true);
    t.obj("ani cams");
  };
  start_level();
  ui->qv_skip_function();
  EXPECT_TRUE(ui->vhc_btns->active_self());
  EXPECT_TRUE(ui->vhc_cam->active_self());
  EXPECT_EQ(w.find("ani cams"), nullptr);
  EXPECT_FALSE(ui->Startraceview->active_self());
  EXPECT_FALSE(body_of(chosen())->kinematic);
}

TEST_F(GameplayTest, SkipWithoutSkipboolOnlyReleasesTheCar) {
  customize = [](GameplayTest& t) {
    // With skipbool false the skip still makes the body non-kinematic, but the buttons, camera and
    // start view must stay exactly as set here.
    t.ui->skipbool = false;
    t.ui->vhc_btns->set_active(false);
    t.ui->vhc_cam->set_active(false);
    t.ui->Startraceview->set_active(true);
  };
  start_level();
  ui->qv_skip_function();
  EXPECT_FALSE(ui->vhc_btns->active_self());
  EXPECT_FALSE(ui->vhc_cam->active_self());
  EXPECT_TRUE(ui->Startraceview->active_self());
  EXPECT_FALSE(body_of(chosen())->kinematic);
}

TEST_F(GameplayTest, RestartSkipMakesEveryLaterLevelSkipItsIntroAfterOneSecond) {
  customize = [](GameplayTest& t) {
    t.ui->skipbool = false;
    t.ui->vhc_btns->set_active(false);
    t.ui->vhc_cam->set_active(false);
    t.ui->Startraceview->set_active(true);
  };
  start_level();
  // Runs past the one-second mark at which the later levels skip, to show that nothing skips until
  // restart_skip has been called.
  game_seconds(1.2);
  EXPECT_FALSE(logged("resra=+++0")) << "no skip before restart_skip";
  EXPECT_TRUE(body_of(chosen())->kinematic);

  // restart_skip comes before the restart takes effect, since the flag must already be set when
  // the reloaded level starts. It is a static member, so it outlives the scene.
  w.run_between_frames([&] {
    ui->restart_skip();
    ui->OnRestart();
  });
  EXPECT_TRUE(game::GLPlayUI::restartskip);
  // Three level starts in a row, the last one reached through the menu: each skips at 1 s.
  for (int run = 0; run < 3; ++run) {
    if (run == 2) {
      w.run_between_frames([&] { ui->OnHome(); });
      ASSERT_TRUE(w.load_scene_now("GameMode"));
    }
    // Emptied in each round, or the skip line of the round before would satisfy the check after
    // one second and break the one before it.
    engine::Log::instance().clear();
    w.frame(kFrame);
    // The two waits bracket the skip: at about 0.95 s the car is still held, and at about 1.05 s
    // it is free.
    game_seconds(0.95);
    EXPECT_FALSE(logged("resra=+++0")) << run;
    EXPECT_TRUE(body_of(chosen())->kinematic) << run;
    game_seconds(0.1);
    EXPECT_TRUE(logged("resra=+++0")) << run;
    EXPECT_TRUE(ui->skipbool) << run;
    EXPECT_TRUE(ui->vhc_btns->active_self()) << run;
    EXPECT_TRUE(ui->vhc_cam->active_self()) << run;
    EXPECT_FALSE(ui->Startraceview->active_self()) << run;
    EXPECT_FALSE(body_of(chosen())->kinematic) << run;
    // Only the first round restarts from here. The second is followed by the trip through the menu
    // at the top of the loop, and the third needs no successor.
    if (run == 0) w.run_between_frames([&] { ui->OnRestart(); });
  }
}

TEST_F(GameplayTest, ReviveAsksForARewardedVideo) {
  engine::GameObject* rv_obj = nullptr;
  w.run_between_frames([&] {
    rv_obj = w.create_object("RewardedVideo");
    rv_obj->add_component<game::RewardedVideo>();
    // The ad object is created before the level starts, so it is made persistent to survive a
    // scene load.
    w.make_persistent(rv_obj);
    w.wake(rv_obj);
  });
  prefs().set_int("GDPRConsentAd", 1);
  start_level();
  auto& ads = w.service<engine::AdService>();
  // Drops whatever was requested while the level started, so that the single request counted below
  // is the revive's own.
  ads.clear_requests();
  ui->revivefunctionality(0);
  EXPECT_TRUE(ui->revivebool);
  ASSERT_EQ(ads.requests().size(), 1u);
  EXPECT_EQ(ads.requests()[0].kind, engine::AdKind::RewardedVideo);
  ui->revivefunctionality(0);  // a second tap while the video shows asks nothing more
  EXPECT_EQ(ads.requests().size(), 1u);
  // The static pointer outlives this test's world, so it is reset to keep later tests from
  // reaching a destroyed component.
  game::RewardedVideo::instance = nullptr;
}

}  // namespace
}  // namespace gameplaytest
