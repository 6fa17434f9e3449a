// Loading screens: the asynchronous loaders switch scenes only when both their bar is full and
// the load has reached 0.9; the timed bars complete once per activation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/startup/Loading.h"
#include "game/startup/LoadingGP.h"
#include "game/startup/LoadingTN.h"
#include "game/startup/Loading_Bar.h"
#include "game/startup/Loading_Exit.h"

namespace {

// Steps the loading screens frame by frame and checks when their bars fill, what their labels say
// and when the scene changes. SetUp registers "Target" as the destination, and `screen` builds and
// loads a scene with one loader, its bar and its label, then returns the loader for the test to
// drive. The loader belongs to that scene, so its pointer must not be used once "Target" is
// active. Tests count frames of 1/60 s, which turns delays and fill speeds into expected frame
// numbers.
constexpr float kFrame = 1.0f / 60.0f;

class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::instance().clear();
    w.register_scene("Target", {nullptr, [](engine::World& world, std::string&) {
                                  world.create_object("target root");
                                  return true;
                                }});
  }

  /// A loading screen scene holding one component of type T with a bar and a label.
  template <class T>
  T* screen(float speed, const std::string& next = "Target") {
    T* out = nullptr;
    // `out` is captured by reference because the builder runs inside load_scene_now below, while
    // this call is still active. The builder is therefore good for that one load only; "Screen"
    // must not be loaded again after this function returns.
    w.register_scene("Screen", {nullptr, [&, speed, next](engine::World& world, std::string&) {
                                  engine::GameObject* o = world.create_object("Loader");
                                  out = o->add_component<T>();
                                  out->Speed = speed;
                                  out->Next_Scene = next;
                                  out->slider = world.create_object("Bar", o)->add_component<engine::Slider>();
                                  out->displayText = world.create_object("Label", o)->add_component<engine::Text>();
                                  return true;
                                }});
    std::string err;
    EXPECT_TRUE(w.load_scene_now("Screen", &err)) << err;
    return out;
  }

  // Returns the frames run before the scene became active, 0 if it already was, or -1 when max
  // frames were not enough.
  int frames_until_scene(const std::string& name, int max = 10000) {
    for (int n = 0; n < max; ++n) {
      if (w.active_scene_name() == name) return n;
      w.frame(kFrame);
    }
    return -1;
  }

  engine::World w;
};

TEST_F(LoadingTest, LoadingGPFillsAtSpeedPerFrameAndSwitchesWhenTheBarIsFull) {
  auto* l = screen<game::LoadingGP>(0.02f);
  // 0.5 s of waiting, one frame before the load starts, then 0.02 per frame.
  int n = 0;
  while (w.active_scene_name() == "Screen" && n < 1000) {
    w.frame(kFrame);
    ++n;
    // The scene name is tested again after the frame, because the switch may just have removed the
    // loader and its bar. Empty and full bars are left out since their label need not be a plain
    // percentage.
    if (w.active_scene_name() == "Screen" && l->slider->value() > 0 && l->slider->value() < 1) {
      EXPECT_EQ(l->displayText->text, std::to_string(std::lround(l->slider->value() * 100)) + "%");
    }
  }
  EXPECT_EQ(w.active_scene_name(), "Target");
  // ~31 frames of waiting, ~50 frames of filling, the switch at the end of the full bar's frame.
  EXPECT_GE(n, 30 + 49);
  EXPECT_LE(n, 30 + 53);
  EXPECT_TRUE(engine::Log::instance().contains("Pro :0"));
}

