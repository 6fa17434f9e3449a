#include "game/startup/Loading.h"

#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {

float Loading::increment() const {
  // Paced by the time scale as well: a scale of 0 holds the bar.
  return Speed * world().time_scale() / 100.0f;
}

STUNT_REGISTER_AS(Loading, "Loading") { register_async_loader(c); }

}  // namespace game
