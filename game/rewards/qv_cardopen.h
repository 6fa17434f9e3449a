// qv_cardopen: the opening of the reward card, a timeline of delayed calls in game time: the
// flare and its sound, the card face 2 s later, and its button 0.8 s after that.
#pragma once

#include "engine/core/component.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

class qv_cardopen : public engine::Component {
 public:
  engine::GameObject* openflare = nullptr;
  engine::GameObject* cardopen_show = nullptr;
  engine::GameObject* cardbtn = nullptr;
  engine::AudioSource* open_packet = nullptr;
  engine::AudioSource* move2 = nullptr;
  engine::AudioSource* card_select = nullptr;

  /// Start the opening (bound to the card's button).
  void Startani();
  /// Show the card face (a delayed call of Startani; also bound to the animation).
  void card_appear();
  /// Hide the flare.
  void packed_open();
  /// Play the selection sound and show the card's button.
  void car_select_play();
};

}  // namespace game
