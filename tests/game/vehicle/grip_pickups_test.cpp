// The car's grip and zone component: pickups, respawn markers, grip zones, side jumps with the
// side camera, the in-air rotation freeze and the high-speed effect.
#include "tests/game/vehicle/vehicle_fixture.h"

#include "engine/audio/audio_source.h"

using namespace engine;
using game::rotationset;
namespace keys = game::keys;

namespace {

// Adds the HUD objects that pickups and checkpoints change to the level fixture. A test first
// builds its car, then mostly hands zones straight to the trigger handlers of `grip`, so the car
// needn't touch a collider.
class GripTest : public vehicletest::VehicleTest {
 protected:
  // The base set-up has to come first, because the lines after it write through `ui`.
  void SetUp() override {
    VehicleTest::SetUp();
    ui->coins = text("coins");
    ui->coinsfinal = text("coinsfinal");
    for (GameObject** o : {&ui->startani1, &ui->startani2, &ui->startani3, &ui->startanicom1,
                           &ui->startanicom2, &ui->startanicom3})
      *o = object("stardisplay", false);
    ui->checkpoint_image = object("checkpoint_image", false);
  }
};

// The leftover counts are stored before the car is built, since building it is what clears them.
TEST_F(GripTest, ANewRunStartsWithNoPickups) {
  keys::star.set(prefs(), 3);
  keys::coins.set(prefs(), 40);
  make_flying_car();
  EXPECT_EQ(rotationset::instance, grip);
  EXPECT_EQ(keys::star.get(prefs()), 0);
  EXPECT_EQ(keys::coins.get(prefs()), 0);
  EXPECT_EQ(grip->rigid, body);
}

TEST_F(GripTest, CoinsAddFiveShowTheTextAndTheirEffectGoesAwayAfterPlaying) {
  make_flying_car();
  grip->coin = add<AudioSource>("coinsound");
  GameObject* fx = object("CoinFx", false);
  grip->coineffect = fx;
  // Half a second of effect time, so the 0.6 second wait near the end outlasts it.
  grip->coineffecttime = 0.5f;
  BoxCollider* c1 = zone("coin", {3, 4, 5});
  grip->on_trigger_enter(*c1);
  EXPECT_EQ(keys::coins.get(prefs()), 5);
  EXPECT_EQ(ui->coins->text, "5");
  EXPECT_FALSE(c1->game_object().active_self());
  EXPECT_GE(grip->coin->play_started(), 0.0);
  // The copy bears its template's name, so only the comparison with `fx` shows that a new object
  // was found.
  GameObject* copy = w.find("CoinFx");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, fx);
  EXPECT_NEAR(copy->position().z, 5.0f, 1e-4f);
  grip->on_trigger_enter(*zone("coin"));
  EXPECT_EQ(keys::coins.get(prefs()), 10);
  EXPECT_EQ(ui->coins->text, "10");
  // Counts the live copies: the template is left out by address, and a copy already marked for
  // destruction no longer counts even if it is still among the roots.
  auto copies = [&] {
    int n = 0;
    for (GameObject* r : w.roots()) n += r->name() == "CoinFx" && r != fx && !r->destroy_requested();
    return n;
  };
  EXPECT_EQ(copies(), 2);
  // A count near the int range's end stops there.
  keys::coins.set(prefs(), INT32_MAX - 2);
  // Only 2 of the coin's 5 fit, as a plain addition would overflow the signed int. The pickup
  // still counts as one, so a third copy of the effect appears.
  grip->on_trigger_enter(*zone("coin"));
  EXPECT_EQ(keys::coins.get(prefs()), INT32_MAX);
  EXPECT_EQ(copies(), 3);
  seconds(0.6);
  EXPECT_EQ(copies(), 0);  // both copies removed once played; the template stays
  EXPECT_FALSE(fx->destroy_requested());
}

