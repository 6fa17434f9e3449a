/*
 * Turns a stored star count into three on/off images when the component is enabled. The mode and
 * level fields choose the preference key, and a bad mode or count ends the work with a log line
 * before any image is touched.
 */
#include "game/menu/stars_levelbtn.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/menu/menu_refs.h"
#include "game/state/keys.h"

namespace game {

void stars_levelbtn::on_enable() {
  if (mode < keys::kStarsStunts || mode > keys::kStarsTimeTrial) {
    menu::report(*this, "mode " + std::to_string(mode) + " is not a star prefix (0 to 3)");
    return;
  }
  const keys::BuiltIntKey key = keys::star_key(mode, level);
  const int32_t s = key.get(world().prefs());
  if (s < 0 || s > 3) {
    // Not a star count: the stars stay as the scene has them.
    menu::report(*this, key.name + " " + std::to_string(s) + " is not 0 to 3: stars left as they are");
    return;
  }
  // Each image is set on or off, so a count of 2 also clears a third star lit by an earlier
  // enable.
  menu::set_active(star1, s >= 1, *this, "star1");
  menu::set_active(star2, s >= 2, *this, "star2");
  menu::set_active(star3, s >= 3, *this, "star3");
}

STUNT_REGISTER_AS(stars_levelbtn, "stars_levelbtn") {
  c.field("star1", &stars_levelbtn::star1);
  c.field("star2", &stars_levelbtn::star2);
  c.field("star3", &stars_levelbtn::star3);
  c.field("level", &stars_levelbtn::level);
  c.field("mode", &stars_levelbtn::mode);
}

}  // namespace game
