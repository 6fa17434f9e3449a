/*
 * Turns a camera about a point that start fixes once, so a target that moves later is not
 * followed. update picks one axis from the direction flags and lets rotate_around do the turn.
 */
#include "game/cameras/camorbit.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace game {

void rotate_around(engine::GameObject& o, engine::Vec3 point, engine::Vec3 axis, float degrees) {
  const engine::Quat q = engine::Quat::angle_axis(degrees, axis);
  // Turning the offset from the point keeps the distance to it; turning the orientation by the
  // same q keeps the point at the same place in view.
  o.set_position(point + q * (o.position() - point));
  o.set_rotation(q * o.rotation());
}

void camorbit::start() {
  if (!target) {
    engine::debug_log("camorbit on '" + game_object().name() + "': no target; turning about " +
                      "its own place");
    point = game_object().position();
    return;
  }
  point = target->position();
  game_object().look_at(point);
}

void camorbit::update() {
  engine::Vec3 axis;
  if (up) axis = {-1, 0, 0};
  else if (down) axis = {1, 0, 0};
  else if (right) axis = {0, 1, 0};
  else if (left) axis = {0, -1, 0};
  else return;
  // With x = 4 this is 1 degree a frame, so 60 degrees a second at 60 frames.
  rotate_around(game_object(), point, axis, x * 0.25f);
}

STUNT_REGISTER(camorbit) {
  c.field("target", &camorbit::target);
  c.field("x", &camorbit::x);
  c.field("up", &camorbit::up);
  c.field("down", &camorbit::down);
  c.field("left", &camorbit::left);
  c.field("right", &camorbit::right);
  c.field("point", &camorbit::point);
}

}  // namespace game
