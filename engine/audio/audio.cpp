/*
 * Keeps the volume settings and the current backend, and passes volume changes on to it. The
 * master volume lives in the world's device data, while the music volume is held here.
 */
#include "engine/audio/audio.h"

#include <cmath>

#include "engine/audio/audio_source.h"

namespace engine {

void NullAudioBackend::play(const AudioSource&, const PlayRecord& what) { plays_.push_back(what); }

void NullAudioBackend::stop(const AudioSource&) { ++stops_; }

Audio::Audio(World& w) : world_(w), backend_(std::make_unique<NullAudioBackend>()) {}

float Audio::master_volume() const {
  const float v = world_.device().master_volume;
  // The device field can be written without passing the setter, so the value is checked again on
  // reading.
  return std::isnan(v) ? 1.0f : clamp01(v);
}

void Audio::set_master_volume(float v) {
  if (std::isnan(v)) return;
  v = clamp01(v);
  world_.device().master_volume = v;
  backend_->set_master_volume(v);
}

void Audio::set_music_volume(float v) {
  if (std::isnan(v)) return;
  music_volume_ = clamp01(v);
  backend_->set_music_volume(music_volume_);
}

float Audio::heard_volume(const AudioSource& s) const {
  float v = (std::isnan(s.volume) ? 0.0f : clamp01(s.volume)) * master_volume();
  // A music source at 0.5 with master 0.8 and music 0.5 is heard at 0.2.
  if (s.music) v *= music_volume_;
  return v;
}

void Audio::set_backend(std::unique_ptr<AudioBackend> b) {
  if (!b) b = std::make_unique<NullAudioBackend>();
  backend_ = std::move(b);
  // A new backend has missed earlier volume changes, so it is given both now.
  backend_->set_master_volume(master_volume());
  backend_->set_music_volume(music_volume_);
}

// The cast also matches a backend derived from the null one.
NullAudioBackend* Audio::null_backend() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

const std::vector<PlayRecord>& Audio::plays() {
  static const std::vector<PlayRecord> none;
  NullAudioBackend* n = null_backend();
  return n ? n->plays() : none;
}

int Audio::play_count(const std::string& clip) {
  int n = 0;
  for (const PlayRecord& p : plays())
    if (p.clip == clip) ++n;
  return n;
}

}  // namespace engine
