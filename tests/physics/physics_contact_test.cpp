// Trigger and collision reports.
#include <cmath>

#include "engine/core/log.h"
#include "tests/physics/physics_fixture.h"

using namespace engine;
using phystest::Listener;
using phystest::PhysicsTest;

namespace {

using Seen = std::vector<std::string>;

// A zone at x = 0 and a body sliding through it along x.
class TriggerTest : public PhysicsTest {
 protected:
  // The base SetUp has to run first: it empties the report list, which is shared by all tests in
  // the process.
  void SetUp() override {
    PhysicsTest::SetUp();
    // The zone spans -1 to 1 on x and the car is 1 m wide, so they overlap while the car's centre
    // is between -1.5 and 1.5. Gravity is off for the car, which keeps it on the zone's height.
    zone = box("zone", {0, 0, 0}, {2, 2, 2}, true);
    car = body("car", {-3, 0, 0}, 1, {1, 1, 1}, false);
  }
  void drive_through() {
    car->set_velocity({5, 0, 0});
    // A step is 0.02 s, so 5 m/s gives 0.1 m a step: the car touches the zone after about 15
    // steps, leaves it after about 45 and ends near x = 7.
    steps(100);  // 10 m
  }
  GameObject* zone;
  RigidBody* car;
};

TEST_F(TriggerTest, EnterOnceAndExitOnceOnBothSides) {
  drive_through();
  // Each event is told to the zone's side first and then to the car's, and the lists in this class
  // rely on that order.
  EXPECT_EQ(seen(), (Seen{"zone.enter(car)", "car.enter(zone)", "zone.exit(car)", "car.exit(zone)"}));
}

TEST_F(TriggerTest, DisablingTheZoneEndsTheOverlapOnce) {
  car->set_velocity({5, 0, 0});
  // 20 steps carry the car 2 m, from x = -3 to -1, so its front half is in the zone.
  steps(20);  // inside
  ASSERT_EQ(seen(), (Seen{"zone.enter(car)", "car.enter(zone)"}));
  zone->get_component<BoxCollider>()->set_enabled(false);
  // The car drives on through the space of the disabled zone and out of it, which must not add a
  // second exit.
  steps(100);
  EXPECT_EQ(seen(), (Seen{"zone.enter(car)", "car.enter(zone)", "zone.exit(car)", "car.exit(zone)"}));
}

TEST_F(TriggerTest, ADisabledColliderReportsNothing) {
  zone->get_component<BoxCollider>()->set_enabled(false);
  drive_through();
  EXPECT_TRUE(seen().empty());
  EXPECT_EQ(physics().overlap_count(), 0u);
}

TEST_F(TriggerTest, AHeldStillBodyMovedIntoAZoneEntersIt) {
  car->kinematic = true;
  // The body is first stepped while held outside the zone, so the entry has to come from the
  // position written next, with no velocity involved.
  steps(2);
  car->game_object().set_position({0, 0, 0});
  steps(3);
  EXPECT_EQ(seen(), (Seen{"zone.enter(car)", "car.enter(zone)"}));
}

TEST_F(TriggerTest, DestroyingTheBodyExitsTheZoneButNotTheBody) {
  car->set_velocity({5, 0, 0});
  steps(20);
  world.destroy(&car->game_object());
  steps(2);
  // The car's listener is destroyed with the car, so the matching "car.exit(zone)" is missing. The
  // car pointer must not be used after the destroy.
  EXPECT_EQ(seen(), (Seen{"zone.enter(car)", "car.enter(zone)", "zone.exit(car)"}));
}

TEST_F(TriggerTest, AScenelessTeardownReachesNoDestroyedComponent) {
  car->set_velocity({5, 0, 0});
  steps(20);
  world.destroy(zone);  // the zone's own components are going: only the car hears
  steps(1);
  EXPECT_EQ(seen(), (Seen{"zone.enter(car)", "car.enter(zone)", "car.exit(zone)"}));
}

TEST_F(TriggerTest, EveryOneOfManyComponentsHearsInOrder) {
  // More than a report keeps at hand without the heap.
  for (int i = 0; i < 39; ++i) zone->add_component<Listener>();
  // box() already woke the zone, before these listeners existed, so it is woken again for them.
  world.wake(zone);
  car->set_velocity({5, 0, 0});
  steps(20);
  // 39 added listeners and the one from box() make 40, and all of them are told before the car's
  // side is.
  Seen want(40, "zone.enter(car)");
  want.push_back("car.enter(zone)");
  EXPECT_EQ(seen(), want);
}

// Switches its own object's collider off at the first report it gets.
class Closer : public Component {
 public:
  // This changes the collider in the middle of a dispatch, while reports for the same step are
  // still to be given out.
  void on_trigger_enter(Collider&) override {
    ++count;
    get_component<BoxCollider>()->set_enabled(false);
  }
  int count = 0;
};

TEST_F(PhysicsTest, AColliderSwitchedOffInAReportTakesPartInNoLaterOne) {
  GameObject* finish = world.create_object("finish");
  finish->add_component<BoxCollider>()->is_trigger = true;
  finish->get_component<BoxCollider>()->size = {4, 4, 4};
  // The closer is added before the listener because hooks run in the order the components were
  // added; the listener then shows that the current report is still finished.
  auto* closer = finish->add_component<Closer>();
  finish->add_component<Listener>();
  world.wake(finish);
  // Two bodies reach the zone in the same step.
  RigidBody* a = body("a", {-3, 0, -1}, 1, {1, 1, 1}, false);
  // The bodies mirror each other and keep to lanes at z = -1 and z = 1, with 1 m between their
  // sides, so they pass without a collision. Each has 0.5 m to go to the zone's face, about 5
  // steps.
  RigidBody* b = body("b", {3, 0, 1}, 1, {1, 1, 1}, false);
  a->set_velocity({5, 0, 0});
  b->set_velocity({-5, 0, 0});
  // After 40 steps body a is near x = 1, still within the zone's 2 m half width, so its exit comes
  // from the collider being off and not from driving out.
  steps(40);
  EXPECT_EQ(closer->count, 1);
  // The listener after the closer on the same object still hears the first entry; the other
  // body's entry is never reported, and the first one leaves once.
  EXPECT_EQ(seen(), (Seen{"finish.enter(a)", "a.enter(finish)", "finish.exit(a)", "a.exit(finish)"}));
}

// Switches the listener on its object off when it hears anything.
class Muter : public Component {
 public:
  // Disabling takes effect within the running dispatch: the listener comes later on the same
  // object and is passed over.
  void on_trigger_enter(Collider&) override { get_component<Listener>()->set_enabled(false); }
};

TEST_F(PhysicsTest, AComponentSwitchedOffByAnEarlierHookHearsNothing) {
  GameObject* z = world.create_object("z");
  z->add_component<BoxCollider>()->is_trigger = true;
  // The muter must be added ahead of the listener, or the listener would have noted the entry
  // before being switched off.
  z->add_component<Muter>();
  z->add_component<Listener>();
  world.wake(z);
  RigidBody* a = body("a", {-3, 0, 0}, 1, {1, 1, 1}, false);
  a->set_velocity({5, 0, 0});
  steps(30);
  // Muting touches one component on z; the other side of the pair is still told. The body has come
  // about 3 m, to the middle of the zone, so no exit follows.
  EXPECT_EQ(seen(), (Seen{"a.enter(z)"}));
}

TEST_F(PhysicsTest, CollisionsReportTheOtherColliderOnceAtFirstContact) {
  // The ground's top is at y = 0 and the body is 1 m high, so at y = 0.5 it starts out resting on
  // it.
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  box("wall", {3, 1, 0}, {1, 2, 4});
  RigidBody* b = body("b", {0, 0.5f, 0}, 1);
  steps(10);
  ASSERT_EQ(seen(), (Seen{"ground.hit(b)", "b.hit(ground)"}));
  // The body's front is 2 m from the wall's face at x = 2.5, which takes about 17 steps at 6 m/s
  // without friction. The ground stays in contact during the slide and is not reported again.
  b->set_velocity({6, 0, 0});
  steps(60);
  EXPECT_EQ(seen(), (Seen{"ground.hit(b)", "b.hit(ground)", "wall.hit(b)", "b.hit(wall)"}));
}

TEST_F(PhysicsTest, ChildColliderReportsReachTheBodysObject) {
  GameObject* z = box("zone", {0, 0, 0}, {2, 2, 2}, true);
  (void)z;
  GameObject* car = world.create_object("car");
  car->set_position({-4, 0, 0});
  // The body's object has no collider of its own; its shape comes from the bumper child.
  auto* rb = car->add_component<RigidBody>();
  rb->use_gravity = false;
  car->add_component<Listener>();
  GameObject* bumper = world.create_object("bumper", car);
  bumper->add_component<BoxCollider>();
  // Waking comes after the child is complete, so that the body and the child's collider start
  // together.
  world.wake(car);
  rb->set_velocity({5, 0, 0});
  steps(30);
  // The two sides name different objects: the zone is given the collider that touched it, the
  // bumper, while the hook runs on the object that holds the body, the car.
  EXPECT_EQ(seen(), (Seen{"zone.enter(bumper)", "car.enter(zone)"}));
}

TEST_F(PhysicsTest, ConsoleDispatchRunsBothSidesAndSkipsInactiveObjects) {
  GameObject* z = box("zone", {0, 0, 0}, {2, 2, 2}, true);
  // At x = 10 the car is far from the zone and no step is run, so the reports below can come from
  // the direct dispatch calls alone.
  RigidBody* b = body("car", {10, 0, 0}, 1, {1, 1, 1}, false);
  auto& zc = *z->get_component<BoxCollider>();
  auto& bc = *b->get_component<BoxCollider>();
  dispatch_trigger_enter(zc, bc);
  dispatch_collision(zc, bc);
  // An inactive object hears nothing, but the other side is still told about it, hence the lone
  // "car.exit(zone)".
  z->set_active(false);
  dispatch_trigger_exit(zc, bc);
  EXPECT_EQ(seen(), (Seen{"zone.enter(car)", "car.enter(zone)", "zone.hit(car)", "car.hit(zone)",
                          "car.exit(zone)"}));
}

}  // namespace

