// Small helpers of the main menu's components: null-safe switching of scene references, reading
// an unlock mark that may hold any stored value, and the lock display of a row of level buttons.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "game/state/keys.h"

namespace engine {
class Button;
class GameObject;
class Preferences;
}  // namespace engine

namespace game::menu {

/// Write "<class> on '<object>': <what>" to the diagnostic log.
void report(const engine::Component& owner, std::string_view what);

/// Set an object's active flag; a missing reference writes one line naming the field.
void set_active(engine::GameObject* o, bool on, const engine::Component& owner,
                std::string_view field);

/// Read an unlock mark ("compare", ...). A negative value is read as 0 (the first level of a
/// mode is always open) and logged, so a bad store never leaves a mode without a playable level.
int32_t unlock_mark(const engine::Preferences& p, const keys::IntKey& key,
                    const engine::Component& owner);

/// Make buttons 0 to v (inclusive, stopping at the last) clickable and hide their locks; the
/// others stay as they are.
void open_up_to(const std::vector<engine::Button*>& buttons,
                const std::vector<engine::GameObject*>& locks, int32_t v);

/// Make buttons 0 to v clickable without locks and every later one locked with its lock shown.
void show_exactly(const std::vector<engine::Button*>& buttons,
                  const std::vector<engine::GameObject*>& locks, int32_t v);

}  // namespace game::menu
