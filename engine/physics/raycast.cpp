// Raycasts. The broad phase finds the candidates; boxes and hulls are then cut exactly (Bullet's
// convex casts now and then miss a large box, which a wheel must never do).
#include <algorithm>
#include <cmath>
// Four-lane code where SSE is there; -DSTUNTDRIVE_NO_SSE builds the one-lane code instead
// (which gives the same bits).
#if defined(__SSE__) && !defined(STUNTDRIVE_NO_SSE)
#include <xmmintrin.h>
#endif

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

// What a ray looks at, from its RaycastFilter: the groups it meets, the body it ignores (0:
// none), whether triggers count.
struct RayWants {
  int mask;
  int ignore_id;
  bool hit_triggers;

  explicit RayWants(const RaycastFilter& f)
      : mask(f.hit_triggers ? -1 : ~(bullet::kTrigger | bullet::kBodyTrigger)),
        ignore_id(f.ignore_body ? PhysicsAccess::body_id(*f.ignore_body) : 0),
        hit_triggers(f.hit_triggers) {}
  // Whether the ray looks at this proxy's shapes at all.
  bool operator()(const btBroadphaseProxy* proxy) const {
    if (!(proxy->m_collisionFilterGroup & mask)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (ignore_id != 0 && o->getUserIndex2() == ignore_id) return false;
    if (!hit_triggers && is_trigger_object(o)) return false;
    return true;
  }
};

// Fill a hit found at t along the ray from `from` (direction d), on a child (-1: its own shape)
// of a Bullet object, with the world normal.
void fill_hit(PhysicsWorld::Impl& impl, RaycastHit& hit, const btVector3& from, const btVector3& d,
              btScalar t, const btCollisionObject* o, int child, const btVector3& normal) {
  hit.distance = float(t);
  hit.point = from_bt(from + d * t);
  hit.normal = from_bt(normal);
  hit.collider = impl.collider_of(o, child);
  hit.body = nullptr;
  if (o->getUserIndex() == kUserBody) hit.body = static_cast<BodyState*>(o->getUserPointer())->body;
}

struct ExactRay : btBroadphaseRayCallback {
  btVector3 from, dir;
  RayWants wanted;
  const btCollisionObject* best = nullptr;
  int best_child = -1;
  RayHitLocal best_hit{0, btVector3(0, 1, 0)};

  explicit ExactRay(const RaycastFilter& filter) : wanted(filter) {}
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

// A direction's inverse and signs, as the broad phase's box test (btRayAabb2) takes them.
void set_inverse(const btVector3& d, btVector3& inverse, unsigned signs[3]) {
  for (int i = 0; i < 3; ++i) {
    inverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
    signs[i] = inverse[i] < 0;
  }
}

void set_up_ray(ExactRay& cb, Vec3 origin, Vec3 d, float max_distance) {
  cb.from = to_bt(origin);
  cb.dir = to_bt(d);
  set_inverse(cb.dir, cb.m_rayDirectionInverse, cb.m_signs);
  cb.m_lambda_max = max_distance;
}

// Rays cast together: up to four, one direction. Each keeps what ExactRay keeps, with the
// normal of its nearest hit in the cut shape's own axes: it is turned to world axes once, for
// the hit that stays, as ray_shape would have turned it.
constexpr size_t kGroup = 4;

struct GroupRay {
  btVector3 from;
  btScalar lambda;  // the reach now: the distance of the nearest hit so far
  const btCollisionObject* best;
  int best_child;
  btVector3 best_normal;  // local to best_basis
  btMatrix3x3 best_basis;
};

struct RayGroup {
  GroupRay rays[kGroup];
  size_t n = 0;     // rays in the group
  unsigned live = 0;  // bit i: ray i has a finite origin
  // The origins lane by lane (0 past n), and each ray's reach when the walk of the current tree
  // began.
  alignas(16) float fx[kGroup], fy[kGroup], fz[kGroup], reach[kGroup];
  btVector3 dir;
  btVector3 dir_inverse;
  unsigned signs[3];
  RayWants wanted;

