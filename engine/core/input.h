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

/// One keyboard edit for the focused text field: typed text (UTF-8), a backspace, or Enter.
struct TextEdit {
  enum class Kind { Insert, Backspace, Submit };
  Kind kind = Kind::Insert;
  std::string text;  // the typed characters (Insert only)
};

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
  /// Text typed since the last input phase, in order. The front end appends (its text-input
  /// events, Backspace and Enter); the UI's input phase hands it to the focused text field and
  /// empties the list.
  std::vector<TextEdit> text_edits;

  void type_text(std::string utf8) { text_edits.push_back({TextEdit::Kind::Insert, std::move(utf8)}); }
  void type_backspace() { text_edits.push_back({TextEdit::Kind::Backspace, {}}); }
  void type_enter() { text_edits.push_back({TextEdit::Kind::Submit, {}}); }

  bool key(Key k) const { return !keys_held.empty() && keys_held.count(static_cast<int>(k)) != 0; }
  void set_key(Key k, bool down) {
    if (down) keys_held.insert(static_cast<int>(k));
    else keys_held.erase(static_cast<int>(k));
  }
};

}  // namespace engine
