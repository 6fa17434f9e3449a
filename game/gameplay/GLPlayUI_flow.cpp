// Gameplay controller: the count-down entry points, pause, restart, skip and navigation, and the
// cinematics hooks the cut scene and the fly-overs rely on.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/ads.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/ads/RewardedVideo.h"
#include "game/gameplay/GLPlayUI.h"
#include "game/gameplay/gameplay_refs.h"
#include "game/gameplay/trackcamani.h"
#include "game/gameplay/trackcamani2.h"
#include "game/state/keys.h"
#include "game/state/saturating.h"

namespace game {

using gameplay::report;
using gameplay::set_active;

namespace {

// Scene names fixed in code: restart reloads the level, home and next go back through the menu's
// loading screen.
constexpr const char* kGameScene = "GameMode";
constexpr const char* kMenuLoader = "MM";
constexpr float kPauseScale = 0.001f;

}  // namespace

// ---- Start sequence ----

void GLPlayUI::Anicam() {
  engine::GameObject* holder = world().find_with_tag("321");
  engine::GameObject* anim = holder ? holder->child(0) : nullptr;
  if (anim) anim->set_active(true);
  else report(*this, "no active object tagged \"321\" with a count-down animation child");
  // Driving input is accepted from now on; the body stays held until the hand-over releases it.
  if (engine::GameObject* car = chosen_car()) {
    if (auto* vc = car->get_component<engine::VehicleController>()) vc->can_control = true;
  }
}

void GLPlayUI::play_count(const char* name) {
  engine::GameObject* o = world().find(name);
  auto* src = o ? o->get_component<engine::AudioSource>() : nullptr;
  if (src) src->play();
  else report(*this, std::string("no active object \"") + name + "\" with a sound");
}

engine::Routine GLPlayUI::three() {
  co_await engine::wait_game(0.5f);
  play_count("COUNT 3");
  start_routine(two());
}

engine::Routine GLPlayUI::two() {
  co_await engine::wait_game(1);
  play_count("COUNT 2");
  start_routine(one());
}

engine::Routine GLPlayUI::one() {
  co_await engine::wait_game(1);
  play_count("COUNT 1");
  start_routine(go());
}

engine::Routine GLPlayUI::go() {
  co_await engine::wait_game(1);
  play_count("COUNT GO");
  set_active(RcPanel, true, *this, "RcPanel");
}

// ---- Pause, restart and navigation ----

void GLPlayUI::OnPause() {
  set_active(RcPanel, false, *this, "RcPanel");
  set_active(PausePanel, true, *this, "PausePanel");
  world().set_time_scale(kPauseScale);
}

void GLPlayUI::OnResume() {
  set_active(RcPanel, true, *this, "RcPanel");
  set_active(vhcam, true, *this, "vhcam");
  set_active(PausePanel, false, *this, "PausePanel");
  // Exactly 1, whatever the scale was before the pause (slow-motion zones included).
  world().set_time_scale(1);
}

void GLPlayUI::sounddi() { world().set_time_scale(1); }

void GLPlayUI::OnRestart() {
  // The load takes effect at the end of the frame, so the log line and the canvas still happen.
  world().load_scene(kGameScene);
  auto& prefs = world().prefs();
  std::string line;
  switch (keys::modeset.get(prefs)) {
    case 0: line = "Select_Mode_3_" + std::to_string(keys::level_number1.get(prefs)); break;
    case 1:
      line = (keys::timetrail.get(prefs) == 1 ? "Select_Mode_4_" : "Select_Mode_1_") +
             std::to_string(keys::level_number.get(prefs));
      break;
    case 2: line = "Select_Mode_2_" + std::to_string(keys::level_number2.get(prefs)); break;
    default: return;
  }
  engine::debug_log(line);
  set_active(zor_canvas, false, *this, "zor_canvas");
}

void GLPlayUI::restart_skip() { restartskip = true; }

void GLPlayUI::OnCompleteRestart() {
  // Completion has moved the mode's level key on: one up after a normal level, to the unlock
  // mark after a tried level, not at all at the mode's last level. Put back the level this run
  // played, so the restart always replays it.
  auto& prefs = world().prefs();
  const keys::IntKey* key = nullptr;
  switch (keys::modeset.get(prefs)) {
    case 0: key = &keys::level_number1; break;
    case 1: key = &keys::level_number; break;
    case 2: key = &keys::level_number2; break;
    default: break;
  }
  if (key) {
    if (completed_level >= 0) {
      key->set(prefs, completed_level);
    } else {
      int32_t lowered = sat::add(key->get(prefs), -1);
      key->set(prefs, lowered < 0 ? 0 : lowered);
    }
  }
  world().load_scene(kGameScene);
}

void GLPlayUI::OnHome() {
  isnextClick = false;
  world().load_scene(kMenuLoader);
}

void GLPlayUI::OnNext() {
  isnextClick = true;
  world().load_scene(kMenuLoader);
}

void GLPlayUI::qv_skip_function() {
  if (skipbool) {
    set_active(vhc_btns, true, *this, "vhc_btns");
    set_active(vhc_cam, true, *this, "vhc_cam");
    if (engine::GameObject* cams = world().find("ani cams")) cams->set_active(false);
    set_active(Startraceview, false, *this, "Startraceview");
  }
  carunlock();
}

void GLPlayUI::skiprestfun() {
  if (!restartskip) return;
  skipbool = true;
  qv_skip_function();
  engine::debug_log("resra=+++0");
}

void GLPlayUI::revivefunctionality(int32_t) {
  // The flag tells the rewarded-video payout that this video is a revive.
  revivebool = true;
  if (RewardedVideo* rv = gameplay::alive(RewardedVideo::instance)) rv->OnShowRewardedVideo();
  else report(*this, "no RewardedVideo is live; a watched video will not revive");
  // The revive button needs no binding of its own to the ad service: ask for the video here,
  // unless a binding that ran before this one already did.
  auto& ads = world().service<engine::AdService>();
  if (!ads.video_showing()) ads.show_rewarded_video();
}

// ---- Cinematics ----

void GLPlayUI::CutScene_Onn() { set_active(CutScene, true, *this, "CutScene"); }

void GLPlayUI::skipsanicall() {
  skipbool = true;
  if (world().find("new_qv_camera ani track")) {
    if (trackcamani2* fly = gameplay::alive(trackcamani2::instant)) fly->skipani();
    else report(*this, "no waypoint fly-over registered to skip");
    return;
  }
  if (trackcamani* fly = gameplay::alive(trackcamani::inst)) fly->aniend();
  else report(*this, "no three-camera fly-over registered to skip");
}

}  // namespace game
