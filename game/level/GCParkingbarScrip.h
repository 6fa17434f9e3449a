// GCParkingbarScrip: the completion controller. Ends a level driven to the finish: result
// labels, reward panel after 7 s, star display, coin count-up and its single credit, stored
// stars and the unlock of the next level. Also keeps the run clock and the time-trial count-down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/state/keys.h"

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class GCParkingbarScrip : public engine::Component {
 public:
  engine::GameObject* ParkingBar = nullptr;
  engine::GameObject* Rewards_panel = nullptr;
  engine::GameObject* rcpanel = nullptr;
  bool unlockL = true;   // once-guard of the unlock step
  bool bslider = false;  // count-up phase: bonus (then total)
  bool tslider = false;  // count-up phase: time
  bool sslider = false;  // count-up phase: stunt
  engine::Animator* anim = nullptr;
  engine::Text* TTimeText = nullptr;
  engine::Text* SStuntsText = nullptr;
  engine::Text* BBonusText = nullptr;
  engine::Text* totalbonus = nullptr;
  int32_t Timer = 0;    // time reward (count-up target)
  int32_t bonuser = 0;  // bonus reward
  int32_t stunter = 0;  // stunt reward
  int32_t dumpingvalue = 0;  // count-up counter shared by all phases
  int32_t cashnmber = 0;     // running total of the counted amounts
  std::vector<engine::GameObject*> stars = std::vector<engine::GameObject*>(3, nullptr);
  int32_t randomnum = 0;  // the panel shows randomnum + 1 stars
  float valholder = 0;    // fractional accumulator of the phase counts
  float dump2 = 0;        // fractional accumulator of the shown total
  bool otp = true;        // once-guard: credit of the total
  bool opt2 = true;       // once-guard: end of the count-up
  engine::Text* lvlnumb = nullptr;
  engine::Text* timeoflvl = nullptr;
  engine::Text* stunts = nullptr;
  engine::Text* lvlnumb1 = nullptr;
  engine::Text* timeoflvl1 = nullptr;
  engine::Text* stunts1 = nullptr;
  float timer = 0;   // elapsed game time of the run
  float timer1 = 0;  // time-trial count-down
  int32_t number_of_stunts = 0;
  engine::GameObject* timer_txt = nullptr;
  engine::Text* timer_text = nullptr;

  /// The completion controller enabled most recently.
  static GCParkingbarScrip* inst;

  /// Start the completion: hide the driving controls, run `completed`, fill the labels.
  void completecond();
  /// Fill the level, time and stunt labels of the reward and failure panels.
  void set_stats();
  /// Start the star display (called by the reward panel once it has appeared).
  void complete_call_Qv();
  /// Hide the three star images.
  void starsoff();

  // Timed routines.
  engine::Routine completed();
  engine::Routine onesec();
  engine::Routine Twosec();
  engine::Routine threesec();

  /// Format seconds as "{0:0}:{1:00}" (m:ss); negative values format as the game always has.
  static std::string format_time(float seconds);

  void on_enable() override;
  void start() override;
  void update() override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;

 private:
  void unlock_step();
  void count_up(float dt);
  void show_star(size_t i);
  keys::RememberedInt trial_{keys::timetrail};  // read every frame
};

}  // namespace game
