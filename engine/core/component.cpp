#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {


void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  world().set_component_enabled(*this, on);
}

bool Component::is_active_and_enabled() const {
  return enabled_ && !destroyed_ && object_ && object_->active_in_hierarchy();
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

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  auto& p = h.promise();
  p.wait = kind;
  World* w = p.world;
  p.frame = w ? w->frame_count() : 0;
  if (kind == Routine::Wait::Game) p.until = (w ? w->game_time() : 0) + seconds;
  else if (kind == Routine::Wait::Real) p.until = (w ? w->real_time() : 0) + seconds;
  else p.until = 0;
}

}  // namespace engine
