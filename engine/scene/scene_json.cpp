// Reading JSON text into a JsonDoc: one pass without recursion (values may nest as deep as the
// file likes), strict JSON with comments, nlohmann's reading of numbers (whole numbers stay
// whole, signed when written with a minus). A text this reader refuses is handed to nlohmann,
// whose message (with line and column) is the one reported; should nlohmann read it after all,
// its values are taken over, so that both read exactly the same files.
#include "engine/scene/scene_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

namespace engine::scene {

namespace {

const Json kNull{};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void put_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Length of the well-formed UTF-8 sequence at p (no overlong forms, no surrogates, at most
// U+10FFFF), or 0.
size_t utf8_length(const unsigned char* p, const unsigned char* end) {
  const unsigned c = p[0];
  auto cont = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
    return p + i < end && p[i] >= lo && p[i] <= hi;
  };
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

}  // namespace

// ---- Values ----

const Json& Json::null_value() { return kNull; }

Json::iterator Json::find(std::string_view key) const {
  if (t_ != value_t::object) return end();
  const JsonMember* first = members_;
  const JsonMember* last = members_ + n_;
  if (n_ <= 16) {
    // Keys are short: their bytes are compared here rather than through a call.
    const size_t n = key.size();
    for (const JsonMember* m = first; m != last; ++m) {
      if (m->key.size() != n || (n && m->key[0] != key[0])) continue;
      size_t i = 1;
      while (i < n && m->key[i] == key[i]) ++i;
      if (i >= n) return iterator(this, static_cast<size_t>(m - first));
    }
    return end();
  }
  const JsonMember* it = std::lower_bound(
      first, last, key, [](const JsonMember& m, std::string_view k) { return m.key < k; });
  if (it != last && it->key == key) return iterator(this, static_cast<size_t>(it - first));
  return end();
}

const Json& Json::operator[](std::string_view key) const {
  iterator it = find(key);
  return it == end() ? kNull : *it;
}

bool Json::contains(std::string_view key) const { return find(key) != end(); }


int64_t Json::as_int64() const {
  switch (t_) {
    case value_t::number_integer: return i_;
    case value_t::number_unsigned: return static_cast<int64_t>(u_);
    case value_t::number_float: return static_cast<int64_t>(d_);
    default: return 0;
  }
}

uint64_t Json::as_uint64() const {
  switch (t_) {
    case value_t::number_integer: return static_cast<uint64_t>(i_);
    case value_t::number_unsigned: return u_;
    case value_t::number_float: return static_cast<uint64_t>(d_);
    default: return 0;
  }
}

std::string json_quote(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

std::string Json::dump() const {
  switch (t_) {
    case value_t::null: return "null";
    case value_t::boolean: return b_ ? "true" : "false";
    case value_t::number_integer: return std::to_string(i_);
    case value_t::number_unsigned: return std::to_string(u_);
    case value_t::number_float: {
      if (!std::isfinite(d_)) return "null";
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, d_);
      std::string s(buf, r.ptr);
      if (s.find_first_of(".e") == std::string::npos) s += ".0";
      return s;
    }
    case value_t::string: return json_quote(str());
    case value_t::array:
    case value_t::object: {
      // Only short values are printed whole (messages cut them to a few levels first).
      std::string s(1, is_array() ? '[' : '{');
      for (iterator it = begin(); it != end(); ++it) {
        if (it != begin()) s += ",";
        if (is_object()) s += json_quote(it.key()) + ":";
        s += it->dump();
      }
      return s + (is_array() ? ']' : '}');
    }
  }
  return "null";
}

// ---- Documents ----

JsonDoc::~JsonDoc() {
  for (char* b : blocks_) delete[] b;
}

void* JsonDoc::allocate_block(size_t bytes) {
  const size_t size = std::max<size_t>(bytes, 64 * 1024);
  blocks_.push_back(new char[size]);
  free_ = blocks_.back() + bytes;
  left_ = size - bytes;
  return blocks_.back();
}

struct JsonBuilder {
  JsonDoc& doc;
  const char* p;
  const char* end;

