// The order of one frame's passes.
#include <gtest/gtest.h>

#include <functional>

#include "tests/core/test_components.h"

using namespace engine;

namespace {

// Notes each pass of the frame it sees.
class PassOrder : public Component {
 public:
  void start() override {
    seen.push_back("start");
    invoke("Call", 0.0f);
    start_routine(routine());
  }
  void fixed_update() override { seen.push_back("fixed"); }
  void update() override { seen.push_back("update"); }
  void late_update() override { seen.push_back("late"); }
  void Call() { seen.push_back("call"); }
  Routine routine() {
    co_await next_frame();
    seen.push_back("routine");
  }
  std::vector<std::string> seen;
};
STUNT_REGISTER_AS(PassOrder, "PassOrderTest") { c.op("Call", &PassOrder::Call); }

TEST(Frame, PassesRunInTheDocumentedOrder) {
  World w;
  GameObject* o = w.create_object("o");
  auto* p = o->add_component<PassOrder>();
  std::vector<std::string> hooks;
  w.add_physics_hook([&](float step) {
    EXPECT_FLOAT_EQ(step, 0.02f);
    p->seen.push_back("physics");
  });
  w.add_input_hook([&] { p->seen.push_back("input"); });
  w.add_render_hook([&] { p->seen.push_back("render"); });
  w.wake(o);
  w.frame(0.02f);
  w.frame(0.02f);
  EXPECT_EQ(p->seen,
            (std::vector<std::string>{"start", "fixed", "physics", "input", "update", "call", "late",
                                      "render", "fixed", "physics", "input", "update", "routine",
                                      "late", "render"}));
}

TEST(Frame, DeltaTimeIsScaledAndFixedInsidePhysics) {
  World w;
  float seen_fixed = -1;
  w.add_physics_hook([&](float) { seen_fixed = w.delta_time(); });
  w.set_time_scale(0.5f);
  w.frame(0.1f);
  EXPECT_FLOAT_EQ(w.delta_time(), 0.05f);
  EXPECT_FLOAT_EQ(w.unscaled_delta_time(), 0.1f);
  EXPECT_FLOAT_EQ(seen_fixed, 0.02f);
  w.frame(5.0f);  // a long hitch counts as 1/3 s
  EXPECT_FLOAT_EQ(w.unscaled_delta_time(), 1.0f / 3.0f);
}

}  // namespace

namespace {

// Logs its updates; its object's update can switch other components on and off mid-pass.
class MidPass : public Component {
 public:
  void update() override {
    log().push_back(game_object().name());
    if (act) act();
  }
  static std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
  }
  std::function<void()> act;
};
STUNT_REGISTER_AS(MidPass, "MidPassTest") {}

// Has no update of its own: the pass calls it once, then never again.
class Quiet : public Component {};
STUNT_REGISTER_AS(Quiet, "QuietTest") {}

}  // namespace

TEST(Frame, ChangesMadeDuringAPassFollowSceneOrder) {
  World w;
  std::vector<MidPass*> m;
  for (int i = 0; i < 5; ++i) {
    GameObject* o = w.create_object("o" + std::to_string(i));
    m.push_back(o->add_component<MidPass>());
    w.wake(o);
  }
  w.frame(0.02f);
  m[3]->set_enabled(false);
  m[1]->set_enabled(false);
  MidPass::log().clear();
  // o2 turns on an earlier one (seen next frame) and a later one (seen now), turns off o4 and
  // asks for its own object's end.
  m[2]->act = [&] {
    m[1]->set_enabled(true);
    m[3]->set_enabled(true);
    m[4]->set_enabled(false);
    w.destroy(&m[2]->game_object());
    m[2]->act = nullptr;
  };
  w.frame(0.02f);
  EXPECT_EQ(MidPass::log(), (std::vector<std::string>{"o0", "o2", "o3"}));
  MidPass::log().clear();
  w.frame(0.02f);
  EXPECT_EQ(MidPass::log(), (std::vector<std::string>{"o0", "o1", "o3"}));
}

TEST(Frame, PassesHoldOnlyLiveComponentsWithTheirHook) {
  World w;
  GameObject* hidden = w.create_object("hidden");
  hidden->set_active(false);
  for (int i = 0; i < 100; ++i) w.create_object("h" + std::to_string(i), hidden)->add_component<MidPass>();
  w.wake(hidden);
  GameObject* shown = w.create_object("shown");
  MidPass* live = shown->add_component<MidPass>();
  shown->add_component<Quiet>();
  w.wake(shown);
  w.frame(0.02f);
  w.frame(0.02f);
  EXPECT_EQ(w.updating(), (std::vector<Component*>{live}));
  EXPECT_EQ(w.late_updating().size(), 0u);
  // Activating the subtree brings its components in, in scene order, after their start.
  hidden->set_active(true);
  w.frame(0.02f);
  ASSERT_EQ(w.updating().size(), 101u);
  EXPECT_EQ(&w.updating().front()->game_object(), hidden->child(0));
  EXPECT_EQ(w.updating().back(), live);
  w.destroy(hidden);
  w.frame(0.02f);
  EXPECT_EQ(w.updating(), (std::vector<Component*>{live}));
}

// Objects and components added while the game runs, at the end of scene order or anywhere else,
// take their place in scene order in the passes (the end is numbered on, the rest renumbers).
TEST(Frame, AddedObjectsTakeTheirPlaceInSceneOrder) {
  World w;
  GameObject* a = w.create_object("a");
  a->add_component<MidPass>();
  w.create_object("a1", a)->add_component<MidPass>();
  w.wake(a);
  GameObject* b = w.create_object("b");
  b->add_component<MidPass>();
  w.wake(b);
  w.frame(0.02f);
  auto scene_order = [&] {
    std::vector<Component*> out;
    auto walk = [&](auto&& self, GameObject* o) -> void {
      for (auto& c : o->components()) out.push_back(c.get());
      for (size_t i = 0; i < o->child_count(); ++i) self(self, o->child(i));
    };
    for (GameObject* r : w.roots()) walk(walk, r);
    return out;
  };
  const std::vector<std::function<void()>> additions = {
      [&] { w.instantiate(*a, nullptr); },                         // a new last root
      [&] { w.instantiate(*a, w.roots().back()->child(0)); },      // below the last object
      [&] {  // under an earlier root
        GameObject* o = w.create_object("b1", b);
        o->add_component<MidPass>();
        w.wake(o);
      },
      [&] { w.roots().back()->add_component<MidPass>(); },          // on a root with children
      [&] { w.instantiate(*b, a); },                                 // inside the first root
      [&] {  // a new root, woken, then a component on it
        GameObject* o = w.create_object("late");
        w.wake(o);
        o->add_component<MidPass>();
      },
  };
  for (size_t i = 0; i < additions.size(); ++i) {
    additions[i]();
    w.frame(0.02f);
    EXPECT_EQ(w.updating(), scene_order()) << "after addition " << i;
  }
}
