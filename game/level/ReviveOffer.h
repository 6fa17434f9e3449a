// ReviveOffer: shows the revive offer (the revive bar and its button) while the offer runs. The
// failure panel stays hidden until the offer has run out, so the bar needs a panel of its own;
// this one follows the gameplay controller's `rslider` every frame.
#pragma once

#include "engine/core/component.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class ReviveOffer : public engine::Component {
 public:
  engine::GameObject* panel = nullptr;  // the offer panel: revive bar and revive button

  void update() override;
};

}  // namespace game
