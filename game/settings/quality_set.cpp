/*
 * Sorts the device into quality level 0, 1 or 2 by its memory on the first start, then leaves the
 * level alone. The stored flag is tested before anything else, so a level chosen later is not
 * overwritten.
 */
#include "game/settings/quality_set.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/state/keys.h"

namespace game {

void quality_set::start() {
  engine::Preferences& p = world().prefs();
  if (keys::ab_qualityset.get(p) != 0) return;
  keys::ab_qualityset.set(p, 1);
  const engine::Device& d = world().device();
  lowestramsize = static_cast<float>(d.system_memory_mb);
  graphicmemory = static_cast<float>(d.graphics_memory_mb);
  engine::Platform& platform = world().service<engine::Platform>();
  // Either shortage is enough: 8000 MB of system memory with 512 MB of graphics memory still gives
  // level 0. Past this test only system memory decides.
  if (graphicmemory < 1000 || lowestramsize < 2000) {
    platform.set_quality_level(0);
    engine::debug_log("qualit+++0");
  } else if (lowestramsize > 2000 && lowestramsize < 3000) {
    platform.set_quality_level(1);
    engine::debug_log("qualit+++1");
  } else if (lowestramsize > 3000) {
    platform.set_quality_level(2);
    engine::debug_log("qualit++++2");
  }
  // Exactly 2000 or 3000 MB: the level stays as it is.
  engine::debug_log("qualit++++2" + std::to_string(platform.quality_level()));
}

STUNT_REGISTER_AS(quality_set, "quality_set") {
  c.field("lowestramsize", &quality_set::lowestramsize);
  c.field("graphicmemory", &quality_set::graphicmemory);
}

}  // namespace game
