// Joystick: an on-screen stick for walking. A pointer pressed within `radius` of `center`
// (pixels) grabs it; its offset from the centre gives horizontal and vertical in -1..1. With no
// pointer on it the desktop keys (arrows/WASD) move it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Joystick : public Component {
 public:
  /// -1 (left) .. 1 (right).
  float horizontal = 0;
  /// -1 (down/back) .. 1 (up/forward).
  float vertical = 0;
  Vec2 center{200, 200};
  float radius = 120;
  /// Read the keyboard when no pointer holds the stick.
  bool keyboard = true;

  /// Grab the stick with a pointer at pos (pixels).
  void press(Vec2 pos);
  /// Move the grabbing pointer.
  void drag(Vec2 pos);
  /// Let go: the stick returns to the centre.
  void release();
  /// Return whether a pointer holds the stick.
  bool held() const { return held_; }

  void update() override;
  void on_disable() override;

 private:
  bool held_ = false;
  bool held_by_mouse_ = false;
};

}  // namespace engine
