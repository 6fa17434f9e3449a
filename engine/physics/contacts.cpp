// Trigger overlaps and contacts found by a step, and their delivery.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using bullet::from_bt;
using bullet::to_bt;

namespace {
// Solid contacts closer than this count as touching (Bullet keeps points a little apart).
constexpr float kTouchSlop = 0.02f;
}  // namespace


Collider* PhysicsWorld::Impl::collider_of(const btCollisionObject* o, int index) const {
  if (o->getUserIndex() == kUserCollider)
    return static_cast<ColliderState*>(o->getUserPointer())->collider;
  if (o->getUserIndex() == kUserBody) {
    auto* bs = static_cast<BodyState*>(o->getUserPointer());
    if (bs->children.size() == 1) return bs->children[0]->collider;
    if (index >= 0 && static_cast<size_t>(index) < bs->children.size())
      return bs->children[index]->collider;
  }
  return nullptr;
}

void PhysicsWorld::Impl::collect_contacts() {
  // Buffers kept between steps: no allocation once the level has settled.
  std::vector<ContactPair>& now_over = scratch_over;
  std::vector<ContactPair>& now_touch = scratch_touch;
  now_over.clear();
  now_touch.clear();
  btDispatcher* d = dw().getDispatcher();
  int n = d->getNumManifolds();
  // Nothing touching now and nothing before: no report can come of this step.
  if (n == 0 && overlaps.empty() && touching.empty()) return;
  auto add = [&now_over, &now_touch](Collider* a, Collider* b, bool trig) {
    if (!a || !b || a == b) return;
    // The points of one manifold mostly name the same pair: list it once for them (the lists
    // are sorted and made unique below all the same).
    if (trig) {
      // The zone is the trigger; between two triggers, the older one.
      bool a_zone = a->is_trigger && (!b->is_trigger || a->serial() < b->serial());
      if (!a_zone) std::swap(a, b);
      const PairKey key{a->serial(), b->serial()};
      if (now_over.empty() || !(now_over.back().key == key)) now_over.push_back({key, a, b});
    } else {
      if (b->serial() < a->serial()) std::swap(a, b);
      const PairKey key{a->serial(), b->serial()};
      if (now_touch.empty() || !(now_touch.back().key == key)) now_touch.push_back({key, a, b});
    }
  };
  // Whether every point of an object names the same collider (all but bodies of many parts).
  auto one_collider = [](const btCollisionObject* o) {
    return o->getUserIndex() != kUserBody ||
           static_cast<const BodyState*>(o->getUserPointer())->children.size() <= 1;
  };
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    int pts = m->getNumContacts();
    if (pts == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    bool trig = is_trigger_object(o0) || is_trigger_object(o1);
    const float limit = trig ? 0.0f : kTouchSlop;
    if (one_collider(o0) && one_collider(o1)) {
      // One pair for the whole manifold, when any of its points is close enough.
      for (int j = 0; j < pts; ++j) {
        if (m->getContactPoint(j).getDistance() > limit) continue;
        add(collider_of(o0, -1), collider_of(o1, -1), trig);
        break;
      }
      continue;
    }
    bool listed = false;
    int last0 = 0, last1 = 0;
    for (int j = 0; j < pts; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > limit) continue;
      if (listed && p.m_index0 == last0 && p.m_index1 == last1) continue;  // the same parts
      listed = true;
      last0 = p.m_index0;
      last1 = p.m_index1;
      add(collider_of(o0, p.m_index0), collider_of(o1, p.m_index1), trig);
    }
  }
  auto less = [](const ContactPair& x, const ContactPair& y) { return x.key < y.key; };
  auto same_key = [](const ContactPair& x, const ContactPair& y) { return x.key == y.key; };
  auto same_pairs = [&same_key](const std::vector<ContactPair>& x,
                                const std::vector<ContactPair>& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), same_key);
  };
  // Bullet keeps its manifolds in the same order from step to step: pairs found in the same
  // order as at the last step are the pairs held (sorted) since then, and nothing began or
  // ended. Otherwise the pairs are sorted and made unique. True when the pairs may differ.
  auto settle = [&](std::vector<ContactPair>& now, std::vector<ContactPair>& as_found) {
    if (pairs_as_found && same_pairs(now, as_found)) return false;
    as_found = now;
    if (now.size() > 1) {
      if (!std::is_sorted(now.begin(), now.end(), less)) std::sort(now.begin(), now.end(), less);
      now.erase(std::unique(now.begin(), now.end(), same_key), now.end());
    }
    return true;
  };
  const bool over_changed = settle(now_over, over_as_found);
  const bool touch_changed = settle(now_touch, touch_as_found);
  pairs_as_found = true;
  // Exits first, then enters, then collisions, each in pair order.
  std::vector<ContactPair>& gone = scratch_gone;
  std::vector<ContactPair>& fresh = scratch_fresh;
  std::vector<ContactPair>& hits = scratch_hits;
  gone.clear();
  fresh.clear();
  hits.clear();
  if (over_changed && !same_pairs(overlaps, now_over)) {
    std::set_difference(overlaps.begin(), overlaps.end(), now_over.begin(), now_over.end(),
                        std::back_inserter(gone), less);
    std::set_difference(now_over.begin(), now_over.end(), overlaps.begin(), overlaps.end(),
                        std::back_inserter(fresh), less);
  }
  if (touch_changed && !same_pairs(touching, now_touch))
    std::set_difference(now_touch.begin(), now_touch.end(), touching.begin(), touching.end(),
                        std::back_inserter(hits), less);
  if (over_changed) overlaps.swap(now_over);
  if (touch_changed) touching.swap(now_touch);
  for (auto& c : gone) pending.push_back({PendingReport::Exit, c.a, c.key.a, c.b, c.key.b});
  for (auto& c : fresh) pending.push_back({PendingReport::Enter, c.a, c.key.a, c.b, c.key.b});
  for (auto& c : hits) pending.push_back({PendingReport::Collision, c.a, c.key.a, c.b, c.key.b});
}

