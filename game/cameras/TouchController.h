// TouchController: turns presses and drags of the primary pointer (mouse button 0, or the first
// touch on a touch screen) into three events: started (press position in pixels), moved (the
// drag step, 0.1 x the pixels moved since the last frame, raised every frame while held, also
// when the step is zero) and released. The garage's HangarCamera listens to the moved event.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

/// An event with any number of subscribers, called in subscription order.
template <class... A>
class CameraEvent {
 public:
  using Fn = std::function<void(A...)>;
  /// Subscribe; returns an id for unsubscribe.
  uint64_t subscribe(Fn f) {
    subs_.emplace_back(++next_, std::move(f));
    return next_;
  }
  void unsubscribe(uint64_t id) {
    std::erase_if(subs_, [id](const auto& s) { return s.first == id; });
  }
  size_t size() const { return subs_.size(); }
  /// Call every subscriber; one that unsubscribes during the call is still called this time.
  void raise(A... args) {
    if (subs_.empty()) return;
    auto copy = subs_;
    for (auto& s : copy) s.second(args...);
  }

 private:
  std::vector<std::pair<uint64_t, Fn>> subs_;
  uint64_t next_ = 0;
};

class TouchController : public engine::Component {
 public:
  CameraEvent<engine::Vec2> EventTouchStarted;
  CameraEvent<engine::Vec2> EventTouchMoved;
  CameraEvent<> EventTouchReleased;

  engine::Vec2 _delta{};      // the last drag step
  engine::Vec3 MouseStart{};  // the pointer position at the previous frame
  bool FirstClick = true;     // no press is in progress

  void late_update() override;
  void on_disable() override;
};

}  // namespace game
