// qv_customization: the customization panel of the garage, for owned cars 0 to 9: paint, rims
// and spoilers (and a sticker tab with no items the code applies). Items are owned per car; item
// 0 of every category is owned from the start. Previewing shows an item on the car; saving makes
// the previewed items the car's applied ones, which the car's paint_on, rims_on and spolier_on
// show in the garage and in the level.
//
// Claim mode: coming back from a won level with the next button opens the panel on the reward
// card's category (`Reward_numb`). One item of that category may be claimed in the visit: the
// low-numbered ones for free, a higher one for its claim price (charged once, when claimed), or
// for a watched rewarded video. The rewards screen enters it through `open_reward_customization`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/garage/garage_catalog.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

class qv_customization : public engine::Component {
 public:
  int32_t car_active_number = 0;  // the car being customized (garage index)
  // ---- Tabs and strips (0 paint, 1 rims, 2 stickers, 3 spoilers) ----
  engine::GameObject* paint_hower = nullptr;  // tab highlights
  engine::GameObject* rim_hower = nullptr;
  engine::GameObject* sticker_hower = nullptr;
  engine::GameObject* spoiler_hower = nullptr;
  engine::GameObject* paintslider = nullptr;  // item strips: the visible one is the open tab
  engine::GameObject* rimslider = nullptr;
  engine::GameObject* stickerslider = nullptr;
  engine::GameObject* spoilerslider = nullptr;
  // ---- The cars ----
  std::vector<std::string> carbodymat;       // body material of each car, shared with the level
  std::vector<engine::GameObject*> carsmodels;  // the garage car models, by car index
  std::vector<engine::Color> colorofcars;    // the paint palette by paint item (item 0: factorypaint)
  std::vector<engine::Color> factorypaint;   // each car's own colour: its paint item 0
  // ---- Buttons ----
  engine::GameObject* play = nullptr;        // saves the preview; shown outside claim mode for owned items
  engine::GameObject* watchvideo = nullptr;  // claim by rewarded video
  std::vector<engine::GameObject*> paintbtns;    // item buttons: child 0 highlight, 1 lock,
  std::vector<engine::GameObject*> rimbtns;      // 2 free-claim marker, 3 (if any) price tag
  std::vector<engine::GameObject*> spoilerbtns;
  int32_t paintnum = 0;  // item previewed in each category
  int32_t rimnum = 0;
  int32_t stickernum = 0;
  int32_t spoilernum = 0;
  /// The live controller; set when it is created.
  static qv_customization* instance;
  engine::GameObject* camrotate = nullptr;  // garage camera rigs
  engine::GameObject* cam_rim = nullptr;
  engine::GameObject* cam_paint = nullptr;
  engine::GameObject* cam_stickers = nullptr;
  engine::GameObject* cam_spoiler = nullptr;
  std::vector<engine::GameObject*> btns;  // bottom buttons, hidden during a claim
  engine::GameObject* mainpaintbtn = nullptr;  // the four tab buttons
  engine::GameObject* mainrimntbtn = nullptr;
  engine::GameObject* mainvinylsbtn = nullptr;
  engine::GameObject* mainspoilerbtn = nullptr;
  engine::GameObject* backbtn = nullptr;
  engine::GameObject* getrewardbtn = nullptr;  // claim, shown in claim mode on a claimable item
  engine::GameObject* claimbar = nullptr;      // the claim's hint and its "no thanks", in claim mode
  int32_t cusclick = 0;       // 1 while claim mode is on
  bool Rrwaed_rcvd = false;   // the claim of this visit has been entered (or finished)
  engine::AudioSource* paint_sound = nullptr;  // played when a claim of that category completes
  engine::AudioSource* rim_sound = nullptr;
  engine::AudioSource* sticker_sound = nullptr;
  engine::AudioSource* spoiler_sound = nullptr;
  engine::AudioSource* click_sound = nullptr;  // every item preview
  bool firsttime = false;          // set-up done; cleared by camreset
  bool rewardedvideo_call = false;  // a claim video was asked for

  void select_customization(int32_t i);
  void paint_apply(int32_t i);
  void Rim_apply(int32_t i);
  void Spoilers_apply(int32_t i);
  void save_selectedcusto();
  void buy_customization();
  void calim_button();
  void rewarded_videocall();
  void rewardedvideo_rewardgvn();
  void camreset();
  void buton_on();
  void car_check_on();
  /// Enter claim mode for the category of the last reward card.
  void open_reward_customization();
  /// Hide the panel's play button (0.3 s after claim mode starts).
  void hide_play();
  /// Ask the garage camera to re-aim at the open strip's viewpoint.
  void changecam();

  /// The car on show may have changed (the car selection calls this): take it up, with its own
  /// saved items and ownership on the strips.
  void car_changed();
  /// The live controller of the loaded menu, or null.
  static qv_customization* live();
  /// Return how many of these exist in the process (woken or not; a level's scene has none).
  static int existing() { return existing_; }
  qv_customization() { ++existing_; }
  ~qv_customization() override { --existing_; }
  /// The rewarded-video dispatch's customization step: grant the claim if a video was asked for.
  static void video_payout();

  void awake() override;
  void on_destroy() override;

 private:
  using Category = garage::Category;
  void preview(Category c, int32_t i);
  void apply_saved();
  void refresh_strip(Category c);
  void update_claim_buttons(Category c, int32_t i);
  void grant(Category c, bool charge);
  bool claim_mode() const { return cusclick == 1; }
  bool owned(Category c, int32_t i);
  bool claimable(Category c, int32_t i);
  int32_t& num(Category c);
  int32_t item_count(Category c) const;
  const std::vector<engine::GameObject*>* buttons(Category c) const;
  engine::GameObject* strip(Category c) const;
  int32_t saved(Category c);
  bool open(Category c) const;
  bool reported_[4] = {};  // applied-key faults already reported, by category
 private:
  static inline int existing_ = 0;
};

}  // namespace game
