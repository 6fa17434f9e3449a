// rotation1: spins its object at `speed` degrees a second about each chosen axis of its own.
#pragma once

#include "engine/core/component.h"

namespace game {

class rotation1 : public engine::Component {
 public:
  bool x = false, y = false, z = false;
  float speed = 5;  // degrees per second

  void update() override;
};

}  // namespace game
