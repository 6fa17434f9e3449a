// stars_levelbtn: the three star images of one level button of the main menu, showing the stars
// of the last completed run of that level each time the button is enabled.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class stars_levelbtn : public engine::Component {
 public:
  engine::GameObject* star1 = nullptr;
  engine::GameObject* star2 = nullptr;
  engine::GameObject* star3 = nullptr;
  int32_t level = 0;  // the button's 1-based level number
  int32_t mode = 0;   // star key prefix: 0 stunts, 1 deadly, 2 mega ramp, 3 time trial

  void on_enable() override;
};

}  // namespace game
