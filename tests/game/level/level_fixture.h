// A small gameplay world for the level and vehicle tests: a gameplay controller that is never
// woken (its fields are set here, its services are real), a car tagged "Player" with its body,
// vehicle controller, event handler and grip component, and helpers for zones, panels, labels
// and running time.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_camera.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/gameplay/GLPlayUI.h"
#include "game/level/GCFailScript.h"
#include "game/level/GCParkingbarScrip.h"
#include "game/level/level_refs.h"
#include "game/level/player_Car.h"
#include "game/state/keys.h"
#include "game/vehicle/rotationset.h"

namespace leveltest {

class LevelTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::Log::instance().clear();
    game::reset_missing_reports();
    physics().set_gravity({0, 0, 0});
    ui_obj = w.create_object("GameController");
    ui = ui_obj->add_component<game::GLPlayUI>();
    game::GLPlayUI::inst = ui;
    ui->dummy = object("dummy");
    ui->dummypnt4reset = object("dummypnt4reset");
    ui->lives_txt = text("lives");
    ui->heart1 = object("heart1");
    ui->heart2 = object("heart2");
    ui->zor_canvas = object("zor_canvas");
    ui->fail_panel = object("fail_panel", false);
    ui->vhcpanel = object("vhcpanel");
    ui->vhc_cam = object("vhc_cam");
    ui->vhc_cam->add_component<engine::VehicleCamera>();
    ui->vhcam = ui->vhc_cam;
    ui->revivefillimage = image("revivefill");
    ui->revivefillimage->set_fill_amount(0);
  }

  void TearDown() override {
    // Registration fields outlive the world; a later test must not reach this one's objects.
    game::GLPlayUI::inst = nullptr;
    game::player_Car::inst = nullptr;
    game::GCFailScript::inst = nullptr;
    game::GCFailScript::instance = nullptr;
    game::GCParkingbarScrip::inst = nullptr;
    game::rotationset::instance = nullptr;
  }

  engine::PhysicsWorld& physics() { return w.service<engine::PhysicsWorld>(); }
  engine::Preferences& prefs() { return w.prefs(); }

  engine::GameObject* object(const std::string& name, bool active = true,
                             engine::GameObject* parent = nullptr) {
    engine::GameObject* o = w.create_object(name, parent);
    o->set_active(active);
    if (!parent) w.wake(o);
    return o;
  }
  engine::Text* text(const std::string& name) {
    engine::GameObject* o = w.create_object(name);
    auto* t = o->add_component<engine::Text>();
    w.wake(o);
    return t;
  }
  engine::Image* image(const std::string& name) {
    engine::GameObject* o = w.create_object(name);
    auto* i = o->add_component<engine::Image>();
    w.wake(o);
    return i;
  }
  /// A trigger zone with a tag, far from everything (hooks are called by hand).
  engine::BoxCollider* zone(const std::string& tag, engine::Vec3 at = {0, -500, 0}) {
    engine::GameObject* o = w.create_object("zone_" + tag);
    o->set_tag(tag);
    o->set_position(at);
    auto* c = o->add_component<engine::BoxCollider>();
    c->is_trigger = true;
    w.wake(o);
    return c;
  }
  /// Add a component to a new object (woken) and return it.
  template <class T>
  T* add(const std::string& name, engine::GameObject** out = nullptr) {
    engine::GameObject* o = w.create_object(name);
    T* c = o->add_component<T>();
    w.wake(o);
    if (out) *out = o;
    return c;
  }

  /// The player's car: body without gravity, box, controller, event handler and grip; child 0
  /// is the hidden wreck, child 1 a visible part of the car.
  void make_car(engine::Vec3 at = {0, 50, 0}) {
    car = w.create_object("Car");
    car->set_tag("Player");
    car->set_position(at);
    body = car->add_component<engine::RigidBody>();
    body->mass = 1000;
    body->use_gravity = false;
    car_box = car->add_component<engine::BoxCollider>();
    car_box->size = {2, 1, 4};
    vc = car->add_component<engine::VehicleController>();
    events = car->add_component<game::player_Car>();
    grip = car->add_component<game::rotationset>();
    wreck = w.create_object("Wreck", car);
    wreck->set_active(false);
    part = w.create_object("Bodywork", car);
    events->m_Rigidbody = body;
    events->cam = ui->vhc_cam->get_component<engine::VehicleCamera>();
    w.wake(car);
    ui->CarModle = {car};
    ui->ModleNum = 0;
  }

  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) w.frame(dt);
  }
  /// Run frames until `seconds` of real time have passed.
  void seconds(double s, float dt = kFrame) {
    const double end = w.real_time() + s - 1e-6;
    while (w.real_time() < end) w.frame(dt);
  }
  bool logged(const std::string& line) const { return engine::Log::instance().contains(line); }
  int log_count(const std::string& line) const {
    int n = 0;
    for (auto& l : engine::Log::instance().lines()) n += l == line;
    return n;
  }

  engine::World w;
  engine::GameObject* ui_obj = nullptr;
  game::GLPlayUI* ui = nullptr;
  engine::GameObject* car = nullptr;
  engine::RigidBody* body = nullptr;
  engine::BoxCollider* car_box = nullptr;
  engine::VehicleController* vc = nullptr;
  game::player_Car* events = nullptr;
  game::rotationset* grip = nullptr;
  engine::GameObject* wreck = nullptr;
  engine::GameObject* part = nullptr;
};

}  // namespace leveltest
