// GCFailScript: a failure controller. Sits on failure zones and on the gameplay controller's
// levelfailcaller object; takes lives, runs the revive offer and shows the failure panel.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

class GCFailScript : public engine::Component {
 public:
  engine::GameObject* FailPanel = nullptr;  // copied from the gameplay controller by `set`
  engine::GameObject* rcpanel = nullptr;    // copied
  engine::GameObject* vhcam = nullptr;      // copied

  /// The failure controller enabled most recently.
  static GCFailScript* inst;

  engine::Image* revivefill = nullptr;  // the revive bar (copied)
  float Speed = 0.035f;                 // revive-bar fill per game-time second

  /// The failure controller whose first frame ran last.
  static GCFailScript* instance;

  /// 1 s after a hurdle crash with lives left: revive offer at 0 lives, else the life step.
  void failcallcrash();
  /// Fill the failure panel's labels, then fail after 3 real seconds.
  void levelfaildelaycall();
  /// Revive after a watched rewarded video (i = 0 from the video dispatch).
  void revivefunctionality(int32_t i);
  /// Put the car back and close the failure panel.
  void rewardSuccessfull();
  /// Hide the failure panel, show the controls, camera on, car to the reset point.
  void revider();
  /// Copy the panel references from the gameplay controller.
  void set();
  /// Clear the gameplay controller's revive-bar flag.
  void slideroff();

  // Timed routines.
  engine::Routine revivefun();
  engine::Routine levelFaildelay();
  engine::Routine levelFail();

  void on_enable() override;
  void start() override;
  void update() override;
  void on_trigger_enter(engine::Collider& other) override;

 private:
  void life_step();
  void write_fail_line(bool delayed);
  void fill_stats();
};

}  // namespace game
