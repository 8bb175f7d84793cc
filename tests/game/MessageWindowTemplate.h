// A small message window template for the window tests: every button and label the
// dialog has, a backdrop that counts as outside, no sound.
#pragma once

// Holds the prefab source of a message window as JSON text, which the message window tests write
// to a file under a temporary resource root. The root object carries the window component, whose
// fields name other objects by paths from that root, so renaming a child means changing the
// matching field too. Backdrop sits beside the container rather than inside it and is listed in
// windowBackgroundObjects. Ok, Yes and No have a Label child with a field of its own, while Close
// has neither. The opening and closing sound is switched off.
inline constexpr const char* kMessageWindowTemplate = R"({"name": "MessageWindow", "components": [
    {"type": "RectTransform"}, {"type": "Canvas"},
    {"type": "MessageWindow", "fields": {"priority": 50, "type": 1, "closeIfEscape": true, "closeIfOutsideClick": true,
      "playOpeningClosingSound": false, "container": "container", "windowBackgroundObjects": ["Backdrop"],
      "titleLabel": "container/Title", "descriptionLabel": "container/Description",
      "okButton": "container/Ok", "yesButton": "container/Yes", "noButton": "container/No", "closeButton": "container/Close",
      "okButtonLabel": "container/Ok/Label", "yesButtonLabel": "container/Yes/Label", "noButtonLabel": "container/No/Label"}}],
  "children": [
    {"name": "Backdrop", "components": [{"type": "RectTransform"}]},
    {"name": "container", "components": [{"type": "RectTransform"}], "children": [
      {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "Description", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "Ok", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
       "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "Yes", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
       "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "No", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
       "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "Close", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}]})";
