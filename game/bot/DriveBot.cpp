#include "game/bot/DriveBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_input.h"
#include "engine/vehicle/vehicle_button.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_controls.h"
#include "game/bot/DrivePath.h"

namespace game {

using engine::Vec3;

namespace {

constexpr float kKmh = 3.6f;
// How far ahead a slower stretch is looked for.
constexpr float kSpeedHorizon = 160;
// Crawling this long while the path asks for speed means stuck; back out for this long.
constexpr float kStuckAfter = 2.5f;
constexpr float kBackOutFor = 1.4f;

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

bool DriveBot::find_parts() {
  engine::World& w = world();
  if (!car_ || !w.is_live(car_) || !car_->is_active_and_enabled()) {
    car_ = engine::VehicleController::player(w);
    nitro_button_ = nullptr;
  }
  if ((!path_ || !w.is_live(path_) || !path_->game_object().active_in_hierarchy()) &&
      w.frame_count() >= next_path_search_) {
    // Until the level is built there is none; look again a second later, not every step.
    next_path_search_ = w.frame_count() + 60;
    path_ = nullptr;
    for (DrivePath* p : w.find_components<DrivePath>())
      if (p->game_object().active_in_hierarchy()) {
        path_ = p;
        break;
      }
    if (path_) {
      std::string why = path_->problem();
      if (!why.empty()) {
        problem = "the level's DrivePath on '/" + path_->game_object().path() + "': " + why;
        path_ = nullptr;
      }
    }
    // The level does not move: its path is taken into world space once.
    pts_.clear();
    if (path_)
      for (size_t k = 0; k < path_->size(); ++k) pts_.push_back(path_->world_point(k));
  }
  // The driving controls are looked up once (the scene is large: never search it each step);
  // their nitro button is pressed only while it is on the screen.
  if (!controls_ || !w.is_live(controls_)) {
    controls_ = nullptr;
    for (engine::VehicleControls* vc : w.find_components<engine::VehicleControls>())
      if (vc->nitro) {
        controls_ = vc;
        break;
      }
  }
  nitro_button_ = controls_ && controls_->nitro && w.is_live(controls_->nitro)
                      ? &controls_->nitro->game_object()
                      : nullptr;
  if (nitro_button_ && !nitro_button_->active_in_hierarchy()) nitro_button_ = nullptr;
  if (!car_) problem = "no player car";
  else if (!path_ && problem.empty()) problem = "the level has no DrivePath";
  return car_ && path_;
}

size_t DriveBot::nearest_segment(Vec3 p, float& along) const {
  const size_t n = pts_.size();
  size_t best = 0;
  float best_d = 1e30f;
  along = 0;
  for (size_t k = 0; k + 1 < n; ++k) {
    const Vec3& a = pts_[k];
    Vec3 ab = pts_[k + 1] - a;
    float len2 = engine::dot(ab, ab);
    float t = len2 > 1e-6f ? engine::clamp01(engine::dot(p - a, ab) / len2) : 0;
    Vec3 q = a + ab * t;
    Vec3 d = p - q;
    // Height counts half: a car in flight is still over its stretch of road.
    float dist = d.x * d.x + d.z * d.z + 0.25f * d.y * d.y;
    if (dist < best_d) {
      best_d = dist;
      best = k;
      along = t * std::sqrt(len2);
    }
  }
  return best;
}

Vec3 DriveBot::point_ahead(size_t seg, float along, float dist) const {
  const size_t n = pts_.size();
  float left = dist + along;
  for (size_t k = seg; k + 1 < n; ++k) {
    const Vec3& a = pts_[k];
    const Vec3& b = pts_[k + 1];
    float len = (b - a).length();
    if (left <= len || k + 2 == n) {
      if (len < 1e-6f) return b;
      return a + (b - a) * (std::min(left, len) / len);
    }
    left -= len;
  }
  return pts_[n - 1];
}

float DriveBot::speed_for(size_t seg, float along) const {
  const size_t n = pts_.size();
  float want = path_->speeds[seg] / kKmh;
  // A slower stretch ahead: the speed from which the car can still brake down to it in time.
  float dist = -along;
  for (size_t k = seg + 1; k < n && dist < kSpeedHorizon; ++k) {
    dist += (pts_[k] - pts_[k - 1]).length();
    float vk = path_->speeds[k] / kKmh;
    float reach = std::sqrt(vk * vk + 2 * brake_decel * std::max(dist, 0.0f));
    want = std::min(want, reach);
  }
  return want * kKmh;
}

void DriveBot::fixed_update() {
  if (!find_parts()) {
    want_nitro_ = false;
    return;
  }
  problem.clear();
  drive(world().delta_time());
}

void DriveBot::drive(float dt) {
  engine::VehicleController& vc = *car_;
  engine::RigidBody* body = vc.body();
  if (!body || body->kinematic || !vc.can_control) {
    // Held still (the intro, a respawn): nothing to steer yet.
    want_nitro_ = false;
    return;
  }
  if (vc.finish_stop) {
    want_nitro_ = false;
    return;
  }
  driving = true;
  drive_time += dt;
  top_speed = std::max(top_speed, vc.speed);
  const int on_ground = vc.grounded_count();
  if (on_ground == 0) air_time += dt;

  engine::GameObject& car = vc.game_object();
  const Vec3 pos = car.position();
  float along = 0;
  const size_t seg = nearest_segment(pos, along);
  point = static_cast<int32_t>(seg);
  const float v_ms = std::max(vc.forward_speed_kmh(), 0.0f) / kKmh;
  const float target = speed_for(seg, along);
  const float v = vc.forward_speed_kmh();

  // Steering: pure pursuit of a point on the path ahead.
  const float look = std::max(lookahead_min, v_ms * lookahead_time);
  const Vec3 goal = point_ahead(seg, along, look);
  const Vec3 to = flat(goal - pos);
  const Vec3 fwd = flat(car.forward()).normalized();
  const Vec3 right = flat(car.right()).normalized();
  const float alpha = std::atan2(engine::dot(to, right), engine::dot(to, fwd));
  float wheelbase = 2.8f;
  if (auto* box = car.get_component<engine::BoxCollider>()) wheelbase = std::max(box->size.z - 1.4f, 1.5f);
  const float dist = std::max(to.length(), 1.0f);
  const float steer_deg =
      std::atan(2.0f * wheelbase * std::sin(alpha) / dist) * engine::kRadToDeg;
  const float top = std::max(vc.top_speed, 1.0f);
  const float max_deg = engine::lerpf(vc.max_steer_angle, vc.high_speed_steer_angle,
                                      engine::clamp01(std::fabs(v) / top));
  float steer = engine::clampf(steer_deg / std::max(max_deg, 1.0f), -1, 1);

  // Speed: full throttle well below the stretch's speed, easing off near it, braking above.
  float throttle = 0, brake = 0;
  const float err = target - v;
  if (err > 2) throttle = 1;
  else if (err > -2) throttle = engine::clamp01(0.35f + err * 0.3f);
  else brake = engine::clamp01(-err / 15.0f);

  // Stuck against something: back out a little, then go again.
  if (backout_left_ > 0) {
    backout_left_ -= dt;
    throttle = 0;
    brake = 1;
    steer = -steer;
  } else if (on_ground > 0 && std::fabs(v) < 3 && target > 15) {
    stuck_time_ += dt;
    if (stuck_time_ > kStuckAfter) {
      stuck_time_ = 0;
      backout_left_ = kBackOutFor;
      ++backouts;
    }
  } else {
    stuck_time_ = 0;
  }

  const size_t k = seg;
  if (on_ground == 0) {
    // In flight the nitro button is the boost aid: it pushes the car on and tips its nose
    // down a little every step. Held while the nose stays with the flight path, let go when
    // it dips below it, so the car comes down on its wheels.
    const Vec3 vel = body->velocity();
    const float sp = vel.length();
    const float nose = std::asin(engine::clampf(car.forward().y, -1, 1));
    const float path_angle = sp > 1 ? std::asin(engine::clampf(vel.y / sp, -1, 1)) : nose;
    const bool level = nose > path_angle - 6.0f * engine::kDegToRad;
    want_nitro_ = path_->air[k] != 0 && level;
  } else {
    // Before a flight on the nitro (air set on the ground: the run-up) the button stays down
    // whatever the speed, so that the boost aid is still on when the car leaves the lip.
    const bool run_up = path_->air[k] != 0 && path_->nitro[k] != 0;
    want_nitro_ = path_->nitro[k] != 0 && (err > 2 || run_up) && backout_left_ <= 0;
  }
  if (on_ground == 0) steer = 0;

  if (trace_) {
    // A level author's view of the run: STUNT_BOT_TRACE=1 prints the car's way on stderr.
    trace_left_ -= dt;
    if (trace_left_ <= 0) {
      trace_left_ = std::getenv("STUNT_BOT_TRACE")[0] == 'f' ? 0.0f : 0.25f;
      std::fprintf(stderr,
                   "bot t=%.2f z=%.1f x=%.2f y=%.2f v=%.0f want=%.0f wheels=%d nitro=%d nose=%.0f\n",
                   drive_time, pos.z, pos.x, pos.y, v, target, on_ground, want_nitro_ ? 1 : 0,
                   std::asin(engine::clampf(car.forward().y, -1, 1)) * engine::kRadToDeg);
    }
  }

  vc.set_input("throttle", throttle);
  vc.set_input("brake", brake);
  vc.set_input("handbrake", 0);
  vc.set_input("steer", steer);
}

void DriveBot::update() {
  // The finger goes down or up in this frame's input; the UI delivers it in the next frame.
  set_nitro_finger(want_nitro_);
}

void DriveBot::set_nitro_finger(bool down) {
  auto& touches = world().input().touches;
  auto mine = std::find_if(touches.begin(), touches.end(),
                           [&](const engine::Touch& t) { return t.id == touch_id; });
  if (down && nitro_button_) {
    engine::Vec2 at = engine::screen_rect_of(*nitro_button_).center();
    // Only a button a finger can reach: the topmost element under the finger must be it.
    if (auto* ui = world().find_service<engine::UiInput>()) {
      if (ui->pick(at) != nitro_button_) {
        if (!warned_button_)
          engine::Log::instance().write("bot: the nitro button is covered; no nitro");
        warned_button_ = true;
        down = false;
      }
    }
    if (down) {
      if (mine == touches.end()) touches.push_back(engine::Touch{touch_id, at});
      else mine->position = at;
      finger_down_ = true;
      return;
    }
  }
  if (mine != touches.end()) touches.erase(mine);
  finger_down_ = false;
}

void DriveBot::on_disable() {
  set_nitro_finger(false);
  if (car_ && world().is_live(car_)) car_->release_inputs();
}

STUNT_REGISTER_AS(DriveBot, "DriveBot") {
  c.field("lookahead_min", &DriveBot::lookahead_min);
  c.field("lookahead_time", &DriveBot::lookahead_time);
  c.field("brake_decel", &DriveBot::brake_decel);
  c.field("touch_id", &DriveBot::touch_id);
  c.field("driving", &DriveBot::driving);
  c.field("top_speed", &DriveBot::top_speed);
  c.field("air_time", &DriveBot::air_time);
  c.field("drive_time", &DriveBot::drive_time);
  c.field("point", &DriveBot::point);
  c.field("backouts", &DriveBot::backouts);
  c.field("problem", &DriveBot::problem);
}

}  // namespace game
