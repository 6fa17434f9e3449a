// The fixture scene: prefabs, overrides, references, bindings, and what the core does with the
// result (waking, instantiate, async loads).
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/render_data.h"
#include "engine/scene/scene_loader.h"
#include "tests/scene/scene_probe.h"

using namespace engine;
using scenetest::ScnProbe;

namespace {

// The path is relative, so the tests need a working directory from which tests/scene/fixtures
// resolves.
const std::string kFixtures = "tests/scene/fixtures";
const std::string kGarage = kFixtures + "/scenes/garage.json";

// GoogleTest builds a new fixture object for each test, so every test below gets its own World
// with the garage freshly loaded and may change objects without undoing it.
class FixtureScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // Material colours live outside the World and survive a scene load, so a colour set by one
    // test would reach the next one in the same process. The reset comes before the load because
    // loading declares the materials again.
    Materials::reset_for_test();
    std::string err;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
    // half-loaded world.
    ASSERT_TRUE(load_scene_file_for_test(w, kGarage, err)) << err;
  }
  // The failure recorded here is not fatal and null is still returned, so a test that dereferences
  // the result at once depends on the path being in the fixture.
  GameObject* at(const char* path) {
    GameObject* o = w.find_path(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  // Null can mean a missing object, which at() reports, or an object without a ScnProbe, which
  // nothing reports here.
  ScnProbe* probe(const char* path) {
    GameObject* o = at(path);
    return o ? o->get_component<ScnProbe>() : nullptr;
  }
  World w;
};

TEST_F(FixtureScene, ValuesOfEveryKindAreApplied) {
  EXPECT_EQ(w.active_scene_name(), "FixtureGarage");
  GameObject* world_obj = at("World");
  EXPECT_EQ(world_obj->tag(), "GameController");
  ScnProbe* p = probe("World");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 2);
  EXPECT_FLOAT_EQ(p->speed, 3.0f);  // an integer in the file fills a float field
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "hello");
  EXPECT_EQ(p->size, (Vec2{1, 2}));
  EXPECT_EQ(p->offset, (Vec3{1, 2, 3}));
  EXPECT_EQ(p->tint, (Color{0, 0.5f, 1, 0.25f}));
  EXPECT_EQ(p->numbers, (std::vector<int32_t>{4, 5, 6}));

  // References, including ones to objects that come later in the file.
  EXPECT_EQ(p->target, at("Track/Finish"));
  EXPECT_EQ(p->mesh, at("CarA/Body")->get_component<MeshRenderer>());
  EXPECT_EQ(p->peer, probe("CarB"));
  // Fatal, because the lines below index the list.
  ASSERT_EQ(p->items.size(), 3u);
  EXPECT_EQ(p->items[0], at("Track/Finish"));
  EXPECT_EQ(p->items[1], at("Track"));  // relative in the scene file: from the scene's roots
  // A null entry keeps its place in the list, which is why the size above is 3 and not 2.
  EXPECT_EQ(p->items[2], nullptr);

  auto* cam = world_obj->get_component<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->field_of_view, 50.0f);
  EXPECT_EQ(active_camera(w), cam);
  EXPECT_EQ(w.service<Sky>().material(), "Night");
}

TEST_F(FixtureScene, SceneValuesWinAndUnsetFieldsKeepTheirDefaults) {
  ScnProbe* car = probe("CarA");
  EXPECT_EQ(car->label, "car");
  EXPECT_EQ(car->count, 7);
  EXPECT_FLOAT_EQ(car->speed, 1.5f);
  EXPECT_EQ(car->peer, nullptr);
}

// Both cars go through the same checks. The pointers are compared with children of the car at
// hand, so a reference in CarB that resolved to CarA's body would fail even though the two bodies
// look alike.
TEST_F(FixtureScene, PrefabPathsStartFromEachInstanceRoot) {
  for (const char* car : {"CarA", "CarB"}) {
    SCOPED_TRACE(car);
    GameObject* root = at(car);
    ScnProbe* p = root->get_component<ScnProbe>();
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(p->target, root->find_child("Body"));
    EXPECT_EQ(p->mesh, root->find_child("Body")->get_component<MeshRenderer>());
    // "./Wheels/FL" from the car itself; the first component there is the wheel's renderer.
    GameObject* fl = root->find_path("Wheels/FL");
    EXPECT_EQ(p->any, fl->get_component<MeshRenderer>());
    // The nested wheel prefab: ".." is the holder's parent, "." the holder.
    ScnProbe* wheel = fl->get_component<ScnProbe>();
    EXPECT_EQ(wheel->target, root->find_child("Wheels"));
    EXPECT_EQ(wheel->mesh, fl->get_component<MeshRenderer>());
    EXPECT_EQ(fl->local_position(), (Vec3{-1, 0, 1}));
  }
  EXPECT_EQ(at("CarB")->local_position(), (Vec3{4, 0, 5}));
  EXPECT_NEAR(at("CarB")->local_euler_angles().y, 90.0f, 1e-3f);
}

