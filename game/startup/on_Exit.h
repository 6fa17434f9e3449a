// on_Exit: on the exit panel, asks for the exit interstitial (placement 2) when it comes up.
#pragma once

#include "engine/core/component.h"

namespace game {

class on_Exit : public engine::Component {
 public:
  void awake() override;
};

}  // namespace game
