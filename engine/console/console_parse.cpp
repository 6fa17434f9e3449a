/*
 * Reads the console's text at three levels: a line into words, a word into a number, and a word
 * into a reference. split_words removes quotes and escapes, so the number and reference parsers
 * see plain text in which spaces are ordinary characters. No state is kept between calls; failure
 * shows as an empty optional or as false with a message, and an output may then be partly filled.
 */
#include "engine/console/console_parse.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine::console {

namespace {
// '\r' counts as a space, so a line ending in "\r\n" leaves no stray character on its last word.
// '\n' does not: the caller passes single lines.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool is_ident_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool is_ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// from_chars takes no leading '+'; the console does.
std::string_view drop_plus(std::string_view s) {
  // "+5" becomes "5". "+" alone and "+-5" keep their plus, so that from_chars refuses them instead
  // of reading the latter as -5.
  if (s.size() > 1 && s[0] == '+' && s[1] != '-') s.remove_prefix(1);
  return s;
}
}  // namespace

bool split_words(std::string_view line, std::vector<Word>& out, std::string& error,
                 size_t* end) {
  out.clear();
  size_t i = 0, n = line.size();
  if (end) *end = 0;
  while (i < n) {
    while (i < n && is_space(line[i])) ++i;
    if (i >= n) break;
    // A comment: the first word of the line, or a lone '#' followed by a space (or the end).
    if (line[i] == '#' && (out.empty() || i + 1 >= n || is_space(line[i + 1]))) break;
    Word w;
    // A word ends at a space outside quotes, and quotes may open in the middle of it: `@"Car Pos"`
    // is one word with the text `@Car Pos`.
    while (i < n && !is_space(line[i])) {
      if (line[i] != '"') {
        w.text += line[i++];
        continue;
      }
      // Marks the whole word even if only part of it was quoted. `""` also gets here and is pushed
      // as an empty word.
      w.quoted = true;
      size_t open = i++;
      bool closed = false;
      while (i < n) {
        char c = line[i];
        if (c == '"') {
          closed = true;
          ++i;
          break;
        }
        // Only `\"` and `\\` are escapes; before another character the backslash stays in the
        // text, so "a\b" keeps all three characters.
        if (c == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          w.text += line[i + 1];
          i += 2;
          continue;
        }
        w.text += c;
        ++i;
      }
      if (!closed) {
        error = "the quote opened at column " + std::to_string(open + 1) + " is not closed";
        return false;
      }
    }
    out.push_back(std::move(w));
    // Updated after each word, so trailing spaces and a comment lie beyond it.
    if (end) *end = i;
  }
  return true;
}

std::string quote(std::string_view text) {
  std::string s = "\"";
  for (char c : text) {
    // Escapes exactly the two characters that split_words unescapes inside quotes.
    if (c == '"' || c == '\\') s += '\\';
    s += c;
  }
  s += '"';
  return s;
}

