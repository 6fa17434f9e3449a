/*
 * Grows the inherited loader's bar by plain Speed each frame, without any time scaling.
 */
#include "game/startup/LoadingGP.h"

#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {

float LoadingGP::increment() const {
  return Speed;
}

STUNT_REGISTER_AS(LoadingGP, "LoadingGP") { register_async_loader(c); }

}  // namespace game
