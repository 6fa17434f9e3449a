// A small "GameMode" scene for the level-play tests, built in code and registered with the
// world so that restarts reload it like the real one: the gameplay controller with five level
// templates per mode (each with its "Car Pos"), start markers, three cars, the respawn points,
// the HUD and camera objects, the count-down sound objects and the "321" holder. Tests adjust it
// through `customize` before loading, then run frames and look at what a player would see.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cameras/Arrow_Navigation.h"
#include "game/gameplay/GLPlayUI.h"
#include "game/gameplay/trackcamani.h"
#include "game/gameplay/trackcamani2.h"
#include "game/level/GCFailScript.h"
#include "game/level/GCParkingbarScrip.h"
#include "game/state/cross_scene.h"
#include "game/state/keys.h"

namespace gameplaytest {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevelsPerMode = 5;

/// Position of template t's "Car Pos" in mode m (distinct for every template).
inline engine::Vec3 car_pos_of(int m, int t) { return {10.0f * m + t, 2.0f, 100.0f + t}; }
/// Position of start marker t of mode m.
inline engine::Vec3 marker_of(int m, int t) { return {-10.0f * m - t, 0.0f, -50.0f - t}; }

class GameplayTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine::Log::instance().clear();
    game::cross_scene::isnextClick = false;
    game::cross_scene::restartskip = false;
    w.service<engine::PhysicsWorld>().set_gravity({0, 0, 0});
    w.register_scene("GameMode", {nullptr, [this](engine::World&, std::string&) {
                                    build_game_mode();
                                    return true;
                                  }});
    w.register_scene("MM", {nullptr, [](engine::World& world, std::string&) {
                              world.create_object("MM root");
                              return true;
                            }});
  }

  void TearDown() override {
    // Registration fields outlive the world; the next test must not reach this one's objects.
    game::GLPlayUI::inst = nullptr;
    game::Arrow_Navigation::instance = nullptr;
    game::trackcamani::inst = nullptr;
    game::trackcamani2::instant = nullptr;
    game::GCParkingbarScrip::inst = nullptr;
    game::GCFailScript::inst = nullptr;
    game::GCFailScript::instance = nullptr;
    game::cross_scene::isnextClick = false;
    game::cross_scene::restartskip = false;
  }

  engine::Preferences& prefs() { return w.prefs(); }

  /// Create an inert object (woken with its scene or by wake_root).
  engine::GameObject* obj(const std::string& name, engine::GameObject* parent = nullptr,
                          bool active = true) {
    engine::GameObject* o = w.create_object(name, parent);
    o->set_active(active);
    return o;
  }
  /// Create an object with a sound whose clip is named after it.
  engine::AudioSource* sound(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* o = obj(name, parent);
    auto* a = o->add_component<engine::AudioSource>();
    a->clip = name;
    a->length = 0.4f;
    return a;
  }

  /// Build the scene (called by the scene load).
  void build_game_mode() {
    cars.clear();
    root = obj("GameController");
    ui = root->add_component<game::GLPlayUI>();

    engine::GameObject* templates = obj("Templates");
    std::vector<engine::GameObject*>* lists[3] = {&ui->levels, &ui->levelsdeadly, &ui->levels2};
    const char* names[3] = {"Stunt", "Deadly", "Mega"};
    for (int m = 0; m < 3; ++m) {
      for (int t = 0; t < kLevelsPerMode; ++t) {
        engine::GameObject* level =
            obj(std::string(names[m]) + " " + std::to_string(t), templates, false);
        engine::GameObject* pos = obj("Car Pos", level);
        pos->set_position(car_pos_of(m, t));
        pos->set_euler_angles({0, 30.0f * t, 0});
        lists[m]->push_back(level);
      }
    }
    ui->levels_handler = obj("levels_handler");
    ui->levelsdeadly_handler = obj("levelsdeadly_handler");
    ui->levels2_handler = obj("levels2_handler");
    engine::GameObject** marker_sets[3] = {&ui->Tps_m2, &ui->Tps_m1, &ui->Tps_m3};
    const char* marker_names[3] = {"Tps_m2", "Tps_m1", "Tps_m3"};
    for (int m = 0; m < 3; ++m) {
      engine::GameObject* set = obj(marker_names[m]);
      for (int t = 0; t < kLevelsPerMode; ++t) {
        engine::GameObject* tp = obj("tp" + std::to_string(t), set, false);
        tp->set_position(marker_of(m, t));
        tp->set_euler_angles({0, 10.0f * t, 0});
      }
      *marker_sets[m] = set;
    }
    ui->TP_Player = obj("TP_Player");

    for (int k = 0; k < 3; ++k) {
      engine::GameObject* car = obj("Car " + std::to_string(k), nullptr, false);
      car->set_tag("Player");
      auto* body = car->add_component<engine::RigidBody>();
      body->use_gravity = false;
      body->mass = 1000;
      auto* vc = car->add_component<engine::VehicleController>();
      vc->can_control = false;
      cars.push_back(car);
      ui->CarModle.push_back(car);
    }
    ui->dummy = obj("dummy");
    ui->dummypnt4reset = obj("dummypnt4reset");
    ui->carlights = {obj("light L"), obj("light R")};

    ui->RcPanel = obj("RcPanel", nullptr, false);
    ui->PausePanel = obj("PausePanel", nullptr, false);
    ui->zor_canvas = obj("zor_canvas");
    ui->coins = obj("coins")->add_component<engine::Text>();
    ui->coinsfinal = obj("coinsfinal")->add_component<engine::Text>();
    ui->timertxt = obj("timertxt")->add_component<engine::Text>();
    ui->timerimage = obj("timerimage", nullptr, false);
    ui->bonusins = obj("bonusins", nullptr, false);
    ui->timersound = sound("timersound");
    ui->timersound->length = 10;
    ui->fill = obj("fill")->add_component<engine::Image>();
    ui->vhcam = obj("vhcam");
    ui->vhc_cam = obj("vhc_cam");
    ui->vhc_btns = obj("vhc_btns");
    ui->vhc_canvas = obj("vhc_canvas");
    ui->dancecam = {obj("dancecam 0", nullptr, false), obj("dancecam 1", nullptr, false)};
    ui->danceboy = {obj("danceboy 0", nullptr, false)};
    ui->Startraceview = obj("Startraceview", nullptr, false);
    ui->Deadlytxt_startview = obj("Deadlytxt", ui->Startraceview, false);
    ui->Stuntstxt_startview = obj("Stuntstxt", ui->Startraceview, false);
    ui->skip = obj("skip", nullptr, false);
    ui->CutScene = obj("CutScene", nullptr, false);
    ui->deadlysound = obj("deadlysound", nullptr, false);
    ui->stuntsound = obj("stuntsound", nullptr, false);

    arrow = obj("Arrow")->add_component<game::Arrow_Navigation>();
    for (const char* n : {"COUNT 3", "COUNT 2", "COUNT 1", "COUNT GO"}) sound(n);
    engine::GameObject* holder = obj("Countdown holder");
    holder->set_tag("321");
    countdown_anim = obj("countdown animation", holder, false);
    engine::GameObject* dance = obj("dancepos");
    dance->set_tag("dancepos");
    dance->set_position({5, 3, 7});
    dance->set_euler_angles({0, 90, 0});

    if (customize) customize(*this);
  }

  /// Load the scene and run its first frame (level start).
  void start_level() {
    std::string err;
    ASSERT_TRUE(w.load_scene_now("GameMode", &err)) << err;
    w.frame(kFrame);
  }

  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) w.frame(dt);
  }
  /// Run frames until the game time has advanced by s seconds (within one frame).
  void game_seconds(double s, float dt = kFrame) {
    const double end = w.game_time() + s - 1e-6;
    while (w.game_time() < end) w.frame(dt);
  }
  /// Run frames until pred holds (at most max frames); return the frames run.
  int frames_until(const std::function<bool()>& pred, int max = 100000, float dt = kFrame) {
    for (int n = 0; n < max; ++n) {
      if (pred()) return n;
      w.frame(dt);
    }
    return -1;
  }

  bool logged(const std::string& line) const { return engine::Log::instance().contains(line); }
  int log_count(const std::string& line) const {
    int n = 0;
    for (auto& l : engine::Log::instance().lines()) n += l == line;
    return n;
  }
  /// Lines that contain the text.
  int log_containing(const std::string& part) const {
    int n = 0;
    for (auto& l : engine::Log::instance().lines()) n += l.find(part) != std::string::npos;
    return n;
  }
  /// Game times at which a clip was played.
  std::vector<double> plays_of(const std::string& clip) {
    std::vector<double> out;
    for (auto& p : w.service<engine::Audio>().plays())
      if (p.clip == clip) out.push_back(p.game_time);
    return out;
  }

  engine::RigidBody* body_of(engine::GameObject* car) { return car->get_component<engine::RigidBody>(); }
  engine::GameObject* chosen() { return ui->CarModle[static_cast<size_t>(ui->ModleNum)]; }

  engine::World w;
  std::function<void(GameplayTest&)> customize;
  engine::GameObject* root = nullptr;
  game::GLPlayUI* ui = nullptr;
  game::Arrow_Navigation* arrow = nullptr;
  engine::GameObject* countdown_anim = nullptr;
  std::vector<engine::GameObject*> cars;
};

/// Expect two positions to match within 1e-3.
inline void expect_near(engine::Vec3 a, engine::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

}  // namespace gameplaytest
