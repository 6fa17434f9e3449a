/*
 * Turns one console line into a checked Command without carrying anything out. parse_command
 * splits the line into words and hands them to a Parser, whose run() picks a branch by the first
 * word, checks the number and form of the others, and fills the Command fields that the verb uses.
 * References are parsed for their form but not looked up, and the values of set, call and expect
 * stay as Words, quoting flag included. The first check that fails writes the shared error string
 * and ends the parse with false. The Command may be half filled by then, so use it only after a
 * true result with `empty` unset.
 */
#include "engine/console/console_command.h"

#include <unordered_map>

namespace engine::console {

const char* cmp_text(CmpOp op) {
  switch (op) {
    case CmpOp::Eq: return "==";
    case CmpOp::Ne: return "!=";
    case CmpOp::Lt: return "<";
    case CmpOp::Le: return "<=";
    case CmpOp::Gt: return ">";
    case CmpOp::Ge: return ">=";
    case CmpOp::Approx: return "~=";
  }
  // Reached only with a value that is none of the enumerators, since each of them returns from the
  // switch.
  return "?";
}

namespace {

// The reverse of cmp_text: the two lists must hold the same spellings. The word has to match
// exactly, and `op` keeps its old value when it does not.
bool parse_cmp(const std::string& s, CmpOp& op) {
  static const std::unordered_map<std::string, CmpOp> kOps = {
      {"==", CmpOp::Eq}, {"!=", CmpOp::Ne}, {"<", CmpOp::Lt},      {"<=", CmpOp::Le},
      {">", CmpOp::Gt},  {">=", CmpOp::Ge}, {"~=", CmpOp::Approx},
  };
  auto it = kOps.find(s);
  if (it == kOps.end()) return false;
  op = it->second;
  return true;
}

// Only the error for an unknown command prints this list, and nothing ties it to the branches of
// run(), so a new verb has to be added in both places.
const char* kCommands =
    "scene, frames, seconds, dt, click, tap, type, call, set, activate, deactivate, pref, spawn, "
    "enter, leave, collide, car, ad, bot, clock, device, seed, log, print, tree, echo, expect, "
    "screenshot, window";

const char* kExpectForms =
    "'expect REF OP VALUE', 'expect REF active|inactive|visible', 'expect pref KEY OP VALUE', "
    "'expect timescale OP VALUE', 'expect scene == NAME', 'expect count REF OP N', "
    "'expect log \"LINE\"' or 'expect nolog \"LINE\"'";

// Works on references to the caller's words, Command and error string, so all three must outlive
// it. The helpers take word indexes, where w[0] is the verb, and do not check them against the
// size: a branch has to test the word count before it reads w[i].
struct Parser {
  const std::vector<Word>& w;
  Command& c;
  std::string& error;

  // Returns false so that a branch can set the message and leave in one statement, `return
  // fail(...)`.
  bool fail(std::string msg) {
    error = std::move(msg);
    return false;
  }
  // `n` counts the verb too: "scene NAME" is 2. A name with spaces must be quoted, or it counts as
  // several words.
  bool count(size_t n, const char* form) {
    if (w.size() != n) return fail(std::string("expected '") + form + "'");
    return true;
  }
  // has_ref is set before the parse, so it tells that a reference was given, not that it is well
  // formed. On failure parse_ref has already written the error.
  bool ref(size_t i) {
    c.has_ref = true;
    return parse_ref(w[i].text, c.ref, error);
  }
  bool cmp(size_t i, const char* form) {
    if (!parse_cmp(w[i].text, c.cmp))
      return fail("expected a comparison (==, !=, <, <=, >, >=, ~=) but got '" + w[i].text +
                  "' in '" + form + "'");
    return true;
  }
  // Accepts finite numbers only, because parse_double turns down infinities and NaN. `out` is left
  // alone on failure; `what` completes the message "expected ... but got".
  bool number(size_t i, const char* what, double& out) {
    auto v = parse_double(w[i].text);
    if (!v) return fail(std::string("expected ") + what + " but got '" + w[i].text + "'");
    out = *v;
    return true;
  }
  bool integer(size_t i, const char* what, int64_t& out) {
    auto v = parse_int64(w[i].text);
    if (!v) return fail(std::string("expected ") + what + " but got '" + w[i].text + "'");
    out = *v;
    return true;
  }

