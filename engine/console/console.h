// The console: one small command language that drives the game without a window. The headless
// runner feeds it a script; the desktop build opens it on a key. QA scripts and scenario tests
// rely on its words, so they only ever grow.
//
//   engine::Console console(world);
//   engine::ScriptResult r = console.run_script(text, "smoke.txt");
//   // r.passed, r.failed, r.status (0 all passed, 1 an expectation failed, 2 could not run)
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class World;

/// What running a script came to.
struct ScriptResult {
  int passed = 0;
  int failed = 0;
  /// 0: every expectation held; 1: some failed; 2: the script could not run.
  int status = 0;
  /// Why the script could not run ("FILE:LINE: error: ..."), "" otherwise.
  std::string error;
};

class Console {
 public:
  /// Headless frames last this long unless a script says otherwise (`dt S`).
  static constexpr float kDefaultFrameDt = 1.0f / 60.0f;

  /// Drive this world.
  explicit Console(World& world);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  /// Send printed values, failed expectations and errors to out (standard output by default).
  void set_output(std::ostream& out);

  /// Check every line of a script, then run it in order. A syntax error anywhere runs nothing;
  /// a reference that names nothing, or a scene that does not load, stops the script there.
  /// Failed expectations print `FILE:LINE: expected ... but got ...` and the script goes on.
  ScriptResult run_script(std::string_view text, std::string_view file_name);

  /// Run one typed line (the desktop console); return false when it was an error (printed).
  /// Expectations count towards passed() and failed().
  bool run_line(std::string_view line);

  /// Return the expectations that held since the console was made.
  int passed() const;
  /// Return the expectations that failed since the console was made.
  int failed() const;

  /// Return the real duration of each headless frame.
  float frame_dt() const;
  /// Set the real duration of each headless frame (ignored unless above 0).
  void set_frame_dt(float dt);
  /// Run each frame through f (the desktop build draws it) instead of world.frame(dt).
  void set_frame_runner(std::function<void(float dt)> f);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