namespace {

TEST_F(PhysicsTest, AnUnloadReachesOnlyWhatSurvivesIt) {
  // A persistent zone keeps listening; the scene's car and its own zone go with the scene.
  GameObject* keep = world.create_object("keep");
  keep->add_component<BoxCollider>()->is_trigger = true;
  keep->get_component<BoxCollider>()->size = {4, 4, 4};
  keep->add_component<Listener>();
  world.make_persistent(keep);
  world.wake(keep);
  // The scene's objects are left at the default position, so the car starts inside both zones and
  // needs no driving.
  world.register_scene("Level", SceneSource{nullptr, [](World& w, std::string&) {
                                              GameObject* z = w.create_object("zone");
                                              z->add_component<BoxCollider>()->is_trigger = true;
                                              z->add_component<Listener>();
                                              GameObject* car = w.create_object("car");
                                              auto* b = car->add_component<RigidBody>();
                                              b->use_gravity = false;
                                              car->add_component<BoxCollider>();
                                              car->add_component<Listener>();
                                              return true;
                                            }});
  world.register_scene("Empty", SceneSource{nullptr, [](World&, std::string&) { return true; }});
  ASSERT_TRUE(world.load_scene_now("Level"));
  steps(2);
  // The two zones overlap each other as well, yet no report pairs them: neither is on a body.
  ASSERT_EQ(seen(), (Seen{"keep.enter(car)", "car.enter(keep)", "zone.enter(car)", "car.enter(zone)"}));
  ASSERT_TRUE(world.load_scene_now("Empty"));
  steps(2);
  // The car and the scene's zone go together, so neither hears of the other; the persistent zone
  // is the one listener left to be told.
  EXPECT_EQ(seen(), (Seen{"keep.enter(car)", "car.enter(keep)", "zone.enter(car)", "car.enter(zone)",
                          "keep.exit(car)"}));
  EXPECT_EQ(physics().overlap_count(), 0u);
  EXPECT_EQ(physics().body_count(), 0u);
}

TEST_F(PhysicsTest, AChildDetachedFromItsBodyStaysBehindAsStaticGeometry) {
  box("ground", {0, -0.5f, 0}, {100, 1, 100});
  GameObject* car = world.create_object("car");
  car->set_position({0, 0.5f, 0});
  auto* rb = car->add_component<RigidBody>();
  car->add_component<BoxCollider>();
  GameObject* wreck = world.create_object("wreck", car);
  // The wreck sits 1 m above the car's centre, at y = 1.5 in the world, and counts as part of the
  // car's body until it is detached.
  wreck->set_local_position({0, 1, 0});
  wreck->add_component<BoxCollider>();
  world.wake(car);
  steps(5);
  wreck->set_parent(nullptr);
  rb->set_velocity({5, 0, 0});
  steps(50);
  // One second at 5 m/s is 5 m at most; the limit of 2 leaves room for friction on the ground.
  EXPECT_GT(car->position().x, 2);
  EXPECT_NEAR(wreck->position().x, 0, 1e-3f);
  RaycastHit hit;
  ASSERT_TRUE(physics().raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider->game_object().name(), "wreck");
  // A null body in the hit marks static geometry: the detached collider no longer refers to the
  // car's body.
  EXPECT_EQ(hit.body, nullptr);
}

TEST_F(PhysicsTest, NonFiniteSceneValuesAreReportedAndReplaced) {
  // The log is shared by the whole process, so the search starts after the lines that are there
  // already.
  size_t from = Log::instance().lines().size();
  GameObject* o = world.create_object("bad");
  auto* c = o->add_component<BoxCollider>();
  c->size = {std::nanf(""), 1, 1};
  auto* b = o->add_component<RigidBody>();
  b->mass = std::nanf("");
  b->drag = std::nanf("");
  world.wake(o);
  // This value arrives after the wake, so it has to be caught on the call and not by the checks on
  // scene values.
  b->add_force({std::nanf(""), 0, 0});
  steps(10);
  EXPECT_TRUE(std::isfinite(o->position().y));
  EXPECT_LT(o->position().y, 0);  // it fell, as a body of some mass does
  bool reported = false;
  for (size_t i = from; i < Log::instance().lines().size(); ++i)
    reported = reported || Log::instance().lines()[i].find("bad has a non-finite collider size") != std::string::npos;
  EXPECT_TRUE(reported);
}

}  // namespace

