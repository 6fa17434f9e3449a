// VehicleController: the per-car driving model on a RigidBody. Four raycast wheels hold the car
// up on springs; the rear wheels drive, the front wheels steer, all four brake and grip. Tuned
// arcade-style: quick to top speed, hard to tip over, easy to land.
//
// Inputs (throttle, brake, handbrake, clutch, boost 0..1; steer -1..1) are public fields: the
// on-screen controls write them every frame and game code may write them too. They are read at
// the start of every physics step, after all fixed updates of that step.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

/// The four wheels, in the order the grounded fields use.
enum class WheelPos { FrontLeft = 0, FrontRight = 1, RearLeft = 2, RearRight = 3 };

/// One raycast wheel as the controller sees it.
struct WheelInfo {
  Vec3 local_position{};     // mount point in the car's local space (top of the spring)
  bool grounded = false;     // the wheel touches something this step
  float compression = 0;     // 0 fully extended .. 1 fully compressed
  Vec3 contact_point{};      // world contact point while grounded
  Vec3 contact_normal{0, 1, 0};
  float spin_angle = 0;      // degrees, for the renderer
};

class VehicleController : public Component {
 public:
  VehicleController();
  ~VehicleController() override;

  // Driver inputs.
  float throttle = 0;   ///< 0..1
  float brake = 0;      ///< 0..1; held when stopped it selects reverse
  float handbrake = 0;  ///< 0..1; locks the rear wheels
  float clutch = 0;     ///< 0..1; 1 separates the engine from the wheels
  float steer = 0;      ///< -1 (left) .. 1 (right)
  float boost = 0;      ///< 0..1; extra engine power (nitro)

  // State, refreshed every physics step.
  float speed = 0;      ///< km/h, length of the body's velocity
  int32_t direction = 1;  ///< 1 in a forward gear, -1 in reverse
  bool grounded_fl = false, grounded_fr = false, grounded_rl = false, grounded_rr = false;

  // Flags.
  /// Engine power is cut until the controller releases it (once the brake has been off for
  /// cut_gas_release seconds, never while finish_stop is set).
  bool cut_gas = false;
  /// When false, no driver input reaches the car (inputs read as zero).
  bool can_control = true;
  /// The finish: driver input is ignored and every frame the controller holds throttle 0,
  /// brake 0, handbrake 1, boost 1, steering 0.05 and sets the body's drag to 1000.
  bool finish_stop = false;

  // Tuning (km/h, m/s², degrees, metres, seconds).
  float top_speed = 200;         ///< the engine drives no faster than this
  float acceleration = 8.6f;     ///< engine acceleration from rest
  float power_fade = 0.35f;      ///< fraction of the acceleration lost at top speed
  float reverse_speed = 40;      ///< top speed in reverse
  float brake_deceleration = 11; ///< full brake
  float handbrake_deceleration = 7;
  float boost_acceleration = 5;  ///< added at boost 1 while the throttle is down
  float max_steer_angle = 32;    ///< at low speed
  float high_speed_steer_angle = 9;  ///< at top speed
  float steer_speed = 4;         ///< steering travel per second (-1..1 range)
  float grip = 1.4f;             ///< friction coefficient of the tyres
  float rear_grip_handbrake = 0.35f;  ///< rear grip factor while the handbrake is held
  float rolling_resistance = 0.25f;   ///< m/s² against motion when coasting
  float wheel_radius = 0.36f;
  float suspension_distance = 0.3f;   ///< spring travel
  float spring_frequency = 1.8f;      ///< Hz of the sprung mass
  float damping_ratio = 0.55f;
  float anti_roll = 0.6f;             ///< 0..1: fraction of body roll torque removed on the ground
  float air_angular_damping = 0.6f;   ///< 1/s: spin slowly fades in the air
  float air_pitch_align = 2.0f;       ///< 1/s: in the air the nose turns to the flight path
  float cut_gas_release = 0.5f;
  /// Wheel mount points (local). When all four are zero they are placed from the body's box.
  Vec3 wheel_fl{}, wheel_fr{}, wheel_rl{}, wheel_rr{};
  /// The centre-of-mass point; when set, its local position becomes the body's centre of mass
  /// and its forward axis is com_forward().
  GameObject* center_of_mass = nullptr;

  /// Return the forward axis of the centre-of-mass point (the car's forward without one).
  Vec3 com_forward() const;
  /// Return a wheel.
  const WheelInfo& wheel(WheelPos w) const { return wheels_[static_cast<int>(w)]; }
  /// Return whether a wheel touches the ground.
  bool grounded(WheelPos w) const { return wheel(w).grounded; }
  /// Return the number of wheels on the ground.
  int grounded_count() const;
  /// Return the car's body (looked up on enable), or null.
  RigidBody* body() const { return body_; }
  /// Return the forward speed in km/h (signed: negative when rolling backwards).
  float forward_speed_kmh() const;

  /// Set the velocity along the forward axis to kmh (km/h) and report it at once.
  void set_speed_kmh(float kmh);
  /// Move the car to a position (rotation kept), stop it and settle it on its wheels.
  void place(Vec3 position);
  /// Hold an input by name ("throttle", "brake", "handbrake", "clutch", "steer", "boost",
  /// "nitro") until it is set again or released; false for an unknown name.
  bool set_input(std::string_view name, float value);
  /// Release every held input.
  void release_inputs();

  /// Return the controller on the object tagged "Player", else the one enabled last, or null.
  static VehicleController* player(World& world);

  void awake() override;
  void on_enable() override;
  void update() override;
  void on_disable() override;

  /// Run one physics step of the driving model (called by the physics world before it steps).
  void simulate(float dt);

 private:
  void simulate_in(PhysicsWorld& physics, float dt);
  void place_default_wheels();
  void apply_finish_stop();
  void apply_held_inputs();
  RigidBody* body_ = nullptr;
  WheelInfo wheels_[4];
  uint64_t pre_step_id_ = 0;
  float steer_now_ = 0;        // steering after its travel limit
  float brake_off_time_ = 0;   // how long the brake has been released (cut-gas release)
  float shift_time_ = 0;       // how long a gear change has been asked for at a standstill
  float held_[7];              // console-held inputs, NaN when not held
  bool wheels_placed_ = false;
};

}  // namespace engine
