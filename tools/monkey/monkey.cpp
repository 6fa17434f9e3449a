// The monkey's session: a world set up as the game starts it, a console that plays the lines,
// the choice of the next line from what a player could do right now, and the invariants.
#include "tools/monkey/monkey.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "engine/console/console.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/platform/ads.h"
#include "engine/platform/platform.h"
#include "engine/prefs/sqlite_preferences.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_input.h"
#include "engine/vehicle/test_track.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/gameplay/gameplay_refs.h"
#include "game/level/GCParkingbarScrip.h"
#include "game/startup/async_scene_loader.h"
#include "game/state/keys.h"
#include "game/state/saturating.h"

namespace monkey {

namespace fs = std::filesystem;
namespace keys = game::keys;

// Malformed JSON gives a discarded value instead of an exception, so is_object() is false and the
// file falls back to its stem. If the folder can't be opened, the error code is set, the loop sees
// no entries and the result is an empty list.
std::vector<std::string> scene_names(const std::string& content_dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(content_dir) / "scenes", ec)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    nlohmann::json j = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (j.is_object() && j.contains("name") && j["name"].is_string())
      names.push_back(j["name"].get<std::string>());
    else
      names.push_back(e.path().stem().string());  // registered under its stem; loading reports it
  }
  // Directory order is unspecified. Sorting keeps the index a seed draws in pick(scenes) tied to
  // the same scene from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// The store values whose sums must never wrap: each stays at or above zero once there, unless
// the script wrote a value below zero into it or into what it adds up (coinsearned adds coins).
constexpr const char* kSums[] = {"cashin", "coins", "coinsearned", "star"};
// Runs parallel to kSums by index, naming the value that feeds each sum. `pref set int coins -3`
// therefore marks index 1 (coins itself) and index 2 (coinsearned), so neither is reported for
// going negative afterwards.
constexpr const char* kAddsUp[] = {"cashin", "coins", "coins", "star"};

// Wraps the text as one console argument, putting a backslash before quotes and backslashes: a"b
// becomes "a\"b".
std::string quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Nine significant digits are enough to bring a float back unchanged from its text, so a replayed
// line carries the same value: 1.0/3 is written as 0.333333333.
std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// With start position 0, rfind can match only at the beginning, so it doesn't search the rest of
// the string.
bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// A name that a path reference can hold as it is.
bool plain_name(const std::string& n) {
  // A space is not in the refused set because path_of puts quotes around a path that holds one.
  if (n.empty() || n[0] == ':') return false;
  return n.find_first_of("./[]\"\\#@\n") == std::string::npos;
}

}  // namespace

// Holds one run from start to end. The constructor builds the world and takes the first baseline;
// after that run() executes lines, step() plays one command, check() compares the world with the
// last baseline and remember() takes the next. The first failure stops everything that follows.
struct Session::Impl {
  Options opt;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::Console> console;
  // Holds what the console said during the current step only, since step() empties it first;
  // fail() quotes it in the reason.
  std::ostringstream out;
  std::vector<std::string> scenes;
  bool has_tap = false;

  Outcome result;
  int line_no = 0;
  // Counts played frames and scene loads together; play() measures its budget with it, and reasons
  // quote it.
  int frames_run = 0;

  // Invariant state.
  int32_t sums[std::size(kSums)] = {};
  // A mark stays set until a `pref clear` line runs, so one negative write exempts that sum for
  // the rest of the run or until the next clear.
  bool below_zero_written[std::size(kSums)] = {};
  // The completion object and its otp flag as of the last check. A credit is recognised by
  // comparing them with the present ones.
  game::GCParkingbarScrip* completion = nullptr;
  bool completion_otp = true;
  // Seconds, summed from the console's frame_dt and so not slowed by the time scale. Together with
  // stuck_frames it goes back to zero once a way on is found.
  double stuck_for = 0;
  std::map<const game::AsyncSceneLoader*, float> loader_bars;
  int stuck_frames = 0;
  int way_check_countdown = 0;

