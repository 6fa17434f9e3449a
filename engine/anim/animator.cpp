#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// Times add up frame by frame in floats; an event due at 0.5 s must fire in the frame that
// reaches 0.5 s even when the sum comes out a hair short.
constexpr double kTimeSlack = 1e-5;
// A looping clip much shorter than a frame wraps at most this often per frame.
constexpr int kMaxWrapsPerFrame = 64;
}  // namespace

bool Animator::get_bool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::set_controller(const std::string& name) {
  controller = name;
  bools_.clear();
  triggers_.clear();
  restart();
}

void Animator::restart() {
  ++generation_;
  time_ = 0;
  next_ = 0;
  finished_ = false;
  sort_events();
}

void Animator::on_enable() { restart(); }

void Animator::sort_events() {
  order_.clear();
  const size_t n = std::min(clip_events.size(), event_times.size());
  if (clip_events.size() != event_times.size() && !reported_mismatch_) {
    reported_mismatch_ = true;
    log_error("Animator '" + game_object().path() + "': " + std::to_string(clip_events.size()) +
              " clip events but " + std::to_string(event_times.size()) +
              " event times; events without a time never fire");
  }
  for (size_t i = 0; i < n; ++i)
    if (std::isfinite(event_times[i])) order_.push_back(i);
  std::stable_sort(order_.begin(), order_.end(),
                   [this](size_t a, size_t b) { return event_times[a] < event_times[b]; });
}

double Animator::clip_end() const {
  if (length > 0) return length;
  return order_.empty() ? 0.0 : std::max(0.0, static_cast<double>(event_times[order_.back()]));
}

bool Animator::fire_due(double t, uint64_t gen) {
  while (next_ < order_.size()) {
    const size_t i = order_[next_];
    // An operation may have changed the lists; an entry that fell off the end is skipped.
    if (i >= clip_events.size() || i >= event_times.size()) {
      ++next_;
      continue;
    }
    if (event_times[i] > t + kTimeSlack) break;
    ++next_;
    Binding b = clip_events[i];
    if (!b.target) b.target = &game_object();
    ++fired_;
    run_binding(b);
    // An event that switched the object off, disabled the animator or restarted the clip ends
    // this pass; the rest waits for the clip's next run.
    if (generation_ != gen || !is_active_and_enabled()) return false;
  }
  return true;
}

void Animator::update() {
  if (finished_) return;
  const double step = static_cast<double>(world().delta_time()) * (speed > 0 ? speed : 0);
  time_ += step;
  const uint64_t gen = generation_;
  const bool looping = loop && length > 0;
  if (!looping) {
    const double end = clip_end();
    if (!fire_due(std::min(time_, end), gen)) return;
    if (time_ + kTimeSlack >= end) finished_ = true;
    return;
  }
  for (int wraps = 0; wraps < kMaxWrapsPerFrame; ++wraps) {
    if (!fire_due(std::min(time_, static_cast<double>(length)), gen)) return;
    if (time_ + kTimeSlack < length) return;
    time_ = std::max(0.0, time_ - length);
    next_ = 0;
  }
  // Too many turns in one frame: keep the phase and skip the events of the dropped turns.
  time_ = std::fmod(time_, static_cast<double>(length));
  next_ = 0;
  while (next_ < order_.size() && order_[next_] < event_times.size() &&
         event_times[order_[next_]] <= time_ + kTimeSlack)
    ++next_;
}

STUNT_REGISTER_AS(Animator, "Animator") {
  c.field("controller", &Animator::controller);
  c.field("clip_events", &Animator::clip_events);
  c.field("event_times", &Animator::event_times);
  c.field("length", &Animator::length);
  c.field("loop", &Animator::loop);
  c.field("speed", &Animator::speed);
  c.op("SetTrigger", &Animator::SetTrigger);
  c.op("ResetTrigger", &Animator::ResetTrigger);
  c.op("Restart", &Animator::Restart);
  c.op("SetController", &Animator::SetController);
}

}  // namespace engine
