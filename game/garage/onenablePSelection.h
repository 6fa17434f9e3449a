// onenablePSelection: shows a sub-panel (`Penel`) each time its object is enabled.
#pragma once

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class onenablePSelection : public engine::Component {
 public:
  engine::GameObject* Penel = nullptr;

  void on_enable() override;
};

}  // namespace game
