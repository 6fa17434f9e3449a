// Bodies: force modes, drag, holding still, constraints, teleports and compound shapes.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/physics_internal.h"
#include "tests/physics/physics_fixture.h"

using namespace engine;
using phystest::PhysicsTest;

namespace {

struct ModeCase {
  ForceMode mode;
  float mass;
  float expected_dv;  // after one step of a push of 10 along x
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModes, OneStepChangesVelocityAsTheModeSays) {
  const ModeCase& c = GetParam();
  RigidBody* b = body("b", {0, 10, 0}, c.mass, {1, 1, 1}, false);
  steps(1);
  b->add_force({10, 0, 0}, c.mode);
  steps(1);
  EXPECT_NEAR(b->velocity().x, c.expected_dv, 1e-4f);
  EXPECT_NEAR(b->velocity().y, 0, 1e-6f);
}

// dt = 0.02: a force of 10 N moves 1 kg by 0.2 m/s and 10 kg by 0.02 m/s; an acceleration of
// 10 m/s² gives 0.2 m/s to both; an impulse of 10 N·s gives 10 and 1 m/s; a velocity change 10.
INSTANTIATE_TEST_SUITE_P(
    TwoMasses, ForceModes,
    ::testing::Values(ModeCase{ForceMode::Force, 1, 0.2f}, ModeCase{ForceMode::Force, 10, 0.02f},
                      ModeCase{ForceMode::Acceleration, 1, 0.2f},
                      ModeCase{ForceMode::Acceleration, 10, 0.2f},
                      ModeCase{ForceMode::Impulse, 1, 10.0f}, ModeCase{ForceMode::Impulse, 10, 1.0f},
                      ModeCase{ForceMode::VelocityChange, 1, 10.0f},
                      ModeCase{ForceMode::VelocityChange, 10, 10.0f}));

TEST_F(PhysicsTest, GravityPullsAndTheGroundHolds) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  RigidBody* b = body("b", {0, 2, 0}, 5);
  steps(150);
  EXPECT_NEAR(b->game_object().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(b->velocity().length(), 0, 0.05f);
}

TEST_F(PhysicsTest, DragFollowsTheStepRule) {
  RigidBody* b = body("b", {0, 0, 0}, 2, {1, 1, 1}, false);
  b->drag = 5;
  b->set_velocity({10, 0, 0});
  steps(1);
  EXPECT_NEAR(b->velocity().x, 10.0f / (1 + 5 * 0.02f), 1e-4f);
}

TEST_F(PhysicsTest, Drag1000StopsAMovingBodyWithinASecond) {
  box("ground", {0, -0.5f, 0}, {400, 1, 400});
  RigidBody* b = body("car", {0, 0.75f, 0}, 1200, {2, 1.5f, 4});
  b->set_velocity({0, 0, 28});
  b->drag = 1000;
  steps(50);
  EXPECT_LT(b->velocity().length(), 0.1f);
  EXPECT_LT(b->game_object().position().z, 2.0f);
}

TEST_F(PhysicsTest, AHeldStillBodyIgnoresForcesUntilReleased) {
  RigidBody* b = body("b", {0, 5, 0}, 1);
  b->kinematic = true;
  for (int i = 0; i < 25; ++i) {
    b->add_force({100, 0, 0});
    steps(1);
  }
  EXPECT_EQ(b->game_object().position(), Vec3(0, 5, 0));
  EXPECT_EQ(b->velocity(), Vec3());
  b->kinematic = false;
  b->add_force({100, 0, 0});
  steps(1);
  EXPECT_GT(b->game_object().position().x, 0.01f);
  EXPECT_LT(b->game_object().position().y, 5.0f);
}

TEST_F(PhysicsTest, AHeldStillBodyFollowsItsTransform) {
  RigidBody* b = body("b", {0, 5, 0}, 1);
  b->kinematic = true;
  steps(1);
  b->game_object().set_position({3, 4, 5});
  steps(3);
  EXPECT_EQ(b->game_object().position(), Vec3(3, 4, 5));
}

TEST_F(PhysicsTest, FreezingRotationStopsSpin) {
  RigidBody* b = body("b", {0, 5, 0}, 1, {1, 1, 1}, false);
  b->set_angular_velocity({0, 3, 0});
  steps(5);
  Quat spun = b->game_object().rotation();
  EXPECT_GT(angle_between(spun, Quat{}), 10.0f);
  b->constraints = RigidBody::kFreezeRotation;
  steps(1);
  Quat frozen = b->game_object().rotation();
  steps(20);
  EXPECT_LT(angle_between(frozen, b->game_object().rotation()), 0.01f);
  EXPECT_EQ(b->angular_velocity(), Vec3());
  b->add_torque({0, 50, 0});
  steps(5);
  EXPECT_LT(angle_between(frozen, b->game_object().rotation()), 0.01f);
}

TEST_F(PhysicsTest, FreezingPositionAxesKeepsThemAndFreesTheOthers) {
  RigidBody* b = body("b", {0, 5, 0}, 1);
  b->constraints = RigidBody::kFreezePositionY | RigidBody::kFreezePositionX;
  b->set_velocity({4, 4, 4});
  steps(10);
  Vec3 p = b->game_object().position();
  EXPECT_FLOAT_EQ(p.y, 5);
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_NEAR(p.z, 4 * 0.2f, 0.01f);
}

TEST_F(PhysicsTest, SettingTheTransformTeleportsAndKeepsVelocity) {
  RigidBody* b = body("b", {0, 5, 0}, 1, {1, 1, 1}, false);
  b->set_velocity({1, 0, 0});
  steps(2);
  b->game_object().set_position({100, 0, 0});
  steps(1);
  EXPECT_NEAR(b->game_object().position().x, 100.02f, 1e-3f);
  EXPECT_NEAR(b->velocity().x, 1, 1e-5f);
}

TEST_F(PhysicsTest, ChildCollidersArePartsOfTheBody) {
  box("ground", {0, -0.5f, 0}, {50, 1, 50});
  GameObject* o = world.create_object("car");
  o->set_position({0, 3, 0});
  auto* b = o->add_component<RigidBody>();
  b->mass = 10;
  GameObject* left = world.create_object("left", o);
  left->set_local_position({-2, 0, 0});
  left->add_component<BoxCollider>();
  GameObject* right = world.create_object("right", o);
  right->set_local_position({2, 0, 0});
  right->add_component<BoxCollider>();
  world.wake(o);
  steps(150);
  // Resting on two feet 4 m apart, level: one body, two parts.
  EXPECT_NEAR(o->position().y, 0.5f, 0.05f);
  EXPECT_LT(angle_between(o->rotation(), Quat{}), 1.0f);
  EXPECT_NEAR(left->position().x, -2, 0.05f);
  EXPECT_EQ(physics().body_count(), 1u);
}

TEST_F(PhysicsTest, RaycastsFindTheNearestColliderAndSkipTriggersAndTheIgnoredBody) {
  box("floor", {0, -0.5f, 0}, {10, 1, 10});
  box("zone", {0, 2, 0}, {4, 1, 4}, true);
  RigidBody* b = body("b", {0, 5, 0}, 1, {1, 1, 1}, false);
  RaycastHit hit;
  ASSERT_TRUE(physics().raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider->game_object().name(), "b");
  EXPECT_EQ(hit.body, b);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  ASSERT_TRUE(physics().raycast({0, 10, 0}, {0, -1, 0}, 20, hit, {b, false}));
  EXPECT_EQ(hit.collider->game_object().name(), "floor");
  EXPECT_NEAR(hit.point.y, 0, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
  ASSERT_TRUE(physics().raycast({0, 10, 0}, {0, -1, 0}, 20, hit, {b, true}));
  EXPECT_EQ(hit.collider->game_object().name(), "zone");
  EXPECT_FALSE(physics().raycast({0, 10, 0}, {0, 1, 0}, 20, hit));
}

// Rays cast together (a car's wheels) find exactly what each would find alone, ties between
// touching boxes included: a field of tilted, touching and overlapping boxes, wedges, zones and a
// body, with groups of rays from everywhere, straight down and at slants.
TEST_F(PhysicsTest, RaysCastTogetherFindWhatEachFindsAlone) {
  engine::Random rng(7);
  auto r = [&](float lo, float hi) { return lo + (hi - lo) * rng.value(); };
  for (int i = 0; i < 120; ++i) {
    GameObject* o = box("b" + std::to_string(i), {float(i % 12) * 2, r(-1, 1), float(i / 12) * 2},
                        {2, r(0.5f, 2), 2}, i % 9 == 0, false);
    if (i % 3 == 0) o->set_euler_angles({r(-20, 20), r(0, 90), r(-20, 20)});
  }
  GameObject* ramp = world.create_object("ramp");
  ramp->set_position({6, 0, 6});
  ramp->add_component<WedgeCollider>()->size = {4, 2, 8};
  world.wake(ramp);
  RigidBody* car = body("car", {10, 3, 10}, 1, {2, 1, 4}, false);
  steps(1);
  int hits = 0;
  for (int g = 0; g < 400; ++g) {
    Vec3 c{r(-2, 26), r(-1, 4), r(-2, 22)};
    if (g % 4 == 0) c = {float(int(r(0, 12))) * 2 + 1, 3, float(int(r(0, 10))) * 2 + 1};  // seams
    Vec3 dir = g % 2 ? Vec3{0, -1, 0} : Vec3{r(-0.5f, 0.5f), -1, r(-0.5f, 0.5f)};
    Vec3 o[4] = {c + Vec3{-1, 0, -2}, c + Vec3{1, 0, -2}, c + Vec3{-1, 0, 2}, c + Vec3{1, 0, 2}};
    const RaycastFilter filters[3] = {{}, {car, false}, {car, true}};
    const RaycastFilter& f = filters[g % 3];
    const float reach = g % 5 == 0 ? 30.0f : 3.0f;
    RaycastHit together[4];
    bool found[4];
    physics().raycasts(o, 4, dir, reach, together, found, f);
    for (int i = 0; i < 4; ++i) {
      RaycastHit alone;
      const bool hit = physics().raycast(o[i], dir, reach, alone, f);
      ASSERT_EQ(found[i], hit) << "group " << g << " ray " << i;
      if (!hit) continue;
      ++hits;
      EXPECT_EQ(together[i].collider, alone.collider) << "group " << g << " ray " << i;
      EXPECT_EQ(together[i].body, alone.body);
      EXPECT_EQ(together[i].distance, alone.distance);
      EXPECT_EQ(together[i].point, alone.point);
      EXPECT_EQ(together[i].normal, alone.normal);
    }
  }
  EXPECT_GT(hits, 800);
}

TEST_F(PhysicsTest, AWedgeIsARamp) {
  GameObject* ramp = world.create_object("ramp");
  auto* w = ramp->add_component<WedgeCollider>();
  w->size = {4, 2, 8};
  world.wake(ramp);
  RaycastHit hit;
  ASSERT_TRUE(physics().raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);  // half way up: floor at -1, top 1
  ASSERT_TRUE(physics().raycast({0, 10, 3.9f}, {0, -1, 0}, 20, hit));
  EXPECT_NEAR(hit.point.y, 0.975f, 0.02f);
  EXPECT_NEAR(hit.normal.z, -std::sin(std::atan(2.0f / 8.0f)), 0.01f);
}

TEST_F(PhysicsTest, StaticCollidersFollowTheirObjectsAncestorsAndFieldChanges) {
  // A platform under a holder: moving the holder, re-parenting, resizing through
  // fields_changed each show in the next step's raycast.
  GameObject* holder = world.create_object("holder");
  world.wake(holder);
  GameObject* plat = box("plat", {0, 0, 0}, {2, 1, 2}, false, false);
  plat->set_parent(holder);
  box("far", {500, 0, 0}, {1, 1, 1}, false, false);  // an untouched one
  steps(1);
  RaycastHit hit;
  auto top_at = [&](float x) {
    return physics().raycast({x, 10, 0}, {0, -1, 0}, 20, hit) ? hit.point.y : -99.0f;
  };
  EXPECT_NEAR(top_at(0), 0.5f, 1e-3f);
  holder->set_position({0, 3, 0});
  steps(1);
  EXPECT_NEAR(top_at(0), 3.5f, 1e-3f);
  GameObject* other = world.create_object("other");
  other->set_position({10, 0, 0});
  world.wake(other);
  plat->set_parent(other, false);
  steps(1);
  EXPECT_NEAR(top_at(10), 0.5f, 1e-3f);
  EXPECT_EQ(top_at(0), -99.0f);
  auto* c = plat->get_component<BoxCollider>();
  c->size = {2, 5, 2};
  c->fields_changed();
  steps(1);
  EXPECT_NEAR(top_at(10), 2.5f, 1e-3f);
  EXPECT_NEAR(top_at(500), 0.5f, 1e-3f);
}

}  // namespace

// Pre-step listeners may remove themselves or others and add new ones while they run: a removed
// one runs no more (a later one removed in the same step not even then), an added one runs from
// the step it was added in.
TEST_F(PhysicsTest, PreStepListenersChangedWhileTheyRun) {
  PhysicsWorld& pw = physics();
  std::vector<std::string> ran;
  uint64_t self = 0, later = 0, added = 0;
  self = pw.add_pre_step([&](float) {
    ran.push_back("self");
    pw.remove_pre_step(self);
    pw.remove_pre_step(later);
    added = pw.add_pre_step([&](float) { ran.push_back("added"); });
  });
  later = pw.add_pre_step([&](float) { ran.push_back("later"); });
  uint64_t stays = pw.add_pre_step([&](float) { ran.push_back("stays"); });
  steps(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"self", "stays", "added", "stays", "added"}));
  pw.remove_pre_step(added);
  pw.remove_pre_step(stays);
  ran.clear();
  steps(1);
  EXPECT_TRUE(ran.empty());
}

