// Pointer and touch input turned into pointer events: hits, capture, clicks, drags.
#include <gtest/gtest.h>

#include "tests/ui/ui_probe.h"

using namespace engine;
using uitest::bind;
using uitest::journal;
using uitest::Pad;
using Events = std::vector<std::string>;

namespace {

using Pointer = uitest::UiTest;

TEST_F(Pointer, MousePressDragAndReleaseReachTheHandlerThatWasPressed) {
  GameObject* o = element("Area", {200, 200}, {100, 100});
  auto* pad = o->add_component<Pad>();
  w.wake(canvas);

  mouse_down({190, 210});
  mouse_move({190, 210});  // no movement, no drag
  mouse_move({200, 215});
  mouse_move({400, 400});  // outside: the press still belongs to the pad
  mouse_up({400, 400});
  EXPECT_EQ(pad->events, (Events{"down 190,210 id -1", "drag 10,5", "drag 200,185", "up 400,400"}));

  pad->events.clear();
  mouse_down({180, 180});
  mouse_up({181, 182});  // released over the pad: a click follows the up
  EXPECT_EQ(pad->events, (Events{"down 180,180 id -1", "up 181,182", "click"}));

  pad->events.clear();
  mouse_down({600, 500});  // a press that begins on nothing ...
  mouse_move({200, 200});  // ... is not handed to what it moves over
  mouse_up({200, 200});
  EXPECT_TRUE(pad->events.empty());
}

TEST_F(Pointer, ButtonClickedWithTheMouseRunsBeforeThatFramesUpdate) {
  GameObject* t = w.create_object("T");
  auto* probe = t->add_component<uitest::Probe>();
  probe->note_updates = true;
  GameObject* o = element("Go", {400, 300}, {100, 40});
  o->add_component<Button>()->on_click = {bind(t, "Hit")};
  w.wake(canvas);
  w.wake(t);
  frame();  // frame 1: starts
  journal().clear();

  // Pressed and released within frame 2.
  auto& in = w.input();
  in.mouse_position = {410, 290};
  in.mouse_pressed = in.mouse_released = true;
  in.mouse_held = false;
  frame();
  in.mouse_pressed = in.mouse_released = false;
  EXPECT_EQ(journal(), (Events{"T.Hit@2", "T.update@2@2"}));

  journal().clear();
  probe->note_updates = false;
  mouse_down({410, 290});
  mouse_up({10, 10});  // released elsewhere: no click
  EXPECT_TRUE(journal().empty());
}

TEST_F(Pointer, HeldFlagAloneMakesOnePressAndOneRelease) {
  GameObject* o = element("Area", {100, 100}, {50, 50});
  auto* pad = o->add_component<Pad>();
  w.wake(canvas);
  auto& in = w.input();
  in.mouse_position = {100, 100};
  in.mouse_held = true;
  frame();
  in.mouse_pressed = true;  // a pressed flag left standing does not press again
  frame();
  frame();
  in.mouse_pressed = false;
  in.mouse_held = false;
  frame();
  EXPECT_EQ(pad->events, (Events{"down 100,100 id -1", "up 100,100", "click"}));
}

TEST_F(Pointer, EachFingerPressesWhatIsUnderItAndReleasesWhenLifted) {
  auto* left = element("Left", {100, 100}, {100, 100})->add_component<Pad>();
  auto* right = element("Right", {700, 100}, {100, 100})->add_component<Pad>();
  w.wake(canvas);
  auto& in = w.input();
  in.touches = {{0, {100, 100}}, {1, {700, 100}}};
  frame();
  in.touches = {{0, {110, 90}}, {1, {700, 100}}};
  frame();
  in.touches = {{1, {690, 100}}};  // finger 0 lifted; finger 1 now first in the list
  frame();
  in.touches.clear();
  frame();
  EXPECT_EQ(left->events, (Events{"down 100,100 id 0", "drag 10,-10", "up 110,90", "click"}));
  EXPECT_EQ(right->events, (Events{"down 700,100 id 1", "drag -10,0", "up 690,100", "click"}));
}

TEST_F(Pointer, TheTopmostElementTakesThePress) {
  // Later siblings and children lie on top; a label passes the press to its button; a panel
  // image blocks what lies under it; a canvas with a higher sort order lies above the others.
  GameObject* back = element("Back", {400, 300}, {200, 200});
  auto* back_pad = back->add_component<Pad>();
  GameObject* front = element("Front", {400, 300}, {100, 100});
  auto* front_pad = front->add_component<Pad>();
  GameObject* label = element("Label", {400, 300}, {100, 100}, front);
  label->add_component<Text>()->text = "Play";
  GameObject* glass = element("Glass", {450, 350}, {20, 20}, front);  // no image, no handler
  (void)glass;
  GameObject* panel = element("Panel", {250, 300}, {60, 60});
  panel->add_component<Image>();
  GameObject* top = w.create_object("Top");
  top->add_component<Canvas>()->sort_order = 5;
  auto* top_pad = element("Popup", {700, 500}, {60, 60}, top)->add_component<Pad>();
  GameObject* over = element("Over", {700, 500}, {60, 60});  // later, but on a lower canvas
  over->add_component<Pad>();
  w.wake(canvas);
  w.wake(top);
  UiInput& ui = w.service<UiInput>();

  struct Case {
    Vec2 at;
    GameObject* expect;
  };
  const Case cases[] = {
      {{400, 300}, front},           // the label passes it on to its button
      {{450, 350}, front},           // an empty layout box lets it through
      {{320, 220}, back},            // only the back element is there
      {{260, 300}, nullptr},         // the panel image blocks the back element
      {{700, 500}, top->child(0)},   // the higher canvas wins over scene order
      {{10, 10}, nullptr},           // nothing there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    EXPECT_EQ(ui.pick(c.at), c.expect);
  }
  front->set_active(false);  // hidden elements take nothing
  EXPECT_EQ(ui.pick({400, 300}), back);
  top->get_component<Canvas>()->set_enabled(false);
  EXPECT_EQ(ui.pick({700, 500}), over);
  (void)back_pad;
  (void)front_pad;
  (void)top_pad;
}

TEST_F(Pointer, PressingAndDraggingASliderMovesItsValue) {
  GameObject* o = element("Volume", {400, 300}, {200, 20});  // x from 300 to 500
  auto* s = o->add_component<Slider>();
  std::vector<float> heard;
  s->add_listener([&](float v) { heard.push_back(v); });
  w.wake(canvas);
  mouse_down({350, 300});
  mouse_move({450, 300});
  mouse_move({900, 300});  // past the end: clamped
  mouse_up({900, 300});
  EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f, 1.0f}));
  s->interactable = false;
  mouse_click({300, 300});
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
}

