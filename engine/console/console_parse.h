// The console's words, numbers and references: how a line is split and how a reference such as
// `GLHCI.careerLevelNum1[3]/:0` or `"@Car Pos".position` is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::console {

/// One word of a line; quoted words may hold spaces.
struct Word {
  std::string text;
  bool quoted = false;
};

/// Split a line into words. `#` starts a comment as the first word of a line or as a word of
/// its own (`# note`); elsewhere (`#Player`) it is part of the word. Return false with the
/// error when a quote is not closed. `end` (when given) receives where the words end.
bool split_words(std::string_view line, std::vector<Word>& out, std::string& error,
                 size_t* end = nullptr);

/// Return a text quoted so that split_words reads it back as one word.
std::string quote(std::string_view text);

/// Read a whole word as a 32-bit int (an optional sign, digits).
std::optional<int32_t> parse_int(std::string_view s);
/// Read a whole word as a 64-bit int.
std::optional<int64_t> parse_int64(std::string_view s);
/// Read a whole word as a finite float.
std::optional<float> parse_float(std::string_view s);
/// Read a whole word as a finite double.
std::optional<double> parse_double(std::string_view s);
/// Return the shortest text of a float that reads back to the same float.
std::string format_float(float f);

/// One step of a reference after its head.
struct RefStep {
  enum Kind {
    Child,       // /Name
    ChildIndex,  // /:3
    Dot,         // .Class, .field, .position, .euler
    Index,       // [4]
  };
  Kind kind = Dot;
  std::string name;
  size_t index = 0;
};

/// A parsed reference.
struct RefExpr {
  enum Head {
    Class,  // GLPlayUI: the live instance of a component class
    Name,   // @Name: the first active object with that name
    Tag,    // #Tag: the first active object with that tag
    Path,   // /A/B: a path of names from a root
  };
  Head head = Class;
  std::string head_name;  // the class, name, tag, or the path "A/B"
  std::vector<RefStep> steps;
  std::string text;  // the reference as written (unquoted)
};

/// Parse a reference; false with the error when it is malformed.
bool parse_ref(std::string_view text, RefExpr& out, std::string& error);

}  // namespace engine::console