// What a body is set up with is read again before each step: a change between steps (of the
// world's gravity, the body's gravity flag, mass, drag, holding still) counts from the next one.
TEST_F(PhysicsTest, SettingsChangedBetweenStepsCountFromTheNextStep) {
  RigidBody* b = body("b", {0, 100, 0}, 2);
  b->angular_drag = 0;
  float last = 0;
  auto dv = [&] {  // the change of the vertical velocity over one step
    last = b->velocity().y;
    steps(1);
    return b->velocity().y - last;
  };
  steps(1);
  EXPECT_NEAR(dv(), -9.81f * 0.02f, 1e-4f);
  physics().set_gravity({0, -2, 0});
  EXPECT_NEAR(dv(), -2 * 0.02f, 1e-4f);
  b->use_gravity = false;
  EXPECT_NEAR(dv(), 0, 1e-6f);
  b->use_gravity = true;
  b->mass = 4;  // gravity pulls every mass alike; a push of 8 N lifts 4 kg by 2 m/s²
  b->add_force({0, 8, 0});
  EXPECT_NEAR(dv(), 0, 1e-5f);
  b->mass = 0.5f;
  b->add_force({0, 8, 0});
  EXPECT_NEAR(dv(), (16 - 2) * 0.02f, 1e-4f);
  b->drag = 5;
  const float v = b->velocity().y;
  steps(1);
  EXPECT_NEAR(b->velocity().y, v / (1 + 5 * 0.02f) - 2 * 0.02f, 1e-4f);  // drag, then the step
  b->kinematic = true;
  steps(2);
  EXPECT_EQ(b->velocity(), Vec3{});
  b->kinematic = false;
  b->drag = 0;
  steps(1);
  EXPECT_NEAR(dv(), -2 * 0.02f, 1e-4f);
}

