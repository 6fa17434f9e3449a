// The developer overlay (F1): the console language live, with its output and a history, the
// frame time, the draw calls and the scene tree with active flags. Lines typed here are the
// same commands as scripts, so a bug report written in the window replays headless.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace desktop {

struct FrameStats {
  float frame_ms = 0;       // the last displayed frame, wall clock
  float extract_ms = 0;     // building the frame's draw lists
  float draw_ms = 0;        // submitting them
  int draw_calls = 0;
  int objects = 0, drawn = 0;
  int quality = 2;
  std::string gl;
};

class Overlay {
 public:
  bool visible = false;

  /// Draw the overlay (inside an ImGui frame).
  void draw(engine::World& world, const FrameStats& stats);
  /// Return the line typed since the last call, if any; the front end runs it between frames.
  std::optional<std::string> take_line();
  /// Add console output (split into lines).
  void add_output(const std::string& text);
  /// Return whether the overlay's text box has the keyboard.
  bool wants_keyboard() const { return wants_keyboard_; }
  bool wants_mouse() const { return wants_mouse_; }

 private:
  void tree(engine::GameObject& o);
  static int history_callback(void* data);

  char input_[512] = {0};
  std::deque<std::string> output_;
  std::vector<std::string> history_;
  int history_pos_ = -1;
  std::optional<std::string> pending_;
  bool scroll_ = false;
  bool focus_ = true;
  bool wants_keyboard_ = false, wants_mouse_ = false;
  std::deque<float> frame_times_;
};

}  // namespace desktop
