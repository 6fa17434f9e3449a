// controlsscript: the main menu's settings panel: the volume and music sliders and the three
// control-type choices. The volume is the master volume (`sound`); the music slider's value is
// stored divided by 17 (the form saved games hold) and read back multiplied by 17, and is the
// volume of the music sources.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Slider;
}  // namespace engine

namespace game {

class controlsscript : public engine::Component {
 public:
  // One marker per control type; the shown one marks the stored choice.
  engine::GameObject* arrow = nullptr;
  engine::GameObject* steering = nullptr;
  engine::GameObject* tilt = nullptr;
  engine::Slider* volume = nullptr;
  engine::Slider* music = nullptr;

  /// The scale between the music slider and its stored form.
  static constexpr float kMusicScale = 17.0f;

  void start() override;
  /// Master volume = the volume slider; store it as `sound`.
  void volume_set();
  /// Store the music slider / 17 as `music`; the music sources play at the slider's value.
  void music_set();
  /// Store the control type and show its marker.
  void controlsse(int32_t index);

 private:
  void show_markers();
};

/// Apply the stored volume and music setting to the audio when the scene starts (the gameplay
/// scene, which a script may load without the menu before it).
class VolumeSettings : public engine::Component {
 public:
  void start() override;
};

/// The music volume that a stored `music` value stands for (stored x 17, held to 0..1; a value
/// that is not a number gives 1).
float music_volume_of(float stored);

}  // namespace game
