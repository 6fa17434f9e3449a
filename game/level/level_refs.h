// Small helpers shared by the level and vehicle components: safe access to scene references and
// to the self-registration fields, which may still point into a scene that is gone.
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/gameplay/gameplay_refs.h"

namespace game {

/// Log once per component and name that a scene reference is missing; return whether p is set.
bool have_ref(const void* p, const engine::Component& owner, std::string_view what);

/// Log once per name that no live component of that kind is registered.
void note_missing_instance(std::string_view what);

/// Return the registered component if it is alive in the running world and of the registered
/// class (gameplay::alive), else null, logging once per name that it is missing.
template <class T>
T* live_instance(T* registered, std::string_view what) {
  if (T* c = gameplay::alive(registered)) return c;
  note_missing_instance(what);
  return nullptr;
}

/// Set an object's active flag if the reference is set (logging once when it is not).
void set_active_ref(engine::GameObject* o, bool on, const engine::Component& owner,
                    std::string_view what);

/// Forget which missing references were already reported (a new scene or a test).
void reset_missing_reports();

}  // namespace game
