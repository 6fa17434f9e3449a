/*
 * Turns script text or a typed line into parsed commands and runs them against a World, counting
 * the expectations that hold or fail. A script is parsed whole before its first command runs, then
 * each command goes through one dispatcher, which works on the world directly, through the
 * reference resolver or through hooks that optional modules install. Much of the work that changes
 * the world is handed to run_between_frames, so it does not land in the middle of a frame. Errors
 * and failed expectations travel separately: an error makes a command return false and stops the
 * script, while a failed expectation is counted and printed and the script goes on. Frame length,
 * log mark, counters and output stream belong to the console and outlast a single script.
 */
#include "engine/console/console.h"

#include <iostream>
#include <sstream>
#include <vector>

#include "engine/console/console_adapters.h"
#include "engine/console/console_command.h"
#include "engine/console/console_ref.h"
#include "engine/console/console_value.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

using console::Command;
using console::ExpectKind;
using console::Place;
using console::PrefKind;
using console::PrintKind;
using console::Val;
using console::Verb;
using console::Word;

// Built on the first call, so code that runs during static initialisation can already fill in
// hooks. The one instance is shared by every console in the process, and a hook left empty means
// that feature is absent.
ConsoleAdapters& console_adapters() {
  static ConsoleAdapters a;
  return a;
}

namespace {
// Real-time sums of many frames carry float rounding; the slack keeps "1 s" from costing a frame.
constexpr double kTimeSlack = 1e-6;

// Keeps blank lines, so index i is always line i + 1 of the text. "a\r\nb\n" gives "a", "b" and a
// last empty line, and empty text gives one empty line. The byte order mark has to go first, or it
// would become part of the first command's word.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string_view line =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Callers return this as an error, so a script that needs an absent module stops instead of
// recording a failed expectation.
std::string not_available(const char* command, const char* area) {
  return std::string("'") + command + "' is not available: this build has no " + area;
}
}  // namespace

// State behind one Console, kept from one script or typed line to the next: a changed dt, a log
// mark or a frame runner still applies in the following run. The world is held by reference and
// must outlive it.
struct Console::Impl {
  World& world;
  console::Resolver resolver;
  std::ostream* out = &std::cout;
  float dt = kDefaultFrameDt;
  // Number of log lines at the last log mark, handed to Log::contains by the log expectations. It
  // is 0 until a mark is made.
  size_t log_mark = 0;
  int passed = 0, failed = 0;
  // Prefix of the FILE:LINE messages. run_script and run_line both set it before parsing, so it
  // names whichever ran last.
  std::string file = "console";

  explicit Impl(World& w) : world(w), resolver(w) {}

  // Flushes after each line, so what was said before a long run or a crash has already reached the
  // stream.
  void say(const std::string& s) {
    *out << s << '\n';
    out->flush();
  }
  std::string where(const Command& c) const { return file + ":" + std::to_string(c.line); }

  std::function<void(float)> frame_runner;
  // Advances one frame. A frame runner replaces world.frame instead of adding to it, so the runner
  // has to advance the world itself: the wait in seconds ends only when world.real_time() moves
  // on.
  void step() {
    if (frame_runner) frame_runner(dt);
    else world.frame(dt);
  }
  void run_frames(int64_t n) {
    for (int64_t i = 0; i < n; ++i) step();
  }

  bool execute(const Command& c, std::string& error);
  bool expect(const Command& c, std::string& error);
  // Records a failed expectation for commands that are not written as one, such as a click on a
  // button that cannot be pressed. The caller still returns true, so the script carries on.
  void fail(const Command& c, const std::string& expected, const std::string& got) {
    ++failed;
    say(where(c) + ": expected " + expected + " but got " + got);
  }
  bool set(const Command& c, std::string& error);
  bool call(const Command& c, std::string& error);
  bool spawn(const Command& c, std::string& error);
  GameObject* player_car(std::string& error);
  Val pref_value(const std::string& key, PrefKind kind, const Word* hint);
  void tree(const GameObject& o, int depth);
};

