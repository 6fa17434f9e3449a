/*
 * Turns a source's fields into a play record for the audio service's backend, and judges from the
 * world's real time whether the clip is still running. Enabling and disabling the component drive
 * the same play and stop paths as the bindings.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace engine {

void AudioSource::play() {
  if (!is_active_and_enabled()) {
    debug_log("AudioSource '" + game_object().path() + "': cannot play while inactive");
    return;
  }
  World& w = world();
  started_ = w.real_time();
  playing_ = true;
  PlayRecord r;
  r.clip = clip;
  r.object = game_object().path();
  r.volume = clamp01(volume);
  r.loop = loop;
  r.music = music;
  r.heard = w.service<Audio>().heard_volume(*this);
  r.real_time = w.real_time();
  r.game_time = w.game_time();
  w.service<Audio>().backend().play(*this, r);
}

void AudioSource::stop() {
  if (!playing_) return;
  playing_ = false;
  // Looks the service up without requiring it, so stopping works when there is none.
  if (auto* a = world().find_service<Audio>()) a->backend().stop(*this);
}

// playing_ stays set after a clip runs out; the end is worked out from the time. A 2 second clip
// started at 10 counts as playing until 12.
bool AudioSource::is_playing() const {
  if (!playing_ || !is_active_and_enabled()) return false;
  if (loop) return true;
  // A clip of length 0 (or a broken length) has ended as soon as it began.
  return world().real_time() < started_ + static_cast<double>(length);
}

void AudioSource::set_clip(std::string name, float clip_length) {
  // Stop first, while the fields still describe the clip being played.
  stop();
  clip = std::move(name);
  length = clip_length;
}

void AudioSource::on_enable() {
  if (play_on_awake) play();
}

void AudioSource::on_disable() { stop(); }

STUNT_REGISTER_AS(AudioSource, "AudioSource") {
  c.field("clip", &AudioSource::clip);
  c.field("length", &AudioSource::length);
  c.field("volume", &AudioSource::volume);
  c.field("loop", &AudioSource::loop);
  c.field("play_on_awake", &AudioSource::play_on_awake);
  c.field("music", &AudioSource::music);
  c.op("Play", &AudioSource::Play);
  c.op("Stop", &AudioSource::Stop);
}

}  // namespace engine
