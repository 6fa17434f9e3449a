// DesktopInput: turns SDL events into the engine's raw input of one frame. Mouse and fingers
// become the pointer and touches that UiInput hit-tests (several fingers hold several buttons);
// keys and the gamepad become held keys; typed text, Backspace and Enter go to the focused
// text field through the input's text edits; Escape and the gamepad's Start press the visible
// pause or back button through the pointer path, never by calling the game.
#pragma once

#include <SDL.h>

#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace desktop {

/// Where the UI lies in the window: window points to drawable pixels to UI units.
struct Layout {
  int window_w = 1280, window_h = 720;      // window points (SDL mouse coordinates)
  int drawable_w = 1280, drawable_h = 720;  // pixels
  float ui_scale = 1;                       // pixels per UI unit

  /// Return a window point's place in UI units (origin bottom-left).
  engine::Vec2 to_ui(float wx, float wy) const;
  /// Return a UI point's place in window points (origin top-left).
  engine::Vec2 to_window(engine::Vec2 ui) const;
};

/// What the front end itself does with an event.
struct FrontEndActions {
  bool quit = false;
  bool toggle_overlay = false;
  bool toggle_fullscreen = false;
};

class DesktopInput {
 public:
  /// Queue an event; apply() hands them to the game frame by frame.
  void push(const SDL_Event& e) { queue_.push_back(e); }
  /// Apply the queued events to world.input() for the next frame. A press and the release of
  /// the same pointer never land in one frame: the release waits for the next.
  void apply(engine::World& world, const Layout& layout, FrontEndActions& actions);
  /// Keep game keys and pointers away (the developer overlay has the keyboard or mouse).
  void set_captured(bool keyboard, bool mouse) {
    keyboard_captured_ = keyboard;
    mouse_captured_ = mouse;
  }
  /// Return the number of fingers down.
  size_t fingers() const { return fingers_.size(); }

  /// Return the button Escape presses: the reachable back, close or resume button, else the
  /// reachable pause button; null when there is none.
  static engine::GameObject* escape_target(engine::World& world);

 private:
  void key(engine::World& world, const SDL_KeyboardEvent& k, bool down, FrontEndActions& a);
  void press_button(engine::World& world, const Layout& layout, engine::GameObject* button);
  void refresh_keys(engine::World& world);

  std::deque<SDL_Event> queue_;
  std::unordered_set<int> keyboard_keys_, pad_keys_;
  struct Finger {
    int id;
    engine::Vec2 pos;
  };
  std::unordered_map<SDL_FingerID, Finger> fingers_;
  std::vector<SDL_FingerID> finger_order_;
  float pad_x_ = 0, pad_throttle_ = 0, pad_brake_ = 0;
  bool keyboard_captured_ = false, mouse_captured_ = false;
};

}  // namespace desktop
