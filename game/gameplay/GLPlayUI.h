// GLPlayUI: the gameplay controller of the "GameMode" scene. Holds every scene reference a level
// is built from (level templates, start markers, cars, respawn points, HUD, cameras, celebration
// objects); builds the chosen level and places the chosen car on the first frame; runs the start
// sequence's count-down sounds, pause, restart, skip and navigation, the bonus timer and the
// finish celebration. Other components reach it through `inst`.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/state/cross_scene.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class GLPlayUI : public engine::Component {
 public:
  // ---- Level building ----
  std::vector<engine::GameObject*> levels;        // stunts templates (mode 0), level-index order
  std::vector<engine::GameObject*> levelsdeadly;  // deadly / time-trial templates (mode 1)
  std::vector<engine::GameObject*> levels2;       // mega-ramp templates (mode 2)
  engine::GameObject* levels_handler = nullptr;        // container of the mode 0 copy
  engine::GameObject* levelsdeadly_handler = nullptr;  // container of the mode 1 copy
  engine::GameObject* levels2_handler = nullptr;       // container of the mode 2 copy
  engine::GameObject* Tps_m2 = nullptr;  // start markers of mode 0: child n is level n
  engine::GameObject* Tps_m1 = nullptr;  // start markers of mode 1
  engine::GameObject* Tps_m3 = nullptr;  // start markers of mode 2
  engine::GameObject* TP_Player = nullptr;  // the on-foot character
  bool LevelSet = false;    // scene test switch: write modenumb/levelnumber, build nothing
  int32_t modenumb = 0;     // mode written by the test switch
  int32_t levelnumber = 0;  // level index written by the test switch

  // ---- Cars and respawn ----
  std::vector<engine::GameObject*> CarModle;  // same order as the garage's list
  int32_t ModleNum = 0;                       // chosen car, from MNum on the first frame
  engine::GameObject* dummy = nullptr;           // checkpoint point
  engine::GameObject* dummypnt4reset = nullptr;  // reset point
  std::vector<engine::GameObject*> carlights;    // switched off at the hand-over
  engine::GameObject* levelfailcaller = nullptr; // carries the failure controller of failcallab

  // ---- HUD, panels and cameras ----
  engine::GameObject* RcPanel = nullptr;     // driving HUD panel
  engine::GameObject* PausePanel = nullptr;
  engine::GameObject* zor_canvas = nullptr;  // HUD canvas
  engine::Text* coins = nullptr;       // run coins on the HUD
  engine::Text* coinsfinal = nullptr;  // run coins on the completion panel
  engine::Text* timertxt = nullptr;        // bonus timer label
  engine::GameObject* timerimage = nullptr;  // bonus timer frame
  engine::GameObject* bonusins = nullptr;    // bonus instruction panel
  engine::AudioSource* timersound = nullptr; // last-seconds warning
  int32_t lifes_int = 0;               // lives left (scene value; changed by the level events)
  engine::Text* lives_txt = nullptr;
  engine::GameObject* heart1 = nullptr;
  engine::GameObject* heart2 = nullptr;
  engine::Image* fill = nullptr;  // revive offer's fill image
  bool filamou = false;           // reset the revive fill every frame while set
  bool rslider = false;           // the revive bar runs
  bool revivebool = false;        // a revive video was asked for
  engine::GameObject* fail_panel = nullptr;
  engine::GameObject* vhcpanel = nullptr;
  engine::Image* revivefillimage = nullptr;
  engine::GameObject* checkpoint_image = nullptr;
  engine::GameObject* startani1 = nullptr;
  engine::GameObject* startani2 = nullptr;
  engine::GameObject* startani3 = nullptr;
  engine::GameObject* startanicom1 = nullptr;
  engine::GameObject* startanicom2 = nullptr;
  engine::GameObject* startanicom3 = nullptr;
  engine::GameObject* highspeedefct = nullptr;
  engine::GameObject* nitrospeedefct = nullptr;
  engine::GameObject* vhcam = nullptr;       // carries the vehicle camera following the car
  engine::GameObject* vhc_cam = nullptr;     // vehicle camera, off during the intro
  engine::GameObject* vhc_btns = nullptr;    // on-screen driving buttons
  engine::GameObject* vhc_canvas = nullptr;  // their canvas
  engine::Animator* vhccamani = nullptr;     // vehicle camera's animator (dance-start zone)
  std::vector<engine::GameObject*> dancecam;  // finish celebration cameras
  std::vector<engine::GameObject*> danceboy;  // finish celebration dancers
  engine::GameObject* Startraceview = nullptr;        // start view panel of the fly-over
  engine::GameObject* Deadlytxt_startview = nullptr;  // its deadly title
  engine::GameObject* Stuntstxt_startview = nullptr;  // its stunts title
  engine::GameObject* skip = nullptr;                 // fly-over skip button
  engine::GameObject* CutScene = nullptr;
  engine::GameObject* deadlysound = nullptr;  // music of the deadly and mega-ramp modes
  engine::GameObject* stuntsound = nullptr;   // music of the stunts mode

  // ---- State ----
  float timer = 60;        // remaining seconds of the bonus timer
  bool timerbool = false;  // the bonus timer runs
  bool bonuswin = false;   // the bonus timer ran out and completed the level
  bool skipbool = true;    // the intro counts as skipped

  // Level index of the level this scene run plays. The level start sets it to the index it
  // built (after bringing a stored index past the end back to the last level); the completion
  // step may overwrite it with the index it completed. The completion panel's restart replays
  // this level, whatever completion did to the stored key (advanced, set to the unlock mark
  // after a tried level, or left alone at a mode's last level). -1: nothing known.
  int32_t completed_level = -1;

  // How this run has ended, once it has: at the finish (completion), or on its way to the
  // failure panel. An ended run takes no other ending: a failed run cannot be completed, a
  // completed one cannot fail, failure zones and crashes cost nothing more, and the
  // time-trial clock stops.
  bool level_finished = false;
  bool level_failed = false;
  /// Return whether the run has ended (finished or failed).
  bool level_ended() const { return level_finished || level_failed; }

  /// The gameplay controller created most recently.
  static GLPlayUI* inst;
  /// Cross-scene values, stored in game::cross_scene so other scenes need no gameplay code.
  static inline bool& isnextClick = cross_scene::isnextClick;
  static inline bool& restartskip = cross_scene::restartskip;

  // ---- Engine hooks ----
  void awake() override;
  void on_enable() override;
  void start() override;
  void update() override;

  // ---- Level start, respawn and small services ----
  void Reset();
  void Resetorg();
  void carunlock();
  void carlightsoff();
  void cointextupdate();
  void cashupdate();
  void bonus_level();
  void bonusoff();
  void cartransformer();
  void camsoff();
  void gameoff();
  void failcallab();
  void speedresuce();
  void speedinc();
  void vhccam_off();
  /// The driving HUD and bonus timer of a hand-over that skipped the count-down clip: the HUD
  /// panel its `go` would show and the timer its `bonus_level` event would start.
  void skiphandover();

  // ---- Start sequence ----
  void Anicam();
  engine::Routine three();
  engine::Routine two();
  engine::Routine one();
  engine::Routine go();

  // ---- Pause, restart, skip and navigation ----
  void OnPause();
  void OnResume();
  void sounddi();
  void OnRestart();
  void restart_skip();
  void OnCompleteRestart();
  void OnHome();
  void OnNext();
  void qv_skip_function();
  void skiprestfun();
  void revivefunctionality(int32_t i);

  // ---- Cinematics ----
  void CutScene_Onn();
  void skipsanicall();

  // Finish celebration routine (started by cartransformer).
  engine::Routine sstop();

  /// The chosen car, or null (with one logged line) when ModleNum is outside CarModle.
  engine::GameObject* chosen_car();

 private:
  void build_level();
  void respawn_at(engine::GameObject* point, float dy, const char* what);
  void play_count(const char* name);
  bool car_missing_logged_ = false;
};

}  // namespace game