  // Needs at least one word, which parse_command ensures by returning early for an empty line.
  // Each branch ends in a return, so a verb that fails its checks is not tried against the later
  // ones.
  bool run() {
    const std::string& verb = w[0].text;
    if (verb == "scene") {
      c.verb = Verb::Scene;
      if (!count(2, "scene NAME")) return false;
      c.text = w[1].text;
      return true;
    }
    if (verb == "screenshot") {
      c.verb = Verb::Screenshot;
      if (!count(2, "screenshot FILE.png")) return false;
      c.text = w[1].text;
      return true;
    }
    if (verb == "window") {
      // The window's own input and size (desktop build): the words go to the front end, a
      // REF among them is resolved to the object whose screen position it names.
      c.verb = Verb::Window;
      if (w.size() < 2) return fail("expected 'window size W H', 'window rect REF', "
                                    "'window mouse down|up|move [REF]', "
                                    "'window finger down|up|move N [REF]', "
                                    "'window key down|up KEY' or 'window pad ...'");
      // The words are passed on as plain text with the verb left out, so `window size 800 600`
      // gives "size", "800", "600".
      for (size_t i = 1; i < w.size(); ++i) c.words.push_back(w[i].text);
      const bool pointer = w[1].text == "mouse" || w[1].text == "finger" || w[1].text == "rect";
      // Index at which the optional REF stands: 2 after `rect`, 3 after `mouse` and its action, 4
      // after `finger`, its action and the finger number.
      const size_t ref_at = w[1].text == "rect" ? 2 : (w[1].text == "mouse" ? 3 : 4);
      // A word exactly at that index is the REF, so it is taken back out of `words` and parsed
      // instead. `window finger move 0 @Play` has 5 words, ref_at is 4, and `words` keeps
      // "finger", "move", "0". `window finger up 0` has only 4 words, so has_ref stays false.
      if (pointer && w.size() == ref_at + 1) {
        c.words.pop_back();
        return ref(ref_at);
      }
      return true;
    }
    if (verb == "frames") {
      c.verb = Verb::Frames;
      if (!count(2, "frames N")) return false;
      int64_t n = 0;
      if (!integer(1, "a whole number of frames", n)) return false;
      if (n < 0) return fail("expected a number of frames of 0 or more but got '" + w[1].text + "'");
      // The frame count is kept as a whole number in `a`, while seconds and dt use `number`.
      c.a = n;
      return true;
    }
    if (verb == "seconds" || verb == "dt") {
      c.verb = verb == "dt" ? Verb::Dt : Verb::Seconds;
      if (!count(2, verb == "dt" ? "dt S" : "seconds S")) return false;
      if (!number(1, "a number of seconds", c.number)) return false;
      // A frame must last longer than 0, whereas a wait of 0 seconds is accepted below.
      if (c.verb == Verb::Dt && !(c.number > 0))
        return fail("expected a frame duration above 0 but got '" + w[1].text + "'");
      if (c.verb == Verb::Seconds && c.number < 0)
        return fail("expected a number of seconds of 0 or more but got '" + w[1].text + "'");
      return true;
    }
    if (verb == "click" || verb == "activate" || verb == "deactivate" || verb == "enter" ||
        verb == "leave" || verb == "collide") {
      static const std::unordered_map<std::string, Verb> kVerbs = {
          {"click", Verb::Click}, {"activate", Verb::Activate}, {"deactivate", Verb::Deactivate},
          {"enter", Verb::Enter}, {"leave", Verb::Leave},       {"collide", Verb::Collide}};
      // at() throws when the key is missing, so this map has to list the same verbs as the
      // condition above.
      c.verb = kVerbs.at(verb);
      if (w.size() != 2) return fail("expected '" + verb + " REF'");
      return ref(1);
    }
    if (verb == "tap") {
      c.verb = Verb::Tap;
      if (!count(3, "tap X Y")) return false;
      double x = 0, y = 0;
      if (!number(1, "a screen position (x)", x) || !number(2, "a screen position (y)", y))
        return false;
      // Only x and y carry meaning for a tap; z is filled with 0 because `at` is shared with
      // commands that take three numbers.
      c.at = Vec3{static_cast<float>(x), static_cast<float>(y), 0};
      return true;
    }
    if (verb == "type") {
      c.verb = Verb::Type;
      if (!count(3, "type REF \"TEXT\"")) return false;
      // The text must be a single word, so text with spaces needs quotes. `""` is a word as well
      // and gives an empty text.
      c.text = w[2].text;
      return ref(1);
    }
    if (verb == "call") {
      c.verb = Verb::Call;
      if (w.size() != 2 && w.size() != 3) return fail("expected 'call REF.Operation [ARG]'");
      if (!ref(1)) return false;
      // The operation is written as the last step of the reference, so the parse must end in a Dot
      // step. `call GLPlayUI` has no steps and `call GLPlayUI.items[2]` ends in an index; both are
      // refused.
      if (c.ref.steps.empty() || c.ref.steps.back().kind != RefStep::Dot)
        return fail("expected 'call REF.Operation [ARG]' but '" + w[1].text +
                    "' does not end in '.Operation'");
      // Splits the operation off, so that `ref` names only the object or component it is called
      // on. The name must be copied before pop_back destroys the step.
      c.op_name = c.ref.steps.back().name;
      c.ref.steps.pop_back();
      // Cuts the operation and its dot from the text to match the shortened steps:
      // "GLPlayUI.Resume" has 15 characters, less 6 for the name and 1 for the dot leaves the 8 of
      // "GLPlayUI".
      c.ref.text = c.ref.text.substr(0, c.ref.text.size() - c.op_name.size() - 1);
      if (w.size() == 3) c.values.push_back(w[2]);
      return true;
    }
    if (verb == "set") {
      c.verb = Verb::Set;
      if (w.size() < 3) return fail("expected 'set REF VALUE'");
      if (!ref(1)) return false;
      // Takes every word after the reference, so a value may consist of several words, as in `set
      // REF 1 2 3`.
      c.values.assign(w.begin() + 2, w.end());
      return true;
    }
    if (verb == "pref") {
      if (w.size() == 2 && w[1].text == "clear") {
        c.verb = Verb::PrefClear;
        return true;
      }
      if (w.size() >= 2 && w[1].text == "set") {
        c.verb = Verb::PrefSet;
        if (!count(5, "pref set int|float|string KEY VALUE")) return false;
        const std::string& kind = w[2].text;
        c.text = w[3].text;
        c.value = w[4];
        // The value is converted here only to check it, and the result is dropped; `value` keeps
        // the word as typed. With `int`, 3000000000 is refused because it does not fit in 32 bits.
        if (kind == "int") {
          c.pref_kind = PrefKind::Int;
          if (!parse_int(c.value.text)) return fail("expected a 32-bit int but got '" + c.value.text + "'");
        } else if (kind == "float") {
          c.pref_kind = PrefKind::Float;
          if (!parse_float(c.value.text)) return fail("expected a float but got '" + c.value.text + "'");
        } else if (kind == "string") {
          c.pref_kind = PrefKind::String;
        } else {
          return fail("expected int, float or string after 'pref set' but got '" + kind + "'");
        }
        if (c.text.empty()) return fail("expected a preference key");
        return true;
      }
      return fail("expected 'pref set int|float|string KEY VALUE' or 'pref clear'");
    }
    if (verb == "spawn") return spawn();
    if (verb == "car") {
      const char* forms = "'car speed KMH', 'car place X Y Z' or 'car input NAME VALUE'";
      if (w.size() < 2) return fail(std::string("expected ") + forms);
      const std::string& what = w[1].text;
      if (what == "speed") {
        c.verb = Verb::CarSpeed;
        if (!count(3, "car speed KMH")) return false;
        return number(2, "a speed in km/h", c.number);
      }
      if (what == "place") {
        c.verb = Verb::CarPlace;
        if (!count(5, "car place X Y Z")) return false;
        return vec3(2, c.at);
      }
      if (what == "input") {
        c.verb = Verb::CarInput;
        if (!count(4, "car input NAME VALUE")) return false;
        c.text = w[2].text;
        static const char* kInputs[] = {"throttle", "brake", "handbrake", "steer", "boost", "nitro"};
        bool known = false;
        for (const char* k : kInputs) known = known || c.text == k;
        if (!known)
          return fail("expected a car input (throttle, brake, handbrake, steer, boost, nitro) but got '" +
                      c.text + "'");
        // Lets an on/off input be written as a word: `car input handbrake true` stores 1, and
        // false stores 0. Other words must be numbers.
        if (w[3].text == "true" || w[3].text == "false") {
          c.number = w[3].text == "true" ? 1 : 0;
          return true;
        }
        return number(3, "an input value", c.number);
      }
      return fail(std::string("expected ") + forms);
    }
    if (verb == "bot") {
      if (w.size() == 2 && w[1].text == "drive") {
        c.verb = Verb::BotDrive;
        return true;
      }
      return fail("expected 'bot drive'");
    }
    if (verb == "ad") {
      if (w.size() == 2 && (w[1].text == "complete" || w[1].text == "close")) {
        c.verb = w[1].text == "complete" ? Verb::AdComplete : Verb::AdClose;
        return true;
      }
      return fail("expected 'ad complete' or 'ad close'");
    }
    if (verb == "clock") {
      if (w.size() == 3 && w[1].text == "set") {
        c.verb = Verb::ClockSet;
        auto t = DateTime::parse(w[2].text);
        if (!t) return fail("expected a date and time YYYY-MM-DDTHH:MM:SS but got '" + w[2].text + "'");
        c.when = *t;
        return true;
      }
      if (w.size() == 3 && w[1].text == "advance") {
        c.verb = Verb::ClockAdvance;
        return number(2, "a number of seconds", c.number);
      }
      return fail("expected 'clock set YYYY-MM-DDTHH:MM:SS' or 'clock advance S'");
    }
    if (verb == "device") {
      c.verb = Verb::DeviceMemory;
      if (w.size() != 4 || w[1].text != "memory")
        return fail("expected 'device memory SYSTEM_MB GRAPHICS_MB'");
      if (!integer(2, "the system memory in MB", c.a) || !integer(3, "the graphics memory in MB", c.b))
        return false;
      // The sizes are read as 64-bit numbers first, so that a value too large for a 32-bit int can
      // be refused by this range check.
      if (c.a < 0 || c.b < 0 || c.a > INT32_MAX || c.b > INT32_MAX)
        return fail("expected memory sizes from 0 to 2147483647 MB");
      return true;
    }
    if (verb == "seed") {
      c.verb = Verb::Seed;
      if (!count(2, "seed N")) return false;
      if (!integer(1, "a seed from 0 to 4294967295", c.a)) return false;
      // The upper limit is the largest unsigned 32-bit number; reading into 64 bits makes both
      // ends of the range testable.
      if (c.a < 0 || c.a > 4294967295LL)
        return fail("expected a seed from 0 to 4294967295 but got '" + w[1].text + "'");
      return true;
    }
    if (verb == "log") {
      c.verb = Verb::LogMark;
      if (w.size() != 2 || w[1].text != "mark") return fail("expected 'log mark'");
      return true;
    }
    if (verb == "print") {
      c.verb = Verb::Print;
      if (w.size() == 3 && w[1].text == "pref") {
        c.print = PrintKind::Pref;
        c.text = w[2].text;
        return true;
      }
      // Quoting turns the keywords off: `print scene` prints the scene, while `print "scene"`
      // falls through and reads the word as a reference.
      if (w.size() == 2 && !w[1].quoted) {
        if (w[1].text == "timescale") { c.print = PrintKind::TimeScale; return true; }
        if (w[1].text == "scene") { c.print = PrintKind::Scene; return true; }
        if (w[1].text == "clock") { c.print = PrintKind::Clock; return true; }
        if (w[1].text == "pressable") { c.print = PrintKind::Pressable; return true; }
      }
      if (w.size() != 2) return fail("expected 'print REF'");
      return ref(1);
    }
    if (verb == "tree") {
      c.verb = Verb::Tree;
      if (w.size() > 2) return fail("expected 'tree [REF]'");
      // Without a REF the command is complete and has_ref stays false, which tells the two forms
      // apart.
      return w.size() == 1 || ref(1);
    }
    if (verb == "echo") {
      c.verb = Verb::Echo;
      std::string s;
      // Joins the words with one space each, so runs of spaces outside quotes shrink and the
      // quotes themselves are gone: `echo a   "b  c"` gives "a b  c".
      for (size_t i = 1; i < w.size(); ++i) s += (i > 1 ? " " : "") + w[i].text;
      c.text = s;
      return true;
    }
    if (verb == "expect") return expect();
    return fail("unknown command '" + verb + "' (commands: " + kCommands + ")");
  }

