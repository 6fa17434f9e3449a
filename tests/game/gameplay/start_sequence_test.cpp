// The start sequence: Anicam, the count-down sounds, the count-down display and the hand-over.
#include "game/gameplay/countaniend.h"
#include "game/gameplay/countdown.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace gameplaytest {
namespace {

TEST_F(GameplayTest, AnicamStartsTheAnimationAndAcceptsInputButTheCarStaysHeld) {
  start_level();
  ui->Anicam();
  EXPECT_TRUE(countdown_anim->active_self());
  auto* vc = chosen()->get_component<engine::VehicleController>();
  EXPECT_TRUE(vc->can_control);
  EXPECT_TRUE(body_of(chosen())->kinematic);
  engine::Vec3 at = chosen()->position();
  // A kinematic body is not moved by its velocity. A free car would cover about 30 units in these
  // 60 frames, one second, so an unchanged position shows that it is held even though control is
  // already on.
  body_of(chosen())->set_velocity({0, 0, 30});
  frames(60);
  expect_near(chosen()->position(), at);
}

TEST_F(GameplayTest, CountDownSoundsPlayAtHalfSecondSteps) {
  start_level();
  // Taken before the call because the sounds are checked as offsets from it: the first after half
  // a second, then one each second up to 3.5 s, which the 4 s run covers.
  const double t0 = w.game_time();
  w.call_op(*ui, "three");
  game_seconds(4);
  const char* names[] = {"COUNT 3", "COUNT 2", "COUNT 1", "COUNT GO"};
  const double at[] = {0.5, 1.5, 2.5, 3.5};
  for (int k = 0; k < 4; ++k) {
    auto p = plays_of(names[k]);
    ASSERT_EQ(p.size(), 1u) << names[k];
    // A delayed call can run only on a frame, so it may come up to one frame late; the tiny extra
    // term absorbs floating-point rounding.
    EXPECT_NEAR(p[0] - t0, at[k], kFrame + 1e-6) << names[k];
  }
  EXPECT_TRUE(ui->RcPanel->active_self());
}

TEST_F(GameplayTest, DrivingPanelComesOnlyWithGo) {
  start_level();
  w.call_op(*ui, "three");
  // The checks at 3.4 s and 3.6 s bracket the GO sound at 3.5 s, so the panel can come neither
  // with an earlier number nor much later.
  game_seconds(3.4);
  EXPECT_FALSE(ui->RcPanel->active_self());
  game_seconds(0.2);
  EXPECT_TRUE(ui->RcPanel->active_self());
}

TEST_F(GameplayTest, CallingThreeTwiceRunsTwoChains) {
  start_level();
  w.call_op(*ui, "three");
  // At 0.75 s the first chain has played COUNT 3 and still waits for COUNT 2. The second call must
  // neither cancel nor replace it; its own GO falls at 0.75 + 3.5 = 4.25 s, inside the 5.75 s run.
  game_seconds(0.75);
  w.call_op(*ui, "three");
  game_seconds(5);
  for (const char* n : {"COUNT 3", "COUNT 2", "COUNT 1", "COUNT GO"})
    EXPECT_EQ(plays_of(n).size(), 2u) << n;
}

TEST_F(GameplayTest, CountDownWaitsScaleWithThePause) {
  start_level();
  w.call_op(*ui, "three");
  ui->OnPause();
  frames(600);  // 10 s of real time is 0.01 s of game time
  EXPECT_TRUE(plays_of("COUNT 3").empty());
  ui->OnResume();
  // Together with the 0.01 s that passed in the pause this makes 0.61 s, past the first sound at
  // 0.5 s and well before the second at 1.5 s.
  game_seconds(0.6);
  EXPECT_EQ(plays_of("COUNT 3").size(), 1u);
}

// The count-down display with its cameras and drop effects, on an object of its own.
class CountdownDisplay : public GameplayTest {
 public:
  void SetUp() override {
    GameplayTest::SetUp();
    // The hook fills holder and cd while the level is set up, so both are null until start_level
    // has run. Numbers, cameras and effects are created inactive, so that each one seen on was
    // switched on by the display.
    customize = [this](GameplayTest& t) {
      holder = t.obj("countdown display");
      cd = holder->add_component<game::countdown>();
      cd->three = t.obj("3", nullptr, false);
      cd->two = t.obj("2", nullptr, false);
      cd->one = t.obj("1", nullptr, false);
      cd->go = t.obj("GO", nullptr, false);
      cd->threecam = t.obj("threecam", nullptr, false);
      cd->twocam = t.obj("twocam", nullptr, false);
      cd->onecam = t.obj("onecam", nullptr, false);
      cd->gocam = t.obj("gocam", nullptr, false);
      // These two are the level's own objects, not stand-alone ones, so the test sees the display
      // take the real driving camera and canvas away and give them back.
      cd->vhccam = t.ui->vhc_cam;
      cd->vhccanvas = t.ui->vhc_canvas;
      cd->dropsound = t.sound("drop");
      cd->thredropefect = t.obj("fx3", nullptr, false);
      cd->twodropefect = t.obj("fx2", nullptr, false);
      cd->onedropefect = t.obj("fx1", nullptr, false);
      cd->godropefect = t.obj("fxGO", nullptr, false);
    };
  }
  engine::GameObject* holder = nullptr;
  game::countdown* cd = nullptr;
};

TEST_F(CountdownDisplay, ShowsANumberEveryTwoSecondsAndHandsTheCameraBack) {
  start_level();  // the display's first frame is this frame
  const double t0 = w.game_time();  // starts run after the frame has advanced the clock
  EXPECT_TRUE(cd->threecam->active_self());
  EXPECT_FALSE(cd->vhccam->active_self());
  EXPECT_FALSE(cd->vhccanvas->active_self());

  struct Step {
    double at;
    engine::GameObject* number;
    engine::GameObject* cam;
  };
  const Step steps[] = {{1.5, cd->three, cd->threecam},
                        {3.5, cd->two, cd->twocam},
                        {5.5, cd->one, cd->onecam},
                        {7.5, cd->go, cd->gocam}};
  engine::GameObject* effects[] = {cd->thredropefect, cd->twodropefect, cd->onedropefect,
                                   cd->godropefect};
  for (int k = 0; k < 4; ++k) {
    // The wait is worked out from t0 each time, so frame rounding does not add up over the steps.
    // For the second number it goes from about 2.55 s to 3.45 s, a wait of 0.9 s.
    game_seconds(t0 + steps[k].at - 0.05 - w.game_time());
    EXPECT_FALSE(steps[k].number->active_self()) << k;
    game_seconds(0.1);
    EXPECT_TRUE(steps[k].number->active_self()) << k;
    EXPECT_TRUE(steps[k].cam->active_self()) << k;
    // Numbers pile up while cameras replace each other: at GO all four numbers are on but only
    // gocam is.
    for (int c = 0; c < k; ++c) {
      EXPECT_TRUE(steps[c].number->active_self()) << "numbers stay shown";
      EXPECT_FALSE(steps[c].cam->active_self()) << "earlier cameras go off";
    }
    EXPECT_FALSE(cd->vhccam->active_self());
    // One second later the drop sound plays and every number shown so far gets its effect.
    EXPECT_FALSE(effects[k]->active_self());
    // Ends 1.05 s after the number was due, just past the drop sound. For the first number that is
    // 2.55 s, with the drop at 2.5 s.
    game_seconds(1.0);
    EXPECT_EQ(plays_of("drop").size(), static_cast<size_t>(k + 1));
    for (int c = 0; c <= k; ++c) EXPECT_TRUE(effects[c]->active_self()) << k << " " << c;
  }
  // The end comes one more two-second step after GO, at 7.5 + 2 = 9.5 s, and is bracketed by 9.45
  // s and 9.55 s.
  game_seconds(t0 + 9.45 - w.game_time());
  EXPECT_TRUE(holder->active_self());
  game_seconds(0.1);
  EXPECT_FALSE(holder->active_self());
  EXPECT_TRUE(cd->vhccam->active_self());
  EXPECT_TRUE(cd->vhccanvas->active_self());
  EXPECT_TRUE(cd->gocam->active_self()) << "gocam is left to the scene";
  EXPECT_FALSE(cd->is_invoking("count"));
}

TEST_F(CountdownDisplay, MissingNumberIsSkippedRatherThanRepeatedForever) {
  // The capture copies the hook from SetUp before the assignment replaces it, so the new hook can
  // run the old one first and then remove a number. Capturing it by reference would make the hook
  // call itself.
  customize = [c = customize, this](GameplayTest& t) {
    c(t);
    cd->two = nullptr;
  };
  start_level();
  // With "2" missing, the steps fall at 1.5 s for 3, 3.5 s for 1, 5.5 s for GO and 7.5 s for the
  // end, so 7.6 s is just past it.
  game_seconds(7.6);
  EXPECT_FALSE(holder->active_self()) << "3, 1, GO, then the end, one step earlier";
  EXPECT_TRUE(cd->vhccam->active_self());
}

// The hand-over component on the count-down animation object.
class HandOver : public GameplayTest {
 public:
  void SetUp() override {
    GameplayTest::SetUp();
    customize = [this](GameplayTest& t) {
      // The component sits on the animation object, which Anicam switches on, so its first frame
      // comes after Anicam and not at the level's start.
      hand = t.countdown_anim->add_component<game::countaniend>();
      t.ui->vhc_btns->set_active(false);
      t.ui->vhc_canvas->set_active(false);
    };
  }
  game::countaniend* hand = nullptr;
};

TEST_F(HandOver, WithSkipboolSetEverythingComesOnInTheSameFrame) {
  start_level();
  ASSERT_TRUE(ui->skipbool);
  ui->Anicam();
  // Asks only that the two are not both on, because the hook switches off the buttons but leaves
  // the camera as the scene has it.
  EXPECT_FALSE(ui->vhc_cam->active_self() && ui->vhc_btns->active_self());
  w.frame(kFrame);  // the animation object's first frame
  EXPECT_TRUE(logged("vhc off"));
  EXPECT_TRUE(ui->vhc_cam->active_self());
  EXPECT_TRUE(ui->vhc_btns->active_self());
  EXPECT_TRUE(ui->vhc_canvas->active_self());
  for (auto* l : ui->carlights) EXPECT_FALSE(l->active_self());
  EXPECT_FALSE(body_of(chosen())->kinematic);
  EXPECT_FALSE(countdown_anim->active_self());
  // The clip that would have shown the driving HUD and started a bonus timer never plays: the
  // hand-over brings them itself.
  EXPECT_TRUE(ui->RcPanel->active_self());
  EXPECT_FALSE(ui->timerimage->active_self());  // not a bonus level
}

TEST_F(HandOver, AfterASkipABonusLevelsTimerStartsAsAfterTheCountDown) {
  start_level();
  // Set once the level is already running, so the timer can start only if the key is read at the
  // hand-over or later.
  game::keys::bonus_level.set(prefs(), 1);
  ui->Anicam();
  w.frame(kFrame);
  EXPECT_TRUE(ui->RcPanel->active_self());
  EXPECT_TRUE(ui->timerimage->active_self());
  EXPECT_TRUE(ui->bonusins->active_self());
  game_seconds(5.1);
  EXPECT_FALSE(ui->bonusins->active_self());
  EXPECT_TRUE(ui->timerbool);
}

TEST_F(HandOver, WithoutSkipTheCameraWaitsForOff) {
  customize = [c = customize](GameplayTest& t) {
    c(t);
    t.ui->skipbool = false;
  };
  start_level();
  ui->Anicam();
  w.frame(kFrame);
  EXPECT_FALSE(ui->vhc_cam->active_self());
  EXPECT_FALSE(ui->vhc_btns->active_self());
  EXPECT_TRUE(body_of(chosen())->kinematic);
  EXPECT_TRUE(countdown_anim->active_self());
  // Two more seconds pass with the car still held, which shows that without skipbool the release
  // waits for the event and not for a delay.
  frames(120);
  EXPECT_TRUE(body_of(chosen())->kinematic);
  // The hook never assigns these fields, so the component has found the level's objects itself by
  // now, before "off" needs them.
  EXPECT_EQ(hand->vhccam, ui->vhc_cam);
  EXPECT_EQ(hand->vhcbtns, ui->vhc_btns);
  EXPECT_EQ(hand->vhccanvas, ui->vhc_canvas);

  w.call_op(*hand, "off");  // the animation's last event
  EXPECT_TRUE(ui->vhc_cam->active_self());
  EXPECT_TRUE(ui->vhc_btns->active_self());
  EXPECT_TRUE(ui->vhc_canvas->active_self());
  for (auto* l : ui->carlights) EXPECT_FALSE(l->active_self());
  EXPECT_FALSE(countdown_anim->active_self());
  EXPECT_FALSE(body_of(chosen())->kinematic);
}

}  // namespace
}  // namespace gameplaytest
