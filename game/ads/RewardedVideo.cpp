#include "game/ads/RewardedVideo.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/platform/ads.h"
#include "game/gameplay/GLPlayUI.h"
#include "game/level/GCFailScript.h"
#include "game/level/level_refs.h"
#include "game/gameplay/gameplay_refs.h"

namespace game {

RewardedVideo* RewardedVideo::instance = nullptr;
std::function<void()> RewardedVideo::main_menu_payout;
std::function<void()> RewardedVideo::customization_payout;

namespace {
constexpr const char* kMainMenuScene = "ZvMainMenu";

// The service's completion callback goes to whichever RewardedVideo is registered and alive.
void video_completed() {
  if (RewardedVideo* rv = gameplay::alive(RewardedVideo::instance)) rv->onRewardedVideoAdCompleted();
  else engine::debug_log("rewarded video completed with no RewardedVideo alive");
}
}  // namespace

void RewardedVideo::awake() {
  RewardedVideo* earlier = gameplay::alive(instance);
  const bool earlier_alive = earlier && earlier != this && earlier->game_object().persistent();
  if (earlier_alive) {
    // The start-up scene came up again: the one kept across scene loads stays registered; this
    // one stays idle and goes with its scene.
    engine::debug_log("RewardedVideo: one is already kept across scenes; this one stays idle");
    duplicate_ = true;
    return;
  }
  instance = this;
  world().service<engine::AdService>().set_completion_callback(&video_completed);
}

void RewardedVideo::start() {
  if (duplicate_ || instance != this) return;
  // Kept across scene loads (made persistent here, not in awake, so that the scene being woken
  // keeps its list of roots intact).
  engine::GameObject& o = game_object();
  if (o.parent()) engine::debug_log("RewardedVideo: '" + o.name() + "' is not a root object and cannot be kept across scenes");
  else if (!o.persistent()) world().make_persistent(&o);
}

void RewardedVideo::on_destroy() {
  if (instance != this) return;
  if (auto* ads = world().find_service<engine::AdService>()) ads->set_completion_callback(nullptr);
}

void RewardedVideo::OnShowRewardedVideo() {}

void RewardedVideo::onRewardedVideoAdCompleted() {
  engine::debug_log("Native Callabcks onRewardedVideoAdCompleted");
  if (world().active_scene_name() != kMainMenuScene) {
    // Any scene but the main menu: a revive asked for by the failure panel.
    GLPlayUI* ui = live_instance(GLPlayUI::inst, "GLPlayUI");
    if (ui && ui->revivebool) {
      if (GCFailScript* fail = live_instance(GCFailScript::inst, "GCFailScript"))
        fail->revivefunctionality(0);
    }
    return;
  }
  // The main menu pays coins, a customization claim or a level try; that side installs it.
  if (main_menu_payout) main_menu_payout();
}

STUNT_REGISTER_AS(RewardedVideo, "RewardedVideo") {
  c.instance_field("instance", &RewardedVideo::instance);
  c.op("OnShowRewardedVideo", &RewardedVideo::OnShowRewardedVideo);
  c.op("onRewardedVideoAdCompleted", &RewardedVideo::onRewardedVideoAdCompleted);
}

}  // namespace game
