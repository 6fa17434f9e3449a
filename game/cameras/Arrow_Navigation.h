// Arrow_Navigation: the guide arrow of the gameplay HUD. After each frame's updates it turns its
// object to look at `target` (the player's car, set by the gameplay controller at level start).
#pragma once

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class Arrow_Navigation : public engine::Component {
 public:
  engine::GameObject* target = nullptr;

  /// The arrow created most recently.
  static Arrow_Navigation* instance;

  void awake() override;
  void late_update() override;
};

}  // namespace game
