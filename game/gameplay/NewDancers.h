// NewDancers: shows a group of objects together with its own object.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class NewDancers : public engine::Component {
 public:
  std::vector<engine::GameObject*> newDancers;

  void on_enable() override;
  void on_disable() override;
};

}  // namespace game
