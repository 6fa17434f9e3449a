/*
 * Passes a chosen quality level on to the platform and shows the marker whose index equals the
 * level in use. Start and each accepted choice refresh from the level the platform reports.
 */
#include "game/settings/QualityChoice.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/menu/menu_refs.h"

namespace game {

void QualityChoice::start() { show(); }

void QualityChoice::SetQuality(int32_t level) {
  if (level < 0 || level > 2) {
    menu::report(*this, "quality level " + std::to_string(level) + " is not 0, 1 or 2: ignored");
    return;
  }
  world().service<engine::Platform>().set_quality_level(level);
  show();
}

void QualityChoice::show() {
  const int level = world().service<engine::Platform>().quality_level();
  // With level 1, entry 1 is shown and the others hidden; unset entries are skipped.
  for (size_t i = 0; i < markers.size(); ++i)
    if (markers[i]) markers[i]->set_active(static_cast<int>(i) == level);
}

STUNT_REGISTER_AS(QualityChoice, "QualityChoice") {
  c.field("markers", &QualityChoice::markers);
  c.op("SetQuality", &QualityChoice::SetQuality);
}

}  // namespace game
