// InterstitialAds: on a menu panel, asks for the level-selection interstitial (placement 0)
// each time the panel is shown, when its flag is set.
#pragma once

#include "engine/core/component.h"

namespace game {

class InterstitialAds : public engine::Component {
 public:
  bool Call_InT = false;  // ask when enabled

  void on_enable() override;
};

}  // namespace game
