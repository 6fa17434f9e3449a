// Reading JSON values of scene files (internal to the scene loader).
#pragma once

#include <cmath>
#include <limits>
#include <string>

#include "engine/scene/scene_data.h"

namespace engine::scene {

/// Return a short text of a value for messages.
std::string describe(const Json& v);
bool read_int(const Json& v, int32_t& out);

// Numbers are read for every position, scale and colour of a scene: these stay inline.

/// A number that fits a float (finite, in range).
inline bool read_float(const Json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.as_double();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

/// n such numbers in a list of exactly n.
inline bool read_floats(const Json& v, size_t n, float* out) {
  if (!v.is_array() || v.size() != n) return false;
  for (const Json& x : v)
    if (!read_float(x, *out++)) return false;
  return true;
}

inline bool read_vec2(const Json& v, Vec2& out) {
  float f[2];
  if (!read_floats(v, 2, f)) return false;
  out = {f[0], f[1]};
  return true;
}

inline bool read_vec3(const Json& v, Vec3& out) {
  float f[3];
  if (!read_floats(v, 3, f)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

/// Read [r,g,b], [r,g,b,a] or "#rrggbb" / "#rrggbbaa".
bool read_color(const Json& v, Color& out);
/// Return "" when p is a well-formed object path, else why not.
std::string check_path(const std::string& p);
/// Check one (non-list) value against a kind; "" when fine.
std::string check_scalar(FieldKind kind, const Json& v);

}  // namespace engine::scene
