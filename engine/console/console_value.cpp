/*
 * Turns the words of a console command into typed values for fields, and tests values read from
 * the world against expected words. to_field_value chooses its parser by the kind of the field,
 * compare by the kind of the value, and both ask the Resolver when a word names an object or
 * component. The returned bool tells whether the words made sense, not whether a comparison came
 * out true; that answer goes into holds. A false return comes with an error for the user.
 */
#include "engine/console/console_value.h"

#include <cmath>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine::console {

namespace {

// Callers read words[0] only after this has passed, so it also guards against an empty list.
bool one_word(const std::vector<Word>& words, const char* what, std::string& error) {
  if (words.size() == 1) return true;
  error = std::string("expected ") + what + " (one word; a text with spaces goes in quotes)";
  return false;
}

// Once this passes, op can only be Eq or Ne, which the one-line tests in compare rely on.
bool equality_only(CmpOp op, const char* what, std::string& error) {
  if (op == CmpOp::Eq || op == CmpOp::Ne) return true;
  error = std::string("'") + cmp_text(op) + "' does not apply to " + what + " (use == or !=)";
  return false;
}

// Accepts just the two lowercase spellings, quoted or not; "True" or "1" fails and leaves out
// untouched.
bool parse_bool(const Word& w, bool& out) {
  if (w.text == "true") out = true;
  else if (w.text == "false") out = false;
  else return false;
  return true;
}

// Resolve a reference word to an object or component for comparisons and assignments.
bool resolve_word(Resolver& r, const Word& w, Place& p, std::string& error) {
  RefExpr e;
  if (!parse_ref(w.text, e, error)) return false;
  if (!r.resolve(e, p, error)) return false;
  // Follows a field to the object or component it holds, so such a field can be named as a
  // reference. If it holds null or a freed target, this is an error.
  if (!r.deref(p, error, e.text)) return false;
  if (p.kind != Place::Object && p.kind != Place::Component) {
    error = "'" + w.text + "' is not an object or a component";
    return false;
  }
  return true;
}

}  // namespace

// tolerance matters only for Approx, and the limit itself still counts as a match. With a NaN on
// either side only Ne holds.
bool compare_numbers(double a, CmpOp op, double e, double tolerance) {
  switch (op) {
    case CmpOp::Eq: return a == e;
    case CmpOp::Ne: return a != e;
    case CmpOp::Lt: return a < e;
    case CmpOp::Le: return a <= e;
    case CmpOp::Gt: return a > e;
    case CmpOp::Ge: return a >= e;
    case CmpOp::Approx: return std::fabs(a - e) <= tolerance;
  }
  return false;
}

bool to_numbers(const std::vector<Word>& words, size_t n, std::vector<float>& out,
                std::string& error) {
  // The count must match exactly: two words for a Vec3 give "expected 3 numbers but got 2 words".
  if (words.size() != n) {
    error = "expected " + std::to_string(n) + " numbers but got " + std::to_string(words.size()) +
            " word" + (words.size() == 1 ? "" : "s");
    return false;
  }
  // out is filled as the words are parsed, so after a bad word it holds the numbers before it and
  // should be ignored.
  out.clear();
  for (const Word& w : words) {
    auto v = parse_float(w.text);
    if (!v) {
      error = "expected a number but got '" + w.text + "'";
      return false;
    }
    out.push_back(*v);
  }
  return true;
}

