#include "app/desktop/desktop.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/desktop/input.h"
#include "app/desktop/overlay.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sdl/sdl_audio.h"
#include "engine/console/console.h"
#include "engine/console/console_adapters.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/render/frame_snapshot.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/ui_draw.h"
#include "engine/render/gl/ui_gl.h"
#include "engine/render/render_data.h"
#include "engine/ui/canvas.h"
#include "engine/vehicle/vehicle_controller.h"

namespace desktop {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The UI is laid out against this resolution and scaled to the window.
constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;

const char* kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// The letters a typed name may hold: Latin with its accents, Greek and Cyrillic.
const ImWchar kGameGlyphs[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000, 0x206F, 0};

// Return whether a file starts as a TrueType or OpenType font does (what ImGui can load).
bool looks_like_font(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char h[4] = {0, 0, 0, 0};
  const size_t n = std::fread(h, 1, 4, f);
  std::fclose(f);
  return n == 4 && ((h[0] == 0 && h[1] == 1 && h[2] == 0 && h[3] == 0) ||
                    std::memcmp(h, "true", 4) == 0 || std::memcmp(h, "OTTO", 4) == 0);
}

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The CPU time this process's threads have run so far, in milliseconds: the main thread's and
// the software renderer's own threads' (llvmpipe names them "llvmpipe-N"). False where the
// system does not tell (no /proc).
bool thread_cpu(double& main_ms, double& renderer_ms) {
  main_ms = renderer_ms = 0;
  std::error_code ec;
  fs::directory_iterator it("/proc/self/task", ec);
  if (ec) return false;
  const std::string self = std::to_string(getpid());
  bool any = false;
  for (const fs::directory_entry& e : it) {
    std::ifstream comm(e.path() / "comm"), sched(e.path() / "schedstat");
    std::string name;
    double ns = 0;
    if (!std::getline(comm, name) || !(sched >> ns)) continue;
    if (e.path().filename() == self) {
      main_ms = ns / 1e6;
      any = true;
    } else if (name.rfind("llvmpipe", 0) == 0) {
      renderer_ms += ns / 1e6;
    }
  }
  return any;
}

class App {
 public:
  App(const Options& o, engine::World& world) : opt_(o), world_(world) {}
  ~App() { shut_down(); }

