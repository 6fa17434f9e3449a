// VehicleCamera: the chase camera. It lives on its own object and, after every frame's updates,
// places that object behind and above its target, looking at it. The player can drag to orbit
// it around the car (orbit_yaw); the orbit eases back behind the car once let go.
//
// orbit_hook lets the game take the orbit over (the side view of a side jump): when it is set
// it is called in the camera's own update every frame, may change orbit_yaw, and returns true
// while it holds the orbit, which also makes the camera ignore drag gestures.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/tag_finder.h"

namespace engine {

/// The camera's framing.
enum class CameraMode : int32_t { Chase = 0, Far = 1, Hood = 2, Top = 3 };

class VehicleCamera : public Component {
 public:
  /// The followed object; the object tagged "Player" when null.
  GameObject* target = nullptr;
  /// Follow distance behind the target in chase mode (the game's nitro widens it).
  float distance = 7;
  /// Height above the target.
  float height = 2.2f;
  /// Height of the point looked at above the target.
  float look_height = 1.0f;
  /// Orbit angle in degrees around the target's up axis (0 behind, -90 on the left side).
  float orbit_yaw = 0;
  /// Degrees per pixel of horizontal drag.
  float drag_speed = 0.3f;
  /// Degrees per second the orbit returns behind the car after a drag ends (0: stays).
  float orbit_return_speed = 90;
  /// Seconds after a drag before the return starts.
  float orbit_return_delay = 1.5f;
  /// How fast the position follows (1/s).
  float follow_speed = 10;
  /// How fast the view turns towards the target's heading (1/s).
  float rotation_speed = 5;
  /// The framing; next_mode cycles through the four.
  int32_t mode = 0;

  /// The game's takeover of the orbit; see above.
  static std::function<bool(VehicleCamera& camera, float dt)> orbit_hook;

  /// Switch to the next framing.
  void next_mode();
  /// Jump to the target's pose at once (no smoothing).
  void snap();

  void on_enable() override;
  void update() override;
  void late_update() override;

 private:
  GameObject* resolve_target();
  bool dragging_ = false;
  Vec2 last_pointer_{};
  TagFinder player_{"Player"};
  float since_drag_ = 100;
  float heading_ = 0;  // smoothed heading of the target, degrees
  bool snapped_ = false;
};

}  // namespace engine