// Writes out only on success and does not touch the field itself; storing the value is left to the
// caller.
bool to_field_value(Resolver& r, const FieldAccess& f, const std::vector<Word>& words, Value& out,
                    std::string& error) {
  switch (f.kind) {
    case FieldKind::Int: {
      if (!one_word(words, "a whole number", error)) return false;
      auto v = parse_int(words[0].text);
      if (!v) {
        error = "expected a 32-bit int for " + f.name + " but got '" + words[0].text + "'";
        return false;
      }
      out = *v;
      return true;
    }
    case FieldKind::Float: {
      if (!one_word(words, "a number", error)) return false;
      auto v = parse_float(words[0].text);
      if (!v) {
        error = "expected a number for " + f.name + " but got '" + words[0].text + "'";
        return false;
      }
      out = *v;
      return true;
    }
    case FieldKind::Bool: {
      bool b = false;
      if (!one_word(words, "true or false", error)) return false;
      if (!parse_bool(words[0], b)) {
        error = "expected true or false for " + f.name + " but got '" + words[0].text + "'";
        return false;
      }
      out = b;
      return true;
    }
    case FieldKind::String:
      if (!one_word(words, "a text", error)) return false;
      out = words[0].text;
      return true;
    case FieldKind::Vec2:
    case FieldKind::Vec3:
    case FieldKind::Color: {
      size_t n = f.kind == FieldKind::Vec2 ? 2 : f.kind == FieldKind::Vec3 ? 3 : 4;
      std::vector<float> v;
      // "1 0.5 0" gives a colour with alpha 1, and four words set alpha too. Any other count is
      // reported against four.
      if (f.kind == FieldKind::Color && words.size() == 3) n = 3;  // alpha defaults to 1
      if (!to_numbers(words, n, v, error)) return false;
      if (f.kind == FieldKind::Vec2) out = Vec2{v[0], v[1]};
      else if (f.kind == FieldKind::Vec3) out = Vec3{v[0], v[1], v[2]};
      else out = Color{v[0], v[1], v[2], n == 4 ? v[3] : 1.0f};
      return true;
    }
    case FieldKind::Object:
    case FieldKind::Component: {
      if (!one_word(words, "a reference or null", error)) return false;
      // Only a bare null clears the reference; a quoted one is parsed as a reference like any
      // other word.
      if (words[0].text == "null" && !words[0].quoted) {
        // The casts choose which pointer type the Value holds, so a null object and a null
        // component stay distinct types.
        if (f.kind == FieldKind::Object) out = static_cast<GameObject*>(nullptr);
        else out = static_cast<Component*>(nullptr);
        return true;
      }
      Place p;
      if (!resolve_word(r, words[0], p, error)) return false;
      if (f.kind == FieldKind::Object) {
        // A component is accepted for an object field too, since its place carries the object it
        // sits on.
        out = p.object;
        return true;
      }
      // A named component that the field cannot hold is not an error yet: the search below then
      // tries the components on the same object.
      if (p.kind == Place::Component && f.accepts(p.component)) {
        out = p.component;
        return true;
      }
      // An object: its first component the field can hold.
      for (auto& c : p.object->components()) {
        if (f.accepts(c.get())) {
          out = c.get();
          return true;
        }
      }
      error = "'" + words[0].text + "' has no component that " + f.name + " can hold" +
              (f.ref_class.empty() ? std::string() : " (a " + f.ref_class + ")");
      return false;
    }
    case FieldKind::Binding:
      error = "a binding cannot be set from the console";
      return false;
  }
  return false;
}

