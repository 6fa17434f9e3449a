/*
 * Makes one ad service request per enable, and only if the flag is set; by default it does
 * nothing.
 */
#include "game/ads/InterstitialAds.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/platform/ads.h"

namespace game {

void InterstitialAds::on_enable() {
  if (Call_InT) world().service<engine::AdService>().on_levelselection();
}

STUNT_REGISTER_AS(InterstitialAds, "InterstitialAds") {
  c.field("Call_InT", &InterstitialAds::Call_InT);
}

}  // namespace game
