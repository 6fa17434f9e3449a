// Template bodies of reflection.h that need the full Component and Routine types.
#pragma once

#include <tuple>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {

// Reads the stored alternative that matches T first, then the conversions listed for T, and
// otherwise yields zero, false or an empty string without reporting it. A float 2.9 read as an int
// gives 2, since the cast drops the fraction. A bool true read as a float gives 0, because the
// float branch looks for float and int32_t alone.
template <class T>
T value_as(const Value& v) {
  if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int>) {
    if (auto p = std::get_if<int32_t>(&v)) return *p;
    if (auto p = std::get_if<float>(&v)) return static_cast<int32_t>(*p);
    if (auto p = std::get_if<bool>(&v)) return *p ? 1 : 0;
    return 0;
  } else if constexpr (std::is_same_v<T, float>) {
    if (auto p = std::get_if<float>(&v)) return *p;
    if (auto p = std::get_if<int32_t>(&v)) return static_cast<float>(*p);
    return 0.0f;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (auto p = std::get_if<bool>(&v)) return *p;
    if (auto p = std::get_if<int32_t>(&v)) return *p != 0;
    return false;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (auto p = std::get_if<std::string>(&v)) return *p;
    return std::string();
  } else {
    // The condition depends on T, so it fails just when this branch is instantiated for an
    // unsupported type.
    static_assert(sizeof(T) == 0, "unsupported operation argument type");
  }
}

namespace detail {
template <class A>
constexpr ArgKind arg_kind() {
  using D = std::decay_t<A>;
  // The types accepted here must match those of value_as, which op() uses to fetch the argument.
  if constexpr (std::is_same_v<D, int32_t> || std::is_same_v<D, int>) return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
  else static_assert(sizeof(D) == 0, "operations take no argument or one int/float/string/bool");
}
}  // namespace detail

template <class T>
template <class R, class... A>
ClassBuilder<T>& ClassBuilder<T>::op(std::string name, R (T::*fn)(A...)) {
  static_assert(sizeof...(A) <= 1, "operations take at most one argument");
  OpInfo o;
  o.name = std::move(name);
  if constexpr (sizeof...(A) == 0) {
    o.arg = ArgKind::None;
    // The cast is unchecked: the component passed in must really be a T. A returned Routine goes
    // to start_routine because dropping it would destroy the coroutine before its body ran.
    o.call = [fn](Component& c, const Value&) {
      T& t = static_cast<T&>(c);
      if constexpr (std::is_same_v<R, Routine>) c.start_routine((t.*fn)());
      else (void)(t.*fn)();
    };
  } else {
    using A0 = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
    o.arg = detail::arg_kind<A0>();
    o.call = [fn](Component& c, const Value& v) {
      T& t = static_cast<T&>(c);
      A0 a = value_as<A0>(v);
      if constexpr (std::is_same_v<R, Routine>) c.start_routine((t.*fn)(a));
      else (void)(t.*fn)(a);
    };
  }
  // A later registration of the same name (a subclass overriding) replaces the earlier one.
  for (auto& existing : info_.ops) {
    // Replacing in place keeps one entry per name and the entry's position in the list.
    if (existing.name == o.name) { existing = std::move(o); return *this; }
  }
  info_.ops.push_back(std::move(o));
  return *this;
}

template <class T>
template <class B>
ClassBuilder<T>& ClassBuilder<T>::base() {
  static_assert(std::is_base_of_v<B, T>);
  // Resolved lazily by the registry, since registration order across files is not fixed.
  info_.base_type = typeid(B);
  return *this;
}

}  // namespace engine