Console::Console(World& world) : impl_(std::make_unique<Impl>(world)) {}
// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares that type.
Console::~Console() = default;

// Only the address is kept, so the stream must live as long as the console writes to it.
void Console::set_output(std::ostream& out) { impl_->out = &out; }
int Console::passed() const { return impl_->passed; }
int Console::failed() const { return impl_->failed; }
float Console::frame_dt() const { return impl_->dt; }
void Console::set_frame_runner(std::function<void(float)> f) { impl_->frame_runner = std::move(f); }
void Console::set_frame_dt(float dt) {
  // Zero, negative and NaN values all fail this comparison and leave the old duration in place.
  if (dt > 0) impl_->dt = dt;
}

// Works in two passes. The first parses every line and gathers all syntax errors, one per line in
// result.error; the second runs the commands only if there were none, and stops at the first that
// cannot run.
ScriptResult Console::run_script(std::string_view text, std::string_view file_name) {
  Impl& m = *impl_;
  m.file = file_name.empty() ? std::string("script") : std::string(file_name);
  ScriptResult result;
  // Check everything first: a typo on the last line should not cost a long run.
  std::vector<Command> commands;
  std::vector<std::string> lines = split_lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    Command c;
    bool empty = false;
    std::string err;
    if (!console::parse_command(lines[i], static_cast<int>(i + 1), c, empty, err)) {
      std::string msg = m.file + ":" + std::to_string(i + 1) + ": error: " + err;
      m.say(msg);
      if (!result.error.empty()) result.error += '\n';
      result.error += msg;
      // Status 2 doubles as the flag tested after the loop, and continue lets later lines report
      // their errors in the same run.
      result.status = 2;
      continue;
    }
    // A line that holds no command is dropped here, but it has already used up its number, so
    // later messages still point at the right line.
    if (!empty) commands.push_back(std::move(c));
  }
  if (result.status == 2) return result;

  // The counters run for the console's whole life, so the result is a difference: 5 passed before
  // the script and 8 after gives 3.
  int passed0 = m.passed, failed0 = m.failed;
  for (const Command& c : commands) {
    std::string err;
    if (!m.execute(c, err)) {
      result.error = m.where(c) + ": error: " + err;
      m.say(result.error);
      result.status = 2;
      break;
    }
  }
  // Also reached after a stop, so the expectations checked before the error are still reported.
  result.passed = m.passed - passed0;
  result.failed = m.failed - failed0;
  // An error outranks failed expectations: with both, the status stays 2.
  if (result.status != 2) result.status = result.failed > 0 ? 1 : 0;
  return result;
}

bool Console::run_line(std::string_view line) {
  Impl& m = *impl_;
  m.file = "console";
  Command c;
  bool empty = false;
  std::string err;
  // Short-circuiting keeps execute from seeing a command that failed to parse or is empty, and err
  // holds the message of whichever step failed.
  if (!console::parse_command(std::string(line), 1, c, empty, err) ||
      (!empty && !m.execute(c, err))) {
    m.say("error: " + err);
    return false;
  }
  return true;
}

// Fills in error itself when it returns null, so callers only have to return false.
GameObject* Console::Impl::player_car(std::string& error) {
  GameObject* car = world.find_with_tag("Player");
  if (!car) error = "there is no player car (no active object tagged \"Player\")";
  return car;
}

