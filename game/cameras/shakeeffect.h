// shakeeffect: shakes a camera for shakeDuration seconds (an editor value or an animation sets
// it), each frame at a random point within shakeAmount of where it was when enabled, and puts it
// back exactly there when the time is used up.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace game {

class shakeeffect : public engine::Component {
 public:
  engine::GameObject* camTransform = nullptr;  // the shaken object; its own object when unset
  float shakeDuration = 0;                     // seconds of shaking left
  float shakeAmount = 0.7f;
  float decreaseFactor = 1;
  engine::Vec3 originalPos{};  // the local position at enable

  void awake() override;
  void on_enable() override;
  void update() override;
};

}  // namespace game
