// DriveBot: drives the player's car through a level the way a player would. It follows the
// level's DrivePath by pure pursuit, holds the path's speed for each stretch (braking early for
// a slower stretch ahead), holds the on-screen nitro button where the path says so, on the
// ground and in flight (where the button is also the boost aid that stretches a jump and levels
// the car), and backs out when it is stuck. It only ever touches what a player has: the
// throttle, brake, steering and handbrake inputs and a finger on the nitro button; never a
// position or a velocity.
//
// The console's `bot drive` and the level runs put one on a root object of the gameplay scene;
// it waits until the car is released and stops at the finish.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class VehicleController;
class VehicleControls;
}  // namespace engine

namespace game {

class DrivePath;

class DriveBot : public engine::Component {
 public:
  // ---- Tuning ----
  float lookahead_min = 7;      // m: pursuit point at least this far ahead
  float lookahead_time = 0.45f; // s: and this far at the current speed
  float brake_decel = 7;        // m/s²: assumed braking for slower stretches ahead
  int32_t touch_id = 7001;      // the finger on the nitro button

  // ---- What the run came to (read by the level runs) ----
  bool driving = false;         // the car has been released at least once
  float top_speed = 0;          // km/h
  float air_time = 0;           // game seconds with all four wheels off the ground
  float drive_time = 0;         // game seconds since the first release
  int32_t point = 0;            // the path segment the car is on
  int32_t backouts = 0;         // times the bot reversed out of a stuck spot
  std::string problem;          // why it cannot drive ("" while it can)

  void fixed_update() override;
  void update() override;
  void on_disable() override;

 private:
  bool find_parts();
  void drive(float dt);
  void set_nitro_finger(bool down);
  size_t nearest_segment(engine::Vec3 p, float& along) const;
  engine::Vec3 point_ahead(size_t seg, float along, float dist) const;
  float speed_for(size_t seg, float along) const;

  engine::VehicleController* car_ = nullptr;
  DrivePath* path_ = nullptr;
  engine::GameObject* nitro_button_ = nullptr;
  engine::VehicleControls* controls_ = nullptr;
  std::vector<engine::Vec3> pts_;  // the path in world space
  uint64_t next_path_search_ = 0;
  bool want_nitro_ = false;
  bool finger_down_ = false;
  bool warned_button_ = false;
  float stuck_time_ = 0;   // game seconds crawling while it should drive
  float backout_left_ = 0; // game seconds of reversing left
  bool trace_ = std::getenv("STUNT_BOT_TRACE") != nullptr;
  float trace_left_ = 0;
};

}  // namespace game
