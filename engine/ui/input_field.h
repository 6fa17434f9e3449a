// InputField: a one-line text entry. A tap focuses it; while focused it takes the keyboard's
// typed text (the front end's text input, or the console's `type`) in the UI's input phase:
// characters are inserted at the caret up to the character limit, Backspace removes the
// character before the caret, Enter submits. Taking the keyboard selects the whole text, so the
// first character typed replaces it (and a backspace clears it). Its label (`textComponent`) always shows exactly
// the field's text (code that writes the label directly changes the field's text too); the caret is drawn by the renderer from `caret()` and `focused()`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/ui/pointer.h"

namespace engine {

class Text;

class InputField : public Component, public PointerHandler {
 public:
  /// The label that shows the text (kept equal to `text`).
  Text* textComponent = nullptr;
  /// Most characters (Unicode code points) the field holds; 0 for no limit.
  int32_t character_limit = 0;
  /// Whether taps focus the field.
  bool interactable = true;
  /// Calls made with the new text on every change of text.
  std::vector<Binding> on_value_changed;
  /// Calls made with the text when Enter is pressed in the field.
  std::vector<Binding> on_end_edit;

  /// Return the text.
  const std::string& text() const { return text_; }
  /// Replace the text (cut to the character limit), put the caret at its end and show it;
  /// runs the change bindings when it changed.
  void set_text(std::string s);
  /// Insert typed UTF-8 text at the caret; invalid bytes and control characters are dropped,
  /// and characters past the limit are not taken.
  void insert(std::string_view utf8);
  /// Remove the character before the caret.
  void backspace();
  /// Run the submit bindings with the text.
  void submit();
  /// Return the caret position in characters from the start.
  int caret() const { return caret_; }
  /// Return whether the whole text is selected (the next character typed replaces it).
  bool all_selected() const { return select_all_; }
  /// Return whether the field has the keyboard.
  bool focused() const;
  /// Take or give up the keyboard.
  void focus();
  void blur();

  void awake() override;
  void on_disable() override;
  void on_pointer_click(const PointerEvent& e) override;
  /// Register the scene fields (the stored text is the field "text").
  static void reflect(ClassBuilder<InputField>& c);

 private:
  void changed();
  void adopt_label();
  std::string text_;
  bool select_all_ = false;
  int caret_ = 0;
};

/// Return the number of code points of valid UTF-8 text.
int utf8_length(std::string_view s);

}  // namespace engine