// Returns false with error set when the command cannot run, and true otherwise, even when an
// expectation failed. The cases return by themselves; the code after the switch catches a verb
// that has no case.
bool Console::Impl::execute(const Command& c, std::string& error) {
  ConsoleAdapters& ad = console_adapters();
  switch (c.verb) {
    case Verb::Scene: {
      // Tested before loading so that a misspelt name reads differently from a scene that exists
      // but fails to load.
      if (!world.has_scene(c.text)) {
        error = "no scene named '" + c.text + "'";
        return false;
      }
      bool ok = false;
      std::string err;
      // The lambda writes ok and err by reference and they are read on the next line, so this
      // relies on run_between_frames having run it before returning. The other uses here depend on
      // the same thing.
      world.run_between_frames([&] { ok = world.load_scene_now(c.text, &err); });
      if (!ok) {
        error = "scene '" + c.text + "' does not load: " + err;
        return false;
      }
      // Runs one frame so the next command meets a scene that has already been stepped. Loading a
      // scene and then asking for 10 frames therefore runs 11.
      step();
      return true;
    }
    case Verb::Frames: run_frames(c.a); return true;
    case Verb::Seconds: {
      // Waits in real time, not scaled game time, and always in whole frames. If each frame adds
      // 0.3 s, a wait of 1 s takes four frames and ends at 1.2 s. A sum that lands on 0.9999999
      // counts as 1 thanks to the slack.
      double start = world.real_time();
      while (world.real_time() - start + kTimeSlack < c.number) step();
      return true;
    }
    // Stays in force for later scripts and typed lines, until it is set again.
    case Verb::Dt: dt = static_cast<float>(c.number); return true;
    case Verb::Click: {
      GameObject* o = nullptr;
      if (!resolver.resolve_object(c.ref, o, error)) return false;
      if (!ad.click) {
        error = not_available("click", "UI module");
        return false;
      }
      std::string why;
      // The hook answers in two ways: its return value is an error that stops the script, while
      // why says only that the press was refused.
      world.run_between_frames([&] { error = ad.click(*o, why); });
      if (!error.empty()) return false;
      // A button a finger could not press is a failed expectation, and nothing is pressed.
      if (!why.empty()) fail(c, c.ref.text + " pressable", why);
      return true;
    }
    case Verb::Tap: {
      if (!ad.tap) {
        error = not_available("tap", "UI module");
        return false;
      }
      std::string pressed;
      world.run_between_frames([&] { error = ad.tap(world, {c.at.x, c.at.y}, pressed); });
      if (!error.empty()) return false;
      // A tap on nothing is neither an error nor a failed expectation, just a note in the output.
      if (pressed.empty()) say(where(c) + ": note: the tap met nothing that takes a press");
      return true;
    }
    case Verb::Type: {
      GameObject* o = nullptr;
      if (!resolver.resolve_object(c.ref, o, error)) return false;
      if (!ad.type_text) {
        error = not_available("type", "UI module");
        return false;
      }
      std::string why;
      world.run_between_frames([&] { error = ad.type_text(*o, c.text, why); });
      if (!error.empty()) return false;
      if (!why.empty()) fail(c, c.ref.text + " can take typing", why);
      return true;
    }
    case Verb::Call: return call(c, error);
    case Verb::Set: return set(c, error);
    case Verb::Activate:
    case Verb::Deactivate: {
      GameObject* o = nullptr;
      if (!resolver.resolve_object(c.ref, o, error)) return false;
      bool on = c.verb == Verb::Activate;
      world.run_between_frames([&] { o->set_active(on); });
      return true;
    }
    case Verb::PrefSet:
      // The parse results are dereferenced directly, so value.text must already be known to fit
      // pref_kind. A kind other than Int or Float is stored as a string.
      if (c.pref_kind == PrefKind::Int) world.prefs().set_int(c.text, *console::parse_int(c.value.text));
      else if (c.pref_kind == PrefKind::Float)
        world.prefs().set_float(c.text, *console::parse_float(c.value.text));
      else world.prefs().set_string(c.text, c.value.text);
      return true;
    case Verb::PrefClear: world.prefs().clear(); return true;
    case Verb::Spawn: return spawn(c, error);
    case Verb::Enter:
    case Verb::Leave:
    case Verb::Collide: {
      GameObject* zone = nullptr;
      if (!resolver.resolve_object(c.ref, zone, error)) return false;
      GameObject* car = player_car(error);
      if (!car) return false;
      if (!ad.contact) {
        error = not_available(c.verb == Verb::Collide ? "collide" : c.verb == Verb::Enter ? "enter" : "leave",
                              "physics module");
        return false;
      }
      // Nothing here moves the car: the hook is given the zone, the car and the kind of contact to
      // deliver.
      ContactKind kind = c.verb == Verb::Enter   ? ContactKind::TriggerEnter
                                  : c.verb == Verb::Leave ? ContactKind::TriggerExit
                                                          : ContactKind::Collision;
      world.run_between_frames([&] { error = ad.contact(*zone, *car, kind); });
      return error.empty();
    }
    case Verb::CarSpeed:
    case Verb::CarPlace:
    case Verb::CarInput: {
      GameObject* car = player_car(error);
      if (!car) return false;
      auto& fn_speed = ad.car_speed;
      auto& fn_place = ad.car_place;
      auto& fn_input = ad.car_input;
      // Each car command needs only its own hook, so a build that installs just the speed hook can
      // still run that one.
      if ((c.verb == Verb::CarSpeed && !fn_speed) || (c.verb == Verb::CarPlace && !fn_place) ||
          (c.verb == Verb::CarInput && !fn_input)) {
        error = not_available("car", "vehicle module");
        return false;
      }
      world.run_between_frames([&] {
        if (c.verb == Verb::CarSpeed) error = fn_speed(*car, static_cast<float>(c.number));
        else if (c.verb == Verb::CarPlace) error = fn_place(*car, c.at);
        else error = fn_input(*car, c.text, static_cast<float>(c.number));
      });
      return error.empty();
    }
    case Verb::BotDrive: {
      if (!ad.bot_drive) {
        error = not_available("bot drive", "driving bot");
        return false;
      }
      world.run_between_frames([&] { error = ad.bot_drive(world); });
      return error.empty();
    }
    case Verb::AdComplete:
    case Verb::AdClose: {
      if (!ad.ad) {
        error = not_available("ad", "ads service");
        return false;
      }
      // One hook serves both verbs: true stands for a completed ad, false for a closed one.
      world.run_between_frames([&] { error = ad.ad(world, c.verb == Verb::AdComplete); });
      return error.empty();
    }
    case Verb::ClockSet: world.clock().set(c.when); return true;
    case Verb::ClockAdvance: world.clock().advance(c.number); return true;
    case Verb::DeviceMemory:
      world.device().system_memory_mb = static_cast<int>(c.a);
      world.device().graphics_memory_mb = static_cast<int>(c.b);
      return true;
    case Verb::Seed: world.random().seed(static_cast<uint32_t>(c.a)); return true;
    case Verb::LogMark: log_mark = Log::instance().lines().size(); return true;
    case Verb::Print: {
      // Every kind except Ref returns from inside this switch; Ref breaks out to the resolver code
      // below it.
      switch (c.print) {
        case PrintKind::Pref: say("pref " + c.text + " = " + console::format(pref_value(c.text, PrefKind::Any, nullptr))); return true;
        case PrintKind::TimeScale: say("timescale = " + console::format_float(world.time_scale())); return true;
        case PrintKind::Scene: say("scene = " + console::quote(world.active_scene_name())); return true;
        case PrintKind::Clock: say("clock = " + world.clock().now().to_string()); return true;
        case PrintKind::Pressable: {
          if (!ad.pressable) {
            error = not_available("print pressable", "UI module");
            return false;
          }
          const std::vector<std::string> list = ad.pressable(world);
          say("pressable: " + std::to_string(list.size()));
          for (const std::string& s : list) say("  " + s);
          return true;
        }
        case PrintKind::Ref: break;
      }
      Place p;
      Val v;
      if (!resolver.resolve(c.ref, p, error) || !resolver.read(p, v, error)) return false;
      say(c.ref.text + " = " + console::format(v));
      return true;
    }
    case Verb::Tree: {
      if (c.has_ref) {
        GameObject* o = nullptr;
        if (!resolver.resolve_object(c.ref, o, error)) return false;
        tree(*o, 0);
        return true;
      }
      say("scene " + console::quote(world.active_scene_name()));
      for (GameObject* r : world.roots()) tree(*r, 1);
      return true;
    }
    case Verb::Echo: say(c.text); return true;
    case Verb::Screenshot:
      if (!ad.screenshot) {
        error = not_available("screenshot", "window");
        return false;
      }
      error = ad.screenshot(world, c.text);
      return error.empty();
    case Verb::Window: {
      GameObject* o = nullptr;
      // The object is optional: without a reference o stays null and the hook is called with that.
      if (c.has_ref && !resolver.resolve_object(c.ref, o, error)) return false;
      if (!ad.window) {
        error = not_available("window", "window");
        return false;
      }
      std::string said;
      error = ad.window(world, c.words, o, said);
      // Printed before the error is looked at, so the hook's words appear even when the command
      // fails.
      if (!said.empty()) say(said);
      return error.empty();
    }
    case Verb::Expect: return expect(c, error);
  }
  error = "command not handled";
  return false;
}

