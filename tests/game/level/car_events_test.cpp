// The car's event handler: nitro, brake drag and finish braking each physics step; extra lives,
// stunt and dance zones and the finish; hurdle crashes with the wreck, and barriers.
#include "tests/game/level/level_fixture.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_data.h"
#include "engine/vehicle/smooth_follow.h"

using namespace engine;
using game::player_Car;
namespace keys = game::keys;

namespace {

// Whether the engine can reorder children; with it the wreck is back as the car's first child.
template <class G>
constexpr bool can_reorder_children(G* g) {
  // The expression depends on G, so a missing set_sibling_index makes this false instead of
  // stopping the build. The argument serves only to deduce the type and is not dereferenced.
  return requires { g->set_sibling_index(size_t{0}); };
}

// Builds on the level fixture with a car and its two nitro effect objects. Many tests call the
// trigger and collision handlers directly, so no physical contact has to be arranged, then step
// the world by one or more physics steps.
class CarEventsTest : public leveltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    make_car();
    // Both effects start hidden, so finding them active later shows that the handler switched them
    // on.
    events->cameffect = object("cameffect", false);
    events->nitroefect = object("nitroefect", false);
    // Gives the components a first frame, so test bodies begin with a handler that has already
    // registered itself.
    frames(1);
  }
  // Forward speed gained over one physics step with the car floating free.
  float push_over_one_step() {
    // Projecting on the forward axis leaves out sideways and vertical motion, so a fall would not
    // count as push.
    const float before = dot(body->velocity(), car->forward());
    w.frame(World::kFixedStep);
    return dot(body->velocity(), car->forward()) - before;
  }
};

// The body does nothing itself: what it checks was set while SetUp enabled the car and ran its
// frame.
TEST_F(CarEventsTest, RegistersWhenEnabledAndSetsTheModesTopSpeed) {
  EXPECT_EQ(player_Car::inst, events);
  EXPECT_FLOAT_EQ(events->Speed, 150.0f);
  EXPECT_TRUE(grip->rigidbodybool);  // stunts mode: no in-air freeze
}

struct TopSpeedCase {
  int mode;
  float expect;  // -1: the controller's own value stays
};
class TopSpeedByMode : public CarEventsTest, public ::testing::WithParamInterface<TopSpeedCase> {};

// The three speeds differ from each other and from the starting 99, so reading the wrong field
// shows at once. Mode 1 must give 122, while mode 7 matches none of the fields and must leave 99
// alone.
TEST_P(TopSpeedByMode, EachStepWithoutNitroSetsTheModesTopSpeed) {
  keys::modeset.set(prefs(), GetParam().mode);
  events->speed0 = 111;
  events->speed1 = 122;
  events->speed2 = 133;
  vc->top_speed = 99;
  w.frame(World::kFixedStep);
  const float e = GetParam().expect;
  EXPECT_FLOAT_EQ(vc->top_speed, e < 0 ? 99.0f : e);
}

INSTANTIATE_TEST_SUITE_P(Modes, TopSpeedByMode,
                         ::testing::Values(TopSpeedCase{0, 111}, TopSpeedCase{1, 122},
                                           TopSpeedCase{2, 133}, TopSpeedCase{7, -1}));

// The limit is the top speed nitro should set, in km/h, and push is the factor that the expected
// gain is worked out from.
struct NitroCase {
  bool grip;
  float limit, push;
};
class NitroByGrip : public CarEventsTest, public ::testing::WithParamInterface<NitroCase> {};