TEST_F(LoadingTest, AFullBarWaitsForTheLoadAndSaysDone) {
  // A bar that fills in one step is full before the load has been prepared: it waits a frame.
  auto* l = screen<game::LoadingTN>(5.0f);
  // Bar and label kept across the switch, so that they can be read after it.
  engine::Slider* bar = nullptr;
  engine::Text* label = nullptr;
  // Objects are created and woken between frames, not during an update.
  w.run_between_frames([&] {
    engine::GameObject* keep = w.create_object("Kept HUD");
    bar = keep->add_component<engine::Slider>();
    label = keep->add_component<engine::Text>();
    w.make_persistent(keep);
    w.wake(keep);
  });
  // Pointing the loader at the persistent bar and label before any frame runs makes it write its
  // whole progress there.
  l->slider = bar;
  l->displayText = label;
  int full_at = -1, switched_at = -1;
  for (int n = 1; n <= 200 && switched_at < 0; ++n) {
    w.frame(kFrame);
    if (full_at < 0 && bar->value() == 1.0f) full_at = n;
    if (w.active_scene_name() == "Target") switched_at = n;
  }
  ASSERT_GT(full_at, 0);
  // The bar is full one frame before the load is ready, so the switch comes exactly one frame
  // after the first full reading.
  EXPECT_EQ(switched_at, full_at + 1);
  EXPECT_EQ(label->text, "Done");
  EXPECT_EQ(bar->value(), 1.0f);
}

TEST_F(LoadingTest, LoadingGrowsBySpeedTimesTimeScaleOverHundred) {
  auto* l = screen<game::Loading>(2.0f);
  // Run to the first frame of filling.
  int guard = 0;
  while (l->slider->value() == 0 && guard++ < 100) w.frame(kFrame);
  float first = l->slider->value();
  EXPECT_NEAR(first, 0.02f, 1e-5f);
  w.frame(kFrame);
  EXPECT_NEAR(l->slider->value(), 0.04f, 1e-5f);
  // Growth per frame is Speed × time scale / 100: 2 × 1 / 100 = 0.02 before, now 2 × 0.5 / 100 =
  // 0.01, which takes 0.04 to 0.05.
  w.set_time_scale(0.5f);
  w.frame(kFrame);
  EXPECT_NEAR(l->slider->value(), 0.05f, 1e-5f);
  w.set_time_scale(0);
  for (int i = 0; i < 10; ++i) w.frame(kFrame);
  EXPECT_NEAR(l->slider->value(), 0.05f, 1e-5f) << "a time scale of 0 holds the bar";
  EXPECT_EQ(w.active_scene_name(), "Screen");
}

TEST_F(LoadingTest, LoadingWaitStartsTheSameLoad) {
  auto* l = screen<game::LoadingGP>(1.0f);
  // With the delayed call cancelled, only the direct LoadingWait below can start the load. The 10
  // frames allowed are also shorter than the usual 0.5 s wait.
  l->cancel_invoke("Waitloading");
  w.frame(kFrame);
  l->LoadingWait();
  EXPECT_GE(frames_until_scene("Target", 10), 0);
}

TEST_F(LoadingTest, UnknownSceneStaysOnTheScreenWithALine) {
  screen<game::LoadingGP>(0.1f, "Nowhere");
  // Two seconds cover the 0.5 s wait and the ten filling steps of 0.1, so the failed load has had
  // time to show.
  for (int i = 0; i < 120; ++i) w.frame(kFrame);
  EXPECT_EQ(w.active_scene_name(), "Screen");
  bool said = false;
  for (auto& line : engine::Log::instance().lines())
    said |= line.find("loading \"Nowhere\" failed") != std::string::npos;
  EXPECT_TRUE(said);
}

TEST_F(LoadingTest, LoadingBarSaysDoneAndLoadsOneSecondLaterOnce) {
  auto* b = screen<game::Loading_Bar>(2.0f);  // slider = value / 100: 0.02 per frame
  engine::GameObject* hidden = nullptr;
  w.run_between_frames([&] {
    hidden = w.create_object("Hidden");
    w.wake(hidden);
  });
  b->Obj = {hidden};
  int n = 0;
  // `check` leaves 0 when the bar completes; the limit of 200 frames stops the loop if it never
  // does.
  while (b->check == 0 && n < 200) {
    w.frame(kFrame);
    ++n;
  }
  EXPECT_EQ(b->displayText->text, " Done ");
  EXPECT_EQ(b->slider->value(), 1.0f);
  // 100 / 2 gives 50 frames; one either way allows for the starting frame and rounding.
  EXPECT_NEAR(n, 50, 1);
  EXPECT_TRUE(hidden->active_self());
  // One second of game time later the objects go and the scene loads, once.
  for (int i = 0; i < 58; ++i) w.frame(kFrame);
  EXPECT_EQ(w.active_scene_name(), "Screen");
  EXPECT_EQ(frames_until_scene("Target", 5) >= 0, true);
  // The load count is taken after the switch and compared two seconds later, so a repeated load of
  // the same scene would show even though the name stays the same.
  const uint64_t loads = w.scene_loads();
  for (int i = 0; i < 120; ++i) w.frame(kFrame);
  EXPECT_EQ(w.scene_loads(), loads);
}

