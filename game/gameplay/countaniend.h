// countaniend: sits on the count-down animation object; its `off` (the animation's last event)
// hands control to the player: driving camera, buttons and canvas on, lights off, car released.
#pragma once

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class countaniend : public engine::Component {
 public:
  engine::GameObject* vhccam = nullptr;     // copied from GLPlayUI.vhc_cam on the first frame
  engine::GameObject* vhccanvas = nullptr;  // copied from GLPlayUI.vhc_canvas
  engine::GameObject* vhcbtns = nullptr;    // copied from GLPlayUI.vhc_btns

  void start() override;
  /// The control hand-over.
  void off();
};

}  // namespace game
