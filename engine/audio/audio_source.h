// AudioSource: plays one clip by name. Headless, a clip is its name and its length; the source
// counts as playing until that many seconds of real time have passed since play (or until
// stopped, for a looping clip). Deactivating the object or disabling the source stops it.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  /// Clip resource name.
  std::string clip;
  /// Clip length in seconds (real time).
  float length = 1.0f;
  /// Source volume 0..1 (the master volume applies on top).
  float volume = 1.0f;
  bool loop = false;
  /// Background music: the music setting's volume applies on top of the master volume.
  bool music = false;
  /// Play each time the source becomes enabled and active.
  bool play_on_awake = false;

  /// Start the clip from the beginning; does nothing (and says so in the log) while the source
  /// is inactive or disabled.
  void play();
  /// Stop the clip.
  void stop();
  /// Return whether the clip is playing: since play, for `length` real seconds unless looping,
  /// and only while the source is active and enabled.
  bool is_playing() const;
  /// Return the real time of the last play, or a negative number when never played.
  double play_started() const { return started_; }
  /// Replace the clip (and its length); stops what was playing.
  void set_clip(std::string name, float clip_length);

  void on_enable() override;
  void on_disable() override;

  /// Operation "Play" for bindings.
  void Play() { play(); }
  /// Operation "Stop" for bindings.
  void Stop() { stop(); }

 private:
  double started_ = -1;
  bool playing_ = false;
};

}  // namespace engine
