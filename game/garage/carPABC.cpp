#include "game/garage/carPABC.h"

#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/garage/carsel.h"

namespace game {

namespace {

// Where a number sits on the span of the game's cars, as a bar of 0.1 (the least) to 1 (the
// most); a number past either end fills the bar to that end.
float bar(float v, float least, float most) {
  if (!std::isfinite(v)) return 0.1f;
  return 0.1f + 0.9f * engine::clamp01((v - least) / (most - least));
}

}  // namespace

CarStats stats_of(const engine::VehicleController& vc) {
  CarStats s;
  // The spans a little wider than the garage's cars (140-190 km/h, 9-12 m/s², ...), so the
  // slowest car still shows a bar and the fastest nearly fills it.
  s.power = bar(vc.top_speed, 125, 195);
  s.acceleration = bar(vc.acceleration, 8.5f, 12.5f);
  s.brake = bar(vc.brake_deceleration, 10, 16);
  // Handling: how hard the tyres hold and how far the wheels turn, at low and at high speed.
  const float grip = bar(vc.grip, 1.2f, 2.0f);
  const float steer = bar(vc.max_steer_angle + vc.high_speed_steer_angle, 38, 48);
  s.control = 0.5f * (grip + steer);
  return s;
}

void carPABC::awake() {
  if (auto* vc = get_component<engine::VehicleController>()) {
    const CarStats s = stats_of(*vc);
    Pwrr = s.power;
    Acc = s.acceleration;
    Brk = s.brake;
    Cnt = s.control;
  }
  draw();
}

void carPABC::on_enable() { draw(); }
void carPABC::start() { draw(); }

void carPABC::draw() {
  carsel* c = carsel::inst;
  engine::World* w = engine::World::current();
  if (!c || !w || !w->is_live(c) || c->destroyed()) return;
  c->change_PABC(Pwrr, Acc, Brk, Cnt);
}

STUNT_REGISTER(carPABC) {
  c.field("Pwrr", &carPABC::Pwrr);
  c.field("Acc", &carPABC::Acc);
  c.field("Brk", &carPABC::Brk);
  c.field("Cnt", &carPABC::Cnt);
}

}  // namespace game