TEST_F(LoadingTest, LoadingBarShowsTimeScaleTimesValue) {
  auto* b = screen<game::Loading_Bar>(1.0f);
  w.frame(kFrame);  // start resets
  w.frame(kFrame);
  EXPECT_NEAR(b->slider->value(), b->currentValue / 100.0f, 1e-6f);
  // The time scale multiplies the value shown, not just its growth, so the bar drops when the
  // scale is halved. currentValue is read after the frame, so the check does not depend on how far
  // it grew.
  w.set_time_scale(0.5f);
  w.frame(kFrame);
  EXPECT_NEAR(b->slider->value(), 0.5f * b->currentValue / 100.0f, 1e-6f);
  EXPECT_EQ(b->displayText->text, std::to_string(std::lround(b->slider->value() * 100)) + "%");
}

TEST_F(LoadingTest, LoadingBarResetsWhenDisabled) {
  auto* b = screen<game::Loading_Bar>(3.0f);
  for (int i = 0; i < 10; ++i) w.frame(kFrame);
  EXPECT_GT(b->currentValue, 0);
  // Disabling resets the value, the flag and the bar at once; no frame is run before the checks.
  b->set_enabled(false);
  EXPECT_EQ(b->currentValue, 0);
  EXPECT_EQ(b->check, 0);
  EXPECT_EQ(b->slider->value(), 0);
}

TEST_F(LoadingTest, LoadingExitSwapsPanelsAndStartsAgainWhenReEnabled) {
  game::Loading_Exit* e = nullptr;
  engine::GameObject *this_p = nullptr, *next_p = nullptr;
  w.register_scene("Exit", {nullptr, [&](engine::World& world, std::string&) {
                              this_p = world.create_object("This");
                              next_p = world.create_object("Next");
                              engine::GameObject* o = world.create_object("Bar");
                              e = o->add_component<game::Loading_Exit>();
                              e->This_P = this_p;
                              e->Next_P = next_p;
                              e->Speed = 0.1f;
                              e->slider = o->add_component<engine::Slider>();
                              e->displayText = world.create_object("Label", o)->add_component<engine::Text>();
                              return true;
                            }});
  // Set before the load so that the 1.0 expected afterwards can only come from creating the
  // component.
  w.set_time_scale(0.3f);
  ASSERT_TRUE(w.load_scene_now("Exit"));
  EXPECT_EQ(w.time_scale(), 1.0f) << "set when created";
  EXPECT_TRUE(this_p->active_self());
  EXPECT_FALSE(next_p->active_self());
  int n = 0;
  while (e->check == 0 && n < 100) {
    w.frame(kFrame);
    ++n;
  }
  EXPECT_EQ(n, 10);  // 0.1 per frame from the first frame on: past 0.99 in the tenth
  EXPECT_FALSE(this_p->active_self());
  EXPECT_TRUE(next_p->active_self());
  EXPECT_EQ(e->displayText->text, " Done ");
  EXPECT_EQ(w.active_scene_name(), "Exit") << "nothing is loaded";

  e->set_enabled(false);
  EXPECT_EQ(e->slider->value(), 0);
  // Enabling again restores both panels and the "0%" label without a frame in between, so the bar
  // can run a second time.
  e->set_enabled(true);
  EXPECT_TRUE(this_p->active_self());
  EXPECT_FALSE(next_p->active_self());
  EXPECT_EQ(e->check, 0);
  EXPECT_EQ(e->displayText->text, "0%");
}

}  // namespace
