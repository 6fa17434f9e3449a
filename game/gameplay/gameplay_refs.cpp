/*
 * Switches scene objects on or off while tolerating unset references: set_all_active passes each
 * entry to set_active, which hands a null one to report for a line in the log.
 */
#include "game/gameplay/gameplay_refs.h"

#include <cstdio>

#include "engine/core/log.h"

namespace game::gameplay {

void report(const engine::Component& owner, std::string_view what) {
  engine::debug_log(owner.class_name() + " on '" + owner.game_object().name() + "': " +
                    std::string(what));
}

void set_active(engine::GameObject* o, bool on, const engine::Component& owner,
                std::string_view field) {
  if (o) {
    o->set_active(on);
    return;
  }
  report(owner, std::string(field) + " is not set");
}

void set_all_active(const std::vector<engine::GameObject*>& list, bool on,
                    const engine::Component& owner, std::string_view field) {
  // A null third entry of a list called "cams" is logged as "cams[2] is not set", and the loop
  // carries on.
  for (size_t k = 0; k < list.size(); ++k)
    set_active(list[k], on, owner, std::string(field) + "[" + std::to_string(k) + "]");
}

std::string short_float(float v) {
  char buf[32];
  // %g keeps six significant digits, so 0.1f still prints as 0.1 after widening to double.
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace game::gameplay
