/*
 * Holds the avatar logic of the profile panels and a scene-wide operation call. The panels pass in
 * their own highlight row and cVal by reference, so no state is kept here; the chosen index, the
 * highlight and the stored avatar change together in one call. The scene call collects matching
 * components depth-first before running anything.
 */
#include "game/profile/profile_common.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/menu/menu_refs.h"
#include "game/state/keys.h"

namespace game::profile {

void show_only(const std::vector<engine::GameObject*>& row, int32_t i) {
  for (engine::GameObject* o : row)
    if (o) o->set_active(false);
  // An index outside the row, or a null entry, leaves the whole row hidden.
  if (i >= 0 && i < static_cast<int32_t>(row.size()) && row[i]) row[i]->set_active(true);
}

bool index_ok(const std::vector<engine::GameObject*>& row, int32_t i,
              const engine::Component& owner, std::string_view what) {
  if (i >= 0 && i < static_cast<int32_t>(row.size())) return true;
  menu::report(owner, std::string(what) + " " + std::to_string(i) + " is not a picture (0 to " +
                          std::to_string(static_cast<int32_t>(row.size()) - 1) + "): ignored");
  return false;
}

void choose_avatar(engine::Preferences& p, const std::vector<engine::GameObject*>& img,
                   int32_t& cVal, int32_t n) {
  cVal = n;
  keys::avatar.set(p, n);
  show_only(img, n);
}

void next_avatar(engine::Preferences& p, const std::vector<engine::GameObject*>& img,
                 int32_t& cVal) {
  cVal += 1;
  // With nine highlights 8 becomes 9 and wraps to 0; an empty row also gives 0.
  if (cVal >= static_cast<int32_t>(img.size()) || cVal < 0) cVal = 0;
  show_only(img, cVal);
  keys::avatar.set(p, cVal);
}

void previous_avatar(engine::Preferences& p, const std::vector<engine::GameObject*>& img,
                     int32_t& cVal) {
  const int32_t before = cVal;
  cVal -= 1;
  // With nine highlights, 5 gives 4 and 0 gives 8; a cVal of 12, beyond the row, also lands on 8
  // rather than 11.
  if (before <= 0 || before > static_cast<int32_t>(img.size()))
    cVal = static_cast<int32_t>(img.size()) - 1;
  if (cVal < 0) cVal = 0;  // a panel with no highlights
  show_only(img, cVal);
  keys::avatar.set(p, cVal);
}

namespace {
void walk(engine::GameObject& o, std::string_view cls, std::vector<engine::Component*>& out) {
  const engine::Registry& reg = engine::Registry::instance();
  for (auto& c : o.components())
    if (const engine::ClassInfo* info = reg.of(*c); info && info->name == cls) out.push_back(c.get());
  for (size_t i = 0; i < o.child_count(); ++i) walk(*o.child(i), cls, out);
}
}  // namespace

int call_on_all(const engine::Component& from, std::string_view cls, std::string_view op) {
  engine::World& w = from.world();
  std::vector<engine::Component*> found;
  for (engine::GameObject* r : w.roots()) walk(*r, cls, found);
  int n = 0;
  // An operation may destroy components still waiting in the list, so is_live is asked before c is
  // dereferenced. Only calls that call_op accepts are counted.
  for (engine::Component* c : found)
    if (w.is_live(c) && c->is_active_and_enabled() && w.call_op(*c, op)) ++n;
  return n;
}

}  // namespace game::profile
