/*
 * Delivers pointer events to components that also implement PointerHandler. The public send
 * functions just choose which handler method to call, passed as a member-function pointer. deliver
 * serves one component, and deliver_all applies it to an object's components in their order and
 * counts those that took the event.
 */
#include "engine/ui/pointer.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {
using Hook = void (PointerHandler::*)(const PointerEvent&);

bool deliver(Component& c, const PointerEvent& e, Hook hook) {
  auto* h = dynamic_cast<PointerHandler*>(&c);
  // Tested at the moment of the call, so a handler disabled by an earlier one during the same
  // event is skipped.
  if (!h || !c.is_active_and_enabled()) return false;
  (h->*hook)(e);
  return true;
}

int deliver_all(GameObject& o, const PointerEvent& e, Hook hook) {
  // A handler may add or remove components of its object: walk a copy, and skip what died.
  std::vector<Component*> list;
  list.reserve(o.components().size());
  // Components that a handler adds during the event are not in this list and do not receive it.
  for (auto& c : o.components()) list.push_back(c.get());
  // Taken before any handler runs, so the loop below does not use o again.
  World& w = o.world();
  int n = 0;
  // The liveness test has to come first: it is what allows destroyed() to be called on a pointer
  // whose component may be gone.
  for (Component* c : list)
    if (w.is_live(c) && !c->destroyed() && deliver(*c, e, hook)) ++n;
  return n;
}
}  // namespace

bool send_pointer_down(Component& c, const PointerEvent& e) {
  return deliver(c, e, &PointerHandler::on_pointer_down);
}
bool send_pointer_up(Component& c, const PointerEvent& e) {
  return deliver(c, e, &PointerHandler::on_pointer_up);
}
bool send_drag(Component& c, const PointerEvent& e) { return deliver(c, e, &PointerHandler::on_drag); }
bool send_pointer_click(Component& c, const PointerEvent& e) {
  return deliver(c, e, &PointerHandler::on_pointer_click);
}
int send_pointer_down(GameObject& o, const PointerEvent& e) {
  return deliver_all(o, e, &PointerHandler::on_pointer_down);
}
int send_pointer_up(GameObject& o, const PointerEvent& e) {
  return deliver_all(o, e, &PointerHandler::on_pointer_up);
}
int send_drag(GameObject& o, const PointerEvent& e) {
  return deliver_all(o, e, &PointerHandler::on_drag);
}
int send_pointer_click(GameObject& o, const PointerEvent& e) {
  return deliver_all(o, e, &PointerHandler::on_pointer_click);
}

}  // namespace engine