// CarA comes from the same prefab without these overrides and serves as the control: a value that
// changes there too means a patch leaked out of its instance.
TEST_F(FixtureScene, OverridesPatchOneInstanceOnly) {
  GameObject* b = at("CarB");
  EXPECT_EQ(probe("CarB")->label, "second car");
  EXPECT_EQ(probe("CarB")->target, at("CarB/Body"));  // patched, not replaced
  // Components are counted because get_component hands back just one probe and would hide a second
  // one, added by the override instead of patched. Each cast that succeeds adds 1.
  size_t probes = 0;
  for (auto& c : b->components()) probes += dynamic_cast<ScnProbe*>(c.get()) != nullptr;
  EXPECT_EQ(probes, 1u);
  EXPECT_EQ(at("CarB/Body")->get_component<MeshRenderer>()->material, "Chrome");
  EXPECT_EQ(at("CarA/Body")->get_component<MeshRenderer>()->material, "CarBody");
  EXPECT_FALSE(at("CarB/Wheels/FL")->active_self());
  EXPECT_TRUE(at("CarA/Wheels/FL")->active_in_hierarchy());
  // A child added by an override: its relative paths start from the overridden instance.
  ScnProbe* spare = probe("CarB/Wheels/Spare");
  ASSERT_NE(spare, nullptr);
  EXPECT_EQ(spare->target, at("CarB/Body"));
  // This calls find_path directly, since at() would record a failure for the null that is expected
  // here.
  EXPECT_EQ(w.find_path("CarA/Wheels/Spare"), nullptr);
}

TEST_F(FixtureScene, BindingsCallTheirOperations) {
  ScnProbe* p = probe("World");
  EXPECT_EQ(p->on_click.target, at("World"));
  EXPECT_EQ(p->on_click.arg_kind, ArgKind::Int);
  EXPECT_TRUE(run_binding(p->on_click));
  // A fresh probe has a total of 0, so a single run of the binding must bring it to 3.
  EXPECT_EQ(p->total, 3);
  ASSERT_EQ(p->events.size(), 2u);
  EXPECT_EQ(p->events[0].target, at("World"));  // no target: the object itself
  EXPECT_TRUE(run_binding(p->events[0]));
  EXPECT_EQ(p->last, "from event");
  EXPECT_TRUE(run_binding(p->events[1]));
  // This binding names another object, so the ping lands on CarA's probe and not on World's.
  EXPECT_EQ(probe("CarA")->pings, 1);
  // Within a prefab, a binding without target calls that instance.
  EXPECT_TRUE(run_binding(probe("CarB")->on_click));
  EXPECT_EQ(probe("CarB")->pings, 1);
  // Still 1, from the event run above. If CarB's binding had kept pointing at the first instance,
  // this would be 2 and CarB's count 0.
  EXPECT_EQ(probe("CarA")->pings, 1);
}

TEST_F(FixtureScene, TheCoreWakesWhatIsActiveOnly) {
  EXPECT_EQ(probe("World")->awakes, 1);
  EXPECT_EQ(probe("CarB/Wheels/Spare")->awakes, 1);
  GameObject* hidden = at("Track/Hidden");
  EXPECT_FALSE(hidden->active_in_hierarchy());
  // An object that loads inactive is not woken at load. Its count stays 0 until the activation
  // below, which must wake it exactly once.
  EXPECT_EQ(hidden->get_component<ScnProbe>()->awakes, 0);
  // An override switches this wheel off. A count of 0 shows that the override was in place before
  // anything was woken.
  EXPECT_EQ(probe("CarB/Wheels/FL")->awakes, 0);
  // Waking happens inside set_active: the count is checked right after it, with no frame run in
  // between.
  hidden->set_active(true);
  EXPECT_EQ(hidden->get_component<ScnProbe>()->awakes, 1);
}