void PhysicsWorld::Impl::drop_pairs_of(const Collider* c) {
  uint64_t s = c->serial();
  auto involves = [s](const ContactPair& p) { return p.key.a == s || p.key.b == s; };
  for (const ContactPair& p : overlaps) {
    if (!involves(p)) continue;
    // An enter not yet delivered and its exit cancel out.
    bool cancelled = false;
    for (size_t i = dispatching ? flush_pos + 1 : 0; i < pending.size(); ++i) {
      PendingReport& r = pending[i];
      if (r.a && r.kind == PendingReport::Enter && r.a_serial == p.key.a && r.b_serial == p.key.b) {
        r.a = nullptr;
        cancelled = true;
      }
    }
    if (!cancelled) pending.push_back({PendingReport::Exit, p.a, p.key.a, p.b, p.key.b});
  }
  std::erase_if(overlaps, involves);
  std::erase_if(touching, involves);
  pairs_as_found = false;  // the pairs held are no longer those found
}

void PhysicsWorld::Impl::flush() {
  if (dispatching || pending.empty()) return;
  dispatching = true;
  for (flush_pos = 0; flush_pos < pending.size(); ++flush_pos) {
    PendingReport r = pending[flush_pos];
    if (!r.a) continue;
    if (!world->is_live(r.a) || r.a->serial() != r.a_serial) continue;
    if (!world->is_live(r.b) || r.b->serial() != r.b_serial) continue;
    if (r.kind == PendingReport::Exit) {
      dispatch_trigger_exit(*r.a, *r.b);
      continue;
    }
    // A collider switched off by an earlier report takes part in no later one.
    if (!r.a->is_active_and_enabled() || !r.b->is_active_and_enabled()) continue;
    if (r.kind == PendingReport::Enter) dispatch_trigger_enter(*r.a, *r.b);
    else dispatch_collision(*r.a, *r.b);
  }
  pending.clear();
  flush_pos = 0;
  dispatching = false;
}

}  // namespace engine
