#include "engine/physics/rigid_body.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using bullet::from_bt;
using bullet::to_bt;

namespace {

// The test every write of a velocity, force or torque here makes: the sum of the parts is
// finite (which also turns away parts so large that their sum overflows).
bool sum_finite(Vec3 v) { return std::isfinite(v.x + v.y + v.z); }

}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
  if (state_ && physics_) physics_->remove_body(*this);
}

void RigidBody::on_enable() { world().service<PhysicsWorld>().add_body(*this); }

void RigidBody::on_disable() {
  if (physics_) physics_->remove_body(*this);
}

void RigidBody::on_destroy() {
  if (physics_) physics_->remove_body(*this);
}

Vec3 RigidBody::velocity() const {
  if (state_ && state_->rb) return kinematic ? Vec3{} : from_bt(state_->rb->getLinearVelocity());
  return velocity_;
}

void RigidBody::set_velocity(Vec3 v) {
  if (!sum_finite(v)) return;
  if (state_ && state_->rb) {
    btRigidBody& rb = *state_->rb;
    // A write that changes the velocity wakes a sleeping body; one that does not leaves it be.
    if (!state_->kinematic && to_bt(v) != rb.getLinearVelocity()) {
      rb.setLinearVelocity(to_bt(v));
      rb.activate();
    }
    return;
  }
  velocity_ = v;
}

Vec3 RigidBody::angular_velocity() const {
  if (state_ && state_->rb) return kinematic ? Vec3{} : from_bt(state_->rb->getAngularVelocity());
  return angular_velocity_;
}

void RigidBody::set_angular_velocity(Vec3 w) {
  if (!sum_finite(w)) return;
  if (state_ && state_->rb) {
    btRigidBody& rb = *state_->rb;
    if (!state_->kinematic && to_bt(w) != rb.getAngularVelocity()) {
      rb.setAngularVelocity(to_bt(w));
      rb.activate();
    }
    return;
  }
  angular_velocity_ = w;
}

bool RigidBody::sleeping() const {
  return state_ && state_->rb && !state_->rb->isActive();
}

Vec3 RigidBody::world_center_of_mass() const {
  if (state_ && state_->rb) return from_bt(state_->rb->getCenterOfMassPosition());
  return game_object().transform_point(center_of_mass);
}

Vec3 RigidBody::point_velocity(Vec3 p) const {
  if (!state_ || !state_->rb || state_->kinematic) return {};
  return from_bt(state_->rb->getVelocityInLocalPoint(to_bt(p) - state_->rb->getCenterOfMassPosition()));
}

namespace {

// The queued forces and torques of each mode, summed until the next step (an unknown mode adds
// nothing).
void queue(btVector3 (&by_mode)[4], bool& has_forces, Vec3 v, ForceMode mode) {
  const auto i = static_cast<unsigned>(mode);
  if (i >= 4) return;
  by_mode[i] += to_bt(v);
  has_forces = true;
}

}  // namespace

void RigidBody::add_force(Vec3 v, ForceMode mode) {
  if (state_ && sum_finite(v)) queue(state_->linear, state_->has_forces, v, mode);
}

void RigidBody::add_relative_force(Vec3 v, ForceMode mode) {
  add_force(game_object().rotation() * v, mode);
}

void RigidBody::add_torque(Vec3 t, ForceMode mode) {
  if (state_ && sum_finite(t)) queue(state_->angular, state_->has_forces, t, mode);
}

void RigidBody::add_force_at_position(Vec3 v, Vec3 p, ForceMode mode) {
  if (!state_) return;
  if (sum_finite(v)) queue(state_->linear, state_->has_forces, v, mode);
  // The turn comes from the equivalent force (or impulse) through the body's mass.
  bool mass_free = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  bool over_step = mode == ForceMode::Force || mode == ForceMode::Acceleration;
  Vec3 f = mass_free ? v * (mass > 0.001f ? mass : 0.001f) : v;
  const Vec3 t = cross(p - world_center_of_mass(), f);
  if (sum_finite(t))
    queue(state_->angular, state_->has_forces, t, over_step ? ForceMode::Force : ForceMode::Impulse);
}

void RigidBody::teleport(Vec3 position, Quat rotation) {
  GameObject& o = game_object();
  o.set_position(position);
  o.set_rotation(rotation);
  if (physics_ && state_) physics_->sync();
}

STUNT_REGISTER_AS(RigidBody, "RigidBody") {
  c.field("mass", &RigidBody::mass);
  c.field("drag", &RigidBody::drag);
  c.field("angular_drag", &RigidBody::angular_drag);
  c.field("use_gravity", &RigidBody::use_gravity);
  c.field("kinematic", &RigidBody::kinematic);
  c.field("constraints", &RigidBody::constraints);
  c.field("center_of_mass", &RigidBody::center_of_mass);
}

}  // namespace engine
