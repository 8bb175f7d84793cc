/*
 * Runs the editing of a one-line text field, from activation through typed keys to the end event.
 * One static pointer marks the field being edited, so starting an edit ends another field's first,
 * and the window's text input is switched along with it. Update looks for reasons to stop before
 * it reads keys. Content passes through Append, which filters it, while Change raises the value
 * event and EndEdit the closing one.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

RIDGELINE_COMPONENT(InputField);

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts code points.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

int CodePoints(std::string_view s) {
  int n = 0;
  for (unsigned char c : s)
    if (!IsContinuation(c)) ++n;
  return n;
}

// The length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

bool Allowed(InputContentType type, const std::string& current, std::string_view ch) {
  if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x20) return false;  // control characters
  if (type == InputContentType::Standard) return true;
  if (ch.size() != 1) return false;
  if (ch[0] >= '0' && ch[0] <= '9') return true;
  // A minus is accepted just at the start: "-12" stays whole, while "1-2" becomes "12".
  return ch[0] == '-' && current.empty();
}

}  // namespace

void InputField::Fields(FieldVisitor& v) {
  v("interactable", interactable);
  v("textComponent", textComponent);
  v("placeholder", placeholder);
  v("contentType", contentType);
  v("characterLimit", characterLimit);
  v("caret", caret);
  v("text", text_);
}

std::string InputField::Append(InputContentType type, int limit, std::string current, std::string_view typed) {
  for (size_t i = 0; i < typed.size();) {
    // A sequence cut off at the end of the input is limited to the bytes that are there.
    const size_t n = std::min(SequenceLength(static_cast<unsigned char>(typed[i])), typed.size() - i);
    const std::string_view ch = typed.substr(i, n);
    i += n;
    // The limit counts accepted code points, not bytes, and refused characters use up none of it:
    // limit 3 with "ab" and typed "cde" gives "abc".
    if (limit > 0 && CodePoints(current) >= limit) break;
    if (Allowed(type, current, ch)) current.append(ch);
  }
  return current;
}

std::string InputField::RemoveLast(std::string value) {
  while (!value.empty()) {
    // Bytes are dropped up to and including the lead byte, so a two-byte "é" goes in one step and
    // no partial sequence remains.
    const bool lead = !IsContinuation(static_cast<unsigned char>(value.back()));
    value.pop_back();
    if (lead) break;
  }
  return value;
}

bool InputField::KeyboardBusy() {
  if (editing_field_) return true;
  const Engine* engine = Engine::Current();
  // The frame number counts just for the engine it was recorded under, since these statics can
  // outlive an engine and another one may reach the same number.
  return engine && engine == keyEndedEngine_ && keyEndedFrame_ == Time::frameCount();
}

void InputField::MarkKeyEnded() {
  keyEndedEngine_ = Engine::Current();
  keyEndedFrame_ = Engine::Current() ? Time::frameCount() : -1;
}

void InputField::Start() {
  // Content written in a template passes the same filter as typed content.
  text_ = Append(contentType, characterLimit, {}, text_);
  Refresh();
}

void InputField::OnDisable() {
  if (editing_) DeactivateInputField();
}

void InputField::OnDestroy() {
  // A field that is not the one being edited must leave the shared pointer and the text input
  // alone.
  if (editing_field_ != this) return;
  editing_field_ = nullptr;
  Input::SetTextInputActive(false);
}

void InputField::SetText(std::string_view value) {
  text_ = Append(contentType, characterLimit, {}, value);
  Refresh();
}

void InputField::ActivateInputField() {
  if (editing_ || !interactable || !isActiveAndEnabled()) return;
  // The other field has to finish first: its EndEdit clears the shared pointer and turns text
  // input off, which would undo the lines below.
  if (editing_field_) editing_field_->DeactivateInputField();
  editing_ = true;
  editing_field_ = this;
  before_ = text_;
  Input::SetTextInputActive(true);
  Refresh();
}

void InputField::DeactivateInputField() { EndEdit(false); }

void InputField::EndEdit(bool revert) {
  if (!editing_) return;
  // Cleared before any event is raised, so a listener that ends the edit again returns at the
  // check above.
  editing_ = false;
  if (editing_field_ == this) {
    editing_field_ = nullptr;
    Input::SetTextInputActive(false);
  }
  // Reverting goes through Change, so listeners get onValueChanged with the old text before
  // onEndEdit.
  if (revert && text_ != before_) Change(before_);
  // Needed even without a revert, to take the caret away and bring back the placeholder.
  Refresh();
  onEndEdit.Raise(text_);
}

bool InputField::TypeAndSubmit(std::string_view value) {
  if (!interactable || !isActiveAndEnabled()) return false;
  ActivateInputField();
  Change(Append(contentType, characterLimit, {}, value));
  EndEdit(false);
  return true;
}

void InputField::Change(std::string value) {
  // Input that the filter refused entirely leaves the text equal, so no event is raised for it.
  if (value == text_) return;
  text_ = std::move(value);
  Refresh();
  onValueChanged.Raise(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

bool InputField::PressedElsewhere() const {
  EventSystem* events = EventSystem::Current();
  if (!events) return false;
  for (const Touch& t : Input::touches()) {
    if (t.phase != TouchPhase::Began) continue;
    GameObject* hit = events->Raycast(t.position);
    // A press on nothing counts as elsewhere; a hit on the field itself or on one of its children
    // does not.
    if (!hit || !hit->transform().IsChildOf(&gameObject()->transform())) return true;
  }
  return false;
}

void InputField::ReadKeys() {
  if (Input::GetKeyDown("Escape")) {
    // Marked before EndEdit, so listeners of onEndEdit already see KeyboardBusy return true once
    // the shared pointer is cleared.
    MarkKeyEnded();
    EndEdit(true);
    return;
  }
  if (Input::GetKeyDown("Backspace") && !text_.empty()) Change(RemoveLast(text_));
  if (const std::string& typed = Input::inputString(); !typed.empty())
    Change(Append(contentType, characterLimit, text_, typed));
  // Return is checked after the typed characters, so those arriving in the same frame are still
  // part of the submitted text; Escape above returns before reading them.
  if (Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter")) {
    MarkKeyEnded();
    EndEdit(false);
  }
}

void InputField::Update() {
  if (!editing_) return;
  if (!interactable) {
    EndEdit(false);
    return;
  }
  if (PressedElsewhere()) {
    EndEdit(false);
    return;
  }
  ReadKeys();
}

void InputField::Refresh() {
  // The caret is added to the shown text alone, so text_ and the events do not contain it.
  if (textComponent) textComponent->text = editing_ ? text_ + caret : text_;
  if (placeholder) placeholder->SetEnabled(text_.empty() && !editing_);
}

}  // namespace engine
