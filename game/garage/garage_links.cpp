#include "game/garage/garage_links.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game::garage {

engine::Component* registered_live(std::string_view class_name) {
  const engine::ClassInfo* info = engine::Registry::instance().find(class_name);
  engine::World* w = engine::World::current();
  if (!info || !info->registered_instance || !w) return nullptr;
  engine::Component* c = info->registered_instance();
  // A field left over from an unloaded scene may hold an address another class now uses.
  if (!c || !w->is_live(c) || c->destroyed() || !info->is_instance || !info->is_instance(c))
    return nullptr;
  return c;
}

engine::GameObject* object_field(const engine::Component& c, std::string_view field) {
  const engine::ClassInfo* info = c.class_info();
  const engine::FieldAccess* f = info ? info->field(field) : nullptr;
  if (!f || f->kind != engine::FieldKind::Object || f->is_list) return nullptr;
  engine::Value v = f->get(&c);
  auto* o = std::get_if<engine::GameObject*>(&v);
  return o ? *o : nullptr;
}

bool menu_carselection_active(const engine::GameObject* fallback) {
  if (engine::Component* menu = registered_live("GLHCI")) {
    engine::GameObject* panel = object_field(*menu, "carselectionpanel");
    return panel && panel->active_in_hierarchy();
  }
  return fallback && fallback->active_in_hierarchy();
}

void menu_coins_refresh() {
  if (engine::Component* menu = registered_live("GLHCI")) menu->world().call_op(*menu, "coinsupdate");
}

void profile_set_name() {
  if (engine::Component* p = registered_live("Profile_Chnage")) p->world().call_op(*p, "set_name");
}

}  // namespace game::garage
