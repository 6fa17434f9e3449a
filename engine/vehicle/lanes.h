// Four floats side by side, one lane per wheel, for the car's per-wheel arithmetic. Every
// operation works lane by lane with exactly the float arithmetic of the one-float expression it
// stands for (same operations, same order, same rounding), so four wheels worked out together
// give the bits one wheel at a time gives. Where SSE is there the lanes are one register;
// -DSTUNTDRIVE_NO_SSE (or another machine) keeps them in plain floats.
#pragma once

#include <cmath>

#include "engine/core/math.h"

#if defined(__SSE__) && !defined(STUNTDRIVE_NO_SSE)
#include <xmmintrin.h>
#define STUNT_LANES_SSE 1
#endif

namespace engine::lanes {

#if STUNT_LANES_SSE

struct F4 {
  __m128 v;
  static F4 all(float x) { return {_mm_set1_ps(x)}; }
  static F4 of(float a, float b, float c, float d) { return {_mm_setr_ps(a, b, c, d)}; }
  float operator[](int i) const {
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return f[i];
  }
};
/// A lane mask (all bits set where true).
struct M4 {
  __m128 v;
};

inline F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator-(F4 a, F4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline F4 operator/(F4 a, F4 b) { return {_mm_div_ps(a.v, b.v)}; }
inline F4 operator-(F4 a) { return {_mm_xor_ps(a.v, _mm_set1_ps(-0.0f))}; }
inline M4 operator<(F4 a, F4 b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline M4 operator>(F4 a, F4 b) { return {_mm_cmpgt_ps(a.v, b.v)}; }
inline M4 operator==(F4 a, F4 b) { return {_mm_cmpeq_ps(a.v, b.v)}; }
inline M4 operator&&(M4 a, M4 b) { return {_mm_and_ps(a.v, b.v)}; }
/// m ? a : b, lane by lane.
inline F4 select(M4 m, F4 a, F4 b) {
  return {_mm_or_ps(_mm_and_ps(m.v, a.v), _mm_andnot_ps(m.v, b.v))};
}
/// std::max(a, b): (a < b) ? b : a, which is SSE's max with the operands swapped.
inline F4 max_of(F4 a, F4 b) { return {_mm_max_ps(b.v, a.v)}; }
/// std::min(a, b): (b < a) ? b : a.
inline F4 min_of(F4 a, F4 b) { return {_mm_min_ps(b.v, a.v)}; }
inline F4 sqrt_of(F4 a) { return {_mm_sqrt_ps(a.v)}; }
inline F4 abs_of(F4 a) { return {_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)}; }
inline void store(F4 a, float* out) { _mm_storeu_ps(out, a.v); }

#else

struct F4 {
  float v[4];
  static F4 all(float x) { return {{x, x, x, x}}; }
  static F4 of(float a, float b, float c, float d) { return {{a, b, c, d}}; }
  float operator[](int i) const { return v[i]; }
};
struct M4 {
  bool v[4];
};

template <class Op>
inline F4 each(F4 a, F4 b, Op op) {
  return {{op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3])}};
}
template <class Op>
inline M4 test(F4 a, F4 b, Op op) {
  return {{op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3])}};
}
inline F4 operator+(F4 a, F4 b) { return each(a, b, [](float x, float y) { return x + y; }); }
inline F4 operator-(F4 a, F4 b) { return each(a, b, [](float x, float y) { return x - y; }); }
inline F4 operator*(F4 a, F4 b) { return each(a, b, [](float x, float y) { return x * y; }); }
inline F4 operator/(F4 a, F4 b) { return each(a, b, [](float x, float y) { return x / y; }); }
inline F4 operator-(F4 a) { return {{-a.v[0], -a.v[1], -a.v[2], -a.v[3]}}; }
inline M4 operator<(F4 a, F4 b) { return test(a, b, [](float x, float y) { return x < y; }); }
inline M4 operator>(F4 a, F4 b) { return test(a, b, [](float x, float y) { return x > y; }); }
inline M4 operator==(F4 a, F4 b) { return test(a, b, [](float x, float y) { return x == y; }); }
inline M4 operator&&(M4 a, M4 b) {
  return {{a.v[0] && b.v[0], a.v[1] && b.v[1], a.v[2] && b.v[2], a.v[3] && b.v[3]}};
}
inline F4 select(M4 m, F4 a, F4 b) {
  F4 r;
  for (int i = 0; i < 4; ++i) r.v[i] = m.v[i] ? a.v[i] : b.v[i];
  return r;
}
inline F4 max_of(F4 a, F4 b) { return each(a, b, [](float x, float y) { return x < y ? y : x; }); }
inline F4 min_of(F4 a, F4 b) { return each(a, b, [](float x, float y) { return y < x ? y : x; }); }
inline F4 sqrt_of(F4 a) {
  return {{std::sqrt(a.v[0]), std::sqrt(a.v[1]), std::sqrt(a.v[2]), std::sqrt(a.v[3])}};
}
inline F4 abs_of(F4 a) {
  return {{std::fabs(a.v[0]), std::fabs(a.v[1]), std::fabs(a.v[2]), std::fabs(a.v[3])}};
}
inline void store(F4 a, float* out) {
  for (int i = 0; i < 4; ++i) out[i] = a.v[i];
}

#endif

/// Four vectors side by side.
struct V4 {
  F4 x, y, z;
  static V4 all(Vec3 a) { return {F4::all(a.x), F4::all(a.y), F4::all(a.z)}; }
  static V4 of(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    return {F4::of(a.x, b.x, c.x, d.x), F4::of(a.y, b.y, c.y, d.y), F4::of(a.z, b.z, c.z, d.z)};
  }
  /// Write the four vectors out.
  void store(Vec3* out) const {
    float fx[4], fy[4], fz[4];
    lanes::store(x, fx);
    lanes::store(y, fy);
    lanes::store(z, fz);
    for (int i = 0; i < 4; ++i) out[i] = {fx[i], fy[i], fz[i]};
  }
};

inline V4 operator+(const V4& a, const V4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V4 operator-(const V4& a, const V4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V4 operator*(const V4& a, F4 s) { return {a.x * s, a.y * s, a.z * s}; }
inline V4 operator/(const V4& a, F4 s) { return {a.x / s, a.y / s, a.z / s}; }
inline V4 select(M4 m, const V4& a, const V4& b) {
  return {select(m, a.x, b.x), select(m, a.y, b.y), select(m, a.z, b.z)};
}
/// engine::dot lane by lane.
inline F4 dot(const V4& a, const V4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
/// engine::cross lane by lane.
inline V4 cross(const V4& a, const V4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// Vec3::normalized lane by lane.
inline V4 normalized(const V4& v) {
  const F4 sq = v.x * v.x + v.y * v.y + v.z * v.z;
  const F4 l = sqrt_of(sq);
  const V4 zero = V4::all(Vec3{});
  return select(sq == F4::all(1.0f), v, select(l > F4::all(1e-12f), v / l, zero));
}

}  // namespace engine::lanes
