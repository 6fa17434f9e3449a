// SdlAudioBackend: mixes every playing AudioSource's clip into the SDL audio device, with the
// master volume on top (and the music volume on music sources), plus the car's engine sound (a
// synthesised drone whose pitch and volume the front end sets from the car's speed and
// throttle). It keeps the null backend's
// record of plays, so what a script can read is the same with or without speakers.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio.h"

namespace engine {

class SdlAudioBackend : public NullAudioBackend {
 public:
  /// Open the default audio device and read the clips (WAV files) in clip_dir. Null with the
  /// reason when there is no device; a missing clip is reported once and plays as silence.
  static std::unique_ptr<SdlAudioBackend> open(const std::string& clip_dir, std::string& error);
  ~SdlAudioBackend() override;

  void play(const AudioSource& source, const PlayRecord& what) override;
  void stop(const AudioSource& source) override;
  void set_master_volume(float v) override;
  /// Apply the music volume to the music sources' sounds, those playing too.
  void set_music_volume(float v) override;
  /// Set the engine sound: its pitch in Hz (0 silences it) and its volume 0..1.
  void set_engine(float pitch_hz, float volume);
  /// Stop the sounds of sources that are no longer live (their scene was unloaded) or that
  /// `playing` no longer counts as playing.
  void prune(const std::function<bool(const AudioSource*)>& playing);
  /// Return the number of sounds playing now (the engine sound not counted).
  int voices() const;
  /// Return the clips read, by name.
  int clips_loaded() const;

  struct Impl;

 private:
  SdlAudioBackend();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
