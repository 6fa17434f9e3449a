// The garage's cameras as a player meets them: the orbit eases and stays in its limits, drags
// turn the hangar camera and stop its idle turn, the glide camera arrives and snaps exactly, the
// showroom camera follows one finger only, and a shake ends where it began.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_data.h"
#include "game/cameras/Arrow_Navigation.h"
#include "game/cameras/CameraMove2.h"
#include "game/cameras/HangarCamera.h"
#include "game/cameras/Orbitable.h"
#include "game/cameras/StoreCamera.h"
#include "game/cameras/TouchController.h"
#include "game/cameras/camorbit.h"
#include "game/cameras/cammove.h"
#include "game/cameras/car_camon.h"
#include "game/cameras/rotation1.h"
#include "game/cameras/shakeeffect.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CameraTest : public ::testing::Test {
 protected:
  void TearDown() override {
    game::StoreCamera::inst = nullptr;
    game::StoreCamera::customization_object = nullptr;
    game::Arrow_Navigation::instance = nullptr;
  }
  engine::GameObject* object(const char* name, engine::Vec3 pos = {}, bool active = true) {
    engine::GameObject* o = w.create_object(name);
    o->set_position(pos);
    o->set_active(active);
    return o;
  }
  void wake(engine::GameObject* o) { w.wake(o); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) w.frame(kFrame);
  }
  void run_seconds(float s) { run(static_cast<int>(std::lround(s / kFrame))); }
  engine::InputState& input() { return w.input(); }
  void hold_mouse(float x, float y) {
    input().mouse_held = true;
    input().mouse_position = {x, y};
  }
  void release_mouse() { input().mouse_held = false; }

  engine::World w;
};

// ---- ClampAngle ---------------------------------------------------------------------------