// holds has a meaning only when this returns true; a comparison that is merely untrue returns true
// with holds set to false.
bool compare(Resolver& r, const Val& a, CmpOp op, const std::vector<Word>& words, bool& holds,
             std::string& error) {
  switch (a.kind) {
    case Val::Int:
    case Val::List: {
      if (!one_word(words, "a number", error)) return false;
      if (auto i = parse_int64(words[0].text); i && op != CmpOp::Approx) {
        holds = compare_numbers(static_cast<double>(a.i), op, static_cast<double>(*i), 0);
        // Equality is decided again on the 64-bit integers, because a double cannot tell
        // 9007199254740993 from 9007199254740992.
        if (op == CmpOp::Eq) holds = a.i == *i;
        if (op == CmpOp::Ne) holds = a.i != *i;
        return true;
      }
      // Reached for ~= and for words that are not whole numbers, so a list of 3 elements can be
      // tested with > 2.5, which holds.
      auto d = parse_double(words[0].text);
      if (!d) {
        error = "expected a number but got '" + words[0].text + "'";
        return false;
      }
      holds = compare_numbers(static_cast<double>(a.i), op, *d, 1e-4);
      return true;
    }
    case Val::Float: {
      if (!one_word(words, "a number", error)) return false;
      auto e = parse_float(words[0].text);
      if (!e) {
        error = "expected a number but got '" + words[0].text + "'";
        return false;
      }
      // Compared as floats, so a printed value pasted into a script compares equal.
      holds = compare_numbers(a.f, op, *e, 1e-4);
      return true;
    }
    case Val::Bool: {
      bool e = false;
      if (!one_word(words, "true or false", error)) return false;
      if (!parse_bool(words[0], e)) {
        error = "expected true or false but got '" + words[0].text + "'";
        return false;
      }
      if (!equality_only(op, "true or false", error)) return false;
      // The outer == flips the result for !=: with a.b false, the word true and !=, both sides are
      // false, so holds is true.
      holds = (a.b == e) == (op == CmpOp::Eq);
      return true;
    }
    case Val::String: {
      if (!one_word(words, "a text", error)) return false;
      if (!equality_only(op, "a text", error)) return false;
      holds = (a.s == words[0].text) == (op == CmpOp::Eq);
      return true;
    }
    case Val::Vector: {
      std::vector<float> e;
      // The value's own length sets the count, so a colour is always compared with four numbers
      // here, alpha included.
      if (!to_numbers(words, a.v.size(), e, error)) return false;
      if (op != CmpOp::Eq && op != CmpOp::Ne && op != CmpOp::Approx) {
        error = std::string("'") + cmp_text(op) + "' does not apply to " +
                std::to_string(a.v.size()) + " numbers (use ==, != or ~=)";
        return false;
      }
      bool all = true;
      for (size_t i = 0; i < e.size(); ++i) {
        if (op == CmpOp::Approx) {
          // remainder gives the signed distance to the nearest multiple of 360: 359.9995 against 0
          // yields -0.0005, which is within 0.001. Only ~= wraps; == compares the raw numbers.
          double d = a.angles ? std::fabs(std::remainder(static_cast<double>(a.v[i]) - e[i], 360.0))
                              : std::fabs(static_cast<double>(a.v[i]) - e[i]);
          all = all && d <= a.tolerance;
        } else {
          all = all && a.v[i] == e[i];
        }
      }
      // != is the opposite of all numbers being equal, so one differing number is enough: 1 2 3 !=
      // 1 2 4 holds.
      holds = op == CmpOp::Ne ? !all : all;
      return true;
    }
    case Val::Null:
    case Val::Freed:
    case Val::Object:
    case Val::Component: {
      if (!one_word(words, "null, active, inactive or a reference", error)) return false;
      if (!equality_only(op, "an object", error)) return false;
      const Word& w = words[0];
      bool same = false;
      if (!w.quoted && w.text == "null") {
        // A freed target counts as null here, although it prints as "freed".
        same = a.kind == Val::Null || a.kind == Val::Freed;
      } else if (!w.quoted && (w.text == "active" || w.text == "inactive")) {
        bool on = false;
        if (a.kind == Val::Object) on = a.object->active_in_hierarchy();
        else if (a.kind == Val::Component) on = a.component->is_active_and_enabled();
        // A null or freed value is neither active nor inactive, so == fails and != holds for both
        // words.
        same = (a.kind == Val::Object || a.kind == Val::Component) && on == (w.text == "active");
      } else {
        Place p;
        // A word that names nothing is an error even with !=, not a comparison that simply holds.
        if (!resolve_word(r, w, p, error)) return false;
        // An object value compared with a component reference is matched against that component's
        // object. A component value is matched by identity against a component, or by its owner
        // against an object. Null and freed values match no reference.
        if (a.kind == Val::Object) same = a.object == p.object;
        else if (a.kind == Val::Component)
          same = p.kind == Place::Component ? a.component == p.component
                                            : &a.component->game_object() == p.object;
      }
      holds = (op == CmpOp::Eq) == same;
      return true;
    }
    case Val::Binding:
      error = "a binding cannot be compared";
      return false;
  }
  return false;
}

}  // namespace engine::console
