/*
 * Each frame passes the joystick axes to the character controller, adds the horizontal drag to a
 * yaw angle, and places the camera on a circle around the character at that angle.
 */
#include "game/vehicle/ThirdPersonInput.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/vehicle/character_controller.h"
#include "engine/vehicle/joystick.h"
#include "game/level/level_refs.h"
#include "game/vehicle/FixedTouchField.h"

namespace game {

ThirdPersonInput* ThirdPersonInput::inst = nullptr;

namespace {
constexpr engine::Vec3 kCameraOffset{0, 2.5f, -5.5f};
constexpr engine::Vec3 kLookOffset{0, 2, 0};
}  // namespace

void ThirdPersonInput::awake() { inst = this; }

void ThirdPersonInput::start() {
  Control = get_component<engine::CharacterController>();
  // Called only for its check; update() tests Control again and still runs the camera without it.
  have_ref(Control, *this, "a character controller on the walker");
}

engine::GameObject* ThirdPersonInput::main_camera() const { return world().find("Main Camera"); }

void ThirdPersonInput::update() {
  if (Control && LeftJoystick) Control->move(LeftJoystick->horizontal, LeftJoystick->vertical);
  // TouchDist is already a per-frame distance, so no frame time enters: 100 pixels at 0.2 add 20
  // degrees.
  if (TouchField) CameraAngle += TouchField->TouchDist.x * CameraAngleSpeed;
  engine::GameObject* camera = main_camera();
  if (!have_ref(camera, *this, "an active object named \"Main Camera\"")) return;
  const engine::Vec3 pos = game_object().position();
  // Only CameraAngle turns the offset, not the character's own rotation: at 0 degrees the camera
  // sits at z - 5.5, at 180 at z + 5.5.
  camera->set_position(pos + engine::Quat::angle_axis(CameraAngle, engine::Vec3::up()) * kCameraOffset);
  camera->look_at(pos + kLookOffset, engine::Vec3::up());
}

STUNT_REGISTER_AS(ThirdPersonInput, "ThirdPersonInput") {
  c.field("LeftJoystick", &ThirdPersonInput::LeftJoystick);
  c.field("TouchField", &ThirdPersonInput::TouchField);
  c.field("Control", &ThirdPersonInput::Control);
  c.field("CameraAngle", &ThirdPersonInput::CameraAngle);
  c.field("CameraAngleSpeed", &ThirdPersonInput::CameraAngleSpeed);
  c.instance_field("inst", &ThirdPersonInput::inst);
}

}  // namespace game
