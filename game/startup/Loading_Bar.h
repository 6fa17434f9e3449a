// Loading_Bar: a timed bar that follows no load. One second after it first fills it hides Obj
// and loads Next_Scene synchronously; disabling it resets the bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace game {

class Loading_Bar : public engine::Component {
 public:
  std::string Next_Scene;
  std::vector<engine::GameObject*> Obj;  // hidden just before the load
  engine::Slider* slider = nullptr;
  engine::Text* displayText = nullptr;
  float Speed = 0;         // growth of currentValue per frame
  float currentValue = 0;  // raw value; the bar shows time scale × value / 100
  int32_t check = 0;       // 1 once the bar has completed

  void awake() override;
  void start() override;
  void update() override;
  void on_disable() override;
  /// Hide Obj and load Next_Scene.
  void wait();

 private:
  void reset();
};

}  // namespace game
