// Templates left unbuilt at load: a named prefab instance of a scene file that lies inactive is
// only a stand-in until it is first copied, activated or looked into, and then it is what the
// load would have built. A broken file found that late is reported and copies nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/render/render_data.h"
#include "engine/scene/scene_loader.h"
#include "tests/scene/scene_probe.h"

using namespace engine;
using scenetest::ScnProbe;
namespace fs = std::filesystem;

namespace {

const char* kScene = R"({
  "name": "T",
  "objects": [
    {"name": "Game", "components": [{"class": "ScnCopier", "fields": {
       "templates": ["/Templates/L1", "/Templates/Broken"], "container": "/Live"}}]},
    {"name": "Watcher", "components": [{"class": "ScnProbe", "fields": {"target": "/Templates/L3/Inside"}}]},
    {"name": "Templates", "active": false, "children": [
      {"prefab": "prefabs/level.json", "name": "L1"},
      {"prefab": "prefabs/broken.json", "name": "Broken"},
      {"prefab": "prefabs/level.json", "name": "L3"},
      {"prefab": "prefabs/level.json"}
    ]},
    {"name": "Shelf", "active": false, "children": [
      {"prefab": "prefabs/level.json", "name": "L4", "tag": "Shelved"}
    ]},
    {"name": "Live"}
  ]
})";

std::string level(const std::string& label) {
  return R"({"name": "Level", "tag": "Respawn", "position": [1, 2, 3],
    "components": [{"class": "ScnProbe", "fields": {"label": ")" + label + R"(", "target": "Inside",
      "peer": {"object": "/Watcher", "component": "ScnProbe"}}}],
    "children": [
      {"name": "Inside", "components": [{"class": "MeshRenderer", "fields": {"primitive": "box"}}]},
      {"prefab": "prefabs/wheel.json", "name": "W", "position": [0, 1, 0]}
    ]})";
}

// Names, tags, local positions, active flags and component classes of a subtree, one line each.
std::string shape(const GameObject& o, const std::string& indent = "") {
  std::string s = indent + o.name() + " " + o.tag() + (o.active_self() ? " on" : " off");
  Vec3 p = o.local_position();
  s += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ")";
  for (const auto& c : o.components()) s += " " + c->class_name();
  s += "\n";
  for (size_t i = 0; i < o.child_count(); ++i) s += shape(*o.child(i), indent + "  ");
  return s;
}

