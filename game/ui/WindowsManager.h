// The window registry and stack. One persistent instance creates windows from their
// templates ("Prefabs/UI/" + class name) under `windowGroup`, keeps every window that
// exists and the stack of shown ones, raycasts the pointer once per frame (windows use
// it to close on a click outside) and routes the back key to the top-most closable
// window, and hands the UI's focus navigation the top-most shown window as its scope.
// Frame clock; main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "game/common/GameLog.h"

namespace engine {
class GameObject;
}

namespace game {

class AbstractWindow;

class WindowsManager : public engine::Component {
 public:
  /// The parent of every created window (set in the scene).
  engine::GameObject* windowGroup = nullptr;

  /// The frame the focus navigation draws around the focused button.
  static constexpr const char* FOCUS_FRAME_SHEET = "UI/Menus/Sheet";
  static constexpr const char* FOCUS_FRAME_REGION = "FocusFrame";
  static constexpr float FOCUS_FRAME_BORDER = 40.f;

  static inline WindowsManager* instance = nullptr;
  static inline engine::Event<> onWindowCreated;
  /// Declared for listeners; nothing raises it.
  static inline engine::Event<AbstractWindow*> OnActiveWindowChanged;
  /// The back key: true when no closable window was visible to close.
  static inline engine::Event<bool> onEscapeClicked;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  static WindowsManager* Instance() { return instance; }
  static bool IsInitialized() { return instance != nullptr; }

  /// Creates window class T from its template; null (and an error) on failure.
  template <class T>
  static T* LoadAndGet() {
    return dynamic_cast<T*>(LoadAndGet(engine::ShortTypeName(typeid(T).name())));
  }
  static AbstractWindow* LoadAndGet(std::string_view className);

  static void AddWindow(AbstractWindow* window);
  static void RemoveWindow(AbstractWindow* window);
  static void PullWindowToStack(AbstractWindow* window);
  static void PopWindowFromStack(AbstractWindow* window);
  static bool IsCurrentWindows(const AbstractWindow* window);
  static AbstractWindow* CurrentWindow();
  /// The entry below the lowest occurrence of `window` above the bottom; null otherwise.
  static AbstractWindow* GetParentWindow(const AbstractWindow* window);
  static std::vector<AbstractWindow*> GetVisibleWindows(bool onlyCloseIfEscape);
  static bool HasVisibleWindows(bool onlyCloseIfEscape) { return !GetVisibleWindows(onlyCloseIfEscape).empty(); }
  static void HideWindows();
  /// Every registered window, shown or hidden, in registry order.
  static void OnLanguageChanged(int32_t newLanguage);

  static const std::vector<engine::RaycastResult>& GetLastRaycastResults();
  static bool HasSelectedObject();
  static bool IsSelectedObject(const engine::GameObject* object);
  static engine::GameObject* ObjectUnderPointer();

  /// The shown window drawn on top of the others (highest priority, the latest shown
  /// among equals); null when none is shown.
  static AbstractWindow* TopShownWindow();

  static const std::vector<AbstractWindow*>& Windows();
  static const std::vector<AbstractWindow*>& WindowStack();

 private:
  void Raycast();
  void HandleBackKey();
  void UpdateFocusScope();

  std::vector<AbstractWindow*> windows;
  std::vector<AbstractWindow*> windowStack;
  engine::GameObject* objectUnderPointer = nullptr;
  std::vector<engine::RaycastResult> lastRaycastResults;
  GameLog* logger = nullptr;
};

}  // namespace game