  struct Open {
    bool object;
    size_t start;          // first pending item or member of this container
    std::string_view key;  // in an object: the key of the member being read
  };
  std::vector<Open> open;
  std::vector<Json> items;
  std::vector<JsonMember> members;
  std::string scratch;

  // Spaces and comments; false on a comment that does not end. (The hot loops walk a local
  // pointer: stores through char pointers could change the member, so it would be written back
  // at every step.)
  bool space() {
    // Written files are mostly packed: the next byte is usually a value or a separator. That
    // test stays inline at every call; the walk over spaces and comments does not.
    if (p < end && static_cast<unsigned char>(*p) > ' ' && *p != '/') [[likely]]
      return true;
    return more_space();
  }
  [[gnu::noinline]] bool more_space() {
    for (;;) {
      const char* q = p;
      const char* const e = end;
      // Indentation comes in long runs of spaces: eight at a time first.
      while (e - q >= 8) {
        uint64_t w;
        std::memcpy(&w, q, 8);
        if (w != 0x2020202020202020ull) break;
        q += 8;
      }
      while (q < e && (*q == ' ' || *q == '\n' || *q == '\r' || *q == '\t')) ++q;
      p = q;
      if (p + 1 < end && p[0] == '/' && p[1] == '/') {
        p += 2;
        while (p < end && *p != '\n' && *p != '\r') ++p;
      } else if (p + 1 < end && p[0] == '/' && p[1] == '*') {
        const char* close = nullptr;
        for (const char* q = p + 2; q + 1 < end; ++q)
          if (q[0] == '*' && q[1] == '/') {
            close = q;
            break;
          }
        if (!close) return false;
        p = close + 2;
      } else {
        return true;
      }
    }
  }

  const char* keep(std::string_view s) {
    char* d = static_cast<char*>(doc.allocate(s.size() ? s.size() : 1));
    std::memcpy(d, s.data(), s.size());
    return d;
  }

