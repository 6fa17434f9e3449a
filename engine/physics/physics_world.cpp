#include "engine/physics/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using bullet::from_bt;
using bullet::to_bt;

namespace {

// Hull margins are added outside the hull; keep ramps close to their drawn size.
constexpr float kHullMargin = 0.01f;


// Pose of o in the frame of stop (world when stop is null), plus the links it came from.
void relative_pose(const GameObject* o, const GameObject* stop, std::vector<ChainLink>& chain,
                   Vec3& p, Quat& q, Vec3& s) {
  chain.clear();
  for (const GameObject* g = o; g && g != stop; g = g->parent())
    chain.push_back({g, g->local_position(), g->local_rotation(), g->local_scale()});
  p = Vec3{};
  q = Quat{};
  s = stop ? stop->lossy_scale() : Vec3::one();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    p = p + q * Vec3{s.x * it->position.x, s.y * it->position.y, s.z * it->position.z};
    q = (q * it->rotation).normalized();
    s = {s.x * it->scale.x, s.y * it->scale.y, s.z * it->scale.z};
  }
}

bool chain_matches(const GameObject* o, const GameObject* stop, const std::vector<ChainLink>& chain) {
  size_t i = 0;
  for (const GameObject* g = o; g && g != stop; g = g->parent(), ++i) {
    if (i >= chain.size()) return false;
    const ChainLink& l = chain[i];
    if (l.object != g || !(l.position == g->local_position()) ||
        !(l.rotation == g->local_rotation()) || !(l.scale == g->local_scale()))
      return false;
  }
  return i == chain.size();
}

