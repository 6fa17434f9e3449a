#include "game/vehicle/FixedTouchField.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

void FixedTouchField::on_pointer_down(const engine::PointerEvent& e) {
  Pressed = true;
  PointerId = e.pointer_id;
  PointerOld = e.position;
}

void FixedTouchField::on_pointer_up(const engine::PointerEvent& e) {
  (void)e;
  Pressed = false;
}

void FixedTouchField::update() {
  if (!Pressed) {
    TouchDist = {};
    return;
  }
  const engine::InputState& in = world().input();
  // The touch at list index PointerId, which need not be the finger that pressed; the mouse
  // when there is no such touch.
  engine::Vec2 p = in.mouse_position;
  if (PointerId >= 0 && static_cast<size_t>(PointerId) < in.touches.size())
    p = in.touches[static_cast<size_t>(PointerId)].position;
  TouchDist = p - PointerOld;
  PointerOld = p;
}

STUNT_REGISTER_AS(FixedTouchField, "FixedTouchField") {
  c.field("TouchDist", &FixedTouchField::TouchDist);
  c.field("PointerOld", &FixedTouchField::PointerOld);
  c.field("PointerId", &FixedTouchField::PointerId);
  c.field("Pressed", &FixedTouchField::Pressed);
}

}  // namespace game
