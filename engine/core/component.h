// Component: the base of every piece of game logic attached to a GameObject.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/routine.h"

namespace engine {

class Collider;
class GameObject;
class World;
struct ClassInfo;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Hooks; override only the ones needed.
  /// Called once, the first time the object is active in the hierarchy.
  virtual void awake() {}
  /// Called when the component becomes enabled and active.
  virtual void on_enable() {}
  /// Called once, at the beginning of the first frame that finds the component enabled.
  virtual void start() {}
  /// Called once per frame. (The base class's empty hooks take the component off that pass's
  /// list: see component.cpp.)
  virtual void update();
  /// Called once per frame after every update.
  virtual void late_update();
  /// Called once per physics step, before the physics world steps.
  virtual void fixed_update();
  /// Called when a collider starts overlapping this object's trigger (or this body enters one).
  virtual void on_trigger_enter(Collider& other) { (void)other; }
  /// Called when such an overlap ends.
  virtual void on_trigger_exit(Collider& other) { (void)other; }
  /// Called when this object's body collides with another collider.
  virtual void on_collision_enter(Collider& other) { (void)other; }
  /// Called when the component becomes disabled or inactive.
  virtual void on_disable() {}
  /// Called before the component is freed.
  virtual void on_destroy() {}
  /// Called after fields were written from outside the class's own code (the console's `set`);
  /// a component that caches what its fields describe refreshes it here.
  virtual void fields_changed() {}

  /// Return the object this component is attached to.
  GameObject& game_object() const { return *object_; }
  /// Return the world the component lives in.
  World& world() const { return *world_; }
  /// Return whether the component itself is enabled.
  bool enabled() const { return enabled_; }
  /// Enable or disable the component (calls on_enable/on_disable while its object is active).
  void set_enabled(bool on);
  /// Return whether the component is enabled and its object active in the hierarchy
  /// (defined in game_object.h).
  inline bool is_active_and_enabled() const;
  /// Return whether start has run.
  bool started() const { return started_; }
  /// Return whether the component is being destroyed.
  bool destroyed() const { return destroyed_; }

  /// Call a registered operation of this component after delay seconds of game time.
  void invoke(std::string_view op, float delay);
  /// Call a registered operation first after `first` s, then every `interval` s (game time).
  void invoke_repeating(std::string_view op, float first, float interval);
  /// Cancel every pending call of that operation.
  void cancel_invoke(std::string_view op);
  /// Cancel every pending call of this component.
  void cancel_invoke();
  /// Return whether a call of that operation is pending.
  bool is_invoking(std::string_view op) const;

  /// Start a routine owned by this component; it runs at once up to its first wait.
  /// Returns an id for stop_routine, or 0 when the routine could not start.
  uint64_t start_routine(Routine r);
  /// Stop one routine of this component.
  void stop_routine(uint64_t id);
  /// Stop every routine of this component.
  void stop_routines();

  /// Return the registered class of this component, or null when unregistered.
  const ClassInfo* class_info() const;
  /// Return the registered class name, or "?".
  std::string class_name() const;

  /// Shortcut: the first component of type T on the same object, or null.
  template <class T>
  T* get_component() const;

 private:
  friend class World;
  friend class GameObject;
  static constexpr uint8_t kHookUpdate = 1, kHookLate = 2, kHookFixed = 4;
  /// The base class's empty hook of that bit ran: the component has no such hook.
  void leave_hook(uint8_t bit);
  GameObject* object_ = nullptr;
  World* world_ = nullptr;  // the object's, kept here so that world() is one read
  uint8_t hooks_ = kHookUpdate | kHookLate | kHookFixed;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool pending_start_ = false;
  bool live_enabled_ = false;  // on_enable has run without a matching on_disable
  uint8_t start_generation_ = 0;  // starts deep in the pass that woke it
  uint8_t listed_ = 0;         // which of the world's hook lists hold this component
  uint32_t order_index_ = 0;   // position in scene order, as of the world's last re-index
  int routine_count_ = 0;
  int invoke_count_ = 0;
};

}  // namespace engine

// The inline is_active_and_enabled reads the object: every user of a component gets both.
#include "engine/core/game_object.h"
