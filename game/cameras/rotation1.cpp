/*
 * Turns its object a little each frame about the axes that are switched on, scaled by the frame
 * time.
 */
#include "game/cameras/rotation1.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

void rotation1::update() {
  engine::GameObject& o = game_object();
  const float step = speed * world().delta_time();
  const struct {
    bool on;
    engine::Vec3 axis;
  } turns[] = {{x, engine::Vec3::right()}, {y, engine::Vec3::up()}, {z, engine::Vec3::forward()}};
  // Multiplying on the right turns about the object's own axes, so with several flags set each
  // turn starts from the axes the previous one left, in the order x, y, z.
  for (const auto& t : turns)
    if (t.on) o.set_local_rotation(o.local_rotation() * engine::Quat::angle_axis(step, t.axis));
}

STUNT_REGISTER(rotation1) {
  c.field("x", &rotation1::x);
  c.field("y", &rotation1::y);
  c.field("z", &rotation1::z);
  c.field("speed", &rotation1::speed);
}

}  // namespace game
