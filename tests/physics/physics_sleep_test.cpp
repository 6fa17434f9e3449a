// Sleeping: a body at rest leaves the steps until something wakes it, and nothing the game can
// see changes on the way: where it lies, what it touches, the zones it is in.
#include <functional>
#include <string>

#include "tests/physics/physics_fixture.h"

using namespace engine;
using phystest::PhysicsTest;

namespace {

using Seen = std::vector<std::string>;

// A crate dropped onto the ground, left until it sleeps.
class SleepTest : public PhysicsTest {
 public:
  using PhysicsTest::physics;
  using PhysicsTest::steps;
  using PhysicsTest::world;
  void SetUp() override {
    PhysicsTest::SetUp();
    ground = box("ground", {0, -0.5f, 0}, {20, 1, 20});
    crate = body("crate", {0, 1, 0}, 5);
    steps(250);  // lands within a second, then 2 s still
    ASSERT_TRUE(crate->sleeping());
    rest = crate->game_object().position();
    seen().clear();
  }
  Vec3 pos() const { return crate->game_object().position(); }
  GameObject* ground;
  RigidBody* crate;
  Vec3 rest;
};

TEST_F(SleepTest, ASleepingBodyStaysWhereItCameToRest) {
  EXPECT_NEAR(rest.y, 0.5f, 0.01f);
  steps(100);
  EXPECT_TRUE(crate->sleeping());
  EXPECT_EQ(pos(), rest);
  EXPECT_EQ(crate->velocity(), Vec3());
  // Writing the velocity it has (the on-foot character does so every frame) wakes nothing.
  crate->set_velocity(crate->velocity());
  crate->set_angular_velocity({});
  steps(5);
  EXPECT_TRUE(crate->sleeping());
  EXPECT_EQ(seen(), Seen{});  // no second landing
}

struct WakeCase {
  const char* what;
  std::function<void(SleepTest&)> act;
  // What shows the crate took part in the steps after it.
  std::function<bool(SleepTest&)> moved;
};

class Wakes : public SleepTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(Wakes, AndTheBodyMovesAgain) {
  GetParam().act(*this);
  steps(1);
  EXPECT_FALSE(crate->sleeping()) << GetParam().what;
  steps(10);
  EXPECT_TRUE(GetParam().moved(*this)) << GetParam().what << ": now at " << pos().x << " "
                                       << pos().y << " " << pos().z;
}

bool fell(SleepTest& t) { return t.pos().y < t.rest.y - 0.05f; }
bool went_x(SleepTest& t) { return t.pos().x > t.rest.x + 0.01f; }

INSTANTIATE_TEST_SUITE_P(
    EachWrite, Wakes,
    ::testing::Values(
        WakeCase{"a force", [](SleepTest& t) { t.crate->add_force({2000, 0, 0}); }, went_x},
        WakeCase{"a velocity", [](SleepTest& t) { t.crate->set_velocity({1, 0, 0}); }, went_x},
        WakeCase{"a spin", [](SleepTest& t) { t.crate->set_angular_velocity({0, 5, 0}); },
                 [](SleepTest& t) { return t.crate->game_object().rotation() != Quat(); }},
        WakeCase{"a teleport into the air",
                 [](SleepTest& t) { t.crate->game_object().set_position({0, 3, 0}); },
                 [](SleepTest& t) { return t.pos().y < 2.99f && t.pos().y > 1; }},
        WakeCase{"gravity turned sideways",
                 [](SleepTest& t) { t.physics().set_gravity({30, -9.81f, 0}); }, went_x},
        WakeCase{"the ground switched off",
                 [](SleepTest& t) { t.ground->set_active(false); }, fell},
        WakeCase{"the ground destroyed", [](SleepTest& t) { t.world.destroy(t.ground); }, fell},
        WakeCase{"the ground moved away",
                 [](SleepTest& t) { t.ground->set_position({0, -0.5f, 50}); }, fell},
        WakeCase{"held still and released",
                 [](SleepTest& t) {
                   t.crate->kinematic = true;
                   t.steps(1);
                   t.crate->kinematic = false;
                   t.crate->add_force({2000, 0, 0});
                 },
                 went_x}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n) if (c == ' ') c = '_';
      return n;
    });