// Prints the object and then its children, depth first, two spaces deeper per level, inactive ones
// included. "inactive (parent)" means the object's own flag is on but something above it is
// switched off.
void Console::Impl::tree(const GameObject& o, int depth) {
  std::string line(static_cast<size_t>(depth) * 2, ' ');
  line += o.name();
  line += o.active_in_hierarchy() ? "  active" : o.active_self() ? "  inactive (parent)" : "  inactive";
  if (!o.components().empty()) {
    line += "  [";
    for (size_t i = 0; i < o.components().size(); ++i) {
      const Component& comp = *o.components()[i];
      if (i) line += ", ";
      line += comp.class_name();
      if (!comp.enabled()) line += " (disabled)";
    }
    line += "]";
  }
  say(line);
  for (size_t i = 0; i < o.child_count(); ++i) tree(*o.child(i), depth + 1);
}

// Finds the operation, checks the argument against the type it declares, and only then calls it,
// so a command that is refused has changed nothing.
bool Console::Impl::call(const Command& c, std::string& error) {
  Place p;
  if (!resolver.resolve(c.ref, p, error) || !resolver.deref(p, error, c.ref.text)) return false;
  Component* target = nullptr;
  const OpInfo* op = nullptr;
  if (p.kind == Place::Component) {
    target = p.component;
    const ClassInfo* cls = target->class_info();
    op = cls ? cls->op(c.op_name) : nullptr;
    if (!op) {
      std::string ops;
      if (cls)
        for (const OpInfo& o : cls->ops) ops += (ops.empty() ? "" : ", ") + o.name;
      error = target->class_name() + " has no operation '" + c.op_name + "'" +
              (ops.empty() ? std::string(" (it has none)") : " (operations: " + ops + ")");
      return false;
    }
  } else if (p.kind == Place::Object) {
    // On an object: the first component that has the operation, as a scene binding would.
    for (auto& comp : p.object->components()) {
      const ClassInfo* cls = comp->class_info();
      // The assignment inside the condition is intended: op ends up null unless a live component
      // has the operation. If two components have it, only the first in component order is called.
      if (cls && !comp->destroyed() && (op = cls->op(c.op_name))) {
        target = comp.get();
        break;
      }
    }
    if (!op) {
      error = "no component of '" + c.ref.text + "' has an operation '" + c.op_name + "'";
      return false;
    }
  } else {
    error = "'" + c.ref.text + "' is not a component or an object";
    return false;
  }
  Value arg;
  // Indexed by the numeric value of ArgKind, so the texts must stay in the enum's order or the
  // messages will name the wrong type.
  const char* kinds[] = {"no", "an int", "a float", "a text", "a bool"};
  const char* wanted = kinds[static_cast<int>(op->arg)];
  if (op->arg == ArgKind::None && !c.values.empty()) {
    error = c.op_name + " takes no argument";
    return false;
  }
  if (op->arg != ArgKind::None && c.values.empty()) {
    error = c.op_name + " takes " + wanted + " argument";
    return false;
  }
  if (!c.values.empty()) {
    const std::string& a = c.values[0].text;
    bool ok = true;
    // A bool has to be spelled exactly "true" or "false", so "1" is refused; a string argument
    // takes the word as it is.
    switch (op->arg) {
      case ArgKind::Int: if (auto v = console::parse_int(a)) arg = *v; else ok = false; break;
      case ArgKind::Float: if (auto v = console::parse_float(a)) arg = *v; else ok = false; break;
      case ArgKind::Bool:
        if (a == "true" || a == "false") arg = a == "true";
        else ok = false;
        break;
      case ArgKind::String: arg = a; break;
      case ArgKind::None: break;
    }
    if (!ok) {
      error = c.op_name + " takes " + wanted + " argument but got '" + a + "'";
      return false;
    }
  }
  world.run_between_frames([&] { op->call(*target, arg); });
  return true;
}

