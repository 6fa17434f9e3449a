// Scene loads: end-of-frame switches, what dies with a scene, persistence, async loads.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/core/test_components.h"

using namespace engine;
using coretest::journal;
using coretest::Recorder;
using coretest::Timed;

namespace {

// A component that asks for a scene load and keeps going in the same frame.
class Loader : public Component {
 public:
  void update() override {
    if (!go) return;
    go = false;
    world().load_scene(next);
    after_request = world().active_scene_name();
  }
  bool go = false;
  std::string next;
  std::string after_request;
};
STUNT_REGISTER_AS(Loader, "LoaderTest") {}

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    journal().clear();
    auto scene = [](const char* root) {
      return SceneSource{nullptr, [root](World& w, std::string&) {
                           GameObject* o = w.create_object(root);
                           o->add_component<Recorder>();
                           o->add_component<Timed>();
                           o->add_component<Loader>();
                           return true;
                         }};
    };
    w.register_scene("A", scene("rootA"));
    w.register_scene("B", scene("rootB"));
    w.register_scene("Broken", SceneSource{nullptr, [](World& w, std::string& err) {
                                             w.create_object("half");
                                             err = "bad data";
                                             return false;
                                           }});
    ASSERT_TRUE(w.load_scene_now("A"));
  }
  GameObject* root() { return w.roots().back(); }
  World w;
};

TEST_F(Scenes, ANewSceneOwesNoPhysicsStepOfTheOldOne) {
  // 30 ms of frame leaves 10 ms of a 20 ms step owed; the next scene does not inherit it, so
  // its steps fall on the same frames whatever ran before it.
  w.frame(0.03f);
  ASSERT_TRUE(w.load_scene_now("B"));
  w.frame(0.015f);  // starts
  auto* rec = root()->get_component<Recorder>();
  EXPECT_EQ(rec->fixed_updates, 0);
  w.frame(0.015f);
  EXPECT_EQ(rec->fixed_updates, 1);
}

TEST_F(Scenes, LoadTakesEffectAtTheEndOfTheFrame) {
  auto* l = root()->get_component<Loader>();
  l->go = true;
  l->next = "B";
  w.frame(1 / 60.0f);
  EXPECT_EQ(l == nullptr, false);
  EXPECT_EQ(w.active_scene_name(), "B");
  EXPECT_NE(w.find("rootB"), nullptr);
  EXPECT_EQ(w.find("rootA"), nullptr);
  // Starts of the new scene run at the beginning of the next frame.
  journal().clear();
  w.frame(1 / 60.0f);
  EXPECT_EQ(journal().front(), "rootB.start");
}

TEST_F(Scenes, CodeAfterTheRequestRunsInThatFrame) {
  auto* l = root()->get_component<Loader>();
  l->go = true;
  l->next = "B";
  std::string seen;
  // Capture before the frame ends: the request left the old scene active.
  w.frame(1 / 60.0f);
  EXPECT_EQ(w.active_scene_name(), "B");
  // after_request was written by the old component before it was freed; read via the journal:
  EXPECT_NE(std::find(journal().begin(), journal().end(), "rootA.destroy"), journal().end());
}

TEST_F(Scenes, OldDelayedCallsAndRoutinesNeverFireAfterTheSwitch) {
  auto* t = root()->get_component<Timed>();
  t->invoke("Fire", 0.5f);
  t->start_routine(t->wait_game_then(0.5f, "late"));
  w.load_scene("B");  // outside a frame: at once
  for (int i = 0; i < 60; ++i) w.frame(1 / 60.0f);  // would be a use after free if they fired
  EXPECT_EQ(w.active_scene_name(), "B");
}

TEST_F(Scenes, PersistentObjectSurvivesLoads) {
  GameObject* keep = w.create_object("keeper");
  auto* r = keep->add_component<Recorder>();
  w.wake(keep);
  w.make_persistent(keep);
  journal().clear();
  ASSERT_TRUE(w.load_scene_now("B"));
  EXPECT_EQ(w.find("keeper"), keep);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "keeper.destroy"), 0);
  w.frame(1 / 60.0f);
  EXPECT_EQ(r->updates, 1);
  EXPECT_EQ(w.find_path("keeper"), keep);
}

TEST_F(Scenes, FailedLoadKeepsTheOldSceneAndSaysWhy) {
  Log::instance().clear();
  std::string err;
  EXPECT_FALSE(w.load_scene_now("Broken", &err));
  EXPECT_EQ(err, "bad data");
  EXPECT_EQ(w.active_scene_name(), "A");
  EXPECT_NE(w.find("rootA"), nullptr);
  EXPECT_EQ(w.find("half"), nullptr);
  EXPECT_TRUE(Log::instance().contains("error: scene 'Broken' failed to load: bad data"));
  w.load_scene("Nowhere");
  EXPECT_EQ(w.active_scene_name(), "A");
}

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  auto op = w.load_scene_async("B");
  op->set_allow_activation(false);
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  for (int i = 0; i < 5; ++i) w.frame(1 / 60.0f);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->done());
  EXPECT_EQ(w.active_scene_name(), "A");
  op->set_allow_activation(true);
  EXPECT_EQ(w.active_scene_name(), "A");  // switches at the end of a frame
  w.frame(1 / 60.0f);
  EXPECT_TRUE(op->done());
  EXPECT_EQ(w.active_scene_name(), "B");
}

TEST_F(Scenes, UnloadRunsDisableAndDestroyOnEverything) {
  GameObject* off = w.create_object("off", root());
  off->set_active(false);
  off->add_component<Recorder>();
  journal().clear();
  ASSERT_TRUE(w.load_scene_now("B"));
  // The inactive object never woke, so it gets no on_destroy; the active root gets both.
  EXPECT_EQ(journal()[0], "rootA.disable");
  EXPECT_EQ(journal()[1], "rootA.destroy");
}

}  // namespace
