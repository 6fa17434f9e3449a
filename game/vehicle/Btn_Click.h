// Btn_Click: the button click sound.
#pragma once

#include "engine/core/component.h"

namespace engine {
class AudioSource;
}

namespace game {

class Btn_Click : public engine::Component {
 public:
  engine::AudioSource* btn = nullptr;

  /// Set when the component is created.
  static Btn_Click* inst;

  /// Play the click.
  void Click();

  void awake() override;
};

}  // namespace game
