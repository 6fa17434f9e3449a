/*
 * Maintains the tree of scene objects and their transforms. A parent owns its children and the
 * world owns the roots, so code that moves an object between places works on either list. Local
 * transforms are the stored truth; world poses are worked out on demand and forgotten down the
 * subtree on a change. Changes of name, activity, structure or tracked position are reported to
 * the world, which keeps its own indexes and lists of objects.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {

GameObject::~GameObject() {
  // The world's indexes and lists refer to this object, so it must leave them while its name, tag
  // and slots still exist.
  world_->unindex(*this);
  world_->forget_moved(*this);
  if (deferred_ == 1) world_->forget_deferred(*this);
}

void GameObject::track_moves(int delta) {
  // Starts with this object itself, so each ancestor holds the total for its whole subtree and
  // moved() needs to read only one number.
  for (GameObject* g = this; g; g = g->parent_) g->tracked_below_ += delta;
}

void GameObject::note_moved() { world_->note_moved(*this); }

void GameObject::set_name(std::string n) {
  if (n == name_) return;
  // The object must leave the index under its old name and rejoin under the new one; set_tag keeps
  // the same order.
  world_->unindex(*this);
  name_ = std::move(n);
  world_->index(*this);
}

void GameObject::set_tag(std::string t) {
  if (t == tag_) return;
  world_->unindex(*this);
  tag_ = std::move(t);
  world_->index(*this);
}

void GameObject::set_active(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  world_->activate_changed(*this);
}

size_t GameObject::sibling_index() const {
  const auto& list = parent_ ? parent_->children_ : world_->root_list_of(const_cast<GameObject*>(this));
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

void GameObject::set_sibling_index(size_t i) {
  auto& list = parent_ ? parent_->children_ : world_->root_list_of(this);
  auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
  if (it == list.end()) return;
  // Ownership is taken out first, so that erase drops an empty pointer and does not destroy this
  // object.
  std::unique_ptr<GameObject> self = std::move(*it);
  list.erase(it);
  // The index counts places after the removal: in A, B, C, moving A to 1 gives B, A, C.
  if (i > list.size()) i = list.size();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), std::move(self));
  world_->on_structure_changed();
}

GameObject* GameObject::find_child(std::string_view n) const {
  if (deferred_ == 1) world_->build_deferred(const_cast<GameObject&>(*this));
  for (auto& c : children_)
    if (c->name_ == n) return c.get();
  return nullptr;
}

GameObject* GameObject::find_path(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // Empty parts are skipped, so "/a//b" finds the same object as "a/b", and an empty path
    // returns this object.
    if (!part.empty()) cur = cur->find_child(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool GameObject::is_descendant_of(const GameObject* o) const {
  for (const GameObject* p = this; p; p = p->parent_)
    if (p == o) return true;
  return false;
}

Vec3 GameObject::lossy_scale() const {
  Vec3 s = local_scale_;
  for (const GameObject* p = parent_; p; p = p->parent_) {
    s = {s.x * p->local_scale_.x, s.y * p->local_scale_.y, s.z * p->local_scale_.z};
  }
  return s;
}

Vec3 GameObject::transform_point(Vec3 p) const {
  // Scale, then rotation, then translation, then the parent's turn. inverse_transform_point undoes
  // this in the opposite order, starting from the root.
  Vec3 s{p.x * local_scale_.x, p.y * local_scale_.y, p.z * local_scale_.z};
  Vec3 local = local_rotation_ * s + local_position_;
  return parent_ ? parent_->transform_point(local) : local;
}

Vec3 GameObject::inverse_transform_point(Vec3 p) const {
  Vec3 in_parent = parent_ ? parent_->inverse_transform_point(p) : p;
  Vec3 r = local_rotation_.inverse() * (in_parent - local_position_);
  // An axis scaled to 0 cannot be undone; it yields 0 instead of a division by zero.
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(r.x, local_scale_.x), div(r.y, local_scale_.y), div(r.z, local_scale_.z)};
}

void GameObject::work_out_pose() const {
  // Asking for the parent's pose fills the caches of all ancestors first, the root's included.
  // forget_pose relies on that: it does not look below a child whose pose is unknown.
  if (parent_) {
    // The same sums as a walk up the parents: the rotation from the parent's, the position
    // through the parent's transform_point.
    pose_.rotation = (parent_->pose().rotation * local_rotation_).normalized();
    pose_.position = parent_->transform_point(local_position_);
  } else {
    pose_.rotation = local_rotation_;
    pose_.position = local_position_;
  }
  pose_valid_ = true;
}

void GameObject::forget_pose() {
  pose_valid_ = false;
  for (auto& c : children_)
    if (c->pose_valid_) c->forget_pose();
}

void GameObject::set_position(Vec3 p) {
  local_position_ = parent_ ? parent_->inverse_transform_point(p) : p;
  moved();
}

void GameObject::set_rotation(Quat q) {
  q = q.normalized();
  // World rotation is parent times local, so the parent's inverse goes on the left: under a parent
  // turned 90 degrees about an axis, a world turn of 120 about it becomes a local 30.
  local_rotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q;
  moved();
}

void GameObject::set_world_pose(Vec3 p, Quat q, bool notify_trackers) {
  q = q.normalized();
  if (parent_) {
    local_position_ = parent_->inverse_transform_point(p);
    local_rotation_ = (parent_->rotation().inverse() * q).normalized();
  } else {
    local_position_ = p;
    local_rotation_ = q;
  }
  // The steps of moved(), with the note to the world made optional; poses below are forgotten
  // either way.
  if (pose_valid_) forget_pose();
  if (notify_trackers && tracked_below_ > 0 && !move_noted_) note_moved();
}

void GameObject::look_at(Vec3 target, Vec3 up) {
  Vec3 d = target - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
  if (d.length_sq() < 1e-12f) return;
  set_rotation(Quat::look_rotation(d, up));
}

void GameObject::set_parent(GameObject* p, bool keep_world_pose) {
  if (p == parent_) return;
  // Also refuses the object itself as parent, since is_descendant_of counts the object as its own
  // descendant.
  if (p && p->is_descendant_of(this)) {
    log_error("set_parent: '" + name_ + "' cannot become a child of its own subtree");
    return;
  }
  // Read before the links change, because all three depend on the current parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossy_scale();
  std::unique_ptr<GameObject> self;
  if (parent_) {
    auto& list = parent_->children_;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == this) {
        self = std::move(*it);
        list.erase(it);
        break;
      }
    }
  } else {
    world_->detach_root(this, self);
  }
  // Not found in the old list: nothing has been changed yet, so the object stays where it was.
  if (!self) return;
  const int tracked = tracked_below_;
  // Must run while parent_ still names the old parent. The walk includes this object, whose own
  // count drops to 0 here and is restored by the second call.
  if (tracked) track_moves(-tracked);  // off the old ancestors
  parent_ = p;
  if (tracked) track_moves(tracked);   // onto the new ones
  // Comes after the count is restored, since moved() notes the object only while that count is
  // above 0.
  moved();
  if (p) p->children_.push_back(std::move(self));
  else world_->root_list_of(nullptr).push_back(std::move(self));
  if (keep_world_pose) {
    set_position(wp);
    set_rotation(wr);
    Vec3 ps = p ? p->lossy_scale() : Vec3::one();
    // World scale 6 under a parent scaled 2 becomes local 3. Under a parent scaled 0 the world
    // value is kept as the local one.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    local_scale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    moved();
  }
  world_->on_structure_changed();
  // The new ancestors may differ from the old in being active, so the subtree's state has to be
  // worked out again.
  world_->activate_changed(*this);
}

Component* GameObject::add_component(std::string_view class_name) {
  const ClassInfo* info = Registry::instance().find(class_name);
  if (!info || !info->factory) {
    log_error("add_component: unknown component class '" + std::string(class_name) + "'");
    return nullptr;
  }
  return attach(info->factory());
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The back pointers and the place in the list are set before the world is told, as hooks run on
  // waking may use game_object() and world().
  raw->object_ = this;
  raw->world_ = world_;
  components_.push_back(std::move(c));
  world_->on_attached(*this, raw);
  return raw;
}

Component* GameObject::get_component(std::string_view class_name) const {
  const ClassInfo* info = Registry::instance().find(class_name);
  if (!info) return nullptr;
  for (auto& c : components_)
    if (info->is_instance(c.get())) return c.get();
  return nullptr;
}

bool GameObject::persistent() const {
  // Persistence is asked of the root, so a whole tree shares one answer and an object's answer can
  // change with its parent.
  const GameObject* r = this;
  while (r->parent_) r = r->parent_;
  return world_->is_persistent(r);
}

}  // namespace engine