// Writes a field, a position or a rotation, and sends slider values through the slider hook. What
// p.kind turned out to be picks the route.
bool Console::Impl::set(const Command& c, std::string& error) {
  ConsoleAdapters& ad = console_adapters();
  Place p;
  if (!resolver.resolve(c.ref, p, error)) return false;
  // Shared by the three ways to reach a slider: its value field, the slider component, and an
  // object on which find_slider finds one. It takes exactly one number and sets error itself when
  // it returns false.
  auto set_slider = [&](Component& slider) {
    if (!ad.set_slider) {
      error = not_available("set on a slider", "UI module");
      return false;
    }
    if (c.values.size() != 1 || !console::parse_float(c.values[0].text)) {
      error = "expected a number for the slider's value";
      return false;
    }
    float v = *console::parse_float(c.values[0].text);
    world.run_between_frames([&] { error = ad.set_slider(slider, v); });
    return error.empty();
  };
  switch (p.kind) {
    case Place::Field: {
      if (p.field->is_list && !p.indexed) {
        error = "'" + c.ref.text + "' is a list; set one element with [index]";
        return false;
      }
      // A slider's value goes through the slider, so its change bindings run.
      if (p.component && p.field->name == "value" && ad.is_slider && ad.is_slider(*p.component))
        return set_slider(*p.component);
      Value v;
      if (!console::to_field_value(resolver, *p.field, c.values, v, error)) return false;
      if (!p.field->set(p.component, v, p.index)) {
        error = "could not set '" + c.ref.text + "'";
        return false;
      }
      // Comes after the write has succeeded, so the component reacts to the new value and is not
      // told of one that was refused.
      if (p.component) p.component->fields_changed();
      return true;
    }
    case Place::Position:
    case Place::Euler: {
      std::vector<float> n;
      if (!console::to_numbers(c.values, 3, n, error)) return false;
      Vec3 v{n[0], n[1], n[2]};
      if (p.kind == Place::Position) p.object->set_position(v);
      else p.object->set_euler_angles(v);
      return true;
    }
    case Place::Component:
      // Naming the slider component itself means its value; any other component needs a field
      // name.
      if (ad.is_slider && ad.is_slider(*p.component)) return set_slider(*p.component);
      error = "'" + c.ref.text + "' is a " + p.component->class_name() +
              "; name one of its fields (" + c.ref.text + ".field)";
      return false;
    case Place::Object:
      // Without this hook, or when it finds no slider, the command falls through to the message
      // asking for a field.
      if (ad.find_slider) {
        if (Component* s = ad.find_slider(*p.object)) return set_slider(*s);
      }
      error = "'" + c.ref.text + "' is an object; name a field (" + c.ref.text + ".Class.field)";
      return false;
  }
  return false;
}