  explicit Impl(Options o) : opt(std::move(o)) {
    // The log is shared by the process; clearing it keeps lines from before this session out of
    // the tail that fail() prints.
    engine::Log::instance().clear();
    engine::Log::instance().set_echo(false);
    engine::Log::instance().set_errors_to_stderr(false);
    world = std::make_unique<engine::World>();
    world->set_prefs(engine::open_preferences(opt.data_dir));
    world->service<engine::Platform>().set_data_dir(opt.data_dir);
    engine::register_test_track(*world);
    engine::register_scene_files(*world, opt.content_dir);
    console = std::make_unique<engine::Console>(*world);
    console->set_output(out);
    scenes = scene_names(opt.content_dir);
    // Tapping a screen position comes with the honest click; use it once the console has it.
    has_tap = console->run_line("tap 1 1");
    // Drop what the probe printed and take the baseline now, so the first check compares against
    // the starting store rather than zeros. If the probe raised the console's failure count, that
    // does no harm, because step() compares the count before and after each line.
    out.str("");
    remember();
  }

  // The console was built on a reference to the world, so it goes first; the world is then
  // suspended while it still exists, and destroyed last.
  ~Impl() {
    console.reset();
    if (world) world->suspend();
    world.reset();
  }

  // ---- running lines ----

  bool failed() const { return !result.ok; }

  // Keeps the first failure and ignores later ones. check() may find several broken rules in one
  // pass, and the reason then describes the earliest in its order.
  void fail(const std::string& kind, const std::string& what) {
    if (failed()) return;
    result.ok = false;
    result.kind = kind;
    std::ostringstream r;
    r << "line " << line_no << " (" << (result.lines.empty() ? "" : result.lines.back())
      << "), frame " << frames_run << ", scene " << world->active_scene_name() << ": " << kind
      << ": " << what;
    const auto& log = engine::Log::instance().lines();
    // The guard avoids unsigned wrap-around on a short log: 30 lines start at 18, 5 lines start at
    // 0.
    size_t from = log.size() > 12 ? log.size() - 12 : 0;
    if (from < log.size()) r << "\n  last log lines:";
    for (size_t i = from; i < log.size(); ++i) r << "\n    " << log[i];
    std::string said = out.str();
    if (!said.empty()) r << "\n  console: " << said;
    result.reason = r.str();
  }

  // Run one line the way the script will hold it; `frames N` runs and checks frame by frame.
  void run(const std::string& line) {
    // Nothing is recorded after a failure, so the last entry of result.lines is the line that
    // broke.
    if (failed()) return;
    ++line_no;
    result.lines.push_back(line);
    // Called before the line executes, so a line that brings the process down has already been
    // handed over.
    if (opt.on_line) opt.on_line(line);
    if (starts_with(line, "frames ")) {
      // Offset 7 is the length of "frames ". Stepping singly lets the invariants be checked after
      // each frame, and the loop stops at the first failure, so `frames 40` may end early while
      // the recorded line stays as it was.
      int n = std::atoi(line.c_str() + 7);
      for (int i = 0; i < n && !failed(); ++i) step("frames 1", false);
      return;
    }
    // The marks are updated before the line executes, so the check right after it already sees
    // them.
    if (line == "pref clear") std::fill(std::begin(below_zero_written), std::end(below_zero_written), false);
    if (starts_with(line, "pref set int ")) {
      std::istringstream in(line.substr(13));
      std::string key;
      long long v = 0;
      in >> key >> v;
      for (size_t i = 0; i < std::size(kSums); ++i)
        if (v < 0 && (key == kSums[i] || key == kAddsUp[i])) below_zero_written[i] = true;
    }
    // Lines that set the store or load a scene may move the sums by themselves, so they are passed
    // as external and check() skips the balance rules for them.
    step(line, starts_with(line, "pref ") || starts_with(line, "scene "));
  }

  void step(const std::string& line, bool external) {
    // failed() is a running count, so only a change during this line means that this line's
    // expectation failed.
    const int failed_before = console->failed();
    out.str("");
    if (!console->run_line(line)) {
      fail("console error", "the line did not run");
      return;
    }
    if (console->failed() != failed_before) {
      fail("failed expectation", "the console refused what a player could do");
      return;
    }
    if (line == "frames 1" || starts_with(line, "scene ")) ++frames_run;
    auto& n = result.counts;
    // Other lines are counted under their first word: `click /Menu/Play` adds to "click", and
    // `pref clear` and `pref set ...` both add to "pref".
    if (line == "frames 1") ++n["frames"];
    else ++n[line.substr(0, line.find(' '))];
    check(external);
  }

  // ---- invariants ----