std::optional<int32_t> parse_int(std::string_view s) {
  s = drop_plus(s);
  int32_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it cannot use, so the end pointer must be compared
  // too: "12abc" would otherwise read as 12. A number out of range sets `ec`.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<int64_t> parse_int64(std::string_view s) {
  s = drop_plus(s);
  int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<float> parse_float(std::string_view s) {
  s = drop_plus(s);
  float v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars accepts "inf" and "nan" as well, hence the extra isfinite test.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

std::optional<double> parse_double(std::string_view s) {
  s = drop_plus(s);
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

std::string format_float(float f) {
  char buf[64];
  // Without a format, to_chars picks the shorter of fixed and scientific notation: 0.5 gives
  // "0.5", but 100000 gives "1e+05". The buffer is far larger than any float needs this way.
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

namespace {
// An object name runs up to the next '.' or '/'.
std::string take_name(std::string_view t, size_t& i) {
  // Leaves `i` on the delimiter or at the end, and returns "" when no character was taken, which
  // callers report as an error. '[' is no delimiter, so `@Door[2]` looks for an object named
  // "Door[2]".
  size_t start = i;
  while (i < t.size() && t[i] != '.' && t[i] != '/') ++i;
  return std::string(t.substr(start, i - start));
}
}  // namespace

// The first character decides the head, and the loop below turns the rest into steps.
// `/Canvas/Panel/:2.Button` gives the path "Canvas/Panel", then child index 2, then the Dot step
// "Button".
bool parse_ref(std::string_view t, RefExpr& out, std::string& error) {
  out = RefExpr{};
  out.text = std::string(t);
  if (t.empty()) {
    error = "expected a reference";
    return false;
  }
  size_t i = 0;
  char c = t[0];
  if (c == '@' || c == '#') {
    out.head = c == '@' ? RefExpr::Name : RefExpr::Tag;
    ++i;
    out.head_name = take_name(t, i);
    if (out.head_name.empty()) {
      error = std::string("expected ") + (c == '@' ? "an object name" : "a tag") + " after '" + c +
              "' in '" + out.text + "'";
      return false;
    }
  } else if (c == '/') {
    out.head = RefExpr::Path;
    // The leading run of /Name segments is one path from a root.
    while (i < t.size() && t[i] == '/' && !(i + 1 < t.size() && t[i + 1] == ':')) {
      ++i;
      std::string part = take_name(t, i);
      if (part.empty()) {
        error = "expected a name after '/' in '" + out.text + "'";
        return false;
      }
      if (!out.head_name.empty()) out.head_name += '/';
      out.head_name += part;
    }
    // Still empty when the text begins with "/:", since the loop above stops before a child index;
    // an index needs a parent to count from.
    if (out.head_name.empty()) {
      error = "a path starts with the name of a root object ('/Canvas/...') in '" + out.text + "'";
      return false;
    }
  } else if (is_ident_start(c)) {
    out.head = RefExpr::Class;
    while (i < t.size() && is_ident_char(t[i])) ++i;
    out.head_name = std::string(t.substr(0, i));
  } else {
    error = "expected a reference (a class name, @Name, #Tag or /Path) but got '" + out.text + "'";
    return false;
  }

  while (i < t.size()) {
    RefStep s;
    char k = t[i];
    if (k == '/') {
      ++i;
      if (i < t.size() && t[i] == ':') {
        ++i;
        size_t start = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        auto idx = parse_int64(t.substr(start, i - start));
        // No digits at all and a number too large for 64 bits both come back as an empty optional
        // and end here.
        if (!idx || *idx < 0) {
          error = "expected a child index after '/:' in '" + out.text + "'";
          return false;
        }
        s.kind = RefStep::ChildIndex;
        s.index = static_cast<size_t>(*idx);
      } else {
        s.kind = RefStep::Child;
        s.name = take_name(t, i);
        if (s.name.empty()) {
          error = "expected a child name after '/' in '" + out.text + "'";
          return false;
        }
      }
    } else if (k == '.') {
      ++i;
      size_t start = i;
      while (i < t.size() && is_ident_char(t[i])) ++i;
      if (i == start) {
        error = "expected a class, field or operation name after '.' in '" + out.text + "'";
        return false;
      }
      s.kind = RefStep::Dot;
      s.name = std::string(t.substr(start, i - start));
    } else if (k == '[') {
      ++i;
      size_t start = i;
      while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
      auto idx = parse_int64(t.substr(start, i - start));
      if (!idx || i >= t.size() || t[i] != ']') {
        error = "expected an index and ']' after '[' in '" + out.text + "'";
        return false;
      }
      ++i;
      s.kind = RefStep::Index;
      s.index = static_cast<size_t>(*idx);
    } else {
      // The position is counted from 1: in `Foo-Bar` the '-' is reported at position 4.
      error = "unexpected '" + std::string(1, k) + "' at position " + std::to_string(i + 1) +
              " of '" + out.text + "' (expected '.', '/' or '[')";
      return false;
    }
    out.steps.push_back(std::move(s));
  }
  return true;
}

}  // namespace engine::console