TEST_F(FixtureScene, MaterialsAreDeclaredAndSetColoursOutliveTheScene) {
  EXPECT_EQ(Materials::color("Paint"), (Color{1, 0, 0, 1}));
  Color chrome = Materials::color("Chrome");
  // 192 / 255 is about 0.753, which a float cannot hold exactly, hence the small tolerance.
  EXPECT_NEAR(chrome.r, 192 / 255.0f, 1e-6f);
  EXPECT_EQ(Materials::color("CarBody"), (Color{0.2f, 0.2f, 0.8f, 1}));  // declared by the prefab
  auto* body = at("CarA/Body")->get_component<MeshRenderer>();
  EXPECT_EQ(body->effective_color(), Materials::color("CarBody"));

  // The colour is set after the first load, and the second load declares CarBody as 0.2, 0.2, 0.8
  // once more. Green must remain, so a declaration may not overwrite a colour that was set.
  Materials::set_color("CarBody", Color{0, 1, 0});
  std::string err;
  ASSERT_TRUE(load_scene_file_for_test(w, kGarage, err)) << err;  // declares CarBody again
  EXPECT_EQ(Materials::color("CarBody"), (Color{0, 1, 0}));
  // Looked up again because the reload builds new objects, and the renderer found before it must
  // not be used any more.
  body = at("CarA/Body")->get_component<MeshRenderer>();
  EXPECT_EQ(body->effective_color(), (Color{0, 1, 0}));
  // With the flag on, the renderer's own colour wins over the material's, even over one given
  // through set_color.
  body->override_color = true;
  body->color = Color{0, 0, 1};
  EXPECT_EQ(body->effective_color(), (Color{0, 0, 1}));
  // An undeclared name yields a default Color and no error.
  EXPECT_EQ(Materials::color("Unknown"), Color{});
}

TEST_F(FixtureScene, InstantiateCopiesALoadedSubtreeWithItsReferences) {
  GameObject* a = at("CarA");
  a->set_active(false);  // level templates sit inactive in their scene
  GameObject* copy = w.instantiate(*a, nullptr);
  ASSERT_NE(copy, nullptr);
  // Switched on explicitly, so the checks do not depend on whether the copy takes over the
  // inactive state of its source.
  copy->set_active(true);
  auto* p = copy->get_component<ScnProbe>();
  EXPECT_EQ(p->label, "car");
  // References that pointed inside CarA must be moved to the matching objects of the copy.
  // Comparing with the copy's own children catches one that still leads back to the source; the
  // binding's target below follows the same rule.
  EXPECT_EQ(p->target, copy->find_child("Body"));
  EXPECT_EQ(p->mesh, copy->find_child("Body")->get_component<MeshRenderer>());
  EXPECT_EQ(p->any, copy->find_path("Wheels/FL")->get_component<MeshRenderer>());
  EXPECT_EQ(p->on_click.target, copy);
  EXPECT_EQ(copy->find_path("Wheels/FR")->get_component<MeshRenderer>()->primitive, "cylinder");
  EXPECT_EQ(copy->tag(), "Player");
}

TEST(SceneRegistration, ScenesAreRegisteredUnderTheirNamesAndLoadAsync) {
  World w;
  // The count is 1 although the directory also holds prefab files, so those are not registered as
  // scenes.
  EXPECT_EQ(register_scene_files(w, kFixtures), 1);
  // The scene goes by the name it declares, not by its file name, garage.json.
  ASSERT_TRUE(w.has_scene("FixtureGarage"));
  auto op = w.load_scene_async("FixtureGarage");
  // This must come before the first frame, which could otherwise finish the load. While activation
  // is withheld, progress stops at 0.9 and done() stays false.
  op->set_allow_activation(false);
  w.frame(0.016f);
  EXPECT_FALSE(op->done());
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  op->set_allow_activation(true);
  w.frame(0.016f);
  ASSERT_TRUE(op->done()) << w.last_load_error();
  EXPECT_EQ(w.active_scene_name(), "FixtureGarage");
  EXPECT_NE(w.find_path("CarB/Wheels/Spare"), nullptr);
  // A second load builds a fresh scene from the file again.
  ASSERT_TRUE(w.load_scene_now("FixtureGarage"));
  EXPECT_EQ(w.find_path("World")->get_component<ScnProbe>()->total, 0);
}

