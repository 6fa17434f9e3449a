// ThirdPersonInput: walks the on-foot character with the joystick and turns its follow camera
// with the touch-drag area.
#pragma once

#include "engine/core/component.h"

namespace engine {
class CharacterController;
class GameObject;
class Joystick;
}  // namespace engine

namespace game {

class FixedTouchField;

class ThirdPersonInput : public engine::Component {
 public:
  engine::Joystick* LeftJoystick = nullptr;
  FixedTouchField* TouchField = nullptr;
  engine::CharacterController* Control = nullptr;  // looked up on the first frame
  float CameraAngle = 0;         // follow camera yaw, degrees
  float CameraAngleSpeed = 0.2f; // degrees per pixel of horizontal drag

  /// Set when the component is created.
  static ThirdPersonInput* inst;

  void awake() override;
  void start() override;
  void update() override;

  /// The camera placed behind the character: the object named "Main Camera".
  engine::GameObject* main_camera() const;
};

}  // namespace game
