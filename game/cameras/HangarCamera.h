// HangarCamera: the garage's orbit camera (an Orbitable around the car stand). Dragging turns it
// (0.2 degrees of yaw per pixel across, 0.1 degrees of pitch per pixel up or down, dragging up
// lowers the view); left alone for 5 seconds it turns by itself at one degree a second. A finger
// resting on the screen counts as dragging (its zero steps reset the idle timer).
#pragma once

#include <cstdint>

#include "game/cameras/Orbitable.h"

namespace game {

class TouchController;

class HangarCamera : public Orbitable {
 public:
  TouchController* _touchController = nullptr;  // the drag source
  engine::GameObject* _cameraTarget = nullptr;  // the car stand to orbit
  float _camRotationX = 0;  // wanted yaw
  float _camRotationY = 0;  // wanted pitch
  float _idleTimer = 0;     // seconds since the last drag step

  /// A drag step from the touch controller.
  void ToucheMoved(engine::Vec2 delta);

  void start() override;
  void update() override;
  void on_destroy() override;

 private:
  uint64_t subscription_ = 0;
  TouchController* subscribed_to_ = nullptr;
};

}  // namespace game