  // A string after its opening quote.
  bool string(std::string_view& out) {
    const char* const start = p;
    const char* q = p;
    const char* const e = end;
    // Eight bytes at a time while none is a quote, a backslash, a control or a non-ASCII byte
    // (the lowest flagged byte of the word is exact; bits above it may be false alarms).
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    while (e - q >= 8) {
      uint64_t w;
      std::memcpy(&w, q, 8);
      const uint64_t quote = w ^ (kOnes * '"'), slash = w ^ (kOnes * '\\');
      const uint64_t flagged = ((quote - kOnes) & ~quote) | ((slash - kOnes) & ~slash) |
                               (w - kOnes * 0x20) | w;
      const uint64_t hit = flagged & kHigh;
      if (hit) {
        q += __builtin_ctzll(hit) / 8;
        break;
      }
      q += 8;
    }
    while (q < e) {
      const auto c = static_cast<unsigned char>(*q);
      if (c == '"') {
        out = std::string_view(start, static_cast<size_t>(q - start));
        p = q + 1;
        return true;
      }
      if (c == '\\') break;
      if (c < 0x20) return false;
      if (c >= 0x80) {
        size_t n = utf8_length(reinterpret_cast<const unsigned char*>(q),
                               reinterpret_cast<const unsigned char*>(e));
        if (!n) return false;
        q += n;
      } else {
        ++q;
      }
    }
    p = q;
    if (p >= end) return false;
    // With escapes: the text is written out again.
    scratch.assign(start, p);
    while (p < end) {
      const auto c = static_cast<unsigned char>(*p);
      if (c == '"') {
        ++p;
        out = std::string_view(keep(scratch), scratch.size());
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        size_t n = utf8_length(reinterpret_cast<const unsigned char*>(p),
                               reinterpret_cast<const unsigned char*>(end));
        if (!n) return false;
        scratch.append(p, n);
        p += n;
        continue;
      }
      if (c != '\\') {
        scratch += *p++;
        continue;
      }
      if (++p >= end) return false;
      switch (*p++) {
        case '"': scratch += '"'; break;
        case '\\': scratch += '\\'; break;
        case '/': scratch += '/'; break;
        case 'b': scratch += '\b'; break;
        case 'f': scratch += '\f'; break;
        case 'n': scratch += '\n'; break;
        case 'r': scratch += '\r'; break;
        case 't': scratch += '\t'; break;
        case 'u': {
          uint32_t cp = 0;
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t lo = 0;
            if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return false;
            p += 2;
            if (!hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
          }
          put_utf8(scratch, cp);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  bool hex4(uint32_t& out) {
    if (end - p < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      int h = hex_digit(p[i]);
      if (h < 0) return false;
      out = out * 16 + static_cast<uint32_t>(h);
    }
    p += 4;
    return true;
  }

  bool number(Json& v) {
    const char* start = p;
    const bool minus = *p == '-';
    if (minus) ++p;
    auto digit = [&] { return p < end && *p >= '0' && *p <= '9'; };
    if (!digit()) return false;
    // The digits are summed as they are read; more than 19 of them are read again below.
    uint64_t m = 0;
    int digits = 0, fraction = 0;
    if (*p == '0') {
      ++p;
      digits = 1;
    } else {
      for (; digit(); ++p, ++digits) m = m * 10 + static_cast<uint64_t>(*p - '0');
    }
    bool whole = true;
    if (p < end && *p == '.') {
      whole = false;
      ++p;
      if (!digit()) return false;
      for (; digit(); ++p, ++fraction) m = m * 10 + static_cast<uint64_t>(*p - '0');
    }
    bool exponent = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
      whole = false;
      exponent = true;
      ++p;
      if (p < end && (*p == '+' || *p == '-')) ++p;
      if (!digit()) return false;
      while (digit()) ++p;
    }
    if (whole && digits <= 19) {
      // Below 10^19: no overflow of the sum.
      if (!minus) {
        v.t_ = Json::value_t::number_unsigned;
        v.u_ = m;
        return true;
      }
      if (m <= (uint64_t{1} << 63)) {
        v.t_ = Json::value_t::number_integer;
        v.i_ = static_cast<int64_t>(0 - m);
        return true;
      }
    } else if (whole) {
      if (minus) {
        int64_t i = 0;
        auto r = std::from_chars(start, p, i);
        if (r.ec == std::errc() && r.ptr == p) {
          v.t_ = Json::value_t::number_integer;
          v.i_ = i;
          return true;
        }
      } else {
        uint64_t u = 0;
        auto r = std::from_chars(start, p, u);
        if (r.ec == std::errc() && r.ptr == p) {
          v.t_ = Json::value_t::number_unsigned;
          v.u_ = u;
          return true;
        }
      }
      // Too large a whole number is read as a number with a fraction would be.
    }
    // Most numbers in content are short decimals ("0.62", "-12.5"): their digits as one whole
    // number m, exactly a double below 2^53, over a power of ten up to 10^22 (also exact) is
    // one division, which IEEE rounds correctly: the same double from_chars gives.
    static constexpr double kTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!exponent && !whole && digits + fraction <= 15) {
      const double d = static_cast<double>(m) / kTen[fraction];
      v.t_ = Json::value_t::number_float;
      v.d_ = minus ? -d : d;
      return true;
    }
    double d = 0;
    auto r = std::from_chars(start, p, d);
    if (r.ec == std::errc::result_out_of_range) {
      d = std::strtod(std::string(start, p).c_str(), nullptr);
    } else if (r.ec != std::errc() || r.ptr != p) {
      return false;
    }
    if (!std::isfinite(d)) return false;  // refused as an overflow
    v.t_ = Json::value_t::number_float;
    v.d_ = d;
    return true;
  }

  bool literal(const char* word, size_t n) {
    if (static_cast<size_t>(end - p) < n || std::memcmp(p, word, n) != 0) return false;
    p += n;
    return true;
  }

  // An object member's key and colon; p is at the opening quote.
  bool key(std::string_view& k) {
    if (p >= end || *p != '"') return false;
    ++p;
    if (!string(k)) return false;
    if (!space() || p >= end || *p != ':') return false;
    ++p;
    return true;
  }

  Json close(const Open& o) {
    Json v;
    if (o.object) {
      JsonMember* first = members.data() + o.start;
      JsonMember* last = members.data() + members.size();
      // Keys mostly differ in their first byte (compared as unsigned, as string_view does).
      auto less = [](const JsonMember& a, const JsonMember& b) {
        if (!a.key.empty() && !b.key.empty() && a.key[0] != b.key[0])
          return static_cast<unsigned char>(a.key[0]) < static_cast<unsigned char>(b.key[0]);
        return a.key < b.key;
      };
      if (last - first <= 24) {
        // Few keys: an insertion sort, stable and without a buffer.
        for (JsonMember* i = first + 1; i < last; ++i) {
          JsonMember m = *i;
          JsonMember* j = i;
          for (; j > first && less(m, j[-1]); --j) *j = j[-1];
          *j = m;
        }
      } else if (!std::is_sorted(first, last, less)) {
        std::stable_sort(first, last, less);
      }
      // A key written again wins over the earlier one.
      size_t n = 0;
      for (JsonMember* m = first; m != last; ++m) {
        if (m + 1 != last && m[1].key.size() == m->key.size() && m[1].key == m->key) continue;
        first[n++] = *m;
      }
      auto* out = static_cast<JsonMember*>(doc.allocate(sizeof(JsonMember) * (n ? n : 1)));
      std::copy(first, first + n, out);
      members.resize(o.start);
      v.t_ = Json::value_t::object;
      v.n_ = static_cast<uint32_t>(n);
      v.members_ = out;
    } else {
      const size_t n = items.size() - o.start;
      auto* out = static_cast<Json*>(doc.allocate(sizeof(Json) * (n ? n : 1)));
      std::copy(items.begin() + static_cast<std::ptrdiff_t>(o.start), items.end(), out);
      items.resize(o.start);
      v.t_ = Json::value_t::array;
      v.n_ = static_cast<uint32_t>(n);
      v.items_ = out;
    }
    return v;
  }

  bool run() {
    if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    for (;;) {
      // A value.
      if (!space() || p >= end) return false;
      Json v;
      const char c = *p;
      if (c == '{' || c == '[') {
        ++p;
        open.push_back(Open{c == '{', c == '{' ? members.size() : items.size(), {}});
        if (!space() || p >= end) return false;
        if (*p == (c == '{' ? '}' : ']')) {
          ++p;
          v = close(open.back());
          open.pop_back();
        } else {
          if (c == '{' && !key(open.back().key)) return false;
          continue;
        }
      } else if (c == '"') {
        ++p;
        std::string_view s;
        if (!string(s)) return false;
        v.t_ = Json::value_t::string;
        v.n_ = static_cast<uint32_t>(s.size());
        v.s_ = s.data();
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        if (!number(v)) return false;
      } else if (literal("true", 4)) {
        v.t_ = Json::value_t::boolean;
        v.b_ = true;
      } else if (literal("false", 5)) {
        v.t_ = Json::value_t::boolean;
        v.b_ = false;
      } else if (!literal("null", 4)) {
        return false;
      }
      // Hand the value to its container, closing those that end after it.
      for (;;) {
        if (open.empty()) {
          doc.root_ = v;
          return space() && p == end;
        }
        Open& o = open.back();
        if (o.object) members.push_back(JsonMember{o.key, v});
        else items.push_back(v);
        if (items.size() + members.size() > UINT32_MAX) return false;
        if (!space() || p >= end) return false;
        if (*p == ',') {
          ++p;
          if (o.object && (!space() || !key(o.key))) return false;
          break;
        }
        if (*p != (o.object ? '}' : ']')) return false;
        ++p;
        v = close(o);
        open.pop_back();
      }
    }
  }

  // nlohmann's values, for a text it reads and this reader does not.
  bool take(const nlohmann::json& j, Json& v, int depth) {
    if (depth > 10000) return false;
    using t = nlohmann::json::value_t;
    switch (j.type()) {
      case t::null: v.t_ = Json::value_t::null; return true;
      case t::boolean:
        v.t_ = Json::value_t::boolean;
        v.b_ = j.get<bool>();
        return true;
      case t::number_integer:
        v.t_ = Json::value_t::number_integer;
        v.i_ = j.get<int64_t>();
        return true;
      case t::number_unsigned:
        v.t_ = Json::value_t::number_unsigned;
        v.u_ = j.get<uint64_t>();
        return true;
      case t::number_float:
        v.t_ = Json::value_t::number_float;
        v.d_ = j.get<double>();
        return true;
      case t::string: {
        const std::string& s = j.get_ref<const std::string&>();
        v.t_ = Json::value_t::string;
        v.n_ = static_cast<uint32_t>(s.size());
        v.s_ = keep(s);
        return true;
      }
      case t::array: {
        auto* out = static_cast<Json*>(doc.allocate(sizeof(Json) * (j.size() ? j.size() : 1)));
        for (size_t i = 0; i < j.size(); ++i) {
          new (&out[i]) Json();
          if (!take(j[i], out[i], depth + 1)) return false;
        }
        v.t_ = Json::value_t::array;
        v.n_ = static_cast<uint32_t>(j.size());
        v.items_ = out;
        return true;
      }
      case t::object: {
        auto* out = static_cast<JsonMember*>(
            doc.allocate(sizeof(JsonMember) * (j.size() ? j.size() : 1)));
        size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
          new (&out[i]) JsonMember{std::string_view(keep(it.key()), it.key().size()), Json()};
          if (!take(*it, out[i].value, depth + 1)) return false;
        }
        v.t_ = Json::value_t::object;
        v.n_ = static_cast<uint32_t>(j.size());
        v.members_ = out;
        return true;
      }
      default: return false;
    }
  }
};

// nlohmann's message for a text it refuses, as "FILE:LINE:COL: malformed JSON: ...".
static bool library_read(const std::string& text, const std::string& file, nlohmann::json& out,
                         std::string& err) {
  try {
    out = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    size_t line = 1, col = 1;
    size_t upto = e.byte > 0 ? std::min<size_t>(e.byte - 1, text.size()) : 0;
    for (size_t i = 0; i < upto; ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    std::string what = e.what();
    // Keep the library's description, not its own numbering and position.
    if (size_t p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    if (what.rfind("parse error at line", 0) == 0)
      if (size_t p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
    err = file + ":" + std::to_string(line) + ":" + std::to_string(col) + ": malformed JSON: " +
          what;
  } catch (const std::exception& e) {
    err = file + ": malformed JSON: " + e.what();
  }
  return false;
}

std::shared_ptr<const JsonDoc> JsonDoc::parse(std::string text, const std::string& file,
                                              std::string& err) {
  std::shared_ptr<JsonDoc> doc(new JsonDoc());
  doc->text_ = std::move(text);
  {
    // The reader's working lists keep their room from one file to the next on this thread (a
    // scene load reads dozens of files); room beyond a few megabytes is given back.
    thread_local std::vector<JsonBuilder::Open> t_open;
    thread_local std::vector<Json> t_items;
    thread_local std::vector<JsonMember> t_members;
    JsonBuilder b{*doc, doc->text_.data(), doc->text_.data() + doc->text_.size(),
                  std::move(t_open), std::move(t_items), std::move(t_members), {}};
    b.open.clear();
    b.items.clear();
    b.members.clear();
    const bool ok = b.run();
    constexpr size_t kKeep = 1 << 17;
    b.open.clear();
    b.items.clear();
    b.members.clear();
    if (b.open.capacity() <= kKeep) t_open = std::move(b.open);
    if (b.items.capacity() <= kKeep) t_items = std::move(b.items);
    if (b.members.capacity() <= kKeep) t_members = std::move(b.members);
    if (ok) return doc;
  }
  nlohmann::json j;
  if (!library_read(doc->text_, file, j, err)) return nullptr;
  std::shared_ptr<JsonDoc> taken(new JsonDoc());
  taken->text_ = doc->text_;
  JsonBuilder b{*taken, nullptr, nullptr, {}, {}, {}, {}};
  if (!b.take(j, taken->root_, 0)) {
    err = file + ": malformed JSON: values nested too deeply";
    return nullptr;
  }
  return taken;
}

}  // namespace engine::scene