class Deferred : public ::testing::Test {
 protected:
  void SetUp() override {
    Materials::reset_for_test();
    dir_ = fs::temp_directory_path() / ("stunt_scene_deferred_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "scenes");
    fs::create_directories(dir_ / "prefabs");
    std::ofstream(dir_ / "scenes/t.json") << kScene;
    write("prefabs/level.json", level("lvl"));
    write("prefabs/wheel.json", R"({"name": "Wheel", "components": [{"class": "ScnProbe"}]})");
    write("prefabs/broken.json", "{\"name\": \"Oops\",, }");
    ASSERT_EQ(register_scene_files(w, dir_.string()), 1);
    log_from_ = Log::instance().lines().size();
    std::string err;
    ASSERT_TRUE(w.load_scene_now("T", &err)) << err;
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  int log_lines_with(const std::string& piece) const {
    int n = 0;
    const auto& lines = Log::instance().lines();
    for (size_t i = log_from_; i < lines.size(); ++i) n += lines[i].find(piece) != std::string::npos;
    return n;
  }
  // The children of "Templates", in the file's order.
  enum { kL1, kBroken, kL3, kUnnamed };
  GameObject* templ(int i) { return w.find_path("Templates")->child(static_cast<size_t>(i)); }

  fs::path dir_;
  size_t log_from_ = 0;
  World w;
};

TEST_F(Deferred, OnlyTemplatesNothingLooksIntoWaitUnbuilt) {
  EXPECT_TRUE(w.is_deferred(*templ(kL1)));
  EXPECT_EQ(templ(kL1)->child_count(), 0u);
  EXPECT_TRUE(w.is_deferred(*templ(kBroken)));
  // Referred into by a field, or unnamed (its name is in its file): built at load.
  EXPECT_FALSE(w.is_deferred(*templ(kL3)));
  EXPECT_EQ(w.find_path("Watcher")->get_component<ScnProbe>()->target,
            w.find_path("Templates/L3/Inside"));
  EXPECT_FALSE(w.is_deferred(*templ(kUnnamed)));
  EXPECT_EQ(templ(kUnnamed)->name(), "Level");
  // The stand-in already carries what the instance gives its root.
  EXPECT_EQ(w.find_path("Shelf")->child(0)->tag(), "Shelved");
}

TEST_F(Deferred, ACopyIsWhatTheLoadWouldHaveBuilt) {
  w.frame(1.0f / 60);  // the copier copies L1 (and fails on the broken one)
  GameObject* live = w.find_path("Live");
  ASSERT_EQ(live->child_count(), 1u);
  GameObject* copy = live->child(0);
  EXPECT_EQ(copy->name(), "L1");
  EXPECT_TRUE(copy->active_in_hierarchy());

  // The same prefab built whole by the loader.
  std::string err;
  GameObject* holder = w.create_object("Holder");
  holder->set_active(false);
  GameObject* whole = spawn_prefab(w, dir_.string(), "prefabs/level.json", holder, err);
  ASSERT_NE(whole, nullptr) << err;
  whole->set_name("L1");
  EXPECT_EQ(shape(*copy), shape(*whole));
  EXPECT_EQ(shape(*templ(kL1)), shape(*whole));

  // References inside point into the copy; those outside at the scene's objects.
  auto* p = copy->get_component<ScnProbe>();
  EXPECT_EQ(p->label, "lvl");
  EXPECT_EQ(p->target, copy->find_child("Inside"));
  EXPECT_EQ(p->peer, w.find_path("Watcher")->get_component<ScnProbe>());
  EXPECT_EQ(p->awakes, 1);
  EXPECT_EQ(templ(kL1)->get_component<ScnProbe>()->awakes, 0) << "the template never wakes";
}

TEST_F(Deferred, ABrokenTemplateIsReportedWhenFirstCopiedAndCopiesNothing) {
  EXPECT_EQ(log_lines_with("broken.json"), 0) << "the load does not read it";
  w.frame(1.0f / 60);
  EXPECT_EQ(log_lines_with("broken.json:1:"), 1);
  EXPECT_EQ(log_lines_with("'/Templates/Broken' could not be built"), 2);  // the cause, the copy
  EXPECT_EQ(w.find_path("Live")->child_count(), 1u);
  // Asked again: an empty object, no second report, no crash.
  EXPECT_EQ(w.find_path("Templates/Broken/Anything"), nullptr);
  EXPECT_EQ(w.instantiate(*templ(kBroken), w.find_path("Live")), nullptr);
  EXPECT_EQ(log_lines_with("broken.json:1:"), 1);
  // Checking every file, as the content test does, still finds it.
  std::string err;
  EXPECT_FALSE(validate_scene_file((dir_ / "scenes/t.json").string(), dir_.string(), err));
  EXPECT_NE(err.find("broken.json:1:"), std::string::npos) << err;
}

TEST_F(Deferred, ActivationAndPathsBuildAStandIn) {
  GameObject* l4 = w.find_path("Shelf")->child(0);
  ASSERT_TRUE(w.is_deferred(*l4));
  w.find_path("Shelf")->set_active(true);
  EXPECT_FALSE(w.is_deferred(*l4));
  EXPECT_EQ(l4->tag(), "Shelved") << "the instance's own tag wins over the file's";
  EXPECT_EQ(l4->local_position(), (Vec3{1, 2, 3}));
  ASSERT_NE(l4->find_child("W"), nullptr);
  EXPECT_EQ(l4->get_component<ScnProbe>()->awakes, 1);
  EXPECT_EQ(l4->find_child("W")->get_component<ScnProbe>()->awakes, 1);

  ASSERT_TRUE(w.is_deferred(*templ(kL1)));
  EXPECT_NE(w.find_path("Templates/L1/Inside"), nullptr);
  EXPECT_FALSE(w.is_deferred(*templ(kL1)));
}

TEST_F(Deferred, AReloadReusesTheExpansionUntilTheFileChanges) {
  w.frame(1.0f / 60);
  std::string err;
  ASSERT_TRUE(w.load_scene_now("T", &err)) << err;
  w.frame(1.0f / 60);
  EXPECT_EQ(w.find_path("Live")->child(0)->get_component<ScnProbe>()->label, "lvl");
  write("prefabs/level.json", level("lv2"));  // the same size: only the text differs
  ASSERT_TRUE(w.load_scene_now("T", &err)) << err;
  w.frame(1.0f / 60);
  EXPECT_EQ(w.find_path("Live")->child(0)->get_component<ScnProbe>()->label, "lv2");
}

}  // namespace
