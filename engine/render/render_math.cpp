/*
 * Builds and applies 4x4 matrices for column vectors, addressed as at(row, column). In a product
 * the right-hand matrix acts first, so projection * view * model takes a model's point to clip
 * space.
 */
#include "engine/render/render_math.h"

#include <cmath>

namespace engine {

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

// Returns x, y and z undivided and hands w back, so the caller can check it before dividing.
Vec3 Mat4::transform(Vec3 p, float& w) const {
  w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vec3 Mat4::transform_point(Vec3 p) const {
  float w = 1;
  Vec3 v = transform(p, w);
  // With w near zero the undivided point is returned, which avoids infinities.
  return std::fabs(w) > 1e-12f ? v / w : v;
}

// Scales, then rotates, then translates: the columns are the rotated axes times their scale.
Mat4 Mat4::trs(Vec3 t, const Quat& q, Vec3 s) {
  Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
  Mat4 r;
  r.at(0, 0) = x.x * s.x; r.at(1, 0) = x.y * s.x; r.at(2, 0) = x.z * s.x;
  r.at(0, 1) = y.x * s.y; r.at(1, 1) = y.y * s.y; r.at(2, 1) = y.z * s.y;
  r.at(0, 2) = z.x * s.z; r.at(1, 2) = z.y * s.z; r.at(2, 2) = z.z * s.z;
  r.at(0, 3) = t.x; r.at(1, 3) = t.y; r.at(2, 3) = t.z;
  return r;
}

// Maps -n to depth -1 and -f to 1. With n = 1 and f = 3 the terms are -2 and -3: z = -3 gives 3
// over w = 3, so 1. n and f must differ.
Mat4 Mat4::perspective(float fov_deg, float aspect, float n, float f) {
  Mat4 r;
  float t = 1.0f / std::tan(fov_deg * kDegToRad * 0.5f);
  r.at(0, 0) = t / aspect;
  r.at(1, 1) = t;
  r.at(2, 2) = (f + n) / (n - f);
  r.at(2, 3) = 2 * f * n / (n - f);
  r.at(3, 2) = -1;
  r.at(3, 3) = 0;
  return r;
}

Mat4 Mat4::ortho(float l, float rt, float b, float t, float n, float f) {
  Mat4 r;
  r.at(0, 0) = 2 / (rt - l);
  r.at(1, 1) = 2 / (t - b);
  r.at(2, 2) = -2 / (f - n);
  r.at(0, 3) = -(rt + l) / (rt - l);
  r.at(1, 3) = -(t + b) / (t - b);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

// The negated third row mirrors space, so triangle winding flips in view space. The dot products
// move the eye to the origin.
Mat4 Mat4::view(Vec3 eye, const Quat& rot) {
  // Rows: right, up, back (-forward), so the eye looks down -z as GL expects.
  Vec3 x = rot * Vec3{1, 0, 0}, y = rot * Vec3{0, 1, 0}, z = -(rot * Vec3{0, 0, 1});
  Mat4 r;
  r.at(0, 0) = x.x; r.at(0, 1) = x.y; r.at(0, 2) = x.z; r.at(0, 3) = -dot(x, eye);
  r.at(1, 0) = y.x; r.at(1, 1) = y.y; r.at(1, 2) = y.z; r.at(1, 3) = -dot(y, eye);
  r.at(2, 0) = z.x; r.at(2, 1) = z.y; r.at(2, 2) = z.z; r.at(2, 3) = -dot(z, eye);
  return r;
}

}  // namespace engine
