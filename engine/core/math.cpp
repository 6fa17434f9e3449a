#include "engine/core/math.h"

#include <algorithm>

namespace engine {

Vec3 move_towards(Vec3 current, Vec3 target, float max_step) {
  Vec3 d = target - current;
  float len = d.length();
  if (len <= max_step || len < 1e-9f) return target;
  return current + d * (max_step / len);
}

Quat Quat::angle_axis(float angle_deg, Vec3 axis) {
  Vec3 n = axis.normalized();
  float h = angle_deg * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(Vec3 deg) {
  // q = yaw * pitch * roll, so roll (z) is applied first and yaw (y) last.
  return angle_axis(deg.y, Vec3::up()) * angle_axis(deg.x, Vec3::right()) *
         angle_axis(deg.z, Vec3::forward());
}

static float wrap360(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  // Fold values that are 360 - epsilon from rounding back to 0.
  if (r > 359.9999f) r = 0.0f;
  return r;
}

Vec3 Quat::to_euler() const {
  Quat q = normalized();
  // Rotation matrix entries of R = Ry * Rx * Rz.
  float r12 = 2 * (q.y * q.z - q.w * q.x);  // = -sin(pitch)
  float sx = std::clamp(-r12, -1.0f, 1.0f);
  float ex, ey, ez;
  if (std::fabs(sx) > 0.99999f) {
    // Gimbal lock: put the whole turn into yaw.
    ex = sx > 0 ? 90.0f : -90.0f;
    float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float r20 = 2 * (q.x * q.z - q.w * q.y);
    ey = std::atan2(-r20, r00) * kRadToDeg;
    ez = 0;
  } else {
    ex = std::asin(sx) * kRadToDeg;
    float r02 = 2 * (q.x * q.z + q.w * q.y);
    float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float r10 = 2 * (q.x * q.y + q.w * q.z);
    float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    ey = std::atan2(r02, r22) * kRadToDeg;
    ez = std::atan2(r10, r11) * kRadToDeg;
  }
  return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

Quat Quat::look_rotation(Vec3 dir, Vec3 up) {
  Vec3 f = dir.normalized();
  if (f.length_sq() < 1e-12f) return identity();
  Vec3 r = cross(up, f).normalized();
  if (r.length_sq() < 1e-12f) r = cross(Vec3::forward(), f).normalized();
  Vec3 u = cross(f, r);
  // Columns of the rotation matrix are r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quat Quat::view_rotation(Vec3 d) {
  // A turn about y (the heading) after a tilt about x (the pitch): q = yaw * pitch, each half
  // angle's cosine and sine read off the direction without a trigonometric call.
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  const float len = std::sqrt(flat * flat + d.y * d.y);
  if (!(flat > 1e-6f * len)) return look_rotation(d);  // straight up or down (or no direction)
  // Heading: (cos, sin) of half the angle go as (flat + z, x), or as (|x|, flat - z) signed by
  // x when looking backwards, where the first form would lose its digits.
  float cy, sy;
  if (d.z >= 0) {
    cy = flat + d.z;
    sy = d.x;
  } else {
    cy = std::fabs(d.x);
    sy = d.x < 0 ? d.z - flat : flat - d.z;
  }
  const float ny = std::sqrt(cy * cy + sy * sy);
  cy /= ny;
  sy /= ny;
  // Pitch (positive looks down): (cos, sin) of half the angle go as (len + flat, -y).
  float cx = len + flat, sx = -d.y;
  const float nx = std::sqrt(cx * cx + sx * sx);
  cx /= nx;
  sx /= nx;
  return {cy * sx, sy * cx, -sy * sx, cy * cx};
}

float angle_between(const Quat& a, const Quat& b) {
  // atan2 of the relative rotation keeps small angles precise where acos would not.
  Quat r = a.normalized().inverse() * b.normalized();
  float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0f * std::atan2(v, std::fabs(r.w)) * kRadToDeg;
}

float delta_angle(float current, float target) {
  float d = target - current;
  // fmod by 360 leaves a value of smaller magnitude as it is (the usual case, every frame).
  if (!(d > -360.0f && d < 360.0f)) d = std::fmod(d, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

float move_towards_angle(float current, float target, float max_step) {
  float d = delta_angle(current, target);
  if (std::fabs(d) <= max_step) return current + d;
  return current + (d > 0 ? max_step : -max_step);
}

}  // namespace engine
