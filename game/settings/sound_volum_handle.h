// sound_volum_handle: silences the background music while its object is enabled (a panel with
// its own sound, for instance), and gives it the stored volume back when the object goes.
#pragma once

#include "engine/core/component.h"

namespace engine {
class AudioSource;
}

namespace game {

class sound_volum_handle : public engine::Component {
 public:
  engine::AudioSource* bgmusic = nullptr;

  void on_enable() override;
  void on_disable() override;
};

}  // namespace game
