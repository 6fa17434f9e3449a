// Arrow_Navigation: the guide arrow of the levels. After each frame's updates it turns its object
// to look at `target`, the player's car: the gameplay controller sets it when a level starts; an
// arrow that comes up after that takes the car tagged "Player" on its first frame.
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
  void start() override;
  void late_update() override;
};

}  // namespace game
