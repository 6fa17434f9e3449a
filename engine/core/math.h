// Small vector, quaternion and colour types shared by the whole engine.
// Conventions: y is up, z is forward, x is right (left-handed); angles in degrees;
// Euler angles are applied Z, then X, then Y (roll, pitch, yaw).
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

/// Clamp a value into [lo, hi].
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
/// Clamp a value into [0, 1].
inline float clamp01(float v) { return clampf(v, 0.0f, 1.0f); }
/// Interpolate from a to b with the factor limited to 0..1.
inline float lerpf(float a, float b, float t) { return a + (b - a) * clamp01(t); }

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  bool operator==(const Vec3&) const = default;
  /// Return the length.
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  /// Return the squared length.
  float length_sq() const { return x * x + y * y + z * z; }
  /// Return the unit vector in this direction, or zero for a zero vector.
  Vec3 normalized() const {
    const float sq = x * x + y * y + z * z;
    if (sq == 1.0f) return *this;  // sqrt(1) is 1 and a division by 1 changes nothing
    float l = std::sqrt(sq);
    return l > 1e-12f ? Vec3{x / l, y / l, z / l} : Vec3{};
  }
  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
};

inline Vec3 operator*(float s, Vec3 v) { return v * s; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
/// Interpolate componentwise with the factor limited to 0..1.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
/// Move from current towards target by at most max_step.
Vec3 move_towards(Vec3 current, Vec3 target, float max_step);

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  bool operator==(const Quat&) const = default;
  static constexpr Quat identity() { return {}; }
  /// Rotation of angle_deg degrees about an axis.
  static Quat angle_axis(float angle_deg, Vec3 axis);
  /// Rotation from Euler angles in degrees, applied Z, then X, then Y.
  static Quat euler(Vec3 deg);
  static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
  /// Rotation whose forward (+z) looks along dir with the given up.
  static Quat look_rotation(Vec3 dir, Vec3 up = Vec3::up());
  /// Rotation whose forward looks along dir with the world's up: look_rotation(dir) but for the
  /// last bits and perhaps the sign, in a few square roots. For what only the view reads
  /// (cameras, markers); the identity for a zero dir.
  static Quat view_rotation(Vec3 dir);
  /// Return the Euler angles in degrees, each in [0, 360).
  Vec3 to_euler() const;
  /// Return the unit quaternion.
  Quat normalized() const {
    const float sq = x * x + y * y + z * z + w * w;
    if (sq == 1.0f) return *this;  // sqrt(1) is 1 and a division by 1 changes nothing
    float l = std::sqrt(sq);
    if (l < 1e-12f) return identity();
    return {x / l, y / l, z / l, w / l};
  }
  /// Return the inverse of a unit quaternion.
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  /// Rotate a vector.
  Vec3 operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
  }
};

/// Return the angle in degrees between two rotations.
float angle_between(const Quat& a, const Quat& b);
/// Move an angle in degrees towards a target along the shorter direction by at most max_step.
float move_towards_angle(float current, float target, float max_step);
/// Return the signed shortest difference target - current in degrees, in (-180, 180].
float delta_angle(float current, float target);

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
};

}  // namespace engine
