/*
 * Shifts its object every frame along its own axes, for as long as the matching direction flags
 * are set.
 */
#include "game/cameras/cammove.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

void cammove::update() {
  engine::GameObject& o = game_object();
  const float step = speed * world().delta_time();
  const struct {
    bool on;
    engine::Vec3 dir;
  } moves[] = {{forward, o.forward()}, {back, -o.forward()}, {up, o.up()},
               {down, -o.up()},        {left, -o.right()},   {right, o.right()}};
  // Every set flag adds a full step: forward with back cancels out, while forward with right
  // travels about 1.41 times as far as one alone.
  for (const auto& m : moves)
    if (m.on) o.set_position(o.position() + m.dir * step);
}

STUNT_REGISTER(cammove) {
  c.field("forward", &cammove::forward);
  c.field("back", &cammove::back);
  c.field("left", &cammove::left);
  c.field("right", &cammove::right);
  c.field("up", &cammove::up);
  c.field("down", &cammove::down);
  c.field("speed", &cammove::speed);
}

}  // namespace game
