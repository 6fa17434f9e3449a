// OffObjects: hides a group of objects when its own object comes up.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class OffObjects : public engine::Component {
 public:
  std::vector<engine::GameObject*> objects;

  void on_enable() override;
};

}  // namespace game
