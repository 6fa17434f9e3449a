// RewardedVideo: the game's side of rewarded videos. Lives on a persistent object; the
// advertising service calls onRewardedVideoAdCompleted when a video was watched to the end and
// the reward is paid out by scene and by the requester's flag.
#pragma once

#include <functional>

#include "engine/core/component.h"

namespace game {

class RewardedVideo : public engine::Component {
 public:
  /// Set when the component is created.
  static RewardedVideo* instance;

  /// Payout of the main-menu scene ("ZvMainMenu"): the coin video, the customization claim and
  /// the level try, in that order. The menu side installs it at run time (when its controller
  /// comes up), never from a static initializer. Until then a video watched in the menu pays
  /// nothing there.
  static std::function<void()> main_menu_payout;
  /// The customization step of the main menu's payout, between the coins and the level try:
  /// the garage's customization controller installs it when it is created and, when it runs,
  /// grants its claim if it asked for the video. Unset, the step is skipped.
  static std::function<void()> customization_payout;

  /// Requesters call this after setting their flag; the video itself is shown by the service.
  void OnShowRewardedVideo();
  /// A video was watched to the end: pay out by scene and flag.
  void onRewardedVideoAdCompleted();

  void awake() override;
  void start() override;
  void on_destroy() override;

 private:
  bool duplicate_ = false;
};

}  // namespace game
