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

bool ray_shape(const btCollisionShape* shape, const btTransform& xf, const btVector3& from,
               const btVector3& dir, btScalar t_max, RayHitLocal& out) {
  btTransform inv = xf.inverse();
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

struct ExactRay : btBroadphaseRayCallback {
  btVector3 from, dir;
  const RaycastFilter* filter;
  int ignore_id;
  int mask;
  const btCollisionObject* best = nullptr;
  int best_child = -1;
  RayHitLocal best_hit{0, btVector3(0, 1, 0)};

  bool process(const btBroadphaseProxy* proxy) override {
    if (!(proxy->m_collisionFilterGroup & mask)) return true;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (ignore_id != 0 && o->getUserIndex2() == ignore_id) return true;
    if (!filter->hit_triggers && is_trigger_object(o)) return true;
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

}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 dir, float max_distance, RaycastHit& hit,
                           const RaycastFilter& filter) {
  Vec3 d = dir.normalized();
  if (d.length_sq() == 0 || !(max_distance > 0) || !std::isfinite(max_distance)) return false;
  if (!std::isfinite(origin.x + origin.y + origin.z)) return false;
  if (impl_->structure_dirty && !impl_->in_step) impl_->sync();
  ExactRay cb;
  cb.from = to_bt(origin);
  cb.dir = to_bt(d);
  cb.filter = &filter;
  cb.ignore_id = filter.ignore_body && filter.ignore_body->state_ ? filter.ignore_body->state_->id : 0;
  cb.mask = filter.hit_triggers ? -1 : ~(bullet::kTrigger | bullet::kBodyTrigger);
  btVector3 to = cb.from + cb.dir * max_distance;
  for (int i = 0; i < 3; ++i) {
    cb.m_rayDirectionInverse[i] = cb.dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / cb.dir[i];
    cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
  }
  cb.m_lambda_max = max_distance;
  impl_->dw().getBroadphase()->rayTest(cb.from, to, cb);
  if (!cb.best) return false;
  hit.distance = float(cb.best_hit.t);
  hit.point = from_bt(cb.from + cb.dir * cb.best_hit.t);
  hit.normal = from_bt(cb.best_hit.normal);
  hit.collider = impl_->collider_of(cb.best, cb.best_child);
  hit.body = nullptr;
  if (cb.best->getUserIndex() == kUserBody)
    hit.body = static_cast<BodyState*>(cb.best->getUserPointer())->body;
  else if (hit.collider)
    hit.body = nullptr;
  return true;
}

}  // namespace engine