Vec3 abs3(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool finite3(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Scene data may hold anything; the simulation must only ever see finite numbers.
Vec3 checked(Vec3 v, Vec3 fallback, const Collider& c, const char* what) {
  if (finite3(v)) return v;
  log_error("physics: " + c.game_object().path() + " has a non-finite collider " + what +
            "; using a default");
  return fallback;
}

float finite_or_zero(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }
Vec3 mul3(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

uint64_t hash_points(const std::vector<Vec3>& pts) {
  uint64_t h = 1469598103934665603ull;
  for (const Vec3& v : pts) {
    uint32_t bits[3];
    std::memcpy(bits, &v, sizeof bits);
    for (uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
  }
  return h;
}

const GameObject* owner_object(const ColliderState& cs) {
  return cs.owner ? &cs.owner->body->game_object() : nullptr;
}


}  // namespace

bool EngineFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
      !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
    return false;
  auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
  auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
  int ia = oa->getUserIndex2(), ib = ob->getUserIndex2();
  return !(ia != 0 && ia == ib);
}

// ---------------------------------------------------------------------------------------------
// The service.

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  impl_->world = &world;
  bullet::make_world(impl_->setup);
  impl_->dw().getPairCache()->setOverlapFilterCallback(&impl_->filter);
  world.add_physics_hook([this](float dt) { step(dt); });
  // Reports queued outside a step (a collider switched off during update) go out before the
  // frame's updates.
  world.add_input_hook([this] {
    if (!impl_->pending.empty()) impl_->flush();
  });
}

PhysicsWorld::~PhysicsWorld() {
  Impl& m = *impl_;
  m.pending.clear();
  for (ColliderState* cs : m.colliders) {
    if (cs->in_world && cs->object) m.dw().removeCollisionObject(cs->object.get());
    cs->in_world = false;
    cs->collider->state_ = nullptr;
    cs->collider->physics_ = nullptr;
  }
  for (BodyState* bs : m.bodies) {
    if (bs->in_world) m.dw().removeRigidBody(bs->rb.get());
    bs->in_world = false;
    bs->body->state_ = nullptr;
    bs->body->physics_ = nullptr;
  }
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::set_gravity(Vec3 g) {
  impl_->gravity = g;
  ++impl_->gravity_serial;
  impl_->dw().setGravity(to_bt(g));
}

size_t PhysicsWorld::body_count() const { return impl_->bodies.size(); }
size_t PhysicsWorld::collider_count() const { return impl_->colliders.size(); }
size_t PhysicsWorld::overlap_count() const { return impl_->overlaps.size(); }

uint64_t PhysicsWorld::add_pre_step(std::function<void(float)> fn) {
  uint64_t id = impl_->next_listener++;
  impl_->listeners.push_back(std::make_unique<Impl::Listener>(Impl::Listener{id, std::move(fn), true}));
  return id;
}

void PhysicsWorld::remove_pre_step(uint64_t id) {
  for (auto& l : impl_->listeners)
    if (l->id == id && l->live) {
      l->live = false;  // compacted after the listeners have run
      impl_->listener_removed = true;
    }
  if (!impl_->in_step) impl_->drop_removed_listeners();
}

void PhysicsWorld::sync() { impl_->sync(); }

void PhysicsWorld::step(float dt) {
  if (measure_) run_step<true>(dt);
  else run_step<false>(dt);
}

template <bool kTimed>
void PhysicsWorld::run_step(float dt) {
  // When timed: the whole step, Bullet's own step, and the game's hooks inside the step (the
  // pre-step listeners and the reports); the rest is this layer's own work.
  using clock = std::chrono::steady_clock;
  auto now = [] { return kTimed ? clock::now() : clock::time_point{}; };
  const clock::time_point t0 = now();
  Impl& m = *impl_;
  m.in_step = true;
  m.sync();
  const clock::time_point l0 = now();
  for (size_t i = 0; i < m.listeners.size(); ++i) {
    Impl::Listener& l = *m.listeners[i];  // stays put while it runs (see Listener)
    if (l.live && l.fn) l.fn(dt);
  }
  const clock::time_point l1 = now();
  m.drop_removed_listeners();
  if (m.structure_dirty) m.sync();  // a listener switched something on or off
  m.pre_step(dt);
  const clock::time_point b0 = now();
  m.dw().stepSimulation(dt, 0, dt);
  const clock::time_point b1 = now();
  m.post_step(dt);
  m.in_step = false;
  m.collect_contacts();
  const clock::time_point f0 = now();
  if (!m.pending.empty()) m.flush();
  if constexpr (kTimed) {
    const clock::time_point f1 = clock::now();
    auto sec = [](clock::duration d) { return std::chrono::duration<double>(d).count(); };
    times_.total += sec(f1 - t0);
    times_.bullet += sec(b1 - b0);
    times_.hooks += sec(l1 - l0) + sec(f1 - f0);
    ++times_.steps;
  }
}

// ---------------------------------------------------------------------------------------------
// Registration.

void PhysicsWorld::add_body(RigidBody& b) {
  if (b.state_) return;
  Impl& m = *impl_;
  auto bs = std::make_unique<BodyState>();
  bs->body = &b;
  bs->id = m.next_body_id++;
  if (m.next_body_id <= 0) m.next_body_id = 1;
  b.state_ = bs.get();
  b.physics_ = this;
  m.bodies.push_back(bs.get());
  m.body_store.push_back(std::move(bs));
  const GameObject* holder = &b.game_object();
  m.body_objects.insert(std::upper_bound(m.body_objects.begin(), m.body_objects.end(), holder),
                        holder);
  m.queue_below(b.game_object(), true, false);  // its colliders may become its parts
  m.structure_dirty = true;
}

void PhysicsWorld::remove_body(RigidBody& b) {
  Impl& m = *impl_;
  BodyState* bs = b.state_;
  if (!bs) return;
  if (bs->rb) {
    b.velocity_ = from_bt(bs->rb->getLinearVelocity());
    b.angular_velocity_ = from_bt(bs->rb->getAngularVelocity());
    if (bs->in_world) m.wake_near(*bs->rb);  // what rests on it falls
  }
  m.remove_body_from_world(*bs);
  for (ColliderState* cs : bs->parts) {
    cs->owner = nullptr;
    cs->part_index = -1;
    cs->chain.clear();
    cs->placed = false;
  }
  for (ColliderState* cs : bs->riders) {
    if (cs->in_world) m.dw().removeCollisionObject(cs->object.get());
    cs->in_world = false;
    cs->owner = nullptr;
    cs->chain.clear();
    cs->placed = false;
  }
  b.state_ = nullptr;
  // One entry goes; another body on the same object keeps its own.
  auto it = std::lower_bound(m.body_objects.begin(), m.body_objects.end(), &b.game_object());
  if (it != m.body_objects.end() && *it == &b.game_object()) m.body_objects.erase(it);
  std::erase(m.bodies, bs);
  std::erase_if(m.body_store, [bs](auto& p) { return p.get() == bs; });
  m.queue_below(b.game_object(), true, false);  // its colliders find another body or none
  m.structure_dirty = true;
}

void PhysicsWorld::add_collider(Collider& c) {
  if (c.state_) return;
  Impl& m = *impl_;
  auto cs = std::make_unique<ColliderState>();
  cs->collider = &c;
  cs->go = &c.game_object();
  cs->serial = c.serial();
  if (dynamic_cast<WedgeCollider*>(&c)) cs->kind = 1;
  else if (dynamic_cast<MeshCollider*>(&c)) cs->kind = 2;
  else cs->kind = 0;
  c.state_ = cs.get();
  c.physics_ = this;
  ColliderState* raw = cs.get();
  m.colliders.push_back(raw);
  m.collider_store.push_back(std::move(cs));
  c.game_object().track_moves(1);
  m.queue_resolve(*raw);
  m.structure_dirty = true;
}

void PhysicsWorld::collider_changed(Collider& c) {
  if (c.state_ && c.physics_ == this) impl_->queue_check(*c.state_);
}

void PhysicsWorld::remove_collider(Collider& c) {
  Impl& m = *impl_;
  ColliderState* cs = c.state_;
  if (!cs) return;
  m.detach_collider(*cs);
  m.unqueue(*cs);
  const_cast<GameObject*>(cs->go)->track_moves(-1);
  if (cs->in_world && cs->object) {
    m.wake_near(*cs->object);
    m.dw().removeCollisionObject(cs->object.get());
  }
  cs->in_world = false;
  m.drop_pairs_of(&c);
  c.state_ = nullptr;
  // The shape may still be referenced by a compound until the owner is rebuilt.
  if (cs->shape) m.graveyard.push_back(std::move(cs->shape));
  for (size_t i = 0; i < m.colliders.size(); ++i) {
    if (m.colliders[i] != cs) continue;
    m.colliders.erase(m.colliders.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  std::erase_if(m.collider_store, [cs](auto& p) { return p.get() == cs; });
}

void PhysicsWorld::collider_destroyed(Collider& c) {
  Impl& m = *impl_;
  remove_collider(c);
  if (!m.dispatching) {
    m.flush();
    return;
  }
  // Inside a report pass: the reports naming this collider go out now, while it still exists.
  for (size_t i = m.flush_pos + 1; i < m.pending.size(); ++i) {
    PendingReport r = m.pending[i];
    if (r.a != &c && r.b != &c) continue;
    m.pending[i].a = nullptr;  // done
    if (r.kind != PendingReport::Exit) continue;
    if (!m.world->is_live(r.a) || r.a->serial() != r.a_serial) continue;
    if (!m.world->is_live(r.b) || r.b->serial() != r.b_serial) continue;
    dispatch_trigger_exit(*r.a, *r.b);
  }
}

// ---------------------------------------------------------------------------------------------
// Keeping Bullet in step with the objects.

void PhysicsWorld::Impl::detach_collider(ColliderState& cs) {
  BodyState* owner = cs.owner;
  if (!owner) return;
  cs.owner = nullptr;
  if (cs.part_index >= 0) {
    std::erase(owner->parts, &cs);
    cs.part_index = -1;
    rebuild_body(*owner);  // drop the part now: the compound refers to its shape
  } else {
    std::erase(owner->riders, &cs);
    if (cs.in_world && cs.object) dw().removeCollisionObject(cs.object.get());
    cs.in_world = false;
  }
  cs.chain.clear();
  cs.placed = false;
}

void PhysicsWorld::Impl::resolve_owner(ColliderState& cs) {
  BodyState* found = nullptr;
  for (const GameObject* g = &cs.collider->game_object(); g && !found; g = g->parent()) {
    for (auto& comp : g->components()) {
      auto* rb = dynamic_cast<RigidBody*>(comp.get());
      if (rb && rb->state_ && !rb->destroyed()) {
        found = rb->state_;
        break;
      }
    }
  }
  bool wants_part = found && !cs.collider->is_trigger;
  bool is_part = cs.owner && cs.part_index >= 0;
  if (found == cs.owner && wants_part == is_part) return;
  detach_collider(cs);
  if (cs.in_world && cs.object) {
    wake_near(*cs.object);
    dw().removeCollisionObject(cs.object.get());
    cs.in_world = false;
  }
  cs.owner = found;
  cs.chain.clear();  // placement is recomputed in the new frame
  cs.placed = false;
  if (!found) return;
  if (wants_part) {
    cs.part_index = static_cast<int>(found->parts.size());
    found->parts.push_back(&cs);
    found->shape_dirty = true;
  } else {
    cs.part_index = -1;
    found->riders.push_back(&cs);
    found->riders_dirty = true;
  }
}

void PhysicsWorld::Impl::rebuild_shape(ColliderState& cs, Vec3 scale) {
  Collider& c = *cs.collider;
  std::unique_ptr<btCollisionShape> shape;
  scale = checked(scale, Vec3::one(), c, "scale");
  if (cs.kind == 0) {
    Vec3 size = checked(static_cast<BoxCollider&>(c).size, Vec3::one(), c, "size");
    Vec3 half = abs3(mul3(size, scale)) * 0.5f;
    half = {std::max(half.x, 0.001f), std::max(half.y, 0.001f), std::max(half.z, 0.001f)};
    shape = std::make_unique<btBoxShape>(to_bt(half));
  } else {
    std::vector<Vec3> pts = c.hull_points();
    std::erase_if(pts, [](Vec3 p) { return !finite3(p); });
    if (pts.size() < 4) {
      shape = std::make_unique<btBoxShape>(btVector3(0.05f, 0.05f, 0.05f));
    } else {
      auto hull = std::make_unique<btConvexHullShape>();
      for (const Vec3& p : pts) hull->addPoint(to_bt(mul3(p, scale)), false);
      hull->recalcLocalAabb();
      hull->setMargin(kHullMargin);
      // Face planes: exact raycasts, and steadier contacts on ramps.
      hull->initializePolyhedralFeatures();
      shape = std::move(hull);
    }
  }
  shape->setUserPointer(&cs);
  if (cs.object) cs.object->setCollisionShape(shape.get());
  if (cs.shape) graveyard.push_back(std::move(cs.shape));
  cs.shape = std::move(shape);
}

void PhysicsWorld::Impl::place_static(ColliderState& cs) {
  // Static colliders and riders own a collision object; parts live in the owner's compound.
  if (!cs.object) {
    cs.object = std::make_unique<btCollisionObject>();
    cs.object->setUserPointer(&cs);
    cs.object->setUserIndex(kUserCollider);
    cs.object->setCollisionShape(cs.shape.get());
  }
  btCollisionObject& o = *cs.object;
  o.setFriction(cs.collider->friction);
  o.setRestitution(cs.collider->bounciness);
  bool trigger = cs.collider->is_trigger;
  int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                        btCollisionObject::CF_KINEMATIC_OBJECT |
                                        btCollisionObject::CF_STATIC_OBJECT);
  int group, mask;
  if (cs.owner) {  // a trigger riding on a body
    cs.owner->riders_dirty = true;  // placed afresh at the next sync
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT;
    o.forceActivationState(ACTIVE_TAG);
    cs.rider_awake = true;
    o.setUserIndex2(cs.owner->id);
    group = bullet::kBodyTrigger;
    mask = bullet::kMaskBodyTrigger;
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.forceActivationState(ISLAND_SLEEPING);
    o.setUserIndex2(0);
    o.setWorldTransform(cs.local);
    group = trigger ? bullet::kTrigger : bullet::kStatic;
    mask = trigger ? bullet::kMaskTrigger : bullet::kMaskStatic;
  }
  o.setCollisionFlags(flags);
  // Sleeping bodies and riders look at no pair with fixed geometry: whatever rests on or in this
  // collider, where it was and where it is now, looks again.
  if (cs.in_world) {
    if (!cs.owner) wake_near(o);
    dw().removeCollisionObject(&o);
  }
  dw().addCollisionObject(&o, group, mask);
  cs.in_world = true;
  dw().updateSingleAabb(&o);
  if (!cs.owner) wake_near(o);
}

void PhysicsWorld::Impl::wake(BodyState& bs) {
  if (!bs.rb) return;
  bs.rb->activate(true);  // forced: held-still bodies sleep and wake too
  bs.still_time = 0;
}

void PhysicsWorld::Impl::wake_near(const btCollisionObject& o) {
  // A little more than the bounds Bullet pairs by (which include its contact threshold).
  const btVector3 pad(0.1f, 0.1f, 0.1f);
  auto bounds = [&pad](const btCollisionObject& x, btVector3& lo, btVector3& hi) {
    if (const btBroadphaseProxy* p = x.getBroadphaseHandle()) {
      lo = p->m_aabbMin;
      hi = p->m_aabbMax;
    } else {
      x.getCollisionShape()->getAabb(x.getWorldTransform(), lo, hi);
    }
    lo -= pad;
    hi += pad;
  };
  btVector3 lo, hi, blo, bhi;
  bounds(o, lo, hi);
  for (BodyState* bs : bodies) {
    if (bs->rb && bs->in_world && !bs->rb->isActive()) {
      bounds(*bs->rb, blo, bhi);
      if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) wake(*bs);
    }
    for (ColliderState* r : bs->riders) {
      if (r->rider_awake || !r->object || !r->in_world) continue;
      bounds(*r->object, blo, bhi);
      if (!TestAabbAgainstAabb2(lo, hi, blo, bhi)) continue;
      r->rider_awake = true;
      r->object->forceActivationState(ACTIVE_TAG);
    }
  }
}

void PhysicsWorld::Impl::remove_body_from_world(BodyState& bs) {
  if (bs.in_world) dw().removeRigidBody(bs.rb.get());
  bs.in_world = false;
}

void PhysicsWorld::Impl::add_body_to_world(BodyState& bs) {
  remove_body_from_world(bs);
  bool solid = !bs.children.empty();
  int group = bs.kinematic ? bullet::kKinematic : bullet::kDynamic;
  int mask = solid ? (bs.kinematic ? bullet::kMaskKinematic : bullet::kMaskDynamic) : 0;
  if (!solid) group = 0;
  dw().addRigidBody(bs.rb.get(), group, mask);
  bs.in_world = true;
  // Bullet lays a body without mass (held still) to sleep as it joins; its new pairs must be
  // looked at.
  wake(bs);
}

void PhysicsWorld::Impl::rebuild_body(BodyState& bs) {
  RigidBody& b = *bs.body;
  auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(bs.parts.size()));
  btTransform to_com(btQuaternion::getIdentity(), to_bt(-b.center_of_mass));
  bs.children.clear();
  for (size_t i = 0; i < bs.parts.size(); ++i) {
    ColliderState* cs = bs.parts[i];
    cs->part_index = static_cast<int>(i);
    if (!cs->shape) continue;  // not placed yet: that sync marks the body again
    compound->addChildShape(to_com * cs->local, cs->shape.get());
    bs.children.push_back(cs);
  }
  btCollisionShape* shape = compound.get();
  if (bs.children.empty()) {
    if (!bs.placeholder) bs.placeholder = std::make_unique<btSphereShape>(0.05f);
    shape = bs.placeholder.get();
  }
  remove_body_from_world(bs);
  if (!bs.rb) {
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, shape);
    ci.m_linearDamping = 0;
    ci.m_angularDamping = 0;
    ci.m_linearSleepingThreshold = bullet::kSleepLinear;
    ci.m_angularSleepingThreshold = bullet::kSleepAngular;
    bs.rb = std::make_unique<btRigidBody>(ci);
    bs.rb->setUserPointer(&bs);
    bs.rb->setUserIndex(kUserBody);
    bs.rb->setUserIndex2(bs.id);
    bs.rb->setFlags(bs.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const GameObject& o = b.game_object();
    btTransform pose = to_bt(o.position(), o.rotation());
    bs.rb->setWorldTransform(pose * btTransform(btQuaternion::getIdentity(), to_bt(b.center_of_mass)));
    bs.rb->setInterpolationWorldTransform(bs.rb->getWorldTransform());
    bs.rb->setLinearVelocity(to_bt(b.velocity_));
    bs.rb->setAngularVelocity(to_bt(b.angular_velocity_));
    bs.written_position = o.position();
    bs.written_rotation = o.rotation();
    bs.has_written = true;
    bs.com = b.center_of_mass;
  } else {
    bs.rb->setCollisionShape(shape);
    wake(bs);
  }
  if (!bs.parts.empty()) {
    bs.rb->setFriction(bs.parts[0]->collider->friction);
    bs.rb->setRestitution(bs.parts[0]->collider->bounciness);
  }
  bs.compound = std::move(compound);  // the old compound goes only now
  bs.mass = -1;                       // inertia follows the new shape
  bs.shape_dirty = false;
  apply_settings(bs);
  add_body_to_world(bs);
}

void PhysicsWorld::Impl::apply_settings(BodyState& bs) {
  RigidBody& b = *bs.body;
  btRigidBody& rb = *bs.rb;
  bool rejoin = false;
  float mass = std::isfinite(b.mass) && b.mass > 0.001f ? b.mass : 0.001f;
  if (b.kinematic != bs.kinematic) {
    bs.kinematic = b.kinematic;
    bs.mass = -1;
    rejoin = true;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    int flags = rb.getCollisionFlags();
    if (bs.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0);
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  }
  if (mass != bs.mass) {
    bs.mass = mass;
    btVector3 inertia(0, 0, 0);
    if (!bs.compound || bs.compound->getNumChildShapes() == 0) {
      inertia = btVector3(mass, mass, mass) * (1.0f / 6.0f);
    } else {
      bs.compound->calculateLocalInertia(mass, inertia);
    }
    if (bs.kinematic) rb.setMassProps(0, btVector3(0, 0, 0));
    else rb.setMassProps(mass, inertia);
    rb.updateInertiaTensor();
    wake(bs);
  }
  if (b.constraints != bs.constraints) {
    bs.constraints = b.constraints;
    int c = b.constraints;
    rb.setLinearFactor(btVector3((c & RigidBody::kFreezePositionX) ? 0 : 1,
                                 (c & RigidBody::kFreezePositionY) ? 0 : 1,
                                 (c & RigidBody::kFreezePositionZ) ? 0 : 1));
    rb.setAngularFactor(btVector3((c & RigidBody::kFreezeRotationX) ? 0 : 1,
                                  (c & RigidBody::kFreezeRotationY) ? 0 : 1,
                                  (c & RigidBody::kFreezeRotationZ) ? 0 : 1));
    wake(bs);
  }
  if (b.use_gravity != bs.use_gravity || rejoin) {
    bs.use_gravity = b.use_gravity;
  }
  // Set every time: the force it keeps follows the mass.
  const btVector3 g = bs.use_gravity && !bs.kinematic ? to_bt(gravity) : btVector3(0, 0, 0);
  if (g != rb.getGravity()) wake(bs);
  rb.setGravity(g);
  bs.applied_mass = b.mass;
  bs.applied_gravity = gravity_serial;
  if (rejoin && bs.in_world) add_body_to_world(bs);
}

bool PhysicsWorld::Impl::settings_current(const BodyState& bs) const {
  // The settings apply_settings last saw, under the same gravity: it would do nothing again
  // (the gravity it sets would be the same force, a function of the acceleration and the
  // inverse mass only).
  const RigidBody& b = *bs.body;
  return b.mass == bs.applied_mass && b.kinematic == bs.kinematic &&
         b.constraints == bs.constraints && b.use_gravity == bs.use_gravity &&
         bs.applied_gravity == gravity_serial;
}

void PhysicsWorld::Impl::queue_resolve(ColliderState& cs) {
  if (cs.to_resolve) return;
  cs.to_resolve = true;
  resolve_queue.push_back(&cs);
}

void PhysicsWorld::Impl::queue_check(ColliderState& cs) {
  if (cs.to_check) return;
  cs.to_check = true;
  check_queue.push_back(&cs);
}

void PhysicsWorld::Impl::unqueue(ColliderState& cs) {
  if (cs.to_resolve) std::erase(resolve_queue, &cs);
  if (cs.to_check) std::erase(check_queue, &cs);
  cs.to_resolve = cs.to_check = false;
}

void PhysicsWorld::Impl::queue_below(const GameObject& o, bool resolve, bool tracked_only) {
  if (tracked_only && !o.moves_tracked()) return;
  // Below a body every collider is placed relative to its body, and the body's own moves are
  // handled with the bodies: a move from above changes none of their placements.
  if (!resolve && holds_body(o)) return;
  for (auto& comp : o.components()) {
    auto* c = dynamic_cast<Collider*>(comp.get());
    if (!c || !c->state_) continue;
    if (resolve) queue_resolve(*c->state_);
    else queue_check(*c->state_);
  }
  for (size_t i = 0; i < o.child_count(); ++i) queue_below(*o.child(i), resolve, tracked_only);
}

void PhysicsWorld::Impl::sync() {
  // 0. What changed: the objects moved or re-parented since the last sync (every collider's
  // object and its ancestors are tracked), new colliders, bodies that came or went.
  structure_dirty = false;
  world->take_moved(moved);
  for (GameObject* o : moved) queue_below(*o, false, true);
  // 1. Who belongs to which body.
  for (size_t k = 0; k < resolve_queue.size(); ++k) {
    ColliderState* cs = resolve_queue[k];
    cs->to_resolve = false;
    resolve_owner(*cs);
    cs->watch.depth = -1;  // placed afresh below
    queue_check(*cs);
  }
  resolve_queue.clear();
  // 2. Shapes and placements of the colliders that may have changed.
  for (size_t k = 0; k < check_queue.size(); ++k) {
    ColliderState* cs = check_queue[k];
    cs->to_check = false;
    check(*cs);
  }
  check_queue.clear();
  // 3. Bodies: shapes, settings, teleports.
  for (BodyState* bs : bodies) {
    RigidBody& b = *bs->body;
    if (bs->shape_dirty || !bs->rb || !(b.center_of_mass == bs->com)) {
      bs->com = b.center_of_mass;
      rebuild_body(*bs);
      bs->has_written = false;  // place it from its object below
    } else if (!settings_current(*bs)) {
      apply_settings(*bs);
    }
    const GameObject& o = b.game_object();
    Vec3 pos = o.position();
    Quat rot = o.rotation();
    if ((!bs->has_written || !(pos == bs->written_position) || !(rot == bs->written_rotation)) &&
        finite3(pos) && std::isfinite(rot.x + rot.y + rot.z + rot.w)) {
      btTransform t = to_bt(pos, rot) * btTransform(btQuaternion::getIdentity(), to_bt(bs->com));
      bs->rb->setWorldTransform(t);
      bs->rb->setInterpolationWorldTransform(t);
      wake(*bs);
      if (bs->in_world) dw().updateSingleAabb(bs->rb.get());
      bs->written_position = pos;
      bs->written_rotation = rot;
      bs->has_written = true;
    }
    // 4. Triggers riding on the body follow its object. One that has not moved since its pairs
    // were last looked at sleeps: they would find the same again.
    if (!bs->riders.empty()) {
      // Placed from this pose before and none placed since: each would be where it is.
      const bool in_place = !bs->riders_dirty && pos == bs->riders_position &&
                            rot == bs->riders_rotation;
      btTransform pose;
      if (!in_place) pose = to_bt(pos, rot);
      for (ColliderState* cs : bs->riders) {
        if (!cs->object || !cs->in_world) continue;
        btCollisionObject& ro = *cs->object;
        if (!in_place) {
          const btTransform t = pose * cs->local;
          if (!(t == ro.getWorldTransform())) {
            ro.setWorldTransform(t);
            dw().updateSingleAabb(&ro);
            cs->rider_awake = true;
          }
        }
        ro.forceActivationState(cs->rider_awake ? ACTIVE_TAG : ISLAND_SLEEPING);
      }
      bs->riders_position = pos;
      bs->riders_rotation = rot;
      bs->riders_dirty = false;
    }
  }
  graveyard.clear();
}

void PhysicsWorld::Impl::check(ColliderState& state) {
  ColliderState* cs = &state;
  const ColliderWatch& w = cs->watch;
  if (w.depth >= 0) {
    const Collider& c = *w.collider;
    bool same = c.center == w.center && c.is_trigger == w.trigger &&
                (w.kind == 0 ? static_cast<const BoxCollider&>(c).size == w.size
                             : static_cast<const WedgeCollider&>(c).size == w.size);
    if (same && w.depth >= 1) {
      const GameObject* g = w.go;
      same = g->parent() == w.parent && g->local_position() == w.position &&
             g->local_rotation() == w.rotation && g->local_scale() == w.scale;
      if (same && w.depth == 2) same = chain_matches(g, owner_object(*cs), cs->chain);
    }
    if (same) return;
  }
  Collider& c = *cs->collider;
  const GameObject* obj = cs->go;
  if (cs->placed && cs->shape && c.center == cs->key.center && c.is_trigger == cs->key.trigger &&
      cs->kind == 2) {
    // Hulls: the points decide.
    const auto& pts = static_cast<MeshCollider&>(c).points;
    if (pts.size() == cs->key.point_count && hash_points(pts) == cs->key.point_hash &&
        chain_matches(obj, owner_object(*cs), cs->chain))
      return;
  }
  ShapeKey key;
  key.kind = cs->kind;
  key.center = c.center;
  key.trigger = c.is_trigger;
  key.scale = cs->key.scale;  // changes only with the chain
  if (cs->kind == 0) {
    key.size = static_cast<BoxCollider&>(c).size;
  } else if (cs->kind == 1) {
    key.size = static_cast<WedgeCollider&>(c).size;
  } else {
    const auto& pts = static_cast<MeshCollider&>(c).points;
    key.point_count = pts.size();
    key.point_hash = hash_points(pts);
  }
  bool moved_now = !cs->placed || !chain_matches(obj, owner_object(*cs), cs->chain);
  if (!moved_now && key == cs->key && cs->shape) return;
  // Re-parented, or a part that became a trigger: the body it belongs to may differ.
  if (cs->placed) resolve_owner(*cs);
  Vec3 p, s;
  Quat q;
  relative_pose(obj, owner_object(*cs), cs->chain, p, q, s);
  key.scale = s;
  if (!(key == cs->key) || !cs->shape) rebuild_shape(*cs, s);
  cs->key = key;
  cs->placed = true;
  Vec3 center = checked(c.center, Vec3{}, c, "center");
  if (!finite3(p) || !finite3(s) || !std::isfinite(q.x + q.y + q.z + q.w)) {
    log_error("physics: " + obj->path() + " has a non-finite transform; its collider is left out");
    refresh_watch(*cs);
    return;
  }
  cs->local = to_bt(p + q * mul3(center, s), q);
  if (cs->owner && cs->part_index >= 0) cs->owner->shape_dirty = true;
  else place_static(*cs);
  refresh_watch(*cs);
}

void PhysicsWorld::Impl::refresh_watch(ColliderState& cs) {
  ColliderWatch& w = cs.watch;
  const Collider& c = *cs.collider;
  w.collider = &c;
  w.go = cs.go;
  w.parent = cs.go->parent();
  w.position = cs.go->local_position();
  w.rotation = cs.go->local_rotation();
  w.scale = cs.go->local_scale();
  w.center = c.center;
  w.trigger = c.is_trigger;
  w.kind = cs.kind;
  if (cs.kind == 0) w.size = static_cast<const BoxCollider&>(c).size;
  else if (cs.kind == 1) w.size = static_cast<const WedgeCollider&>(c).size;
  // Hulls take the full check; so does anything not yet placed.
  if (cs.kind == 2 || !cs.placed) w.depth = -1;
  else w.depth = cs.chain.empty() ? 0 : (cs.chain.size() == 1 ? 1 : 2);
}

void PhysicsWorld::Impl::pre_step(float dt) {
  for (BodyState* bs : bodies) {
    if (!bs->in_world) continue;
    btRigidBody& rb = *bs->rb;
    RigidBody& b = *bs->body;
    if (bs->kinematic) {
      if (bs->has_forces) bs->clear_forces();
      continue;
    }
    if (bs->has_forces) {
      const btVector3* lin = bs->linear;  // by ForceMode
      const btVector3* ang = bs->angular;
      bool any = false;
      for (int i = 0; i < 4 && !any; ++i) any = !lin[i].isZero() || !ang[i].isZero();
      if (any) wake(*bs);  // before the step, which leaves sleeping bodies out
      btScalar m = bs->mass;
      rb.applyCentralForce(lin[0] + lin[1] * m);
      rb.applyCentralImpulse(lin[2] + lin[3] * m);
      btVector3 torque = ang[0], ang_impulse = ang[2];
      if (!ang[1].isZero() || !ang[3].isZero()) {
        // Angular accelerations ignore the inertia: turn them into torques through it.
        const btMatrix3x3& r = rb.getWorldTransform().getBasis();
        btVector3 li = rb.getLocalInertia();
        auto through = [&](const btVector3& a) {
          return r * (li * (r.transpose() * a));
        };
        torque += through(ang[1]);
        ang_impulse += through(ang[3]);
      }
      rb.applyTorque(torque);
      rb.applyTorqueImpulse(ang_impulse);
      bs->clear_forces();
    }
    if (!rb.isActive()) continue;  // asleep: still, and nothing to drag
    // Drag, then the frozen axes lose what velocity they had.
    if (!(b.drag == bs->drag && b.angular_drag == bs->angular_drag && dt == bs->drag_dt)) {
      bs->drag = b.drag;
      bs->angular_drag = b.angular_drag;
      bs->drag_dt = dt;
      bs->drag_factor = 1.0f / (1.0f + finite_or_zero(b.drag) * dt);
      bs->angular_drag_factor = 1.0f / (1.0f + finite_or_zero(b.angular_drag) * dt);
    }
    btVector3 v = rb.getLinearVelocity() * bs->drag_factor;
    btVector3 w = rb.getAngularVelocity() * bs->angular_drag_factor;
    if (!std::isfinite(v.length2()) || !std::isfinite(w.length2())) {
      log_error("physics: " + b.game_object().path() + " reached a non-finite velocity; stopped");
      v = w = btVector3(0, 0, 0);
    }
    if (bs->constraints) {
      v = v * rb.getLinearFactor();
      w = w * rb.getAngularFactor();
    }
    rb.setLinearVelocity(v);
    rb.setAngularVelocity(w);
  }
}

void PhysicsWorld::Impl::post_step(float dt) {
  for (BodyState* bs : bodies) {
    for (ColliderState* cs : bs->riders) cs->rider_awake = false;  // its pairs were looked at
    if (bs->in_world && bs->kinematic && bs->rb->isActive()) {
      // Left where it is for Bullet's deactivation time, a held-still body sleeps as a body at
      // rest does (code moving it wakes it in the next sync).
      bs->still_time += dt;
      if (bs->still_time > gDeactivationTime) bs->rb->forceActivationState(ISLAND_SLEEPING);
    }
    if (!bs->in_world || bs->kinematic) continue;
    btRigidBody& rb = *bs->rb;
    if (!rb.isActive() && bs->has_written) continue;  // asleep: the pose written stands
    if (bs->constraints) {
      rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
      rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
    }
    // The object's pose is the body's moved back by the centre of mass: the body's transform
    // applied to -com, with the body's own rotation.
    const btTransform& t = rb.getWorldTransform();
    btQuaternion q;
    t.getBasis().getRotation(q);
    // The body's own moves need no look at its colliders (they ride on it), so the write
    // leaves the object off the moved list.
    GameObject& o = bs->body->game_object();
    o.set_world_pose(from_bt(t(to_bt(-bs->com))), from_bt(q), false);
    bs->written_position = o.position();
    bs->written_rotation = o.rotation();
    bs->has_written = true;
  }
}

}  // namespace engine
