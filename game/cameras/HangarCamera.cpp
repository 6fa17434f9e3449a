/*
 * Keeps a wanted yaw and pitch for the garage view and passes them to SetRotation whenever a drag
 * step or the idle turn changes them. Drag steps arrive through a subscription made in start() and
 * dropped in on_destroy(); update() only runs the idle timer.
 */
#include "game/cameras/HangarCamera.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/cameras/TouchController.h"

namespace game {

namespace {
constexpr float kIdleAfter = 5.0f;  // seconds without a drag step before the idle turn
}

void HangarCamera::start() {
  _idleTimer = 0;
  SetTarget(_cameraTarget);
  if (_touchController) {
    // Remembered apart from the public field, so that on_destroy() unsubscribes from the same
    // controller even if the field changes later.
    subscribed_to_ = _touchController;
    subscription_ = _touchController->EventTouchMoved.subscribe(
        [this](engine::Vec2 d) { ToucheMoved(d); });
  } else {
    engine::debug_log("HangarCamera on '" + game_object().name() +
                      "': no touch controller; the view only turns by itself");
  }
  // The opening view is set here and overrides any angles loaded into the fields.
  _camRotationX = 166;
  _camRotationY = 8.6f;
  SetRotation(_camRotationX, _camRotationY);
}

void HangarCamera::ToucheMoved(engine::Vec2 delta) {
  // The angles accumulate, so a single NaN or infinite step would spoil them for good.
  if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
  // A step of (10, 5) takes yaw from 166 to 186 and pitch from 8.6 to 3.6.
  _camRotationX += 2 * delta.x;
  _camRotationY -= delta.y;
  SetRotation(_camRotationX, _camRotationY);
  _idleTimer = 0;
}

void HangarCamera::update() {
  const float dt = world().delta_time();
  _idleTimer += dt;
  // The timer is not reset here, so the turn goes on each frame until a drag step clears it.
  if (_idleTimer > kIdleAfter) {
    _camRotationX += dt;
    SetRotation(_camRotationX, _camRotationY);
  }
}

void HangarCamera::on_destroy() {
  // The touch controller may have gone first in the same unload.
  if (subscribed_to_ && world().is_live(subscribed_to_) && !subscribed_to_->destroyed())
    subscribed_to_->EventTouchMoved.unsubscribe(subscription_);
  subscribed_to_ = nullptr;
}

STUNT_REGISTER(HangarCamera) {
  c.base<Orbitable>();
  c.field("_touchController", &HangarCamera::_touchController);
  c.field("_cameraTarget", &HangarCamera::_cameraTarget);
  c.field("_camRotationX", &HangarCamera::_camRotationX);
  c.field("_camRotationY", &HangarCamera::_camRotationY);
  c.field("_idleTimer", &HangarCamera::_idleTimer);
}

}  // namespace game