TEST_F(GripTest, StarsLightTheirDisplayAndAFourthLightsNothing) {
  make_flying_car();
  // Row i holds the two objects that star i + 1 switches on together.
  GameObject* shown[3][2] = {{ui->startani1, ui->startanicom1},
                             {ui->startani2, ui->startanicom2},
                             {ui->startani3, ui->startanicom3}};
  // The fourth round runs past the table: the stored count still rises to 4, while the three rows
  // stay as the third star left them.
  for (int n = 1; n <= 4; ++n) {
    BoxCollider* s = zone("star");
    grip->on_trigger_enter(*s);
    EXPECT_FALSE(s->game_object().active_self());
    EXPECT_EQ(keys::star.get(prefs()), n);
    // After star n the rows below n are lit and the others dark: with n = 2, rows 0 and 1 are on
    // and row 2 is off.
    for (int i = 0; i < 3; ++i)
      for (GameObject* o : shown[i]) EXPECT_EQ(o->active_self(), i < n) << n << " " << i;
  }
}

TEST_F(GripTest, CheckpointAndResetZonesMoveTheMarkers) {
  make_flying_car();
  GameObject* snd = object("checkpoint_sound");
  auto* beep = snd->add_component<AudioSource>();
  BoxCollider* cp = zone("checkpoint", {1, 2, 3});
  cp->game_object().set_euler_angles({0, 45, 0});
  grip->on_trigger_enter(*cp);
  EXPECT_NEAR(ui->dummy->position().z, 3.0f, 1e-4f);
  EXPECT_NEAR(ui->dummy->euler_angles().y, 45.0f, 1e-2f);
  EXPECT_FALSE(cp->game_object().active_self());
  EXPECT_GE(beep->play_started(), 0.0);
  EXPECT_TRUE(ui->checkpoint_image->active_self());
  // The two waits, 3.9 and then 4.05 seconds in total, close in on the moment the image is hidden.
  seconds(3.9);
  EXPECT_TRUE(ui->checkpoint_image->active_self());
  seconds(0.15);
  EXPECT_FALSE(ui->checkpoint_image->active_self());

  BoxCollider* rz = zone("reset", {7, 8, 9});
  rz->game_object().set_euler_angles({0, 180, 0});
  grip->on_trigger_enter(*rz);
  EXPECT_NEAR(ui->dummypnt4reset->position().x, 7.0f, 1e-4f);
  EXPECT_NEAR(ui->dummypnt4reset->euler_angles().y, 180.0f, 1e-2f);
  // Unlike a checkpoint, which is switched off when taken, a reset zone stays active and can be
  // entered again.
  EXPECT_TRUE(rz->game_object().active_self());
}

TEST_F(GripTest, GripZonesSetAndResetTheGrip) {
  make_flying_car();
  grip->on_trigger_enter(*zone("gg"));
  EXPECT_TRUE(grip->gripdown);
  EXPECT_FLOAT_EQ(grip->tireGrip, 8000.0f);
  EXPECT_FLOAT_EQ(grip->downforce, 400000.0f);
  grip->on_trigger_enter(*zone("lose"));
  EXPECT_FLOAT_EQ(grip->tireGrip, 1000.0f);
  EXPECT_FLOAT_EQ(grip->downforce, 55000.0f);
  // Entering "lose" only weakens the two values; grip mode itself ends on leaving the zone.
  EXPECT_TRUE(grip->gripdown);
  grip->on_trigger_exit(*zone("lose"));
  EXPECT_FALSE(grip->gripdown);
  grip->on_trigger_enter(*zone("grip"));
  EXPECT_TRUE(grip->gripdown);
  // A value unlike the expected 0.05, so that the reset on leaving the zone shows.
  body->angular_drag = 9;
  grip->on_trigger_exit(*zone("rigidon"));
  EXPECT_FLOAT_EQ(body->angular_drag, 0.05f);
  grip->rigidbodybool = false;
  grip->on_trigger_exit(*zone("rigidoff"));
  EXPECT_TRUE(grip->rigidbodybool);
}

TEST_F(GripTest, GripForcesHoldTheCarAgainstSlidingAndPressItDown) {
  make_flying_car();
  grip->set_enabled(false);  // keep grip mode on although the car is in the air
  grip->gripdown = true;
  // The car is not turned, so world x is its sideways speed and world z its forward speed.
  body->set_velocity({2, 0, 10});
  grip->fixed_update();
  EXPECT_FLOAT_EQ(grip->xVel, 2.0f);
  EXPECT_FLOAT_EQ(grip->zVel, 10.0f);
  events->set_enabled(false);
  // One fixed step turns the forces of the single direct call into velocity: x falls by 0.112 to
  // 1.888 and y goes from 0 to -0.22.
  w.frame(World::kFixedStep);
  // Sideways: 2 × 1000 × -140 × 0.02 N on 1000 kg over 0.02 s; down: 10 × 55000 × 0.02 N.
  EXPECT_NEAR(body->velocity().x, 2.0f - 2.0f * 140 * 0.02f * 0.02f, 1e-3f);
  EXPECT_NEAR(body->velocity().y, -10.0f * 55 * 0.02f * 0.02f, 1e-3f);
}

