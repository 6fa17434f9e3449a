// Raycasts. The broad phase finds the candidates; boxes and hulls are then cut exactly (Bullet's
// convex casts now and then miss a large box, which a wheel must never do).
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using bullet::from_bt;
using bullet::to_bt;

namespace {

struct RayHitLocal {
  btScalar t;
  btVector3 normal;
};

// Ray (origin o, unit direction d, local space) against a box of half extents h.
bool ray_box(const btVector3& o, const btVector3& d, const btVector3& h, btScalar t_max,
             RayHitLocal& out) {
  btScalar t0 = 0, t1 = t_max;
  int axis = -1;
  btScalar sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    btScalar inv = 1 / d[i];
    btScalar a = (-h[i] - o[i]) * inv, b = (h[i] - o[i]) * inv;
    btScalar s = -1;
    if (a > b) {
      std::swap(a, b);
      s = 1;
    }
    if (a > t0) {
      t0 = a;
      axis = i;
      sign = s;
    }
    if (b < t1) t1 = b;
    if (t0 > t1) return false;
  }
  out.t = t0;
  out.normal = btVector3(0, 0, 0);
  if (axis >= 0) out.normal[axis] = sign;
  else out.normal = -d;  // started inside
  return true;
}

// Ray against a convex polyhedron given by its outward face planes (n·x + w = 0).
bool ray_hull(const btVector3& o, const btVector3& d, const btConvexPolyhedron& poly, btScalar t_max,
              RayHitLocal& out) {
  btScalar t0 = 0, t1 = t_max;
  btVector3 n0 = -d;
  for (int i = 0; i < poly.m_faces.size(); ++i) {
    const btScalar* pl = poly.m_faces[i].m_plane;
    btVector3 n(pl[0], pl[1], pl[2]);
    btScalar dist = n.dot(o) + pl[3];
    btScalar denom = n.dot(d);
    if (std::fabs(denom) < 1e-12f) {
      if (dist > 0) return false;
      continue;
    }
    btScalar t = -dist / denom;
    if (denom < 0) {
      if (t > t0) {
        t0 = t;
        n0 = n;
      }
    } else if (t < t1) {
      t1 = t;
    }
    if (t0 > t1) return false;
  }
  out.t = t0;
  out.normal = n0;
  return true;
}

// Ray against one shape placed at xf, whose inverse is inv.
bool ray_shape(const btCollisionShape* shape, const btTransform& xf, const btTransform& inv,
               const btVector3& from, const btVector3& dir, btScalar t_max, RayHitLocal& out) {
  btVector3 o = inv * from;
  btVector3 d = inv.getBasis() * dir;
  bool hit = false;
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    hit = ray_box(o, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t_max, out);
  } else if (shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE) {
    auto* hull = static_cast<const btConvexHullShape*>(shape);
    if (!hull->getConvexPolyhedron()) return false;
    hit = ray_hull(o, d, *hull->getConvexPolyhedron(), t_max, out);
  }
  if (hit) out.normal = (xf.getBasis() * out.normal).normalized();
  return hit;
}

bool ray_shape(const btCollisionShape* shape, const btTransform& xf, const btVector3& from,
               const btVector3& dir, btScalar t_max, RayHitLocal& out) {
  return ray_shape(shape, xf, xf.inverse(), from, dir, t_max, out);
}

struct ExactRay : btBroadphaseRayCallback {
  btVector3 from, dir;
  const RaycastFilter* filter;
  int ignore_id;
  int mask;
  const btCollisionObject* best = nullptr;
  int best_child = -1;
  RayHitLocal best_hit{0, btVector3(0, 1, 0)};

