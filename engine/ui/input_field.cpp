/*
 * Edits the text of a one-line entry by whole code points. An edit splits text_ into code points,
 * changes that list, joins it again and calls changed, which updates the label and runs the
 * bindings. insert, backspace, submit and focus call adopt_label first, so they work on what the
 * label shows. UiInput records which field has the keyboard; the field itself keeps the caret and
 * the select-all flag.
 */
#include "engine/ui/input_field.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"

namespace engine {

namespace {

// Length of the UTF-8 sequence that starts with byte b, or 0 when b cannot start one.
int sequence_length(unsigned char b) {
  if (b < 0x80) return 1;
  // C0 and C1 could start only overlong forms, 80 to BF are continuation bytes, and lead bytes
  // above F4 would encode values past U+10FFFF.
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// Split valid UTF-8 into code points (each as its bytes); invalid bytes are dropped.
std::vector<std::string> code_points(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    const int n = sequence_length(static_cast<unsigned char>(s[i]));
    // The length is checked before the continuation bytes are read, so a sequence cut off at the
    // end of the text is not read past its end.
    bool ok = n > 0 && i + n <= s.size();
    for (int k = 1; ok && k < n; ++k)
      ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (ok && n == 3) {  // no overlong forms, no surrogates
      const unsigned char a = s[i], b = s[i + 1];
      // E0 followed by a byte below A0 encodes a value under U+0800, which fits in two bytes. ED
      // followed by A0 or more gives the surrogates U+D800 to U+DFFF.
      ok = !(a == 0xE0 && b < 0xA0) && !(a == 0xED && b >= 0xA0);
    }
    if (ok && n == 4) {
      const unsigned char a = s[i], b = s[i + 1];
      // F0 followed by a byte below 90 encodes a value under U+10000, and F4 followed by 90 or
      // more goes past U+10FFFF.
      ok = !(a == 0xF0 && b < 0x90) && !(a == 0xF4 && b >= 0x90);
    }
    if (!ok) {
      // Skips one byte and not n, so a good character after a broken sequence survives: in the
      // bytes E2 41, E2 is dropped and the letter A is kept.
      ++i;
      continue;
    }
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

std::string join(const std::vector<std::string>& cps) {
  std::string s;
  for (const auto& c : cps) s += c;
  return s;
}

}  // namespace

int utf8_length(std::string_view s) { return static_cast<int>(code_points(s).size()); }

void InputField::awake() {
  // Scene data may hold any bytes and any length: keep what a player could have typed.
  std::vector<std::string> cps = code_points(text_);
  if (character_limit > 0 && static_cast<int>(cps.size()) > character_limit)
    cps.resize(character_limit);
  // Cleaning the stored text does not run the change bindings.
  text_ = join(cps);
  caret_ = static_cast<int>(cps.size());
  if (textComponent) textComponent->text = text_;
}

void InputField::changed() {
  if (textComponent) textComponent->text = text_;
  // A copy, because a binding may change the list while it is being walked.
  const std::vector<Binding> bindings = on_value_changed;
  for (const Binding& b : bindings) run_binding(b, Value{text_});
}

void InputField::adopt_label() {
  // Code may write the label directly (a stored name shown in it): that is the field's text.
  if (!textComponent || textComponent->text == text_) return;
  std::vector<std::string> cps = code_points(textComponent->text);
  if (character_limit > 0 && static_cast<int>(cps.size()) > character_limit)
    cps.resize(character_limit);
  // Neither the label nor the bindings are touched here; the cleaned text reaches the label with
  // the next edit.
  text_ = join(cps);
  caret_ = static_cast<int>(cps.size());
}

void InputField::set_text(std::string s) {
  std::vector<std::string> cps = code_points(s);
  if (character_limit > 0 && static_cast<int>(cps.size()) > character_limit)
    cps.resize(character_limit);
  std::string now = join(cps);
  caret_ = static_cast<int>(cps.size());
  if (now == text_) {
    // The label is written even when the text is the same, because other code may have changed it.
    // Returning without the bindings also ends the recursion when a binding sets the same text
    // again.
    if (textComponent) textComponent->text = text_;
    return;
  }
  text_ = std::move(now);
  changed();
}

void InputField::insert(std::string_view utf8) {
  adopt_label();
  std::vector<std::string> cps = code_points(text_);
  // Only the working list is emptied for a replacement. text_ and the selection stay as they are
  // until a character is accepted, so typing nothing but control characters does not erase the
  // text.
  const bool replace = select_all_;
  if (replace) {
    cps.clear();
    caret_ = 0;
  }
  // The text may have become shorter since the caret was set, so the caret is brought back into
  // range before it is used as an index.
  caret_ = std::clamp(caret_, 0, static_cast<int>(cps.size()));
  bool any = false;
  for (std::string& c : code_points(utf8)) {
    if (c.size() == 1 && (static_cast<unsigned char>(c[0]) < 0x20 || c[0] == 0x7F)) continue;
    // With a limit of 5 and 4 characters held, inserting "abc" takes the a and stops.
    if (character_limit > 0 && static_cast<int>(cps.size()) >= character_limit) break;
    cps.insert(cps.begin() + caret_, std::move(c));
    ++caret_;
    any = true;
  }
  if (!any) return;
  select_all_ = false;
  text_ = join(cps);
  changed();
}

void InputField::backspace() {
  adopt_label();
  if (select_all_) {
    select_all_ = false;
    // Nothing was removed from an empty field, so the change bindings do not run.
    if (text_.empty()) return;
    text_.clear();
    caret_ = 0;
    changed();
    return;
  }
  std::vector<std::string> cps = code_points(text_);
  caret_ = std::clamp(caret_, 0, static_cast<int>(cps.size()));
  if (caret_ == 0) return;
  // Removes one whole code point, however many bytes it takes.
  cps.erase(cps.begin() + (caret_ - 1));
  --caret_;
  text_ = join(cps);
  changed();
}

void InputField::submit() {
  adopt_label();
  const std::vector<Binding> bindings = on_end_edit;
  for (const Binding& b : bindings) run_binding(b, Value{text_});
}

bool InputField::focused() const {
  const UiInput* ui = world().find_service<UiInput>();
  return ui && ui->focused_field() == this;
}

void InputField::focus() {
  if (!interactable || !is_active_and_enabled()) return;
  adopt_label();
  world().service<UiInput>().set_focus(this);
  // An empty field has nothing to select, so the flag stays false.
  select_all_ = !text_.empty();
  caret_ = utf8_length(text_);
}

void InputField::blur() {
  select_all_ = false;
  // Only the field that has the keyboard gives it up. Disabling some other field leaves the focus
  // where it is.
  if (UiInput* ui = world().find_service<UiInput>(); ui && ui->focused_field() == this)
    ui->set_focus(nullptr);
}

void InputField::on_disable() { blur(); }

void InputField::on_pointer_click(const PointerEvent&) { focus(); }

void InputField::reflect(ClassBuilder<InputField>& c) {
  c.field("textComponent", &InputField::textComponent);
  c.field("text", &InputField::text_);
  c.field("character_limit", &InputField::character_limit);
  c.field("interactable", &InputField::interactable);
  c.field("on_value_changed", &InputField::on_value_changed);
  c.field("on_end_edit", &InputField::on_end_edit);
  c.op("SetText", &InputField::set_text);
  c.op("Submit", &InputField::submit);
  c.op("Focus", &InputField::focus);
}

STUNT_REGISTER_AS(InputField, "InputField") { InputField::reflect(c); }

}  // namespace engine
