// rotationset: the car's grip model and second zone handler: grip mode forces, in-air angular
// drag and rotation freeze, coins and stars, checkpoint and reset markers, side-jump zones with
// the side camera, and the high-speed effect.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "game/state/keys.h"

namespace engine {
class AudioSource;
class GameObject;
class RigidBody;
class VehicleCamera;
class VehicleController;
}  // namespace engine

namespace game {

class rotationset : public engine::Component {
 public:
  // The four wheels: the vehicle controller that carries each one (its grounded state is read).
  // Left empty, the controller on the car itself is used.
  engine::VehicleController* FrontLeftWheelCollider = nullptr;
  engine::VehicleController* FrontRightWheelCollider = nullptr;
  engine::VehicleController* RearLeftWheelCollider = nullptr;
  engine::VehicleController* RearRightWheelCollider = nullptr;
  engine::AudioSource* coin = nullptr;  // coin pickup sound
  engine::AudioSource* star = nullptr;  // star pickup sound
  engine::GameObject* coineffect = nullptr;  // optional template copied at each coin
  float coineffecttime = 1.0f;  // game seconds a copied coin effect plays before it is removed

  float tireGrip = 1000;
  float downforce = 55000;

  bool gripdown = false;
  float timer = 0;      // grounded counter (sum of time scales per frame)
  float inairtime = 0;  // airborne counter
  bool rigidbodybool = false;  // disables the early in-air rotation freeze
  bool inair = false;
  bool inground = false;
  bool sideonbool = false;
  bool orbitonff = false;
  float xVel = 0;
  float zVel = 0;
  engine::RigidBody* rigid = nullptr;

  /// Set when the component is created.
  static rotationset* instance;

  /// Landing check of a side jump (repeating).
  void sideoffcall();
  /// End of a side jump.
  void booloff();
  /// Hide the checkpoint banner.
  void checkpointoff();

  /// The side-camera rule, run by the vehicle camera every frame; true while it holds the orbit.
  static bool side_camera(engine::VehicleCamera& camera, float dt);
  /// Install the side-camera rule into the vehicle camera (idempotent).
  static void install_camera_hook();

  /// Return whether any of the four wheels touches the ground.
  bool any_wheel_grounded() const;

  void awake() override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;
  void update() override;
  void late_update() override;
  void fixed_update() override;

 private:
  engine::VehicleController* car_controller() const;
  void high_speed_effect();
  std::vector<std::pair<engine::GameObject*, double>> effects_;  // copies and removal times
  keys::RememberedInt mode_{keys::modeset};  // read every frame
};

}  // namespace game
