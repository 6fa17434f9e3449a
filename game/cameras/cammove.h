// cammove: moves its object at a constant speed along the chosen directions of its own axes.
#pragma once

#include "engine/core/component.h"

namespace game {

class cammove : public engine::Component {
 public:
  bool forward = false, back = false, left = false, right = false, up = false, down = false;
  float speed = 0;  // scene units per second

  void update() override;
};

}  // namespace game
