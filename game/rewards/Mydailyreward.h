// Mydailyreward: the main menu's eight-day reward calendar. Each claim grants the pending day's
// reward (coins, an unlock or a car), marks the day claimed, shows the reward's text and hides
// the claim button; the claim count-down (rewardtimecalculator) brings the button back 23 h
// 58 min later. `reward` holds the number of days claimed (0 to 7).
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class Mydailyreward : public engine::Component {
 public:
  engine::GameObject* claimbtn = nullptr;
  // Claimed markers of days 1 to 7 (day 8 has none).
  engine::GameObject* d1claimed = nullptr;
  engine::GameObject* d2claimed = nullptr;
  engine::GameObject* d3claimed = nullptr;
  engine::GameObject* d4claimed = nullptr;
  engine::GameObject* d5claimed = nullptr;
  engine::GameObject* d6claimed = nullptr;
  engine::GameObject* d7claimed = nullptr;
  // The day whose reward the next claim grants; at most one is true.
  bool d1 = false, d2 = false, d3 = false, d4 = false, d5 = false, d6 = false, d7 = false,
       d8 = false;
  engine::Text* rewardText = nullptr;

  void start() override;
  /// Grant the pending day (bound to the claim button).
  void Getreward();

 private:
  std::array<bool*, 8> days();
  std::array<engine::GameObject*, 7> markers() const;
  void grant(int day);
};

}  // namespace game