TEST_F(SleepTest, ABodyFallingOntoItWakesItAndBothSettle) {
  RigidBody* other = body("other", {0, 3, 0}, 5);
  steps(60);
  EXPECT_EQ(seen(), (Seen{"crate.hit(other)", "other.hit(crate)"}));
  EXPECT_NEAR(other->game_object().position().y, 1.5f, 0.02f);
  EXPECT_NEAR(pos().y, 0.5f, 0.02f);
}

TEST_F(SleepTest, AZoneSwitchedOnOrMovedWhereItSleepsIsEnteredAndLeft) {
  GameObject* zone = box("zone", {0, 0.5f, 0}, {3, 3, 3}, true);
  steps(2);
  EXPECT_EQ(seen(), (Seen{"zone.enter(crate)", "crate.enter(zone)"}));
  steps(200);  // the overlap stays while both sleep
  EXPECT_EQ(physics().overlap_count(), 1u);
  EXPECT_EQ(seen().size(), 2u);
  zone->set_position({30, 0.5f, 0});
  steps(2);
  EXPECT_EQ(seen().back(), "crate.exit(zone)");
  zone->set_position({0, 0.5f, 0});
  steps(2);
  EXPECT_EQ(seen().back(), "crate.enter(zone)");
}

TEST_F(PhysicsTest, ABodyDrivenEveryStepNeverSleeps) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  box("wall", {1.5f, 1, 0}, {1, 2, 4});
  RigidBody* b = body("pressed", {0, 0.5f, 0}, 5);
  for (int i = 0; i < 300; ++i) {
    b->add_force({50, 0, 0});  // against the wall: still, but pushed
    steps(1);
  }
  EXPECT_FALSE(b->sleeping());
}

TEST_F(PhysicsTest, AHeldBodyLeftWhereItIsSleepsAndWakesWhatRestsOnItWhenMoved) {
  RigidBody* lift = body("lift", {0, 0, 0}, 5, {4, 1, 4});
  lift->kinematic = true;
  RigidBody* crate = body("crate", {0, 1.5f, 0}, 5);
  steps(250);
  EXPECT_TRUE(lift->sleeping());
  EXPECT_TRUE(crate->sleeping());
  EXPECT_NEAR(crate->game_object().position().y, 1.0f, 0.01f);
  for (int i = 1; i <= 50; ++i) {  // up by 2 cm a step: the crate rides along
    lift->game_object().set_position({0, 0.02f * float(i), 0});
    steps(1);
    EXPECT_FALSE(lift->sleeping());
  }
  EXPECT_FALSE(crate->sleeping());
  // It rides along a little behind (the lift is placed, not driven), as it does awake.
  EXPECT_NEAR(crate->game_object().position().y, 1.92f, 0.01f);
  // Taken away from under it, the crate falls.
  lift->game_object().set_position({0, 0, 30});
  steps(10);
  EXPECT_NEAR(crate->game_object().position().y, 1.70f, 0.01f);
}

TEST_F(PhysicsTest, AStillTriggerRidingOnAHeldBodyKeepsAndFindsItsOverlaps) {
  box("road", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* door = world.create_object("door");
  door->set_position({0, 1, 0});
  door->add_component<RigidBody>()->kinematic = true;
  auto* t = door->add_component<BoxCollider>();
  t->is_trigger = true;
  t->size = {2, 3, 2};
  door->add_component<phystest::Listener>();
  world.wake(door);
  steps(5);
  EXPECT_EQ(seen(), (Seen{"door.enter(road)", "road.enter(door)"}));
  steps(200);
  EXPECT_EQ(seen().size(), 2u);
  // A zone switched on where it stands, and a body walking in, are met.
  box("zone", {0, 2.2f, 0}, {1, 0.5f, 1}, true);  // above the walker's way
  RigidBody* walker = body("walker", {-4, 1, 0}, 1, {0.5f, 0.5f, 0.5f}, false);
  walker->set_velocity({4, 0, 0});
  steps(40);
  EXPECT_EQ(seen(), (Seen{"door.enter(road)", "road.enter(door)", "door.enter(zone)",
                          "zone.enter(door)", "door.enter(walker)", "walker.enter(door)"}));
  // Moved away, it leaves all of them.
  door->set_position({0, 40, 0});
  steps(2);
  EXPECT_EQ(physics().overlap_count(), 0u);
}

}  // namespace