  // Return 0 when the window is up, else the exit status (kNoDisplay when there is none).
  int open() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::cerr << "stuntdrive: no display (" << SDL_GetError() << ")\n";
      return kNoDisplay;
    }
    sdl_up_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      std::cerr << "stuntdrive: no gamepad support (" << SDL_GetError() << ")\n";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Depth and stencil packed in one word: the software renderer tests it fastest.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opt_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("stuntdrive", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, opt_.width), std::max(1, opt_.height), flags);
    if (!window_) {
      // A display without a stencil buffer: depth alone does.
      SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
      window_ = SDL_CreateWindow("stuntdrive", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 std::max(1, opt_.width), std::max(1, opt_.height), flags);
    }
    if (!window_) {
      std::cerr << "stuntdrive: no OpenGL 3.3 window (" << SDL_GetError() << ")\n";
      return 1;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
      std::cerr << "stuntdrive: no OpenGL 3.3 core context (" << SDL_GetError() << ")\n";
      return 1;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    std::string error;
    if (!renderer_->init(error)) {
      std::cerr << "stuntdrive: cannot draw: " << error << "\n";
      return 1;
    }
    if (SDL_GL_SetSwapInterval(opt_.vsync ? 1 : 0) != 0 && opt_.vsync) {
      std::cerr << "stuntdrive: no vsync here; free play paces itself at 60 frames a second\n";
      pace_ = true;
    }
    stats_.gl = renderer_->describe();

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.Fonts->AddFontDefault();
    // STUNTDRIVE_FONT names another TTF file for the game's text.
    const char* own = std::getenv("STUNTDRIVE_FONT");
    std::vector<std::string> fonts;
    if (own && *own) fonts.push_back(own);
    else fonts.assign(std::begin(kFontPaths), std::end(kFontPaths));
    for (const std::string& p : fonts)
      if (looks_like_font(p) &&
          (game_font_ = io.Fonts->AddFontFromFileTTF(p.c_str(), 48.0f, nullptr, kGameGlyphs)))
        break;
    if (!game_font_ && own && *own)
      std::cerr << "stuntdrive: the font " << own << " cannot be read; the game's text uses the "
                   "built-in font\n";
    else if (!game_font_)
      std::cerr << "stuntdrive: the DejaVu font is missing (fonts-dejavu-core); the game's text "
                   "uses the built-in font\n";
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    imgui_up_ = true;
    if (!ui_gl_->init(error)) {
      std::cerr << "stuntdrive: cannot draw: " << error << "\n";
      return 1;
    }
    world_texts_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());

    open_audio();
    install_adapters();
    // Typed text, Backspace and Enter go to the text field that has the keyboard (DesktopInput
    // writes them into the input's text edits).
    SDL_StartTextInput();
    update_layout();
    return 0;
  }

  // Free play from the game's first scene until the game quits or the window closes.
  int play() {
    const std::string first = world_.has_scene("StartUp") ? "StartUp" : "MM";
    std::string err;
    bool ok = false;
    world_.run_between_frames([&] { ok = world_.load_scene_now(first, &err); });
    if (!ok) {
      std::cerr << "stuntdrive: the first scene '" << first << "' does not load: " << err << "\n";
      return 1;
    }
    engine::Console console(world_);
    std::ostringstream out;
    console.set_output(out);
    console.set_frame_runner([&](float dt) { frame(dt); });
    auto last = Clock::now();
    while (!world_.quit_requested()) {
      if (auto line = overlay_.take_line()) {
        console.run_line(*line);
        overlay_.add_output(out.str());
        out.str("");
      }
      auto now = Clock::now();
      if (pace_ || minimised_) {
        // Without vsync (or a picture to swap), wait out the rest of a 60th of a second
        // rather than spin.
        const double spent = std::chrono::duration<double>(now - last).count();
        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
        now = Clock::now();
      }
      float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      frame(std::clamp(dt, 0.0f, engine::World::kMaxFrameDt));
    }
    return 0;
  }

  // A console script in the window: the same results and closing line as headless.
  int script() {
    engine::Console console(world_);
    console.set_frame_runner([&](float dt) { frame(dt); });
    engine::ScriptResult r = console.run_script(*opt_.script_text, opt_.script_name);
    // Draw the final state once more, so the last picture is the script's end.
    draw(false);
    world_.suspend();
    std::cout << r.passed << " passed, " << r.failed << " failed" << std::endl;
    return r.status;
  }

 private:
  void open_audio() {
    std::string error;
    std::string clips = (fs::path(opt_.content_dir) / "audio").string();
    auto backend = engine::SdlAudioBackend::open(clips, error);
    if (!backend) {
      std::cerr << "stuntdrive: " << error << "; playing without sound\n";
      return;
    }
    audio_ = backend.get();
    world_.service<engine::Audio>().set_backend(std::move(backend));
  }

  void install_adapters() {
    engine::ConsoleAdapters& ad = engine::console_adapters();
    ad.screenshot = [this](engine::World&, const std::string& path) { return screenshot(path); };
    ad.window = [this](engine::World&, const std::vector<std::string>& w, engine::GameObject* o,
                       std::string& said) { return window_command(w, o, said); };
  }

  void shut_down() {
    engine::ConsoleAdapters& ad = engine::console_adapters();
    ad.screenshot = nullptr;
    ad.window = nullptr;
    if (audio_) {
      // The device's thread reads sources: put the null backend back before the world closes.
      world_.service<engine::Audio>().set_backend(std::make_unique<engine::NullAudioBackend>());
      audio_ = nullptr;
    }
    if (imgui_up_) {
      world_texts_.reset();
      ImGui_ImplSDL2_Shutdown();
      ImGui::DestroyContext();
      imgui_up_ = false;
    }
    renderer_.reset();  // their GL objects go while the context is current
    ui_gl_.reset();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    gl_ = nullptr;
    window_ = nullptr;
    if (sdl_up_) SDL_Quit();
    sdl_up_ = false;
  }

  // The window's size decides the UI's units: the reference resolution, scaled to fit.
  void update_layout() {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    const bool minimised = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) || hidden_ ||
                           dw <= 0 || dh <= 0;
    if (minimised && !minimised_)
      std::cerr << "stuntdrive: the window is minimised; the game runs on without drawing\n";
    minimised_ = minimised;
    const bool tiny = !minimised && (dw < 64 || dh < 64);
    if (tiny && !tiny_)
      std::cerr << "stuntdrive: the window is " << dw << "x" << dh
                << " pixels; the game runs on, too small to be played\n";
    tiny_ = tiny;
    layout_.window_w = std::max(1, ww);
    layout_.window_h = std::max(1, wh);
    layout_.drawable_w = std::max(1, dw);
    layout_.drawable_h = std::max(1, dh);
    float s = std::min(layout_.drawable_w / kReferenceWidth, layout_.drawable_h / kReferenceHeight);
    layout_.ui_scale = std::max(s, 0.01f);
    engine::Device& d = world_.device();
    d.screen_width = std::max(1, static_cast<int>(std::lround(layout_.drawable_w / layout_.ui_scale)));
    d.screen_height = std::max(1, static_cast<int>(std::lround(layout_.drawable_h / layout_.ui_scale)));
  }

  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (overlay_.visible && imgui_up_) ImGui_ImplSDL2_ProcessEvent(&e);
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        closing_ = true;
        continue;
      }
      // What the window manager says of the window (a display without one says nothing, and
      // then the window flags alone count).
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED) hidden_ = true;
      if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                                        e.window.event == SDL_WINDOWEVENT_MAXIMIZED))
        hidden_ = false;
      input_.push(e);
    }
    update_layout();
    FrontEndActions a;
    input_.set_captured(overlay_.visible && overlay_.wants_keyboard(),
                        overlay_.visible && overlay_.wants_mouse());
    input_.apply(world_, layout_, a);
    if (a.quit) closing_ = true;
    if (a.toggle_overlay) overlay_.visible = !overlay_.visible;
    if (a.toggle_fullscreen) {
      fullscreen_ = !fullscreen_;
      SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    if (closing_ && !quit_sent_) {
      // Closing the window quits as the game does, so the store checkpoints on the way out.
      quit_sent_ = true;
      world_.service<engine::Platform>().quit();
    }
  }

  void frame(float dt) {
    const auto start = Clock::now();
    pump();
    world_.frame(dt);
    update_audio();
    draw(true);
    stats_.frame_ms = static_cast<float>(ms_since(start));
    if (record_.size() < 1000000) {
      record_.push_back(stats_.frame_ms);
      record_calls_ += stats_.draw_calls;
      record_extract_ += stats_.extract_ms;
    }
  }

  // What `window stats` prints: the frames since the last call, then it starts afresh.
  std::string frame_report() {
    std::vector<float> t = record_;
    std::string out;
    // The threads' CPU now: this report's end and the next one's start.
    double main_ms = 0, renderer_ms = 0;
    const bool cpu_told = thread_cpu(main_ms, renderer_ms);
    if (t.empty()) {
      out = "frames 0";
    } else {
      std::sort(t.begin(), t.end());
      auto pct = [&](double p) { return t[std::min(t.size() - 1, static_cast<size_t>(p * t.size()))]; };
      char buf[256];
      std::snprintf(buf, sizeof buf,
                    "frames %zu median %.2f ms p99 %.2f ms draw calls %.1f draw lists %.3f ms "
                    "quality %d",
                    t.size(), pct(0.5), pct(0.99), record_calls_ / double(t.size()),
                    record_extract_ / double(t.size()), world_.device().quality_level);
      out = buf;
      // Where the frames' time went: the main thread's CPU and the software renderer's threads'
      // (together), per frame. Their sum over the frame time shows how busy the threads were.
      if (cpu_told && cpu_main_ >= 0) {
        std::snprintf(buf, sizeof buf, " cpu main %.2f ms renderer %.2f ms",
                      (main_ms - cpu_main_) / double(t.size()),
                      (renderer_ms - cpu_renderer_) / double(t.size()));
        out += buf;
      }
    }
    cpu_main_ = cpu_told ? main_ms : -1;
    cpu_renderer_ = renderer_ms;
    record_.clear();
    record_calls_ = 0;
    record_extract_ = 0;
    return out;
  }

  void update_audio() {
    if (!audio_) return;
    engine::Audio& a = world_.service<engine::Audio>();
    audio_->set_master_volume(a.master_volume());
    audio_->prune([&](const engine::AudioSource* s) {
      return world_.is_live(s) && s->is_playing();
    });
    // The engine: pitch follows the speed, volume the throttle, while a car is driven.
    engine::VehicleController* car = engine::VehicleController::player(world_);
    if (car && car->is_active_and_enabled()) {
      float top = car->top_speed > 1 ? car->top_speed : 200.0f;
      float k = engine::clamp01(std::fabs(car->speed) / top);
      audio_->set_engine(55.0f + 160.0f * k, 0.25f + 0.5f * engine::clamp01(car->throttle));
    } else {
      audio_->set_engine(0, 0);
    }
  }

  void draw(bool swap) {
    if (minimised_ || !window_ || !renderer_) return;
    const auto t0 = Clock::now();
    engine::ExtractOptions eo;
    eo.width = layout_.drawable_w;
    eo.height = layout_.drawable_h;
    eo.ui_scale = layout_.ui_scale;
    eo.quality = world_.device().quality_level;
    engine::extract_frame(world_, eo, snap_);
    const auto t1 = Clock::now();
    // The renderer's threads draw the shadow map while the UI is laid out here; then the world,
    // flushed to them while the UI's triangles are set up.
    renderer_->draw_shadows(snap_);
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // Texts placed in the world, hidden by what stands in front of them; then the screen's UI.
    ImDrawList& wt = *world_texts_;
    wt._ResetForNewFrame();
    wt.PushTextureID(ImGui::GetIO().Fonts->TexID);
    wt.PushClipRect(ImVec2(0, 0), ImVec2(static_cast<float>(layout_.drawable_w),
                                         static_cast<float>(layout_.drawable_h)));
    engine::draw_world_texts(snap_, wt, game_font_, world_text_depth_);
    engine::draw_ui(snap_, *ImGui::GetBackgroundDrawList(), game_font_);
    stats_.extract_ms = static_cast<float>(std::chrono::duration<double, std::milli>(t1 - t0).count());
    stats_.objects = snap_.mesh_objects;
    stats_.drawn = snap_.drawn_objects;
    stats_.quality = snap_.quality;
    overlay_.draw(world_, stats_);
    ImGui::Render();
    renderer_->draw(snap_);
    stats_.draw_calls = renderer_->draw_calls();
    glFlush();
    ui_gl_->render_world(wt, world_text_depth_, layout_.drawable_w, layout_.drawable_h);
    ui_gl_->render(*ImGui::GetDrawData(), layout_.drawable_w, layout_.drawable_h);
    stats_.draw_ms = static_cast<float>(ms_since(t1));
    if (swap) SDL_GL_SwapWindow(window_);
  }

  std::string screenshot(const std::string& path) {
    if (minimised_ || !window_) return "cannot take a screenshot: the window is minimised";
    draw(false);
    std::vector<uint8_t> rgb;
    engine::GlRenderer::read_pixels(layout_.drawable_w, layout_.drawable_h, rgb);
    std::string err = engine::write_png(path, layout_.drawable_w, layout_.drawable_h, rgb);
    SDL_GL_SwapWindow(window_);
    return err;
  }

  // `window ...` console commands: drive the window as a player's hands would.
  std::string window_command(const std::vector<std::string>& w, engine::GameObject* target,
                             std::string& said) {
    auto number = [](const std::string& s, double& out) {
      char* end = nullptr;
      out = std::strtod(s.c_str(), &end);
      return !s.empty() && *end == '\0' && std::isfinite(out);
    };
    const std::string& what = w[0];
    if (what == "size") {
      double ww = 0, hh = 0;
      if (w.size() != 3 || !number(w[1], ww) || !number(w[2], hh) || ww < 1 || hh < 1 ||
          ww > 16384 || hh > 16384)
        return "expected 'window size W H' with sizes from 1 to 16384";
      SDL_SetWindowSize(window_, static_cast<int>(ww), static_cast<int>(hh));
      SDL_PumpEvents();
      update_layout();
      return {};
    }
    if (what == "volume" || what == "quality") {
      // The sound's master volume 0..1, or the graphics quality 0..2 for this run only.
      double v = 0;
      if (w.size() != 2 || !number(w[1], v))
        return what == "volume" ? "expected 'window volume V' with V from 0 to 1"
                                : "expected 'window quality N' with N 0, 1 or 2";
      if (what == "volume") {
        if (v < 0 || v > 1) return "expected 'window volume V' with V from 0 to 1";
        world_.service<engine::Audio>().set_master_volume(static_cast<float>(v));
      } else {
        if (v != 0 && v != 1 && v != 2) return "expected 'window quality N' with N 0, 1 or 2";
        world_.device().quality_level = static_cast<int>(v);
      }
      return {};
    }
    if (what == "minimise" || what == "restore") {
      // What a window manager does to the window: minimise it (the game runs on undrawn) or
      // bring it back.
      if (w.size() != 1) return "expected 'window minimise' or 'window restore'";
      if (what == "minimise") SDL_MinimizeWindow(window_);
      else SDL_RestoreWindow(window_);
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = SDL_GetWindowID(window_);
      e.window.event = what == "minimise" ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
      e.common.timestamp = SDL_GetTicks();
      if (SDL_PushEvent(&e) < 0) return std::string("the event cannot be sent: ") + SDL_GetError();
      return {};
    }
    if (what == "sky") {
      // The sky the frame draws: the scene's sky material and its colour.
      if (w.size() != 1) return "expected 'window sky'";
      const std::string& m = world_.service<engine::Sky>().material();
      engine::Color c = snap_.sky_top;
      char buf[160];
      std::snprintf(buf, sizeof buf, "sky %s %.3f %.3f %.3f", m.empty() ? "-" : m.c_str(), c.r,
                    c.g, c.b);
      said = buf;
      return {};
    }
    if (what == "stats") {
      if (w.size() != 1) return "expected 'window stats'";
      said = frame_report();
      return {};
    }
    if (what == "rect") {
      // Where an element lies in the window's pixels: left top right bottom.
      if (!target || w.size() != 1) return "expected 'window rect REF'";
      engine::Rect r = engine::screen_rect_of(*target);
      engine::Vec2 a = layout_.to_window({r.min.x, r.max.y}), b = layout_.to_window({r.max.x, r.min.y});
      const float px = static_cast<float>(layout_.drawable_w) / layout_.window_w;
      said = target->path() + ": " + std::to_string(std::lround(a.x * px)) + " " +
             std::to_string(std::lround(a.y * px)) + " " + std::to_string(std::lround(b.x * px)) +
             " " + std::to_string(std::lround(b.y * px));
      return {};
    }
    // A pointer's place: the named object's centre, which must lie inside the window.
    engine::Vec2 at = last_pointer_;
    if (target) {
      engine::Rect r = engine::screen_rect_of(*target);
      at = layout_.to_window(r.center());
      if (at.x < 0 || at.y < 0 || at.x >= layout_.window_w || at.y >= layout_.window_h)
        return "'" + target->path() + "' lies outside the window (its centre is at " +
               std::to_string(static_cast<int>(at.x)) + ", " + std::to_string(static_cast<int>(at.y)) +
               " in a window of " + std::to_string(layout_.window_w) + "x" +
               std::to_string(layout_.window_h) + ")";
    }
    last_pointer_ = at;
    SDL_Event e{};
    if (what == "mouse") {
      if (w.size() != 2 || (w[1] != "down" && w[1] != "up" && w[1] != "move"))
        return "expected 'window mouse down|up|move [REF]'";
      if (w[1] == "move") {
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(std::lround(at.x));
        e.motion.y = static_cast<int>(std::lround(at.y));
      } else {
        e.type = w[1] == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = w[1] == "down" ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(std::lround(at.x));
        e.button.y = static_cast<int>(std::lround(at.y));
      }
    } else if (what == "finger") {
      double id = 0;
      if (w.size() != 3 || (w[1] != "down" && w[1] != "up" && w[1] != "move") ||
          !number(w[2], id) || id < 0 || id > 9)
        return "expected 'window finger down|up|move N [REF]' with N from 0 to 9";
      e.type = w[1] == "down" ? SDL_FINGERDOWN : (w[1] == "up" ? SDL_FINGERUP : SDL_FINGERMOTION);
      e.tfinger.touchId = 1;
      e.tfinger.fingerId = static_cast<SDL_FingerID>(id);
      e.tfinger.x = at.x / layout_.window_w;
      e.tfinger.y = at.y / layout_.window_h;
      e.tfinger.pressure = 1;
    } else if (what == "key") {
      if (w.size() != 3 || (w[1] != "down" && w[1] != "up"))
        return "expected 'window key down|up KEY' (an SDL key name: Escape, W, Left, F1, ...)";
      SDL_Keycode k = SDL_GetKeyFromName(w[2].c_str());
      if (k == SDLK_UNKNOWN) return "no key named '" + w[2] + "'";
      e.type = w[1] == "down" ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.state = w[1] == "down" ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = k;
      e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    } else if (what == "text") {
      // window text "TEXT": the keyboard's text input, in events of whole characters.
      if (w.size() != 2) return "expected 'window text \"TEXT\"'";
      const std::string& t = w[1];
      size_t i = 0;
      while (i < t.size()) {
        size_t n = 0;
        while (i + n < t.size()) {
          size_t k = 1;
          while (i + n + k < t.size() && (static_cast<unsigned char>(t[i + n + k]) & 0xC0) == 0x80) ++k;
          if (n + k >= sizeof(e.text.text)) break;
          n += k;
        }
        if (n == 0) return "a character of the text is too long for one text event";
        SDL_Event te{};
        te.type = SDL_TEXTINPUT;
        te.text.timestamp = SDL_GetTicks();
        std::memcpy(te.text.text, t.data() + i, n);
        if (SDL_PushEvent(&te) < 0) return std::string("the event cannot be sent: ") + SDL_GetError();
        i += n;
      }
      return {};
    } else if (what == "pad") {
      // window pad button down|up a|b|start ... ; window pad axis leftx|lefttrigger|... V
      if (w.size() == 4 && w[1] == "button" && (w[2] == "down" || w[2] == "up")) {
        SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(w[3].c_str());
        if (b == SDL_CONTROLLER_BUTTON_INVALID) return "no gamepad button named '" + w[3] + "'";
        e.type = w[2] == "down" ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(b);
      } else if (w.size() == 4 && w[1] == "axis") {
        SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(w[2].c_str());
        double v = 0;
        if (a == SDL_CONTROLLER_AXIS_INVALID) return "no gamepad axis named '" + w[2] + "'";
        if (!number(w[3], v) || v < -1 || v > 1) return "expected an axis value from -1 to 1";
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(a);
        e.caxis.value = static_cast<Sint16>(std::lround(v * 32767));
      } else {
        return "expected 'window pad button down|up NAME' or 'window pad axis NAME V'";
      }
    } else {
      return "expected 'window size W H', 'window mouse down|up|move [REF]', "
             "'window finger down|up|move N [REF]', 'window key down|up KEY', "
             "'window text \"TEXT\"', 'window pad ...' or 'window minimise|restore'";
    }
    e.common.timestamp = SDL_GetTicks();
    if (SDL_PushEvent(&e) < 0) return std::string("the event cannot be sent: ") + SDL_GetError();
    return {};
  }

  Options opt_;
  engine::World& world_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  bool sdl_up_ = false, imgui_up_ = false;
  bool minimised_ = false, tiny_ = false, closing_ = false, quit_sent_ = false;
  bool hidden_ = false;  // minimised, as the window events last said
  bool pace_ = false;  // no vsync: free play sleeps to 60 frames a second
  bool fullscreen_ = opt_.fullscreen;
  std::unique_ptr<engine::GlRenderer> renderer_ = std::make_unique<engine::GlRenderer>();
  std::unique_ptr<engine::UiGl> ui_gl_ = std::make_unique<engine::UiGl>();
  std::unique_ptr<ImDrawList> world_texts_;
  std::vector<float> world_text_depth_;
  engine::FrameSnapshot snap_;
  ImFont* game_font_ = nullptr;
  Layout layout_;
  DesktopInput input_;
  Overlay overlay_;
  FrameStats stats_;
  engine::SdlAudioBackend* audio_ = nullptr;
  engine::Vec2 last_pointer_;
  std::vector<float> record_;
  double record_calls_ = 0, record_extract_ = 0;
  double cpu_main_ = -1, cpu_renderer_ = 0;  // thread CPU at the last report (-1: none)
};

}  // namespace

bool display_available() {
  auto set = [](const char* v) {
    const char* s = std::getenv(v);
    return s && *s;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

int run(const Options& o, const std::function<void(engine::World&)>& set_up) {
  if (!display_available()) return kNoDisplay;
  engine::World world;
  set_up(world);
  int status = 0;
  {
    App app(o, world);
    status = app.open();
    if (status != 0) return status;
    status = o.script_text ? app.script() : app.play();
    if (!o.script_text) world.suspend();  // the game quits: make what it saved durable
  }
  return status;
}

}  // namespace desktop
