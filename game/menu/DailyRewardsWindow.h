// DailyRewardsWindow: the main menu's daily-rewards window. It keeps its own list of seven daily
// gifts, one claim a day: after a claim the next gift waits 24 hours on the local clock. Its
// gifts grant nothing in the game; what the game relies on is its timer, checked once a second
// whether the window is open or not: while a wait runs, the timed mode unlock opens `modebtn`
// 15 minutes after a claim (and at once on later visits once `modlock11` is set).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class DailyRewardsWindow : public engine::Component {
 public:
  /// Seconds between two claims.
  static constexpr int64_t kWait = 24 * 60 * 60;
  /// The timed mode unlock: the mode button opens once the time left is at most this.
  static constexpr int64_t kModeUnlockAt = 85500;

  engine::GameObject* window = nullptr;  // the window's panel (Open / Close)
  engine::Button* claimbtn = nullptr;    // clickable while a gift is ready
  engine::Text* timertxt = nullptr;      // "READY" or the time left
  std::vector<engine::GameObject*> days;  // gift tiles; child 0 claimed mark, child 1 next mark
  engine::Button* modebtn = nullptr;      // the mode button the wait unlocks; child 0 its lock

  void start() override;

  /// Show the window.
  void Open();
  /// Hide the window.
  void Close();
  /// Claim the gift that is ready (nothing when none is).
  void Claim();
  /// Check the timer: labels, claim button, and the timed mode unlock while a wait runs.
  void CheckTimer();

  /// Return the seconds until the next gift (0 when one is ready).
  int64_t seconds_left();
  /// Return whether a gift is ready to claim.
  bool reward_ready() { return seconds_left() <= 0; }

 private:
  void refresh(int64_t left);
  void mode_unlock(int64_t left);
  bool bad_claim_reported_ = false;
};

}  // namespace game
