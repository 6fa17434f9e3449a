// VehicleControls: the on-screen driving control set of the player's car (and, on the desktop,
// the keyboard). Every frame it turns its buttons, the device tilt or the steering wheel, and
// the keys (arrows/WASD steer and drive, space handbrake, shift nitro) into the controller's
// inputs. It also carries the in-game settings operations.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/tag_finder.h"

namespace engine {

class VehicleButton;
class VehicleCamera;
class VehicleController;

/// How the player steers.
enum class ControlType : int32_t { Buttons = 0, Tilt = 1, SteeringWheel = 2 };

class VehicleControls : public Component {
 public:
  /// The car driven; the player's controller when null.
  VehicleController* controller = nullptr;
  VehicleButton* gas = nullptr;
  VehicleButton* brake = nullptr;
  VehicleButton* left = nullptr;
  VehicleButton* right = nullptr;
  VehicleButton* handbrake = nullptr;
  VehicleButton* nitro = nullptr;
  /// The current control type (0 buttons, 1 tilt, 2 steering wheel).
  int32_t control_type = 0;
  /// The controls are set up for touch screens; when false the touch buttons are hidden and
  /// only the keyboard drives.
  bool mobile_controls = true;
  /// Shown only with the matching control type.
  GameObject* steer_buttons = nullptr;
  GameObject* steering_wheel = nullptr;
  /// Holds every touch button (hidden without mobile controls).
  GameObject* buttons_root = nullptr;
  /// The in-game settings panel.
  GameObject* setting_image = nullptr;
  /// The camera the camera button switches; the first vehicle camera in the scene when null.
  VehicleCamera* camera = nullptr;
  /// Tilt that gives full steering.
  float tilt_sensitivity = 2.0f;
  /// Steering wheel: centre and radius in pixels; dragging on it turns it up to wheel_max_angle.
  Vec2 wheel_center{160, 160};
  float wheel_radius = 140;
  float wheel_max_angle = 120;
  /// The wheel's angle in degrees (-wheel_max_angle..wheel_max_angle), for the renderer.
  float wheel_angle = 0;
  /// Degrees per second the released wheel returns to the centre.
  float wheel_return_speed = 360;
  /// Read the keyboard.
  bool keyboard = true;

  /// Set the control type (0 buttons, 1 tilt, 2 steering wheel) and store it under
  /// "controlsset"; any other value does nothing.
  void Controlsset(int32_t index);
  /// Set the engine's graphics quality level (0..2; not stored).
  void SetQuality(int32_t level);
  /// Show or hide the in-game settings panel.
  void settingon_off();
  /// Switch the vehicle camera to its next mode.
  void ChangeCamera();

  void start() override;
  void update() override;

 private:
  void show_for_type();
  float wheel_steer();
  bool wheel_held_ = false;
  bool key_nitro_ = false;  // the shift key holds the nitro button down
  float wheel_grab_angle_ = 0, wheel_grab_start_ = 0;
  // The player's car, as VehicleController::player finds it through the "Player" tag: the
  // answer holds while no look-up answer changes and no component is freed (components are
  // only ever added, behind the first controller found).
  VehicleController* player_car();
  TagFinder player_{"Player"};
  VehicleController* kept_car_ = nullptr;
  uint64_t kept_lookup_ = 0, kept_live_ = 0;
};

}  // namespace engine
