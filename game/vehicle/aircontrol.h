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
  engine::GameObject* Car = nullptr;        // the player's car (body + vehicle controller)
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

 private:
  bool warned_ = false;
};

}  // namespace game
