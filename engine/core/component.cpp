/*
 * Passes a component's timed calls, routines and enabling on to its world, naming the component as
 * their owner, so the pending work is kept there and not here. It also retires hooks that a class
 * does not override, and records what a routine waits for when it suspends.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {


// A pass calls a component's hook without asking first whether it has one: the base class's
// empty hook, run once, clears the bit and has the world drop the component from that list.
void Component::update() { leave_hook(kHookUpdate); }
void Component::late_update() { leave_hook(kHookLate); }
void Component::fixed_update() { leave_hook(kHookFixed); }

// An override that calls the base class's version lands here too and gives up its own hook, so
// overrides must not call it.
void Component::leave_hook(uint8_t bit) {
  // For kHookLate, 7 & ~2 leaves 5: the other two hooks stay.
  hooks_ &= static_cast<uint8_t>(~bit);
  if (listed_ & bit) world_->hook_left();
}

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  world().set_component_enabled(*this, on);
}

void Component::invoke(std::string_view op, float delay) {
  world().invoke(this, op, delay, 0.0f, false);
}

void Component::invoke_repeating(std::string_view op, float first, float interval) {
  world().invoke(this, op, first, interval, true);
}

void Component::cancel_invoke(std::string_view op) { world().cancel_invoke(this, op, false); }

void Component::cancel_invoke() { world().cancel_invoke(this, {}, true); }

bool Component::is_invoking(std::string_view op) const { return world().is_invoking(this, op); }

uint64_t Component::start_routine(Routine r) { return world().start_routine(this, std::move(r)); }

void Component::stop_routine(uint64_t id) { world().stop_routine(this, id); }

void Component::stop_routines() { world().stop_routines(this); }

const ClassInfo* Component::class_info() const { return Registry::instance().of(*this); }

std::string Component::class_name() const {
  const ClassInfo* i = class_info();
  return i ? i->name : std::string("?");
}

// Stores the wait in the routine's promise and returns nothing, so the routine stays suspended
// until it is resumed from outside.
void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  auto& p = h.promise();
  p.wait = kind;
  World* w = p.world;
  p.frame = w ? w->frame_count() : 0;
  // The deadline is absolute: a wait of 1.5 s begun at game time 12 ends at 13.5. Without a world
  // it counts from 0.
  if (kind == Routine::Wait::Game) p.until = (w ? w->game_time() : 0) + seconds;
  else if (kind == Routine::Wait::Real) p.until = (w ? w->real_time() : 0) + seconds;
  else p.until = 0;
}

}  // namespace engine
