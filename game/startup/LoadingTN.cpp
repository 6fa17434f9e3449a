/*
 * Gives the shared loading routine its bar step: Speed per frame, not time-scaled.
 */
#include "game/startup/LoadingTN.h"

#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {

float LoadingTN::increment() const {
  return Speed;
}

STUNT_REGISTER_AS(LoadingTN, "LoadingTN") { register_async_loader(c); }

}  // namespace game
