// SmoothFollow: a camera that follows its target at a distance and height, easing its height and
// heading towards the target's.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/tag_finder.h"

namespace engine {

class SmoothFollow : public Component {
 public:
  /// The followed object; the object tagged "Player" when null.
  GameObject* target = nullptr;
  float distance = 10;
  float height = 5;
  float height_damping = 2;
  float rotation_damping = 3;

  void late_update() override;

 private:
  TagFinder player_{"Player"};
  // The heading worked out last frame and the rotation it gave the object.
  bool kept_angle_ = false;
  float angle_ = 0;
  Quat written_{};
};

}  // namespace engine
