// The base of every window: the show/hide life cycle, its place on the window stack,
// closing by the back key or a click outside (popups only), and the popup variant that
// opens and closes through a WindowAnimationManager. A window's content child
// (`container`) is active exactly while it is visible. Frame clock; animations of
// popups run on unscaled time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/common/GameLog.h"

namespace engine {
class AudioSource;
class Canvas;
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

class WindowAnimationManager;

enum class EWindowType : int32_t { COMMON = 0, LAYER = 1, CHEAT = 2 };

class AbstractWindow : public engine::Component {
 public:
  static constexpr const char* DEFAULT_CONTAINER_NAME = "container";

  // Template fields.
  int32_t priority = 0;
  EWindowType type = EWindowType::COMMON;
  bool closeIfEscape = false;
  bool playOpeningClosingSound = true;
  bool closeIfOutsideClick = false;
  std::vector<engine::GameObject*> windowBackgroundObjects;
  engine::Canvas* canvas = nullptr;
  /// The canvas scales to its reference resolution itself; kept as the template names it.
  engine::Canvas* canvasScaler = nullptr;
  engine::RectTransform* container = nullptr;
  engine::AudioSource* audioSource = nullptr;
  /// While this window is the top-most shown one, keys and gamepads move a focus frame
  /// over its buttons; false keeps them for the window itself (the race HUD's pedals).
  bool keyboardNavigation = true;
  /// Where the focus starts when the window comes on top; null: its top-left-most button.
  engine::GameObject* defaultFocus = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() final;
  void Start() final;
  void Update() final;
  void OnDestroy() final;

  int32_t Priority() const { return priority; }
  bool CloseIfEscape() const { return static_cast<int32_t>(type) > 0 && closeIfEscape; }
  bool CloseIfOutsideClick() const { return static_cast<int32_t>(type) > 0 && closeIfOutsideClick; }
  /// The objects that count as outside, or null when clicks outside do not close it.
  const std::vector<engine::GameObject*>* WindowBackgroundObjects() const {
    return CloseIfOutsideClick() ? &windowBackgroundObjects : nullptr;
  }
  engine::RectTransform* RectTransform();
  bool visible() const;
  float containerWidth() const;
  float containerHeight() const;
  engine::RectTransform* GetContainer() const { return container; }
  engine::Canvas* GetCanvas() const { return canvas; }
  engine::Canvas* GetCanvasScaler() const { return canvasScaler; }

  void ShowNow();
  void HideNow();
  void DestroyNow();
  void Show(const std::function<void()>& callback = nullptr);
  void Hide(const std::function<void()>& callback = nullptr);
  void CloseWindow() { OnCloseWindow(); }
  void OnLanguageChanged(int32_t language) { SetLocalization(language); }

  void PlayButtonTapSound();
  /// Seconds of the clip played, 0 when nothing played.
  float PlayWindowSound(const std::string& preset);
  /// Sibling index under the window group = priority.
  void Resort();
  /// Orders higher priority first.
  static bool SortByPriority(const AbstractWindow* x, const AbstractWindow* y) { return x->priority > y->priority; }
  void ProcessSafeArea() {}

  /// Called by WindowsManager::LoadAndGet so the class-wide handle of the window class
  /// forgets a window that is destroyed by other means (a scene teardown).
  std::function<void()> forgetInstance;

 protected:
  virtual void OnAwake() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnShow() {}
  virtual void OnHide() {}
  virtual void OnShowAfterReturnFromNextWindow() {}
  virtual void OnHideBeforeGoNextWindow() {}
  virtual void SetLocalization(int32_t /*language*/) {}
  virtual void OnWindowDestroy() {}
  virtual void OnCloseWindow() { HideNow(); }
  virtual void PlayWindowOpenSound();
  virtual void PlayWindowCloseSound();
  GameLog& Logger();

 private:
  friend class WindowsManager;
  bool IsClickToOutside() const;

  engine::RectTransform* rectTransform_ = nullptr;
  bool clickOutsideWindow = false;
  GameLog* logger_ = nullptr;
};

/// Popups: opened and closed with their animation manager's tweens and backdrop fade.
class BasePopupWindow : public AbstractWindow {
 public:
  WindowAnimationManager* animManager = nullptr;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnAwake() override;
  void OnShow() override;
  /// Ignored while the content still moves in and once a close is under way, so a double
  /// tap or the back key during the close animation changes nothing.
  void OnCloseWindow() override;
  /// The content still moves in or out; buttons with effects wait for it, as the close does.
  bool ContentMoving() const;
  /// A close has been accepted and the popup is on its way out.
  bool IsClosing() const { return closing_; }
  /// The popup leaves by other means (its stage goes): from now on no close is taken.
  void MarkClosing() { closing_ = true; }

 private:
  bool closing_ = false;
};

/// The class-wide handle every concrete window class has: created on first use from its
/// template and at most once until destroyed.
template <class T>
class WindowConvention {
 public:
  static T* instance() {
    if (!_instance && !initialized) {
      _instance = WindowsManagerLoad();
      initialized = true;
      if (_instance) _instance->forgetInstance = [] { _instance = nullptr; initialized = false; };
    }
    return _instance;
  }
  static bool IsInitialized() { return initialized; }
  static bool IsVisible() { return initialized && _instance && _instance->visible(); }
  static void HideWindow() {
    if (T* w = instance()) w->HideNow();
  }
  static void DestroyWindow() {
    if (T* w = _instance) {
      w->forgetInstance = nullptr;
      w->DestroyNow();
    }
    initialized = false;
    _instance = nullptr;
  }

 protected:
  static T* WindowsManagerLoad();
  static inline T* _instance = nullptr;
  static inline bool initialized = false;
};

}  // namespace game

#include "game/ui/WindowsManager.h"

template <class T>
T* game::WindowConvention<T>::WindowsManagerLoad() {
  return WindowsManager::LoadAndGet<T>();
}
