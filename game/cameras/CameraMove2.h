// CameraMove2: a showroom camera that circles a car on its own (cameraRotateSpeed x 0.02
// degrees a frame) and follows horizontal swipes of one finger (up to 2 x cameraRotateSpeed
// degrees a frame), narrowing its view from 60 to 50 degrees while swiped. Two fingers or none:
// back to idle circling. On the desktop a held mouse button is the one finger.
#pragma once

#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

class CameraMove2 : public engine::Component {
 public:
  float cameraRotateSpeed = 5;
  engine::GameObject* vehicleRoot = nullptr;  // the car circled
  float x = 0;                                // the turn this frame, degrees

  void update() override;

 private:
  engine::Camera* camera_ = nullptr;
  std::unordered_map<int, engine::Vec2> last_;  // pointer positions at the last frame, by id
};

}  // namespace game
