#include "game/level/ReviveOffer.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "game/gameplay/GLPlayUI.h"
#include "game/level/level_refs.h"

namespace game {

void ReviveOffer::update() {
  // One liveness check of the controller a frame; without one there is no offer to show.
  GLPlayUI* u = live_instance(GLPlayUI::inst, "GLPlayUI");
  const bool running = u && u->rslider;
  if (!have_ref(panel, *this, "panel")) return;
  if (panel->active_self() != running) panel->set_active(running);
}

STUNT_REGISTER_AS(ReviveOffer, "ReviveOffer") {
  c.field("panel", &ReviveOffer::panel);
}

}  // namespace game
