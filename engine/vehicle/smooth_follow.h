// SmoothFollow: a camera that follows its target at a distance and height, easing its height and
// heading towards the target's.
//
// On an object whose camera is switched off (the stunt camera between its stunts) nobody sees
// where it stands: the follow keeps easing its height and heading every frame but leaves the
// object where it is, and places it again in the first frame the camera is on. Something else
// moving the object meanwhile is taken up as it would be every frame.
#pragma once

#include <cstddef>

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
  /// Return false when the object carries a camera that is switched off.
  bool seen();
  TagFinder player_{"Player"};
  // The eased heading and height, good while the object stands as it stood last frame.
  bool kept_ = false;
  float angle_ = 0, height_now_ = 0;
  Vec3 left_position_{};
  Quat left_rotation_{};
  // The object's camera, looked up again when the object gains a component.
  Component* camera_ = nullptr;
  size_t camera_components_seen_ = static_cast<size_t>(-1);
};

}  // namespace engine
