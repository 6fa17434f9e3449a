/*
 * Turns a press on an object into two runs of bindings, one when it begins and one when it ends.
 * The flag held_ links them: PointerDown sets it, and a pointer-up event or a disable runs the up
 * bindings only while it is set.
 */
#include "engine/ui/event_trigger.h"

#include "engine/core/game_object.h"

namespace engine {

void EventTrigger::run(const std::vector<Binding>& list) {
  // A copy: a binding may change this component's lists (or hide its object) while they run.
  std::vector<Binding> calls = list;
  for (const Binding& b : calls) {
    Binding call = b;
    // A binding without a target acts on the trigger's own object; just the local copy is filled
    // in.
    if (!call.target) call.target = &game_object();
    run_binding(call);
  }
}

void EventTrigger::PointerDown() {
  // Set before the bindings run, so that one that disables this component still gets its release
  // through on_disable.
  held_ = true;
  run(down_calls);
}

void EventTrigger::PointerUp() {
  // Cleared first, so that a binding that hides the object does not come back here through
  // on_disable.
  held_ = false;
  run(up_calls);
}

void EventTrigger::on_pointer_down(const PointerEvent&) { PointerDown(); }

void EventTrigger::on_pointer_up(const PointerEvent&) {
  if (held_) PointerUp();
}

void EventTrigger::on_disable() {
  if (held_) PointerUp();
}

STUNT_REGISTER_AS(EventTrigger, "EventTrigger") {
  c.field("on_pointer_down", &EventTrigger::down_calls);
  c.field("on_pointer_up", &EventTrigger::up_calls);
  c.op("PointerDown", &EventTrigger::PointerDown);
  c.op("PointerUp", &EventTrigger::PointerUp);
}

}  // namespace engine
