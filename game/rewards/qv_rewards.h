// qv_rewards: the reward card after a completed level. Each time it is enabled (once per
// completed level) it counts one more card in `Rewards`, shows the card face the schedule gives
// (paint, rims or spoiler; none after 27 cards) and stores the category of the first face shown
// in `Reward_numb`, which the garage's customization panel reads when the player comes back to
// the menu with the next button.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class qv_rewards : public engine::Component {
 public:
  engine::GameObject* rewaBtn = nullptr;
  // The three card faces, and the second piece of each, shown once the category is fixed.
  engine::GameObject* Rewards_color = nullptr;
  engine::GameObject* Rewards_Rims = nullptr;
  engine::GameObject* Rewards_Spoiler = nullptr;
  engine::GameObject* Rewards_color1 = nullptr;
  engine::GameObject* Rewards_Rims1 = nullptr;
  engine::GameObject* Rewards_Spoiler1 = nullptr;
  /// The card count read back from `Rewards`.
  int32_t rewards = 0;

  /// Categories of `Reward_numb`.
  enum Category : int32_t { kNone = 0, kPaint = 1, kRims = 2, kSpoiler = 3 };
  /// Return the card face of the c-th card: paint, rims or spoiler, or none past the 27th.
  static Category card_for(int32_t c);

  void awake() override;
  void on_enable() override;
};

/// A component of the reward card's video button; it has no fields and no behaviour.
class qv_rewardedvideo : public engine::Component {};

}  // namespace game
