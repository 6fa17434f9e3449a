// FixedTouchField: a touch-drag area; TouchDist is how far its pointer moved since last frame.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer.h"

namespace game {

class FixedTouchField : public engine::Component, public engine::PointerHandler {
 public:
  engine::Vec2 TouchDist{};   // pixels moved since the previous frame; zero when not pressed
  engine::Vec2 PointerOld{};  // pointer position at the previous frame
  int32_t PointerId = 0;
  bool Pressed = false;

  void on_pointer_down(const engine::PointerEvent& e) override;
  void on_pointer_up(const engine::PointerEvent& e) override;
  void update() override;
};

}  // namespace game