  // Whether the ray looks at this proxy's shapes at all.
  bool wanted(const btBroadphaseProxy* proxy) const {
    if (!(proxy->m_collisionFilterGroup & mask)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (ignore_id != 0 && o->getUserIndex2() == ignore_id) return false;
    if (!filter->hit_triggers && is_trigger_object(o)) return false;
    return true;
  }
  bool process(const btBroadphaseProxy* proxy) override {
    if (!wanted(proxy)) return true;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = o->getCollisionShape();
    RayHitLocal h;
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* comp = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < comp->getNumChildShapes(); ++i) {
        btTransform xf = o->getWorldTransform() * comp->getChildTransform(i);
        if (ray_shape(comp->getChildShape(i), xf, from, dir, m_lambda_max, h)) take(o, i, h);
      }
    } else if (ray_shape(shape, o->getWorldTransform(), from, dir, m_lambda_max, h)) {
      take(o, -1, h);
    }
    return true;
  }
  void take(const btCollisionObject* o, int child, const RayHitLocal& h) {
    if (best && h.t >= best_hit.t) return;
    best = o;
    best_child = child;
    best_hit = h;
    m_lambda_max = h.t;  // nothing farther matters now
  }
};

void set_up_ray(ExactRay& cb, Vec3 origin, Vec3 d, float max_distance, const RaycastFilter& filter,
                int ignore_id) {
  cb.from = to_bt(origin);
  cb.dir = to_bt(d);
  cb.filter = &filter;
  cb.ignore_id = ignore_id;
  cb.mask = filter.hit_triggers ? -1 : ~(bullet::kTrigger | bullet::kBodyTrigger);
  for (int i = 0; i < 3; ++i) {
    cb.m_rayDirectionInverse[i] = cb.dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / cb.dir[i];
    cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
  }
  cb.m_lambda_max = max_distance;
}

// The leaves of a tree whose boxes meet vol, in the order the broad phase's ray test visits
// them (depth first, second child first).
void leaves_meeting(const btDbvtNode* root, const btDbvtVolume& vol,
                    std::vector<const btDbvtNode*>& stack, std::vector<const btDbvtNode*>& out) {
  if (!root || !Intersect(root->volume, vol)) return;
  // Only nodes that meet vol are stacked; the stack holds at most the tree's depth plus one.
  if (stack.size() < 64) stack.resize(64);
  size_t top = 0;
  stack[top++] = root;
  while (top > 0) {
    const btDbvtNode* n = stack[--top];
    if (!n->isinternal()) {
      out.push_back(n);
      continue;
    }
    if (top + 2 > stack.size()) stack.resize(stack.size() * 2);
    for (const btDbvtNode* c : n->childs)
      if (Intersect(c->volume, vol)) stack[top++] = c;
  }
}

// The rays over the leaves found for them, each as the broad phase's ray test would take it: a
// leaf is looked at when the ray meets its box within the reach the ray had when the walk of the
// leaf's tree began, and its shapes are cut in order. What does not depend on the ray (the
// filter, each shape's placement and its inverse) is worked out once per leaf.
void cast_over(ExactRay* rays, const bool* live, size_t n, const std::vector<const btDbvtNode*>& leaves,
               std::vector<RayPart>& parts) {
  btScalar reach[8];
  for (size_t i = 0; i < n; ++i) reach[i] = rays[i].m_lambda_max;
  for (const btDbvtNode* leaf : leaves) {
    auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
    if (!rays[0].wanted(proxy)) continue;
    const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
    parts.clear();
    for (size_t i = 0; i < n; ++i) {
      ExactRay& cb = rays[i];
      btScalar tmin = 1;
      if (!live[i] ||
          !btRayAabb2(cb.from, cb.m_rayDirectionInverse, cb.m_signs, bounds, tmin, 0, reach[i]))
        continue;
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (parts.empty()) {
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
          auto* comp = static_cast<const btCompoundShape*>(shape);
          for (int c = 0; c < comp->getNumChildShapes(); ++c) {
            const btTransform xf = o->getWorldTransform() * comp->getChildTransform(c);
            parts.push_back(RayPart{comp->getChildShape(c), c, xf, xf.inverse()});
          }
        } else {
          parts.push_back(RayPart{shape, -1, o->getWorldTransform(), o->getWorldTransform().inverse()});
        }
      }
      for (const RayPart& part : parts) {
        RayHitLocal h;
        if (ray_shape(part.shape, part.xf, part.inv, cb.from, cb.dir, cb.m_lambda_max, h))
          cb.take(o, part.child, h);
      }
    }
  }
}

