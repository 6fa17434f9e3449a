// The boost push, the airborne spin stop and tilt, and the brake assist.
#include "tests/game/vehicle/vehicle_fixture.h"

#include "engine/audio/audio_source.h"
#include "game/vehicle/aircontrol.h"

using namespace engine;
using game::aircontrol;

namespace {

// Drives one aircontrol component against a simulated car and checks the push, spin, tilt,
// throttle, clutch, sound and nitro effect that result. make() has to run first in a test, because
// the pointers below stay null until it has built the car and woken the component. Where motion
// matters the tests step the world at its fixed step; where one decision matters they write the
// fields and call fixed_update() directly. TearDown clears the static ins before the base fixture
// goes, so it doesn't outlive the world it points into.
class AirTest : public vehicletest::VehicleTest {
 protected:
  void make(bool grounded) {
    if (grounded) make_grounded_car();
    else make_flying_car();
    // Two children carry the same tag so that the lookup's choice between them shows. Both exist
    // before the component wakes, since it searches the car's children itself.
    first_fx = w.create_object("NitroFx", car);
    first_fx->set_tag("nitroparticle");
    first_fx->set_active(false);
    fx = w.create_object("NitroFx2", car);
    fx->set_tag("nitroparticle");
    fx->set_active(false);
    w.wake(first_fx);
    w.wake(fx);
    GameObject* o = w.create_object("AirControl");
    air = o->add_component<aircontrol>();
    air->Car = car;
    air->nossound = object("nossound");
    sound = air->nossound->add_component<AudioSource>();
    sound->loop = true;
    air->vhccanvas = object("vhccanvas");
    air->carrrr = object("carrrr");
    w.wake(o);
    // The car's own handler and grip would add their own forces and drag.
    events->set_enabled(false);
    grip->set_enabled(false);
    frames(1);
  }
  void TearDown() override {
    aircontrol::ins = nullptr;
    VehicleTest::TearDown();
  }
  // Another car model, active, with its own nitro effect; listed second among the models.
  GameObject* second_car(RigidBody** rb_out) {
    GameObject* c = w.create_object("Car 05");
    c->set_tag("Player");
    c->set_position({30, 50, 0});
    auto* rb = c->add_component<RigidBody>();
    // With gravity off, a velocity change measured on this car comes from the boost alone.
    rb->use_gravity = false;
    c->add_component<BoxCollider>()->size = {2, 1, 4};
    c->add_component<VehicleController>();
    GameObject* n = w.create_object("Exhaust Nitro", c);
    n->set_tag("nitroparticle");
    n->set_active(false);
    w.wake(c);
    // The list order matters: the new car gets index 1, the value that ModleNum takes to choose
    // it.
    ui->CarModle = {car, c};
    if (rb_out) *rb_out = rb;
    return c;
  }
  aircontrol* air = nullptr;
  AudioSource* sound = nullptr;
  GameObject* first_fx = nullptr;
  GameObject* fx = nullptr;
};

TEST_F(AirTest, StartRegistersAndFindsTheLastNitroChild) {
  make(false);
  EXPECT_EQ(aircontrol::ins, air);
  EXPECT_EQ(air->carnitro, fx);
  // Spdup() and Spdup1() are a pair: what the first switches on (boost, airactive, effect and
  // sound), the second switches off again.
  air->Spdup();
  EXPECT_TRUE(air->boost);
  EXPECT_TRUE(air->airactive);
  EXPECT_TRUE(fx->active_self());
  EXPECT_TRUE(sound->is_playing());
  air->Spdup1();
  EXPECT_FALSE(air->boost);
  EXPECT_FALSE(air->airactive);
  EXPECT_FALSE(fx->active_self());
  EXPECT_FALSE(sound->is_playing());
}

TEST_F(AirTest, BoostFromRestDrivesOffWithFullThrottleAndTheClutchIn) {
  make(true);
  // Despite the name, 0 is the value with the wheels down; the flight test below expects 4 in the
  // air.
  ASSERT_EQ(air->tiresOnGround, 0);
  // Starting from a pressed clutch means the 0 expected later has to come from the boost.
  vc->clutch = 1;
  air->Spdup();
  int steps = 0;
  // The cap of ten steps makes a throttle that never reaches 1 fail the check below instead of
  // looping forever.
  while (vc->throttle < 1 && steps < 10) {
    w.frame(World::kFixedStep);
    ++steps;
  }
  EXPECT_LT(steps, 5);
  EXPECT_FLOAT_EQ(vc->throttle, 1.0f);
  EXPECT_FLOAT_EQ(vc->clutch, 0.0f);
  seconds(1.0, World::kFixedStep);
  EXPECT_GT(vc->speed, 5.0f);
  EXPECT_TRUE(air->gasin);
}

TEST_F(AirTest, BoostAmountDropsAboveOneHundredTwentyFromTheNextStep) {
  make(false);
  air->boost = true;
  // A step pushes with the amount the step before computed.
  air->boostamount = 0;
  Vec3 v0 = body->velocity();
  w.frame(World::kFixedStep);
  EXPECT_NEAR((body->velocity() - v0).length(), 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(air->boostamount, 25.0f);  // the car is slow
  v0 = body->velocity();
  w.frame(World::kFixedStep);
  // The push is an acceleration of 25 held for one step, so the speed gained is 25 times the step
  // length, with no mass in the sum.
  EXPECT_NEAR((body->velocity() - v0).length(), 25 * World::kFixedStep, 1e-3f);

  // The limit is exclusive: exactly 120 still gives the full 25, and 120.5 gives none.
  vc->speed = 120;
  air->fixed_update();
  EXPECT_FLOAT_EQ(air->boostamount, 25.0f);
  vc->speed = 120.5f;
  air->fixed_update();
  EXPECT_FLOAT_EQ(air->boostamount, 0.0f);
}

TEST_F(AirTest, ALongFlightUnderBoostStopsTheSpinOnceAndTiltsEveryStep) {
  make(false);
  air->Spdup();
  body->set_angular_velocity({0, 2, 0});
  // The flight has to last longer than 0.5 s before spin and tilt are touched: 0.45 s is just
  // short of that, and the 0.1 s added below takes it to 0.55 s.
  seconds(0.45, World::kFixedStep);
  EXPECT_EQ(air->tiresOnGround, 4);
  EXPECT_GT(body->angular_velocity().length(), 0.5f);  // a short flight keeps its spin
  EXPECT_NEAR(car->rotation().x, 0.0f, 1e-4f);
  seconds(0.1, World::kFixedStep);
  EXPECT_GT(air->airtime, 0.5f);
  EXPECT_FALSE(air->airactive);
  const float x1 = car->rotation().x;
  EXPECT_GT(x1, 0.0f);
  // The spin is put back by hand after the stop. If the stop ran on every step, the next one would
  // remove it again, while the tilt does have to grow.
  body->set_angular_velocity({0, 2, 0});
  w.frame(World::kFixedStep);
  EXPECT_GT(body->angular_velocity().length(), 1.0f);  // only once per flight
  EXPECT_GT(car->rotation().x, x1);                   // tilted again
}

TEST_F(AirTest, NoTiltWhenTheScalarPartIsZero) {
  make(false);
  // The arguments are x, y, z, w, so this is a half turn about the vertical axis with a scalar
  // part of 0.
  car->set_rotation(Quat(0, 1, 0, 0));
  // The boost, wheel count and air time all meet the conditions for a tilt, which leaves the zero
  // scalar part as the reason for none.
  air->boost = true;
  air->tiresOnGround = 4;
  air->airtime = 1;
  air->fixed_update();
  const Quat q = car->rotation();
  EXPECT_FLOAT_EQ(q.x, 0.0f);
  // The sign of y is ignored because a quaternion and its negative are the same rotation.
  EXPECT_FLOAT_EQ(std::fabs(q.y), 1.0f);
}

TEST_F(AirTest, HiddenControlsStopTheBoostButNotTheSoundOrEffect) {
  make(false);
  air->Spdup();
  // Hiding the controls goes through the per-frame update and not through Spdup1(), which is why
  // the sound and effect outlast the boost.
  air->vhccanvas->set_active(false);
  frames(1);
  EXPECT_FALSE(air->boost);
  EXPECT_FALSE(air->carrrr->active_self());
  EXPECT_TRUE(sound->is_playing());
  EXPECT_TRUE(fx->active_self());
}

TEST_F(AirTest, Spdup2EndsTheBoostHalfASecondLaterEvenAfterANewSpdup) {
  make(false);
  air->Spdup();
  air->Spdup2();
  seconds(0.2);
  // The new Spdup() at 0.2 s doesn't cancel the end already scheduled for 0.5 s: the boost is
  // still on at 0.45 s and off at 0.55 s.
  air->Spdup();
  seconds(0.25);
  EXPECT_TRUE(air->boost);
  seconds(0.1);
  EXPECT_FALSE(air->boost);
}

TEST_F(AirTest, BrakeAssistDampsForwardSpeedAndWorksTheClutch) {
  make(false);
  air->Spddown();
  // 20 m/s is 72 km/h, so the body's velocity and the controller's speed agree. One step then
  // gives 20 - 19 × 0.1 = 18.1 m/s.
  body->set_velocity(car->forward() * 20);
  vc->speed = 72;
  vc->direction = 1;
  air->fixed_update();
  // Towards 1 m/s straight ahead with factor 0.02 × 5.
  EXPECT_NEAR(dot(body->velocity(), car->forward()), 20 + (1 - 20) * 0.1f, 1e-3f);
  EXPECT_FLOAT_EQ(vc->clutch, 0.0f);  // not below 10 km/h yet
  air->Spddown1();
  EXPECT_FALSE(air->brake);
}

TEST_F(AirTest, BrakeAssistReleasesTheClutchOnlyASecondLater) {
  make(true);
  air->Spddown();
  // The car stands still, well under the 10 km/h limit, so the assist presses the clutch. It is
  // still in at 0.9 s and out again at 1.1 s.
  seconds(0.9, World::kFixedStep);
  EXPECT_FLOAT_EQ(vc->clutch, 1.0f);
  seconds(0.2, World::kFixedStep);
  EXPECT_FLOAT_EQ(vc->clutch, 0.0f);
}

struct CutGasCase {
  float brake, speed;
  bool cut;
};
class CutGas : public AirTest, public ::testing::WithParamInterface<CutGasCase> {};

TEST_P(CutGas, FullBrakeAboveSixtyCutsTheGas) {
  make(false);
  // Cleared first, so that a true afterwards can only come from this step.
  vc->cut_gas = false;
  vc->brake = GetParam().brake;
  vc->speed = GetParam().speed;
  air->fixed_update();
  EXPECT_EQ(vc->cut_gas, GetParam().cut);
}

// Both conditions are needed and the speed limit is exclusive: full brake at 61 cuts the gas, full
// brake at exactly 60 doesn't, and 0.9 of the brake doesn't even at 100.
INSTANTIATE_TEST_SUITE_P(Speeds, CutGas,
                         ::testing::Values(CutGasCase{1, 61, true}, CutGasCase{1, 60, false},
                                           CutGasCase{0.9f, 100, false}));

TEST_F(AirTest, AnotherChosenCarIsBoostedWithItsOwnNitroEffect) {
  make(false);
  RigidBody* rb5 = nullptr;
  GameObject* car5 = second_car(&rb5);
  ui->ModleNum = 1;
  frames(1);
  EXPECT_EQ(air->Car, car) << "the scene's car is kept while it is driven";

  // Only the chosen car model is active while a level is played.
  car->set_active(false);
  frames(1);
  EXPECT_EQ(air->Car, car5);
  EXPECT_EQ(air->carnitro, car5->child(0));
  air->Spdup();
  EXPECT_TRUE(car5->child(0)->active_self());
  EXPECT_FALSE(fx->active_self());
  const Vec3 v0 = rb5->velocity();
  frames(5, World::kFixedStep);
  // Five full pushes are expected although a step uses the amount computed before it, so
  // boostamount must already be 25 when Spdup() is called.
  EXPECT_NEAR(dot(rb5->velocity() - v0, car5->forward()), 5 * 25 * World::kFixedStep, 1e-2f);
  air->Spdup1();
  EXPECT_FALSE(car5->child(0)->active_self());
}

TEST_F(AirTest, WithoutAControllerTheActivePlayerCarIsTaken) {
  make(false);
  // Without the play controller there is no chosen model number to go by, so the component has to
  // look for an active player car itself.
  game::GLPlayUI::inst = nullptr;
  air->Spdup();  // the effect is on when the driven car changes: it goes over
  RigidBody* rb5 = nullptr;
  GameObject* car5 = second_car(&rb5);
  car->set_active(false);
  frames(1);
  EXPECT_EQ(air->Car, car5);
  EXPECT_TRUE(car5->child(0)->active_self());
  EXPECT_FALSE(fx->active_self());

  // No active car at all: the last one is kept, and searched for again only now and then.
  car5->set_active(false);
  frames(1);
  EXPECT_EQ(air->Car, car5);
  // After a search that found nothing, the next one waits a while: the car is active again but not
  // picked up in the following frame, only within the next 0.3 s.
  car->set_active(true);
  frames(1);
  EXPECT_EQ(air->Car, car5);
  seconds(0.3);
  EXPECT_EQ(air->Car, car);
}

TEST_F(AirTest, ACarWithoutANitroEffectStillBoosts) {
  make(false);
  // Cleared after the start-up lookup, so Spdup() and Spdup1() both meet a null effect and must
  // still switch the boost.
  air->carnitro = nullptr;
  air->Spdup();
  EXPECT_TRUE(air->boost);
  air->Spdup1();
  EXPECT_FALSE(air->boost);
}

}  // namespace
