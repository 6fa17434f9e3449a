/*
 * Mutes one music source on enable and restores the stored `sound` volume on disable, touching the
 * source only while it is live.
 */
#include "game/settings/sound_volum_handle.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/state/keys.h"

namespace game {

void sound_volum_handle::on_enable() {
  if (bgmusic && world().is_live(bgmusic)) bgmusic->volume = 0;
}

void sound_volum_handle::on_disable() {
  if (!bgmusic || !world().is_live(bgmusic)) return;
  const float s = keys::sound.get(world().prefs());
  // A stored value that is not a number restores silence.
  bgmusic->volume = std::isnan(s) ? 0.0f : s;
}

STUNT_REGISTER_AS(sound_volum_handle, "sound_volum_handle") {
  c.field("bgmusic", &sound_volum_handle::bgmusic);
}

}  // namespace game
