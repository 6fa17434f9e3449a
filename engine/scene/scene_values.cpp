// Checking JSON values against field kinds, and the file helpers shared by parse and build.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/scene/scene_data.h"
#include "engine/scene/scene_values.h"

namespace engine::scene {

// Reads files into strings, tells whether files still hold the text they were parsed from, and
// checks JSON values against field kinds. check_value is the entry for a whole field: it settles
// the static and list cases and hands single values to check_scalar. For numbers, vectors and
// colours that check runs the read_* function of the kind and drops the result, so a value passes
// exactly when its reader accepts it. The checkers return an empty string for a good value and
// otherwise a message, often ending in the short text from describe.
bool read_file(const std::string& path, std::string& out) {
  // Plain descriptors: a stdio stream would allocate its buffer for the last read, the one
  // that finds the end.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // One read of the size the file has (and a byte more, so that the read finding the end
  // needs no room of its own); a file that grows meanwhile is read to its end.
  out.resize(static_cast<size_t>(st.st_size) + 1);
  size_t got = 0;
  bool ok = true;
  for (;;) {
    // A full buffer has to grow before the next read, since a read of zero bytes returns 0 and
    // would pass for the end. A 10-byte file gets 11 bytes: the first read can take 10, the next
    // asks for 1 and gets 0.
    if (got == out.size()) out.resize(out.size() + 4096);
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    got += static_cast<size_t>(n);
  }
  // Drops the unused tail. After a read error out holds the part read so far, so the return value
  // decides whether it may be used.
  out.resize(got);
  ::close(fd);
  return ok;
}

// Compares contents, not timestamps. A null document or a file that can't be read counts as
// changed; an empty set counts as unchanged.
bool files_unchanged(const FileTexts& files) {
  std::string now;
  for (const auto& [path, doc] : files)
    if (!doc || !read_file(path, now) || now != doc->text()) return false;
  return true;
}

bool parse_json_text(const std::string& text, const std::string& file,
                     std::shared_ptr<const JsonDoc>& out, std::string& err) {
  // out is replaced even when parsing fails, and is then null.
  out = JsonDoc::parse(text, file, err);
  return out != nullptr;
}

// Print at most a little of a value, and never deeper than two levels: dumping a deeply nested
// value whole would recurse once per level.
static void brief(const Json& v, int depth, std::string& out) {
  // The limit is tested between pieces, so one long string can still overshoot it; describe does
  // the final cut.
  if (out.size() > 40) return;
  if (v.is_array() || v.is_object()) {
    // The outermost value has depth 0, so [[[1]]] prints as [[[...]]].
    if (depth >= 2) {
      out += v.is_array() ? "[...]" : "{...}";
      return;
    }
    out += v.is_array() ? '[' : '{';
    bool first = true;
    for (auto it = v.begin(); it != v.end() && out.size() <= 40; ++it) {
      if (!first) out += ",";
      first = false;
      if (v.is_object()) out += json_quote(it.key()) + ":";
      brief(*it, depth + 1, out);
    }
    out += v.is_array() ? ']' : '}';
    return;
  }
  out += v.dump();
}

std::string describe(const Json& v) {
  std::string s;
  brief(v, 0, s);
  // A text of 40 characters stays whole; one of 41 becomes 37 plus three dots, again 40.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  switch (v.type()) {
    case Json::value_t::array: return "a list " + s;
    case Json::value_t::object: return "an object " + s;
    default: return s;
  }
}

bool read_int(const Json& v, int32_t& out) {
  // Unsigned values are compared as uint64_t first: 18446744073709551615 turned into int64_t would
  // be -1 and pass the signed range test below.
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(u);
    return true;
  }
  if (!v.is_number_integer()) return false;
  int64_t i = v.get<int64_t>();
  if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
    return false;
  out = static_cast<int32_t>(i);
  return true;
}

bool read_color(const Json& v, Color& out) {
  // Alpha stays 1 when the value gives three components.
  float f[4] = {1, 1, 1, 1};
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    // List components need only be finite floats; they are not clamped to 0..1.
    if (!read_floats(v, v.size(), f)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
  }
  if (!v.is_string()) return false;
  std::string_view s = v.str();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Takes two digits per channel, skipping the '#'. "#ff8000" gives 255/255 = 1, 128/255 = about
  // 0.502 and 0; nine characters add a fourth round for alpha. out is written after the loop, so a
  // bad digit leaves it untouched.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    f[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

std::string check_path(const std::string& p) {
  if (p.empty()) return "an empty path (write null for no reference)";
  size_t start = p[0] == '/' ? 1 : 0;
  if (start == p.size()) return "path '/' names no object";
  // The bound includes p.size() so that a trailing slash is caught: in "a/" the second round
  // starts at 2, finds no slash, and j == i reports an empty name.
  for (size_t i = start; i <= p.size(); ++i) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    if (j == i) return "path '" + p + "' has an empty name";
    i = j;
  }
  return {};
}

