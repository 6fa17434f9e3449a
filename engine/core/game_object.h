// GameObject: a node of a scene with a name, a tag, an active flag, a transform, children and
// components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class World;

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  /// Return the name.
  const std::string& name() const { return name_; }
  void set_name(std::string n);
  /// Return the tag ("Untagged" by default).
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t);
  /// Return whether the tag equals t.
  bool compare_tag(std::string_view t) const { return tag_ == t; }

  /// Return the object's own active flag.
  bool active_self() const { return active_self_; }
  /// Return whether the object and all its ancestors are active.
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  /// Set the own active flag; wakes or disables the subtree as needed.
  void set_active(bool on);

  /// Return the parent, or null for a root.
  GameObject* parent() const { return parent_; }
  /// Move under a new parent (null: make a root); keeps the world pose when asked.
  void set_parent(GameObject* p, bool keep_world_pose = true);
  /// Return the number of children.
  size_t child_count() const { return children_.size(); }
  /// Return child i (active or not), or null when out of range.
  GameObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  /// Return the index of this object among its parent's children (or roots).
  size_t sibling_index() const;
  /// Move this object to position i among its siblings (clamped to the last place).
  void set_sibling_index(size_t i);
  /// Return the first direct child with that name (active or not), or null.
  GameObject* find_child(std::string_view n) const;
  /// Walk names separated by '/' down from this object, or return null.
  GameObject* find_path(std::string_view path) const;
  /// Return the path of names from the root, joined with '/'.
  std::string path() const;
  /// Return whether this object is o or lies below it.
  bool is_descendant_of(const GameObject* o) const;

  // Transform.
  Vec3 local_position() const { return local_position_; }
  void set_local_position(Vec3 p) {
    local_position_ = p;
    moved();
  }
  Quat local_rotation() const { return local_rotation_; }
  void set_local_rotation(Quat q) {
    local_rotation_ = q.normalized();
    moved();
  }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_scale(Vec3 s) {
    local_scale_ = s;
    moved();
  }
  Vec3 local_euler_angles() const { return local_rotation_.to_euler(); }
  void set_local_euler_angles(Vec3 e) {
    local_rotation_ = Quat::euler(e);
    moved();
  }
  /// Return the world position.
  Vec3 position() const { return parent_ ? pose().position : local_position_; }
  /// Set the world position.
  void set_position(Vec3 p);
  /// Return the world rotation.
  Quat rotation() const { return parent_ ? pose().rotation : local_rotation_; }
  /// Set the world rotation.
  void set_rotation(Quat q);
  /// Set the world position and rotation at once: the same values as set_position then
  /// set_rotation. With `notify_trackers` false the object stays off the world's list of moved
  /// objects (the physics world writing a body's pose back, which its own sync need not hear of).
  void set_world_pose(Vec3 p, Quat q, bool notify_trackers = true);
  /// Return the world Euler angles in degrees.
  Vec3 euler_angles() const { return rotation().to_euler(); }
  void set_euler_angles(Vec3 e) { set_rotation(Quat::euler(e)); }
  /// Return the world scale (product of the local scales; no shear).
  Vec3 lossy_scale() const;
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  /// Convert a point from local to world space.
  Vec3 transform_point(Vec3 p) const;
  /// Convert a world point into this object's local space.
  Vec3 inverse_transform_point(Vec3 p) const;
  /// Turn so that forward looks at a world point.
  void look_at(Vec3 target, Vec3 up = Vec3::up());

  // Components.
  /// Return every component in order.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// Add a component of type T (wakes it if the object is live and active).
  template <class T>
  T* add_component() {
    return static_cast<T*>(attach(std::unique_ptr<Component>(new T())));
  }
  /// Add a component by its registered class name; null when unknown.
  Component* add_component(std::string_view class_name);
  /// Attach a created component.
  Component* attach(std::unique_ptr<Component> c);
  /// Make room for that many more components and children (the scene loader knows how many).
  void reserve(size_t components, size_t children) {
    components_.reserve(components_.size() + components);
    children_.reserve(children_.size() + children);
  }
  /// Return the first component of type T, or null.
  template <class T>
  T* get_component() const {
    // Components are only ever added to an object (they go with it), so an answer holds while
    // the object has as many components as when it was found.
    const void* key = &component_key<T>;
    const uint32_t n = static_cast<uint32_t>(components_.size());
    for (Lookup& l : lookups_) {
      if (l.key != key) continue;
      if (l.count != n) {
        l.found = first_of<T>();
        l.count = n;
      }
      return static_cast<T*>(l.found);
    }
    T* found = first_of<T>();
    lookups_.push_back(Lookup{key, n, found});
    return found;
  }
  /// Return the first component of type T on this object or below (active objects only unless
  /// include_inactive).
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto t = get_component<T>()) return t;
    for (auto& ch : children_)
      if (auto t = ch->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  /// Return the first component of that registered class name, or null.
  Component* get_component(std::string_view class_name) const;

  /// Return the world.
  World& world() const { return *world_; }
  /// Return whether the object survives scene loads.
  bool persistent() const;
  /// Return whether destruction has been requested.
  bool destroy_requested() const { return destroy_requested_; }

  /// Count things at or below this object that must hear of its moves (the physics world counts
  /// its colliders here); the count follows the object to a new parent. While it is above 0, a
  /// change of this object's transform or parent puts it on the world's list of moved objects
  /// (all but set_world_pose asked not to).
  void track_moves(int delta);
  /// Return whether something at or below this object tracks its moves.
  bool moves_tracked() const { return tracked_below_ > 0; }

 private:
  friend class World;
  GameObject(World* w, std::string name) : world_(w), name_(std::move(name)) {}
  void moved() {
    if (pose_valid_) forget_pose();
    if (tracked_below_ > 0 && !move_noted_) note_moved();
  }
  // The world pose, worked out from the parent's on the first read after a change of this
  // object's transform or parent, or of an ancestor's. A pose is only ever known while the
  // parent's is, so a change stops at an object whose pose is already forgotten.
  struct Pose {
    Vec3 position;
    Quat rotation;
  };
  const Pose& pose() const {
    if (!pose_valid_) work_out_pose();
    return pose_;
  }
  void work_out_pose() const;
  void forget_pose();
  // One address per component type: the key of get_component's remembered answers.
  template <class T>
  static inline const char component_key = 0;
  template <class T>
  T* first_of() const {
    for (auto& c : components_)
      if (auto t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  struct Lookup {
    const void* key;
    uint32_t count;  // components on the object when found
    void* found;     // the T* found, or null
  };
  void note_moved();

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // set when the object joins a live scene
  bool live_ = false;                 // woken into the running world
  bool destroy_requested_ = false;
  // A stand-in of the scene loader: 1 while its deferred part waits, 2 when building it failed.
  uint8_t deferred_ = 0;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<Lookup> lookups_;  // get_component's answers by type
  Vec3 local_position_{};
  Quat local_rotation_{};
  Vec3 local_scale_{1, 1, 1};
  mutable Pose pose_{};
  mutable bool pose_valid_ = false;
  // The world's look-up index: this object's place in its name and tag lists, and its
  // position in scene order as of the last re-index.
  uint32_t name_slot_ = 0, tag_slot_ = 0;
  uint32_t order_index_ = 0;
  // Moves: trackers at or below this object, and this object's place on the moved list.
  int32_t tracked_below_ = 0;
  bool move_noted_ = false;
  uint32_t moved_slot_ = 0;
};

template <class T>
T* Component::get_component() const {
  return object_->get_component<T>();
}

// Here rather than in component.cpp: hot code asks it many times a frame.
inline bool Component::is_active_and_enabled() const {
  return enabled_ && !destroyed_ && object_ && object_->active_in_hierarchy();
}

}  // namespace engine
