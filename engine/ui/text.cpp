/*
 * Makes both label types reachable by registered name; the world-space one has no alignment or
 * raycast_target field, and its font_size is a float, not an int.
 */
#include "engine/ui/text.h"

#include "engine/core/reflection.h"

namespace engine {

STUNT_REGISTER_AS(Text, "Text") {
  c.field("text", &Text::text);
  c.field("font_size", &Text::font_size);
  c.field("color", &Text::color);
  c.field("alignment", &Text::alignment);
  c.field("raycast_target", &Text::raycast_target);
  c.op("SetText", &Text::set_text);
}

STUNT_REGISTER_AS(Text3D, "Text3D") {
  c.field("text", &Text3D::text);
  c.field("font_size", &Text3D::font_size);
  c.field("color", &Text3D::color);
  c.op("SetText", &Text3D::set_text);
}

}  // namespace engine
