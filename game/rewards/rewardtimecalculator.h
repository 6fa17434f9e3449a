// rewardtimecalculator: the claim count-down of the reward calendar. A claim stores the claim
// time and starts a wait (`T` = 1); while it runs, the label shows the time left of the 23 h
// 58 min wait as "H : M : S", and when it ends the claim button comes back. The state and the
// claim time are stored, so a wait goes on across menu visits and restarts of the game.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class rewardtimecalculator : public engine::Component {
 public:
  engine::GameObject* claimbtn = nullptr;
  engine::Text* timecalculator = nullptr;

  /// Length of the wait between two claims, in seconds.
  static constexpr int64_t kWait = 23 * 3600 + 58 * 60;

  /// Start a wait (bound to the claim button).
  void ClaimTime();
  void start() override;
  void update() override;

  /// Return the label text for a number of seconds left ("23 : 58 : 0").
  static std::string time_left_text(int64_t seconds_left);

 private:
  void end_wait();
  void read_claim();
  bool waiting_ = false;   // `T` is 1: a wait runs
  bool reported_ = false;  // a bad stored claim time was logged in this visit
  // The stored claim time as read at the start of the wait, and its seconds (seen_ok_ false
  // when it does not parse): a menu frame does not read and parse it again.
  std::string seen_claim_;
  bool seen_ok_ = false;
  int64_t claim_at_ = 0;
  bool parsed_once_ = false;
  int64_t shown_left_ = -1;  // the seconds the label shows
  // The clock's second the label was last worked out for (local seconds of a set clock, or the
  // system's epoch seconds); a frame in the same second has nothing to change.
  int64_t seen_second_ = 0;
  bool seen_second_set_ = false;  // the clock was set (by tests or the console) at that second
  bool second_known_ = false;
};

}  // namespace game
