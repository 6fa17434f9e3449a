// The desktop front end: a window that shows the game and plays it with mouse, touch, keyboard
// and gamepad. It runs the same World frame as the headless runner, one frame per displayed
// frame, reads what the frame left behind (render data, UI, audio) and writes input through
// the paths a tap, a key or a stick would take. Game code never knows it exists.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace desktop {

struct Options {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  /// A console script to run in the window (its frames drawn as they run), else free play.
  std::optional<std::string> script_text;
  std::string script_name;
  /// Folder of the content (scenes; the sound clips live in its audio/ folder).
  std::string content_dir;
};

/// What run() returns when there is no display to open a window on: the caller plays headless.
constexpr int kNoDisplay = -1;

/// Return whether a display is there to open a window on (DISPLAY, WAYLAND_DISPLAY or an SDL
/// video driver asked for by name).
bool display_available();

/// Open the window and play: free play from the game's first scene, or the script. Return the
/// exit status (a script's 0, 1 or 2; 0 for free play; 1 when nothing can be drawn), or
/// kNoDisplay. set_up fills the world as the game starts (store, data folder, scenes).
int run(const Options& o, const std::function<void(engine::World&)>& set_up);

}  // namespace desktop
