// Orbitable: a camera that orbits a target at a pitch, a yaw and a distance, easing towards the
// wanted angles after each frame's updates. The camera object's own position and orientation are
// its output. HangarCamera (the garage's drag camera) is one.
//
// Angles are degrees; a "rotation" pair is (yaw, pitch). The fields named ...RotationX hold the
// pitch and ...RotationY the yaw, as scenes and the garage have always named them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace game {

class Orbitable : public engine::Component {
 public:
  // ---- Editor values ----
  float _distanceMin = 1;  // copied into DistanceMin when created
  float _distanceMax = 5;  // copied into DistanceMax when created
  float _yMinLimit = 10;   // lowest pitch
  float _yMaxLimit = 45;   // highest pitch
  float _speed = 4;        // easing rate of the angles, per second
  bool _zoom = true;       // the distance follows the pitch (nearest at the lowest pitch)
  engine::GameObject* _target = nullptr;  // the point orbited; nothing moves while unset

  // ---- State ----
  float _distance = 0;
  float _targetRotationX = 0;   // wanted pitch
  float _targetRotationY = 0;   // wanted yaw
  float _currentRotationX = 0;  // shown pitch
  float _currentRotationY = 0;  // shown yaw
  engine::Vec3 _rotationOffset{};  // extra Euler turn in the camera's own axes after placing it

  /// The distance bounds in use.
  float DistanceMin = 1;
  float DistanceMax = 5;
  /// Yaw 0 and the lowest pitch.
  engine::Vec2 InitialRotation() const { return {0, _yMinLimit}; }

  /// Orbit a target with no extra turn; jumps to the initial view (Init).
  void SetTarget(engine::GameObject* target);
  /// Orbit a target with an extra turn in the camera's own axes.
  void SetTarget(engine::GameObject* target, engine::Vec3 offset);
  /// Jump to the nearest distance, the lowest pitch and yaw 0, without easing.
  void Init();
  /// Aim at (yaw, pitch): the pitch is limited and written back into the caller's variable.
  void SetRotation(float& yaw, float& pitch);
  /// Remove one turn from an angle beyond ±360, then limit it to min..max.
  static float ClampAngle(float angle, float min, float max);
  /// Put the distance between DistanceMin and DistanceMax by a factor (limited to 0..1).
  void SetDistance(float distanceFactor);
  void EnableOrbit() { set_enabled(true); }
  void DisableOrbit() { set_enabled(false); }

  void awake() override;
  void late_update() override;

 protected:
  /// Place the camera `distance` behind the target along a view of (pitch, yaw).
  void SetRotation(float pitch, float yaw, float distance);
};

}  // namespace game
