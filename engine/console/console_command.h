// One console line, checked and taken apart before anything runs.
#pragma once

#include <string>
#include <vector>

#include "engine/console/console_parse.h"
#include "engine/core/clock.h"
#include "engine/core/math.h"

namespace engine::console {

enum class Verb {
  Scene, Frames, Seconds, Dt, Click, Tap, Type, Call, Set, Activate, Deactivate, PrefSet, PrefClear, Spawn,
  Enter, Leave, Collide, CarSpeed, CarPlace, CarInput, AdComplete, AdClose, ClockSet,
  ClockAdvance, DeviceMemory, Seed, LogMark, Print, Tree, Echo, Expect, BotDrive, Screenshot,
  Window,
};

enum class CmpOp { Eq, Ne, Lt, Le, Gt, Ge, Approx };

/// Return the text of a comparison ("==", "~=", ...).
const char* cmp_text(CmpOp op);

enum class ExpectKind {
  Value,     // expect REF OP VALUE
  Active,    // expect REF active
  Inactive,  // expect REF inactive
  Visible,   // expect REF visible
  Pref,      // expect pref [KIND] KEY OP VALUE
  TimeScale, // expect timescale OP VALUE
  Scene,     // expect scene == NAME
  Count,     // expect count REF OP N
  Log,       // expect log "LINE"
  NoLog,     // expect nolog "LINE"
};

enum class PrefKind { Any, Int, Float, String };

/// What `print` prints.
enum class PrintKind { Ref, Pref, TimeScale, Scene, Clock, Pressable };

struct Command {
  int line = 0;
  std::string source;  // the line as written, comment dropped, spaces trimmed
  Verb verb = Verb::Echo;

  bool has_ref = false;
  RefExpr ref;               // the reference the command acts on
  std::string op_name;       // call: the operation
  std::vector<Word> values;  // set/expect: the VALUE words; call: the argument
  CmpOp cmp = CmpOp::Eq;
  ExpectKind expect = ExpectKind::Value;
  PrintKind print = PrintKind::Ref;
  PrefKind pref_kind = PrefKind::Any;
  std::string text;  // scene name, pref key, log line, spawn name, car input, echo text,
                     // screenshot file
  std::vector<std::string> words;  // window: the words after the verb
  std::string tag;   // spawn
  bool trigger = false;
  bool has_at = false;
  Vec3 at;                           // spawn ... at; tap: x, y
  std::vector<std::string> classes;  // spawn ... with CLASS ...
  Word value;                        // pref set: the value
  double number = 0;                 // frames, seconds, dt, speed, car input, clock advance
  int64_t a = 0, b = 0;              // seed, device memory
  DateTime when;                     // clock set
};

/// Take one line apart. Return false with the error when the line is malformed; a blank or
/// comment line gives true with `empty` set.
bool parse_command(const std::string& line, int number, Command& out, bool& empty,
                   std::string& error);

}  // namespace engine::console
