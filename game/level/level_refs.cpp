#include "game/level/level_refs.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace game {

namespace {
std::set<std::pair<const void*, std::string>>& reported_refs() {
  static std::set<std::pair<const void*, std::string>> r;
  return r;
}
std::set<std::string>& reported_instance_names() {
  static std::set<std::string> r;
  return r;
}
// What was reported belongs to the scene it was reported in: each applied scene load starts
// afresh, so a reloaded level reports its missing pieces again (and a new component at a freed
// one's address is not taken for it).
void forget_after_scene_load() {
  static uint64_t seen_loads = 0;
  engine::World* w = engine::World::current();
  if (!w || w->scene_loads() == seen_loads) return;
  seen_loads = w->scene_loads();
  reported_refs().clear();
  reported_instance_names().clear();
}
std::set<std::pair<const void*, std::string>>& reported() {
  forget_after_scene_load();
  return reported_refs();
}
std::set<std::string>& reported_instances() {
  forget_after_scene_load();
  return reported_instance_names();
}
}  // namespace

bool have_ref(const void* p, const engine::Component& owner, std::string_view what) {
  if (p) return true;
  auto key = std::make_pair(static_cast<const void*>(&owner), std::string(what));
  if (reported().insert(key).second) gameplay::report(owner, std::string(what) + " is not set");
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
  reported_refs().clear();
  reported_instance_names().clear();
}

}  // namespace game