namespace {

TEST_F(TriggerTest, HoldingAndReleasingABodyInsideAZoneKeepsTheOverlap) {
  car->set_velocity({5, 0, 0});
  steps(20);
  ASSERT_EQ(seen().size(), 2u);
  car->kinematic = true;
  // Held for 5 steps and then free for 5, the car could add at most about 1 m even at its old
  // speed, which leaves it well inside the zone.
  steps(5);
  car->kinematic = false;
  steps(5);
  EXPECT_EQ(seen().size(), 2u);
  EXPECT_EQ(physics().overlap_count(), 1u);
}

TEST_F(PhysicsTest, ATriggerRidingOnABodyMeetsAZone) {
  GameObject* zone = box("zone", {0, 0, 0}, {2, 2, 2}, true);
  (void)zone;
  GameObject* walker = world.create_object("walker");
  walker->set_position({-4, 0, 0});
  auto* rb = walker->add_component<RigidBody>();
  rb->use_gravity = false;
  walker->add_component<BoxCollider>()->center = {0, 0, 3};  // the body's own shape, off the path
  GameObject* picker = world.create_object("picker", walker);
  auto* t = picker->add_component<BoxCollider>();
  t->is_trigger = true;
  picker->add_component<Listener>();
  world.wake(walker);
  rb->set_velocity({5, 0, 0});
  steps(30);
  EXPECT_EQ(seen(), (Seen{"zone.enter(picker)", "picker.enter(zone)"}));
  // The child has no offset, so its trigger must keep to the walker's position as the body moves.
  EXPECT_NEAR(picker->position().x, walker->position().x, 1e-5f);
}

TEST_F(PhysicsTest, AConvexHullBodyRestsOnAHullRamp) {
  GameObject* ramp = world.create_object("ramp");
  auto* hull = ramp->add_component<MeshCollider>();
  // A wedge that rises from y = 0 at z = -5 to y = 1 at z = 5, so its surface is at y = 0.5 in the
  // middle.
  hull->points = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {-5, 1, 5}, {5, 1, 5}};
  world.wake(ramp);
  GameObject* rock = world.create_object("rock");
  rock->set_position({0, 3, 0});
  auto* rb = rock->add_component<RigidBody>();
  rb->mass = 5;
  auto* shape = rock->add_component<MeshCollider>();
  shape->points = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                   {-0.5f, 0.5f, -0.5f},  {0.5f, 0.5f, -0.5f},  {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f}};
  world.wake(rock);
  steps(100);
  // On the slope (about 5.7 degrees) it comes down onto the surface at x = 0.
  EXPECT_GT(rock->position().y, 0.5f);
  // With its 0.5 half height the rock's centre rests near y = 1 there; the bounds allow for tilt
  // and some sliding along z.
  EXPECT_LT(rock->position().y, 1.3f);
}

}  // namespace