TEST(ClampAngle, RemovesOneTurnThenLimits) {
  struct Case {
    float angle, min, max, want;
  } cases[] = {
      {370, 10, 45, 10},     // 10 after one turn, at the limit
      {-370, -90, 90, -10},  // one turn added
      {-800, -1000, 1000, -440},  // only one turn removed
      {800, -1000, 1000, 440},
      {30, 10, 45, 30},     // inside: unchanged
      {181, -180, 180, 180},  // past +180: limited, not wrapped
      {-181, -180, 180, -180},
      {5, 10, 45, 10},      // below the lowest pitch
      {90, 10, 45, 45},
      {20, 30, 30, 30},     // equal limits
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(game::Orbitable::ClampAngle(c.angle, c.min, c.max), c.want)
        << c.angle << " in " << c.min << ".." << c.max;
}

// ---- Orbitable ----------------------------------------------------------------------------

TEST_F(CameraTest, OrbitJumpsToTheInitialViewAndEasesTowardsTheWantedOne) {
  engine::GameObject* target = object("Stand", {1, 0, 2});
  engine::GameObject* cam = object("Cam");
  auto* orbit = cam->add_component<game::Orbitable>();
  wake(target);
  wake(cam);
  orbit->SetTarget(target);
  // Nearest distance, lowest pitch, yaw 0: straight behind the stand, a little above.
  EXPECT_FLOAT_EQ(orbit->_distance, 1);
  EXPECT_FLOAT_EQ(orbit->_currentRotationX, 10);
  EXPECT_NEAR(engine::distance(cam->position(), target->position()), 1, 1e-4);
  EXPECT_LT(cam->position().z, target->position().z);
  EXPECT_GT(cam->position().y, target->position().y);

  float yaw = 90, pitch = 45;
  orbit->SetRotation(yaw, pitch);
  run(1);
  const float after_one = orbit->_currentRotationY;
  EXPECT_GT(after_one, 0);
  EXPECT_LT(after_one, 90);
  run_seconds(5);
  EXPECT_NEAR(orbit->_currentRotationY, 90, 0.01);
  EXPECT_NEAR(orbit->_currentRotationX, 45, 0.01);
  // Zoom: at the highest pitch the camera is farthest.
  EXPECT_NEAR(orbit->_distance, 5, 1e-3);
  EXPECT_NEAR(engine::distance(cam->position(), target->position()), 5, 1e-3);
  // The camera looks at the target.
  const engine::Vec3 to = (target->position() - cam->position()).normalized();
  EXPECT_NEAR(engine::dot(cam->forward(), to), 1, 1e-4);
}

TEST_F(CameraTest, OrbitLimitsThePitchAndWritesItBackButNotTheYaw) {
  engine::GameObject* target = object("Stand");
  engine::GameObject* cam = object("Cam");
  auto* orbit = cam->add_component<game::Orbitable>();
  wake(target);
  wake(cam);
  orbit->SetTarget(target);
  struct Case {
    float yaw, pitch, want_yaw, want_pitch;
  } cases[] = {{400, -30, 400, 10}, {-200, 80, -200, 45}, {170, 20, 170, 20}};
  for (const Case& c : cases) {
    float yaw = c.yaw, pitch = c.pitch;
    orbit->SetRotation(yaw, pitch);
    EXPECT_FLOAT_EQ(pitch, c.want_pitch);  // the caller's variable is changed too
    EXPECT_FLOAT_EQ(orbit->_targetRotationX, c.want_pitch);
    EXPECT_FLOAT_EQ(orbit->_targetRotationY, c.want_yaw);
  }
  float bad_yaw = NAN, pitch = 20;
  orbit->SetRotation(bad_yaw, pitch);
  EXPECT_FLOAT_EQ(orbit->_targetRotationY, 170);  // a non-number changes nothing
}

TEST_F(CameraTest, OrbitDistanceStaysInItsBoundsWithoutZoomAndAtZeroAndEqualLimits) {
  engine::GameObject* target = object("Stand", {0, 1, 0});
  engine::GameObject* cam = object("Cam");
  auto* orbit = cam->add_component<game::Orbitable>();
  orbit->_zoom = false;
  wake(target);
  wake(cam);
  orbit->SetTarget(target);
  orbit->SetDistance(0.5f);
  run(3);
  EXPECT_FLOAT_EQ(orbit->_distance, 3);
  orbit->SetDistance(7);  // factor limited to 1
  run(1);
  EXPECT_FLOAT_EQ(orbit->_distance, 5);

  // Zero distance: the camera sits on the target, with no non-number anywhere.
  orbit->DistanceMin = orbit->DistanceMax = 0;
  run(2);
  EXPECT_NEAR(engine::distance(cam->position(), target->position()), 0, 1e-5);
  EXPECT_TRUE(std::isfinite(cam->rotation().w));

  // Equal pitch limits with zoom on: no division by zero.
  orbit->_zoom = true;
  orbit->DistanceMin = 2;
  orbit->DistanceMax = 4;
  orbit->_yMinLimit = orbit->_yMaxLimit = 20;
  run(2);
  EXPECT_FLOAT_EQ(orbit->_distance, 2);
  EXPECT_TRUE(std::isfinite(cam->position().x));
}

// ---- HangarCamera and TouchController -----------------------------------------------------

class HangarTest : public CameraTest {
 protected:
  void SetUp() override {
    stand = object("Stand");
    touch_obj = object("Touch");
    touch = touch_obj->add_component<game::TouchController>();
    cam_obj = object("Hangar");
    hangar = cam_obj->add_component<game::HangarCamera>();
    hangar->_touchController = touch;
    hangar->_cameraTarget = stand;
    wake(stand);
    wake(touch_obj);
    wake(cam_obj);
    run(1);
  }
  engine::GameObject* stand = nullptr;
  engine::GameObject* touch_obj = nullptr;
  game::TouchController* touch = nullptr;
  engine::GameObject* cam_obj = nullptr;
  game::HangarCamera* hangar = nullptr;
};

TEST_F(HangarTest, StartsAtItsViewWithThePitchLimited) {
  EXPECT_FLOAT_EQ(hangar->_camRotationX, 166);
  EXPECT_FLOAT_EQ(hangar->_camRotationY, 10);  // 8.6 raised to the lowest pitch
  EXPECT_FLOAT_EQ(hangar->_targetRotationY, 166);
  run_seconds(4);
  EXPECT_NEAR(hangar->_currentRotationY, 166, 0.1);
}

TEST_F(HangarTest, DragTurnsTheViewByPixelsAndDraggingUpLowersIt) {
  float yaw_events = 0;
  int started = 0, released = 0;
  touch->EventTouchStarted.subscribe([&](engine::Vec2) { ++started; });
  touch->EventTouchMoved.subscribe([&](engine::Vec2 d) { yaw_events += d.x; });
  touch->EventTouchReleased.subscribe([&] { ++released; });
  hangar->_camRotationY = 30;
  float yaw = hangar->_camRotationX, pitch = 30;
  hangar->SetRotation(yaw, pitch);

  hold_mouse(100, 100);
  run(1);
  EXPECT_EQ(started, 1);
  hold_mouse(150, 120);  // 50 px right, 20 px up
  run(1);
  EXPECT_FLOAT_EQ(touch->_delta.x, 5);
  EXPECT_FLOAT_EQ(touch->_delta.y, 2);
  EXPECT_FLOAT_EQ(yaw_events, 5);
  // The camera takes the step in the frame after the controller raised it.
  EXPECT_FLOAT_EQ(hangar->_camRotationX, 166 + 10);  // 0.2 degrees a pixel
  EXPECT_FLOAT_EQ(hangar->_camRotationY, 28);        // 0.1 a pixel, up lowers
  release_mouse();
  run(1);
  EXPECT_EQ(released, 1);
  run(1);
  EXPECT_EQ(released, 1);  // once per press
}

TEST_F(HangarTest, IdleTurnStartsAfterFiveSecondsAndADragStopsIt) {
  run_seconds(4.9f);
  EXPECT_FLOAT_EQ(hangar->_camRotationX, 166);
  run_seconds(2.1f);
  const float turned = hangar->_camRotationX - 166;
  EXPECT_GT(turned, 1.8f);  // about a degree a second after the fifth
  EXPECT_LT(turned, 2.2f);

  // A drag during the idle turn: the view takes the drag from where the idle turn left it and
  // the idle turn stops.
  const float before = hangar->_camRotationX;
  hold_mouse(200, 200);
  run(1);
  hold_mouse(210, 200);
  run(2);
  // The drag's 2 degrees, plus the idle turn of the two frames before its first step arrived.
  const float dragged = hangar->_camRotationX;
  EXPECT_NEAR(dragged, before + 2 + 2 * kFrame, 1e-3);
  EXPECT_FLOAT_EQ(hangar->_idleTimer, 0);
  release_mouse();
  run_seconds(4.5f);
  EXPECT_FLOAT_EQ(hangar->_camRotationX, dragged);
}

TEST_F(HangarTest, AFingerRestingOnTheScreenKeepsTheIdleTurnOff) {
  input().touches = {{7, {300, 300}}};
  run_seconds(8);
  EXPECT_FLOAT_EQ(hangar->_camRotationX, 166);
  EXPECT_LT(hangar->_idleTimer, kFrame * 2);
  input().touches.clear();
  run(1);
  EXPECT_TRUE(touch->FirstClick);
}

TEST_F(HangarTest, TheCameraGoesAwayBeforeItsTouchController) {
  w.destroy(cam_obj);
  run(1);
  EXPECT_EQ(touch->EventTouchMoved.size(), 0u);
  hold_mouse(1, 1);
  run(2);  // no call into the gone camera
}

// ---- StoreCamera --------------------------------------------------------------------------

class StoreTest : public CameraTest {
 protected:
  void SetUp() override {
    main_cam = object("Main Camera");
    custom = object("Customization");
    for (const char* n : {"Paint", "Rim", "Sticker", "Spoiler"}) strips.push_back(object(n, {}, false));
    for (int k = 0; k < 4; ++k)
      views.push_back(object(("View " + std::to_string(k)).c_str(),
                             {10.0f * (k + 1), 2, 0}));
    views[0]->set_euler_angles({10, 90, 0});
    cam_obj = object("Garage Camera", {}, false);
    store = cam_obj->add_component<game::StoreCamera>();
    store->targets = views;
    store->main_cam = main_cam;
    store->paint = strips[0];
    store->rim = strips[1];
    store->sticker = strips[2];
    store->spoiler = strips[3];
    game::StoreCamera::customization_object = [this] { return custom; };
    for (auto* o : strips) wake(o);
    for (auto* o : views) wake(o);
    wake(main_cam);
    wake(custom);
    wake(cam_obj);
  }
  engine::GameObject* main_cam = nullptr;
  engine::GameObject* custom = nullptr;
  std::vector<engine::GameObject*> strips, views;
  engine::GameObject* cam_obj = nullptr;
  game::StoreCamera* store = nullptr;
};

TEST_F(StoreTest, PicksTheOpenStripsViewpoint) {
  struct Case {
    bool custom_on;
    int strip;  // -1 none
    engine::GameObject* want;
  };
  cam_obj->set_active(true);
  EXPECT_FALSE(main_cam->active_self());
  run_seconds(0.2f);
  EXPECT_EQ(store->target, nullptr);  // the panel shows but no strip is open: no viewpoint yet
  const Case cases[] = {{true, 0, views[0]}, {true, 1, views[1]}, {true, 2, views[2]},
                        {true, 3, views[3]}, {true, -1, views[3]},  // none open: keeps it
                        {false, 0, views[1]}};                      // panel closed: general
  for (const Case& c : cases) {
    custom->set_active(c.custom_on);
    for (int k = 0; k < 4; ++k) strips[k]->set_active(k == c.strip);
    store->changecam();
    if (c.want != store->target) {
      run(1);
      EXPECT_NE(store->target, c.want) << "re-aimed 0.05 s later, not at once";
    }
    run(3);
    EXPECT_EQ(store->target, c.want) << "strip " << c.strip;
  }
}

TEST_F(StoreTest, GlidesSlowingDownAndSnapsExactly) {
  custom->set_active(true);
  strips[0]->set_active(true);
  cam_obj->set_active(true);
  run_seconds(0.15f);
  ASSERT_EQ(store->target, views[0]);
  const float d0 = engine::distance(cam_obj->position(), views[0]->position());
  run(1);
  const float d1 = engine::distance(cam_obj->position(), views[0]->position());
  EXPECT_NEAR(d0 - d1, kFrame * d0 * 4, 1e-3);  // four times the remaining distance a second
  run_seconds(6);
  EXPECT_EQ(cam_obj->position(), views[0]->position());
  EXPECT_LT(engine::angle_between(cam_obj->rotation(), views[0]->rotation()), 1e-3);
  // rotate_bool holds the camera where it is.
  store->rotate_bool = true;
  views[0]->set_position({0, 50, 0});
  run(10);
  EXPECT_EQ(cam_obj->position(), engine::Vec3(10, 2, 0));
}

TEST_F(StoreTest, AViewpointTheSceneLacksLeavesTheViewAsItIs) {
  store->targets.resize(2);
  custom->set_active(true);
  strips[3]->set_active(true);  // spoiler: viewpoint 3 is missing
  cam_obj->set_active(true);
  run_seconds(0.2f);
  EXPECT_EQ(store->target, nullptr);
}

TEST_F(CameraTest, CarSelectionPanelSwitchesToItsCamera) {
  engine::GameObject* main = object("Main Cam");
  engine::GameObject* sel_cam = object("Selection Cam", {}, false);
  engine::GameObject* panel = object("Car Selection", {}, false);
  auto* on = panel->add_component<game::car_camon>();
  on->maincam = main;
  on->selection_cam = sel_cam;
  wake(main);
  wake(sel_cam);
  wake(panel);
  panel->set_active(true);
  EXPECT_FALSE(main->active_self());
  EXPECT_TRUE(sel_cam->active_self());
  panel->set_active(false);  // closing switches nothing back
  EXPECT_TRUE(sel_cam->active_self());
}

// ---- Showroom camera, turntables, shake, arrow ----------------------------------------------

TEST_F(CameraTest, ShowroomCameraFollowsOneFingerAndCirclesWithTwoOrNone) {
  engine::GameObject* car = object("Car");
  engine::GameObject* cam = object("Showroom", {0, 2, -6});
  cam->add_component<engine::Camera>();
  auto* show = cam->add_component<game::CameraMove2>();
  show->vehicleRoot = car;
  wake(car);
  wake(cam);
  run_seconds(5);
  EXPECT_NEAR(show->x, 0.1f, 1e-3);  // idle: 0.1 degrees a frame
  // One finger swiping right fast: up to 10 degrees a frame, the view narrows.
  float xpos = 100;
  for (int i = 0; i < 200; ++i) {
    xpos += 40;
    input().touches = {{1, {xpos, 300}}};
    w.frame(kFrame);
  }
  EXPECT_NEAR(show->x, 10, 0.05);
  auto* camera = cam->get_component<engine::Camera>();
  EXPECT_LT(camera->field_of_view, 52);
  EXPECT_GE(camera->field_of_view, 50);
  // Two fingers: back to idle circling and the wide view.
  for (int i = 0; i < 300; ++i) {
    xpos += 40;
    input().touches = {{1, {xpos, 300}}, {2, {10, 10}}};
    w.frame(kFrame);
  }
  EXPECT_NEAR(show->x, 0.1f, 0.01);
  EXPECT_GT(camera->field_of_view, 59);
  // The camera keeps its distance from the car while it circles.
  EXPECT_NEAR(engine::distance(cam->position(), car->position()), std::sqrt(40.0f), 1e-2);
}

TEST_F(CameraTest, TurntableCameraTurnsAFixedStepAFrame) {
  engine::GameObject* centre = object("Centre", {0, 0, 0});
  engine::GameObject* cam = object("Turntable", {0, 0, -10});
  auto* orbit = cam->add_component<game::camorbit>();
  orbit->target = centre;
  orbit->x = 4;  // one degree a frame
  orbit->right = true;
  orbit->up = false;
  wake(centre);
  wake(cam);
  run(90);
  EXPECT_NEAR(cam->position().x, -10, 0.05);  // a quarter turn about the up axis
  EXPECT_NEAR(cam->position().z, 0, 0.05);
  w.frame(0.3f);  // a long frame turns no more
  EXPECT_NEAR(engine::distance(cam->position(), {0, 0, 0}), 10, 1e-3);
}

TEST_F(CameraTest, MoversAndSpinnersFollowTheirFlags) {
  engine::GameObject* mover = object("Mover");
  auto* move = mover->add_component<game::cammove>();
  move->forward = move->up = true;
  move->speed = 3;
  engine::GameObject* spinner = object("Spinner");
  auto* spin = spinner->add_component<game::rotation1>();
  spin->y = true;
  spin->speed = 90;
  wake(mover);
  wake(spinner);
  run(60);
  EXPECT_NEAR(mover->position().z, 3, 1e-3);
  EXPECT_NEAR(mover->position().y, 3, 1e-3);
  EXPECT_NEAR(spinner->forward().x, 1, 1e-3);  // 90 degrees in one second
}

TEST_F(CameraTest, AShakeOfOneSecondEndsExactlyWhereItBegan) {
  engine::GameObject* cam = object("Cam", {1, 2, 3}, false);
  auto* shake = cam->add_component<game::shakeeffect>();
  shake->shakeDuration = 1;
  wake(cam);
  cam->set_active(true);
  run(30);
  EXPECT_NE(cam->local_position(), engine::Vec3(1, 2, 3));
  EXPECT_LE(engine::distance(cam->local_position(), {1, 2, 3}), 0.7f + 1e-4);
  run(32);  // a second of shaking, then the frame that puts it back
  EXPECT_FLOAT_EQ(shake->shakeDuration, 0);
  EXPECT_EQ(cam->local_position(), engine::Vec3(1, 2, 3));
}

TEST_F(CameraTest, GuideArrowPointsAtItsTargetAfterTheFramesUpdates) {
  engine::GameObject* car = object("Car", {10, 0, 0});
  engine::GameObject* arrow = object("Arrow");
  auto* nav = arrow->add_component<game::Arrow_Navigation>();
  wake(car);
  wake(arrow);
  EXPECT_EQ(game::Arrow_Navigation::instance, nav);
  run(1);  // no target yet: nothing happens
  nav->target = car;
  run(1);
  EXPECT_NEAR(arrow->forward().x, 1, 1e-4);
  car->set_position({0, 0, 0});  // on the arrow itself: it keeps its heading
  run(1);
  EXPECT_NEAR(arrow->forward().x, 1, 1e-4);
}

TEST_F(CameraTest, AGuideArrowThatComesUpLaterFindsTheCar) {
  engine::GameObject* car = object("Car", {0, 0, -10});
  car->set_tag("Player");
  engine::GameObject* walker = object("Walker", {}, false);
  engine::GameObject* arrow = w.create_object("Arrow", walker);
  auto* nav = arrow->add_component<game::Arrow_Navigation>();
  wake(car);
  wake(walker);
  run(1);
  walker->set_active(true);  // the character gets out of the car
  run(2);
  EXPECT_EQ(nav->target, car);
  EXPECT_NEAR(arrow->forward().z, -1, 1e-4);
}

}  // namespace
