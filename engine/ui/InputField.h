// InputField: a one-line text field. A tap on it (or the focus navigator's submit, Return
// on the focused field) starts editing: the window's text input is asked for, typed
// characters that pass the content filter go in, Backspace takes the last one out,
// Return ends the edit, Escape ends it with the text it had before, and a press anywhere
// else ends it too. It owns only its text; a child Text shows it (with a caret while
// edited) and a placeholder graphic stands in while it is empty. Frame clock (unscaled).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Graphic;
class Text;

enum class InputContentType : int32_t {
  Standard = 0,
  /// An optional leading '-' and digits.
  IntegerNumber = 1,
};

class InputField : public Component, public IPointerClickHandler {
 public:
  bool interactable = true;
  /// The text that shows the content; null leaves the content unseen.
  Text* textComponent = nullptr;
  /// Shown while the content is empty and not being edited.
  Graphic* placeholder = nullptr;
  InputContentType contentType = InputContentType::Standard;
  /// Most characters (code points) the content takes; 0 for no limit.
  int characterLimit = 0;
  /// Drawn after the content while it is edited.
  std::string caret = "|";

  /// The content after every change while it is edited.
  Event<const std::string&> onValueChanged;
  /// The content once an edit ends (Return, Escape, a press elsewhere, the field going).
  Event<const std::string&> onEndEdit;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnPointerClick(PointerEventData& e) override;

  const std::string& text() const { return text_; }
  /// Replaces the content as code does: filtered and cut to the limit, no events.
  void SetText(std::string_view value);
  bool isFocused() const { return editing_; }
  /// Starts editing (ending any other field's edit first); nothing when not interactable.
  void ActivateInputField();
  /// Ends the edit, keeping the content, and raises onEndEdit.
  void DeactivateInputField();
  /// As a player typing `value` into the emptied field and pressing Return: the filter
  /// applies, onValueChanged and onEndEdit are raised. False when not interactable.
  bool TypeAndSubmit(std::string_view value);

  /// The field being edited; null when none is.
  static InputField* editing() { return editing_field_; }
  /// A field is being edited, or an edit was ended by a key this frame: keys belong to
  /// the field, not to menus (the back key, the focus navigation).
  static bool KeyboardBusy();
  /// `current` with those characters of `typed` appended that `type` and `limit` allow.
  static std::string Append(InputContentType type, int limit, std::string current, std::string_view typed);
  /// `value` without its last code point.
  static std::string RemoveLast(std::string value);

 private:
  void EndEdit(bool revert);
  static void MarkKeyEnded();
  void ReadKeys();
  bool PressedElsewhere() const;
  void Change(std::string value);
  void Refresh();

  std::string text_;
  std::string before_;
  bool editing_ = false;
  static inline InputField* editing_field_ = nullptr;
  /// Where an edit was last ended by a key: that frame's keys still belong to the field.
  static inline const void* keyEndedEngine_ = nullptr;
  static inline long long keyEndedFrame_ = -1;
};

}  // namespace engine