  void remember() {
    // Must run after the comparisons, since it overwrites the values they compare against.
    auto& prefs = world->prefs();
    for (size_t i = 0; i < std::size(kSums); ++i) sums[i] = prefs.get_int(kSums[i]);
    completion = game::gameplay::alive(game::GCParkingbarScrip::inst);
    completion_otp = completion ? completion->otp : true;
  }

  void check(bool external) {
    const float ts = world->time_scale();
    // Written as a negated range test so that NaN fails too: comparisons with NaN are false, and a
    // plain `ts < 0 || ts > 1` would let it through.
    if (!(ts >= 0.0f && ts <= 1.0f)) fail("time scale", "time scale " + num(ts) + " is outside [0, 1]");

    auto& prefs = world->prefs();
    if (!external) {
      for (size_t i = 0; i < std::size(kSums); ++i) {
        int32_t now = prefs.get_int(kSums[i]);
        // Only the crossing from zero or above to below zero counts, as when 2147483647 plus 1
        // wraps to -2147483648. A sum that was already negative is not reported again.
        if (sums[i] >= 0 && now < 0 && !below_zero_written[i])
          fail("negative sum", std::string(kSums[i]) + " went from " + std::to_string(sums[i]) +
                                   " to " + std::to_string(now));
      }
      // Index 0 is cashin, so that entry has to stay first in kSums.
      const int32_t before = sums[0], now = prefs.get_int("cashin");
      game::GCParkingbarScrip* c = game::gameplay::alive(game::GCParkingbarScrip::inst);
      // A credit is the otp flag going from true to false on the same object between two checks. A
      // different instance that turns up with otp already false does not count.
      const bool credited = c && c == completion && completion_otp && !c->otp;
      if (credited) ++result.counts["completion credits"];
      if (credited) {
        auto part = [](int32_t t) { return t > 0 ? t : 0; };
        // Negative parts count as zero: Timer 100, stunter -5 and bonuser 30 make 130 owed.
        const int32_t owed =
            game::sat::add(game::sat::add(part(c->Timer), part(c->stunter)), part(c->bonuser));
        // Both the object's own total and the change in the balance must match what is owed. The
        // message subtracts in 64 bits, so the difference of two extreme balances can't overflow.
        if (c->cashnmber != owed || now != game::sat::add(before, owed))
          fail("coin balance", "the completion credited " + std::to_string(now - int64_t{before}) +
                                   " (total " + std::to_string(c->cashnmber) +
                                   ") for the targets " + std::to_string(c->Timer) + " + " +
                                   std::to_string(c->stunter) + " + " +
                                   std::to_string(c->bonuser));
      } else if (now != before && world->active_scene_name() == "GameMode") {
        // Applies to GameMode alone; in other scenes cashin may change without a completion.
        fail("coin balance", "the balance moved from " + std::to_string(before) + " to " +
                                 std::to_string(now) + " in GameMode without the completion credit");
      }
    }
    // next_line can get here with a `dt` line, whose longest frame is 1/3 s.
    if (opt.planted_fault && console->frame_dt() > 0.3f)
      fail("planted fault", "a frame of " + num(console->frame_dt()) + " s");
    if (opt.way_on) check_way_on();
    remember();
  }

  void check_way_on() {
    // The full search runs on the first check and on every tenth after it. The nine between only
    // extend a wait that has already begun, so a dead end is reported at the next full search, not
    // at the exact frame the limits are passed.
    if (--way_check_countdown > 0) {
      if (stuck_for > 0) {
        stuck_for += console->frame_dt();
        ++stuck_frames;
      }
      return;
    }
    way_check_countdown = 10;
    bool way = !reachable_buttons().empty();
    // A loading screen on its way to the next scene is a timer that leaves the state while its
    // bar moves at a pace that fills it within the frames allowed (it is paced per frame, so at
    // a few frames a second it takes its time). A bar held by a time scale near 0 does not
    // count: that loading never ends.
    std::map<const game::AsyncSceneLoader*, float> bars;
    for (game::AsyncSceneLoader* l : world->find_components<game::AsyncSceneLoader>()) {
      if (!l->is_active_and_enabled() || !l->slider) continue;
      const float v = l->slider->value();
      auto before = loader_bars.find(l);
      // With 2400 stuck frames the bar must gain 20/2400, about 0.0083, between full searches. A
      // bar running from 0 to 1 at that pace fills in about 1200 checks, half of what is allowed.
      // A loader seen for the first time has no earlier value and doesn't count yet.
      if (before != loader_bars.end() &&
          v - before->second >= 10.0f * 2.0f / static_cast<float>(opt.stuck_frames))
        way = true;
      bars[l] = v;
    }
    // Replacing the whole map drops loaders that have gone. The stored pointers serve as keys and
    // are not dereferenced.
    loader_bars = std::move(bars);
    if (!way) {
      if (engine::GameObject* car = world->find_with_tag("Player")) {
        auto* vc = car->get_component<engine::VehicleController>();
        way = vc && vc->is_active_and_enabled() && vc->can_control && world->time_scale() > 0.01f;
      }
    }
    if (way) {
      stuck_for = 0;
      stuck_frames = 0;
      return;
    }
    // With the default limits, frames of 1/240 s need over 14400 frames to pass 60 s, while frames
    // of 1/3 s pass 60 s quickly but must still exceed 2400 frames, about 800 s.
    stuck_for += console->frame_dt();
    ++stuck_frames;
    // Both long and many frames: waits counted in frames (the loading bars) take longer at a
    // low frame rate, waits in game time take longer in slow motion.
    if (stuck_for > opt.stuck_seconds && stuck_frames > opt.stuck_frames)
      fail("no way on", "no reachable button and no car to drive for " + num(stuck_for) + " s (" +
                            std::to_string(stuck_frames) + " frames)");
  }

