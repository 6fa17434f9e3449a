// Sliders, buttons, images and layout rectangles driven from code.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "tests/ui/ui_probe.h"

using namespace engine;
using uitest::bind;
using uitest::journal;

namespace {

// The target is left asleep; tests whose bindings reach it wake it themselves.
class Widgets : public uitest::UiTest {
 protected:
  Widgets() {
    target = w.create_object("T");
    target->add_component<uitest::Probe>();
  }
  GameObject* target = nullptr;
};

TEST_F(Widgets, SliderNotifiesOnEveryChangeUnlessSetWithoutNotify) {
  GameObject* o = element("Volume", {400, 300}, {200, 20});
  auto* s = o->add_component<Slider>();
  // One binding takes the new value, one keeps its own argument.
  s->on_value_changed = {bind(target, "TakeF"), bind(target, "Say", ArgKind::String, "moved")};
  std::vector<float> heard;
  s->add_listener([&](float v) { heard.push_back(v); });
  w.wake(canvas);
  w.wake(target);

  s->set_value(0.25f);
  EXPECT_FLOAT_EQ(s->value(), 0.25f);
  // No frame is run in this test, so the entries end in @0. TakeF was bound without an argument
  // and gets 0.25, while Say keeps its own "moved".
  EXPECT_EQ(journal(), (std::vector<std::string>{"T.TakeF 0.250000@0", "T.Say moved@0"}));
  EXPECT_EQ(heard, (std::vector<float>{0.25f}));

  journal().clear();
  s->set_value_without_notify(0.75f);
  EXPECT_FLOAT_EQ(s->value(), 0.75f);
  // The silent setter did store 0.75, so this compares equal and neither the bindings nor the
  // listener run.
  s->set_value(0.75f);  // no change, no call
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(heard.size(), 1u);

  s->set_value(3.0f);  // clamps to the maximum; the bindings hear the clamped value
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  EXPECT_EQ(journal(), (std::vector<std::string>{"T.TakeF 1.000000@0", "T.Say moved@0"}));
  journal().clear();
  s->set_value(7.0f);  // still at the maximum: not a change
  EXPECT_TRUE(journal().empty());
}

// Traced: 4.4 in a whole-number range of 2 to 10 rounds to 4, and 12 is held to 10. The range 1 to
// 0 is read as 0 to 1, so 2 becomes 1.
TEST_F(Widgets, SliderClampsEveryWayItsValueArrives) {
  struct Case {
    float min, max;
    bool whole;
    float in, out;
  };
  const Case cases[] = {
      {0, 1, false, -0.5f, 0.0f},  {0, 1, false, 1.5f, 1.0f}, {2, 10, true, 4.4f, 4.0f},
      {2, 10, true, 12.0f, 10.0f}, {1, 0, false, 2.0f, 1.0f},  // a range given backwards
      {0, 1, false, NAN, 0.5f},                                // NaN is ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " <- " << c.in);
    GameObject* o = element("S", {0, 0}, {10, 10});
    auto* s = o->add_component<Slider>();
    s->min_value = c.min;
    s->max_value = c.max;
    s->whole_numbers = c.whole;
    // This gives the NaN case a known value to keep: the slider must still read 0.5 afterwards.
    s->set_value_without_notify(0.5f);
    s->set_value(c.in);
    EXPECT_FLOAT_EQ(s->value(), c.out);
  }
  // A stored value written past the range (scene data, the console) reads clamped, and a
  // set_value to that clamped value is not a change.
  GameObject* o = element("Raw", {0, 0}, {10, 10});
  auto* s = o->add_component<Slider>();
  s->on_value_changed = {bind(target, "Hit")};
  // Writing through the registered field goes around set_value(), so the stored 5 is out of range
  // and it is reading the value that has to clamp it to 1.
  const FieldAccess* f = s->class_info()->field("value");
  ASSERT_NE(f, nullptr);
  f->set(s, Value{5.0f});
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  w.wake(target);
  // The change test must compare with the clamped 1, not the stored 5; otherwise Hit would be
  // noted here.
  s->set_value(1.0f);
  EXPECT_TRUE(journal().empty());
}

TEST_F(Widgets, ButtonClickRunsBindingsInOrderOnlyWhenItCan) {
  GameObject* panel = w.create_object("Panel", canvas);
  GameObject* o = element("Play", {400, 300}, {100, 40}, panel);
  auto* b = o->add_component<Button>();
  b->on_click = {bind(target, "Hit"), bind(target, "Take", ArgKind::Int, "3"),
                 bind(target, "Say", ArgKind::String, "go")};
  int listened = 0;
  b->add_listener([&] { ++listened; });
  w.wake(canvas);
  w.wake(target);

  // click() returns whether the click was carried out, and the bindings have all run by the time
  // it returns.
  EXPECT_TRUE(b->click());
  EXPECT_EQ(journal(), (std::vector<std::string>{"T.Hit@0", "T.Take 3@0", "T.Say go@0"}));
  EXPECT_EQ(listened, 1);

  // Each case blocks the click in one way and then undoes it, so that the next case starts from a
  // button that works.
  struct Case {
    const char* what;
    std::function<void()> spoil, mend;
  };
  const Case cases[] = {
      {"not interactable", [&] { b->interactable = false; }, [&] { b->interactable = true; }},
      {"button disabled", [&] { b->set_enabled(false); }, [&] { b->set_enabled(true); }},
      {"object inactive", [&] { o->set_active(false); }, [&] { o->set_active(true); }},
      {"parent inactive", [&] { panel->set_active(false); }, [&] { panel->set_active(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    journal().clear();
    c.spoil();
    EXPECT_FALSE(b->click());
    EXPECT_TRUE(journal().empty());
    c.mend();
    EXPECT_TRUE(b->click());
    // Three entries, one for each binding, show that a mended button runs its full list again.
    EXPECT_EQ(journal().size(), 3u);
  }
  // The first click counts one and each of the four mended cases one more; refused clicks must not
  // reach the listener.
  EXPECT_EQ(listened, 1 + 4);
}

TEST_F(Widgets, ButtonBindingThatHidesItsPanelStillRunsTheRestOfTheClick) {
  GameObject* panel = w.create_object("Panel", canvas);
  GameObject* o = element("Close", {0, 0}, {10, 10}, panel);
  auto* b = o->add_component<Button>();
  // A binding to a missing operation is logged and skipped; the others run.
  b->on_click = {bind(target, "Hit"), Binding{panel, "", "NoSuchOp", ArgKind::None, ""},
                 bind(target, "Take", ArgKind::Int, "1")};
  // The listener hides the button's own parent while click() is still running, which must not cut
  // that click short or turn its result to false.
  b->add_listener([&] { panel->set_active(false); });
  w.wake(canvas);
  w.wake(target);
  // The log is shared and may already hold lines, so the test compares its length before and after
  // instead of reading its content.
  const size_t mark = Log::instance().lines().size();
  EXPECT_TRUE(b->click());
  EXPECT_EQ(journal(), (std::vector<std::string>{"T.Hit@0", "T.Take 1@0"}));
  EXPECT_GT(Log::instance().lines().size(), mark);
  EXPECT_FALSE(b->click());  // the panel is hidden now
}

// Four components sit on one object, so the component name in each binding picks the receiver.
// Arguments are text and are converted by their kind: "1.5" becomes a float and is then held to 1,
// "-2" to 0.
TEST_F(Widgets, ScenesDriveWidgetsThroughTheirRegisteredOperations) {
  GameObject* o = element("Bar", {0, 0}, {10, 10});
  auto* img = o->add_component<Image>();
  auto* s = o->add_component<Slider>();
  auto* t = o->add_component<Text>();
  auto* b = o->add_component<Button>();
  w.wake(canvas);
  EXPECT_TRUE(run_binding(Binding{o, "Image", "SetFillAmount", ArgKind::Float, "1.5"}));
  EXPECT_FLOAT_EQ(img->fill_amount(), 1.0f);
  EXPECT_TRUE(run_binding(Binding{o, "Image", "SetFillAmount", ArgKind::Float, "-2"}));
  EXPECT_FLOAT_EQ(img->fill_amount(), 0.0f);
  EXPECT_TRUE(run_binding(Binding{o, "Slider", "SetValue", ArgKind::Float, "0.4"}));
  EXPECT_FLOAT_EQ(s->value(), 0.4f);
  EXPECT_TRUE(run_binding(Binding{o, "Text", "SetText", ArgKind::String, "Done"}));
  EXPECT_EQ(t->text, "Done");
  EXPECT_TRUE(run_binding(Binding{o, "Button", "SetInteractable", ArgKind::Bool, "false"}));
  EXPECT_FALSE(b->interactable);
}

// An edge is the parent's edge at the anchor plus the offset. The bar spans 0 to 800 by 0 to 100,
// so the knob's lower corner is (800 - 60, 0 + 20) = (740, 20) and its upper one (800 - 20, 100 -
// 20) = (780, 80).
TEST_F(Widgets, RectanglesFollowAnchorsAndOffsetsThroughParents) {
  // A bottom bar stretched along the screen, 100 px high, with a 40 px inset child at its right.
  GameObject* bar = w.create_object("Bar", canvas);
  auto* r = bar->add_component<RectTransform>();
  r->anchor_min = {0, 0};
  r->anchor_max = {1, 0};
  r->offset_min = {0, 0};
  r->offset_max = {0, 100};
  GameObject* knob = w.create_object("Knob", bar);
  auto* k = knob->add_component<RectTransform>();
  k->anchor_min = {1, 0};
  k->anchor_max = {1, 1};
  k->offset_min = {-60, 20};
  k->offset_max = {-20, -20};
  // An object without a rectangle takes its parent's; so do its children.
  GameObject* plain = w.create_object("Plain", knob);
  GameObject* fill = w.create_object("Fill", plain);
  // Stretched over a parent with no rectangle of its own, this has to end up with the knob's, two
  // levels up.
  fill->add_component<RectTransform>()->stretch();

  EXPECT_EQ(r->screen_rect(), (Rect{{0, 0}, {800, 100}}));
  EXPECT_EQ(k->screen_rect(), (Rect{{740, 20}, {780, 80}}));
  EXPECT_EQ(screen_rect_of(*plain), k->screen_rect());
  EXPECT_EQ(screen_rect_of(*fill), k->screen_rect());
  // No frame runs in between, so the rectangle must follow the new width when it is read: 1000 -
  // 60 = 940 and 1000 - 20 = 980, with the height unchanged.
  w.device().screen_width = 1000;  // the layout follows the screen
  EXPECT_EQ(k->screen_rect(), (Rect{{940, 20}, {980, 80}}));
}

}  // namespace
