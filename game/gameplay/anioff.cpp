/*
 * Two independent handlers, registered as named ops, wind down an animation: one raises an
 * animator flag, the other restores time and hides an object.
 */
#include "game/gameplay/anioff.h"

#include "engine/anim/animator.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/gameplay/gameplay_refs.h"

namespace game {

void anioff::aniboobend() {
  if (ani) ani->set_bool("end", true);
  else gameplay::report(*this, "ani is not set");
}

// The scale becomes exactly 1, so a pause scale in force would be lifted too.
void anioff::anioffcall() {
  // Ends the slow motion a stunt or dance zone started.
  world().set_time_scale(1);
  gameplay::set_active(dance, false, *this, "dance");
}

STUNT_REGISTER_AS(anioff, "anioff") {
  c.field("ani", &anioff::ani);
  c.field("dance", &anioff::dance);
  c.op("aniboobend", &anioff::aniboobend);
  c.op("anioffcall", &anioff::anioffcall);
}

}  // namespace game
