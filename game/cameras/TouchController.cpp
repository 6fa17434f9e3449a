#include "game/cameras/TouchController.h"

#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

namespace {
// The primary pointer: the mouse while its button is held, else the first touch.
bool primary_pointer(const engine::InputState& in, engine::Vec2& pos) {
  if (in.mouse_held) {
    pos = in.mouse_position;
    return true;
  }
  if (!in.touches.empty()) {
    pos = in.touches.front().position;
    return true;
  }
  return false;
}
}  // namespace

void TouchController::late_update() {
  engine::Vec2 pos;
  if (!primary_pointer(world().input(), pos)) {
    if (!FirstClick) EventTouchReleased.raise();
    FirstClick = true;
    _delta = {};
    return;
  }
  if (FirstClick) {
    MouseStart = {pos.x, pos.y, 0};
    FirstClick = false;
    _delta = {};
    EventTouchStarted.raise({MouseStart.x, MouseStart.y});
    return;
  }
  _delta = {(pos.x - MouseStart.x) * 0.1f, (pos.y - MouseStart.y) * 0.1f};
  MouseStart = {pos.x, pos.y, 0};
  EventTouchMoved.raise(_delta);
}

void TouchController::on_disable() {
  // A press held while the controller goes away ends with a release, so listeners never keep a
  // drag that no finger holds.
  if (!FirstClick) EventTouchReleased.raise();
  FirstClick = true;
  _delta = {};
}

STUNT_REGISTER(TouchController) {
  c.field("_delta", &TouchController::_delta);
  c.field("MouseStart", &TouchController::MouseStart);
  c.field("FirstClick", &TouchController::FirstClick);
}

}  // namespace game