// A held-still body put from one zone straight into the next, or into two at once: in each step
// the zones it left are exited and those it came into entered, and a zone it stays in hears
// nothing more, however long it stays.
TEST_F(TriggerTest, ZonesLeftAndEnteredInOneStepAndZonesStayedIn) {
  // The zones lie edge to edge: -1 to 1, 1 to 3 and 3 to 5. At x = 2 the 1 m wide car is in zone2
  // alone, at x = 1 it reaches into zone and zone2.
  box("zone2", {2, 0, 0}, {2, 2, 2}, true);
  box("zone3", {4, 0, 0}, {2, 2, 2}, true);
  car->kinematic = true;
  auto put = [&](float x) {
    car->game_object().set_position({x, 0, 0});
    steps(30);
  };
  put(0);
  put(2);
  put(1);  // in zone and zone2
  zone->get_component<BoxCollider>()->set_enabled(false);
  steps(30);
  put(4);
  // Where one step brings both, as in the move from 0 to 2, the exits come before the entries.
  EXPECT_EQ(seen(), (Seen{"zone.enter(car)", "car.enter(zone)",
                          "zone.exit(car)", "car.exit(zone)", "zone2.enter(car)", "car.enter(zone2)",
                          "zone.enter(car)", "car.enter(zone)",
                          "zone.exit(car)", "car.exit(zone)",
                          "zone2.exit(car)", "car.exit(zone2)", "zone3.enter(car)", "car.enter(zone3)"}));
  EXPECT_EQ(physics().overlap_count(), 1u);
}
