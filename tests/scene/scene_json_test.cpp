// The loader's JSON reader against nlohmann's, which it must match exactly: the same texts
// read, the same values (whole numbers, signs, key order, repeated keys), the same texts refused
// with nlohmann's message. Every content file, a table of edge cases and seeded mutations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/scene/scene_json.h"

using engine::scene::Json;
using engine::scene::JsonDoc;
namespace fs = std::filesystem;

namespace {

// Empty when equal, else where they differ.
std::string differ(const Json& a, const nlohmann::json& b, const std::string& at = "$") {
  using t = nlohmann::json::value_t;
  // The text in at is a path such as $.a[0], extended at each level, so a mismatch says where it
  // lies.
  auto bad = [&](const std::string& what) { return at + ": " + what; };
  // The reference's type picks the case. Each case checks the loader's type before it reads the
  // value, so an accessor is not called on the wrong kind.
  switch (b.type()) {
    case t::null: return a.is_null() ? "" : bad("not null");
    case t::boolean: return a.is_boolean() && a.boolean() == b.get<bool>() ? "" : bad("bool");
    case t::number_integer:
      // The two integer types are kept apart: nlohmann reads 7 as unsigned and -7 as signed, and
      // the loader must choose alike.
      return a.type() == Json::value_t::number_integer && a.as_int64() == b.get<int64_t>()
                 ? ""
                 : bad("integer " + b.dump() + " vs " + a.dump());
    case t::number_unsigned:
      return a.is_number_unsigned() && a.as_uint64() == b.get<uint64_t>() ? ""
                                                                           : bad("unsigned " + b.dump());
    case t::number_float:
      // Compared without a tolerance, so a double that is off in its last bit counts as different.
      return a.is_number_float() && a.as_double() == b.get<double>() ? "" : bad("float " + b.dump());
    case t::string:
      return a.is_string() && a.str() == b.get_ref<const std::string&>() ? "" : bad("string");
    case t::array: {
      if (!a.is_array() || a.size() != b.size()) return bad("array size");
      for (size_t i = 0; i < b.size(); ++i)
        if (std::string d = differ(a[i], b[i], at + "[" + std::to_string(i) + "]"); !d.empty()) return d;
      return "";
    }
    case t::object: {
      if (!a.is_object() || a.size() != b.size()) return bad("object size");
      // Both objects are walked in step. nlohmann sorts keys and lets the last of repeated ones
      // win, so {"b": 1, "a": 2, "b": 3} must come out as a 2, then b 3. The size check above
      // keeps ia from running past its end.
      auto ia = a.begin();
      for (auto ib = b.begin(); ib != b.end(); ++ib, ++ia) {
        if (ia.key() != ib.key()) return bad("key " + ib.key() + " vs " + std::string(ia.key()));
        if (std::string d = differ(*ia, *ib, at + "." + ib.key()); !d.empty()) return d;
      }
      return "";
    }
    // The remaining types, binary and discarded, do not come from text parsed with exceptions on.
    default: return bad("unexpected type");
  }
}

// Empty when both read the text alike (or both refuse it, with nlohmann's message).
std::string compare(const std::string& text) {
  std::string err;
  auto doc = JsonDoc::parse(text, "t.json", err);
  nlohmann::json j;
  bool theirs = true;
  try {
    // The arguments after the text mean no callback, throw on errors, and skip comments, so "[1]
    // // end" is read and not refused.
    j = nlohmann::json::parse(text, nullptr, true, true);
  } catch (const std::exception&) {
    theirs = false;
  }
  if (!theirs) {
    if (doc) return "read what nlohmann refuses";
    // A call to rfind with position 0 tests for a prefix. Just the leading file name and the words
    // "malformed JSON" are checked, not the rest of the message.
    if (err.rfind("t.json:", 0) != 0 || err.find("malformed JSON") == std::string::npos)
      return "message: " + err;
    return "";
  }
  if (!doc) return "refused what nlohmann reads: " + err;
  return differ(doc->root(), j);
}

TEST(SceneJson, ReadsEveryContentFileAsNlohmannDoes) {
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(STUNT_CONTENT_DIR)) {
    if (e.path().extension() != ".json") continue;
    // Binary mode keeps line endings and all other bytes as they are in the file.
    std::ifstream in(e.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(compare(text), "") << e.path();
    ++files;
  }
  // Without a minimum, a directory holding no JSON files would pass with nothing compared.
  EXPECT_GT(files, 50);
}

TEST(SceneJson, EdgeCasesMatch) {
  // The table lists no expected results, because nlohmann decides each one. Several entries sit on
  // a limit: 18446744073709551615 is the largest unsigned 64-bit value and the next number up must
  // become a float, just as one below -9223372036854775808 must.
  const char* cases[] = {
      "0", "-0", "7", "-7", "1.5", "-1.5e3", "1E+2", "1e-2", "1e-400", "1e400", "-1e400",
      "18446744073709551615", "18446744073709551616", "-9223372036854775808",
      "-9223372036854775809", "01", "1.", ".5", "-", "+1", "1e", "1e+", "0x10", "NaN",
      "true", "false", "null", "nul", "truex", "[1,]", "[,1]", "{\"a\":1,}", "{\"a\" 1}",
      "{1: 2}", "[1 2]", "", "   ", "[1] x", "[1] // end", "[1] /* end */", "/* a */ [1]",
      "[1, /* b */ 2] // c\n", "[1] /* open", "[1] / 2", "[1]\n//", "\xEF\xBB\xBF[1]",
      R"({"b": 1, "a": 2, "b": 3})", R"({"": 1, "a": {"": []}})", R"({"k": {}, "l": []})",
      R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u00e9\u20ac\ud83d\ude00")", R"("\ud83d")", R"("\ude00")",
      R"("\ud83dx")", R"("\u12")", R"("\q")", "\"tab\there\"", "\"line\nbreak\"", "\"caf\xC3\xA9\"",
      "\"\xC3\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xE2\x82\xAC\"",
      "\"\xF0\x9F\x98\x80\"", "\"\xFF\"", "\"open", R"("\u0000")", "[[[[[]]]]]", "{\"a\":[{\"b\":[]}]}",
      // Strings longer than a word: the special byte at every place of the second word.
      "\"abcdefgh\"", "\"abcdefghijklmnop\"", "\"abcdefgh\x01jklmnop\"", "\"abcdefghij\x1Fqrstu\"",
      "\"abcdefghijklmno\\\"q\"", "\"abcdefghijk\xC3\xA9nopqrstuvwxyz\"", "\"abcdefghijklm\xFFop\"",
      "\"abcdefghijklmnop", "\"abcdefgh\x7F\x20~\"", "123456789012345678901", "-12345678901234567890",
      "0.123456789012345", "0.1234567890123456", "12345.678901234567",
  };
  for (const char* c : cases) EXPECT_EQ(compare(c), "") << c;
  EXPECT_EQ(compare(std::string(2000, '[') + std::string(2000, ']')), "");
  // One bracket short, so the end of the text comes with an array still open and both must refuse
  // it.
  EXPECT_EQ(compare(std::string(2000, '[') + std::string(1999, ']')), "");
  // Nesting costs no stack: a value as deep as the file likes is read.
  std::string err;
  // This calls parse directly and not compare, since differ recurses once per level and would need
  // a million stack frames.
  EXPECT_TRUE(JsonDoc::parse(std::string(1000000, '[') + std::string(1000000, ']'), "t.json", err));
}

// Short decimals take a quicker way to their double than long ones or those with exponents:
// both must give nlohmann's value to the last bit, at every length and placing of the point.
TEST(SceneJson, DecimalsMatchAtEveryLength) {
  for (const char* c : {"-0.0", "0.0", "0.1", "0.000000000000001", "999999999999999.0",
                        "9999999999999999.0", "0.9999999999999999", "123456789012345.6",
                        "1.000000000000000000001", "4503599627370497.5", "-0.30000000000000004"})
    EXPECT_EQ(compare(c), "") << c;
  // The seed is fixed and the standard defines this generator's sequence, so a failure shows up
  // again on the next run.
  std::mt19937_64 rng(99);
  for (int round = 0; round < 20000; ++round) {
    const int digits = 1 + static_cast<int>(rng() % 17);
    std::string t = rng() % 2 ? "-" : "";
    std::string ds;
    for (int i = 0; i < digits; ++i) ds += static_cast<char>('0' + rng() % 10);
    // For the digits 123, a point of 1 gives 1.23 and a point of 3 gives 123.0. The 0 is added
    // because JSON needs a digit after the point.
    const size_t point = 1 + rng() % static_cast<size_t>(digits);  // at least one digit before
    t += ds.substr(0, point) + "." + (point < ds.size() ? ds.substr(point) : "0");
    // Skips numbers with a needless leading zero, such as 01.5, but keeps 0.15. A minus sign
    // shifts both positions by one.
    if (t.size() > 2 && t[t[0] == '-' ? 1 : 0] == '0' && t[t[0] == '-' ? 2 : 1] != '.') continue;
    ASSERT_EQ(compare(t), "") << t;
  }
}

TEST(SceneJson, MutatedTextsMatch) {
  const std::string base =
      R"({"name": "S", "objects": [{"name": "A", "position": [1, -2.5, 3e2], "active": false,)"
      R"( "components": [{"class": "X", "fields": {"t": "\u00e9/x", "n": null, "b": true}}]}]})"
      " // done\n";
  // Mostly characters with a meaning in JSON, so that edits hit the grammar. The last two bytes
  // form one character but are drawn singly, which also yields broken UTF-8.
  const std::string alphabet = "{}[]\",:/*\\-+.eE0123456789 \nabtrufn\xC3\xA9";
  std::mt19937 rng(1234);
  for (int round = 0; round < 3000; ++round) {
    std::string t = base;
    const int edits = 1 + static_cast<int>(rng() % 3);
    for (int k = 0; k < edits; ++k) {
      // The text cannot become empty, since at most three characters are removed from a much
      // longer base, so the remainder is well defined.
      size_t at = rng() % t.size();
      switch (rng() % 3) {
        case 0: t[at] = alphabet[rng() % alphabet.size()]; break;
        case 1: t.erase(at, 1); break;
        default: t.insert(at, 1, alphabet[rng() % alphabet.size()]);
      }
    }
    // The result may be valid or broken JSON; what counts is that both readers agree. The first
    // mismatch ends the test and prints its text.
    ASSERT_EQ(compare(t), "") << t;
  }
}

TEST(SceneJson, DumpsShortValuesAsText) {
  std::string err;
  auto doc = JsonDoc::parse(R"([2.0, 2.5, -3, 4, "a\"b", null, true, {"k": [1]}])", "t.json", err);
  ASSERT_TRUE(doc) << err;
  // The spaces go, but 2.0 keeps its fraction: written as 2 it would read back as an integer.
  EXPECT_EQ(doc->root().dump(), R"([2.0,2.5,-3,4,"a\"b",null,true,{"k":[1]}])");
}

}  // namespace
