// One fixed step of a typical level through the engine's physics layer, next to a bare Bullet
// world holding the same shapes with the same settings, in the same run.
//
// The level: a ground, N static boxes beside a lane, 60 trigger zones across the lane, 10
// dynamic boxes resting on the ground, and the car sliding down the lane at 20 m/s through the
// zones (moved back to the start at the lane's end). Compare BM_EngineStep/N with BM_BareStep/N.
//
// The bare world is made as the engine makes its own (bullet::make_world: the engine's world
// class, whose per-step passes skip fixed geometry, with the same settings), so the two differ
// by the engine's layer alone. In both, bodies at rest fall asleep with the engine's thresholds:
// the 10 boxes sleep once they have settled on the ground (the car drives past them). BM_StockBulletStep/N is the same bare run on Bullet's own world
// class, for how Bullet by itself grows with the static geometry.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/bullet_setup.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/test_track.h"
#include "engine/vehicle/vehicle_controller.h"

using namespace engine;

namespace {

constexpr int kTriggers = 60;
constexpr int kDynamic = 10;
constexpr float kLaneStart = -90, kLaneEnd = 90;

struct Item {
  Vec3 pos, size;
};

// The same level for both worlds.
struct Level {
  std::vector<Item> statics, triggers, dynamics;
  Item ground{{0, -0.5f, 0}, {220, 1, 220}};
  Item car{{0, 0.46f, kLaneStart}, {1.8f, 0.9f, 4.2f}};
  explicit Level(int n_static) {
    for (int i = 0; i < n_static; ++i) {
      float side = (i % 2) ? 1.0f : -1.0f;
      int row = i / 2;
      float x = side * (8 + 4.0f * (row % 20));
      float z = -95 + 190.0f * float(row / 20) / float(std::max(1, (n_static / 2 - 1) / 20 + 1));
      statics.push_back({{x, 1, z + (row % 3)}, {2, 2, 2}});
    }
    for (int i = 0; i < kTriggers; ++i)
      triggers.push_back({{0, 2, kLaneStart + 3 * float(i) + 1.5f}, {8, 4, 1}});
    for (int i = 0; i < kDynamic; ++i)
      dynamics.push_back({{-4.5f + float(i % 2) * 9, 0.5f, -80 + 16.0f * float(i)}, {1, 1, 1}});
  }
};

void engine_box(World& w, const Item& it, bool trigger) {
  GameObject* o = w.create_object("box");
  o->set_position(it.pos);
  auto* c = o->add_component<BoxCollider>();
  c->size = it.size;
  c->is_trigger = trigger;
  w.wake(o);
}

RigidBody* engine_body(World& w, const Item& it, float mass) {
  GameObject* o = w.create_object("body");
  o->set_position(it.pos);
  auto* b = o->add_component<RigidBody>();
  b->mass = mass;
  o->add_component<BoxCollider>()->size = it.size;
  w.wake(o);
  return b;
}

void BM_EngineStep(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  World world;
  PhysicsWorld& pw = world.service<PhysicsWorld>();
  engine_box(world, level.ground, false);
  for (auto& it : level.statics) engine_box(world, it, false);
  for (auto& it : level.triggers) engine_box(world, it, true);
  for (auto& it : level.dynamics) engine_body(world, it, 20);
  RigidBody* car = engine_body(world, level.car, 1200);
  GameObject& car_o = car->game_object();
  for (int i = 0; i < 50; ++i) pw.step(0.02f);
  for (auto _ : state) {
    Vec3 p = car_o.position();
    if (p.z > kLaneEnd) car_o.set_position({0, level.car.pos.y, kLaneStart});
    Vec3 v = car->velocity();
    car->set_velocity({0, v.y, 20});
    pw.step(0.02f);
  }
  state.counters["overlaps"] = static_cast<double>(pw.overlap_count());
}

template <class W>
void bare_step(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  bullet::Setup s;
  bullet::make_world_of<W>(s);
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  auto add_static = [&](const Item& it, bool trigger) {
    shapes.push_back(std::make_unique<btBoxShape>(bullet::to_bt(it.size * 0.5f)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bullet::to_bt(it.pos)));
    bullet::add_fixed(*s.world, *o, trigger);
    objects.push_back(std::move(o));
  };
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  auto add_body = [&](const Item& it, float mass) {
    // Bodies are compounds in the engine too (their colliders are parts).
    auto box = std::make_unique<btBoxShape>(bullet::to_bt(it.size * 0.5f));
    auto comp = std::make_unique<btCompoundShape>(false, 1);
    comp->addChildShape(btTransform::getIdentity(), box.get());
    btVector3 inertia;
    comp->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, comp.get(), inertia);
    ci.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), bullet::to_bt(it.pos));
    // The engine's bodies fall asleep at rest, with these thresholds.
    ci.m_linearSleepingThreshold = bullet::kSleepLinear;
    ci.m_angularSleepingThreshold = bullet::kSleepAngular;
    auto b = std::make_unique<btRigidBody>(ci);
    s.world->addRigidBody(b.get(), bullet::kDynamic, bullet::kMaskDynamic);
    shapes.push_back(std::move(box));
    shapes.push_back(std::move(comp));
    bodies.push_back(std::move(b));
    return bodies.back().get();
  };
  add_static(level.ground, false);
  for (auto& it : level.statics) add_static(it, false);
  for (auto& it : level.triggers) add_static(it, true);
  for (auto& it : level.dynamics) add_body(it, 20);
  btRigidBody* car = add_body(level.car, 1200);
  for (int i = 0; i < 50; ++i) s.world->stepSimulation(0.02f, 0, 0.02f);
  for (auto _ : state) {
    btTransform t = car->getWorldTransform();
    if (t.getOrigin().z() > kLaneEnd) {
      t.setOrigin(btVector3(0, level.car.pos.y, kLaneStart));
      car->setWorldTransform(t);
      s.world->updateSingleAabb(car);
    }
    btVector3 v = car->getLinearVelocity();
    car->setLinearVelocity(btVector3(0, v.y(), 20));
    s.world->stepSimulation(0.02f, 0, 0.02f);
  }
  for (auto& o : objects) s.world->removeCollisionObject(o.get());
  for (auto& b : bodies) s.world->removeRigidBody(b.get());
}

void BM_BareStep(benchmark::State& state) { bare_step<bullet::DynamicsWorld>(state); }
void BM_StockBulletStep(benchmark::State& state) { bare_step<btDiscreteDynamicsWorld>(state); }

// The driving model's own cost: one step of the test track with the car driving.
void BM_VehicleStep(benchmark::State& state) {
  World world;
  register_test_track(world);
  world.load_scene_now("TestTrack");
  auto* car = world.find_with_tag("Player")->get_component<VehicleController>();
  PhysicsWorld& pw = world.service<PhysicsWorld>();
  car->place({15, 0.4f, -150});
  car->throttle = 0.5f;
  for (auto _ : state) {
    if (car->game_object().position().z > 300) car->place({15, 0.4f, -150});
    world.frame(World::kFixedStep);
  }
  (void)pw;
}

}  // namespace

// On a shared machine the fastest of several interleaved repetitions is the fairest figure:
//   bench_physics --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
// Each level step runs for a second a repetition (about 25 laps of the lane), so that one quiet
// repetition is likely even on a busy machine.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_EngineStep)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)->ComputeStatistics("min", fastest);
BENCHMARK(BM_BareStep)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)->ComputeStatistics("min", fastest);
BENCHMARK(BM_StockBulletStep)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)->ComputeStatistics("min", fastest);
BENCHMARK(BM_VehicleStep)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);

BENCHMARK_MAIN();
