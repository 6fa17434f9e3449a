// Animator: the animation controller of an object. Headless it keeps the parameters and runs
// one clip of timed events: from the moment the object (and the animator) is enabled, game
// time runs along the clip and each event calls its operation when its time is reached, in
// time order (several may fire in one frame). This is how scene animations call game code.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace engine {

class Animator : public Component {
 public:
  /// Controller resource name.
  std::string controller;
  /// Clip events: the calls, in the same order as event_times. An event without a target
  /// calls the first component of the animator's own object that has the operation.
  std::vector<Binding> clip_events;
  /// Clip time in seconds of each event (an event without a time is never reached).
  std::vector<float> event_times;
  /// Clip length in seconds; 0 means "until the last event". Events past the length of a clip
  /// never fire.
  float length = 0.0f;
  /// Start the clip again at its end (needs a length above 0).
  bool loop = false;
  /// Playback speed factor (game time times speed).
  float speed = 1.0f;

  /// Set a bool parameter.
  void set_bool(const std::string& name, bool v) { bools_[name] = v; }
  /// Return a bool parameter (false when never set).
  bool get_bool(const std::string& name) const;
  /// Set a trigger; it stays set until reset (nothing here consumes it).
  void set_trigger(const std::string& name) { triggers_.insert(name); }
  /// Clear a trigger.
  void reset_trigger(const std::string& name) { triggers_.erase(name); }
  /// Return whether a trigger is set.
  bool get_trigger(const std::string& name) const { return triggers_.count(name) != 0; }
  /// Replace the controller by resource name: clears parameters and restarts the clip.
  void set_controller(const std::string& name);
  /// Restart the clip from time 0.
  void restart();
  /// Return the clip time in seconds since the last start (within the loop).
  double time() const { return time_; }
  /// Return whether a non-looping clip has passed its end.
  bool finished() const { return finished_; }
  /// Return how many events have fired since the animator was created.
  uint64_t events_fired() const { return fired_; }
  /// Return the bool parameters.
  const std::unordered_map<std::string, bool>& bools() const { return bools_; }

  void on_enable() override;
  void update() override;

  /// Operations for bindings: "SetTrigger", "ResetTrigger", "Restart", "SetController".
  void SetTrigger(std::string name) { set_trigger(name); }
  void ResetTrigger(std::string name) { reset_trigger(name); }
  void Restart() { restart(); }
  void SetController(std::string name) { set_controller(name); }

 private:
  void sort_events();
  double clip_end() const;
  bool fire_due(double t, uint64_t gen);
  std::unordered_map<std::string, bool> bools_;
  std::unordered_set<std::string> triggers_;
  std::vector<size_t> order_;  // event indices by time (ties in list order)
  size_t next_ = 0;            // next entry of order_ to fire
  double time_ = 0;
  bool finished_ = false;
  uint64_t fired_ = 0;
  uint64_t generation_ = 0;  // bumped by each restart; an event that restarts ends the pass
  bool reported_mismatch_ = false;
};

}  // namespace engine
