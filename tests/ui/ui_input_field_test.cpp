// The text field: typed UTF-8 goes in at the caret up to the character limit (in characters,
// not bytes), Backspace takes the character before the caret, taking the keyboard selects the
// whole text so that the first key replaces it; the edits arrive through the frame's input.
#include <gtest/gtest.h>

#include "engine/ui/input_field.h"
#include "tests/ui/ui_probe.h"

using namespace engine;

namespace {

struct Edit {
  TextEdit::Kind kind;
  std::string text;
};
Edit ins(std::string s) { return {TextEdit::Kind::Insert, std::move(s)}; }
// The text stays empty because the typing loop reads it for Insert edits and not for this kind.
const Edit kBack{TextEdit::Kind::Backspace, {}};

// A limit of 0 stands for no limit. The caret is counted in characters like the limit: "Zoë Ñandú"
// is 12 bytes long but leaves the caret at 9.
struct FieldCase {
  const char* what;
  std::string start;  // the text before the field takes the keyboard
  int limit;
  std::vector<Edit> edits;
  std::string text;  // the text afterwards
  int caret;
};

class InputFieldCases : public uitest::UiTest, public ::testing::WithParamInterface<FieldCase> {
 protected:
  // The field shows its text through a separate Text component on a child object, so the test can
  // check the stored text and the displayed one apart.
  InputFieldCases() {
    GameObject* o = element("Name Field", {400, 300}, {300, 60});
    label = w.create_object("Text", o)->add_component<Text>();
    field = o->add_component<InputField>();
    field->textComponent = label;
    w.wake(canvas);
  }
  InputField* field = nullptr;
  Text* label = nullptr;
};

// All edits of a case are queued first and then applied in order by a single frame, so each case
// also covers several keys arriving within one frame.
TEST_P(InputFieldCases, TypingThroughTheFrame) {
  const FieldCase& c = GetParam();
  field->character_limit = c.limit;
  field->set_text(c.start);
  // Focus must come after set_text(): it selects the text present at that moment, which is why the
  // first edit replaces c.start instead of adding to it.
  field->focus();
  for (const Edit& e : c.edits) {
    if (e.kind == TextEdit::Kind::Insert) w.input().type_text(e.text);
    else w.input().type_backspace();
  }
  frame();
  EXPECT_EQ(field->text(), c.text) << c.what;
  EXPECT_EQ(label->text, c.text) << c.what;
  EXPECT_EQ(field->caret(), c.caret) << c.what;
  // The frame has to use up the queue, or the same keys would be typed again on the next one.
  EXPECT_TRUE(w.input().text_edits.empty());
}

// With limit 5, "abc" leaves room for two, so "def" gives "de" and "g" finds no room. From "No
// Name", Backspace empties the selection, "Zoë" goes in, and the second Backspace takes the whole
// two-byte letter. In the invalid input, 0xff can't occur in UTF-8, 0xc3 lacks its continuation
// byte, and ed a0 80 encodes a surrogate; the "(" after 0xc3 is kept.
INSTANTIATE_TEST_SUITE_P(
    Edits, InputFieldCases,
    ::testing::Values(
        FieldCase{"ascii", "", 16, {ins("Rider")}, "Rider", 5},
        FieldCase{"two-byte letters", "", 16, {ins("Zoë Ñandú")}, "Zoë Ñandú", 9},
        FieldCase{"limit in characters, not bytes", "", 4, {ins("李李李李李李")}, "李李李李", 4},
        FieldCase{"four-byte characters", "", 2, {ins("🚗🚗🚗")}, "🚗🚗", 2},
        FieldCase{"long text cut at the limit", "", 16,
                  {ins("Alexandria-the-Great-Driver")}, "Alexandria-the-G", 16},
        FieldCase{"each piece stops at the limit", "", 5, {ins("abc"), ins("def"), ins("g")},
                  "abcde", 5},
        FieldCase{"the first key replaces the selected text", "No Name", 16, {ins("Max")},
                  "Max", 3},
        FieldCase{"backspace clears the selected text", "No Name", 16, {kBack}, "", 0},
        FieldCase{"then backspace takes one character", "No Name", 16,
                  {kBack, ins("Zoë"), kBack}, "Zo", 2},
        FieldCase{"backspace on a multi-byte character", "", 16, {ins("ab李"), kBack}, "ab", 2},
        FieldCase{"backspace on an empty field", "", 16, {kBack, kBack}, "", 0},
        FieldCase{"invalid bytes are dropped", "", 16, {ins("a\xff\xc3(b\xed\xa0\x80")}, "a(b",
                  3},
        FieldCase{"control characters are dropped", "", 16, {ins("a\tb\n\x7f")}, "ab", 2},
        FieldCase{"no limit", "", 0, {ins(std::string(300, 'k'))}, std::string(300, 'k'),
                  300}));

class InputFieldTest : public uitest::UiTest {
 protected:
  InputFieldTest() {
    target = w.create_object("T");
    target->add_component<uitest::Probe>();
    GameObject* o = element("Name Field", {400, 300}, {300, 60});
    o->add_component<Image>()->raycast_target = true;
    label = w.create_object("Text", o)->add_component<Text>();
    field = o->add_component<InputField>();
    field->textComponent = label;
    field->character_limit = 8;
    // Both events call the same operation, so the journal shows how many calls came and with what
    // text, but not which event made them.
    field->on_end_edit = {uitest::bind(target, "Say")};
    field->on_value_changed = {uitest::bind(target, "Say")};
    w.wake(canvas);
    w.wake(target);
  }
  GameObject* target = nullptr;
  InputField* field = nullptr;
  Text* label = nullptr;
};

TEST_F(InputFieldTest, ATapGivesTheKeyboardAndATapElsewhereTakesItAway) {
  w.input().type_text("lost");  // typed with no field focused: dropped
  frame();
  EXPECT_EQ(field->text(), "");
  mouse_click({400, 300});
  EXPECT_TRUE(field->focused());
  w.input().type_text("Kim");
  w.input().type_enter();
  frame();
  EXPECT_EQ(field->text(), "Kim");
  // One entry comes from the change to "Kim" and one from Enter ending the edit. Both fall in the
  // same frame, and "Kim" counts as one change, not three.
  EXPECT_EQ(uitest::journal(),
            (std::vector<std::string>{"T.Say Kim@" + std::to_string(w.frame_count()),
                                      "T.Say Kim@" + std::to_string(w.frame_count())}));
  // The field covers x 250 to 550 and y 270 to 330, so this point misses it.
  mouse_click({100, 100});
  EXPECT_FALSE(field->focused());
  w.input().type_text("zz");
  frame();
  EXPECT_EQ(field->text(), "Kim");
}

TEST_F(InputFieldTest, ANameWrittenIntoTheLabelIsTheFieldsText) {
  label->text = "Stored Name Long";  // a panel shows the stored name in the label
  field->focus();
  EXPECT_EQ(field->text(), "Stored N");  // held to the limit
  EXPECT_TRUE(field->all_selected());
  // Focus selected the stored name, so this clears all of it and "Ann" goes into an empty field.
  w.input().type_backspace();
  w.input().type_text("Ann");
  frame();
  EXPECT_EQ(label->text, "Ann");
}

TEST_F(InputFieldTest, AHiddenFieldGivesUpTheKeyboard) {
  field->focus();
  EXPECT_TRUE(field->focused());
  // No frame runs before the next check: hiding the object must drop the focus at once.
  field->game_object().set_active(false);
  EXPECT_FALSE(field->focused());
  w.input().type_text("x");
  frame();
  EXPECT_EQ(field->text(), "");
}

}  // namespace
