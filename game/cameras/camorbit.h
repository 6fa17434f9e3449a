// camorbit: a turntable camera that turns about a fixed point at a constant rate, x x 0.25
// degrees per frame whatever the frame time. The point is taken from `target` on the first frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace game {

class camorbit : public engine::Component {
 public:
  engine::GameObject* target = nullptr;  // the object to turn about
  float x = 0;                           // turn step: x x 0.25 degrees per frame
  // The turn direction: the first set one in the order up, down, right, left applies.
  bool up = false, down = false, left = false, right = false;
  engine::Vec3 point{};  // the turning point

  void start() override;
  void update() override;
};

/// Turn an object about a world axis through a point by degrees (position and orientation).
void rotate_around(engine::GameObject& o, engine::Vec3 point, engine::Vec3 axis, float degrees);

}  // namespace game