  // Reads words i to i + 2, so the caller must have checked that they exist. `out` is written only
  // when all three are numbers.
  bool vec3(size_t i, Vec3& out) {
    double x, y, z;
    if (!number(i, "a number (x)", x) || !number(i + 1, "a number (y)", y) ||
        !number(i + 2, "a number (z)", z))
      return false;
    out = Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    return true;
  }

  bool spawn() {
    c.verb = Verb::Spawn;
    const char* form = "spawn NAME [tag TAG] [trigger] [at X Y Z] [with CLASS ...]";
    if (w.size() < 2) return fail(std::string("expected '") + form + "'");
    c.text = w[1].text;
    if (c.text.empty()) return fail("expected a name for the spawned object");
    size_t i = 2;
    // The options may come in any order, and each branch moves `i` past the words it used. When
    // `tag` or `at` is repeated, the last one wins.
    while (i < w.size()) {
      const std::string& k = w[i].text;
      if (k == "tag") {
        if (i + 1 >= w.size()) return fail("expected a tag after 'tag'");
        c.tag = w[i + 1].text;
        i += 2;
      } else if (k == "trigger") {
        c.trigger = true;
        ++i;
      } else if (k == "at") {
        if (i + 3 >= w.size()) return fail("expected 'at X Y Z'");
        if (!vec3(i + 1, c.at)) return false;
        c.has_at = true;
        i += 4;
      } else if (k == "with") {
        if (i + 1 >= w.size()) return fail("expected a component class after 'with'");
        // `with` takes all the remaining words as class names and ends the loop, so it has to be
        // the last option: in `spawn Box with Foo trigger`, "trigger" becomes a class.
        for (size_t j = i + 1; j < w.size(); ++j) c.classes.push_back(w[j].text);
        i = w.size();
      } else {
        return fail("unexpected '" + k + "' in '" + form + "'");
      }
    }
    return true;
  }

