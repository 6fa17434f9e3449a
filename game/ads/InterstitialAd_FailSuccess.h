// InterstitialAd_FailSuccess: on the result panels (flag set) it asks for the result
// interstitial (placement 1) each time the panel is shown; on the pause panel (flag clear) for
// the pause interstitial, whose placement goes 0, 1, 2 in turn.
#pragma once

#include "engine/core/component.h"

namespace game {

class InterstitialAd_FailSuccess : public engine::Component {
 public:
  bool SuccessfailInterstitial = false;  // a result panel (else the pause panel)

  void on_enable() override;
};

}  // namespace game
