#include "game/settings/SkyBox_Chg.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/render_data.h"
#include "game/state/keys.h"

namespace game {

void SkyBox_Chg::Sky_Class() { keys::SkyBox.set(world().prefs(), "cla"); }
void SkyBox_Chg::Sky_Day() { keys::SkyBox.set(world().prefs(), "day"); }
void SkyBox_Chg::Sky_Clude() { keys::SkyBox.set(world().prefs(), "clu"); }
void SkyBox_Chg::Sky_Rain() { keys::SkyBox.set(world().prefs(), "rai"); }
void SkyBox_Chg::Sky_Night() { keys::SkyBox.set(world().prefs(), "nig"); }
void SkyBox_Chg::Sky_FreeMode() { keys::SkyBox.set(world().prefs(), "fre"); }

namespace {
// The sky draws from a random source of its own: drawing a sky must not change what the game's
// own draws give (the stunt bonuses of a completion), so a seeded run stays the same run.
engine::Random& sky_random() {
  static engine::Random r;
  return r;
}
}  // namespace

void SkyBox_Active::awake() {
  const std::string* skies[6] = {&Classic, &Day, &Clude, &Rain, &Night, &SB_6};
  const int n = sky_random().range(0, 5);
  const std::string& name = *skies[n < 0 || n > 5 ? 0 : n];
  if (name.empty()) {
    engine::log_error("SkyBox_Active: sky material " + std::to_string(n) + " is not set");
    return;
  }
  world().service<engine::Sky>().set_material(name);
}

STUNT_REGISTER_AS(SkyBox_Chg, "SkyBox_Chg") {
  c.op("Sky_Class", &SkyBox_Chg::Sky_Class);
  c.op("Sky_Day", &SkyBox_Chg::Sky_Day);
  c.op("Sky_Clude", &SkyBox_Chg::Sky_Clude);
  c.op("Sky_Rain", &SkyBox_Chg::Sky_Rain);
  c.op("Sky_Night", &SkyBox_Chg::Sky_Night);
  c.op("Sky_FreeMode", &SkyBox_Chg::Sky_FreeMode);
}

STUNT_REGISTER_AS(SkyBox_Active, "SkyBox_Active") {
  c.field("Classic", &SkyBox_Active::Classic);
  c.field("Day", &SkyBox_Active::Day);
  c.field("Clude", &SkyBox_Active::Clude);
  c.field("Rain", &SkyBox_Active::Rain);
  c.field("Night", &SkyBox_Active::Night);
  c.field("SB_6", &SkyBox_Active::SB_6);
}

}  // namespace game
