/*
 * Keeps one hold on the stick, by mouse or touch, and turns the pointer's offset into the two axis
 * values. Each update first continues, starts or ends a hold, and then lets the keys write the
 * axes if nothing holds the stick.
 */
#include "engine/vehicle/joystick.h"

#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {

void Joystick::press(Vec2 pos) {
  held_ = true;
  drag(pos);
}

void Joystick::drag(Vec2 pos) {
  if (!held_) return;
  Vec2 d = pos - center;
  float r = radius > 1 ? radius : 1;
  // With radius 120, an offset of (60, 0) gives 0.5; (120, 120) gives (1, 1), which is scaled back
  // to about (0.71, 0.71).
  float x = d.x / r, y = d.y / r;
  float len = std::sqrt(x * x + y * y);
  if (len > 1) {
    x /= len;
    y /= len;
  }
  horizontal = x;
  vertical = y;
}

void Joystick::release() {
  held_ = false;
  held_by_mouse_ = false;
  horizontal = 0;
  vertical = 0;
}

void Joystick::update() {
  const InputState& in = world().input();
  auto inside = [this](Vec2 p) {
    Vec2 d = p - center;
    return d.x * d.x + d.y * d.y <= radius * radius;
  };
  if (held_by_mouse_) {
    if (in.mouse_held) drag(in.mouse_position);
    else release();
  } else if (!held_ && in.mouse_pressed && inside(in.mouse_position)) {
    press(in.mouse_position);
    // Marks the hold as the mouse's, so the touch branch does not release it next frame for want
    // of a finger.
    held_by_mouse_ = true;
  } else if (!held_by_mouse_) {
    // Touches: the first one on the stick holds it.
    bool found = false;
    for (const Touch& t : in.touches) {
      // Once held, the touch may slide outside the radius and still steer.
      if (held_ || inside(t.position)) {
        if (!held_) press(t.position);
        else drag(t.position);
        found = true;
        break;
      }
    }
    if (!found && held_) release();
  }
  // Also runs in the frame of a release; with no key down it writes zeros.
  if (!held_ && keyboard) {
    horizontal = (in.key(Key::Right) || in.key(Key::D) ? 1.0f : 0.0f) -
                 (in.key(Key::Left) || in.key(Key::A) ? 1.0f : 0.0f);
    vertical = (in.key(Key::Up) || in.key(Key::W) ? 1.0f : 0.0f) -
               (in.key(Key::Down) || in.key(Key::S) ? 1.0f : 0.0f);
  }
}

void Joystick::on_disable() { release(); }

STUNT_REGISTER_AS(Joystick, "Joystick") {
  c.field("horizontal", &Joystick::horizontal);
  c.field("vertical", &Joystick::vertical);
  c.field("center", &Joystick::center);
  c.field("radius", &Joystick::radius);
  c.field("keyboard", &Joystick::keyboard);
}

}  // namespace engine
