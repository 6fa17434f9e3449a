// MotionBlur: the camera's motion-blur effect. It is on while the component is enabled; the
// renderer reads `amount` when it draws.
#pragma once

#include "engine/core/component.h"

namespace engine {

class MotionBlur : public Component {
 public:
  /// 0..1 strength.
  float amount = 0.6f;
  /// Return whether the effect is drawn now.
  bool active() const { return is_active_and_enabled(); }
};

}  // namespace engine
