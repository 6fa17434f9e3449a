#include "game/garage/paint_on.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/render_data.h"
#include "game/garage/item_shared.h"
#include "game/state/keys.h"

namespace game {

void paint_on::on_enable() {
  if (material.empty()) return;
  // Without a palette the car keeps its own colour.
  const int32_t i = colorofcars.empty() ? 0
                    : saved_item(*this, keys::Paint, carnumber, colorofcars.size(), reported_);
  engine::Materials::set_color(material, i == 0 ? factory : colorofcars[static_cast<size_t>(i)]);
}

STUNT_REGISTER(paint_on) {
  c.field("carnumber", &paint_on::carnumber);
  c.field("material", &paint_on::material);
  c.field("colorofcars", &paint_on::colorofcars);
  c.field("factory", &paint_on::factory);
}

}  // namespace game
