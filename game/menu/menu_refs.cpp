/*
 * Gives the menu components shared ways to log a problem, switch an object that may be unset, and
 * draw unlock state. unlock_mark() turns a stored value into an index of at least 0, which
 * open_up_to() and show_exactly() then apply to matching lists of buttons and locks.
 */
#include "game/menu/menu_refs.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/ui/button.h"

namespace game::menu {

void report(const engine::Component& owner, std::string_view what) {
  engine::debug_log(owner.class_name() + " on '" + owner.game_object().name() + "': " +
                    std::string(what));
}

void set_active(engine::GameObject* o, bool on, const engine::Component& owner,
                std::string_view field) {
  if (o) o->set_active(on);
  else report(owner, std::string(field) + " is not set");
}

int32_t unlock_mark(const engine::Preferences& p, const keys::IntKey& key,
                    const engine::Component& owner) {
  const int32_t v = key.get(p);
  if (v >= 0) return v;
  // Only the returned value is corrected; the store keeps the negative one.
  report(owner, std::string(key.name) + " " + std::to_string(v) +
                    " is below 0: read as 0 (the first level stays open)");
  return 0;
}

namespace {
// The caller must keep i inside `buttons`; `locks` may be shorter.
void set_open(const std::vector<engine::Button*>& buttons,
              const std::vector<engine::GameObject*>& locks, size_t i, bool open) {
  if (buttons[i]) buttons[i]->interactable = open;
  if (i < locks.size() && locks[i]) locks[i]->set_active(!open);
}
}  // namespace

void open_up_to(const std::vector<engine::Button*>& buttons,
                const std::vector<engine::GameObject*>& locks, int32_t v) {
  // The mark is inclusive: v = 2 opens buttons 0, 1 and 2. Later ones are left alone.
  for (size_t i = 0; i < buttons.size() && static_cast<int64_t>(i) <= v; ++i)
    set_open(buttons, locks, i, true);
}

void show_exactly(const std::vector<engine::Button*>& buttons,
                  const std::vector<engine::GameObject*>& locks, int32_t v) {
  // Also closes every button past v.
  for (size_t i = 0; i < buttons.size(); ++i)
    set_open(buttons, locks, i, static_cast<int64_t>(i) <= v);
}

}  // namespace game::menu