  explicit RayGroup(const RaycastFilter& filter) : wanted(filter) {}
};

// A cut that came nearer than the ray's best so far becomes its best.
void keep_cut(GroupRay& r, const btCollisionObject* o, int child, const btTransform& xf, btScalar t,
              const btVector3& normal) {
  r.best = o;
  r.best_child = child;
  r.best_normal = normal;
  r.best_basis = xf.getBasis();
  r.lambda = t;
}

#if defined(__SSE__) && !defined(STUNTDRIVE_NO_SSE)
// mask ? if_set : if_not, lane by lane.
inline __m128 pick(__m128 mask, __m128 if_set, __m128 if_not) {
  return _mm_or_ps(_mm_and_ps(mask, if_set), _mm_andnot_ps(mask, if_not));
}

// ray_box for the four rays of a group at once (lane i: ray i), each lane doing exactly the
// arithmetic ray_box does for its ray, in the same order; the lanes' results are taken as
// cut_part's loop takes them.
void cut_box4(RayGroup& g, unsigned rays, const btCollisionObject* o, int child, const btVector3& h,
              const btVector3& d, const bool flat[3], const btScalar inv_d[3],
              const btTransform& xf, const btTransform& inv) {
  alignas(16) float lam[kGroup];
  for (size_t i = 0; i < kGroup; ++i) lam[i] = i < g.n ? g.rays[i].lambda : 0;
  const __m128 x = _mm_load_ps(g.fx), y = _mm_load_ps(g.fy), z = _mm_load_ps(g.fz);
  // The origins in the shape's axes: ((x * r.x + y * r.y) + z * r.z) + origin, row by row, as
  // btTransform's product works it out.
  __m128 ol[3];
  for (int k = 0; k < 3; ++k) {
    const btVector3& row = inv.getBasis()[k];
    ol[k] = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(row.x())),
                                             _mm_mul_ps(y, _mm_set1_ps(row.y()))),
                                  _mm_mul_ps(z, _mm_set1_ps(row.z()))),
                       _mm_set1_ps(inv.getOrigin()[k]));
  }
  __m128 t0 = _mm_setzero_ps(), t1 = _mm_load_ps(lam);
  __m128 axis = _mm_set1_ps(-1), sign = _mm_setzero_ps(), miss = _mm_setzero_ps();
  for (int k = 0; k < 3; ++k) {
    const __m128 hk = _mm_set1_ps(h[k]), neg_hk = _mm_set1_ps(-h[k]);
    if (flat[k]) {
      miss = _mm_or_ps(miss, _mm_or_ps(_mm_cmplt_ps(ol[k], neg_hk), _mm_cmpgt_ps(ol[k], hk)));
      continue;
    }
    const __m128 ik = _mm_set1_ps(inv_d[k]);
    const __m128 a = _mm_mul_ps(_mm_sub_ps(neg_hk, ol[k]), ik);
    const __m128 b = _mm_mul_ps(_mm_sub_ps(hk, ol[k]), ik);
    const __m128 swapped = _mm_cmpgt_ps(a, b);
    const __m128 near = pick(swapped, b, a), far = pick(swapped, a, b);
    const __m128 s = pick(swapped, _mm_set1_ps(1), _mm_set1_ps(-1));
    const __m128 later = _mm_cmpgt_ps(near, t0);
    t0 = pick(later, near, t0);
    axis = pick(later, _mm_set1_ps(float(k)), axis);
    sign = pick(later, s, sign);
    t1 = pick(_mm_cmplt_ps(far, t1), far, t1);
    miss = _mm_or_ps(miss, _mm_cmpgt_ps(t0, t1));
  }
  alignas(16) float t_at[kGroup], axis_at[kGroup], sign_at[kGroup];
  _mm_store_ps(t_at, t0);
  _mm_store_ps(axis_at, axis);
  _mm_store_ps(sign_at, sign);
  const int missed = _mm_movemask_ps(miss);
  for (size_t i = 0; i < g.n; ++i) {
    if (!(rays >> i & 1) || (missed >> i & 1)) continue;
    GroupRay& r = g.rays[i];
    if (r.best && t_at[i] >= r.lambda) continue;
    btVector3 n(0, 0, 0);
    const int ax = int(axis_at[i]);
    if (ax >= 0) n[ax] = sign_at[i];
    else n = -d;  // started inside
    keep_cut(r, o, child, xf, t_at[i], n);
  }
}
#endif

