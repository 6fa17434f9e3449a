// Loading_Exit: a timed bar that swaps two panels when it fills and loads nothing.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace game {

class Loading_Exit : public engine::Component {
 public:
  engine::GameObject* This_P = nullptr;  // shown while the bar runs
  engine::GameObject* Next_P = nullptr;  // shown once it is full
  engine::Slider* slider = nullptr;
  engine::Text* displayText = nullptr;
  float Speed = 0;
  float currentValue = 0;
  int32_t check = 0;

  void awake() override;
  void start() override;
  void on_enable() override;
  void update() override;
  void on_disable() override;

 private:
  void reset();
};

}  // namespace game
