/*
 * Requests an interstitial from the ad service on each enable, with one flag choosing between the
 * two requests; left unset, the flag is false and the pause request is made.
 */
#include "game/ads/InterstitialAd_FailSuccess.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/platform/ads.h"

namespace game {

void InterstitialAd_FailSuccess::on_enable() {
  auto& ads = world().service<engine::AdService>();
  if (SuccessfailInterstitial) ads.on_fail_sucess_commercial_AD();
  else ads.on_pause_AD();
}

STUNT_REGISTER_AS(InterstitialAd_FailSuccess, "InterstitialAd_FailSuccess") {
  c.field("SuccessfailInterstitial", &InterstitialAd_FailSuccess::SuccessfailInterstitial);
}

}  // namespace game
