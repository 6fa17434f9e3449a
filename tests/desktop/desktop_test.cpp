// The real window under Xvfb (Mesa's software GL): the game drawn, read back from screenshots,
// and played through SDL events at the places the layout gives, hit-testing included.
#include <sys/wait.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef STUNT_RUNNER
#error "STUNT_RUNNER must name the stuntdrive program"
#endif

namespace {

namespace fs = std::filesystem;

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  bool load(const std::string& path) {
    int n = 0;
    unsigned char* p = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!p) return false;
    rgb.assign(p, p + static_cast<size_t>(w) * h * 3);
    stbi_image_free(p);
    return true;
  }
  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The body paint of the car a fresh store drives (content/prefabs/cars/car_00.json).
constexpr float kBody[3] = {0.85f, 0.12f, 0.1f};

// Return whether a pixel has the colour's hue (any brightness the light gives it).
bool same_hue(const unsigned char* p, const float* c) {
  float pl = std::sqrt(float(p[0]) * p[0] + float(p[1]) * p[1] + float(p[2]) * p[2]);
  float cl = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  if (pl < 40) return false;
  float d = (p[0] * c[0] + p[1] * c[1] + p[2] * c[2]) / (pl * cl);
  return d > 0.995f;
}

class DesktopTest : public ::testing::Test {
 protected:
  DesktopTest() {
    char tmpl[] = "/tmp/stuntdrive-desktop-test-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  ~DesktopTest() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Run a script in the real window on a fresh Xvfb screen; false when the window cannot run.
  // The screen's authority file lies in the test's own folder: left to itself, xvfb-run makes a
  // folder of its own and, when removing it fails, exits 5 in place of the game's status.
  int run(const std::string& script, const std::string& env = "") {
    std::string f = (fs::path(dir_) / "script.txt").string();
    std::ofstream(f) << script;
    std::string cmd = "env LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy " + leak_options() + " " + env +
                      " xvfb-run -a -f '" + dir_ + "/Xauthority' -s '-screen 0 1280x720x24' '"
                      STUNT_RUNNER "' --script '" + f +
                      "' --data-dir '" + dir_ + "/data' > '" + dir_ + "/out.txt' 2> '" + dir_ +
                      "/err.txt'";
    int rc = std::system(cmd.c_str());
    out_ = read(dir_ + "/out.txt");
    err_ = read(dir_ + "/err.txt");
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // On the sanitizer build the window's child runs without leak checks: SDL loads the X and
  // sound libraries itself and unloads them at its end, so what they keep can no longer be
  // named or suppressed. Address and undefined-behaviour checks stay on; the game's own leaks
  // are checked by the headless tests and the monkey.
  std::string leak_options() {
#if defined(__SANITIZE_ADDRESS__)
    const char* asan = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS='") + (asan ? asan : "") + ":detect_leaks=0'";
#else
    return "";
#endif
  }
  static std::string read(const std::string& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The window rectangle `window rect REF` printed for an object path.
  Box rect_of(const std::string& object) const {
    Box b;
    size_t at = out_.find(object + ": ");
    EXPECT_NE(at, std::string::npos) << "no rectangle for " << object << " in:\n" << out_;
    if (at == std::string::npos) return b;
    std::istringstream in(out_.substr(at + object.size() + 2));
    in >> b.x0 >> b.y0 >> b.x1 >> b.y1;
    return b;
  }
  std::string report() const { return "output:\n" + out_ + "\nerrors:\n" + err_; }

  std::string dir_, out_, err_;
};

// The intro runs at a coarse step, the rest as the window would.
const char* kHandOver =
    "pref clear\n"
    "scene GameMode\n"
    "dt 0.05\n"
    "seconds 14.5\n"
    "dt 0.0166667\n"
    "frames 5\n"
    "expect #Player.RigidBody.kinematic == false\n"
    "expect \"/zor_canvas/RcPanel\" active\n";

TEST(DesktopTools, XvfbIsInstalled) {
  // `make test` installs xvfb, xauth and Mesa's drivers; the window tests need them.
  EXPECT_EQ(std::system("command -v xvfb-run > /dev/null"), 0)
      << "xvfb-run is missing: run `make deps` (it installs xvfb and xauth)";
}

TEST_F(DesktopTest, TheHandOverShowsTheSkyTheCarAndTheHudAndAClickOnPauseOpensThePausePanel) {
  std::string script = std::string(kHandOver) +
                       "screenshot " + path("handover.png") + "\n"
                       "window sky\n"
                       "window rect \"/zor_canvas/RcPanel/Coins/Coins Text\"\n"
                       "expect GLPlayUI.PausePanel inactive\n"
                       "window mouse down /zor_canvas/RcPanel/Pause\n"
                       "frames 2\n"
                       "window mouse up /zor_canvas/RcPanel/Pause\n"
                       "frames 3\n"
                       "expect GLPlayUI.PausePanel active\n"
                       "screenshot " + path("paused.png") + "\n"
                       "window stats\n"
                       "frames 3\n"
                       "window stats\n";
  ASSERT_EQ(run(script), 0) << report();

  Picture pic;
  ASSERT_TRUE(pic.load(path("handover.png"))) << report();
  ASSERT_EQ(pic.w, 1280);
  ASSERT_EQ(pic.h, 720);

  // The top rows: the sky colour the game chose (the HUD keeps clear of the very top).
  float kSky[3] = {0, 0, 0};
  {
    std::istringstream lines(out_);
    std::string line, name;
    while (std::getline(lines, line))
      if (line.rfind("sky ", 0) == 0) std::istringstream(line.substr(4)) >> name >> kSky[0] >> kSky[1] >> kSky[2];
    ASSERT_GT(kSky[2], 0.0f) << report();
  }
  int sky = 0, total = 0;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < pic.w; ++x, ++total) {
      const unsigned char* p = pic.at(x, y);
      if (std::abs(p[0] - kSky[0] * 255) < 8 && std::abs(p[1] - kSky[1] * 255) < 8 &&
          std::abs(p[2] - kSky[2] * 255) < 8)
        ++sky;
    }
  EXPECT_GT(sky, total * 9 / 10) << sky << " of " << total << " top pixels are sky";

  // The chosen car's body near the middle of the picture.
  int body = 0;
  for (int y = pic.h * 2 / 5; y < pic.h * 9 / 10; ++y)
    for (int x = pic.w / 3; x < pic.w * 2 / 3; ++x) body += same_hue(pic.at(x, y), kBody);
  EXPECT_GT(body, 2000) << "car body pixels near the middle";

  // The coin label's box holds text: pixels of the label's colour among the background.
  Box coin = rect_of("zor_canvas/RcPanel/Coins/Coins Text");
  ASSERT_GT(coin.x1, coin.x0);
  ASSERT_GT(coin.y1, coin.y0);
  int ink = 0, area = 0;
  for (int y = std::max(0, coin.y0); y < std::min(pic.h, coin.y1); ++y)
    for (int x = std::max(0, coin.x0); x < std::min(pic.w, coin.x1); ++x, ++area) {
      const unsigned char* p = pic.at(x, y);
      // Text pixels stand apart from the sky behind them.
      if (std::abs(p[0] - kSky[0] * 255) + std::abs(p[1] - kSky[1] * 255) +
              std::abs(p[2] - kSky[2] * 255) > 120)
        ++ink;
    }
  EXPECT_GT(ink, 30) << "text pixels in the coin label's " << area << "-pixel box";
  EXPECT_LT(ink, area * 3 / 4) << "the coin label's box is not text but a filled block";

  // The pause panel is on the picture after the click: the sky's top rows are covered.
  Picture paused;
  ASSERT_TRUE(paused.load(path("paused.png")));
  int differ = 0;
  for (int x = 0; x < paused.w; x += 4)
    differ += std::abs(paused.at(x, paused.h / 2)[2] - pic.at(x, pic.h / 2)[2]) > 20;
  EXPECT_GT(differ, paused.w / 16) << "the pause panel is not on the picture";

  // The frames' report tells where their time went: the main thread's CPU and the software
  // renderer's threads'.
  const size_t at = out_.rfind("frames 3 median");
  ASSERT_NE(at, std::string::npos) << report();
  double main_ms = -1, renderer_ms = -1;
  const size_t cpu = out_.find(" cpu main ", at);
  ASSERT_NE(cpu, std::string::npos) << report();
  ASSERT_EQ(std::sscanf(out_.c_str() + cpu, " cpu main %lf ms renderer %lf ms", &main_ms,
                        &renderer_ms), 2) << report();
  EXPECT_GT(main_ms, 0) << report();
  EXPECT_GT(renderer_ms, 0) << report();
}

TEST_F(DesktopTest, TallWideAndTinyWindowsKeepThePauseButtonReachableAndEscapeClicksIt) {
  std::string script = std::string(kHandOver) +
                       // Tall: the pointer path still reaches the pause button.
                       "window size 600 1000\n"
                       "frames 3\n"
                       "window mouse down /zor_canvas/RcPanel/Pause\n"
                       "frames 2\n"
                       "window mouse up /zor_canvas/RcPanel/Pause\n"
                       "frames 3\n"
                       "expect GLPlayUI.PausePanel active\n"
                       "screenshot " + path("tall.png") + "\n"
                       "click /Panels/PausePanel/Resume\n"
                       "frames 3\n"
                       "expect GLPlayUI.PausePanel inactive\n"
                       // A window of one pixel draws and runs on.
                       "window size 1 1\n"
                       "frames 3\n"
                       // Wide, then Escape presses the pause button and again resumes.
                       "window size 1600 500\n"
                       "frames 3\n"
                       "window key down Escape\n"
                       "frames 2\n"
                       "window key up Escape\n"
                       "frames 3\n"
                       "expect GLPlayUI.PausePanel active\n"
                       "window key down Escape\n"
                       "frames 2\n"
                       "window key up Escape\n"
                       "frames 3\n"
                       "expect GLPlayUI.PausePanel inactive\n"
                       "screenshot " + path("wide.png") + "\n";
  ASSERT_EQ(run(script), 0) << report();
  Picture tall, wide;
  ASSERT_TRUE(tall.load(path("tall.png")));
  EXPECT_EQ(tall.w, 600);
  EXPECT_EQ(tall.h, 1000);
  ASSERT_TRUE(wide.load(path("wide.png")));
  EXPECT_EQ(wide.w, 1600);
  EXPECT_EQ(wide.h, 500);
}

TEST_F(DesktopTest, TwoFingersHoldThrottleAndNitroTogetherAndAGamepadDrivesAndPauses) {
  std::string script = std::string(kHandOver) +
                       "window finger down 0 \"/Driving Controls/Buttons/Gas\"\n"
                       "frames 2\n"
                       "window finger down 1 \"/Driving Controls/Buttons/Nitro\"\n"
                       "frames 20\n"
                       "expect \"/Driving Controls/Buttons/Gas\".VehicleButton.pressed == true\n"
                       "expect \"/Driving Controls/Buttons/Nitro\".VehicleButton.pressed == true\n"
                       "expect #Player.VehicleController.throttle > 0.5\n"
                       "expect #Player.VehicleController.boost > 0.5\n"
                       "window finger up 1 \"/Driving Controls/Buttons/Nitro\"\n"
                       "frames 2\n"
                       "expect \"/Driving Controls/Buttons/Nitro\".VehicleButton.pressed == false\n"
                       "expect \"/Driving Controls/Buttons/Gas\".VehicleButton.pressed == true\n"
                       "window finger up 0 \"/Driving Controls/Buttons/Gas\"\n"
                       "frames 2\n"
                       "expect \"/Driving Controls/Buttons/Gas\".VehicleButton.pressed == false\n"
                       // The gamepad: the right trigger drives, Start presses the pause button.
                       "window pad axis righttrigger 1\n"
                       "window pad axis leftx -1\n"
                       "frames 5\n"
                       "expect #Player.VehicleController.throttle > 0.5\n"
                       "expect #Player.VehicleController.steer < -0.5\n"
                       "window pad axis righttrigger 0\n"
                       "window pad axis leftx 0\n"
                       "window pad button down start\n"
                       "frames 3\n"
                       "window pad button up start\n"
                       "frames 3\n"
                       "expect GLPlayUI.PausePanel active\n";
  ASSERT_EQ(run(script), 0) << report();
}

// The mixed sound as SDL's disk driver writes it (32-bit float stereo): the loudest sample.
float peak_of(const std::string& raw) {
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  float peak = 0;
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    float v;
    std::memcpy(&v, &bytes[i], 4);
    peak = std::max(peak, std::fabs(v));
  }
  return peak;
}

TEST_F(DesktopTest, TheCountDownIsHeardAndTheMasterVolumeScalesIt) {
  auto script = [](const char* volume) {
    return std::string("pref clear\nscene GameMode\nframes 1\nwindow volume ") + volume +
           "\ndt 0.05\nseconds 15\n";
  };
  ASSERT_EQ(run(script("0.5"), "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + path("loud.raw")), 0)
      << report();
  ASSERT_EQ(run(script("0.25"), "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + path("soft.raw")), 0)
      << report();
  float loud = peak_of(path("loud.raw")), soft = peak_of(path("soft.raw"));
  // The count-down's beeps are the loudest sounds of the intro (a half-scale square wave).
  EXPECT_GT(loud, 0.2f) << "no count-down in the sound";
  EXPECT_NEAR(soft / loud, 0.5f, 0.1f) << loud << " at volume 0.5, " << soft << " at 0.25";
}

TEST_F(DesktopTest, WhatTheMachineLacksIsOneClearLineNeverACrash) {
  const std::string shot = path("after.png");
  // The game goes on: the script's last frames are drawn and taken.
  const std::string goes_on = "frames 3\nscreenshot " + shot + "\n";
  struct Case {
    const char* env;
    std::string script;
    int status;
    const char* line;
  } cases[] = {
      // No OpenGL 3.3: nothing can be drawn, so the program stops cleanly.
      {"MESA_GL_VERSION_OVERRIDE=3.0", "frames 3\n", 1, "no OpenGL 3.3 core context"},
      // No sound device: the game plays on without sound.
      {"SDL_AUDIODRIVER=no-such-driver", goes_on, 0, "playing without sound"},
      // No font file: the text comes in ImGui's built-in font.
      {"STUNTDRIVE_FONT=/nonexistent/font.ttf", goes_on, 0,
       "the font /nonexistent/font.ttf cannot be read; the game's text uses the built-in font"},
      // Minimised: the frames run on undrawn, and the picture is back once restored.
      {"", "window minimise\nframes 20\nwindow restore\n" + goes_on, 0,
       "the window is minimised; the game runs on without drawing"},
  };
  for (const Case& c : cases) {
    std::error_code ec;
    fs::remove(shot, ec);
    EXPECT_EQ(run(c.script, c.env), c.status) << c.env << "\n" << report();
    const size_t at = err_.find(c.line);
    EXPECT_NE(at, std::string::npos) << c.env << "\n" << report();
    if (at != std::string::npos) {
      EXPECT_EQ(err_.find(c.line, at + 1), std::string::npos) << "said twice\n" << report();
    }
    if (c.status == 0) {
      EXPECT_TRUE(fs::exists(shot)) << c.env << "\n" << report();
    }
  }
}

TEST_F(DesktopTest, AMinimisedWindowTakesNoScreenshot) {
  EXPECT_EQ(run("window minimise\nframes 2\nscreenshot " + path("shot.png") + "\n"), 2) << report();
  EXPECT_NE(out_.find("the window is minimised"), std::string::npos) << report();
}

TEST_F(DesktopTest, AScreenshotThatCannotBeWrittenIsAnErrorWithItsPath) {
  EXPECT_EQ(run("screenshot /nonexistent-folder/shot.png\n"), 2) << report();
  EXPECT_NE(out_.find("/nonexistent-folder/shot.png"), std::string::npos) << report();
  EXPECT_NE(out_.find("0 passed, 0 failed"), std::string::npos) << report();
}

}  // namespace
