// sound_play_ani: an animation event that plays one sound of a list.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class AudioSource;
}

namespace game {

class sound_play_ani : public engine::Component {
 public:
  std::vector<engine::AudioSource*> slide;

  /// Play slide[i].
  void qv_soundplayu(int32_t i);
};

}  // namespace game