  // ---- what a player could do now ----

  void walk(engine::GameObject* o, const std::function<void(engine::GameObject&)>& f) {
    // An inactive object ends the descent, so its children are not visited either.
    if (!o->active_in_hierarchy()) return;
    f(*o);
    for (size_t i = 0; i < o->child_count(); ++i) walk(o->child(i), f);
  }
  void walk_all(const std::function<void(engine::GameObject&)>& f) {
    for (engine::GameObject* r : world->roots()) walk(r, f);
  }

  // A path the console resolves back to this very object, or "".
  std::string path_of(engine::GameObject& o) {
    std::string p;
    for (engine::GameObject* at = &o; at; at = at->parent()) {
      if (!plain_name(at->name())) return "";
      p = "/" + at->name() + p;
    }
    // The round trip rejects ambiguous paths: if two siblings share a name and the lookup returns
    // the other one, this object gets no path, and callers leave it out rather than act on the
    // wrong one.
    if (world->find_path(p) != &o) return "";
    return p.find(' ') != std::string::npos ? quote(p) : p;
  }

  // Buttons a finger could press: active, enabled, interactable, and what a tap at their centre
  // reaches.
  std::vector<std::string> reachable_buttons() {
    std::vector<std::string> found;
    auto* ui = world->find_service<engine::UiInput>();
    if (!ui) return found;
    walk_all([&](engine::GameObject& o) {
      auto* b = o.get_component<engine::Button>();
      if (!b || !b->interactable || !b->is_active_and_enabled()) return;
      // The tap must land on the button's own object. One covered at its centre by something else
      // is left out.
      if (ui->pick(engine::screen_rect_of(o).center()) != &o) return;
      std::string p = path_of(o);
      if (!p.empty()) found.push_back(p);
    });
    return found;
  }

  // Returns the tagged car only if it has both a controller and a collider, on itself or below it;
  // otherwise null, which gives the car choices in next_line zero weight.
  engine::GameObject* player() {
    engine::GameObject* car = world->find_with_tag("Player");
    if (!car) return nullptr;
    if (!car->get_component<engine::VehicleController>() &&
        !car->get_component_in_children<engine::VehicleController>(true))
      return nullptr;
    if (!car->get_component<engine::Collider>() &&
        !car->get_component_in_children<engine::Collider>(true))
      return nullptr;
    return car;
  }

  // Zones (triggers) or solid tagged objects the car could touch, outside the car itself.
  std::vector<std::string> contacts(engine::GameObject* car, bool triggers) {
    std::vector<std::string> found;
    walk_all([&](engine::GameObject& o) {
      // The car's own parts carry colliders too and must not be offered as things to touch.
      if (&o == car || o.is_descendant_of(car)) return;
      bool has = false;
      for (auto& c : o.components()) {
        auto* col = dynamic_cast<engine::Collider*>(c.get());
        if (col && !col->destroyed() && col->is_trigger == triggers) has = true;
      }
      // Triggers qualify without a tag; solid objects need one other than "Untagged".
      if (!has || (!triggers && (o.tag().empty() || o.tag() == "Untagged"))) return;
      std::string p = path_of(o);
      if (!p.empty()) found.push_back(p);
    });
    return found;
  }