// v must be an object. This finds unknown keys, not missing ones; callers test for those
// themselves.
static std::string check_keys(const Json& v, std::initializer_list<std::string_view> keys) {
  for (auto it = v.begin(); it != v.end(); ++it) {
    bool ok = false;
    for (std::string_view k : keys) ok = ok || it.key() == k;
    if (!ok) return "unknown key '" + std::string(it.key()) + "'";
  }
  return {};
}

std::string check_scalar(FieldKind kind, const Json& v) {
  int32_t i;
  float f;
  Vec2 v2;
  Vec3 v3;
  Color c;
  switch (kind) {
    case FieldKind::Int:
      if (read_int(v, i)) return {};
      return "expected a whole number (32-bit), got " + describe(v);
    case FieldKind::Float:
      if (read_float(v, f)) return {};
      return "expected a number, got " + describe(v);
    case FieldKind::Bool:
      if (v.is_boolean()) return {};
      return "expected true or false, got " + describe(v);
    case FieldKind::String:
      if (v.is_string()) return {};
      return "expected a string, got " + describe(v);
    case FieldKind::Vec2:
      if (read_vec2(v, v2)) return {};
      return "expected [x, y], got " + describe(v);
    case FieldKind::Vec3:
      if (read_vec3(v, v3)) return {};
      return "expected [x, y, z], got " + describe(v);
    case FieldKind::Color:
      if (read_color(v, c)) return {};
      return "expected [r, g, b], [r, g, b, a] or \"#rrggbb\", got " + describe(v);
    case FieldKind::Object:
      if (v.is_null()) return {};
      // Just the form of the path is checked, not whether such an object exists.
      if (v.is_string()) return check_path(v.get<std::string>());
      return "expected an object path or null, got " + describe(v);
    case FieldKind::Component: {
      if (v.is_null()) return {};
      if (v.is_string()) return check_path(v.get<std::string>());
      if (!v.is_object())
        return "expected a path, {\"object\": path, \"component\": class} or null, got " +
               describe(v);
      if (std::string k = check_keys(v, {"object", "component"}); !k.empty()) return k;
      if (!v.contains("object") || !v["object"].is_string())
        return "component reference needs \"object\": a path";
      if (std::string p = check_path(v["object"].get<std::string>()); !p.empty()) return p;
      if (v.contains("component")) {
        if (!v["component"].is_string()) return "\"component\" must be a class name";
        // kObjectBindingClass is accepted without a registry lookup; other classes must be
        // registered before the check runs.
        if (v["component"].get<std::string>() != kObjectBindingClass &&
            !Registry::instance().find(v["component"].get<std::string>()))
          return "unknown component class '" + v["component"].get<std::string>() + "'";
      }
      return {};
    }
    case FieldKind::Binding: {
      if (v.is_null()) return {};
      if (!v.is_object()) return "expected a binding {\"op\": ...}, got " + describe(v);
      if (std::string k = check_keys(v, {"target", "component", "op", "arg"}); !k.empty()) return k;
      if (!v.contains("op") || !v["op"].is_string() || v["op"].get<std::string>().empty())
        return "binding needs \"op\": an operation name";
      // A null target counts as absent, whereas a null "component" is refused below.
      if (v.contains("target") && !v["target"].is_null()) {
        if (!v["target"].is_string()) return "binding \"target\" must be a path";
        if (std::string p = check_path(v["target"].get<std::string>()); !p.empty()) return p;
      }
      if (v.contains("component")) {
        if (!v["component"].is_string()) return "binding \"component\" must be a class name";
        if (v["component"].get<std::string>() != kObjectBindingClass &&
            !Registry::instance().find(v["component"].get<std::string>()))
          return "unknown component class '" + v["component"].get<std::string>() + "'";
      }
      if (v.contains("arg")) {
        const Json& a = v["arg"];
        // An explicit null is refused too; a binding without an argument leaves the key out.
        if (!a.is_number() && !a.is_string() && !a.is_boolean())
          return "binding \"arg\" must be a number, a string or true/false";
      }
      return {};
    }
  }
  // Reached by a kind that has no case above.
  return "unsupported field kind";
}

std::string check_value(const FieldAccess& f, const Json& v) {
  if (f.is_static) return "is class-level; a scene cannot set it";
  if (!f.is_list) return check_scalar(f.kind, v);
  if (!v.is_array()) return "expected a list of " + std::string(field_kind_name(f.kind)) +
                            ", got " + describe(v);
  // Stops at the first bad item, counting from 0: [1, "a"] for Int reports item 1. An empty list
  // passes.
  for (size_t i = 0; i < v.size(); ++i) {
    std::string e = check_scalar(f.kind, v[i]);
    if (!e.empty()) return "item " + std::to_string(i) + ": " + e;
  }
  return {};
}

}  // namespace engine::scene