// A body below a moved, turned and scaled holder: the pose written back after a step is the one
// set_position and set_rotation give for the body's pose, and what lies below the body reads it;
// moving the holder between steps carries the body along.
TEST_F(PhysicsTest, ABodyBelowAHolderWritesItsPoseAsTheSettersDo) {
  box("ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* holder = world.create_object("holder");
  holder->set_position({3, 1, -2});
  holder->set_rotation(Quat::euler(0, 30, 10));
  holder->set_local_scale({2, 2, 2});
  GameObject* car = world.create_object("car", holder);
  car->set_local_position({1, 0.5f, 0});
  auto* rb = car->add_component<RigidBody>();
  rb->center_of_mass = {0, -0.1f, 0.2f};
  car->add_component<BoxCollider>()->size = {1, 0.5f, 2};
  GameObject* wheel = world.create_object("wheel", car);
  wheel->set_local_position({0.5f, -0.25f, 0.8f});
  GameObject* probe = world.create_object("probe", holder);
  world.wake(holder);
  rb->set_velocity({1, 2, 3});
  rb->set_angular_velocity({0.5f, 1, 0});
  for (int i = 0; i < 4; ++i) {
    steps(3);
    ASSERT_EQ(physics().body_count(), 1u);
    const BodyState& bs = *physics().impl().bodies[0];
    const btTransform& t = bs.rb->getWorldTransform();
    btQuaternion q;
    t.getBasis().getRotation(q);
    probe->set_position(bullet::from_bt(t(bullet::to_bt(-bs.com))));
    probe->set_rotation(bullet::from_bt(q));
    EXPECT_EQ(car->local_position(), probe->local_position());
    EXPECT_EQ(car->local_rotation(), probe->local_rotation());
    EXPECT_EQ(car->position(), probe->position());
    EXPECT_EQ(wheel->position(), car->transform_point(wheel->local_position()));
  }
  const float y = car->position().y, com_y = rb->world_center_of_mass().y;
  holder->set_position(holder->position() + Vec3{0, 5, 0});
  steps(1);
  EXPECT_NEAR(car->position().y, y + 5, 0.2f);
  EXPECT_NEAR(rb->world_center_of_mass().y, com_y + 5, 0.2f);
}

// A body of several parts touching several things at once: each part's contact is its own pair.
TEST_F(PhysicsTest, EachPartOfABodyReportsItsOwnContacts) {
  box("pad1", {-2, -0.5f, 0}, {2, 1, 2});
  box("pad2", {2, -0.5f, 0}, {2, 1, 2});
  GameObject* cart = world.create_object("cart");
  cart->set_position({0, 0.3f, 0});
  cart->add_component<RigidBody>();
  for (float x : {-2.0f, 2.0f}) {
    GameObject* part = world.create_object(x < 0 ? "front" : "back", cart);
    part->set_local_position({x, 0, 0});
    part->add_component<BoxCollider>()->size = {1, 0.5f, 1};
  }
  world.wake(cart);
  steps(20);
  std::vector<std::string> got = seen(), want{"pad1.hit(front)", "pad2.hit(back)"};
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
}
