// 4x4 matrices for drawing: column-major (the layout GL reads), right-handed clip space. The
// game's world is left-handed (x right, y up, z forward); view matrices turn it into the
// right-handed eye space GL expects by looking down -z.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  /// Return the element at row r, column c.
  float at(int r, int c) const { return m[c * 4 + r]; }
  float& at(int r, int c) { return m[c * 4 + r]; }
  Mat4 operator*(const Mat4& o) const;
  /// Transform a point (w = 1) and return x, y, z after the divide by w.
  Vec3 transform_point(Vec3 p) const;
  /// Return (x, y, z, w) of a point times this matrix, w in the out parameter.
  Vec3 transform(Vec3 p, float& w) const;

  static Mat4 identity() { return {}; }
  /// Translation, rotation, then scale (a scene object's local matrix).
  static Mat4 trs(Vec3 t, const Quat& r, Vec3 s);
  /// A perspective projection: vertical field of view in degrees.
  static Mat4 perspective(float fov_deg, float aspect, float near_clip, float far_clip);
  /// An orthographic projection of the box [l, r] x [b, t] x [n, f] (eye looks down -z).
  static Mat4 ortho(float l, float r, float b, float t, float n, float f);
  /// The view of an eye at `eye` whose forward, up and right are those of rotation `rot`.
  static Mat4 view(Vec3 eye, const Quat& rot);
};

}  // namespace engine
