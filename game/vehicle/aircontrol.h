// aircontrol: arcade aids on the player's car: the boost push (with automatic throttle from
// rest), the airborne spin stop and tilt under boost, and the brake assist.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class RigidBody;
class VehicleController;
}  // namespace engine

namespace game {

class aircontrol : public engine::Component {
 public:
  // The player's car (body + vehicle controller). When it is missing or not active in the
  // scene, the car actually driven takes its place (see driven_car).
  engine::GameObject* Car = nullptr;
  engine::GameObject* nossound = nullptr;   // carries the nitro sound
  engine::GameObject* vhccanvas = nullptr;  // the driving-controls canvas
  engine::GameObject* carrrr = nullptr;     // hidden whenever the canvas is hidden
  float DampingVelocity = 5;                // brake assist damping rate
  engine::GameObject* carnitro = nullptr;   // the car's child tagged "nitroparticle"

  bool boost = false;
  bool brake = false;
  bool gasin = false;
  bool breakin = false;
  bool airactive = false;
  int32_t tiresOnGround = 0;  // wheels NOT touching the ground, 0..4
  float airtime = 0;          // seconds fully airborne
  float boostamount = 25;     // boost acceleration (m/s²) of the next physics step

  /// Set on the first frame.
  static aircontrol* ins;

  /// Boost on: nitro sound, effect, spin stop armed.
  void Spdup();
  /// Boost off.
  void Spdup1();
  /// Boost off 0.5 s later.
  void Spdup2();
  /// Brake assist on.
  void Spddown();
  /// Brake assist off.
  void Spddown1();

  // Timed routines.
  engine::Routine Waitforsec();
  engine::Routine waitforsecbreak();

  void start() override;
  void update() override;
  void fixed_update() override;

  engine::VehicleController* controller() const;
  engine::RigidBody* body() const;

  /// Return the car to work on: `Car` while it is active in the scene; otherwise the chosen car
  /// (the gameplay controller's CarModle[ModleNum]) or, without a live controller, the active
  /// object tagged "Player", which then becomes `Car` (with its own `carnitro`).
  engine::GameObject* driven_car();

 private:
  void take_car(engine::GameObject* car);
  bool warned_ = false;
  // The car whose vehicle controller is `car_vc_` (to notice that `Car` was destroyed).
  engine::GameObject* car_of_vc_ = nullptr;
  const engine::VehicleController* car_vc_ = nullptr;
  // Real time of the last search by tag that found no active car (searches are spaced out).
  double failed_search_at_ = -1;
};

}  // namespace game