bool take_hit(PhysicsWorld::Impl& impl, const ExactRay& cb, RaycastHit& hit) {
  if (!cb.best) return false;
  hit.distance = float(cb.best_hit.t);
  hit.point = from_bt(cb.from + cb.dir * cb.best_hit.t);
  hit.normal = from_bt(cb.best_hit.normal);
  hit.collider = impl.collider_of(cb.best, cb.best_child);
  hit.body = nullptr;
  if (cb.best->getUserIndex() == kUserBody)
    hit.body = static_cast<BodyState*>(cb.best->getUserPointer())->body;
  return true;
}

}  // namespace

void PhysicsWorld::raycasts(const Vec3* origins, size_t n, Vec3 dir, float max_distance,
                            RaycastHit* hits, bool* found, const RaycastFilter& filter) {
  for (size_t i = 0; i < n; ++i) found[i] = false;
  Vec3 d = dir.normalized();
  if (n == 0 || d.length_sq() == 0 || !(max_distance > 0) || !std::isfinite(max_distance)) return;
  if (impl_->structure_dirty && !impl_->in_step) impl_->sync();
  // One box around every ray, a little larger than their ends (the ray test's own rounding
  // never reaches past it), then each ray over the leaves inside it.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    const Vec3& o = origins[i];
    if (!std::isfinite(o.x + o.y + o.z)) continue;
    const btVector3 a = to_bt(o), b = a + to_bt(d) * max_distance;
    lo.setMin(a);
    lo.setMin(b);
    hi.setMax(a);
    hi.setMax(b);
    any = true;
  }
  if (!any) return;
  const int ignore_id =
      filter.ignore_body && filter.ignore_body->state_ ? filter.ignore_body->state_->id : 0;
  const btVector3 pad(0.01f, 0.01f, 0.01f);
  const btDbvtVolume vol = btDbvtVolume::FromMM(lo - pad, hi + pad);
  auto* broadphase = static_cast<btDbvtBroadphase*>(impl_->dw().getBroadphase());
  std::vector<const btDbvtNode*>& stack = impl_->ray_stack;
  std::vector<const btDbvtNode*>* leaves = impl_->ray_leaves;
  for (int set = 0; set < 2; ++set) {
    leaves[set].clear();
    leaves_meeting(broadphase->m_sets[set].m_root, vol, stack, leaves[set]);
  }
  // In groups of up to four rays (a car's wheels).
  constexpr size_t kGroup = 4;
  for (size_t first = 0; first < n; first += kGroup) {
    const size_t m = std::min(kGroup, n - first);
    ExactRay rays[kGroup];
    bool live[kGroup];
    for (size_t i = 0; i < m; ++i) {
      const Vec3& o = origins[first + i];
      live[i] = std::isfinite(o.x + o.y + o.z);
      if (i == 0) {
        set_up_ray(rays[0], live[0] ? o : Vec3{}, d, max_distance, filter, ignore_id);
        continue;
      }
      // The same direction as the first, which is not cast yet: only the origin differs.
      rays[i] = rays[0];
      rays[i].from = live[i] ? to_bt(o) : btVector3(0, 0, 0);
    }
    cast_over(rays, live, m, leaves[0], impl_->ray_parts);
    cast_over(rays, live, m, leaves[1], impl_->ray_parts);
    for (size_t i = 0; i < m; ++i)
      if (live[i]) found[first + i] = take_hit(*impl_, rays[i], hits[first + i]);
  }
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 dir, float max_distance, RaycastHit& hit,
                           const RaycastFilter& filter) {
  Vec3 d = dir.normalized();
  if (d.length_sq() == 0 || !(max_distance > 0) || !std::isfinite(max_distance)) return false;
  if (!std::isfinite(origin.x + origin.y + origin.z)) return false;
  if (impl_->structure_dirty && !impl_->in_step) impl_->sync();
  ExactRay cb;
  set_up_ray(cb, origin, d, max_distance, filter,
             filter.ignore_body && filter.ignore_body->state_ ? filter.ignore_body->state_->id : 0);
  btVector3 to = cb.from + cb.dir * max_distance;
  impl_->dw().getBroadphase()->rayTest(cb.from, to, cb);
  return take_hit(*impl_, cb, hit);
}

}  // namespace engine
