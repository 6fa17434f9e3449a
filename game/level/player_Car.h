// player_Car: the event handler on every drivable car. Applies nitro, brake drag and the
// finish braking each physics step, reacts to the zones the car drives into (extra lives, stunt
// and dance zones, the finish) and to what it hits (hurdles, barriers).
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/state/keys.h"

namespace engine {
class Camera;
class GameObject;
class RigidBody;
class VehicleCamera;
class VehicleController;
}  // namespace engine

namespace game {

class player_Car : public engine::Component {
 public:
  engine::Camera* anicam = nullptr;              // stunt-view camera ("stunton")
  engine::Camera* orgcam = nullptr;              // normal camera
  engine::GameObject* Player_Car_Camera = nullptr;  // vehicle camera + smooth follow
  int32_t speed0 = 150;                          // top speed (km/h) in mode 0
  int32_t speed1 = 150;                          // mode 1
  int32_t speed2 = 150;                          // mode 2
  engine::GameObject* danceboy = nullptr;        // dance scene of a "dancestart" zone
  engine::GameObject* deathobj = nullptr;        // the wreck (the car's first child at a crash)
  bool nosbol = false;                           // nitro held (nitro button)
  bool brakebol = false;                         // brake held (brake button)
  engine::RigidBody* m_Rigidbody = nullptr;      // the car's body
  engine::VehicleCamera* cam = nullptr;          // follow distance widened by nitro
  engine::GameObject* cameffect = nullptr;       // camera nitro effect
  engine::GameObject* nitroefect = nullptr;      // exhaust nitro effect
  bool finishpoint = false;                      // the car has entered the finish zone
  float Speed = 0;                               // upward force of a barrier hit

  /// The handler enabled most recently (the active car).
  static player_Car* inst;

  /// End a hurdle crash: take the life, hide the wreck, reset the car, camera and time back on.
  void failcrash();
  /// Hide the car's own object.
  void caroff();

  void on_enable() override;
  void start() override;
  void fixed_update() override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_collision_enter(engine::Collider& other) override;

  /// The vehicle controller on the car (null when missing).
  engine::VehicleController* controller() const;

 private:
  void apply_mode_top_speed(bool touch_rotationset, engine::VehicleController* ctrl);
  void finish_sequence(engine::Collider& zone);
  void hurdle_crash();
  void barrier_hit();
  engine::RigidBody* body();
  engine::Vec3 wreck_pos_{};  // the wreck's place on the car, restored when it goes back
  engine::Quat wreck_rot_{};
  bool wreck_out_ = false;  // the wreck lies at its crash point until failcrash
  bool warned_body_ = false, warned_cam_ = false, warned_ctrl_ = false;
  keys::RememberedInt mode_{keys::modeset};  // read every physics step
};

}  // namespace game
