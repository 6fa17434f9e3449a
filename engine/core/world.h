// World: the running game. It owns the active scene, the persistent objects, time, delayed calls,
// routines, services and the frame loop (see docs/frame.md).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/pointer_set.h"
#include "engine/core/preferences.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"

namespace engine {

/// How a scene is made: prepare reads and checks its data (it may take a while, and reports
/// progress 0..1), build creates its objects in the world (not yet woken).
struct SceneSource {
  std::function<bool(std::string& error)> prepare;
  std::function<bool(World& world, std::string& error)> build;
};

/// An asynchronous scene load: progress 0..0.9 while the data is prepared, held at 0.9 until
/// activation is allowed, done once the new scene is active.
class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool done() const { return done_; }
  bool failed() const { return failed_; }
  bool allow_activation() const { return allow_activation_; }
  void set_allow_activation(bool on) { allow_activation_ = on; }
  const std::string& scene_name() const { return name_; }

 private:
  friend class World;
  std::string name_;
  float progress_ = 0;
  bool prepared_ = false;
  bool done_ = false;
  bool failed_ = false;
  bool allow_activation_ = true;
};

/// Base of engine services attached to a world (physics, UI input, audio, ...).
class Service {
 public:
  virtual ~Service() = default;
};

class World {
 public:
  static constexpr float kFixedStep = 0.02f;
  static constexpr int kMaxStepsPerFrame = 8;
  static constexpr float kMaxFrameDt = 1.0f / 3.0f;
  /// Generations of starts one start pass runs (a start waking components is one generation).
  static constexpr int kMaxStartDepth = 8;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  /// Return the world created last and not yet destroyed (the running game), or null.
  static World* current();

  // Frame.
  /// Run one frame of real_dt seconds (see docs/frame.md).
  void frame(float real_dt);
  /// Return the components the update, late update and fixed-step passes call, in scene order
  /// (after a pass: only started, enabled components of active objects that have that hook).
  const std::vector<Component*>& updating() const { return update_list_.items; }
  const std::vector<Component*>& late_updating() const { return late_list_.items; }
  const std::vector<Component*>& fixed_updating() const { return fixed_list_.items; }
  /// Return whether a frame is running.
  bool in_frame() const { return in_frame_; }
  /// Run game code between frames (console actions, tests) as a frame would: scene loads and
  /// destroys it asks for are applied when it returns, never under the code that asked.
  void run_between_frames(const std::function<void()>& f);

  // Time.
  float time_scale() const { return time_scale_; }
  /// Set the global time scale; last writer wins, 0 allowed, negative values read as 0.
  void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
  /// Return the scaled frame time (the fixed step inside a physics step).
  float delta_time() const { return in_fixed_ ? kFixedStep : dt_; }
  /// Return the unscaled frame time.
  float unscaled_delta_time() const { return unscaled_dt_; }
  float fixed_delta_time() const { return kFixedStep; }
  /// Return the game time (scaled) since the world started.
  double game_time() const { return game_time_; }
  /// Return the real time (unscaled) since the world started.
  double real_time() const { return real_time_; }
  uint64_t frame_count() const { return frame_; }
  /// Return whether the code runs inside a physics step.
  bool in_fixed_step() const { return in_fixed_; }

  // Objects.
  /// Create an inert object (not woken) under parent or as a root of the scene being built or
  /// the active scene. Call wake() once it is set up.
  GameObject* create_object(std::string name, GameObject* parent = nullptr);
  /// Create an object, let setup fill it, then wake it.
  GameObject* spawn(std::string name, GameObject* parent,
                    const std::function<void(GameObject&)>& setup);
  /// Bring a created subtree to life: awake and on_enable for what is active.
  void wake(GameObject* root);
  /// Destroy an object at the end of the frame (at once outside a frame).
  void destroy(GameObject* o);
  /// Copy a subtree with its components and fields under parent; references that pointed into
  /// the template point into the copy. The copy is woken. Null (and a logged error) when parent
  /// is tmpl or lies inside it.
  GameObject* instantiate(const GameObject& tmpl, GameObject* parent);
  /// A stand-in's deferred part: the components and children (and the root's own values) the
  /// scene loader builds into it when it is first needed. False with the reason when it cannot.
  using DeferredBuild = std::function<bool(GameObject& stand_in, std::string& error)>;
  /// Make o a stand-in whose deferred part is built the first time o is activated in the
  /// hierarchy, copied by instantiate or asked for a child by name (find_child, paths).
  void defer_build(GameObject* o, DeferredBuild build);
  /// Build o's deferred part now; true when it has none (left). On failure nothing of it is
  /// kept, the error is logged once, and o stays an empty object.
  bool build_deferred(GameObject& o, std::string* error = nullptr);
  /// Return whether o is a stand-in whose deferred part is not built yet.
  bool is_deferred(const GameObject& o) const;
  /// Return the roots absolute scene paths start from for an object: the roots of its scene
  /// (the one being built, else the active one), then the persistent roots.
  std::vector<GameObject*> path_roots_of(const GameObject& o) const;
  /// Make room for n more components (a scene load knows how many it makes).
  void reserve_components(size_t n) { live_.reserve(live_.size() + n); }
  /// Keep a root object across scene loads.
  void make_persistent(GameObject* root);
  bool is_persistent(const GameObject* root) const;

