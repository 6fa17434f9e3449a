// chk_triggers: an interaction zone for the character on foot: interact button, guide arrow and
// a screen fade.
#pragma once

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

class chk_triggers : public engine::Component {
 public:
  engine::GameObject* Interact = nullptr;    // interact button
  engine::GameObject* jump = nullptr;        // jump button
  engine::GameObject* followarrow = nullptr; // guide arrow
  engine::Image* fade = nullptr;             // fade overlay

  /// The interact button: arrow for 5 s, hide the pick collider, fade for 0.5 s.
  void go_in();
  void arrow_on();
  void arrow_of();
  void Fade_on();
  void Fade_off();

  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;
};

}  // namespace game