  // ---- the random script ----

  std::mt19937 rng;
  int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
  // Needs a non-empty vector: an empty one would ask for the range 0 to -1, which the distribution
  // does not allow. Callers test for emptiness or give the choice zero weight.
  template <class T>
  const T& pick(const std::vector<T>& v) { return v[static_cast<size_t>(range(0, static_cast<int>(v.size()) - 1))]; }
  bool chance(double p) { return real(0, 1) < p; }

  // Half of the draws are small plausible values; the other half split evenly between the two int
  // limits, small negatives, arbitrary 32-bit patterns and larger amounts.
  int32_t stored_int() {
    switch (range(0, 9)) {
      case 0: return std::numeric_limits<int32_t>::max();
      case 1: return std::numeric_limits<int32_t>::min();
      case 2: return -range(1, 5);
      case 3: return static_cast<int32_t>(rng());
      case 4: return range(20, 2000);
      default: return range(0, 20);  // in range for modes, levels, cars, flags and stars
    }
  }

  std::string pref_line() {
    // Built once, on first use: 20 star keys, 5 car keys and 8 item keys, 33 in all, added to the
    // fixed keys so that composed names get written as well.
    static const std::vector<std::string> built = [] {
      std::vector<std::string> k;
      for (int p = 0; p < 4; ++p)
        for (int n : {1, 2, 5, 20, 21}) k.push_back(keys::star_key(p, n).name);
      for (int c : {1, 5, 18, 19, 29}) k.push_back(keys::car_owned(c).name);
      for (auto cat : {keys::Paint, keys::Rim, keys::Spoiler, keys::Sticker}) {
        k.push_back(keys::item_owned(3, cat, 1).name);
        k.push_back(keys::item_applied(cat, 3).name);
      }
      return k;
    }();
    if (chance(0.02)) return "pref clear";
    const keys::KeyInfo& k = keys::all_fixed[static_cast<size_t>(range(0, std::size(keys::all_fixed) - 1))];
    // The composed keys take int values, so this branch ignores the fixed key just drawn.
    if (chance(0.2)) return "pref set int " + pick(built) + " " + std::to_string(stored_int());
    switch (k.kind) {
      case keys::Kind::Int:
        return "pref set int " + std::string(k.name) + " " + std::to_string(stored_int());
      case keys::Kind::Float: {
        static const std::vector<double> v = {0, 0.25, 0.5, 1, -1, 2, 1e30, -1e30};
        return "pref set float " + std::string(k.name) + " " + num(pick(v));
      }
      case keys::Kind::String: {
        // Mixes dates in two layouts with text that is no date, a 300-character value and a
        // date-shaped string whose day and hour don't exist.
        static const std::vector<std::string> v = {
            "", "No Name", "fre", "nig", "2026-12-24 08:00:00", "1999-01-01T00:00:00",
            "not a date", std::string(300, 'x'), "-1", "31/02/2026 25:61:61"};
        return "pref set string " + std::string(k.name) + " " + quote(pick(v));
      }
    }
    return "frames 1";
  }

  std::string car_line() {
    static const std::vector<std::string> inputs = {"throttle", "brake", "handbrake",
                                                    "steer",    "boost", "nitro"};
    if (chance(0.15)) return "car speed " + num(std::round(real(0, 320)));
    const std::string& in = pick(inputs);
    // Steering goes both ways, throttle is one-sided, and the remaining inputs are either off or
    // fully on.
    double v = in == "steer" ? real(-1, 1) : in == "throttle" ? real(0, 1) : (chance(0.5) ? 1 : 0);
    if (chance(0.05)) v = chance(0.5) ? 3 : -3;  // beyond the controls' travel
    // Rounded to two decimals to keep the script short: 0.237 is written as 0.24.
    return "car input " + in + " " + num(std::round(v * 100) / 100);
  }

