/*
 * Requests the exit ad from the ad service as soon as the component awakes.
 */
#include "game/startup/on_Exit.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/platform/ads.h"

namespace game {

void on_Exit::awake() { world().service<engine::AdService>().on_exit_AD(); }

STUNT_REGISTER_AS(on_Exit, "on_Exit") {}

}  // namespace game
