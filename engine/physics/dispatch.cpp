// The trigger and collision reports, shared by the physics step and the console.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

// A list of components kept on the stack while it is short (a report's recipients nearly always
// are), on the heap past that. Hooks may report again, so each report has lists of its own.
class Recipients {
 public:
  void push_back(Component* c) {
    if (n_ < kInline) inline_[n_] = c;
    else more_.push_back(c);
    ++n_;
  }
  size_t size() const { return n_; }
  Component* operator[](size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }

 private:
  static constexpr size_t kInline = 32;
  Component* inline_[kInline];
  std::vector<Component*> more_;
  size_t n_ = 0;
};

// The components that hear about a collider: those of its object and, when the collider is a
// part of a body on another object, those of the body's object. Taken before any hook runs.
void recipients(Collider& c, Recipients& out) {
  auto take = [&out](GameObject& o) {
    if (!o.active_in_hierarchy()) return;
    for (auto& comp : o.components()) out.push_back(comp.get());
  };
  GameObject& o = c.game_object();
  take(o);
  RigidBody* b = c.attached_body();
  if (b && &b->game_object() != &o) take(b->game_object());
}

// `hooked` says whether a hook of this report has run: until one has, every component listed
// and the other collider are alive (they were found on live objects just now).
template <class Hook>
void deliver(World& w, const Recipients& to, Collider& other, Hook hook, bool& hooked) {
  uint64_t serial = other.serial();
  for (size_t i = 0; i < to.size(); ++i) {
    Component* comp = to[i];
    // An earlier hook may have switched off or destroyed the receiver, or the other collider.
    if (hooked && !w.is_live(comp)) continue;
    if (comp->destroyed() || !comp->is_active_and_enabled()) continue;
    if (hooked && (!w.is_live(&other) || other.serial() != serial)) return;
    hook(*comp, other);
    hooked = true;
  }
}

template <class Hook>
void both_sides(Collider& a, Collider& b, Hook hook) {
  World& w = a.world();
  Recipients to_a, to_b;
  recipients(a, to_a);
  recipients(b, to_b);
  bool hooked = false;
  deliver(w, to_a, b, hook, hooked);
  deliver(w, to_b, a, hook, hooked);
}

}  // namespace

void dispatch_trigger_enter(Collider& zone, Collider& body) {
  both_sides(zone, body, [](Component& c, Collider& other) { c.on_trigger_enter(other); });
}

void dispatch_trigger_exit(Collider& zone, Collider& body) {
  both_sides(zone, body, [](Component& c, Collider& other) { c.on_trigger_exit(other); });
}

void dispatch_collision(Collider& a, Collider& b) {
  both_sides(a, b, [](Component& c, Collider& other) { c.on_collision_enter(other); });
}

}  // namespace engine
