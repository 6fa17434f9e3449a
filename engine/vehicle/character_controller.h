// CharacterController: a walking character. Each frame it takes a horizontal and a vertical move
// input (-1..1) and moves the object relative to the camera's heading, turning to face where it
// walks. With a RigidBody on the object it sets the body's horizontal velocity; without one it
// moves the transform.
#pragma once

#include "engine/core/component.h"

namespace engine {

class CharacterController : public Component {
 public:
  /// The view the inputs are relative to; the object named "Main Camera" when null, world axes
  /// when there is none.
  GameObject* camera = nullptr;
  float move_speed = 4;
  /// Degrees per second.
  float turn_speed = 540;
  /// Move inputs, -1..1; set every frame by the game (kept until changed).
  float horizontal = 0;
  float vertical = 0;

  /// Set both move inputs.
  void move(float h, float v) { horizontal = h; vertical = v; }

  void update() override;
};

}  // namespace engine
