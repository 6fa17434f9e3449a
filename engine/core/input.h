// Raw input state of one frame: pointer, touches, keys and device tilt. The desktop front end
// (or the console) fills it; UI and on-screen controls read it in the input phase and after.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// Keys the game listens to on the desktop.
enum class Key { Up, Down, Left, Right, W, A, S, D, Space, Shift, Escape, C, Backquote, Enter };

struct Touch {
  int id = 0;
  Vec2 position;  // pixels, origin bottom-left
};

struct InputState {
  Vec2 mouse_position;  // pixels, origin bottom-left
  bool mouse_held = false;
  bool mouse_pressed = false;   // went down this frame
  bool mouse_released = false;  // went up this frame
  std::vector<Touch> touches;   // current touches in list order
  std::unordered_set<int> keys_held;
  /// Device tilt for tilt steering, -1..1 (0 when level).
  float tilt = 0;

  bool key(Key k) const { return keys_held.count(static_cast<int>(k)) != 0; }
  void set_key(Key k, bool down) {
    if (down) keys_held.insert(static_cast<int>(k));
    else keys_held.erase(static_cast<int>(k));
  }
};

}  // namespace engine
