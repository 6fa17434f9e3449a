// Console commands that act through physics: spawn's box collider; enter, leave and collide,
// which run the trigger and collision hooks of a zone and the player car as a step would.
#include "engine/console/console_adapters.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// The zone's collider: its trigger for trigger contacts, else its first collider.
Collider* zone_collider(GameObject& o, bool want_trigger) {
  Collider* first = nullptr;
  for (auto& c : o.components()) {
    auto* col = dynamic_cast<Collider*>(c.get());
    if (!col || col->destroyed()) continue;
    if (!first) first = col;
    if (col->is_trigger == want_trigger) return col;
  }
  return want_trigger ? nullptr : first;
}

// The car's own collider: on the tagged object, else the first one below it (the body's
// colliders often sit on child objects).
Collider* body_collider(GameObject& car) {
  if (auto* c = car.get_component<Collider>()) return c;
  return car.get_component_in_children<Collider>(true);
}

std::string contact(GameObject& zone, GameObject& body, ContactKind kind) {
  bool trigger = kind != ContactKind::Collision;
  Collider* z = zone_collider(zone, trigger);
  if (!z)
    return "'/" + zone.path() + "' has no " + (trigger ? "trigger collider" : "collider");
  Collider* b = body_collider(body);
  if (!b) return "the player car '/" + body.path() + "' has no collider";
  switch (kind) {
    case ContactKind::TriggerEnter: dispatch_trigger_enter(*z, *b); break;
    case ContactKind::TriggerExit: dispatch_trigger_exit(*z, *b); break;
    case ContactKind::Collision: dispatch_collision(*z, *b); break;
  }
  return {};
}

[[maybe_unused]] const bool registered = [] {
  ConsoleAdapters& a = console_adapters();
  a.add_box_collider = [](GameObject& o, Vec3 size, bool trigger) -> std::string {
    auto* box = o.add_component<BoxCollider>();
    box->size = size;
    box->is_trigger = trigger;
    return {};
  };
  a.contact = contact;
  return true;
}();

}  // namespace
}  // namespace engine