  bool expect() {
    c.verb = Verb::Expect;
    if (w.size() < 2) return fail(std::string("expected one of ") + kExpectForms);
    // A quoted second word gives an empty `k`, which matches none of the keywords below. That is
    // how a class named like a keyword, such as `count`, can still be reached as a reference.
    const std::string& k = w[1].quoted ? std::string() : w[1].text;
    if (k == "log" || k == "nolog") {
      c.expect = k == "log" ? ExpectKind::Log : ExpectKind::NoLog;
      if (w.size() != 3) return fail("expected 'expect " + k + " \"LINE\"'");
      c.text = w[2].text;
      return true;
    }
    if (k == "pref") {
      c.expect = ExpectKind::Pref;
      size_t i = 2;
      // The word count decides whether a kind is given. `expect pref int Coins >= 5` has 6 words,
      // so the key is at 3; `expect pref Coins >= 5` has 5, so the key is at 2 and pref_kind stays
      // Any.
      if (w.size() == 6) {
        const std::string& kind = w[2].text;
        if (kind == "int") c.pref_kind = PrefKind::Int;
        else if (kind == "float") c.pref_kind = PrefKind::Float;
        else if (kind == "string") c.pref_kind = PrefKind::String;
        else return fail("expected int, float or string after 'expect pref' but got '" + kind + "'");
        i = 3;
      } else if (w.size() != 5) {
        return fail("expected 'expect pref KEY OP VALUE' (a text with spaces in quotes)");
      }
      c.text = w[i].text;
      if (!cmp(i + 1, "expect pref KEY OP VALUE")) return false;
      c.values.push_back(w[i + 2]);
      return true;
    }
    if (k == "timescale") {
      c.expect = ExpectKind::TimeScale;
      if (!count(4, "expect timescale OP VALUE") || !cmp(2, "expect timescale OP VALUE")) return false;
      if (!number(3, "a time scale", c.number)) return false;
      // The word is kept next to the parsed number, so both the typed text and its value are at
      // hand.
      c.values.push_back(w[3]);
      return true;
    }
    if (k == "scene") {
      c.expect = ExpectKind::Scene;
      if (!count(4, "expect scene == NAME")) return false;
      // Names have no order here, so only equality and its opposite are accepted, and cmp() with
      // its wider set is not used.
      if (w[2].text != "==" && w[2].text != "!=")
        return fail("expected 'expect scene == NAME' (or !=) but got '" + w[2].text + "'");
      c.cmp = w[2].text == "==" ? CmpOp::Eq : CmpOp::Ne;
      c.text = w[3].text;
      return true;
    }
    if (k == "count") {
      c.expect = ExpectKind::Count;
      if (!count(5, "expect count REF OP N") || !ref(2) || !cmp(3, "expect count REF OP N"))
        return false;
      if (!integer(4, "a whole number", c.a)) return false;
      return true;
    }
    // Tested after the keyword forms and only for exactly three words. A quoted "active" is not
    // taken as a state.
    if (w.size() == 3 && !w[2].quoted && (w[2].text == "active" || w[2].text == "inactive" || w[2].text == "visible")) {
      c.expect = w[2].text == "active"     ? ExpectKind::Active
                 : w[2].text == "inactive" ? ExpectKind::Inactive
                                           : ExpectKind::Visible;
      return ref(1);
    }
    if (w.size() < 4) return fail(std::string("expected one of ") + kExpectForms);
    c.expect = ExpectKind::Value;
    if (!ref(1) || !cmp(2, "expect REF OP VALUE")) return false;
    // The value may span several words; everything after the comparison is kept, in order.
    c.values.assign(w.begin() + 3, w.end());
    return true;
  }
};

}  // namespace

// Resets `out` first, so nothing from an earlier line is left in it. `empty` is set on every path,
// but `error` is written only on failure and is not cleared on success.
bool parse_command(const std::string& line, int number, Command& out, bool& empty,
                   std::string& error) {
  out = Command{};
  out.line = number;
  std::vector<Word> words;
  size_t end = 0;
  if (!split_words(line, words, error, &end)) {
    empty = false;
    return false;
  }
  empty = words.empty();
  if (empty) return true;
  // The line as written, for messages: from its first word up to its comment.
  size_t start = line.find_first_not_of(" \t");
  // `end` is the index just past the last word, so for `frames 3  # wait` the source is "frames
  // 3".
  out.source = line.substr(start, end - start);
  // The verb must be a bare word, so `"scene" Main` is an error even though its text matches a
  // command.
  if (words[0].quoted) {
    error = "expected a command but got the quoted word " + quote(words[0].text);
    return false;
  }
  Parser p{words, out, error};
  return p.run();
}

}  // namespace engine::console