struct SideCase {
  float kmh;
  bool jumps;
};
class SideJumpSpeed : public GripTest, public ::testing::WithParamInterface<SideCase> {};

// The limit is strict: exactly 70 starts nothing, while 70.1 sets slow motion, all three flags and
// the repeated landing check together.
TEST_P(SideJumpSpeed, NeedsMoreThanSeventy) {
  make_flying_car();
  vc->set_speed_kmh(GetParam().kmh);
  grip->on_trigger_enter(*zone("sideon"));
  EXPECT_EQ(w.time_scale() == 0.4f, GetParam().jumps);
  EXPECT_EQ(grip->inair, GetParam().jumps);
  EXPECT_EQ(grip->sideonbool, GetParam().jumps);
  EXPECT_EQ(grip->orbitonff, GetParam().jumps);
  EXPECT_EQ(grip->is_invoking("sideoffcall"), GetParam().jumps);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SideJumpSpeed,
                         ::testing::Values(SideCase{70.0f, false}, SideCase{70.1f, true}));

TEST_F(GripTest, SideJumpWaitsForTheLandingThenEndsItsCamera) {
  make_ground();
  physics().set_gravity({0, -9.81f, 0});
  make_car({0, 30, 0});
  car_box->size = {1.8f, 0.9f, 4.2f};
  vc->set_speed_kmh(90);
  grip->on_trigger_enter(*zone("sideon"));
  grip->on_trigger_enter(*zone("sideon"));  // two checks running
  seconds(1.0);
  EXPECT_FLOAT_EQ(w.time_scale(), 0.4f);  // still in the air
  EXPECT_TRUE(grip->sideonbool);
  // Gravity stays off for the car until here, so it hovers through the first wait and cannot land
  // early.
  body->use_gravity = true;
  // Bounds the wait to 2000 frames, so a landing that never comes fails the assertion below
  // instead of hanging the test.
  int guard = 0;
  while (grip->sideonbool && guard++ < 2000) frames(1);
  ASSERT_FALSE(grip->sideonbool);
  EXPECT_TRUE(grip->any_wheel_grounded());
  EXPECT_FLOAT_EQ(w.time_scale(), 1.0f);
  EXPECT_TRUE(grip->inground);
  EXPECT_FALSE(grip->is_invoking("sideoffcall"));  // the landing cancels both checks
  EXPECT_EQ(body->constraints, RigidBody::kFreezeNone);
  // The camera outlives the landing: it is still held after 0.75 seconds and released by 0.85.
  seconds(0.75);
  EXPECT_TRUE(grip->orbitonff);
  seconds(0.1);
  EXPECT_FALSE(grip->orbitonff);
  EXPECT_FALSE(grip->inair);
  EXPECT_FALSE(grip->inground);
}

TEST_F(GripTest, SideCameraSwingsOutAndBackWhileItHoldsTheOrbit) {
  make_flying_car();
  auto* cam = ui->vhc_cam->get_component<VehicleCamera>();
  cam->orbit_yaw = 0;
  EXPECT_FALSE(rotationset::side_camera(*cam, 0.1f));  // not in a side jump: drags orbit
  grip->orbitonff = true;
  grip->inair = true;
  EXPECT_TRUE(rotationset::side_camera(*cam, 0.5f));
  // Swinging out runs at 70 degrees per second: half a second gives -35, and a further full second
  // gives -105, with no clamp at the side.
  EXPECT_FLOAT_EQ(cam->orbit_yaw, -35.0f);
  rotationset::side_camera(*cam, 1.0f);
  EXPECT_FLOAT_EQ(cam->orbit_yaw, -105.0f);
  EXPECT_FALSE(grip->inair);  // reached the side
  grip->inground = true;
  rotationset::side_camera(*cam, 0.5f);
  // The way back is faster, 100 degrees per second: -105 + 50 = -55.
  EXPECT_FLOAT_EQ(cam->orbit_yaw, -55.0f);
  EXPECT_EQ(VehicleCamera::orbit_hook != nullptr, true);
}

