// Audio service: the master volume and the backend that makes sounds. The null backend keeps
// a record of what was played, for headless runs, tests and the console.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {

class AudioSource;

/// What a backend is asked to play.
struct PlayRecord {
  std::string clip;
  std::string object;  // path of the source's object
  float volume = 1.0f;  // the source's volume (master volume not applied)
  bool loop = false;
  bool music = false;   // a music source: the music volume applies too
  float heard = 1.0f;   // what is heard at play time: volume x master x music volume (music)
  double real_time = 0;  // world real time of the play call
  double game_time = 0;
};

/// Makes the sounds. A source is identified by its address while it plays.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Start a clip for a source (replaces what that source was playing).
  virtual void play(const AudioSource& source, const PlayRecord& what) = 0;
  /// Stop whatever the source plays.
  virtual void stop(const AudioSource& source) = 0;
  /// Apply a new master volume (0..1).
  virtual void set_master_volume(float v) { (void)v; }
  /// Apply a new music volume (0..1), heard on music sources on top of the master volume.
  virtual void set_music_volume(float v) { (void)v; }
};

/// Plays nothing; keeps every play in order.
class NullAudioBackend : public AudioBackend {
 public:
  void play(const AudioSource& source, const PlayRecord& what) override;
  void stop(const AudioSource& source) override;
  /// Return every play so far, in order.
  const std::vector<PlayRecord>& plays() const { return plays_; }
  /// Return how many stops were asked.
  int stops() const { return stops_; }
  /// Forget the record.
  void clear() { plays_.clear(); stops_ = 0; }

 private:
  std::vector<PlayRecord> plays_;
  int stops_ = 0;
};

class Audio : public Service {
 public:
  explicit Audio(World& w);

  /// Return the master volume, 0..1 (kept in world.device().master_volume).
  float master_volume() const;
  /// Set the master volume; clamped to 0..1, NaN ignored.
  void set_master_volume(float v);
  /// Return the music volume, 0..1 (1 until a setting is applied).
  float music_volume() const { return music_volume_; }
  /// Set the music volume; clamped to 0..1, NaN ignored.
  void set_music_volume(float v);
  /// Return the volume a source is heard at: its own volume x master volume, x the music volume
  /// for a music source.
  float heard_volume(const AudioSource& s) const;
  /// Replace the backend (the null backend by default).
  void set_backend(std::unique_ptr<AudioBackend> b);
  AudioBackend& backend() { return *backend_; }
  /// Return the null backend when it is the one in use, else null.
  NullAudioBackend* null_backend();
  /// Return every play recorded by the null backend (empty with another backend).
  const std::vector<PlayRecord>& plays();
  /// Return how many times a clip was played (null backend).
  int play_count(const std::string& clip);

 private:
  World& world_;
  std::unique_ptr<AudioBackend> backend_;
  float music_volume_ = 1.0f;
};

}  // namespace engine
