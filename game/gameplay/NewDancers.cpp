/*
 * Switches a list of objects on when the component is enabled and off when it is disabled, so the
 * group follows it.
 */
#include "game/gameplay/NewDancers.h"

#include "engine/core/reflection.h"
#include "game/gameplay/gameplay_refs.h"

namespace game {

void NewDancers::on_enable() { gameplay::set_all_active(newDancers, true, *this, "newDancers"); }

void NewDancers::on_disable() { gameplay::set_all_active(newDancers, false, *this, "newDancers"); }

STUNT_REGISTER_AS(NewDancers, "NewDancers") { c.field("newDancers", &NewDancers::newDancers); }

}  // namespace game
