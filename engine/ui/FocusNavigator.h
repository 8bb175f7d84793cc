// FocusNavigator: keyboard and gamepad navigation of the UI. Inside one scope (an object
// the game names, e.g. its top window) it keeps a focused object among the focusables —
// interactable Buttons and other pointer-click handlers with a graphic the pointer could
// hit — moves it to the nearest one in a direction, presses it with a synthetic pointer
// through the EventSystem, scrolls it into its ScrollRect's view and shows a frame around
// it once a navigation key is used (until the next pointer press). Owned by UiSystem: runs
// in the input slot after the pointers, places its frame after layout. Unscaled clock.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Geometry.h"

namespace engine {

class Canvas;
class EventSystem;
class GameObject;
class Image;
class RenderQueue;

enum class FocusDirection { Up, Down, Left, Right };

class FocusNavigator {
 public:
  // The named input buttons it reads; the game binds keys and gamepad controls to them.
  static constexpr const char* kUp = "ui_up";
  static constexpr const char* kDown = "ui_down";
  static constexpr const char* kLeft = "ui_left";
  static constexpr const char* kRight = "ui_right";
  static constexpr const char* kSubmit = "ui_submit";
  /// A held direction repeats after this many seconds, then every kRepeatInterval.
  static constexpr double kRepeatDelay = 0.4;
  static constexpr double kRepeatInterval = 0.12;
  /// Canvas pixels the frame reaches past the focused rect on every side.
  static constexpr float kFrameMargin = 10.f;

  explicit FocusNavigator(EventSystem& events) : events_(events) {}
  ~FocusNavigator();
  FocusNavigator(const FocusNavigator&) = delete;
  FocusNavigator& operator=(const FocusNavigator&) = delete;

  /// Only focusables under `root` take the focus; null turns navigation off (and lets
  /// the input buttons appear as touches again). `defaultFocus`, when focusable, is where
  /// the focus starts in a new scope; else the top-left-most focusable. Call every frame.
  void SetScope(GameObject* root, GameObject* defaultFocus = nullptr);
  GameObject* scope() const { return scope_.Get(); }
  /// The frame: a nine-sliced region of a sprite sheet, borders in sprite pixels.
  void SetHighlight(std::string spritePath, std::string region, float border);

  GameObject* focused() const { return focused_.Get(); }
  /// Moves the focus (no frame change); null or a non-focusable clears it.
  void SetFocus(GameObject* object);
  /// Whether the frame is shown: after a navigation key, until a pointer press.
  bool highlightShown() const { return shown_; }

  /// An active, interactable, raycast-hit object with a click handler under the scope.
  bool IsFocusable(const GameObject& object) const;
  /// Every focusable under the scope, in hierarchy order.
  std::vector<GameObject*> Focusables() const;
  /// The focusable whose centre lies in the 90° cone of `dir` from the centre of `from`
  /// (canvas pixels), or whose rect lies straight beyond it, nearest with sideways offset
  /// weighing more; null when none lies that way.
  static GameObject* Pick(const std::vector<GameObject*>& candidates, const Rect& from, FocusDirection dir,
                          const GameObject* except);
  /// One step in `dir` as the keys make it (focuses the default when nothing is focused).
  void Move(FocusDirection dir);

  /// Reads the navigation buttons and the pointers; the input slot calls it.
  void Process();
  /// Places the frame over the focused rect as laid out this frame; after layout.
  void PlaceHighlight();
  /// The canvas the frame is drawn on top of, null when it is hidden, and its object.
  Canvas* highlightCanvas() const;
  GameObject* highlightObject() const { return frame_.Get(); }

 private:
  GameObject* DefaultFocus() const;
  void Focus(GameObject* object);
  void KeepFocusValid();
  void ReadDirections();
  void ReadSubmit();
  void ScrollIntoView(GameObject& object);
  void EnsureFrame();
  void ApplyFrameLook();

  EventSystem& events_;
  Ref<GameObject> scope_;
  Ref<GameObject> default_;
  Ref<GameObject> focused_;
  /// The focused centre (canvas pixels) last frame, for finding the nearest when it goes.
  Vector2 lastCentre_;
  bool hasLastCentre_ = false;
  bool shown_ = false;
  bool suppressing_ = false;
  /// The scope changed: its default takes the focus once it has been laid out.
  bool pendingDefault_ = false;
  // The held direction and when it next repeats (unscaled seconds).
  int heldDirection_ = -1;
  double nextRepeat_ = 0.0;
  Ref<GameObject> frame_;
  Ref<Image> frameImage_;
  std::vector<Ref<Image>> frameBars_;
  std::string spritePath_, region_;
  float border_ = 0.f;
};

}  // namespace engine
