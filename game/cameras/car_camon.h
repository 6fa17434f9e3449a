// car_camon: on the car-selection panel; each time the panel opens it switches from the main
// camera to the car-selection camera. Closing the panel switches nothing back (the menu's back
// buttons do that).
#pragma once

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class car_camon : public engine::Component {
 public:
  engine::GameObject* maincam = nullptr;
  engine::GameObject* selection_cam = nullptr;

  void on_enable() override;
};

}  // namespace game
