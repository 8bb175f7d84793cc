/*
 * Takes a window from registration through showing and hiding to destruction, and calls the
 * subclass hooks at fixed points on the way. ShowNow and HideNow keep the WindowsManager stack and
 * the container's active flag in step, and tell the parent window when it is covered or uncovered.
 * Close requests go through OnCloseWindow: the base hides at once, while a popup plays its closing
 * animation first and hides from the callback.
 */
#include "game/ui/AbstractWindow.h"

#include <algorithm>
#include <exception>

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/WindowAnimationManager.h"
#include "game/ui/WindowSoundPlayer.h"
#include "game/ui/WindowsManager.h"

namespace game {

namespace {

// The primary pointer is the first touch; the mouse's button is a touch too.
bool PrimaryPointer(engine::TouchPhase phase) {
  const auto& touches = engine::Input::touches();
  return !touches.empty() && touches.front().phase == phase;
}

}  // namespace

void AbstractWindow::Fields(engine::FieldVisitor& v) {
  v("priority", priority);
  v("type", type);
  v("closeIfEscape", closeIfEscape);
  v("playOpeningClosingSound", playOpeningClosingSound);
  v("closeIfOutsideClick", closeIfOutsideClick);
  v("windowBackgroundObjects", windowBackgroundObjects);
  v("canvas", canvas);
  v("canvasScaler", canvasScaler);
  v("container", container);
  v("audioSource", audioSource);
  v("keyboardNavigation", keyboardNavigation);
  v("defaultFocus", defaultFocus);
}

GameLog& AbstractWindow::Logger() {
  // Component::type() is qualified because the template field `type` hides it here.
  if (!logger_) logger_ = &GameLog::GetLogger(Component::type().name);
  return *logger_;
}

void AbstractWindow::Awake() {
  WindowsManager::AddWindow(this);
  if (!canvas) canvas = gameObject()->GetComponent<engine::Canvas>();
  if (canvas) canvas->sortingOrder = priority;
  if (!canvasScaler) canvasScaler = gameObject()->GetComponent<engine::Canvas>();
  // Starts hidden: visible() reads this flag, so Update does nothing until ShowNow.
  if (container) container->gameObject()->SetActive(false);
  if (!audioSource) audioSource = gameObject()->GetComponent<engine::AudioSource>();
  if (!audioSource) audioSource = gameObject()->AddComponent<engine::AudioSource>();
  audioSource->outputGroup = "Sounds";
  audioSource->priority = 2;
  // Runs last, so a subclass finds the canvas and the audio source already looked up.
  OnAwake();
}

void AbstractWindow::Start() { OnStart(); }

void AbstractWindow::Update() {
  if (!visible()) return;
  OnUpdate();
  if (!CloseIfOutsideClick() || windowBackgroundObjects.empty()) return;
  // Both the press and the release must land outside for the window to close.
  if (PrimaryPointer(engine::TouchPhase::Began)) clickOutsideWindow = IsClickToOutside();
  if (PrimaryPointer(engine::TouchPhase::Ended)) {
    bool close = clickOutsideWindow && IsClickToOutside();
    // Cleared on release whatever the outcome, so the next click needs its own press outside.
    clickOutsideWindow = false;
    if (close) OnCloseWindow();
  }
}

void AbstractWindow::OnDestroy() {
  WindowsManager::RemoveWindow(this);
  OnWindowDestroy();
  // DestroyWindow unsets this beforehand, so a destruction that completes later cannot wipe the
  // handle of a newer window.
  if (forgetInstance) forgetInstance();
}

bool AbstractWindow::IsClickToOutside() const {
  engine::GameObject* under = WindowsManager::ObjectUnderPointer();
  // Nothing under the pointer counts as outside, as do the listed background objects.
  return !under ||
         std::find(windowBackgroundObjects.begin(), windowBackgroundObjects.end(), under) != windowBackgroundObjects.end();
}

engine::RectTransform* AbstractWindow::RectTransform() {
  if (!rectTransform_) rectTransform_ = gameObject()->GetComponent<engine::RectTransform>();
  return rectTransform_;
}

bool AbstractWindow::visible() const { return container && container->gameObject()->activeSelf(); }
float AbstractWindow::containerWidth() const { return container ? container->rect().width : 0.f; }
float AbstractWindow::containerHeight() const { return container ? container->rect().height : 0.f; }

void AbstractWindow::ShowNow() {
  WindowsManager::PullWindowToStack(this);
  if (AbstractWindow* parent = WindowsManager::GetParentWindow(this)) parent->OnHideBeforeGoNextWindow();
  Resort();
  if (container) container->gameObject()->SetActive(true);
  // A press remembered from an earlier showing must not count towards closing this one.
  if (CloseIfOutsideClick()) clickOutsideWindow = false;
  // A throwing OnShow is logged and skips the opening sound, but the window stays on the stack
  // with its container active.
  try {
    OnShow();
    if (playOpeningClosingSound) PlayWindowOpenSound();
  } catch (const std::exception& e) {
    Logger().Error(std::string("Show failed: ") + e.what());
  }
}

void AbstractWindow::HideNow() {
  // Looked up before the pop changes the stack, and only for the current window, so hiding another
  // one does not tell a parent that it is uncovered.
  AbstractWindow* parent = WindowsManager::IsCurrentWindows(this) ? WindowsManager::GetParentWindow(this) : nullptr;
  WindowsManager::PopWindowFromStack(this);
  if (CloseIfOutsideClick()) clickOutsideWindow = false;
  if (playOpeningClosingSound) PlayWindowCloseSound();
  if (container) container->gameObject()->SetActive(false);
  // The container is already inactive here, so visible() is false inside OnHide; the parent hears
  // of it only afterwards.
  OnHide();
  if (parent) parent->OnShowAfterReturnFromNextWindow();
}

void AbstractWindow::DestroyNow() {
  // OnHide is called directly, without the sound, the stack pop or the parent call of HideNow.
  // Overrides must therefore cope with a window that was hidden before.
  OnHide();
  engine::Destroy(gameObject());
}

void AbstractWindow::Show(const std::function<void()>& callback) {
  ShowNow();
  if (callback) callback();
}

void AbstractWindow::Hide(const std::function<void()>& callback) {
  HideNow();
  if (callback) callback();
}

void AbstractWindow::Resort() {
  // A negative priority keeps the current order; cast to size_t, it would become a huge index.
  if (priority >= 0) transform().SetSiblingIndex(static_cast<size_t>(priority));
}

float AbstractWindow::PlayWindowSound(const std::string& preset) {
  return WindowSoundPlayer::Play(*this, preset);
}

void AbstractWindow::PlayButtonTapSound() { PlayWindowSound(WindowSoundPlayer::BUTTON_TAP); }
void AbstractWindow::PlayWindowOpenSound() { PlayWindowSound(WindowSoundPlayer::WINDOW_OPEN); }
void AbstractWindow::PlayWindowCloseSound() { PlayWindowSound(WindowSoundPlayer::WINDOW_CLOSE); }

void BasePopupWindow::Fields(engine::FieldVisitor& v) {
  AbstractWindow::Fields(v);
  v("animManager", animManager);
}

void BasePopupWindow::OnAwake() {
  if (animManager) animManager->Setup();
}

void BasePopupWindow::OnShow() {
  // The same popup can be shown again after a close; a flag left set would make OnCloseWindow
  // refuse from then on.
  closing_ = false;
  if (!animManager || !animManager->HasAnimation()) return;
  animManager->ShowingBackground();
  animManager->Showing();
}

bool BasePopupWindow::ContentMoving() const {
  // Watches tweens on the animated container's transform only, so a backdrop still fading does not
  // block a close.
  return animManager && animManager->HasAnimation() && animManager->container &&
         engine::TweenSystem::Get().IsTweening(&animManager->container->transform());
}

void BasePopupWindow::OnCloseWindow() {
  if (closing_ || ContentMoving()) return;
  // Set before the animation starts, so further requests are dropped until the next OnShow.
  closing_ = true;
  if (!animManager || !animManager->HasAnimation()) {
    HideNow();
    return;
  }
  animManager->HidingBackground();
  // The popup stays on the stack, with its container active, until this callback runs HideNow.
  animManager->Hiding([this] { HideNow(); });
}

}  // namespace game
