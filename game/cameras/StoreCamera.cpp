/*
 * Moves the garage camera to the viewpoint that fits the open panel. A panel change reaches it
 * through changecam, which delays check_cam; check_cam chooses an entry of targets through pick,
 * and update glides towards the chosen target frame by frame. Enabling the component publishes it
 * in inst, switches main_cam off and starts the same chain.
 */
#include "game/cameras/StoreCamera.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

StoreCamera* StoreCamera::inst = nullptr;
std::function<engine::GameObject*()> StoreCamera::customization_object;

namespace {
bool shown(const engine::GameObject* o) { return o && o->active_in_hierarchy(); }
}  // namespace

void StoreCamera::on_enable() {
  inst = this;
  if (main_cam) main_cam->set_active(false);
  // changecam adds its own 0.05 s, so the first viewpoint is chosen about 0.1 s after enabling.
  invoke("changecam", 0.05f);
}

void StoreCamera::changecam() { invoke("check_cam", 0.05f); }

void StoreCamera::pick(size_t i) {
  // An index past the list or an empty slot leaves target alone, so the camera keeps its present
  // viewpoint.
  if (i < targets.size() && targets[i]) {
    target = targets[i];
    return;
  }
  engine::debug_log("StoreCamera on '" + game_object().name() + "': no viewpoint " +
                    std::to_string(i) + "; the view stays");
}

void StoreCamera::check_cam() {
  engine::GameObject* custom = customization_object ? customization_object() : nullptr;
  // Entry 1 serves both the general view and the rims. If the customization object is shown but
  // none of the four strips is, no pick is made and the last target stays.
  if (!shown(custom)) pick(1);
  else if (shown(paint)) pick(0);
  else if (shown(rim)) pick(1);
  else if (shown(sticker)) pick(2);
  else if (shown(spoiler)) pick(3);
}

void StoreCamera::update() {
  if (rotate_bool || !target) return;
  engine::GameObject& cam = game_object();
  const engine::Vec3 to = target->position();
  distance = engine::distance(cam.position(), to);
  const float a = engine::angle_between(cam.rotation(), target->rotation());
  // Both position and angle must be close before the snap below; either one alone keeps the glide
  // going.
  if (distance > 0.01f || std::fabs(a) > 0.1f) {
    const float dt = world().delta_time();
    // The distance was measured before the move, so 2 units at 0.02 s give a step of 0.16.
    cam.set_position(engine::move_towards(cam.position(), to, dt * distance * 4));
    const engine::Vec3 e = cam.euler_angles(), te = target->euler_angles();
    // The step scales with the total angle left and limits each Euler axis separately: 10 degrees
    // at 0.02 s allow 8 degrees per axis.
    const float step = std::fabs(a) * dt * 40;
    cam.set_euler_angles({engine::move_towards_angle(e.x, te.x, step),
                          engine::move_towards_angle(e.y, te.y, step),
                          engine::move_towards_angle(e.z, te.z, step)});
  } else {
    cam.set_rotation(target->rotation());
    cam.set_position(to);
  }
}

STUNT_REGISTER(StoreCamera) {
  c.instance_field("inst", &StoreCamera::inst);
  c.field("target", &StoreCamera::target);
  c.field("targets", &StoreCamera::targets);
  c.field("distance", &StoreCamera::distance);
  c.field("main_cam", &StoreCamera::main_cam);
  c.field("rotate_bool", &StoreCamera::rotate_bool);
  c.field("paint", &StoreCamera::paint);
  c.field("rim", &StoreCamera::rim);
  c.field("sticker", &StoreCamera::sticker);
  c.field("spoiler", &StoreCamera::spoiler);
  c.op("changecam", &StoreCamera::changecam);
  c.op("check_cam", &StoreCamera::check_cam);
}

}  // namespace game