  /// Return the first object active in the hierarchy with that name, in scene order, or null.
  GameObject* find(std::string_view name) const;
  /// Return the first object active in the hierarchy with that tag, or null.
  GameObject* find_with_tag(std::string_view tag) const;
  /// Return every active object with that tag, in scene order.
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
  /// Return a number that moves on whenever an answer of find or find_with_tag may change (an
  /// object's name, tag, activity or place in scene order changed); no other world and no other
  /// state of this one ever has the same number.
  uint64_t lookup_epoch() const { return lookup_epoch_; }
  /// Walk a path of names from a root ("Canvas/Pause/Resume"); inactive objects included.
  GameObject* find_path(std::string_view path) const;
  /// Return the roots: persistent ones first, then the active scene's, in creation order.
  std::vector<GameObject*> roots() const;
  /// Return whether c is a component alive in this world.
  bool is_live(const Component* c) const { return live_.count(c) != 0; }
  /// Return a number that moves on whenever a component of this world is destroyed or freed;
  /// no other world and no other state of this one ever has the same number. A component found
  /// alive stays alive while the number stays.
  uint64_t live_epoch() const { return live_epoch_; }
  /// Return every live component of type T in scene order.
  template <class T>
  std::vector<T*> find_components() const {
    std::vector<T*> out;
    for (GameObject* r : roots()) collect<T>(r, out);
    return out;
  }

  // Scenes.
  /// Make a scene loadable under a name.
  void register_scene(std::string name, SceneSource source);
  bool has_scene(std::string_view name) const { return scenes_.count(std::string(name)) != 0; }
  /// Load a scene at the end of the current frame (at once outside a frame).
  void load_scene(std::string_view name);
  /// Start an asynchronous load; the scene switches at the end of a frame once prepared and
  /// allowed.
  std::shared_ptr<AsyncLoad> load_scene_async(std::string_view name);
  /// Load a scene at once (outside a frame); false with the error when it cannot load.
  bool load_scene_now(std::string_view name, std::string* error = nullptr);
  /// Return the name of the active scene ("" before the first load).
  const std::string& active_scene_name() const { return active_name_; }
  /// Return the name of the scene whose objects are being built, else the active scene's.
  const std::string& building_scene_name() const;
  /// Return the error of the last scene load that failed, "" when none.
  const std::string& last_load_error() const { return last_load_error_; }
  /// Number of scene loads applied so far.
  uint64_t scene_loads() const { return scene_loads_; }

  // Services and hooks.
  /// Return the service of type T, creating it (T(World&)) on first use.
  template <class T>
  T& service() {
    auto it = services_.find(typeid(T));
    if (it == services_.end()) {
      auto s = std::make_unique<T>(*this);
      T* raw = s.get();
      services_.emplace(typeid(T), std::move(s));
      service_order_.push_back(raw);
      return *raw;
    }
    return static_cast<T&>(*it->second);
  }
  /// Return the service of type T if it exists, else null.
  template <class T>
  T* find_service() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  /// Run after every physics step's fixed updates (physics backends step here).
  void add_physics_hook(std::function<void(float step)> f) {
    physics_hooks_.push_back(std::make_unique<std::function<void(float)>>(std::move(f)));
  }
  /// Run in the input phase of every frame.
  void add_input_hook(std::function<void()> f) {
    input_hooks_.push_back(std::make_unique<std::function<void()>>(std::move(f)));
  }
  /// Run in the render phase of every frame.
  void add_render_hook(std::function<void()> f) {
    render_hooks_.push_back(std::make_unique<std::function<void()>>(std::move(f)));
  }
  /// Run after each applied scene load.
  void add_scene_loaded_hook(std::function<void(const std::string&)> f) {
    scene_loaded_hooks_.push_back(std::move(f));
  }

