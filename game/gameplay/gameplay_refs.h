// Small helpers of the level-play components: null-safe switching of scene references and access
// to registration fields that may still point into a scene that is gone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace game::gameplay {

/// Return the registered component if it is alive in the running world, else null. A field left
/// over from an unloaded scene may hold an address that a newer component of another class now
/// uses, so the live component found there must also be of the registered class.
/// The last component found so is remembered (per class) until a component of that world is
/// destroyed or freed: the frame's many asks cost a comparison.
template <class T>
T* alive(T* registered) {
  engine::World* w = engine::World::current();
  if (!registered || !w) return nullptr;
  // The world's live epoch names the world too, so a remembered answer never serves another.
  static T* kept = nullptr;
  static uint64_t kept_epoch = 0;
  if (registered == kept && w->live_epoch() == kept_epoch) return kept;
  auto* c = static_cast<engine::Component*>(registered);
  if (!w->is_live(c) || c->destroyed()) return nullptr;
  T* found = typeid(*c) == typeid(T) ? static_cast<T*>(c)  // the usual case, without the search
                                     : dynamic_cast<T*>(c);
  if (found) {
    kept = found;
    kept_epoch = w->live_epoch();
  }
  return found;
}

/// Set an object's active flag; a missing reference writes one line naming owner and field.
void set_active(engine::GameObject* o, bool on, const engine::Component& owner,
                std::string_view field);

/// Set the active flag of every object of a list (missing entries are reported).
void set_all_active(const std::vector<engine::GameObject*>& list, bool on,
                    const engine::Component& owner, std::string_view field);

/// Write "<class> on '<object>': <what>" to the diagnostic log.
void report(const engine::Component& owner, std::string_view what);

/// Format a float in its shortest form ("0", "0.9", "0.25").
std::string short_float(float v);

}  // namespace game::gameplay
