// soundplay: animation events that play one sound and stop their own animator.
#pragma once

#include "engine/core/component.h"

namespace engine {
class AudioSource;
}

namespace game {

class soundplay : public engine::Component {
 public:
  engine::AudioSource* slide = nullptr;

  /// Play slide unless it is already playing.
  void soundplayu();
  /// Disable the animator on this object.
  void anioff();
};

}  // namespace game
