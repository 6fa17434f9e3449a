/*
 * Forwards three menu operations to the ad service, keeping no state of its own.
 */
#include "game/ads/PP_URL.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/platform/ads.h"

namespace game {

void PP_URL::Link_PP() { world().service<engine::AdService>().open_privacy_policy(); }
void PP_URL::Link_Rate_Us() { world().service<engine::AdService>().rateus_Link(); }
void PP_URL::Link_More_Game() { world().service<engine::AdService>().moreapps_Link(); }

// The operations are registered under these strings, which must stay the same for callers that use
// the names.
STUNT_REGISTER_AS(PP_URL, "PP_URL") {
  c.op("Link_PP", &PP_URL::Link_PP);
  c.op("Link_Rate_Us", &PP_URL::Link_Rate_Us);
  c.op("Link_More_Game", &PP_URL::Link_More_Game);
}

}  // namespace game
