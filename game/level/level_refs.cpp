#include "game/level/level_refs.h"

#include <set>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace game {

namespace {
std::set<std::pair<const void*, std::string>>& reported() {
  static std::set<std::pair<const void*, std::string>> r;
  return r;
}
std::set<std::string>& reported_instances() {
  static std::set<std::string> r;
  return r;
}
}  // namespace

bool have_ref(const void* p, const engine::Component& owner, std::string_view what) {
  if (p) return true;
  auto key = std::make_pair(static_cast<const void*>(&owner), std::string(what));
  if (reported().insert(key).second)
    engine::debug_log(owner.class_name() + " on '" + owner.game_object().name() + "': " +
                      std::string(what) + " is not set");
  return false;
}

void note_missing_instance(std::string_view what) {
  if (reported_instances().insert(std::string(what)).second)
    engine::debug_log("no live " + std::string(what) + " in the scene");
}

void set_active_ref(engine::GameObject* o, bool on, const engine::Component& owner,
                    std::string_view what) {
  if (have_ref(o, owner, what)) o->set_active(on);
}

void reset_missing_reports() {
  reported().clear();
  reported_instances().clear();
}

}  // namespace game