// Cut one shape (placed at xf, inverse inv) with every ray of the group whose bit is in rays;
// the direction in the shape's axes is worked out once for all of them (on SSE the box's slab
// factors too), each cut exactly as ray_box and ray_hull work it out.
void cut_part(RayGroup& g, unsigned rays, const btCollisionObject* o, int child,
              const btCollisionShape* shape, const btTransform& xf, const btTransform& inv) {
  const int type = shape->getShapeType();
  const btVector3 d = inv.getBasis() * g.dir;
  if (type == BOX_SHAPE_PROXYTYPE) {
    const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
#if defined(__SSE__) && !defined(STUNTDRIVE_NO_SSE)
    bool flat[3];
    btScalar inv_d[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      flat[k] = std::fabs(d[k]) < 1e-12f;
      if (!flat[k]) inv_d[k] = 1 / d[k];
    }
    cut_box4(g, rays, o, child, h, d, flat, inv_d, xf, inv);
#else
    for (size_t i = 0; i < g.n; ++i) {
      if (!(rays >> i & 1)) continue;
      GroupRay& r = g.rays[i];
      RayHitLocal hit;
      if (!ray_box(inv * r.from, d, h, r.lambda, hit) || (r.best && hit.t >= r.lambda)) continue;
      keep_cut(r, o, child, xf, hit.t, hit.normal);
    }
#endif
  } else if (type == CONVEX_HULL_SHAPE_PROXYTYPE) {
    const btConvexPolyhedron* poly = static_cast<const btConvexHullShape*>(shape)->getConvexPolyhedron();
    if (!poly) return;
    for (size_t i = 0; i < g.n; ++i) {
      if (!(rays >> i & 1)) continue;
      GroupRay& r = g.rays[i];
      RayHitLocal h;
      if (!ray_hull(inv * r.from, d, *poly, r.lambda, h) || (r.best && h.t >= r.lambda)) continue;
      keep_cut(r, o, child, xf, h.t, h.normal);
    }
  }
}

// One leaf the walk reached: the rays that meet its box within the reach they had when the walk
// of its tree began cut its shapes in order (the broad phase's ray test takes a leaf so).
void cut_leaf(RayGroup& g, const btDbvtNode* leaf) {
  auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
  if (!g.wanted(proxy)) return;
  const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
#if defined(__SSE__) && !defined(STUNTDRIVE_NO_SSE)
  // btRayAabb2 for the four rays at once: the same arithmetic lane by lane.
  const __m128 from[3] = {_mm_load_ps(g.fx), _mm_load_ps(g.fy), _mm_load_ps(g.fz)};
  __m128 tmin = _mm_setzero_ps(), tmax = _mm_setzero_ps(), miss = _mm_setzero_ps();
  for (int k = 0; k < 3; ++k) {
    const __m128 inv_k = _mm_set1_ps(g.dir_inverse[k]);
    const __m128 lo = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(bounds[g.signs[k]][k]), from[k]), inv_k);
    const __m128 hi = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(bounds[1 - g.signs[k]][k]), from[k]), inv_k);
    if (k == 0) {
      tmin = lo;
      tmax = hi;
      continue;
    }
    miss = _mm_or_ps(miss, _mm_or_ps(_mm_cmpgt_ps(tmin, hi), _mm_cmpgt_ps(lo, tmax)));
    tmin = pick(_mm_cmpgt_ps(lo, tmin), lo, tmin);
    tmax = pick(_mm_cmplt_ps(hi, tmax), hi, tmax);
  }
  const __m128 meet = _mm_andnot_ps(miss, _mm_and_ps(_mm_cmplt_ps(tmin, _mm_load_ps(g.reach)),
                                                      _mm_cmpgt_ps(tmax, _mm_setzero_ps())));
  const unsigned rays = unsigned(_mm_movemask_ps(meet)) & g.live;
