/*
 * Swaps the two camera objects when a collider tagged Player enters; nothing here swaps them back.
 */
#include "game/level/endpartiii.h"

#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "game/level/level_refs.h"

namespace game {

void endpartiii::on_trigger_enter(engine::Collider& other) {
  if (!other.game_object().compare_tag("Player")) return;
  // Off before on, so this swap never has both active.
  set_active_ref(vhccam, false, *this, "vhccam");
  set_active_ref(endingcam, true, *this, "endingcam");
}

STUNT_REGISTER_AS(endpartiii, "endpartiii") {
  c.field("vhccam", &endpartiii::vhccam);
  c.field("endingcam", &endpartiii::endingcam);
}

}  // namespace game
