#include "game/settings/controlsscript.h"

#include <cmath>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "game/menu/menu_refs.h"
#include "game/state/keys.h"

namespace game {

float music_volume_of(float stored) {
  if (std::isnan(stored)) return 1.0f;
  const float v = stored * controlsscript::kMusicScale;
  return v < 0 ? 0.0f : v > 1 ? 1.0f : v;
}


void controlsscript::start() {
  engine::Preferences& p = world().prefs();
  engine::Audio& audio = world().service<engine::Audio>();
  // The master volume stays at the stored volume (not at either slider's scene value); a stored
  // value that is not a number leaves the volume and the slider as they are.
  const float s = keys::sound.get(p);
  if (std::isnan(s) || s < 0 || s > 1)
    menu::report(*this, "sound " + std::to_string(s) + " is not 0 to 1: " +
                            (std::isnan(s) ? "ignored" : "held to 0 to 1"));
  if (!std::isnan(s)) {
    audio.set_master_volume(s);
    if (volume) volume->set_value(s);
  }
  if (!volume) menu::report(*this, "volume is not set");
  // The stored music is the slider's value / 17: read it back scaled, so the slider shows what
  // was set.
  const float m = keys::music.get(p);
  if (music) music->set_value(std::isnan(m) ? 0.0f : m * kMusicScale);
  else menu::report(*this, "music is not set");
  audio.set_music_volume(music_volume_of(m));
  if (const int32_t t = keys::controlsset.get(p); t < 0 || t > 2)
    menu::report(*this, "controlsset " + std::to_string(t) + " is not 0, 1 or 2: no marker shown");
  show_markers();
}

void controlsscript::volume_set() {
  if (!volume) return;
  const float v = volume->value();
  world().service<engine::Audio>().set_master_volume(v);
  keys::sound.set(world().prefs(), v);
}

void controlsscript::music_set() {
  if (!music) return;
  const float v = music->value();
  keys::music.set(world().prefs(), v / kMusicScale);
  world().service<engine::Audio>().set_music_volume(v);
}

void controlsscript::controlsse(int32_t index) {
  keys::controlsset.set(world().prefs(), index);
  show_markers();
}

void controlsscript::show_markers() {
  const int32_t t = keys::controlsset.get(world().prefs());
  if (t < 0 || t > 2) return;  // another value leaves the markers as they are
  menu::set_active(arrow, t == 0, *this, "arrow");
  menu::set_active(tilt, t == 1, *this, "tilt");
  menu::set_active(steering, t == 2, *this, "steering");
}

void VolumeSettings::start() {
  engine::Preferences& p = world().prefs();
  // Until the menu's first start has written the settings they read 0: keep the audio as it is
  // rather than silence a game that never showed its settings.
  if (keys::First.get(p) != 1) return;
  engine::Audio& audio = world().service<engine::Audio>();
  audio.set_master_volume(keys::sound.get(p));  // a value that is not a number is ignored
  audio.set_music_volume(music_volume_of(keys::music.get(p)));
}

STUNT_REGISTER_AS(controlsscript, "controlsscript") {
  c.field("arrow", &controlsscript::arrow);
  c.field("steering", &controlsscript::steering);
  c.field("tilt", &controlsscript::tilt);
  c.field("volume", &controlsscript::volume);
  c.field("music", &controlsscript::music);
  c.op("volume_set", &controlsscript::volume_set);
  c.op("music_set", &controlsscript::music_set);
  c.op("controlsse", &controlsscript::controlsse);
}

STUNT_REGISTER_AS(VolumeSettings, "VolumeSettings") {}

}  // namespace game
