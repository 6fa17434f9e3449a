// GLHCI: the main menu's controller ("ZvMainMenu"). Owns the menu's panels, shows the coin
// balance and which level buttons of each mode are open, writes the chosen mode and level into
// the store, and asks for the two rewarded videos of the menu (coins, and a try of a locked
// level). It never loads a scene: the car-selection panel's play button shows the loading screen
// that loads "GameMode". The rewarded-video payout, the daily rewards and the garage reach it
// through `inst`.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class GLHCI : public engine::Component {
 public:
  // ---- Panels ----
  engine::GameObject* MainPanel = nullptr;
  engine::GameObject* QuitPanel = nullptr;
  engine::GameObject* modeselection = nullptr;
  engine::GameObject* carselectionpanel = nullptr;  // the garage asks whether it is shown
  engine::GameObject* careerlevelPanel = nullptr;
  engine::GameObject* settingpanel = nullptr;

  // ---- Level buttons (button i stands for level i + 1; child 0 is its highlight) ----
  std::vector<engine::Button*> careerLevelNum;   // deadly, also used by the time trial
  std::vector<engine::Button*> careerLevelNum1;  // stunts
  std::vector<engine::Button*> careerLevelNum2;  // time trial's own (only unlocked here)
  std::vector<engine::Button*> careerLevelNum3;  // mega ramp (highlight has "selectedlvl")
  engine::Text* Cashin = nullptr;                // coin balance
  std::vector<engine::GameObject*> careerlockimg;   // lock images, same order as the buttons
  std::vector<engine::GameObject*> careerlockimg1;
  std::vector<engine::GameObject*> careerlockimg2;
  std::vector<engine::GameObject*> careerlockimg3;

  /// The menu controller created last.
  static GLHCI* inst;

  // ---- Cameras, groups and notices ----
  engine::GameObject* mainmenucam = nullptr;
  engine::GameObject* carselectioncam = nullptr;
  engine::GameObject* selectbtn_lvlsel = nullptr;  // shown once a level is chosen
  engine::GameObject* deadlylvls = nullptr;
  engine::GameObject* stuntslvls = nullptr;
  engine::GameObject* timetraillvl = nullptr;
  engine::GameObject* megaramplvls = nullptr;
  engine::GameObject* comngsoon = nullptr;

  /// A coin video was asked for and its reward not yet paid.
  bool watchclipbol = false;

  // ---- Engine hooks ----
  void awake() override;
  void start() override;
  void on_destroy() override;

  // ---- Navigation (bound to buttons) ----
  void OnPlay();
  void modebackbtn();
  void ENVIORNMENTSElection(int32_t num);
  void timetrail();
  void LevelSelection(int32_t num);
  void LevelTry_Rewardvideo(int32_t num);
  void lvltry2(int32_t num);
  void levl_select_btn();
  void LevelBackbtn();
  void carselected();
  void carselectionback();
  void settingbtn();
  void settingback();
  void OnQuitYes();
  void OnQuitNo();
  void comingsooncall();
  void comingsoonoff();
  void maincam_on();
  void carselec_on();
  void watchclip();
  void coinsupdate();
  void levelsupdate();

  /// The main menu's share of a watched rewarded video: the coins, the customization claim
  /// and the level try, each that applies, in that order.
  void rewarded_video_payout();

 private:
  struct ModeButtons;
  ModeButtons mode_buttons(int32_t mode) const;
  void show_level_group(int32_t mode);
  void select_in(const ModeButtons& m, int32_t num, bool highlight);
  void ask_for_video();
  void set_active(engine::GameObject* o, bool on, std::string_view field);

  // Deadly buttons opened on screen past `compare` by the time trial (or past `comparetime`
  // by the deadly unlock) in this visit; the other mode's button brings them back.
  bool deadly_shows_timetrial_ = false;
};

}  // namespace game
