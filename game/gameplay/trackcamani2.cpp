#include "game/gameplay/trackcamani2.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/gameplay/GLPlayUI.h"
#include "game/gameplay/gameplay_refs.h"
#include "game/gameplay/trackcamani.h"
#include "game/state/keys.h"

namespace game {

trackcamani2* trackcamani2::instant = nullptr;

using gameplay::set_active;

namespace {
constexpr float kArrived = 0.01f;
constexpr float kBackSpeedUp = 4;
}  // namespace

void trackcamani2::on_enable() {
  instant = this;
  size_t next = static_cast<size_t>(i) + 1;
  if (i >= 0 && next < targets.size() && targets[next]) {
    target = targets[next];
  } else {
    target = nullptr;
    gameplay::report(*this, "targets has no waypoint " + std::to_string(i + 1) +
                                "; the fly-over stays where it is");
  }
  invoke("skipbtnon", 5);
  invoke("set", 0.5f);
}

void trackcamani2::set() {
  // The start view panel is taken but left as it is; this fly-over shows only the title.
  flyover_set(*this, panelnew, deadlytracktxt, stuntracetracktxt, vhcam, false, "off vhcc");
}

void trackcamani2::skipbtnon() {
  GLPlayUI* ui = gameplay::alive(GLPlayUI::inst);
  if (!ui) return;
  auto& prefs = world().prefs();
  int32_t mode = keys::modeset.get(prefs);
  // Only the first stunts and the first deadly level offer the skip.
  if ((mode == 0 && keys::level_number1.get(prefs) == 0) ||
      (mode == 1 && keys::level_number.get(prefs) == 0))
    set_active(ui->skip, true, *ui, "skip");
}

void trackcamani2::update() {
  if (!target) return;
  engine::GameObject& self = game_object();
  const float dt = world().delta_time();
  distance = engine::distance(self.position(), target->position());
  float a = engine::angle_between(self.rotation(), target->rotation());
  if (distance > kArrived) {
    self.set_position(engine::move_towards(self.position(), target->position(), speed * dt));
    engine::Vec3 e = self.euler_angles();
    engine::Vec3 t = target->euler_angles();
    float step = std::fabs(a) * dt * rotation;
    e.x = engine::move_towards_angle(e.x, t.x, step);
    e.y = engine::move_towards_angle(e.y, t.y, step);
    e.z = engine::move_towards_angle(e.z, t.z, step);
    self.set_euler_angles(e);
    if (reverse && i == 0) {
      engine::debug_log("end++");
      aniend();
    }
    return;
  }
  // Back at the start after a skip in the frame it reached waypoint 1: the index never comes
  // down to 0 while moving then, so arriving at waypoint 0 itself ends the flight.
  if (reverse && !targets.empty() && target == targets[0]) {
    engine::debug_log("end++");
    aniend();
    return;
  }
  changecam();
}

void trackcamani2::changecam() {
  if (targets.empty()) return;
  const int32_t last = static_cast<int32_t>(targets.size()) - 1;
  if (i == last) {
    reverse = true;
    speed *= kBackSpeedUp;
  }
  if (distance > kArrived) return;
  if (i < last) {
    if (!reverse) {
      i += 1;
    } else {
      if (i == 0) return;
      i -= 1;
    }
  }
  if (i >= last) {
    if (!reverse) return;
    i -= 1;
  }
  if (i < 0 || i > last) {
    gameplay::report(*this, "waypoint index " + std::to_string(i) + " is outside targets");
    i = i < 0 ? 0 : last;
  }
  target = targets[static_cast<size_t>(i)];
}

void trackcamani2::skipani() {
  if (!reverse && i - 1 >= 0 && static_cast<size_t>(i - 1) < targets.size())
    target = targets[static_cast<size_t>(i - 1)];
  reverse = true;
  speed *= kBackSpeedUp;
}

void trackcamani2::aniend() {
  // A start-view set-up still pending would switch the driving view off after the end. The skip
  // button still comes at 5 s after a short flight: it then skips the wait for the count-down.
  cancel_invoke("set");
  set_active(panelnew, false, *this, "panelnew");
  game_object().set_active(false);
}

STUNT_REGISTER_AS(trackcamani2, "trackcamani2") {
  c.field("target", &trackcamani2::target);
  c.field("targets", &trackcamani2::targets);
  c.field("distance", &trackcamani2::distance);
  c.field("speed", &trackcamani2::speed);
  c.field("rotation", &trackcamani2::rotation);
  c.field("i", &trackcamani2::i);
  c.field("reverse", &trackcamani2::reverse);
  c.field("panelnew", &trackcamani2::panelnew);
  c.field("deadlytracktxt", &trackcamani2::deadlytracktxt);
  c.field("stuntracetracktxt", &trackcamani2::stuntracetracktxt);
  c.field("vhcam", &trackcamani2::vhcam);
  c.instance_field("instant", &trackcamani2::instant);
  c.op("set", &trackcamani2::set);
  c.op("skipbtnon", &trackcamani2::skipbtnon);
  c.op("changecam", &trackcamani2::changecam);
  c.op("skipani", &trackcamani2::skipani);
  c.op("aniend", &trackcamani2::aniend);
}

}  // namespace game
