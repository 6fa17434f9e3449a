/*
 * Turns the camera about the car's vertical axis by x degrees each frame, with x easing towards a
 * target set by the pointers on the screen. Each update gathers the pointers, compares a single
 * one with its place in the last frame, then stores the new set for the next.
 */
#include "game/cameras/CameraMove2.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/render_data.h"
#include "game/cameras/camorbit.h"

namespace game {

namespace {
constexpr int kMouseId = -1;
}

void CameraMove2::update() {
  const engine::InputState& in = world().input();
  const float dt = world().delta_time();
  if (!camera_) camera_ = get_component<engine::Camera>();

  // The pointers on the screen this frame, with their movement since the last frame (a new
  // pointer has not moved yet).
  std::unordered_map<int, engine::Vec2> now;
  for (const engine::Touch& t : in.touches) now[t.id] = t.position;
  if (in.touches.empty() && in.mouse_held) now[kMouseId] = in.mouse_position;

  if (now.size() == 1) {
    const auto& [id, pos] = *now.begin();
    auto it = last_.find(id);
    // A finger held still gives dx of 0, which leaves x as it is: the camera keeps its last turn.
    const float dx = it == last_.end() ? 0.0f : pos.x - it->second.x;
    if (dx != 0 && std::isfinite(dx)) {
      // With a speed of 5, a 10 pixel swipe is clamped to 2 and aims for 10 degrees; at 60 frames
      // a second x covers about a twentieth of the gap.
      x = engine::lerpf(x, engine::clampf(dx, -2, 2) * cameraRotateSpeed, dt * 3);
      if (camera_) {
        const float fov = engine::clampf(camera_->field_of_view, 50, 60);
        camera_->field_of_view = engine::lerpf(fov, 50, dt);
      }
    }
  } else {
    x = engine::lerpf(x, cameraRotateSpeed * 0.02f, dt * 3);
    if (camera_) camera_->field_of_view = engine::lerpf(camera_->field_of_view, 60, dt);
  }
  // Replacing the whole map forgets lifted fingers, so an id that comes back starts without a
  // jump.
  last_ = std::move(now);

  if (vehicleRoot) rotate_around(game_object(), vehicleRoot->position(), engine::Vec3::up(), x);
}

STUNT_REGISTER(CameraMove2) {
  c.field("cameraRotateSpeed", &CameraMove2::cameraRotateSpeed);
  c.field("vehicleRoot", &CameraMove2::vehicleRoot);
  c.field("x", &CameraMove2::x);
}

}  // namespace game
