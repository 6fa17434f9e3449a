// endpartiii: switches from the vehicle camera rig to the ending camera when the car arrives.
#pragma once

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class endpartiii : public engine::Component {
 public:
  engine::GameObject* vhccam = nullptr;    // vehicle camera rig
  engine::GameObject* endingcam = nullptr; // ending camera

  void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
