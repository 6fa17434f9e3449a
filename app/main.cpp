// The game's program. With a display it opens the game's window:
//
//   stuntdrive [--script FILE] [--window WxH] [--fullscreen] [--no-vsync] [--data-dir DIR] ...
//
// Headless, it runs a console script against the game:
//
//   stuntdrive --headless --script FILE|- [--data-dir DIR] [--seed N] [--content DIR] [--echo-log]
//
// A script prints "N passed, N failed" alone on its last line, in the window or not. Exit
// status: 0 when every expectation held, 1 when one failed, 2 when the script could not run (or
// the command line is wrong).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "engine/console/console.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#if STUNT_HAS_ENGINE_PREFS
#include "engine/prefs/sqlite_preferences.h"
#endif
#if STUNT_HAS_ENGINE_SCENE
#include "engine/scene/scene_loader.h"
#endif
#if STUNT_HAS_ENGINE_PLATFORM
#include "engine/platform/platform.h"
#endif
#if STUNT_HAS_ENGINE_VEHICLE
#include "engine/vehicle/test_track.h"
#endif
#if STUNT_HAS_DESKTOP
#include "app/desktop/desktop.h"
#endif

#ifndef STUNT_CONTENT_DIR
#define STUNT_CONTENT_DIR "content"
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: stuntdrive [--script FILE] [--window WxH] [--fullscreen] [--no-vsync] [options]\n"
    "       stuntdrive --headless --script FILE|- [--data-dir DIR] [--seed N] [--content DIR]\n"
    "                  [--echo-log]\n"
    "  --headless       run without a window\n"
    "  --window WxH     the window's size (default 1280x720)\n"
    "  --fullscreen     start full screen (Alt+Enter toggles)\n"
    "  --no-vsync       draw as fast as possible (for measuring)\n"
    "  --script FILE    the console script to run; - reads it from standard input\n"
    "  --data-dir DIR   keep the preference store and settings in DIR (default: the user's\n"
    "                   data folder)\n"
    "  --seed N         seed the random source before the script runs\n"
    "  --content DIR    load scenes and prefabs from DIR (default: the source tree's content/)\n"
    "  --echo-log       write diagnostic log lines to standard error as they are written\n"
    "  --has-desktop    exit 0 when this build has the desktop front end, else 1\n";

struct Options {
  bool headless = false;
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool echo_log = false;
  std::optional<std::string> script;
  std::optional<std::string> data_dir;
  std::optional<uint32_t> seed;
  std::string content_dir = STUNT_CONTENT_DIR;
};

