/*
 * Owns a tree of objects with their components and advances it frame by frame. frame() moves the
 * clocks, then runs starts, fixed steps, input hooks, updates, delayed calls, routines, late
 * updates and render hooks; queued destroys and scene loads are applied at its end. The hook lists
 * are sorted by order indices, and tree changes that upset those set order_dirty_, so code relying
 * on scene order checks it first. Enabling and disabling change a component's flags, while the
 * hook lists are compacted later. Name and tag look-ups are remembered until the look-up epoch
 * changes.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/tag_finder.h"

namespace engine {

namespace {
// Times are sums of many frame steps; a hair of slack keeps "0.5 s" from slipping a frame.
constexpr double kTimeSlack = 1e-6;

// The standard heap functions keep the greatest element at the front, so treating "later" as less
// than puts the earliest call there. Calls due at the same time fire in the order they were made:
// with equal due times, seq 4 comes before seq 7.
bool heap_later(const auto& a, const auto& b) {
  if (a.due != b.due) return a.due > b.due;
  return a.seq > b.seq;
}
}  // namespace

World* World::current_ = nullptr;
std::atomic<uint64_t> World::last_epoch_{0};

World::World() : prefs_(std::make_unique<MemoryPreferences>()) { current_ = this; }

World::~World() {
  in_frame_ = false;
  unload_scene(active_);
  // Wrapping the persistent objects in a temporary scene sends them through the same unloading as
  // the active one, after it.
  Scene persistent{"", std::move(persistent_)};
  unload_scene(persistent);
  // start_routine took these handles out of their Routine objects, so the world has to destroy the
  // ones still suspended.
  for (auto& r : routines_)
    if (r.h) r.h.destroy();
  routines_.clear();
  // Services go last, newest first: components may have talked to them while unloading.
  for (auto it = service_order_.rbegin(); it != service_order_.rend(); ++it) {
    // Services are erased one at a time because clearing the map would free them in the map's
    // order, not in reverse order of service_order_.
    for (auto s = services_.begin(); s != services_.end(); ++s) {
      if (s->second.get() == *it) {
        services_.erase(s);
        break;
      }
    }
  }
  if (current_ == this) current_ = nullptr;
}

World* World::current() { return current_; }

// ---------------------------------------------------------------------------------------------
// The frame.

void World::frame(float real_dt) {
  in_frame_ = true;
  // Written as a negated comparison so that NaN, which compares false with everything, becomes 0
  // along with negative steps.
  if (!(real_dt > 0)) real_dt = 0;
  // The cap applies to the real clock too: after a long stall real_time_ advances by kMaxFrameDt,
  // not by the time that passed.
  unscaled_dt_ = std::min(real_dt, kMaxFrameDt);
  dt_ = unscaled_dt_ * time_scale_;
  game_time_ += dt_;
  real_time_ += unscaled_dt_;
  ++frame_;

  // Starts come before the other hooks, so a component queued before this frame has had its start
  // when its first update runs.
  run_starts();

  // Time left over carries into later frames. If the step were 0.02, a frame of 0.05 would run two
  // steps, given that the step limit allows it, and leave 0.01 for the next frame.
  accumulator_ += dt_;
  int steps = 0;
  while (accumulator_ + kTimeSlack >= kFixedStep && steps < kMaxStepsPerFrame) {
    accumulator_ -= kFixedStep;
    // The slack lets a step run when the accumulator is a hair short of it, which would leave a
    // tiny negative remainder.
    if (accumulator_ < 0) accumulator_ = 0;
    run_fixed_step();
    ++steps;
  }
  if (accumulator_ + kTimeSlack >= kFixedStep) accumulator_ = 0;  // the rest of the debt is dropped

  // The entries are pointers, so growth of the vector does not move the function being called.
  for (size_t i = 0; i < input_hooks_.size(); ++i) (*input_hooks_[i])();  // hooks may add hooks

  run_pass<&Component::update>(update_list_);

  // Delayed calls and routines run between update and late_update, so late_update sees what they
  // changed this frame.
  run_invocations();
  run_routines();

  run_pass<&Component::late_update>(late_list_);

  for (size_t i = 0; i < render_hooks_.size(); ++i) (*render_hooks_[i])();

  apply_destroys();
  apply_scene_load();
  in_frame_ = false;
}

void World::run_between_frames(const std::function<void()>& f) {
  // Inside a frame the function runs directly, because the end of that frame applies its requests.
  if (in_frame_) {
    f();
    return;
  }
  // An operation that loads a scene (or destroys its own object) would otherwise free its
  // component while it still runs; the requests wait for it to return, as in a frame.
  in_frame_ = true;
  f();
  apply_destroys();
  // The test keeps a pending async load from being advanced here; apply_scene_load would otherwise
  // go on to prepare it.
  if (scene_requested_) apply_scene_load();
  in_frame_ = false;
}

void World::run_starts() {
  // Starts triggered by other starts are appended and run in the same pass. Components that a
  // start creates or wakes are one generation later than it; past kMaxStartDepth generations
  // they begin next frame, so content whose start copies itself cannot keep one pass running.
  in_starts_ = true;
  bool deferred = false;
  for (size_t i = 0; i < pending_starts_.size(); ++i) {
    Component* c = pending_starts_[i];
    c->pending_start_ = false;
    // A component disabled since it was queued is passed over. Its pending flag is already
    // cleared, so enabling it again queues it anew.
    if (c->destroyed_ || c->started_ || !c->live_enabled_) continue;
    c->started_ = true;
    // enable_component reads this to give the components woken by this start a generation one
    // higher.
    start_generation_ = c->start_generation_;
    const size_t waiting = next_starts_.size();
    c->start();
    // Growth of next_starts_ during the call means this start woke something past the depth limit.
    // The flag holds the log to one message a pass.
    if (next_starts_.size() > waiting && !deferred) {
      deferred = true;
      log_error("start of " + c->class_name() + " on '" + c->object_->name_ + "' woke components " +
                std::to_string(kMaxStartDepth) +
                " starts deep; they start next frame (does content copy itself?)");
    }
    started_now_.push_back(c);
  }
  in_starts_ = false;
  start_generation_ = 0;
  // Into the hook lists together, after the pass: starts that create objects would otherwise
  // have the scene renumbered once per start. No pass runs before this, so nothing is missed.
  for (Component* c : started_now_) make_live(*c);
  started_now_.clear();
  // The queue is emptied before the swap, so what was put off becomes the next frame's queue and
  // next_starts_ is left empty.
  pending_starts_.clear();
  pending_starts_.swap(next_starts_);
}

void World::run_fixed_step() {
  in_fixed_ = true;
  run_pass<&Component::fixed_update>(fixed_list_);
  // Physics hooks come after the fixed updates, so they work on what those set in the same step.
  for (size_t i = 0; i < physics_hooks_.size(); ++i) (*physics_hooks_[i])(kFixedStep);
  in_fixed_ = false;
}

void World::rebuild_order() {
  // Number every object and component in scene order, then put the hook lists in that order.
  uint32_t next_object = 0, next_component = 0;
  // Depth first, a parent before its children: a root A with child B, followed by root C, are
  // numbered 0, 1, 2. Persistent roots are numbered ahead of those of the active scene.
  auto walk = [&](auto&& self, GameObject* o) -> void {
    o->order_index_ = next_object++;
    for (auto& c : o->components_) c->order_index_ = next_component++;
    for (auto& ch : o->children_) self(self, ch.get());
  };
  for (auto& r : persistent_) walk(walk, r.get());
  for (auto& r : active_.roots) walk(walk, r.get());
  // Remembering the next free numbers lets number_added and on_attached extend the order without
  // another walk.
  next_object_order_ = next_object;
  next_component_order_ = next_component;
  order_dirty_ = false;
  auto by_order = [](const Component* a, const Component* b) {
    return a->order_index_ < b->order_index_;
  };
  for (HookList* l : {&fixed_list_, &update_list_, &late_list_}) {
    // The current entry is held by pointer because the sort may move it to another index.
    Component* current = l->walking && l->pos < l->items.size() ? l->items[l->pos] : nullptr;
    std::sort(l->items.begin(), l->items.end(), by_order);
    // A pass under way goes on after the entry it is calling, wherever that now stands.
    if (current) l->pos = static_cast<size_t>(std::find(l->items.begin(), l->items.end(), current) -
                                              l->items.begin());
  }
}

// Climbs from the object to its root and requires the last place among the siblings at each level,
// then the last place among the roots. With an empty active scene the last persistent root counts.
// An object of a scene still being built fails the test, as its root is in neither list.
bool World::ends_scene_order(const GameObject& o) const {
  const GameObject* g = &o;
  for (; g->parent_; g = g->parent_)
    if (g->parent_->children_.back().get() != g) return false;
  const auto& roots = active_.roots.empty() ? persistent_ : active_.roots;
  return !roots.empty() && roots.back().get() == g;
}

void World::number_added(GameObject& o) {
  // Objects are mostly added at the very end of scene order (a copy made a new root, a child of
  // it): numbered after everything else, the rest of the scene keeps its numbers.
  if (order_dirty_) return;
  // Numbers at the end would be wrong for an object in the middle, so the whole order is marked
  // stale and rebuilt when it is next needed.
  if (!ends_scene_order(o)) {
    order_dirty_ = true;
    return;
  }
  auto walk = [&](auto&& self, GameObject* g) -> void {
    g->order_index_ = next_object_order_++;
    for (auto& c : g->components_) c->order_index_ = next_component_order_++;
    for (auto& ch : g->children_) self(self, ch.get());
  };
  walk(walk, &o);
}

// The bits in listed_ mirror membership in the lists, which keeps a component from entering one
// twice. The list must be sorted by current indices for the binary search, so make_live rebuilds a
// stale order first.
void World::list_insert(HookList& l, Component& c) {
  if (!(c.hooks_ & l.bit) || (c.listed_ & l.bit)) return;
  c.listed_ |= l.bit;
  auto at = std::upper_bound(l.items.begin(), l.items.end(), &c, [](const Component* a,
                                                                      const Component* b) {
    return a->order_index_ < b->order_index_;
  });
  size_t index = static_cast<size_t>(at - l.items.begin());
  l.items.insert(at, &c);
  // Entered before the entry being called: the pass has already gone past its place.
  if (l.walking && index <= l.pos) ++l.pos;
}

// Called both when a started component is enabled again and after its first start. The conditions
// let either caller use it without checking the component's state.
void World::make_live(Component& c) {
  if (!c.started_ || !c.live_enabled_ || c.destroyed_) return;
  // A component disabled and enabled again before a compaction is still listed and keeps its
  // place, so nothing needs rebuilding.
  if ((c.hooks_ & ~c.listed_) == 0) return;
  if (order_dirty_) rebuild_order();
  list_insert(fixed_list_, c);
  list_insert(update_list_, c);
  list_insert(late_list_, c);
}

// Drops entries that are disabled, destroyed or without the hook, and keeps the others in order.
// In A, B, C with the pass at B, losing A moves pos from 1 to 0, and the pass goes on with C at 1.
// If B goes too, pos wraps below 0 and the increment brings it to C at 0.
void World::compact_lists() {
  if (!lists_dirty_) return;
  for (HookList* l : {&fixed_list_, &update_list_, &late_list_}) {
    const uint8_t bit = l->bit;
    // A pass under way keeps its place: it goes on after the entry it was calling.
    size_t kept = 0, pos = l->pos;
    bool moved_pos = false;
    for (size_t i = 0; i < l->items.size(); ++i) {
      Component* c = l->items[i];
      if (l->walking && i == l->pos) {
        pos = kept;  // where the current entry lands, or the slot before the next one
        moved_pos = true;
      }
      if ((c->hooks_ & bit) && c->live_enabled_ && !c->destroyed_) {
        l->items[kept++] = c;
      } else {
        // Clearing the bit allows list_insert to add the component again later.
        c->listed_ &= static_cast<uint8_t>(~bit);
        if (l->walking && i == l->pos) --pos;  // wraps below 0; the pass's ++ brings it back
      }
    }
    l->items.resize(kept);
    if (moved_pos) l->pos = pos;
  }
  lists_dirty_ = false;
}

template <void (Component::*Hook)()>
void World::run_pass(HookList& l) {
  // The order is settled before the walk; hooks may still change the list under way.
  if (order_dirty_) rebuild_order();
  compact_lists();
  l.walking = true;
  // A listed component without this hook runs the base class's empty one, which leaves the
  // list (Component::leave_hook); calling it again before the compaction does nothing.
  for (l.pos = 0; l.pos < l.items.size(); ++l.pos) {
    Component* c = l.items[l.pos];
    // Checked again at the call because an earlier hook of the same pass may have disabled or
    // destroyed the component.
    if (c->live_enabled_ && !c->destroyed_) (c->*Hook)();
  }
  l.walking = false;
  compact_lists();
}

// ---------------------------------------------------------------------------------------------
// Objects and activation.

GameObject* World::create_object(std::string name, GameObject* parent) {
  // The new object is not live: its components get no hooks until wake() reaches it. While a scene
  // is being built a parentless object becomes a root of that scene, not of the active one.
  auto o = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
  GameObject* raw = o.get();
  index(*raw);
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(o));
  } else {
    (building_ ? building_->roots : active_.roots).push_back(std::move(o));
  }
  number_added(*raw);
  return raw;
}

GameObject* World::spawn(std::string name, GameObject* parent,
                         const std::function<void(GameObject&)>& setup) {
  GameObject* o = create_object(std::move(name), parent);
  // Setup runs before waking, so components attached here meet their awake with the setup
  // finished.
  if (setup) setup(*o);
  wake(o);
  return o;
}

void World::wake(GameObject* root) {
  if (!root || root->live_) return;
  bool parent_active = root->parent_ ? root->parent_->active_in_hierarchy_ : true;
  if (root->parent_ && !root->parent_->live_) return;  // woken with its parent
  wake_subtree(root, parent_active);
}

// Marks the object live, enables its components and then goes down to the children. Inactive
// objects also become live, so that activate_changed can act on them later.
void World::wake_subtree(GameObject* o, bool parent_active) {
  if (o->live_) return;
  // Built while the object is not yet live, so build_deferred wakes nothing itself and the loops
  // below pick up the new components and children.
  if (o->deferred_ == 1 && parent_active && o->active_self_) build_deferred(*o);
  o->live_ = true;
  o->active_in_hierarchy_ = parent_active && o->active_self_;
  new_lookup_epoch();
  if (o->active_in_hierarchy_) {
    // The size is read afresh since awake may attach components, and the loop ends if a hook
    // deactivates the object. Reaching a component that on_attached has already enabled does no
    // harm, because enable_component checks its flags.
    for (size_t i = 0; i < o->components_.size() && o->active_in_hierarchy_; ++i)
      enable_component(*o->components_[i]);
  }
  for (size_t i = 0; i < o->children_.size(); ++i)
    wake_subtree(o->children_[i].get(), o->active_in_hierarchy_);
}

void World::on_attached(GameObject& o, Component* c) {
  live_.insert(c);
  // The index can be assigned directly just at the very end of scene order; elsewhere it would
  // collide with the numbers that follow.
  if (!order_dirty_) {
    // The last component of the last object in scene order takes the next number.
    if (o.children_.empty() && ends_scene_order(o)) c->order_index_ = next_component_order_++;
    else order_dirty_ = true;
  }
  if (o.live_ && o.active_in_hierarchy_) enable_component(*c);
}

// Gives awake once, even to a component that is itself switched off, then makes it live, calls
// on_enable and queues its start. Calling it on a component that is already live changes nothing.
void World::enable_component(Component& c) {
  if (c.destroyed_) return;
  const bool fresh = !c.awoken_;
  if (fresh) {
    c.awoken_ = true;
    c.awake();
  }
  // The state is read after awake, which may have disabled the component or deactivated its
  // object.
  if (c.enabled_ && !c.live_enabled_ && c.object_->active_in_hierarchy_) {
    c.live_enabled_ = true;
    make_live(c);
    c.on_enable();
    if (!c.started_ && !c.pending_start_) {
      c.pending_start_ = true;
      c.start_generation_ = 0;
      if (in_starts_ && fresh) {
        // If kMaxStartDepth were 3, generations 0, 1 and 2 would start in this pass, and a
        // component first woken by a start of generation 2 would go to next_starts_.
        if (start_generation_ + 1 < kMaxStartDepth) {
          c.start_generation_ = static_cast<uint8_t>(start_generation_ + 1);
        } else {
          next_starts_.push_back(&c);
          return;
        }
      }
      pending_starts_.push_back(&c);
    }
  }
}

// The flag drops before on_disable runs, so a nested disable returns at once. Routines end here,
// but delayed calls stay queued: they are dropped by cancel_invoke or when the component is freed.
// The hook-list entry remains until the next compaction.
void World::disable_component(Component& c) {
  if (!c.live_enabled_) return;
  c.live_enabled_ = false;
  if (c.listed_) lists_dirty_ = true;
  c.on_disable();
  stop_routines(&c);
}

// The component's own switch is stored even if its object is inactive, and takes effect when the
// object becomes active.
void World::set_component_enabled(Component& c, bool on) {
  c.enabled_ = on;
  if (!c.object_->live_ || !c.object_->active_in_hierarchy_) return;
  if (on) enable_component(c);
  else disable_component(c);
}

// Carries a change of active_self_ down the tree and stops where the resulting state stays the
// same. Activating a parent leaves a child alone whose own switch is off, together with everything
// below that child.
void World::activate_changed(GameObject& o) {
  if (!o.live_) return;
  bool parent_active = o.parent_ ? o.parent_->active_in_hierarchy_ : true;
  auto refresh = [this](auto&& self, GameObject* g, bool parent_on) -> void {
    // Building comes before the state changes, so children added under a live object are woken as
    // inactive and then activated by the loop below.
    if (g->deferred_ == 1 && parent_on && g->active_self_) build_deferred(*g);
    bool now = parent_on && g->active_self_;
    if (now == g->active_in_hierarchy_) return;
    g->active_in_hierarchy_ = now;
    new_lookup_epoch();
    for (size_t i = 0; i < g->components_.size(); ++i) {
      // A hook may flip the object again; act on its current state.
      if (g->active_in_hierarchy_ != now) break;
      if (now) enable_component(*g->components_[i]);
      else disable_component(*g->components_[i]);
    }
    for (size_t i = 0; i < g->children_.size(); ++i)
      self(self, g->children_[i].get(), g->active_in_hierarchy_);
  };
  refresh(refresh, &o, parent_active);
}

// The request flag makes repeated calls harmless. Within a frame the object stays usable until the
// frame's end.
void World::destroy(GameObject* o) {
  if (!o || o->destroy_requested_) return;
  o->destroy_requested_ = true;
  if (in_frame_) {
    pending_destroy_.push_back(o);
  } else {
    destroy_now(o);
  }
}

void World::apply_destroys() {
  if (pending_destroy_.empty()) return;
  std::vector<GameObject*> list;
  // Swapping the queue out first leaves requests made by on_destroy hooks in a fresh queue, not in
  // the one being walked.
  list.swap(pending_destroy_);
  // Drop entries whose ancestor goes too: freeing the ancestor frees them.
  std::vector<GameObject*> roots;
  // If both P and its child C were queued, C is skipped because P carries the request flag, and
  // destroying P frees C once.
  for (GameObject* o : list) {
    bool covered = false;
    for (GameObject* p = o->parent_; p; p = p->parent_)
      if (p->destroy_requested_) covered = true;
    if (!covered) roots.push_back(o);
  }
  for (GameObject* o : roots) destroy_now(o);
}

// Hooks run while the object is still in the tree. Ownership then moves to a local holder, and the
// memory is freed on return, after the parent's or root list no longer contains it.
void World::destroy_now(GameObject* o) {
  // Disable what is active, then on_destroy on everything in scene order.
  if (o->active_in_hierarchy_) {
    auto disable = [this](auto&& self, GameObject* g) -> void {
      if (!g->active_in_hierarchy_) return;
      g->active_in_hierarchy_ = false;
      new_lookup_epoch();
      for (auto& c : g->components_) disable_component(*c);
      for (auto& ch : g->children_) self(self, ch.get());
    };
    disable(disable, o);
  }
  free_components(o);
  compact_lists();  // before the components are freed
  std::unique_ptr<GameObject> holder;
  if (o->parent_) {
    auto& list = o->parent_->children_;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == o) {
        holder = std::move(*it);
        list.erase(it);
        break;
      }
    }
  } else {
    detach_root(o, holder);
  }
  // Freeing objects leaves the survivors' scene positions in order: no renumbering needed.
}

// Calls on_destroy and removes the components from the world's books, but frees nothing: the
// caller drops the objects afterwards. A component that never had awake gets no on_destroy.
void World::free_components(GameObject* o) {
  new_live_epoch();  // before on_destroy: the components count as gone from here on
  for (auto& c : o->components_) {
    if (!c->destroyed_) {
      c->destroyed_ = true;
      if (c->listed_) lists_dirty_ = true;
      if (c->awoken_) c->on_destroy();
    }
  }
  for (auto& ch : o->children_) free_components(ch.get());
  // Done after the hooks, so delayed calls or routines that on_destroy itself adds are removed as
  // well.
  for (auto& c : o->components_) {
    cancel_all_of(c.get());
    forget_live(c.get());
    if (c->pending_start_) {
      // A waiting start sits in one of two queues, depending on its depth, and neither may keep a
      // pointer to a freed component.
      for (auto* list : {&pending_starts_, &next_starts_}) {
        auto it = std::find(list->begin(), list->end(), c.get());
        if (it != list->end()) list->erase(it);
      }
      c->pending_start_ = false;
    }
  }
}

// The counters avoid searching the queues for components that have nothing in them.
void World::cancel_all_of(Component* c) {
  if (c->invoke_count_ > 0) cancel_invoke(c, {}, true);
  if (c->routine_count_ > 0) stop_routines(c);
}

// For null, or an object that is no root, the answer is the list a new root would join.
std::vector<std::unique_ptr<GameObject>>& World::root_list_of(GameObject* o) {
  if (o) {
    for (auto& r : persistent_)
      if (r.get() == o) return persistent_;
    if (building_)
      for (auto& r : building_->roots)
        if (r.get() == o) return building_->roots;
  }
  return building_ ? building_->roots : active_.roots;
}

// Moves ownership of the root into out. If no list holds the object, out is left as it was.
void World::detach_root(GameObject* o, std::unique_ptr<GameObject>& out) {
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == o) {
        out = std::move(*it);
        list.erase(it);
        return true;
      }
    }
    return false;
  };
  if (take(persistent_)) return;
  if (building_ && take(building_->roots)) return;
  take(active_.roots);
}

void World::make_persistent(GameObject* root) {
  if (!root) return;
  if (root->parent_) {
    log_error("make_persistent: '" + root->name_ + "' is not a root object");
    return;
  }
  if (is_persistent(root)) return;
  std::unique_ptr<GameObject> holder;
  detach_root(root, holder);
  if (holder) persistent_.push_back(std::move(holder));
  // Persistent roots are numbered first, so moving one changes scene order and may change which of
  // several matches find() returns.
  order_dirty_ = true;
  new_lookup_epoch();
}

bool World::is_persistent(const GameObject* root) const {
  for (auto& r : persistent_)
    if (r.get() == root) return true;
  return false;
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  out.reserve(persistent_.size() + active_.roots.size());
  for (auto& r : persistent_) out.push_back(r.get());
  for (auto& r : active_.roots) out.push_back(r.get());
  return out;
}

void World::index(GameObject& o) {
  new_lookup_epoch();
  // The slot remembers the object's position in the list, so unindex can remove it without a
  // search.
  auto add = [&o](std::vector<GameObject*>& list, uint32_t& slot) {
    slot = static_cast<uint32_t>(list.size());
    list.push_back(&o);
  };
  add(by_name_[o.name_], o.name_slot_);
  if (o.tag_ != "Untagged") add(by_tag_[o.tag_], o.tag_slot_);
}

// Looks the object up under its present name and tag, so it must run before either changes.
// Removal fills the gap with the last entry: taking A from A, B, C leaves C, B. The lists
// therefore do not keep scene order.
void World::unindex(GameObject& o) {
  new_lookup_epoch();
  auto remove = [&o](auto& map, const std::string& key, uint32_t slot, bool by_tag) {
    auto it = map.find(key);
    if (it == map.end()) return;
    std::vector<GameObject*>& list = it->second;
    if (slot >= list.size() || list[slot] != &o) return;
    GameObject* last = list.back();
    list[slot] = last;
    (by_tag ? last->tag_slot_ : last->name_slot_) = slot;
    list.pop_back();
    if (list.empty()) map.erase(it);
  };
  remove(by_name_, o.name_, o.name_slot_, false);
  if (o.tag_ != "Untagged") remove(by_tag_, o.tag_, o.tag_slot_, true);
}

// Does not test move_noted_: a second call before take_moved would list the object twice.
void World::note_moved(GameObject& o) {
  o.move_noted_ = true;
  o.moved_slot_ = static_cast<uint32_t>(moved_.size());
  moved_.push_back(&o);
}

// Removes the object by moving the last entry into its slot, so no pointer to it stays in moved_.
void World::forget_moved(GameObject& o) {
  if (!o.move_noted_) return;
  o.move_noted_ = false;
  if (o.moved_slot_ >= moved_.size() || moved_[o.moved_slot_] != &o) return;
  GameObject* last = moved_.back();
  moved_[o.moved_slot_] = last;
  last->moved_slot_ = o.moved_slot_;
  moved_.pop_back();
}

void World::take_moved(std::vector<GameObject*>& out) {
  // Cleared before the swap, so moved_ ends up empty and takes over the caller's storage.
  // Resetting the flags lets the objects be noted again.
  out.clear();
  out.swap(moved_);
  for (GameObject* o : out) o->move_noted_ = false;
}

GameObject* World::first_active(const std::vector<GameObject*>& list) const {
  // Objects of the building scene are never active in the hierarchy, so they never match.
  GameObject* best = nullptr;
  bool several = false;
  // Scene order matters only when several objects match, so a single active match is returned
  // without a possible rebuild.
  for (GameObject* o : list) {
    if (!o->active_in_hierarchy_) continue;
    if (best) {
      several = true;
      break;
    }
    best = o;
  }
  if (!several) return best;
  if (order_dirty_) const_cast<World*>(this)->rebuild_order();
  best = nullptr;
  for (GameObject* o : list)
    if (o->active_in_hierarchy_ && (!best || o->order_index_ < best->order_index_)) best = o;
  return best;
}

// An entry counts just in the epoch it was stored in, so a new epoch invalidates the whole cache
// without clearing it. A null result means not remembered; an entry whose found is null means
// nothing matched.
const World::Recall* World::recalled(std::string_view key, bool by_tag) const {
  for (const Recall& r : recalls_)
    if (r.epoch == lookup_epoch_ && r.by_tag == by_tag && r.key == key) return &r;
  return nullptr;
}

GameObject* World::remember(std::string_view key, bool by_tag, GameObject* found) const {
  // The entries are reused in turn, so the oldest one is overwritten. Misses are stored too.
  Recall& r = recalls_[next_recall_++ % std::size(recalls_)];
  r.key.assign(key);
  r.by_tag = by_tag;
  r.found = found;
  r.epoch = lookup_epoch_;
  return found;
}

GameObject* World::find(std::string_view name) const {
  if (const Recall* r = recalled(name, false)) return r->found;
  auto it = by_name_.find(name);
  return remember(name, false, it == by_name_.end() ? nullptr : first_active(it->second));
}

GameObject* World::find_in(GameObject* o, std::string_view key, bool by_tag) const {
  // Nothing below an inactive object is active in the hierarchy, so the whole branch can be
  // skipped.
  if (!o->active_in_hierarchy_) return nullptr;
  if ((by_tag ? o->tag_ : o->name_) == key) return o;
  for (auto& ch : o->children_)
    if (GameObject* f = find_in(ch.get(), key, by_tag)) return f;
  return nullptr;
}

GameObject* World::find_with_tag(std::string_view tag) const {
  // Objects tagged "Untagged" are not indexed, so that tag falls through to a walk of the trees,
  // persistent roots first.
  if (tag != "Untagged") {
    if (const Recall* r = recalled(tag, true)) return r->found;
    auto it = by_tag_.find(tag);
    return remember(tag, true, it == by_tag_.end() ? nullptr : first_active(it->second));
  }
  for (auto& r : persistent_)
    if (GameObject* f = find_in(r.get(), tag, true)) return f;
  for (auto& r : active_.roots)
    if (GameObject* f = find_in(r.get(), tag, true)) return f;
  return nullptr;
}

void World::find_all_in(GameObject* o, std::string_view tag, std::vector<GameObject*>& out) const {
  if (!o->active_in_hierarchy_) return;
  if (o->tag_ == tag) out.push_back(o);
  for (auto& ch : o->children_) find_all_in(ch.get(), tag, out);
}

GameObject* TagFinder::find(const World& w) {
  // epoch_ starts at 0, which no world has, so the first call asks the world. A null answer is
  // kept like any other.
  if (w.lookup_epoch() != epoch_) {
    found_ = w.find_with_tag(tag_);
    epoch_ = w.lookup_epoch();
  }
  return found_;
}

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
  std::vector<GameObject*> out;
  if (tag != "Untagged") {
    auto it = by_tag_.find(tag);
    if (it == by_tag_.end()) return out;
    for (GameObject* o : it->second)
      if (o->active_in_hierarchy_) out.push_back(o);
    if (out.size() > 1) {
      if (order_dirty_) const_cast<World*>(this)->rebuild_order();
      // The index lists lose scene order when entries are removed, so the matches are sorted; the
      // tree walk below yields that order by itself.
      std::sort(out.begin(), out.end(), [](const GameObject* a, const GameObject* b) {
        return a->order_index_ < b->order_index_;
      });
    }
    return out;
  }
  for (auto& r : persistent_) find_all_in(r.get(), tag, out);
  for (auto& r : active_.roots) find_all_in(r.get(), tag, out);
  return out;
}

// Splits off the first name and passes the rest to the root: "/Car/Door" looks for a root "Car"
// and then "Door" below it. If one "Car" has no such child, the next root of that name is tried.
// Inactive roots match too, unlike in find(), and the active scene is searched before the
// persistent objects.
GameObject* World::find_path(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  auto try_root = [&](const std::vector<std::unique_ptr<GameObject>>& list) -> GameObject* {
    for (auto& r : list) {
      if (r->name_ != first) continue;
      if (rest.empty()) return r.get();
      if (GameObject* f = r->find_path(rest)) return f;
    }
    return nullptr;
  };
  if (GameObject* f = try_root(active_.roots)) return f;
  return try_root(persistent_);
}

// Creates the objects and blank components and records in remap which copy stands for which
// source. Field values are left to instantiate(), since they may refer to parts not copied yet.
GameObject* World::copy_subtree(const GameObject& src, GameObject* parent, RefRemap& remap,
                                std::vector<CopiedComponent>& copied) {
  if (src.deferred_ == 1) build_deferred(const_cast<GameObject&>(src));
  GameObject* o = create_object(src.name_, parent);
  o->set_tag(src.tag_);
  o->active_self_ = src.active_self_;
  o->local_position_ = src.local_position_;
  o->local_rotation_ = src.local_rotation_;
  o->local_scale_ = src.local_scale_;
  remap.objects[&src] = o;
  o->reserve(src.components_.size(), src.children_.size());
  for (auto& c : src.components_) {
    const ClassInfo* info = Registry::instance().of(*c);
    if (!info || !info->factory) {
      log_error("instantiate: component of '" + src.name_ + "' has no registered class; skipped");
      continue;
    }
    std::unique_ptr<Component> copy = info->factory();
    copy->object_ = o;
    copy->world_ = this;
    copy->enabled_ = c->enabled_;
    remap.components[c.get()] = copy.get();
    copied.push_back(CopiedComponent{c.get(), copy.get(), info});
    o->components_.push_back(std::move(copy));
    // The component was attached without on_attached, so it is entered in live_ here; its order
    // number comes from number_added at the end.
    live_.insert(o->components_.back().get());
  }
  // Only the children the source has now: never the copies this walk adds.
  for (size_t i = 0, n = src.children_.size(); i < n; ++i)
    copy_subtree(*src.children_[i], o, remap, copied);
  return o;
}

GameObject* World::instantiate(const GameObject& tmpl, GameObject* parent) {
  if (parent && parent->is_descendant_of(&tmpl)) {
    log_error("instantiate: '/" + tmpl.path() + "' cannot be copied under '/" + parent->path() +
              "', which lies inside it");
    return nullptr;
  }
  // A template the loader deferred is built first; one whose build failed is not copied.
  if (!build_deferred(const_cast<GameObject&>(tmpl)) || tmpl.deferred_ == 2) {
    log_error("instantiate: '/" + tmpl.path() + "' could not be built; nothing is copied");
    return nullptr;
  }
  // Room for the whole copy at once (stand-ins inside the template may add to it).
  size_t objects = 0, components = 0;
  auto count = [&](auto&& self, const GameObject& g) -> void {
    ++objects;
    components += g.components_.size();
    for (auto& ch : g.children_) self(self, *ch);
  };
  count(count, tmpl);
  RefRemap remap;
  remap.objects.reserve(objects);
  remap.components.reserve(components);
  std::vector<CopiedComponent> copied;
  copied.reserve(components);
  live_.reserve(live_.size() + components);
  GameObject* copy = copy_subtree(tmpl, parent, remap, copied);
  // Fields are copied once the whole tree exists, so a reference from the first child to the last
  // can be turned to its copy through remap.
  for (const CopiedComponent& c : copied)
    for (auto& f : c.info->fields) f->copy(c.dst, c.src, remap);
  // Creating the objects may already have given them numbers, but the components have none yet.
  // Numbering the subtree again leaves gaps, which do no harm because only the order counts.
  number_added(*copy);
  // Waking comes last, so awake sees the copied field values.
  wake(copy);
  return copy;
}

void World::defer_build(GameObject* o, DeferredBuild build) {
  if (!o || !build) return;
  // deferred_ is 1 while a build waits, 0 when none does and 2 after a failed one.
  o->deferred_ = 1;
  deferred_builds_[o] = std::move(build);
}

bool World::is_deferred(const GameObject& o) const { return o.deferred_ == 1; }

// Returns true when there is nothing to build, and false if the build fails in this call.
bool World::build_deferred(GameObject& o, std::string* error) {
  if (o.deferred_ != 1) return true;
  auto it = deferred_builds_.find(&o);
  // Cleared before the build runs, so a nested request for the same object returns at once.
  o.deferred_ = 0;
  if (it == deferred_builds_.end()) return true;
  // Taken out of the map before the call, since the build may itself add deferred builds to that
  // map.
  DeferredBuild build = std::move(it->second);
  deferred_builds_.erase(it);
  // Parts beyond these counts came from the build; a failure removes them and leaves what was
  // there before.
  const size_t first_child = o.children_.size(), first_component = o.components_.size();
  std::string err;
  bool ok = false;
  try {
    ok = build(o, err);
  } catch (const std::exception& e) {
    err = e.what();
  }
  if (!ok) {
    // Nothing of the part was woken: drop it without hooks.
    auto forget = [this](auto&& self, GameObject* g) -> void {
      // live_ must not keep pointers to components that are about to be freed.
      for (auto& c : g->components_) forget_live(c.get());
      for (auto& ch : g->children_) self(self, ch.get());
    };
    while (o.children_.size() > first_child) {
      forget(forget, o.children_.back().get());
      o.children_.pop_back();
    }
    while (o.components_.size() > first_component) {
      forget_live(o.components_.back().get());
      o.components_.pop_back();
    }
    o.deferred_ = 2;
    order_dirty_ = true;
    log_error("'/" + o.path() + "' could not be built: " + err);
    if (error) *error = err;
    return false;
  }
  order_dirty_ = true;
  // Under a live parent the new children join the running world (woken as the parent is now;
  // an activation under way goes on into them).
  if (o.live_)
    for (size_t i = first_child; i < o.children_.size(); ++i)
      wake_subtree(o.children_[i].get(), o.active_in_hierarchy_);
  return true;
}

std::vector<GameObject*> World::path_roots_of(const GameObject& o) const {
  const GameObject* root = &o;
  while (root->parent_) root = root->parent_;
  std::vector<GameObject*> out;
  // An object of a scene being built gets that scene's roots, so its paths do not lead into the
  // scene still running.
  const Scene* scene = &active_;
  if (building_)
    for (auto& r : building_->roots)
      if (r.get() == root) scene = building_;
  for (auto& r : scene->roots) out.push_back(r.get());
  for (auto& r : persistent_) out.push_back(r.get());
  return out;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls.

void World::invoke(Component* c, std::string_view op, float delay, float interval, bool repeating) {
  const ClassInfo* info = c->class_info();
  const OpInfo* found = info ? info->op(op) : nullptr;
  if (!found) {
    log_error("invoke: " + c->class_name() + " has no operation '" + std::string(op) + "'");
    return;
  }
  // The operation is looked up now and kept by pointer, so an unknown name is reported here and
  // not when the call falls due.
  Invocation inv{game_time_ + delay, next_seq_++, c, found, interval, repeating, false};
  heap_.push_back(std::move(inv));
  std::push_heap(heap_.begin(), heap_.end(), [](auto& a, auto& b) { return heap_later(a, b); });
  ++c->invoke_count_;
}

void World::cancel_invoke(Component* c, std::string_view op, bool all) {
  if (c->invoke_count_ == 0) return;
  auto cancel = [&](Invocation& inv) {
    if (inv.c == c && !inv.cancelled && (all || inv.info->name == op)) {
      // Entries are marked, not erased, because taking one out of the middle would break the heap.
      // run_invocations discards them later.
      inv.cancelled = true;
      --c->invoke_count_;
    }
  };
  for (auto& inv : heap_) cancel(inv);
  for (auto& inv : deferred_) cancel(inv);
}

// A single call that is now running has left both queues and no longer counts; a repeating one
// waits in deferred_ and does.
bool World::is_invoking(const Component* c, std::string_view op) const {
  if (c->invoke_count_ == 0) return false;
  for (auto& inv : heap_)
    if (inv.c == c && !inv.cancelled && inv.info->name == op) return true;
  for (auto& inv : deferred_)
    if (inv.c == c && !inv.cancelled && inv.info->name == op) return true;
  return false;
}

void World::run_invocations() {
  auto later = [](auto& a, auto& b) { return heap_later(a, b); };
  // Sequence numbers from here on belong to calls made by the operations of this pass. Holding
  // those back keeps a call with zero delay that renews itself from looping forever.
  const uint64_t pass_seq = next_seq_;
  while (!heap_.empty() && heap_.front().due <= game_time_ + kTimeSlack) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    Invocation inv = std::move(heap_.back());
    heap_.pop_back();
    if (inv.cancelled) continue;
    if (inv.seq >= pass_seq) {  // made during this pass: fires next frame at the earliest
      deferred_.push_back(std::move(inv));
      continue;
    }
    Component* c = inv.c;
    // Copied out because inv may be moved from before the call.
    const OpInfo* op = inv.info;
    // With an interval of 0.1 and a due time of 1.0, a frame at 1.35 fires once and sets 1.1;
    // later frames catch up one firing at a time. The entry is in deferred_ before the operation
    // runs, so the operation can cancel its own repetition.
    if (inv.repeating) {
      // At most one firing a frame; the next due time counts from this one.
      inv.due += std::max(inv.interval, 0.0f);
      deferred_.push_back(std::move(inv));
    } else {
      --c->invoke_count_;
    }
    op->call(*c, Value{});
  }
  for (auto& inv : deferred_) {
    if (inv.cancelled) continue;
    heap_.push_back(std::move(inv));
    std::push_heap(heap_.begin(), heap_.end(), later);
  }
  deferred_.clear();
  // Drop cancelled entries now and then so the heap does not fill with them.
  if (heap_.size() > 64) {
    size_t dead = 0;
    for (auto& inv : heap_) dead += inv.cancelled;
    // Of 100 entries, 51 cancelled ones trigger the clean-up and 50 do not. Removal disturbs the
    // heap order, so the heap is made again.
    if (dead * 2 > heap_.size()) {
      heap_.erase(std::remove_if(heap_.begin(), heap_.end(), [](auto& i) { return i.cancelled; }),
                  heap_.end());
      std::make_heap(heap_.begin(), heap_.end(), later);
    }
  }
}

bool World::call_op(Component& c, std::string_view op, const Value& arg) {
  const ClassInfo* info = c.class_info();
  const OpInfo* o = info ? info->op(op) : nullptr;
  if (!o) {
    log_error(c.class_name() + " has no operation '" + std::string(op) + "'");
    return false;
  }
  o->call(c, arg);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Routines.

uint64_t World::start_routine(Component* c, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return 0;
  if (!c->is_active_and_enabled()) {
    log_error("routine of " + c->class_name() + " on '" + c->game_object().name() +
              "' not started: the component is not active");
    h.destroy();
    return 0;
  }
  h.promise().world = this;
  uint64_t id = next_routine_id_++;
  routines_.push_back(RoutineSlot{id, h, c, false, false});
  ++c->routine_count_;
  resume(routines_.size() - 1);
  return id;
}

// Marks the slot as running, so that a stop from inside the body does not destroy a coroutine that
// is still executing. The slot is found by index again afterwards because the body may start
// further routines.
void World::resume(size_t index) {
  Routine::Handle h = routines_[index].h;
  routines_[index].running = true;
  h.resume();
  RoutineSlot& s = routines_[index];  // the vector may have grown meanwhile
  s.running = false;
  // Whoever stopped it has already lowered the owner's count, so only the coroutine is destroyed
  // here.
  if (s.stopped) {
    // Stopped from inside its own body; it has now reached a wait or its end.
    h.destroy();
    s.h = {};
  } else if (h.done()) {
    s.stopped = true;
    --s.owner->routine_count_;
    h.destroy();
    s.h = {};
  }
}

void World::stop_routine(Component* c, uint64_t id) {
  for (auto& s : routines_) {
    // Both id and owner must match, so a component cannot stop another's routine by its id.
    if (s.id != id || s.owner != c || s.stopped) continue;
    s.stopped = true;
    --c->routine_count_;
    if (!s.running) {
      s.h.destroy();
      s.h = {};
    }
  }
}

// Stopped slots stay in the vector until run_routines erases them, so indices held by a resume()
// under way remain valid.
void World::stop_routines(Component* c) {
  if (c->routine_count_ == 0) return;
  for (auto& s : routines_) {
    if (s.owner != c || s.stopped) continue;
    s.stopped = true;
    --c->routine_count_;
    if (!s.running) {
      s.h.destroy();
      s.h = {};
    }
  }
}

void World::run_routines() {
  // Routines started during the pass lie beyond n and have already run to their first wait.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineSlot& s = routines_[i];
    if (s.stopped || !s.h) continue;
    auto& p = s.h.promise();
    // A wait begun in frame 7 can end in frame 8 at the earliest, even one of zero seconds.
    if (p.frame >= frame_) continue;  // every wait lasts into a later frame
    bool due = false;
    switch (p.wait) {
      case Routine::Wait::None:
      case Routine::Wait::Frame: due = true; break;
      case Routine::Wait::Game: due = game_time_ + kTimeSlack >= p.until; break;
      case Routine::Wait::Real: due = real_time_ + kTimeSlack >= p.until; break;
    }
    if (due) resume(i);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const RoutineSlot& s) { return s.stopped && !s.running; }),
                  routines_.end());
}

// ---------------------------------------------------------------------------------------------
// Scenes.

void World::register_scene(std::string name, SceneSource source) {
  scenes_[std::move(name)] = std::move(source);
}

const std::string& World::building_scene_name() const {
  return building_ ? building_->name : active_name_;
}

void World::load_scene(std::string_view name) {
  if (!has_scene(name)) {
    log_error("load_scene: no scene named '" + std::string(name) + "'");
    return;
  }
  // Outside a frame the switch happens at once. Within one the name is stored, a later request
  // replaces an earlier one, and apply_scene_load acts on it.
  if (!in_frame_) {
    switch_scene(std::string(name), nullptr);
    return;
  }
  scene_requested_ = true;
  requested_scene_ = std::string(name);
}

std::shared_ptr<AsyncLoad> World::load_scene_async(std::string_view name) {
  auto op = std::make_shared<AsyncLoad>();
  op->name_ = std::string(name);
  if (!has_scene(name)) {
    log_error("load_scene_async: no scene named '" + std::string(name) + "'");
    op->failed_ = true;
    return op;
  }
  async_ = op;
  return op;
}

bool World::load_scene_now(std::string_view name, std::string* error) {
  return switch_scene(std::string(name), error);
}

void World::apply_scene_load() {
  if (scene_requested_) {
    scene_requested_ = false;
    // A direct request wins over an async load under way, which is marked as failed.
    if (async_) {
      async_->failed_ = true;
      async_.reset();
    }
    switch_scene(requested_scene_, nullptr);
    return;
  }
  if (!async_) return;
  std::shared_ptr<AsyncLoad> op = async_;
  // Preparation runs once. The load then stays at 0.9, tested again each frame, until
  // allow_activation_ is set.
  if (!op->prepared_) {
    auto& src = scenes_[op->name_];
    std::string err;
    if (src.prepare && !src.prepare(err)) {
      log_error("scene '" + op->name_ + "' failed to load: " + err);
      last_load_error_ = err;
      op->failed_ = true;
      async_.reset();
      return;
    }
    op->prepared_ = true;
    op->progress_ = 0.9f;
  }
  if (op->allow_activation_) {
    async_.reset();
    std::string err;
    std::string name = op->name_;
    // The data was prepared above; build from it now.
    auto it = scenes_.find(name);
    SceneSource src = it->second;
    // switch_scene would call prepare again, so the scene is registered without it for the switch
    // and restored afterwards.
    SceneSource build_only{nullptr, src.build};
    scenes_[name] = build_only;
    bool ok = switch_scene(name, &err);
    scenes_[name] = src;
    if (ok) {
      op->progress_ = 1.0f;
      op->done_ = true;
    } else {
      op->failed_ = true;
    }
  }
}

// Builds the new scene in a staging area before touching the old one, so a failure leaves the
// active scene running. After success the old scene is unloaded, the new one moved in and its
// roots woken.
bool World::switch_scene(const std::string& name, std::string* error) {
  auto it = scenes_.find(name);
  std::string err;
  bool ok = it != scenes_.end();
  if (!ok) err = "no scene named '" + name + "'";
  if (ok && it->second.prepare) ok = it->second.prepare(err);
  Scene staging;
  staging.name = name;
  if (ok && it->second.build) {
    // While this is set, create_object puts new roots into the staging scene.
    building_ = &staging;
    ok = it->second.build(*this, err);
    building_ = nullptr;
  }
  if (!ok) {
    log_error("scene '" + name + "' failed to load: " + err);
    last_load_error_ = err;
    if (error) *error = err;
    // Nothing of the half-built scene was woken: free it without hooks.
    auto forget = [this](auto&& self, GameObject* g) -> void {
      for (auto& c : g->components_) forget_live(c.get());
      for (auto& ch : g->children_) self(self, ch.get());
    };
    for (auto& r : staging.roots) forget(forget, r.get());
    staging.roots.clear();
    order_dirty_ = true;
    return false;
  }
  last_load_error_.clear();
  unload_scene(active_);
  // The new scene owes no physics steps of the old one: its steps fall on the same frames
  // whatever ran before it.
  accumulator_ = 0;
  active_ = std::move(staging);
  active_name_ = name;
  order_dirty_ = true;
  // The size is read each time because awake may create further roots.
  for (size_t i = 0; i < active_.roots.size(); ++i) wake(active_.roots[i].get());
  ++scene_loads_;
  prefs_->checkpoint();
  // The new scene has had awake and on_enable by now; its starts wait for run_starts.
  for (size_t i = 0; i < scene_loaded_hooks_.size(); ++i) scene_loaded_hooks_[i](name);
  return true;
}

void World::unload_scene(Scene& s) {
  // on_disable for what is active, in scene order; then on_destroy for everything.
  auto disable = [this](auto&& self, GameObject* g) -> void {
    if (g->active_in_hierarchy_) {
      g->active_in_hierarchy_ = false;
      new_lookup_epoch();
      for (auto& c : g->components_) disable_component(*c);
    }
    for (auto& ch : g->children_) self(self, ch.get());
  };
  // The whole scene is disabled before the first on_destroy, so an on_destroy hook finds the other
  // roots disabled as well.
  for (size_t i = 0; i < s.roots.size(); ++i) disable(disable, s.roots[i].get());
  for (size_t i = 0; i < s.roots.size(); ++i) free_components(s.roots[i].get());
  compact_lists();  // before the components are freed
  std::vector<std::unique_ptr<GameObject>> doomed;
  doomed.swap(s.roots);
  // Queued destroys inside this scene are dropped while the parent links can still be followed;
  // kept, they would point to freed objects.
  pending_destroy_.erase(std::remove_if(pending_destroy_.begin(), pending_destroy_.end(),
                                        [&](GameObject* o) {
                                          GameObject* r = o;
                                          while (r->parent_) r = r->parent_;
                                          for (auto& d : doomed)
                                            if (d.get() == r) return true;
                                          return false;
                                        }),
                         pending_destroy_.end());
  order_dirty_ = true;
  doomed.clear();
}

void World::suspend() { prefs_->checkpoint(); }

}  // namespace engine