// Creates an object with a 2 x 2 x 2 box collider and the listed components. The hook and all
// class names are checked first, so a typo in the last class leaves no half-built object in the
// world.
bool Console::Impl::spawn(const Command& c, std::string& error) {
  ConsoleAdapters& ad = console_adapters();
  if (!ad.add_box_collider) {
    error = not_available("spawn", "physics module (for its box collider)");
    return false;
  }
  for (const std::string& name : c.classes) {
    const ClassInfo* info = Registry::instance().find(name);
    // A class that is registered but has no factory cannot be created by name, so it is reported
    // like an unknown one.
    if (!info || !info->factory) {
      error = "spawn: unknown component class '" + name + "'";
      return false;
    }
  }
  GameObject* made = nullptr;
  world.run_between_frames([&] {
    // Tag, position and collider are set before the components are added, so a component that
    // looks at its object as it is added finds them in place.
    made = world.spawn(c.text, nullptr, [&](GameObject& o) {
      if (!c.tag.empty()) o.set_tag(c.tag);
      // Out of reach of every track and zone unless placed.
      o.set_position(c.has_at ? c.at : Vec3{0, -1000, 0});
      error = ad.add_box_collider(o, Vec3{2, 2, 2}, c.trigger);
      for (const std::string& name : c.classes) o.add_component(name);
    });
  });
  // The collider hook reports from inside the spawn callback, when the object already exists, so a
  // failure has to be undone by destroying it.
  if (!error.empty()) {
    if (made) world.destroy(made);
    return false;
  }
  return true;
}