#else
  unsigned rays = 0;
  for (size_t i = 0; i < g.n; ++i) {
    if (!(g.live >> i & 1)) continue;
    btScalar tmin = 1;
    if (btRayAabb2(g.rays[i].from, g.dir_inverse, g.signs, bounds, tmin, 0, g.reach[i]))
      rays |= 1u << i;
  }
#endif
  if (!rays) return;
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  const btCollisionShape* shape = o->getCollisionShape();
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    auto* comp = static_cast<const btCompoundShape*>(shape);
    for (int c = 0; c < comp->getNumChildShapes(); ++c) {
      const btTransform xf = o->getWorldTransform() * comp->getChildTransform(c);
      cut_part(g, rays, o, c, comp->getChildShape(c), xf, xf.inverse());
    }
  } else {
    const btTransform& xf = o->getWorldTransform();
    cut_part(g, rays, o, -1, shape, xf, xf.inverse());
  }
}

// Whether two boxes meet, as Bullet's Intersect has it (on every axis each box's lower bound at
// or below the other's upper bound; a NaN meets nothing): on SSE the three axes at once, the
// fourth lane (padding) left out.
inline bool meets(const btDbvtVolume& a, const btDbvtVolume& b) {
#if defined(__SSE__) && !defined(STUNTDRIVE_NO_SSE)
  const __m128 lo = _mm_cmple_ps(_mm_loadu_ps(a.Mins().m_floats), _mm_loadu_ps(b.Maxs().m_floats));
  const __m128 hi = _mm_cmple_ps(_mm_loadu_ps(b.Mins().m_floats), _mm_loadu_ps(a.Maxs().m_floats));
  return (_mm_movemask_ps(_mm_and_ps(lo, hi)) & 7) == 7;
#else
  return Intersect(a, b);
#endif
}

// Walk a tree depth first (second child first, as the broad phase's ray test does), through the
// nodes whose boxes meet vol, cutting each leaf reached.
void walk(RayGroup& g, const btDbvtNode* root, const btDbvtVolume& vol,
          std::vector<const btDbvtNode*>& stack) {
  if (!root || !meets(root->volume, vol)) return;
  for (size_t i = 0; i < kGroup; ++i) g.reach[i] = i < g.n ? g.rays[i].lambda : 0;
  // Only nodes that meet vol are stacked; the stack holds at most the tree's depth plus one.
  if (stack.size() < 64) stack.resize(64);
  const btDbvtNode** st = stack.data();
  size_t top = 0, cap = stack.size();
  st[top++] = root;
  while (top > 0) {
    const btDbvtNode* n = st[--top];
    if (!n->isinternal()) {
      cut_leaf(g, n);
      continue;
    }
    if (top + 2 > cap) {
      stack.resize(cap * 2);
      st = stack.data();
      cap = stack.size();
    }
    const btDbvtNode* c0 = n->childs[0];
    const btDbvtNode* c1 = n->childs[1];
    if (meets(c0->volume, vol)) st[top++] = c0;
    if (meets(c1->volume, vol)) st[top++] = c1;
  }
}

}  // namespace

