#include "game/cameras/Arrow_Navigation.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

Arrow_Navigation* Arrow_Navigation::instance = nullptr;

void Arrow_Navigation::awake() { instance = this; }

void Arrow_Navigation::start() {
  if (!target) target = world().find_with_tag("Player");
}

void Arrow_Navigation::late_update() {
  // The target is a scene object of the same scene; it goes away only with the arrow itself.
  // look_at's turn in fewer sums: only the view reads the arrow's rotation.
  if (!target) return;
  engine::GameObject& self = game_object();
  const engine::Vec3 d = target->position() - self.position();
  if (d.length_sq() >= 1e-12f) self.set_rotation(engine::Quat::view_rotation(d));
}

STUNT_REGISTER_AS(Arrow_Navigation, "Arrow_Navigation") {
  c.field("target", &Arrow_Navigation::target);
  c.instance_field("instance", &Arrow_Navigation::instance);
}

}  // namespace game
