// anioff: animation events that end a dance or slow-motion animation.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class anioff : public engine::Component {
 public:
  engine::Animator* ani = nullptr;
  engine::GameObject* dance = nullptr;

  /// Set the bool parameter "end" of ani.
  void aniboobend();
  /// Back to normal speed and hide dance.
  void anioffcall();
};

}  // namespace game
