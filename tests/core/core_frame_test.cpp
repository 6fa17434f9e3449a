// The order of one frame's passes.
#include <gtest/gtest.h>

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