void PhysicsWorld::raycasts(const Vec3* origins, size_t n, Vec3 dir, float max_distance,
                            RaycastHit* hits, bool* found, const RaycastFilter& filter) {
  for (size_t i = 0; i < n; ++i) found[i] = false;
  Vec3 d = dir.normalized();
  if (n == 0 || d.length_sq() == 0 || !(max_distance > 0) || !std::isfinite(max_distance)) return;
  if (impl_->structure_dirty && !impl_->in_step) impl_->sync();
  // One box around every ray, a little larger than their ends (the ray test's own rounding
  // never reaches past it), then each group of rays over the trees' leaves inside it.
  const Vec3 reach = d * max_distance;
  Vec3 lo{BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT}, hi = -lo;
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    const Vec3 o = origins[i];
    if (!std::isfinite(o.x + o.y + o.z)) continue;
    const Vec3 e = o + reach;
    lo = {std::min(lo.x, std::min(o.x, e.x)), std::min(lo.y, std::min(o.y, e.y)),
          std::min(lo.z, std::min(o.z, e.z))};
    hi = {std::max(hi.x, std::max(o.x, e.x)), std::max(hi.y, std::max(o.y, e.y)),
          std::max(hi.z, std::max(o.z, e.z))};
    any = true;
  }
  if (!any) return;
  constexpr float kPad = 0.01f;
  const btDbvtVolume vol = btDbvtVolume::FromMM(btVector3(lo.x - kPad, lo.y - kPad, lo.z - kPad),
                                                btVector3(hi.x + kPad, hi.y + kPad, hi.z + kPad));
  const btVector3 bd = to_bt(d);
  auto* broadphase = static_cast<btDbvtBroadphase*>(impl_->dw().getBroadphase());
  RayGroup g(filter);
  g.dir = bd;
  set_inverse(bd, g.dir_inverse, g.signs);
  for (size_t first = 0; first < n; first += kGroup) {
    g.n = std::min(kGroup, n - first);
    g.live = 0;
    for (size_t i = 0; i < g.n; ++i) {
      const Vec3& o = origins[first + i];
      GroupRay& r = g.rays[i];
      const bool live = std::isfinite(o.x + o.y + o.z);
      if (live) g.live |= 1u << i;
      r.from = live ? to_bt(o) : btVector3(0, 0, 0);
      g.fx[i] = r.from.x();
      g.fy[i] = r.from.y();
      g.fz[i] = r.from.z();
      r.lambda = max_distance;
      r.best = nullptr;
      r.best_child = -1;
    }
    for (size_t i = g.n; i < kGroup; ++i) g.fx[i] = g.fy[i] = g.fz[i] = 0;
    walk(g, broadphase->m_sets[0].m_root, vol, impl_->ray_stack);
    walk(g, broadphase->m_sets[1].m_root, vol, impl_->ray_stack);
    for (size_t i = 0; i < g.n; ++i) {
      const GroupRay& r = g.rays[i];
      if (!r.best) continue;
      fill_hit(*impl_, hits[first + i], r.from, g.dir, r.lambda, r.best, r.best_child,
               (r.best_basis * r.best_normal).normalized());
      found[first + i] = true;
    }
  }
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 dir, float max_distance, RaycastHit& hit,
                           const RaycastFilter& filter) {
  Vec3 d = dir.normalized();
  if (d.length_sq() == 0 || !(max_distance > 0) || !std::isfinite(max_distance)) return false;
  if (!std::isfinite(origin.x + origin.y + origin.z)) return false;
  if (impl_->structure_dirty && !impl_->in_step) impl_->sync();
  ExactRay cb(filter);
  set_up_ray(cb, origin, d, max_distance);
  btVector3 to = cb.from + cb.dir * max_distance;
  impl_->dw().getBroadphase()->rayTest(cb.from, to, cb);
  if (!cb.best) return false;
  fill_hit(*impl_, hit, cb.from, cb.dir, cb.best_hit.t, cb.best, cb.best_child, cb.best_hit.normal);
  return true;
}

}  // namespace engine