  std::string next_line() {
    engine::GameObject* car = player();
    std::vector<std::string> buttons = reachable_buttons();
    const bool video = world->service<engine::AdService>().video_showing();
    struct Choice {
      double weight;
      std::function<std::string()> make;
    };
    // A zero weight switches a choice off, and its maker is then not called. With buttons and
    // tapping available, no car, no video and time scale 1, the weights add up to 74.6, so a
    // frames line comes up about 54% of the time.
    std::vector<Choice> choices = {
        {40, [&] { return "frames " + std::to_string(chance(0.1) ? range(60, 400) : range(1, 60)); }},
        {buttons.empty() ? 0.0 : 22.0, [&] { return "click " + pick(buttons); }},
        {has_tap ? 4.0 : 0.0,
         [&] {
           engine::Rect s = engine::Rect{{0, 0}, {static_cast<float>(world->device().screen_width),
                                                   static_cast<float>(world->device().screen_height)}};
           return "tap " + num(std::round(real(s.min.x, s.max.x))) + " " +
                  num(std::round(real(s.min.y, s.max.y)));
         }},
        {car ? 12.0 : 0.0, [&] { return car_line(); }},
        {car ? 8.0 : 0.0,
         [&] {
           // A car with no zone around it plays a single frame instead, since pick() can't take an
           // empty list.
           auto z = contacts(car, true);
           return z.empty() ? std::string("frames 1") : (chance(0.8) ? "enter " : "leave ") + pick(z);
         }},
        {car ? 2.0 : 0.0,
         [&] {
           auto z = contacts(car, false);
           return z.empty() ? std::string("frames 1") : "collide " + pick(z);
         }},
        {video ? 30.0 : 0.0, [&] { return chance(0.6) ? "ad complete" : "ad close"; }},
        {4, [&] { return pref_line(); }},
        {3,
         [&] {
           static const std::vector<double> dts = {1.0 / 240, 1.0 / 120, 1.0 / 60, 1.0 / 30,
                                                   1.0 / 20,  1.0 / 10,  1.0 / 3};
           return "dt " + num(chance(0.3) ? real(1.0 / 240, 1.0 / 3) : pick(dts));
         }},
        {0.6, [&] { return "clock advance " + num(chance(0.5) ? 86400 : range(1, 200000)); }},
        // A scene loaded from outside starts as the game starts it, at time scale 1; a load
        // during a pause or a slow motion is one no player can make (the game's own buttons
        // that leave a scene set the scale back first).
        {scenes.empty() || world->time_scale() != 1.0f ? 0.0 : 1.0,
         [&] { return "scene " + pick(scenes); }},
    };
    double total = 0;
    for (auto& c : choices) total += c.weight;
    // Walks the weights with one draw: at 50, the frames weight of 40 leaves 10, which is below
    // 22, so a click is made. As the remainder isn't negative, an entry of weight 0 can't be
    // chosen.
    double at = real(0, total);
    for (auto& c : choices) {
      if (at < c.weight) return c.make();
      at -= c.weight;
    }
    // Reached when rounding in the subtractions leaves the remainder just past the last weight.
    return "frames 1";
  }

  // Expects a fresh session: neither the result nor frames_run is reset here, so a second call
  // would go on from where the first stopped.
  Outcome play(uint32_t seed) {
    rng.seed(seed);
    run("seed " + std::to_string(seed));
    char date[40];
    // Days stop at 28 so that the date exists in whichever month is drawn.
    std::snprintf(date, sizeof date, "clock set 2026-%02d-%02dT%02d:%02d:00", range(1, 12),
                  range(1, 28), range(0, 23), range(0, 59));
    run(date);
    if (!scenes.empty()) run("scene " + pick(scenes));
    while (!failed() && frames_run < opt.frames) {
      std::string line = next_line();
      // The last frames line stops at the budget.
      if (starts_with(line, "frames ")) {
        // At 4990 of 5000 frames, `frames 60` becomes `frames 10`. The shortened line is the one
        // recorded, so a replay stops at the same frame.
        int n = std::min(std::atoi(line.c_str() + 7), opt.frames - frames_run);
        line = "frames " + std::to_string(std::max(n, 1));
      }
      run(line);
    }
    return result;
  }

  // Goes through the same run() as play(), so the checks are the same, but draws nothing random
  // and does not apply the frame budget: the script's length decides.
  Outcome replay(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) {
      if (failed()) break;
      run(l);
    }
    return result;
  }
};

Session::Session(Options o) : impl_(std::make_unique<Impl>(std::move(o))) {}
// Defaulted here rather than in the header because unique_ptr needs the complete Impl type to
// delete it.
Session::~Session() = default;
Outcome Session::play(uint32_t seed) { return impl_->play(seed); }
Outcome Session::replay(const std::vector<std::string>& lines) { return impl_->replay(lines); }

}  // namespace monkey