TEST_P(NitroByGrip, PushesUpToTheLimitAndShowsTheEffects) {
  const NitroCase& k = GetParam();
  events->nosbol = true;
  grip->gripdown = k.grip;
  grip->rigidbodybool = true;
  // Keep grip mode as set: the grip component would change it by the wheels' contact.
  grip->set_enabled(false);
  body->drag = 0;
  // With a step of 0.02 s, a push of 2000 gains 2000 × 0.02 × 0.02 = 0.8 m/s, and a push of 10
  // gains 0.004 m/s. The tolerance grows with the push, because a fixed one would be too loose for
  // the small case or too tight for the large one.
  const float gained = push_over_one_step();
  EXPECT_FLOAT_EQ(vc->top_speed, k.limit);
  // The push is an acceleration of push × step over the step (drag takes a little).
  EXPECT_NEAR(gained, k.push * World::kFixedStep * World::kFixedStep, k.push * 1e-5f + 1e-4f);
  EXPECT_TRUE(events->cameffect->active_self());
  EXPECT_TRUE(events->nitroefect->active_self());
  EXPECT_TRUE(logged("nitro"));
  // At the limit it no longer pushes.
  vc->set_speed_kmh(k.limit + 5);
  // Measured from 5 km/h above the limit. The check has an upper bound only, so losing a little
  // speed to drag passes while any real push fails.
  const float at_limit = push_over_one_step();
  EXPECT_LT(at_limit, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Grip, NitroByGrip,
                         ::testing::Values(NitroCase{true, 140, 10}, NitroCase{false, 200, 2000}));

// The value 77 belongs to neither nitro limit, so finding it unchanged shows that the nitro branch
// skipped the top speed as well as the push.
TEST_F(CarEventsTest, NitroAfterTheFinishShowsEffectsButDoesNotPush) {
  events->finishpoint = true;
  events->nosbol = true;
  vc->top_speed = 77;
  grip->set_enabled(false);
  w.frame(World::kFixedStep);
  EXPECT_TRUE(events->cameffect->active_self());
  EXPECT_TRUE(events->nitroefect->active_self());
  EXPECT_FLOAT_EQ(vc->top_speed, 77.0f);
  EXPECT_NEAR(body->velocity().length(), 0.0f, 1e-3f);  // at rest: no finish braking either
}

// Thirty steps of 0.02 s are 0.6 s, enough for 1.2 at 2 per second, so the distance climbs from 7
// and is held at 8. Ten steps after release need only show that it is shrinking; a hundred more
// let it settle near 7.
TEST_F(CarEventsTest, ReleasingNitroHidesTheEffectsAndNarrowsTheCamera) {
  auto* cam = events->cam;
  events->nosbol = true;
  cam->distance = 7;
  frames(30, World::kFixedStep);
  EXPECT_NEAR(cam->distance, 8.0f, 0.05f);  // grows by 2 per second up to 8
  events->nosbol = false;
  frames(10, World::kFixedStep);
  EXPECT_FALSE(events->cameffect->active_self());
  EXPECT_FALSE(events->nitroefect->active_self());
  EXPECT_LT(cam->distance, 8.0f);
  frames(100, World::kFixedStep);
  EXPECT_NEAR(cam->distance, 7.0f, 0.03f);
}

struct DragCase {
  bool brake, grip;
  float drag;
};
class BrakeDrag : public CarEventsTest, public ::testing::WithParamInterface<DragCase> {};

// The starting 123 is not an expected result in any case, so a pass means the step wrote the drag.
// Anything a test puts in the body's drag therefore lasts only until the handler's next step.
TEST_P(BrakeDrag, SetsTheBodysDragEveryStep) {
  grip->set_enabled(false);
  events->brakebol = GetParam().brake;
  grip->gripdown = GetParam().grip;
  body->drag = 123;
  w.frame(World::kFixedStep);
  EXPECT_FLOAT_EQ(body->drag, GetParam().drag);
}

// Grip matters only while braking: 4 with it and 2 without. With the brake released both cases
// fall back to 0.05.
INSTANTIATE_TEST_SUITE_P(Buttons, BrakeDrag,
                         ::testing::Values(DragCase{true, true, 4}, DragCase{true, false, 2},
                                           DragCase{false, true, 0.05f},
                                           DragCase{false, false, 0.05f}));

// The third heart is the edge case: the count and its label go on to 3 while the two icons simply
// stay lit. Every pass makes a new zone, because a collected one is switched off.
TEST_F(CarEventsTest, LifeHeartsRaiseLivesAndShowTwoHeartsAtMost) {
  ui->lifes_int = 0;
  ui->heart1->set_active(false);
  ui->heart2->set_active(false);
  for (int i = 1; i <= 3; ++i) {
    BoxCollider* heart = zone("lifeheart");
    events->on_trigger_enter(*heart);
    EXPECT_FALSE(heart->game_object().active_self());
    EXPECT_EQ(ui->lifes_int, i);
    EXPECT_EQ(ui->lives_txt->text, std::to_string(i));
    EXPECT_EQ(ui->heart1->active_self(), i >= 1);
    EXPECT_EQ(ui->heart2->active_self(), i >= 2);
  }
}

// Each pair of zones is entered in order, since the closing zone is checked for undoing what the
// opening one did. The dance zone comes last because it leaves time at 0.2 and nothing here
// restores it.
TEST_F(CarEventsTest, StuntAndDanceZonesSwitchTimeAndCameras) {
  GameObject* rig = object("Player_Car_Camera");
  auto* follow = rig->add_component<SmoothFollow>();
  auto* chase = rig->add_component<VehicleCamera>();
  // The follow camera starts off and the chase camera on, so the first zone has to swap both.
  follow->set_enabled(false);
  events->Player_Car_Camera = rig;
  events->anicam = add<Camera>("anicam");
  events->orgcam = add<Camera>("orgcam");
  events->anicam->set_enabled(false);

  events->on_trigger_enter(*zone("start_stunt"));
  EXPECT_FLOAT_EQ(w.time_scale(), 0.4f);
  EXPECT_TRUE(follow->enabled());
  EXPECT_FALSE(chase->enabled());
  events->on_trigger_enter(*zone("End_stunt"));
  EXPECT_FLOAT_EQ(w.time_scale(), 1.0f);
  EXPECT_FALSE(follow->enabled());
  EXPECT_TRUE(chase->enabled());

  events->on_trigger_enter(*zone("stunton"));
  EXPECT_FLOAT_EQ(w.time_scale(), 0.7f);
  EXPECT_TRUE(events->anicam->enabled());
  EXPECT_FALSE(events->orgcam->enabled());
  events->on_trigger_enter(*zone("stuntoff"));
  EXPECT_FLOAT_EQ(w.time_scale(), 1.0f);
  EXPECT_FALSE(events->anicam->enabled());
  EXPECT_TRUE(events->orgcam->enabled());

  auto* done = add<game::GCParkingbarScrip>("Completion");
  ui->vhccamani = add<Animator>("camani");
  ui->vhccamani->set_enabled(false);
  events->danceboy = object("danceboy", false);
  BoxCollider* dance = zone("dancestart");
  events->on_trigger_enter(*dance);
  EXPECT_EQ(done->number_of_stunts, 1);
  EXPECT_FALSE(dance->game_object().active_self());
  EXPECT_FLOAT_EQ(w.time_scale(), 0.2f);
  EXPECT_TRUE(ui->vhccamani->enabled());
  EXPECT_TRUE(events->danceboy->active_self());
}

// Steer is compared only when stops is true; the 0 in the mode 5 row is a filler.
struct FinishCase {
  int mode;
  bool stops;  // the sequence runs past finishpoint
  float steer;
};
class FinishByMode : public CarEventsTest, public ::testing::WithParamInterface<FinishCase> {};

// In the stopping modes the car is held by the handbrake with the gas cut, not by the brake, which
// must read 0. In mode 5 only finishpoint changes: the zone stays enabled and the panel stays up.
TEST_P(FinishByMode, FinishStopsTheCarAndCompletesOnce) {
  const FinishCase& k = GetParam();
  keys::modeset.set(prefs(), k.mode);
  auto* done = add<game::GCParkingbarScrip>("Completion");
  done->rcpanel = object("rcpanel");
  BoxCollider* finish = zone("Finish");
  events->on_trigger_enter(*finish);
  EXPECT_TRUE(events->finishpoint);
  EXPECT_EQ(vc->finish_stop, k.stops);
  EXPECT_EQ(finish->enabled(), !k.stops);
  EXPECT_EQ(done->rcpanel->active_self(), !k.stops);
  if (k.stops) {
    EXPECT_FLOAT_EQ(vc->handbrake, 1.0f);
    EXPECT_FLOAT_EQ(vc->brake, 0.0f);
    EXPECT_FLOAT_EQ(vc->steer, k.steer);
    EXPECT_TRUE(vc->cut_gas);
    // The zone fires once: a second entry (its collider now off) completes nothing more.
    done->rcpanel->set_active(true);
    // The panel was switched back on just before, so a second completion would show by hiding it.
    // Calling the handler directly bypasses the physics, which means the handler itself must turn
    // away a disabled zone.
    events->on_trigger_enter(*finish);
    EXPECT_TRUE(done->rcpanel->active_self());
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, FinishByMode,
                         ::testing::Values(FinishCase{0, true, -1}, FinishCase{1, true, 1},
                                           FinishCase{2, true, 1}, FinishCase{5, false, 0}));

// Two rigs share one target and identical settings. The one whose camera is always on serves as
// the reference, and the other must match its pose one frame after being switched on.
TEST_F(CarEventsTest, AStuntCameraOffStaysPutAndOnStandsWhereAFollowNeverOffWould) {
  GameObject* mover = object("Mover");
  auto rig = [&](const char* name, bool camera_on, GameObject** out) {
    Camera* cam = add<Camera>(name, out);
    cam->set_enabled(camera_on);
    (*out)->set_position({5, 4, -6});
    auto* f = (*out)->add_component<SmoothFollow>();
    f->target = mover;
    f->distance = 12;
    f->height = 3;
    // Low damping makes the pose depend on the path travelled, so a camera that merely jumped to
    // its target on switching on would not match the reference.
    f->height_damping = f->rotation_damping = 1;
    return cam;
  };
  GameObject *seen = nullptr, *stunt = nullptr;
  rig("Seen Camera", true, &seen);
  Camera* stunt_cam = rig("Stunt Camera", false, &stunt);
  int step = 0;
  // The step counter lives outside the lambda, so the mover carries on from where the previous
  // call left it instead of jumping back to the start.
  auto drive = [&](int n) {
    for (int i = 0; i < n; ++i, ++step) {
      mover->set_position({step * 0.5f, 0.02f * step, step * 0.3f});
      // At 4 degrees a step the heading reaches 180 at step 45 and 316 at step 79, so the first
      // drive also covers the wrap of the angle.
      mover->set_rotation(Quat::angle_axis(step * 4.0f, Vec3::up()));  // round past 180
      frames(1);
    }
  };
  auto expect_same_pose = [&] {
    EXPECT_NEAR(distance(stunt->position(), seen->position()), 0, 1e-3f);
    EXPECT_LT(angle_between(stunt->rotation(), seen->rotation()), 0.01f);
  };
  drive(80);
  // Compared exactly, not within a tolerance, because nothing may write to the rig while its
  // camera is off.
  EXPECT_TRUE(stunt->position() == (Vec3{5, 4, -6}));  // off: nobody sees it, it stays
  stunt_cam->set_enabled(true);
  drive(1);
  expect_same_pose();
  // Switched off again and moved by something else meanwhile: the move is taken up.
  stunt_cam->set_enabled(false);
  drive(20);
  // Both rigs are put in the same new pose, which keeps the reference valid for the comparison at
  // the end.
  for (GameObject* o : {seen, stunt}) {
    o->set_position({0, 10, 0});
    o->set_rotation(Quat::angle_axis(30, Vec3::up()));
  }
  drive(1);
  // The mover is at y 2.02 by now and the follow height is 3, so the camera is heading for about
  // 5. Staying above 9.5 after one frame rules out a snap to that height.
  EXPECT_GT(seen->position().y, 9.5f);  // the height eases on from where it was put
  drive(19);
  stunt_cam->set_enabled(true);
  drive(1);
  expect_same_pose();
}

// One step should take off about 0.8 m/s, leaving roughly 9.2, and the bound of 9.5 is passed only
// if the braking acted. Body drag at 0.05 is far too weak to do it.
TEST_F(CarEventsTest, FinishBrakingSlowsAMovingCar) {
  events->finishpoint = true;
  grip->set_enabled(false);
  body->drag = 0;
  vc->set_speed_kmh(36);  // 10 m/s
  frames(1, World::kFixedStep);
  const float v = dot(body->velocity(), car->forward());
  EXPECT_LT(v, 10.0f - 0.5f);  // -2000 × step as an acceleration: 0.8 m/s per step
}

// Adds what a crash needs: a reset point, a failure controller reached through the interface, and
// an object tagged as a hurdle.
class HurdleTest : public CarEventsTest {
 protected:
  void SetUp() override {
    CarEventsTest::SetUp();
    // A z of 100 lies well away from the crash position a test uses, so a car that was reset
    // cannot be mistaken for one left in place.
    ui->dummypnt4reset->set_position({0, 5, 100});
    GameObject* caller = w.create_object("levelfailcaller");
    caller_fail = caller->add_component<game::GCFailScript>();
    w.wake(caller);
    ui->levelfailcaller = caller;
    seconds(0.6);
    hurdle = w.create_object("Hurdle");
    hurdle->set_tag("Hurdle");
    // Placed far below the car so the two do not meet by themselves; a crash happens when a test
    // calls the collision handler.
    hurdle->set_position({0, -300, 0});
    hurdle_col = hurdle->add_component<BoxCollider>();
    w.wake(hurdle);
  }
  game::GCFailScript* caller_fail = nullptr;
  GameObject* hurdle = nullptr;
  BoxCollider* hurdle_col = nullptr;
};

// The waits of 1.9 and 0.2 seconds bracket the two-second mark. Time runs at half speed meanwhile,
// so a delay counted in game time would need four real seconds and fail the second set of checks.
TEST_F(HurdleTest, CrashAtHalfSpeedEndsAfterTwoRealSeconds) {
  ui->lifes_int = 2;
  car->set_position({0, 50, 40});
  events->on_collision_enter(*hurdle_col);
  EXPECT_TRUE(logged("off vhc"));
  EXPECT_FALSE(ui->vhc_cam->get_component<VehicleCamera>()->enabled());
  EXPECT_FALSE(ui->heart2->active_self());
  EXPECT_FLOAT_EQ(w.time_scale(), 0.5f);
  // The wreck stays at the crash point; the car is back at the reset point.
  EXPECT_EQ(events->deathobj, wreck);
  EXPECT_EQ(wreck->parent(), nullptr);
  EXPECT_TRUE(wreck->active_self());
  EXPECT_NEAR(wreck->position().z, 40.0f, 1e-3f);
  EXPECT_NEAR(car->position().z, 100.0f, 1e-3f);
  seconds(1.9);
  EXPECT_EQ(ui->lifes_int, 2);
  seconds(0.2);
  EXPECT_EQ(ui->lifes_int, 1);  // failcrash: the life step of the failure controller
  EXPECT_FALSE(wreck->active_self());
  EXPECT_TRUE(ui->vhc_cam->get_component<VehicleCamera>()->enabled());
  EXPECT_FLOAT_EQ(w.time_scale(), 1.0f);
}

// Should a later crash detach another child in place of the wreck, the visible part would lose the
// car as its parent, which is why that parent is checked after every crash.
TEST_F(HurdleTest, TheWreckGoesBackSoASecondCrashStripsNothingVisible) {
  ui->lifes_int = 3;
  events->on_collision_enter(*hurdle_col);
  seconds(2.2);
  ASSERT_EQ(wreck->parent(), car);
  // The child order is checked only where the engine can restore it; elsewhere the wreck need only
  // be a child of the car again.
  if (can_reorder_children(car)) {
    EXPECT_EQ(car->child(0), wreck);
  }
  EXPECT_FALSE(wreck->active_self());
  EXPECT_EQ(part->parent(), car);
  events->on_collision_enter(*hurdle_col);
  EXPECT_EQ(events->deathobj, wreck);
  EXPECT_EQ(part->parent(), car);
  EXPECT_TRUE(part->active_self());
  // A crash while the previous one is still running takes no further part either.
  events->on_collision_enter(*hurdle_col);
  EXPECT_EQ(part->parent(), car);
  seconds(2.2);
  EXPECT_EQ(wreck->parent(), car);
}

// The waits of 2.9 and 0.2 seconds bracket three seconds, one more than a crash with lives left
// takes. The rslider flag staying false is what stands for no revive offer.
TEST_F(HurdleTest, NoLivesLeftFailsWithoutAReviveOfferAfterThreeRealSeconds) {
  ui->lifes_int = 0;
  events->on_collision_enter(*hurdle_col);
  seconds(2.9);
  EXPECT_FALSE(ui->fail_panel->active_self());
  seconds(0.2);
  EXPECT_TRUE(ui->fail_panel->active_self());
  EXPECT_FALSE(ui->rslider);
  EXPECT_FLOAT_EQ(w.time_scale(), 1.0f);
  EXPECT_TRUE(logged("Fail_Mode_3_0"));
}

// The count must still be 4 after the full sequence, whereas a crash with 2 lives goes down to 1.
TEST_F(HurdleTest, MoreThanThreeLivesOnlyResetsTheCar) {
  ui->lifes_int = 4;
  events->on_collision_enter(*hurdle_col);
  seconds(2.2);
  EXPECT_EQ(ui->lifes_int, 4);
  EXPECT_NEAR(car->position().z, 100.0f, 1e-3f);
}

// With no child to detach, deathobj stays null and the sequence still has to run through to its
// end. Time returning to normal speed shows that it did.
TEST_F(CarEventsTest, ACarWithoutChildrenCrashesWithoutAWreck) {
  GameObject* bare = w.create_object("Bare");
  auto* rb = bare->add_component<RigidBody>();
  rb->use_gravity = false;
  auto* handler = bare->add_component<player_Car>();
  w.wake(bare);
  ui->lifes_int = 2;
  BoxCollider* h = zone("Hurdle");
  handler->on_collision_enter(*h);
  EXPECT_EQ(handler->deathobj, nullptr);
  seconds(2.5);
  EXPECT_FLOAT_EQ(w.time_scale(), 1.0f);
}

TEST_F(CarEventsTest, BarrierThrowsTheCarUpAndForward) {
  GameObject* sound = object("BarrierSound");
  // The sound is never handed to the handler, only tagged, so a started source means the handler
  // found it on its own.
  sound->set_tag("Sound");
  auto* src = sound->add_component<AudioSource>();
  grip->set_enabled(false);
  BoxCollider* barrier = zone("Barrier");
  events->on_collision_enter(*barrier);
  EXPECT_GE(src->play_started(), 0.0);
  // The forces reach the velocity in the next physics step, so one has to run before the checks.
  // On 1000 kg over 0.02 s, 150 N gives 0.003 m/s upward and 250 N gives 0.005 m/s forward.
  w.frame(World::kFixedStep);
  // Forces in newtons over one step on a 1000 kg car.
  EXPECT_NEAR(body->velocity().y, 150.0f / 1000 * World::kFixedStep, 1e-4f);
  EXPECT_NEAR(body->velocity().z, 250.0f / 1000 * World::kFixedStep, 1e-4f);
}

// No frame runs between the call and the check, so the car has to be hidden at once.
TEST_F(CarEventsTest, CaroffHidesTheCar) {
  events->caroff();
  EXPECT_FALSE(car->active_self());
}

}  // namespace
