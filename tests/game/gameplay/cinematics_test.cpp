// Cinematics: the cut scene, both track fly-overs with their skips, and the animation helpers.
#include "engine/anim/animator.h"
#include "game/gameplay/Cut_Scene_Control.h"
#include "game/gameplay/NewDancers.h"
#include "game/gameplay/OffObjects.h"
#include "game/gameplay/anioff.h"
#include "game/gameplay/sound_play_ani.h"
#include "game/gameplay/soundplay.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace gameplaytest {
namespace {

// Adds the cut scene control to the scene through the customize hook. The csc pointer is filled
// when that hook runs, so it is null until a test has loaded the scene.
class CutScene : public GameplayTest {
 public:
  void SetUp() override {
    GameplayTest::SetUp();
    customize = [this](GameplayTest& t) {
      csc = t.ui->CutScene->add_component<game::Cut_Scene_Control>();
      csc->CutScene = t.ui->CutScene;
      csc->Skip = t.obj("cut scene skip", nullptr, false);
    };
  }
  game::Cut_Scene_Control* csc = nullptr;
};

TEST_F(CutScene, ComesUpAfterTheSceneStartsShowsSkipAt2AndEndsAt13_8) {
  // Loads the scene directly so that the state before the first frame can be checked.
  ASSERT_TRUE(w.load_scene_now("GameMode"));
  EXPECT_FALSE(ui->zor_canvas->active_self()) << "hidden when the controller is created";
  EXPECT_FALSE(ui->CutScene->active_self());
  w.frame(kFrame);  // 0.005 s: the delayed call is due in the first frame
  ASSERT_TRUE(ui->CutScene->active_self());
  // Two starting points are kept: the moment the cut scene object came on, and the end of its own
  // first frame. The skip button is timed from the first and the end from the second.
  const double t_enable = w.game_time();
  w.frame(kFrame);  // the cut scene's first frame
  const double t_start = w.game_time();
  // The wait is worked out from the current time, so rounding to whole frames does not add up. The
  // checks fall at about 1.95 s and 2.05 s, on either side of the 2 s mark.
  game_seconds(t_enable + 1.95 - w.game_time());
  EXPECT_FALSE(csc->Skip->active_self());
  game_seconds(0.1);
  EXPECT_TRUE(csc->Skip->active_self());
  // Same bracket for the end: about 13.75 s and then 13.85 s after the start, around 13.8 s.
  game_seconds(t_start + 13.75 - w.game_time());
  EXPECT_TRUE(ui->CutScene->active_self());
  EXPECT_FALSE(ui->zor_canvas->active_self());
  game_seconds(0.1);
  EXPECT_FALSE(ui->CutScene->active_self());
  EXPECT_FALSE(csc->Skip->active_self());
  EXPECT_TRUE(ui->zor_canvas->active_self());
}

// deadly tells which of the two music objects has to be on; the other one has to be off.
struct MusicCase {
  int mode;
  bool deadly;
};
class LevelMusic : public CutScene, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(LevelMusic, FollowsTheMode) {
  // The mode is stored before the level starts, so that it is in place whenever the game reads it.
  game::keys::modeset.set(prefs(), GetParam().mode);
  start_level();
  // Calls the operation by name straight away instead of waiting for the cut scene to reach it.
  w.call_op(*csc, "GPSound");
  EXPECT_EQ(ui->deadlysound->active_self(), GetParam().deadly);
  EXPECT_EQ(ui->stuntsound->active_self(), !GetParam().deadly);
}

// Mode 2 shares the deadly music, so only mode 0 expects the stunt track.
INSTANTIATE_TEST_SUITE_P(Modes, LevelMusic,
                         ::testing::Values(MusicCase{0, false}, MusicCase{1, true},
                                           MusicCase{2, true}));

// ---- The three-camera fly-over ----

class ThreeCams : public GameplayTest {
 public:
  // Builds the fly-over with cam3 on and the other two off, since the cuts run from cam3 to cam2
  // to cam1.
  void SetUp() override {
    GameplayTest::SetUp();
    customize = [this](GameplayTest& t) {
      engine::GameObject* cams = t.obj("ani cams");
      fly = cams->add_component<game::trackcamani>();
      fly->cam3 = t.obj("cam3", cams);
      fly->cam2 = t.obj("cam2", cams, false);
      fly->cam1 = t.obj("cam1", cams, false);
      // The driving controls and camera are switched on so that a test can see the fly-over turn
      // them off.
      t.ui->vhc_btns->set_active(true);
      t.ui->vhc_cam->set_active(true);
    };
  }
  game::trackcamani* fly = nullptr;
};

TEST_F(ThreeCams, CutsAt2And4AndEndsAt6) {
  game::keys::modeset.set(prefs(), 1);
  start_level();
  // Later waits are measured from here. The checks fall at 0.55, 2.05, 4.05, 5.95 and 6.05 s, just
  // past the set-up and the cuts and on both sides of the end.
  const double t0 = w.game_time();
  EXPECT_EQ(game::trackcamani::inst, fly);
  game_seconds(0.55);
  EXPECT_TRUE(ui->Startraceview->active_self());
  EXPECT_TRUE(ui->Deadlytxt_startview->active_self());
  EXPECT_FALSE(ui->Stuntstxt_startview->active_self());
  EXPECT_FALSE(ui->vhc_cam->active_self());
  EXPECT_FALSE(ui->vhc_btns->active_self());
  EXPECT_TRUE(logged("off vhc cam"));

  game_seconds(t0 + 2.05 - w.game_time());
  EXPECT_FALSE(fly->cam3->active_self());
  EXPECT_TRUE(fly->cam2->active_self());
  game_seconds(2.0);
  EXPECT_FALSE(fly->cam2->active_self());
  EXPECT_TRUE(fly->cam1->active_self());
  game_seconds(t0 + 5.95 - w.game_time());
  EXPECT_TRUE(fly->game_object().active_self());
  game_seconds(0.1);
  EXPECT_FALSE(fly->cam1->active_self());
  EXPECT_FALSE(ui->Startraceview->active_self());
  EXPECT_FALSE(fly->game_object().active_self());
  // The timed call that makes the cuts must be gone, or it would go on after the fly-over has
  // ended.
  EXPECT_FALSE(fly->is_invoking("cams"));
  // The normal end leaves the driving view to the count-down's hand-over.
  EXPECT_FALSE(ui->vhc_cam->active_self());
  EXPECT_FALSE(ui->vhc_btns->active_self());
}

TEST_F(ThreeCams, StuntsShowTheStuntsTitleAndMegaRampNone) {
  // The level is started afresh for each mode; mode 2 must leave both titles hidden.
  for (int mode : {0, 2}) {
    game::keys::modeset.set(prefs(), mode);
    start_level();
    game_seconds(0.6);
    EXPECT_EQ(ui->Stuntstxt_startview->active_self(), mode == 0) << mode;
    EXPECT_FALSE(ui->Deadlytxt_startview->active_self()) << mode;
  }
}

TEST_F(ThreeCams, SkipEndsAtOnceAndHandsTheDrivingViewOver) {
  start_level();
  // At 2.5 s the second camera is showing, so the skip falls in the middle of the sequence.
  game_seconds(2.5);
  ui->skipsanicall();
  EXPECT_TRUE(ui->skipbool);
  EXPECT_FALSE(fly->game_object().active_self());
  EXPECT_FALSE(ui->Startraceview->active_self());
  EXPECT_TRUE(ui->vhc_btns->active_self());
  EXPECT_TRUE(ui->vhc_cam->active_self());
  // Unlike the normal end, a skip also releases the car to physics at once.
  EXPECT_FALSE(body_of(chosen())->kinematic);
  // Nothing of the fly-over runs on afterwards.
  game_seconds(5);
  // The time is now about 7.5 s, past the cut at 4 s and the end at 6 s, so a timed call left over
  // from the fly-over would have shown itself.
  EXPECT_FALSE(fly->cam1->active_self());
  EXPECT_TRUE(ui->vhc_cam->active_self());
  EXPECT_TRUE(ui->vhc_btns->active_self());
}

TEST_F(ThreeCams, SkipBeforeTheStartViewIsSetDoesNotSwitchTheViewOffLater) {
  start_level();
  ui->skipsanicall();  // before the set-up at 0.5 s
  // Runs past 0.5 s, when a set-up still pending would have turned the driving view off again.
  game_seconds(1);
  EXPECT_TRUE(ui->vhc_cam->active_self());
  EXPECT_TRUE(ui->vhc_btns->active_self());
  EXPECT_FALSE(ui->Startraceview->active_self());
}

// ---- The waypoint fly-over ----

// Waypoints along x at 0, 10, 20, 30, 40; the camera starts at waypoint 0 and flies 60 units/s.
class Waypoints : public GameplayTest {
 public:
  void SetUp() override {
    GameplayTest::SetUp();
    customize = [this](GameplayTest& t) {
      // Created switched off, so the flight begins when fly_start turns it on and not with the
      // level.
      cam = t.obj("new_qv_camera ani track", nullptr, false);
      fly = cam->add_component<game::trackcamani2>();
      for (int k = 0; k < 5; ++k) {
        engine::GameObject* wp = t.obj("wp" + std::to_string(k));
        wp->set_position({10.0f * k, 5, 0});
        wp->set_euler_angles({0, 20.0f * k, 0});
        fly->targets.push_back(wp);
      }
      fly->speed = 60;
      fly->rotation = 1;
      cam->set_position({0, 5, 0});
      t.ui->vhc_btns->set_active(true);
      t.ui->vhc_cam->set_active(true);
    };
  }
  // Starts the level first and then switches the fly-over on between two frames, so that the
  // flight begins in a level that is already running.
  void fly_start() {
    start_level();
    w.run_between_frames([&] { cam->set_active(true); });
  }
  // Turns the target pointer into a waypoint number; -1 means there is no target or it is not in
  // the list.
  int target_index() const {
    for (size_t k = 0; k < fly->targets.size(); ++k)
      if (fly->target == fly->targets[k]) return static_cast<int>(k);
    return -1;
  }
  /// Frames until the fly-over's object goes off (-1 when it never does).
  int frames_to_end(int max = 3000) {
    return frames_until([&] { return !cam->active_self(); }, max);
  }
  engine::GameObject* cam = nullptr;
  game::trackcamani2* fly = nullptr;
};

TEST_F(Waypoints, FliesOutTurnsAndEndsWhenHeadingBackToTheStart) {
  game::keys::modeset.set(prefs(), 0);
  fly_start();
  EXPECT_EQ(game::trackcamani2::instant, fly);
  EXPECT_EQ(target_index(), 1);
  game_seconds(0.55);
  EXPECT_FALSE(ui->vhc_cam->active_self());
  EXPECT_FALSE(ui->vhc_btns->active_self());
  EXPECT_FALSE(ui->Startraceview->active_self()) << "this fly-over does not show the panel";
  EXPECT_TRUE(ui->Stuntstxt_startview->active_self());
  EXPECT_TRUE(logged("off vhcc"));
  bool reversed = false;
  int max_i = 0;
  // The condition is evaluated as the frames pass and collects the turn and the highest index on
  // the way, because by the end the index is back at 0. A negative result means the flight did not
  // end in time.
  const int n = frames_until([&] {
    reversed |= fly->reverse;
    max_i = std::max(max_i, fly->i);
    return !cam->active_self();
  });
  ASSERT_GE(n, 0);
  EXPECT_TRUE(reversed);
  EXPECT_EQ(max_i, 4);
  // The turn multiplies the speed by four: 60 becomes 240.
  EXPECT_EQ(fly->speed, 240) << "back four times faster";
  EXPECT_EQ(fly->i, 0);
  EXPECT_TRUE(logged("end++"));
  // It ends in the frame after setting off towards waypoint 0, so it never reaches it.
  EXPECT_GT(cam->position().x, 5);
}

TEST_F(Waypoints, SkipWhileHeadingForWaypoint3TurnsBackTowardsWaypoint2) {
  fly_start();
  // Legs are 10 units long, so more than 5 left to go puts the skip in mid-leg, clear of the
  // frames around an arrival.
  ASSERT_GE(frames_until([&] { return target_index() == 3 && fly->distance > 5; }), 0);
  ui->skipsanicall();
  EXPECT_TRUE(ui->skipbool);
  EXPECT_EQ(target_index(), 2);
  EXPECT_TRUE(fly->reverse);
  EXPECT_EQ(fly->speed, 240);
  EXPECT_TRUE(cam->active_self());
  // Waypoints 2 and 1 on the way back, then the end once it sets off towards 0.
  bool saw_1 = false;
  // Waypoint 1 is a target only for part of the way back, so it is noted during the frames and
  // checked afterwards.
  ASSERT_GE(frames_until([&] {
              saw_1 |= target_index() == 1;
              return !cam->active_self();
            }, 600), 0);
  EXPECT_TRUE(saw_1);
  EXPECT_EQ(fly->i, 0);
}

TEST_F(Waypoints, SkipOnTheFirstLegEndsInTheNextFrame) {
  fly_start();
  // A few frames in, the camera is still on the way to waypoint 1; the next check makes sure of
  // that.
  frames(3);
  ASSERT_EQ(fly->i, 0);
  ui->skipsanicall();
  // The skip itself does not end this flight. It leaves that to the next frame, so the object is
  // still on right after the call.
  EXPECT_TRUE(cam->active_self());
  w.frame(kFrame);
  EXPECT_FALSE(cam->active_self());
  EXPECT_TRUE(logged("end++"));
}

TEST_F(Waypoints, SkipInTheArrivalFrameAtWaypoint1EndsBackAtWaypoint0) {
  fly_start();
  // The frame that arrives at waypoint 1 moves the index on but keeps waypoint 1 as the target.
  ASSERT_GE(frames_until([&] { return fly->i == 1; }), 0);
  ASSERT_EQ(target_index(), 1);
  ui->skipsanicall();
  // The index is already 1 here, and the skip aims one waypoint back from it, at 0.
  EXPECT_EQ(target_index(), 0);
  const int n = frames_to_end(600);
  ASSERT_GE(n, 0) << "the fly-over must not wait at waypoint 0 for ever";
  // Here the camera does reach waypoint 0, unlike in the full flight, which ends soon after
  // setting off towards it.
  expect_near(cam->position(), fly->targets[0]->position());
  EXPECT_TRUE(logged("end++"));
}

TEST_F(Waypoints, SkipAgainWhileReversedSpeedsUpAgain) {
  fly_start();
  ASSERT_GE(frames_until([&] { return target_index() == 3; }), 0);
  fly->skipani();
  fly->skipani();
  // Each skip multiplies the speed by four: 60, then 240, then 960.
  EXPECT_EQ(fly->speed, 60 * 16);
  EXPECT_EQ(target_index(), 2) << "the target is chosen only by the first skip";
}

// level is an index within the given mode; offered says whether the skip button has to appear.
struct SkipButtonCase {
  int mode;
  int level;
  bool offered;
};
class WaypointSkipButton : public Waypoints, public ::testing::WithParamInterface<SkipButtonCase> {};

TEST_P(WaypointSkipButton, OnlyOnTheFirstStuntsAndDeadlyLevels) {
  const auto c = GetParam();
  game::keys::modeset.set(prefs(), c.mode);
  // The level goes to the key of the tested mode and the other two get 0. For mode 1 and level 3,
  // reading a wrong key would give level 0, offer the button and fail the test.
  game::keys::level_number1.set(prefs(), c.mode == 0 ? c.level : 0);
  game::keys::level_number.set(prefs(), c.mode == 1 ? c.level : 0);
  game::keys::level_number2.set(prefs(), c.mode == 2 ? c.level : 0);
  // The fixture's hook is copied before it is replaced. The new one runs it first, because the
  // fly-over has to exist before its speed can be changed.
  customize = [c0 = customize](GameplayTest& t) {
    c0(t);
    static_cast<Waypoints&>(t).fly->speed = 2;  // a long flight, still going at 5 s
  };
  fly_start();
  // The two checks at about 4.9 s and 5.1 s bracket the 5 s at which the button may appear.
  game_seconds(4.9);
  EXPECT_FALSE(ui->skip->active_self());
  game_seconds(0.2);
  EXPECT_EQ(ui->skip->active_self(), c.offered);
}

INSTANTIATE_TEST_SUITE_P(Levels, WaypointSkipButton,
                         ::testing::Values(SkipButtonCase{0, 0, true}, SkipButtonCase{0, 2, false},
                                           SkipButtonCase{1, 0, true}, SkipButtonCase{1, 3, false},
                                           SkipButtonCase{2, 0, false}));

TEST_F(Waypoints, TooFewWaypointsIsReportedAndStaysStill) {
  customize = [c0 = customize](GameplayTest& t) {
    c0(t);
    auto& f = *static_cast<Waypoints&>(t).fly;
    // Leaves waypoint 0 alone, so there is nothing to fly to.
    f.targets.resize(1);
  };
  fly_start();
  frames(10);
  EXPECT_EQ(fly->target, nullptr);
  // One report for ten frames: the missing waypoint must not be logged again each frame.
  EXPECT_EQ(log_containing("targets has no waypoint 1"), 1);
}

TEST_F(GameplayTest, SkipWithNoFlyOverRegisteredIsReported) {
  start_level();
  ui->skipsanicall();
  EXPECT_TRUE(ui->skipbool);
  // The skip is still recorded on the controller, and the missing fly-over is reported once
  // instead of crashing.
  EXPECT_EQ(log_containing("no three-camera fly-over registered"), 1);
}

// ---- Animation helpers ----

TEST_F(GameplayTest, AnimationHelpers) {
  engine::GameObject *dancer = nullptr, *helper = nullptr, *group_owner = nullptr,
                     *hider = nullptr;
  game::anioff* off = nullptr;
  game::soundplay* sp = nullptr;
  game::sound_play_ani* spa = nullptr;
  game::NewDancers* nd = nullptr;
  engine::Animator* own_anim = nullptr;
  std::vector<engine::GameObject*> group, hidden;
  // The hook fills the local pointers above by reference, so they are null until start_level has
  // run it.
  customize = [&](GameplayTest& t) {
    dancer = t.obj("dance");
    helper = t.obj("helper");
    off = helper->add_component<game::anioff>();
    off->ani = helper->add_component<engine::Animator>();
    off->dance = dancer;
    sp = helper->add_component<game::soundplay>();
    sp->slide = t.sound("slide");
    // A length of 2 s keeps the sound playing when the second call follows without a frame in
    // between.
    sp->slide->length = 2;
    own_anim = off->ani;
    spa = helper->add_component<game::sound_play_ani>();
    spa->slide = {t.sound("s0"), t.sound("s1")};
    group_owner = t.obj("group owner", nullptr, false);
    nd = group_owner->add_component<game::NewDancers>();
    group = {t.obj("d0", nullptr, false), t.obj("d1", nullptr, false)};
    nd->newDancers = group;
    hider = t.obj("hider", nullptr, false);
    hidden = {t.obj("h0"), t.obj("h1")};
    hider->add_component<game::OffObjects>()->objects = hidden;
  };
  start_level();

  off->aniboobend();
  EXPECT_TRUE(off->ani->get_bool("end"));
  // Slows time so that the return to normal speed can be seen.
  w.set_time_scale(0.4f);
  off->anioffcall();
  EXPECT_EQ(w.time_scale(), 1.0f);
  EXPECT_FALSE(dancer->active_self());

  sp->soundplayu();
  sp->soundplayu();  // still playing: not again
  EXPECT_EQ(plays_of("slide").size(), 1u);
  sp->anioff();
  EXPECT_FALSE(own_anim->enabled());

  spa->qv_soundplayu(1);
  EXPECT_EQ(plays_of("s1").size(), 1u);
  // With two sounds the valid indices are 0 and 1. Just past the end and below zero are both
  // refused, and each adds one line to the log.
  spa->qv_soundplayu(2);
  spa->qv_soundplayu(-1);
  EXPECT_EQ(log_containing("slide has no sound"), 2);

  // The group follows its owner both ways: switched on together with it, and off again together
  // with it.
  w.run_between_frames([&] { group_owner->set_active(true); });
  for (auto* o : group) EXPECT_TRUE(o->active_self());
  w.run_between_frames([&] { group_owner->set_active(false); });
  for (auto* o : group) EXPECT_FALSE(o->active_self());

  // The opposite effect: these objects start visible and go off when their owner comes on.
  w.run_between_frames([&] { hider->set_active(true); });
  for (auto* o : hidden) EXPECT_FALSE(o->active_self());
}

}  // namespace
}  // namespace gameplaytest