// Return false with a message when the command line is wrong.
bool parse_args(int argc, char** argv, Options& o, std::string& error, bool& has_desktop) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= argc) {
        error = a + " needs " + what;
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--echo-log") {
      o.echo_log = true;
    } else if (a == "--has-desktop") {
      has_desktop = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--no-vsync") {
      o.vsync = false;
    } else if (a == "--window") {
      auto v = value("a size WxH");
      if (!v) return false;
      int w = 0, h = 0;
      char x = 0, extra = 0;
      if (std::sscanf(v->c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
          w < 1 || h < 1 || w > 16384 || h > 16384) {
        error = "--window needs a size WxH from 1x1 to 16384x16384, not '" + *v + "'";
        return false;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--script") {
      if (!(o.script = value("a file name (or - for standard input)"))) return false;
    } else if (a == "--data-dir") {
      if (!(o.data_dir = value("a folder"))) return false;
    } else if (a == "--content") {
      auto v = value("a folder");
      if (!v) return false;
      o.content_dir = *v;
    } else if (a == "--seed") {
      auto v = value("a number");
      if (!v) return false;
      char* end = nullptr;
      errno = 0;
      unsigned long long n = std::strtoull(v->c_str(), &end, 10);
      if (v->empty() || *end != '\0' || errno != 0 || n > 0xFFFFFFFFull || (*v)[0] == '-') {
        error = "--seed needs a number from 0 to 4294967295, not '" + *v + "'";
        return false;
      }
      o.seed = static_cast<uint32_t>(n);
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  return true;
}

bool read_script(const std::string& name, std::string& text, std::string& error) {
  if (name == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    error = "cannot read the script '" + name + "'";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// A fresh folder for a run that must not touch the player's saved game.
std::string make_temp_dir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/stuntdrive-XXXXXX";
  std::string buf = pattern;
  if (!mkdtemp(buf.data())) return {};
  return buf;
}

// Set up the world as the game starts: the store, the platform's data folder, the scenes.
void set_up(engine::World& world, const Options& o) {
#if STUNT_HAS_ENGINE_PREFS
  world.set_prefs(engine::open_preferences(o.data_dir));
#else
  std::cerr << "stuntdrive: this build has no preference store; values live in memory only\n";
#endif
#if STUNT_HAS_ENGINE_PLATFORM
  {
    std::string dir = o.data_dir ? *o.data_dir : std::string(engine::default_data_dir());
    if (!dir.empty()) world.service<engine::Platform>().set_data_dir(dir);
  }
#endif
#if STUNT_HAS_ENGINE_VEHICLE
  engine::register_test_track(world);
#endif
#if STUNT_HAS_ENGINE_SCENE
  std::error_code ec;
  if (fs::is_directory(o.content_dir, ec)) {
    engine::register_scene_files(world, o.content_dir);
  } else {
    std::cerr << "stuntdrive: no content folder at '" << o.content_dir << "'\n";
  }
#endif
  if (o.seed) world.random().seed(*o.seed);
}

int run_script(const Options& o, const std::string& text, const std::string& name) {
  engine::ScriptResult r;
  {
    engine::World world;
    set_up(world, o);
    engine::Console console(world);
    r = console.run_script(text, name);
    world.suspend();  // the game quits: make what it saved durable
    // The world closes here: what its components log on the way out comes before the count.
  }
  std::cout << r.passed << " passed, " << r.failed << " failed" << std::endl;
  return r.status;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  bool has_desktop = false;
  if (!parse_args(argc, argv, o, error, has_desktop)) {
    std::cerr << "stuntdrive: " << error << "\n" << kUsage;
    return 2;
  }
#if STUNT_HAS_DESKTOP
  if (has_desktop) return 0;
#else
  if (has_desktop) return 1;
#endif

  engine::Log::instance().set_echo(o.echo_log);
  engine::Log::instance().set_errors_to_stderr(true);

#if STUNT_HAS_DESKTOP
  if (!o.headless && desktop::display_available()) {
    desktop::Options d;
    d.width = o.width;
    d.height = o.height;
    d.fullscreen = o.fullscreen;
    d.vsync = o.vsync;
    d.content_dir = o.content_dir;
    if (o.script) {
      std::string text;
      if (!read_script(*o.script, text, error)) {
        std::cerr << "stuntdrive: " << error << "\n";
        std::cout << "0 passed, 0 failed" << std::endl;
        return 2;
      }
      d.script_text = text;
      d.script_name = *o.script == "-" ? std::string("<stdin>") : *o.script;
    }
    int status = desktop::run(d, [&](engine::World& w) { set_up(w, o); });
    if (status != desktop::kNoDisplay) return status;
  }
#endif

  if (!o.headless) {
    // Without a window, show what the game does by playing the demo headless, in a throwaway
    // data folder so that the player's saved game is never touched.
#if STUNT_HAS_DESKTOP
    std::cout << "stuntdrive: no display; playing the demo headless" << std::endl;
#else
    std::cout << "stuntdrive: this build has no desktop front end; playing the demo headless"
              << std::endl;
#endif
    std::string script = o.script ? *o.script : o.content_dir + "/demo/demo.txt";
    std::string text;
    if (!read_script(script, text, error)) {
      std::cerr << "stuntdrive: " << error << "\n";
      return 0;
    }
    std::string temp;
    if (!o.data_dir) {
      temp = make_temp_dir();
      if (!temp.empty()) o.data_dir = temp;
    }
    run_script(o, text, script);
    if (!temp.empty()) {
      std::error_code ec;
      fs::remove_all(temp, ec);
    }
    return 0;
  }

  if (!o.script) {
    std::cerr << "stuntdrive: --headless needs --script FILE (or - for standard input)\n" << kUsage;
    return 2;
  }
  std::string text;
  if (!read_script(*o.script, text, error)) {
    std::cerr << "stuntdrive: " << error << "\n";
    std::cout << "0 passed, 0 failed" << std::endl;
    return 2;
  }
  return run_script(o, text, *o.script == "-" ? std::string("<stdin>") : *o.script);
}