// Reads a preference as the requested kind. For Any it has to work out which kind is stored, using
// hint, the expected value as written, or null when printing. A stored int 3 has a float reading
// of 0, so the int reading wins; a key with no value prints as int 0.
Val Console::Impl::pref_value(const std::string& key, PrefKind kind, const Word* hint) {
  Preferences& prefs = world.prefs();
  Val v;
  auto as_int = [&] { v.kind = Val::Int; v.i = prefs.get_int(key); };
  auto as_float = [&] { v.kind = Val::Float; v.f = prefs.get_float(key); };
  auto as_string = [&] { v.kind = Val::String; v.s = prefs.get_string(key); };
  switch (kind) {
    case PrefKind::Int: as_int(); return v;
    case PrefKind::Float: as_float(); return v;
    case PrefKind::String: as_string(); return v;
    case PrefKind::Any: break;
  }
  // The store keeps one kind per key and reads the others as their defaults, so at most one
  // reading is not a default: that one is the stored value.
  if (hint && hint->quoted) {
    // Quotes force a text comparison, so an expected "5" in quotes does not match a stored number
    // through its numeric reading.
    as_string();
  } else if (!hint || console::parse_double(hint->text)) {
    // Because only one reading can differ from its default, the order of these tests does not
    // matter. A stored "fast" checked against 3 comes back as a string, so the failure message
    // shows what is really there.
    if (prefs.get_float(key) != 0.0f) as_float();
    else if (prefs.get_int(key) != 0) as_int();
    else if (!prefs.get_string(key).empty()) as_string();
    else if (hint && hint->text.find_first_of(".eE") != std::string::npos) as_float();
    else as_int();
  } else {
    as_string();
  }
  return v;
}

