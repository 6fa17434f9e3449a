// trackcamani2: the waypoint track fly-over, on its own camera object (named
// "new_qv_camera ani track"). Flies forward through `targets`, turns at the last one, flies back
// four times faster and ends when it sets off towards waypoint 0.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class trackcamani2 : public engine::Component {
 public:
  engine::GameObject* target = nullptr;           // the waypoint being flown to
  std::vector<engine::GameObject*> targets;       // flight order; element 0 is the start
  float distance = 0;                             // to target, recomputed each frame
  float speed = 0;                                // units per second (scene value)
  float rotation = 0;                             // turn rate factor (scene value)
  int32_t i = 0;                                  // current waypoint
  bool reverse = false;                           // flying back towards the start
  engine::GameObject* panelnew = nullptr;
  engine::GameObject* deadlytracktxt = nullptr;
  engine::GameObject* stuntracetracktxt = nullptr;
  engine::GameObject* vhcam = nullptr;

  /// The waypoint fly-over enabled most recently.
  static trackcamani2* instant;

  void on_enable() override;
  void update() override;
  /// Take the start view from the gameplay controller and switch the driving view off.
  void set();
  /// Offer the fly-over skip button on the first stunts and deadly levels.
  void skipbtnon();
  /// Step the waypoint index after an arrival.
  void changecam();
  /// Turn the flight back at four times the speed.
  void skipani();
  /// End the fly-over.
  void aniend();
};

}  // namespace game