  Preferences& prefs() { return *prefs_; }
  /// Replace the preference store.
  void set_prefs(std::unique_ptr<Preferences> p) { prefs_ = std::move(p); }
  Random& random() { return random_; }
  Clock& clock() { return clock_; }
  Device& device() { return device_; }
  /// Return this frame's raw input (pointer, touches, keys).
  InputState& input() { return input_; }

  /// Ask the game to quit at the end of the frame.
  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }
  /// The game goes to the background or quits: make saved state durable.
  void suspend();

  // Used by Component.
  void invoke(Component* c, std::string_view op, float delay, float interval, bool repeating);
  void cancel_invoke(Component* c, std::string_view op, bool all);
  bool is_invoking(const Component* c, std::string_view op) const;
  uint64_t start_routine(Component* c, Routine r);
  void stop_routine(Component* c, uint64_t id);
  void stop_routines(Component* c);
  /// Call a registered operation by name now; false (and a logged error) when there is none.
  bool call_op(Component& c, std::string_view op, const Value& arg = {});

  // Used by GameObject.
  void on_attached(GameObject& o, Component* c);
  void on_structure_changed() {
    order_dirty_ = true;
    new_lookup_epoch();
  }
  void index(GameObject& o);
  void unindex(GameObject& o);
  void note_moved(GameObject& o);
  void forget_moved(GameObject& o);
  void forget_deferred(GameObject& o) { deferred_builds_.erase(&o); }

  /// Hand over the objects whose transform or parent changed since the last call, among those
  /// with something tracking their moves (GameObject::track_moves); each is listed once.
  void take_moved(std::vector<GameObject*>& out);
  /// A listed component turned out not to have a hook: compact the lists after the pass.
  void hook_left() { lists_dirty_ = true; }
  void activate_changed(GameObject& o);
  void set_component_enabled(Component& c, bool on);
  std::vector<std::unique_ptr<GameObject>>& root_list_of(GameObject* o);
  void detach_root(GameObject* o, std::unique_ptr<GameObject>& out);

 private:
  struct Scene {
    std::string name;
    std::vector<std::unique_ptr<GameObject>> roots;
  };
  struct Invocation {
    double due;
    uint64_t seq;
    Component* c;
    const OpInfo* info;  // the operation, found by its name when the call was made
    float interval;
    bool repeating;
    bool cancelled;
  };
  struct RoutineSlot {
    uint64_t id;
    Routine::Handle h;
    Component* owner;
    bool stopped;
    bool running;
  };

  template <class T>
  static void collect(GameObject* o, std::vector<T*>& out) {
    for (auto& c : o->components())
      if (auto t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
    for (size_t i = 0; i < o->child_count(); ++i) collect<T>(o->child(i), out);
  }

  // The hook lists: started, enabled components of active objects that have the hook, in scene
  // order. A component joins them when it becomes live; one that stops being live stays until
  // the next compaction, and every pass checks the flags at call time.
  struct HookList {
    std::vector<Component*> items;
    uint8_t bit;
    size_t pos = 0;  // the entry being called while a pass walks this list
    bool walking = false;
  };
  void rebuild_order();
  /// Return whether o's subtree comes last in scene order (o and each ancestor the last child).
  bool ends_scene_order(const GameObject& o) const;
  /// Number an object just added (with its subtree) without renumbering the scene when it lands
  /// at the end of scene order; anything else leaves the scene to be renumbered.
  void number_added(GameObject& o);
  void make_live(Component& c);
  void list_insert(HookList& l, Component& c);
  void compact_lists();
  // The hook is a template argument, so that each pass makes a plain virtual call.
  template <void (Component::*Hook)()>
  void run_pass(HookList& l);
  /// Return the first active object of a name or tag list in scene order.
  GameObject* first_active(const std::vector<GameObject*>& list) const;
  /// A remembered answer of find (by_tag false) or find_with_tag.
  struct Recall {
    std::string key;
    bool by_tag = false;
    GameObject* found = nullptr;
    uint64_t epoch = 0;
  };
  /// Return the remembered answer for key, or null when there is none that still holds.
  const Recall* recalled(std::string_view key, bool by_tag) const;
  GameObject* remember(std::string_view key, bool by_tag, GameObject* found) const;
  void run_starts();
  void run_fixed_step();
  void run_invocations();
  void run_routines();
  void apply_destroys();
  void apply_scene_load();
  bool switch_scene(const std::string& name, std::string* error);
  void unload_scene(Scene& s);
  void wake_subtree(GameObject* o, bool parent_active);
  void deactivate_subtree(GameObject* o);
  void enable_component(Component& c);
  void disable_component(Component& c);
  void destroy_now(GameObject* o);
  void free_components(GameObject* o);
  void cancel_all_of(Component* c);
  void resume(size_t slot_index);
  GameObject* find_in(GameObject* o, std::string_view name, bool by_tag) const;
  void find_all_in(GameObject* o, std::string_view tag, std::vector<GameObject*>& out) const;
  // A component made by instantiate, with its source and class (its fields are copied once
  // every object of the copy exists).
  struct CopiedComponent {
    const Component* src;
    Component* dst;
    const ClassInfo* info;
  };
  GameObject* copy_subtree(const GameObject& src, GameObject* parent, RefRemap& remap,
                           std::vector<CopiedComponent>& copied);

  static World* current_;

  // Time.
  float time_scale_ = 1.0f;
  float dt_ = 0, unscaled_dt_ = 0;
  double game_time_ = 0, real_time_ = 0, accumulator_ = 0;
  uint64_t frame_ = 0;
  bool in_frame_ = false, in_fixed_ = false;

  // Look-ups: every object of the world by name, and by tag (all but "Untagged"); each object
  // knows its slot. Declared before the objects so that it outlives them.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>> by_name_,
      by_tag_;
  std::vector<GameObject*> moved_;  // tracked objects moved since the last take_moved
  std::unordered_map<const GameObject*, DeferredBuild> deferred_builds_;  // stand-ins' parts
  // The last few answers of find and find_with_tag, each good while nothing that decides it
  // changed: any object's name, tag, activity or place in scene order moves the epoch on.
  mutable Recall recalls_[4];
  mutable unsigned next_recall_ = 0;
  // Epochs are numbered across every world of the process, so that no two states of any world
  // share one (a remembered answer names its epoch alone).
  static std::atomic<uint64_t> last_epoch_;
  static uint64_t next_epoch() { return last_epoch_.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint64_t lookup_epoch_ = next_epoch();
  void new_lookup_epoch() { lookup_epoch_ = next_epoch(); }
  // Taken from the same numbering.
  uint64_t live_epoch_ = next_epoch();
  void new_live_epoch() { live_epoch_ = next_epoch(); }
  void forget_live(const Component* c) {
    live_.erase(c);
    new_live_epoch();
  }

  // Objects.
  std::vector<std::unique_ptr<GameObject>> persistent_;
  Scene active_;
  Scene* building_ = nullptr;
  PointerSet live_;  // every component alive in this world
  bool order_dirty_ = true;  // objects were added, moved or freed since the last re-index
  uint32_t next_object_order_ = 0, next_component_order_ = 0;  // the numbers after the last ones
  HookList update_list_{{}, Component::kHookUpdate};
  HookList late_list_{{}, Component::kHookLate};
  HookList fixed_list_{{}, Component::kHookFixed};
  bool lists_dirty_ = false;  // some listed component stopped being live
  std::vector<Component*> pending_starts_;
  std::vector<Component*> started_now_;  // started in this pass, not yet in the hook lists
  std::vector<Component*> next_starts_;  // woken too many starts deep: they begin next frame
  bool in_starts_ = false;
  uint8_t start_generation_ = 0;  // of the start running now
  std::vector<GameObject*> pending_destroy_;

  // Delayed calls and routines.
  std::vector<Invocation> heap_;
  std::vector<Invocation> deferred_;  // made or rescheduled during this frame's pass
  uint64_t next_seq_ = 1;
  std::vector<RoutineSlot> routines_;
  uint64_t next_routine_id_ = 1;

  // Scenes.
  std::unordered_map<std::string, SceneSource> scenes_;
  std::string active_name_;
  std::string requested_scene_;
  bool scene_requested_ = false;
  std::shared_ptr<AsyncLoad> async_;
  std::string last_load_error_;
  uint64_t scene_loads_ = 0;

  // Services.
  std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
  std::vector<Service*> service_order_;
  // Each hook in its own place: one that adds a hook while it runs must not move itself.
  std::vector<std::unique_ptr<std::function<void(float)>>> physics_hooks_;
  std::vector<std::unique_ptr<std::function<void()>>> input_hooks_, render_hooks_;
  std::deque<std::function<void(const std::string&)>> scene_loaded_hooks_;

  std::unique_ptr<Preferences> prefs_;
  Random random_;
  Clock clock_;
  Device device_;
  InputState input_;
  bool quit_requested_ = false;
};

}  // namespace engine