TEST(SceneRegistration, SpawnPrefabBuildsAndWakesOneInstance) {
  World w;
  std::string err;
  ASSERT_TRUE(load_scene_text_for_test(w, R"({"name": "Empty", "objects": [{"name": "Holder"}]})", err))
      << err;
  GameObject* holder = w.find_path("Holder");
  GameObject* car = spawn_prefab(w, kFixtures, "prefabs/car.json", holder, err);
  ASSERT_NE(car, nullptr) << err;
  EXPECT_EQ(car->parent(), holder);
  EXPECT_EQ(car->get_component<ScnProbe>()->target, car->find_child("Body"));
  EXPECT_EQ(car->get_component<ScnProbe>()->awakes, 1);
  // A missing prefab file gives null, and the message names the path that was asked for.
  EXPECT_EQ(spawn_prefab(w, kFixtures, "prefabs/none.json", nullptr, err), nullptr);
  EXPECT_NE(err.find("prefabs/none.json"), std::string::npos) << err;
}

// Later instances of a prefab file in one load take a copy of its first expansion: each still
// gets its own objects, its own relative references and its own overrides.
TEST(SceneRegistration, EveryInstanceOfAPrefabIsItsOwn) {
  World w;
  std::string err;
  // The prefab is used at the root, below another object with an override, and without a name. The
  // probe comes last and reaches into the second instance by an absolute path.
  ASSERT_TRUE(load_scene_text_for_test(w, R"({"name": "Pairs", "objects": [
      {"prefab": "prefabs/pair.json", "name": "P1"},
      {"name": "Group", "children": [
        {"prefab": "prefabs/pair.json", "name": "P2", "position": [1, 2, 3],
         "overrides": {"Body": {"components": [{"class": "MeshRenderer",
                                                "fields": {"material": "Chrome"}}]}}}]},
      {"prefab": "prefabs/pair.json"},
      {"name": "Probe",
       "components": [{"class": "ScnProbe", "fields": {"target": "/Group/P2/Arm/Hand"}}]}
    ]})", err, kFixtures))
      << err;
  // The last instance has no name in the scene text and is found as Pair, the name it gets from
  // the prefab.
  for (const char* path : {"P1", "Group/P2", "Pair"}) {
    SCOPED_TRACE(path);
    GameObject* root = w.find_path(path);
    ASSERT_NE(root, nullptr);
    auto* p = root->get_component<ScnProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->target, root->find_child("Body"));
    EXPECT_EQ(p->mesh, root->find_child("Body")->get_component<MeshRenderer>());
    ASSERT_EQ(p->items.size(), 2u);
    EXPECT_EQ(p->items[1], root->find_path("Arm/Hand"));
    // This holds for P2 as well: its override names MeshRenderer, and the existing one is patched,
    // not joined by a second.
    EXPECT_EQ(root->find_child("Body")->components().size(), 1u);
  }
  EXPECT_EQ(w.find_path("Group/P2/Body")->get_component<MeshRenderer>()->material, "Chrome");
  // P1 stands before the overridden instance and Pair after it. Both keep Paint, so the override
  // changed neither the expansion that is copied nor later copies.
  EXPECT_EQ(w.find_path("P1/Body")->get_component<MeshRenderer>()->material, "Paint");
  EXPECT_EQ(w.find_path("Pair/Body")->get_component<MeshRenderer>()->material, "Paint");
  EXPECT_EQ(w.find_path("Group/P2")->local_position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(w.find_path("Probe")->get_component<ScnProbe>()->target,
            w.find_path("Group/P2/Arm/Hand"));
}

// A copy placed deeper than the first instance meets the nesting limit as a fresh expansion would.
TEST(SceneRegistration, ACopiedPrefabStillMeetsTheDepthLimit) {
  std::string deep = R"({"prefab": "prefabs/pair.json"})";
  // Each pass wraps the text in one more object, giving 125 levels above the prefab. The prefab's
  // own children, such as Arm/Hand, add the levels that take it past 128, which neither part
  // reaches alone.
  for (int i = 0; i < 125; ++i) deep = R"({"name": "L", "children": [)" + deep + "]}";
  World w;
  std::string err;
  // The two shallow instances load first, so the expansion is already stored when the deep one is
  // reached.
  EXPECT_FALSE(load_scene_text_for_test(
      w,
      R"({"name": "Deep", "objects": [{"prefab": "prefabs/pair.json"},
                                      {"prefab": "prefabs/pair.json", "name": "P2"}, )" +
          deep + "]}",
      err, kFixtures));
  EXPECT_NE(err.find("nested deeper than 128"), std::string::npos) << err;
}

// No World is passed in, so the check has to work from the files alone.
TEST(SceneRegistration, ValidateChecksTheFixture) {
  std::string err;
  EXPECT_TRUE(validate_scene_file(kGarage, kFixtures, err)) << err;
}

}  // namespace
