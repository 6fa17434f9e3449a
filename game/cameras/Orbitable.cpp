/*
 * Keeps a camera on an orbit around _target, given by a pitch, a yaw and a distance. Callers
 * change only the wanted angles. late_update then eases the current angles towards them, derives
 * the distance and hands all three to the protected SetRotation, which writes the camera's
 * position and orientation. SetTarget and Init skip the easing by setting wanted and current
 * angles alike.
 */
#include "game/cameras/Orbitable.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

// Init, SetDistance and late_update read DistanceMin and DistanceMax, so the editor values must be
// copied before they run, and a later change to _distanceMin or _distanceMax has no effect on
// them.
void Orbitable::awake() {
  DistanceMin = _distanceMin;
  DistanceMax = _distanceMax;
}

void Orbitable::SetTarget(engine::GameObject* target) { SetTarget(target, {}); }

void Orbitable::SetTarget(engine::GameObject* target, engine::Vec3 offset) {
  _target = target;
  _rotationOffset = offset;
  Init();
}

void Orbitable::Init() {
  _distance = DistanceMin;
  // The pair is (yaw, pitch), so y is the pitch here, while the three-argument SetRotation takes
  // the pitch first.
  const engine::Vec2 initial = InitialRotation();
  const float p = ClampAngle(initial.y, _yMinLimit, _yMaxLimit);
  _targetRotationX = _currentRotationX = p;
  _targetRotationY = _currentRotationY = initial.x;
  SetRotation(p, initial.x, _distance);
}

float Orbitable::ClampAngle(float angle, float min, float max) {
  // One turn is removed at most: with limits 10..45, 380 becomes 20, but 730 becomes 370 and is
  // then cut to 45.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return engine::clampf(angle, min, max);
}

void Orbitable::SetRotation(float& yaw, float& pitch) {
  // A drag or a bad editor value may hand over a non-number; keep the last good view then.
  if (!std::isfinite(yaw) || !std::isfinite(pitch)) return;
  pitch = ClampAngle(pitch, _yMinLimit, _yMaxLimit);
  _targetRotationX = pitch;
  _targetRotationY = yaw;
}

void Orbitable::SetDistance(float distanceFactor) {
  // Lasts only while _zoom is off; otherwise late_update works the distance out again from the
  // pitch.
  _distance = engine::lerpf(DistanceMin, DistanceMax, distanceFactor);
}

void Orbitable::SetRotation(float pitch, float yaw, float distance) {
  if (!_target) return;
  const engine::Quat r = engine::Quat::euler(pitch, yaw, 0);
  engine::GameObject& cam = game_object();
  cam.set_rotation(r);
  // The offset points backwards along the view, so the camera looks straight at the target.
  // _rotationOffset is applied after this and turns the view without moving the camera.
  cam.set_position(_target->position() + r * engine::Vec3{0, 0, -distance});
  if (!(_rotationOffset == engine::Vec3{}))
    cam.set_rotation(r * engine::Quat::euler(_rotationOffset));
}

void Orbitable::late_update() {
  if (!_target) return;
  // The share of the remaining gap closed this frame: speed 4 at 0.02 s gives 0.08, so the motion
  // slows as it nears the wanted angles.
  const float k = world().delta_time() * _speed;
  _currentRotationX = engine::lerpf(_currentRotationX, _targetRotationX, k);
  _currentRotationY = engine::lerpf(_currentRotationY, _targetRotationY, k);
  if (_zoom) {
    // Equal limits leave no range to zoom over: stay at the nearest distance.
    const float span = _yMaxLimit - _yMinLimit;
    // With pitch limits 10..45 and distances 1..5, a pitch of 27.5 gives t = 0.5 and a distance of
    // 3.
    const float t = span > 0 ? (_currentRotationX - _yMinLimit) / span : 0.0f;
    _distance = engine::lerpf(DistanceMin, DistanceMax, t);
  }
  // Bounds given the wrong way round are taken as they come: the lower one wins.
  _distance = std::fmax(DistanceMin, std::fmin(_distance, DistanceMax));
  SetRotation(_currentRotationX, _currentRotationY, _distance);
}

STUNT_REGISTER(Orbitable) {
  c.field("_distanceMin", &Orbitable::_distanceMin);
  c.field("_distanceMax", &Orbitable::_distanceMax);
  c.field("_yMinLimit", &Orbitable::_yMinLimit);
  c.field("_yMaxLimit", &Orbitable::_yMaxLimit);
  c.field("_speed", &Orbitable::_speed);
  c.field("_zoom", &Orbitable::_zoom);
  c.field("_target", &Orbitable::_target);
  c.field("_distance", &Orbitable::_distance);
  c.field("_targetRotationX", &Orbitable::_targetRotationX);
  c.field("_targetRotationY", &Orbitable::_targetRotationY);
  c.field("_currentRotationX", &Orbitable::_currentRotationX);
  c.field("_currentRotationY", &Orbitable::_currentRotationY);
  c.field("_rotationOffset", &Orbitable::_rotationOffset);
  c.field("DistanceMin", &Orbitable::DistanceMin);
  c.field("DistanceMax", &Orbitable::DistanceMax);
  c.op("Init", &Orbitable::Init);
  c.op("SetDistance", &Orbitable::SetDistance);
  c.op("EnableOrbit", &Orbitable::EnableOrbit);
  c.op("DisableOrbit", &Orbitable::DisableOrbit);
}

}  // namespace game
