// The garage on the game's own scenes: the 19 garage models are the gameplay cars (same index,
// same look, same colours), and a paint, rim and spoiler saved in the garage show on the car in
// "GameMode" in the first run after the game is started again (a new world on the same store,
// with the shared materials forgotten as a new process has them).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/sqlite_preferences.h"
#include "engine/render/render_data.h"
#include "engine/scene/scene_loader.h"
#include "game/cameras/StoreCamera.h"
#include "game/garage/carsel.h"
#include "game/garage/qv_customization.h"
#include "game/state/cross_scene.h"
#include "game/state/keys.h"

namespace {

namespace fs = std::filesystem;
const std::string kContent = STUNT_CONTENT_DIR;
constexpr float kFrame = 1.0f / 60.0f;

void run(engine::World& w, int frames) {
  for (int i = 0; i < frames; ++i) w.frame(kFrame);
}

// Material names drawn below an object, by path below it.
std::map<std::string, std::string> drawn(const engine::GameObject& root, const std::string& at = "") {
  std::map<std::string, std::string> out;
  if (auto* mr = root.get_component<engine::MeshRenderer>()) out[at] = mr->material;
  for (size_t i = 0; i < root.child_count(); ++i) {
    const engine::GameObject* c = root.child(i);
    for (auto& [k, v] : drawn(*c, at + "/" + c->name())) out[k] = v;
  }
  return out;
}

class GarageContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("stuntdrive-garage-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::Materials::reset_for_test();
    game::cross_scene::isnextClick = false;
  }
  void TearDown() override {
    game::carsel::inst = nullptr;
    game::qv_customization::instance = nullptr;
    game::StoreCamera::inst = nullptr;
    game::StoreCamera::customization_object = nullptr;
    engine::Materials::reset_for_test();
    fs::remove_all(dir);
  }
  std::unique_ptr<engine::World> start_game() {
    auto w = std::make_unique<engine::World>();
    w->set_prefs(std::make_unique<engine::SqlitePreferences>(dir / "prefs.sqlite"));
    engine::register_scene_files(*w, kContent);
    return w;
  }
  fs::path dir;
};

TEST_F(GarageContentTest, GarageModelsAreTheGameplayCars) {
  auto w = start_game();
  std::string err;
  ASSERT_TRUE(w->load_scene_now("GameMode", &err)) << err;
  std::vector<std::map<std::string, std::string>> level_cars;
  engine::GameObject* cars = w->find_path("/CarModle");
  ASSERT_NE(cars, nullptr);
  for (size_t i = 0; i < cars->child_count(); ++i) level_cars.push_back(drawn(*cars->child(i)));
  ASSERT_TRUE(w->load_scene_now("ZvMainMenu", &err)) << err;
  engine::GameObject* models = w->find_path("/Garage/Turntable/Cars");
  ASSERT_NE(models, nullptr);
  ASSERT_EQ(models->child_count(), 19u);
  ASSERT_EQ(level_cars.size(), 19u);
  std::set<std::string> bodies;
  for (size_t i = 0; i < 19; ++i) {
    SCOPED_TRACE(i);
    const auto garage = drawn(*models->child(i));
    // Everything the garage draws is drawn the same on the level's car of that index.
    for (const auto& [path, mat] : garage) {
      if (path.rfind("/Number Plate", 0) == 0) continue;  // the garage's own plate
      auto it = level_cars[i].find(path);
      ASSERT_NE(it, level_cars[i].end()) << path;
      EXPECT_EQ(it->second, mat) << path;
    }
    bodies.insert(garage.at("/Body"));
  }
  EXPECT_EQ(bodies.size(), 19u);  // each car its own paint
}

TEST_F(GarageContentTest, SavedItemsShowInTheLevelAfterARestart) {
  engine::Color chosen;
  {
    auto w = start_game();
    engine::Preferences& p = w->prefs();
    game::keys::GDPRConsentAd.set(p, 1);
    game::keys::item_owned(0, game::keys::Paint, 2).set(p, 2);
    game::keys::item_owned(0, game::keys::Rim, 3).set(p, 2);
    game::keys::item_owned(0, game::keys::Spoiler, 4).set(p, 2);
    std::string err;
    ASSERT_TRUE(w->load_scene_now("ZvMainMenu", &err)) << err;
    run(*w, 2);
    w->find_path("/Canvas/Car Selection")->set_active(true);
    run(*w, 2);
    game::qv_customization* q = game::qv_customization::live();
    ASSERT_NE(q, nullptr);
    q->select_customization(0);
    q->paint_apply(2);
    q->save_selectedcusto();
    q->select_customization(1);
    q->Rim_apply(3);
    q->save_selectedcusto();
    q->select_customization(3);
    q->Spoilers_apply(4);
    q->save_selectedcusto();
    chosen = engine::Materials::color(q->carbodymat[0]);
    EXPECT_EQ(chosen, q->colorofcars[2]);
    // A preview that is not saved stays in the garage.
    q->select_customization(0);
    q->paint_apply(7);
  }
  // A new process: the materials show their own colours until something sets them.
  engine::Materials::reset_for_test();
  auto w = start_game();
  EXPECT_EQ(game::keys::item_applied(game::keys::Paint, 0).get(w->prefs()), 2);
  std::string err;
  ASSERT_TRUE(w->load_scene_now("GameMode", &err)) << err;
  run(*w, 2);
  engine::GameObject* car = w->find_path("/CarModle/Car 00 Rookie");
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(car->active_in_hierarchy());
  const auto* body = car->find_child("Body")->get_component<engine::MeshRenderer>();
  EXPECT_EQ(body->effective_color(), chosen);
  EXPECT_TRUE(car->find_path("Rims/Rim 3")->active_self());
  EXPECT_FALSE(car->find_path("Rims/Rim 0")->active_self());
  EXPECT_TRUE(car->find_path("Spoilers/Spoiler 4")->active_self());
}

}  // namespace
