/*
 * Switches a list of objects off on enable; nothing in this class switches them back on.
 */
#include "game/gameplay/OffObjects.h"

#include "engine/core/reflection.h"
#include "game/gameplay/gameplay_refs.h"

namespace game {

void OffObjects::on_enable() { gameplay::set_all_active(objects, false, *this, "objects"); }

STUNT_REGISTER_AS(OffObjects, "OffObjects") { c.field("objects", &OffObjects::objects); }

}  // namespace game
