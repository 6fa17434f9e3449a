/*
 * Tells the physics world when a collider is enabled, changed, disabled or destroyed, finds the
 * body it belongs to, and registers the collider types' fields. Enabling looks up the PhysicsWorld
 * service; the later calls go through physics_ and do nothing while it is null.
 */
#include "engine/physics/collider.h"

#include <atomic>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {
// Atomic, so colliders made on different threads still get different serials; counting starts at
// 1.
std::atomic<uint64_t> next_serial{1};
}

Collider::Collider() : serial_(next_serial++) {}

Collider::~Collider() {
  // The derived part is already gone here, so virtual calls such as hull_points() reach Collider's
  // own version.
  if (state_ && physics_) physics_->remove_collider(*this);
}

RigidBody* Collider::attached_body() const {
  for (const GameObject* g = &game_object(); g; g = g->parent()) {
    // The object's first body (a remembered look-up) is the answer unless it is going.
    RigidBody* first = g->get_component<RigidBody>();
    if (!first) continue;
    if (!first->destroyed()) return first;
    // A live body beside the dying one still wins over any on an ancestor.
    for (auto& comp : g->components()) {
      auto* rb = dynamic_cast<RigidBody*>(comp.get());
      if (rb && !rb->destroyed()) return rb;
    }
  }
  return nullptr;
}

void Collider::on_enable() { world().service<PhysicsWorld>().add_collider(*this); }

void Collider::on_disable() {
  if (physics_) physics_->remove_collider(*this);
}

void Collider::fields_changed() {
  if (physics_) physics_->collider_changed(*this);
}

void Collider::on_destroy() {
  if (physics_) physics_->collider_destroyed(*this);
}

// Points surround the origin, without center: size {4, 1, 8} gives a floor at y = -0.5 and a top
// edge at y = 0.5, z = 4.
std::vector<Vec3> WedgeCollider::hull_points() const {
  Vec3 h = size * 0.5f;
  return {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, h.z},
          {h.x, -h.y, h.z},   {-h.x, h.y, h.z},  {h.x, h.y, h.z}};
}

STUNT_REGISTER_AS(Collider, "Collider") {
  c.field("is_trigger", &Collider::is_trigger);
  c.field("center", &Collider::center);
  c.field("friction", &Collider::friction);
  c.field("bounciness", &Collider::bounciness);
}

STUNT_REGISTER_AS(BoxCollider, "BoxCollider") {
  c.base<Collider>();
  c.field("size", &BoxCollider::size);
}

STUNT_REGISTER_AS(WedgeCollider, "WedgeCollider") {
  c.base<Collider>();
  c.field("size", &WedgeCollider::size);
}

STUNT_REGISTER_AS(MeshCollider, "MeshCollider") {
  c.base<Collider>();
  c.field("points", &MeshCollider::points);
}

}  // namespace engine