struct FreezeCase {
  float scale;
  int mode;
  int frozen_frames;  // airborne frames (of the first four) that end with the rotation frozen
};
class InAirFreeze : public GripTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(InAirFreeze, FreezesJustAfterTakeOffInSlowMotionOutsideStuntMode) {
  const FreezeCase& k = GetParam();
  keys::modeset.set(prefs(), k.mode);
  make_flying_car();
  frames(1);
  w.set_time_scale(k.scale);
  // Restarts the air time after the warm-up frame, so the four counted frames begin as at take-off
  // and all run at the case's time scale.
  grip->inairtime = 0;
  int frozen = 0;
  for (int i = 0; i < 4; ++i) {
    frames(1);
    frozen += body->constraints == RigidBody::kFreezeRotation;
  }
  EXPECT_EQ(frozen, k.frozen_frames);
  // Holds in each case, frozen or not: the airborne drag depends on neither time scale nor mode.
  EXPECT_FLOAT_EQ(body->angular_drag, 2.5f);
  EXPECT_FALSE(grip->gripdown);
}

INSTANTIATE_TEST_SUITE_P(ScalesAndModes, InAirFreeze,
                         ::testing::Values(FreezeCase{1.0f, 1, 0},   // set and lifted in a frame
                                           FreezeCase{0.4f, 1, 4},   // frozen from take-off on
                                           FreezeCase{0.4f, 0, 0},   // stunt mode never freezes
                                           FreezeCase{0.4f, 2, 4}));

TEST_F(GripTest, GripModeSwitchesOnInTheSecondGroundedFrame) {
  make_grounded_car();
  // Settling on the ground has already run many frames, so the counter and the flag are put back
  // to their state before the first grounded frame.
  grip->timer = 0;
  grip->gripdown = false;
  frames(1);
  EXPECT_FALSE(grip->gripdown);
  frames(1);
  EXPECT_TRUE(grip->gripdown);
  EXPECT_FLOAT_EQ(body->angular_drag, 0.05f);
  // Once the grounded counter has passed 100, leaving a "lose" zone keeps grip mode off for as
  // long as the car stays on the ground.
  grip->timer = 100;
  // Leaving the zone clears the flag. Three frames are enough to tell, since a counter starting
  // from 0 would have switched it on again in the second.
  grip->on_trigger_exit(*zone("lose"));
  frames(3);
  EXPECT_TRUE(grip->any_wheel_grounded());
  EXPECT_FALSE(grip->gripdown);
}

TEST_F(GripTest, HighSpeedEffectFollowsTheModesThreshold) {
  make_flying_car();
  ui->highspeedefct = object("highspeed", false);
  ui->nitrospeedefct = object("nitrospeed", false);
  grip->set_enabled(true);
  // With no mode stored by this test, the effect is on at 66 and off at 65.
  vc->set_speed_kmh(66);
  grip->late_update();
  EXPECT_TRUE(ui->highspeedefct->active_self());
  vc->set_speed_kmh(65);
  grip->late_update();
  EXPECT_FALSE(ui->highspeedefct->active_self());
  keys::modeset.set(prefs(), 1);
  // Well above the first threshold, yet too slow for mode 1, so the stored mode is what decides.
  vc->set_speed_kmh(100);
  grip->late_update();
  EXPECT_FALSE(ui->highspeedefct->active_self());
  vc->set_speed_kmh(121);
  ui->nitrospeedefct->set_active(true);
  grip->late_update();
  EXPECT_FALSE(ui->highspeedefct->active_self());  // left alone under the nitro effect
  keys::modeset.set(prefs(), 2);
  // The speed is still 121 and the nitro effect is now off, so only the mode can keep the effect
  // dark.
  ui->nitrospeedefct->set_active(false);
  grip->late_update();
  EXPECT_FALSE(ui->highspeedefct->active_self());  // mode 2 has no high-speed effect
}

}  // namespace
