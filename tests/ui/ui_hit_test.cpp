// The hit-testing rule: whether a finger could press an element, and why not. The console's
// click and the pointer delivery both rest on it, so a table of screens covers both.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/hit_test.h"
#include "tests/ui/ui_probe.h"

using namespace engine;

namespace {

// A pause screen: a Play button on the HUD canvas, a panel that may cover it, a second canvas
// above, and a label laid over the button.
class HitRule : public uitest::UiTest {
 protected:
  HitRule() {
    hud = element("HUD", {400, 300}, {800, 600});
    play = element("Play", {400, 300}, {200, 80}, hud);
    play->add_component<Image>();
    button = play->add_component<Button>();
    button->add_listener([this] { ++presses; });
    caption = element("Caption", {400, 300}, {300, 40}, hud);  // a label laid over it
    caption->add_component<Text>()->raycast_target = false;
    cover = element("Offer", {400, 300}, {400, 200}, hud);  // a later sibling with a picture
    cover->add_component<Image>();
    cover->set_active(false);
    top = w.create_object("Popup Canvas");
    top->add_component<Canvas>()->sort_order = 4;
    popup = element("Popup", {400, 300}, {100, 100}, top);
    popup->add_component<Image>();
    popup->set_active(false);
    w.wake(canvas);
    w.wake(top);
  }

  GameObject *hud, *play, *caption, *cover, *top, *popup;
  Button* button = nullptr;
  int presses = 0;
};

TEST_F(HitRule, AButtonIsPressableOnlyWhenItIsTheTopmostShownInteractableElement) {
  struct Case {
    const char* name;
    std::function<void()> set;
    const char* why;  // "" when a finger reaches it
  };
  const Case cases[] = {
      {"shown and uncovered", [] {}, ""},
      {"inactive itself", [&] { play->set_active(false); }, "inactive"},
      {"hidden parent", [&] { hud->set_active(false); }, "hidden under /Canvas/HUD"},
      {"outermost hidden parent is named",
       [&] {
         hud->set_active(false);
         canvas->set_active(false);
       },
       "hidden under /Canvas"},
      {"covered by a later sibling", [&] { cover->set_active(true); }, "covered by /Canvas/HUD/Offer"},
      {"covered by a higher canvas, though earlier in scene order",
       [&] {
         top->set_sibling_index(0);
         popup->set_active(true);
       },
       "covered by /Popup Canvas/Popup"},
      {"a higher canvas that is disabled covers nothing",
       [&] {
         popup->set_active(true);
         top->get_component<Canvas>()->set_enabled(false);
       },
       ""},
      {"not interactable", [&] { button->interactable = false; }, "not interactable"},
      {"its canvas disabled", [&] { canvas->get_component<Canvas>()->set_enabled(false); },
       "its canvas /Canvas is disabled"},
      {"moved off screen",
       [&] { play->get_component<RectTransform>()->set_position_size({0, 0}, {900, 300}, {80, 80}); },
       "off screen at 900 300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undo the last case.
    canvas->set_active(true);
    hud->set_active(true);
    play->set_active(true);
    cover->set_active(false);
    popup->set_active(false);
    top->set_sibling_index(1);
    button->interactable = true;
    canvas->get_component<Canvas>()->set_enabled(true);
    top->get_component<Canvas>()->set_enabled(true);
    play->get_component<RectTransform>()->set_position_size({0, 0}, {400, 300}, {200, 80});
    c.set();
    const Reach r = reach(*play);
    EXPECT_EQ(r.ok, std::string(c.why).empty());
    EXPECT_EQ(r.why, c.why);
    // The console's tap and real pointer input take the same way: the press reaches the
    // button exactly when the rule says a finger could.
    presses = 0;
    w.service<UiInput>().tap({400, 300});
    EXPECT_EQ(presses, r.ok ? 1 : 0);
  }
}

TEST_F(HitRule, AnElementIsVisibleUnlessSomethingThatTakesPressesLiesAboveIt) {
  EXPECT_TRUE(visibility(*caption).ok);  // a label over the button: on top, not covered
  EXPECT_TRUE(visibility(*hud).ok);      // a panel under its own children
  EXPECT_TRUE(visibility(*play).ok);
  cover->set_active(true);
  EXPECT_EQ(visibility(*play).why, "covered by /Canvas/HUD/Offer");
  EXPECT_EQ(visibility(*caption).why, "covered by /Canvas/HUD/Offer");
  EXPECT_TRUE(visibility(*cover).ok);
  hud->set_active(false);
  EXPECT_EQ(visibility(*cover).why, "hidden under /Canvas/HUD");
  EXPECT_EQ(visibility(*w.create_object("Car")).why, "not a UI element (no canvas above it)");
}

TEST_F(HitRule, MousePressesFollowTheSameRule) {
  cover->set_active(true);
  mouse_click({400, 300});
  EXPECT_EQ(presses, 0);
  cover->set_active(false);
  mouse_click({400, 300});
  EXPECT_EQ(presses, 1);
}

}  // namespace
