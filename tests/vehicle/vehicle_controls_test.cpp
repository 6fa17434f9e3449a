// On-screen buttons and controls, the cameras, and the on-foot pieces.
#include <cmath>

#include "engine/vehicle/character_controller.h"
#include "engine/vehicle/joystick.h"
#include "engine/vehicle/motion_blur.h"
#include "engine/vehicle/smooth_follow.h"
#include "engine/vehicle/vehicle_button.h"
#include "engine/vehicle/vehicle_camera.h"
#include "engine/vehicle/vehicle_controls.h"
#include "tests/vehicle/vehicle_fixture.h"

using namespace engine;
using vehtest::TrackTest;

namespace {

// Checks how pointers, keys, tilt and stored settings turn into car inputs, and how the cameras
// and the walker follow. A test changes an input, runs one or more frames and reads what reached
// the car or the object. The controls fixture writes the stored type and fills in the buttons
// before waking the controls, since they read both from then on. The nitro and orbit hooks are
// static and outlive a test's world, so the tests that set them also clear them.
constexpr float kFrame = 0.02f;

VehicleButton* add_button(World& w, const char* name) {
  GameObject* o = w.create_object(name);
  auto* b = o->add_component<VehicleButton>();
  w.wake(o);
  return b;
}

TEST(VehicleButtonTest, InputRampsBySensitivityAndGravityWithinZeroToOne) {
  World w;
  VehicleButton* b = add_button(w, "gas");
  b->sensitivity = 2;
  b->gravity = 4;
  w.frame(kFrame);
  b->OnPointerDown();
  // Ten frames add 10 * 0.02 * 2 = 0.4. Forty more would bring the sum to 2.0, so the exact 1
  // below shows the upper clamp.
  for (int i = 0; i < 10; ++i) w.frame(kFrame);
  EXPECT_NEAR(b->input, 0.4f, 1e-4f);
  for (int i = 0; i < 40; ++i) w.frame(kFrame);
  EXPECT_EQ(b->input, 1.0f);
  b->OnPointerUp();
  // Gravity takes off 5 * 0.02 * 4 = 0.4 from 1, leaving 0.6. The twenty frames after that would
  // take off 1.6 more and so must stop at 0.
  for (int i = 0; i < 5; ++i) w.frame(kFrame);
  EXPECT_NEAR(b->input, 0.6f, 1e-4f);
  for (int i = 0; i < 20; ++i) w.frame(kFrame);
  EXPECT_EQ(b->input, 0.0f);
}

TEST(VehicleButtonTest, DisabledOrNotInteractableResetsPressAndInput) {
  World w;
  VehicleButton* b = add_button(w, "gas");
  w.frame(kFrame);
  b->OnPointerDown();
  for (int i = 0; i < 50; ++i) w.frame(kFrame);
  // A plain field, so the reset shows only after the next frame. Disabling the component further
  // down resets press and input within the call, with no frame in between.
  b->interactable = false;
  w.frame(kFrame);
  EXPECT_FALSE(b->pressed);
  EXPECT_EQ(b->input, 0);
  b->interactable = true;
  b->OnPointerDown();
  for (int i = 0; i < 50; ++i) w.frame(kFrame);
  b->set_enabled(false);
  EXPECT_FALSE(b->pressed);
  EXPECT_EQ(b->input, 0);
}

TEST_F(TrackTest, TheNitroButtonDrivesBlurBoostAndTheGamesFlagEveryFrame) {
  std::vector<bool> flags;
  VehicleButton::nitro_hook = [&](bool on) { flags.push_back(on); };
  GameObject* cam = world.create_object("nitrocam");
  auto* blur = cam->add_component<MotionBlur>();
  // Off from the start, so that an active blur later can only come from the button.
  blur->set_enabled(false);
  world.wake(cam);
  VehicleButton* nitro = add_button(world, "nitro");
  nitro->nos = true;
  nitro->nitrocam = cam;
  nitro->sensitivity = 10;
  steps(1);
  // Drops what the settling frame reported, leaving exactly one entry for each of the three held
  // frames.
  flags.clear();
  nitro->OnPointerDown();
  steps(3);
  EXPECT_TRUE(blur->active());
  // Boost follows the ramped input and not the bare press: 3 steps * 0.02 s * sensitivity 10 =
  // 0.6.
  EXPECT_NEAR(car->boost, 0.6f, 1e-4f);
  EXPECT_EQ(flags, (std::vector<bool>{true, true, true}));
  nitro->OnPointerUp();
  // One frame after the release is enough to end blur and flag, without waiting for the input to
  // ramp down.
  steps(1);
  EXPECT_FALSE(blur->active());
  EXPECT_EQ(flags.back(), false);
  // The hook captures the local flags by reference, so it must not stay set once this test
  // returns.
  VehicleButton::nitro_hook = nullptr;
}

TEST_F(TrackTest, ConsoleNitroPressesTheNitroButton) {
  VehicleButton* nitro = add_button(world, "nitro");
  nitro->nos = true;
  EXPECT_TRUE(car->set_input("nitro", 1));
  // No step has run since set_input, so the press must happen inside that call.
  EXPECT_TRUE(nitro->pressed);
  EXPECT_EQ(car->boost, 1);
  car->set_input("nitro", 0);
  EXPECT_FALSE(nitro->pressed);
}

class ControlsTest : public TrackTest {
 protected:
  VehicleControls* make_controls(int stored) {
    // Has to be stored before the controls wake, because they pick up their type when they start.
    world.prefs().set_int("controlsset", stored);
    GameObject* o = world.create_object("Controls");
    auto* c = o->add_component<VehicleControls>();
    c->gas = add_button(world, "Gas");
    c->brake = add_button(world, "Brake");
    c->left = add_button(world, "Left");
    c->right = add_button(world, "Right");
    c->handbrake = add_button(world, "Handbrake");
    c->nitro = add_button(world, "Nitro");
    // The buttons were woken one by one as they were made. The controls come last, when all six
    // pointers are set, and the step below lets them start.
    world.wake(o);
    steps(1);
    return c;
  }
};

TEST_F(ControlsTest, StartAppliesTheStoredControlTypeAndStoresIt) {
  VehicleControls* c = make_controls(2);
  EXPECT_EQ(c->control_type, 2);
  EXPECT_EQ(world.prefs().get_int("controlsset"), 2);
  c->Controlsset(1);
  EXPECT_EQ(c->control_type, 1);
  EXPECT_EQ(world.prefs().get_int("controlsset"), 1);
}

TEST_F(ControlsTest, AnUnknownStoredTypeKeepsTheDefault) {
  VehicleControls* c = make_controls(3);
  EXPECT_EQ(c->control_type, 0);
  // The unknown value is left in the preferences and not overwritten with the default that is used
  // in its place.
  EXPECT_EQ(world.prefs().get_int("controlsset"), 3);
  c->Controlsset(-1);
  EXPECT_EQ(c->control_type, 0);
}

TEST_F(ControlsTest, ButtonsKeysTiltAndWheelFeedTheCar) {
  VehicleControls* c = make_controls(0);
  // At this rate one frame would add 0.02 * 100 = 2, so the input is full after a single update.
  c->gas->sensitivity = 100;
  c->right->sensitivity = 100;
  c->gas->OnPointerDown();
  c->right->OnPointerDown();
  // Two steps, so the result does not depend on whether the button or the controls update first
  // within a frame.
  steps(2);
  EXPECT_EQ(car->throttle, 1);
  EXPECT_EQ(car->steer, 1);
  c->gas->OnPointerUp();
  c->right->OnPointerUp();
  c->gas->gravity = c->right->gravity = 100;
  steps(2);
  // The buttons are back at zero by now, so what the car gets next comes from the keys alone.
  world.input().set_key(Key::Left, true);
  world.input().set_key(Key::Space, true);
  steps(1);
  EXPECT_EQ(car->steer, -1);
  EXPECT_EQ(car->handbrake, 1);
  EXPECT_EQ(car->throttle, 0);
  // A key still held could steer as well and hide the tilt value checked below.
  world.input().keys_held.clear();
  c->Controlsset(1);
  world.input().tilt = 0.25f;
  steps(1);
  // Tilt counts double: 0.25 gives half steer.
  EXPECT_NEAR(car->steer, 0.5f, 1e-5f);
  // The wheel: grab it at its right edge and turn a quarter clockwise.
  c->Controlsset(2);
  world.input().tilt = 0;
  world.input().mouse_held = true;
  world.input().mouse_position = c->wheel_center + Vec2{100, 0};
  steps(1);
  // From {100, 0} to {0, -100} around the centre is a quarter turn clockwise with y pointing up.
  // Steer is the turned angle as a share of the wheel's largest angle.
  world.input().mouse_position = c->wheel_center + Vec2{0, -100};
  steps(1);
  EXPECT_NEAR(car->steer, 90.0f / c->wheel_max_angle, 1e-4f);
  world.input().mouse_held = false;
  // Once let go, the wheel has 30 steps, or 0.6 s, to return exactly to the centre.
  for (int i = 0; i < 30; ++i) steps(1);
  EXPECT_EQ(car->steer, 0);
}

TEST_F(ControlsTest, TheControlsDriveWhicheverCarTheTagNamesAsItChanges) {
  VehicleControls* c = make_controls(0);
  c->gas->sensitivity = 100;
  c->gas->OnPointerDown();
  steps(2);
  EXPECT_EQ(car->throttle, 1);
  // The tag goes to an object that is no car yet, which then becomes one.
  GameObject* other = world.create_object("Other");
  world.wake(other);
  car_object->set_tag("Untagged");
  other->set_tag("Player");
  steps(1);
  // The tag does not move here, only a component appears, so the controls must look for the car
  // again even though the tagged object is the same.
  auto* second = other->add_component<VehicleController>();
  steps(1);
  EXPECT_EQ(second->throttle, 1);
  // Gas is still held. If the controls still drove the old car, the next step would set this back
  // to 1.
  car->throttle = 0;
  steps(1);
  EXPECT_EQ(car->throttle, 0);
  // That car goes and the tag comes back.
  world.destroy(other);
  car_object->set_tag("Player");
  steps(1);
  EXPECT_EQ(car->throttle, 1);
}

TEST_F(ControlsTest, SettingsQualityAndCameraOperations) {
  VehicleControls* c = make_controls(0);
  GameObject* panel = world.create_object("Settings");
  panel->set_active(false);
  world.wake(panel);
  c->setting_image = panel;
  c->settingon_off();
  EXPECT_TRUE(panel->active_self());
  c->settingon_off();
  EXPECT_FALSE(panel->active_self());
  c->SetQuality(0);
  EXPECT_EQ(world.device().quality_level, 0);
  // Out of range: the level set before, 0, must stay.
  c->SetQuality(7);
  EXPECT_EQ(world.device().quality_level, 0);
  auto* cam = world.find("CarCamera")->get_component<VehicleCamera>();
  EXPECT_EQ(cam->mode, 0);
  c->ChangeCamera();
  EXPECT_EQ(cam->mode, 1);
  // The first change gave mode 1, and three more lead back to 0, so the modes form a cycle of
  // four.
  for (int i = 0; i < 3; ++i) c->ChangeCamera();
  EXPECT_EQ(cam->mode, 0);
}

TEST_F(TrackTest, TheChaseCameraSitsBehindTheCarAtItsDistance) {
  auto* cam = world.find("CarCamera")->get_component<VehicleCamera>();
  // The car stands facing +z, so a camera behind it has a negative z offset. The 60 steps give it
  // 1.2 s to get there.
  steps(60);
  Vec3 offset = cam->game_object().position() - car_object->position();
  EXPECT_NEAR(offset.z, -cam->distance, 0.2f);
  EXPECT_NEAR(offset.x, 0, 0.1f);
  EXPECT_NEAR(offset.y, cam->height, 0.2f);
  EXPECT_GT(dot(cam->game_object().forward(), Vec3::forward()), 0.9f);
}

TEST_F(TrackTest, TheGamesHookSwingsTheOrbitAndLocksOutDrags) {
  auto* cam = world.find("CarCamera")->get_component<VehicleCamera>();
  bool side = true;
  // Returning true means the hook has set the orbit for this frame and drags are ignored.
  // Returning false hands the orbit back to the camera.
  VehicleCamera::orbit_hook = [&](VehicleCamera& c, float dt) {
    if (!side) return false;
    if (c.orbit_yaw > -90) c.orbit_yaw -= dt * 70;
    return true;
  };
  world.input().mouse_pressed = world.input().mouse_held = true;
  world.input().mouse_position = {600, 600};
  steps(1);
  world.input().mouse_pressed = false;
  for (int i = 0; i < 100; ++i) {
    world.input().mouse_position.x += 5;  // a drag the side view ignores
    steps(1);
  }
  EXPECT_LE(cam->orbit_yaw, -90);
  // A step turns at most 0.02 * 70 = 1.4 degrees and starts only above -90, so the swing ends
  // above -91.4.
  EXPECT_GT(cam->orbit_yaw, -92);
  side = false;
  // Without this the camera would drift back while the drag is measured, and the yaw would not
  // match the pointer's path.
  cam->orbit_return_speed = 0;
  world.input().mouse_pressed = true;  // a new drag orbits again
  steps(1);
  world.input().mouse_pressed = false;
  // Read after the press frame, so that only the 100 pixels moved next count.
  float before = cam->orbit_yaw;
  world.input().mouse_position.x += 100;
  steps(1);
  EXPECT_NEAR(cam->orbit_yaw, before + 100 * cam->drag_speed, 1e-3f);
  // The hook holds a reference to the local side, which is gone after this test.
  VehicleCamera::orbit_hook = nullptr;
}

TEST_F(TrackTest, SmoothFollowEndsBehindAndAboveItsTarget) {
  GameObject* o = world.create_object("Follow");
  auto* f = o->add_component<SmoothFollow>();
  world.wake(o);
  // 200 steps are 4 s, enough for the smoothing to close in on the resting offset.
  for (int i = 0; i < 200; ++i) steps(1);
  Vec3 d = o->position() - car_object->position();
  EXPECT_NEAR(d.z, -f->distance, 0.3f);
  EXPECT_NEAR(d.y, f->height, 0.1f);
}

TEST(OnFoot, TheJoystickGivesAxesFromPointerOrKeysAndTheWalkerFollowsTheCamera) {
  World w;
  GameObject* stick_o = w.create_object("Stick");
  auto* stick = stick_o->add_component<Joystick>();
  GameObject* cam = w.create_object("Main Camera");
  cam->set_rotation(Quat::angle_axis(90, Vec3::up()));  // looking along +x
  GameObject* walker = w.create_object("Walker");
  auto* ch = walker->add_component<CharacterController>();
  w.wake(stick_o);
  w.wake(cam);
  w.wake(walker);
  w.frame(kFrame);
  w.input().mouse_pressed = w.input().mouse_held = true;
  // 60 pixels give 0.5, so full deflection is at 120. The later 240 would give 2 and is clamped.
  w.input().mouse_position = stick->center + Vec2{0, 60};
  w.frame(kFrame);
  EXPECT_NEAR(stick->vertical, 0.5f, 1e-5f);
  w.input().mouse_pressed = false;
  w.input().mouse_position = stick->center + Vec2{0, 240};  // dragged far up: clamped to 1
  w.frame(kFrame);
  EXPECT_NEAR(stick->vertical, 1, 1e-5f);
  EXPECT_NEAR(stick->horizontal, 0, 1e-5f);
  w.input().mouse_pressed = w.input().mouse_held = false;
  w.frame(kFrame);
  EXPECT_EQ(stick->vertical, 0);
  w.input().set_key(Key::D, true);
  w.frame(kFrame);
  EXPECT_EQ(stick->horizontal, 1);
  w.input().keys_held.clear();
  // 50 frames of 0.02 s make one second, so the distance walked equals move_speed.
  for (int i = 0; i < 50; ++i) {
    ch->move(0, 1);  // forward is the camera's forward: +x
    w.frame(kFrame);
  }
  EXPECT_NEAR(walker->position().x, ch->move_speed * 1.0f, 0.1f);
  EXPECT_NEAR(walker->position().z, 0, 1e-3f);
  EXPECT_GT(dot(walker->forward(), Vec3::right()), 0.99f);
}

}  // namespace
