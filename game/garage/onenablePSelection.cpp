#include "game/garage/onenablePSelection.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace game {

void onenablePSelection::on_enable() {
  if (Penel) Penel->set_active(true);
}

STUNT_REGISTER(onenablePSelection) { c.field("Penel", &onenablePSelection::Penel); }

}  // namespace game