TEST_F(Pointer, ConsoleSendsEventsStraightToAnObject) {
  GameObject* o = element("Nitro", {0, 0}, {10, 10});
  auto* pad = o->add_component<Pad>();
  auto* b = o->add_component<Button>();
  GameObject* t = w.create_object("T");
  t->add_component<uitest::Probe>();
  b->on_click = {bind(t, "Hit")};
  w.wake(canvas);
  w.wake(t);
  PointerEvent e{kMousePointerId, {5, 5}, {}, {5, 5}};
  EXPECT_EQ(send_pointer_down(*o, e), 2);  // the pad and the button
  EXPECT_TRUE(b->pressed());
  EXPECT_EQ(send_pointer_up(*o, e), 2);
  EXPECT_FALSE(b->pressed());
  EXPECT_EQ(send_pointer_click(*o, e), 2);
  EXPECT_EQ(journal(), (Events{"T.Hit@0"}));
  EXPECT_EQ(pad->events, (Events{"down 5,5 id -1", "up 5,5", "click"}));
  // A component that is not a pointer handler, or a disabled one, takes nothing.
  EXPECT_FALSE(send_pointer_down(*t->get_component<uitest::Probe>(), e));
  pad->set_enabled(false);
  EXPECT_FALSE(send_pointer_down(*pad, e));
  EXPECT_EQ(send_pointer_down(*o, e), 1);
}

TEST_F(Pointer, AFingerHeldThroughASceneLoadReleasesNothingOfTheOldScene) {
  GameObject* o = element("Area", {100, 100}, {50, 50});
  o->add_component<Pad>();
  w.wake(canvas);
  w.register_scene("Next", SceneSource{nullptr, [](World&, std::string&) { return true; }});
  auto& in = w.input();
  in.touches = {{3, {100, 100}}};
  frame();
  ASSERT_EQ(w.service<UiInput>().pressed_object(3), o);
  ASSERT_TRUE(w.load_scene_now("Next"));
  EXPECT_EQ(w.service<UiInput>().pressed_object(3), nullptr);
  in.touches.clear();  // the finger lifts over the new scene: nothing of the old one is reached
  frame();
  frame();
}

TEST_F(Pointer, APressedElementThatIsDestroyedGetsNoMoreEvents) {
  GameObject* o = element("Area", {100, 100}, {50, 50});
  auto* pad = o->add_component<Pad>();
  w.wake(canvas);
  mouse_down({100, 100});
  EXPECT_EQ(w.service<UiInput>().pressed_object(kMousePointerId), o);
  (void)pad;
  w.destroy(o);  // outside a frame: at once
  mouse_move({120, 120});
  mouse_up({120, 120});
  EXPECT_EQ(w.service<UiInput>().pressed_object(kMousePointerId), nullptr);
}

}  // namespace

namespace {

TEST_F(Pointer, EventTriggerRunsItsCallsOnPressAndOnReleaseAndReleasesWhenHidden) {
  GameObject* t = w.create_object("T");
  t->add_component<uitest::Probe>();
  GameObject* shown = w.create_object("Shown");
  shown->set_active(false);
  GameObject* o = element("Boost", {200, 200}, {100, 100});
  auto* trig = o->add_component<EventTrigger>();
  trig->down_calls = {bind(t, "Take", ArgKind::Int, "1"),
                      Binding{shown, "GameObject", "SetActive", ArgKind::Bool, "true"}};
  trig->up_calls = {bind(t, "Take", ArgKind::Int, "0")};
  w.wake(canvas);
  w.wake(t);
  w.wake(shown);
  journal().clear();

  mouse_down({200, 200});
  EXPECT_TRUE(shown->active_self());
  mouse_move({500, 500});
  mouse_up({500, 500});  // released elsewhere: the press still ends
  ASSERT_EQ(journal().size(), 2u);
  EXPECT_EQ(journal()[0].rfind("T.Take 1@", 0), 0u);
  EXPECT_EQ(journal()[1].rfind("T.Take 0@", 0), 0u);

  journal().clear();
  mouse_down({200, 200});
  o->set_active(false);  // hidden while held: released, so nothing stays on
  ASSERT_EQ(journal().size(), 2u);
  EXPECT_EQ(journal()[1].rfind("T.Take 0@", 0), 0u);
}

}  // namespace