// Sets holds and got for each kind of expectation, then counts the outcome in one place at the
// end. It returns false only when the question cannot be answered, for instance when a reference
// does not resolve.
bool Console::Impl::expect(const Command& c, std::string& error) {
  bool holds = false;
  std::string got;
  switch (c.expect) {
    case ExpectKind::Value: {
      Place p;
      Val v;
      if (!resolver.resolve(c.ref, p, error) || !resolver.read(p, v, error)) return false;
      if (!console::compare(resolver, v, c.cmp, c.values, holds, error)) return false;
      got = console::format(v);
      break;
    }
    case ExpectKind::Active:
    case ExpectKind::Inactive: {
      Place p;
      Val v;
      if (!resolver.resolve(c.ref, p, error) || !resolver.read(p, v, error)) return false;
      bool on = false;
      if (v.kind == Val::Object) on = v.object->active_in_hierarchy();
      else if (v.kind == Val::Component) on = v.component->is_active_and_enabled();
      else if (v.kind != Val::Null && v.kind != Val::Freed) {
        error = "'" + c.ref.text + "' is not an object or a component";
        return false;
      }
      // A null or freed reference is neither active nor inactive. Without this test on would be
      // false and "inactive" would pass for an object that is gone.
      bool is_thing = v.kind == Val::Object || v.kind == Val::Component;
      holds = is_thing && on == (c.expect == ExpectKind::Active);
      got = console::format(v);
      break;
    }
    case ExpectKind::Visible: {
      GameObject* o = nullptr;
      if (!resolver.resolve_object(c.ref, o, error)) return false;
      if (!console_adapters().visible) {
        error = not_available("expect visible", "UI module");
        return false;
      }
      // An empty why means visible; otherwise the reason itself becomes the "but got" text.
      std::string why;
      error = console_adapters().visible(*o, why);
      if (!error.empty()) return false;
      holds = why.empty();
      got = why;
      break;
    }
    case ExpectKind::Pref: {
      // The first expected value also serves as the hint, so at least one must be present. Its
      // spelling settles a stored zero: 0.0 reads it as a float and 0 as an int.
      Val v = pref_value(c.text, c.pref_kind, &c.values[0]);
      if (!console::compare(resolver, v, c.cmp, c.values, holds, error)) return false;
      got = console::format(v);
      break;
    }
    case ExpectKind::TimeScale: {
      Val v;
      v.kind = Val::Float;
      v.f = world.time_scale();
      if (!console::compare(resolver, v, c.cmp, c.values, holds, error)) return false;
      got = console::format(v);
      break;
    }
    case ExpectKind::Scene:
      // Any operator other than Eq acts as "not equal". With "Menu" active and "Menu" expected not
      // to be, this is true == false, so the expectation fails.
      holds = (world.active_scene_name() == c.text) == (c.cmp == console::CmpOp::Eq);
      got = console::quote(world.active_scene_name());
      break;
    case ExpectKind::Count: {
      Place p;
      if (!resolver.resolve(c.ref, p, error) || !resolver.deref(p, error, c.ref.text)) return false;
      int64_t n = 0;
      // A component stands for its object here, so the count is of that object's children; for a
      // list field it is the number of elements.
      if (p.kind == Place::Object || p.kind == Place::Component) {
        n = static_cast<int64_t>(p.object->child_count());
      } else if (p.kind == Place::Field && p.field->is_list && !p.indexed) {
        n = static_cast<int64_t>(p.field->size(p.component));
      } else {
        error = "'" + c.ref.text + "' is neither an object nor a list";
        return false;
      }
      holds = console::compare_numbers(static_cast<double>(n), c.cmp, static_cast<double>(c.a), 1e-4);
      got = std::to_string(n);
      break;
    }
    case ExpectKind::Log:
      holds = Log::instance().contains(c.text, log_mark);
      // Used only when the expectation fails, so a fixed text is enough.
      got = "no such line";
      break;
    case ExpectKind::NoLog:
      holds = !Log::instance().contains(c.text, log_mark);
      got = "it was written";
      break;
  }
  if (holds) {
    ++passed;
  } else {
    // The search below starts at 6, the length of "expect", so c.source has to begin with that
    // word and not with spaces.
    ++failed;
    // What follows the word "expect", as written.
    size_t rest = c.source.find_first_not_of(" \t", 6);
    say(where(c) + ": expected " + c.source.substr(rest) + " but got " + got);
  }
  return true;
}

}  // namespace engine
