/*
 * Creates windows from templates and answers questions about them from two lists: the registry of
 * existing windows and the stack of shown ones. The static methods work through the single
 * instance and return an empty result or do nothing when there is none. Each frame the manager
 * raycasts the pointer, then handles the back key, then updates the focus scope. The lists hold
 * plain pointers, so a window has to be removed before it is destroyed.
 */
#include "game/ui/WindowsManager.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/AbstractWindow.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(WindowsManager);

namespace {

std::vector<AbstractWindow*> g_noWindows;
std::vector<engine::RaycastResult> g_noResults;

// The pointer the manager raycasts with: the first touch (the mouse is one), else the mouse.
engine::Vector2 PointerPosition() {
  const auto& touches = engine::Input::touches();
  return touches.empty() ? engine::Input::mousePosition() : touches.front().position;
}

}  // namespace

void WindowsManager::Fields(engine::FieldVisitor& v) { v("windowGroup", windowGroup); }

void WindowsManager::Awake() {
  // The last manager to wake becomes the instance; the test in OnDestroy keeps an older one from
  // clearing it.
  instance = this;
  UIUtils::onLanguageChanged.Add(this, [](int32_t language) { OnLanguageChanged(language); });
  logger = &GameLog::GetLogger<WindowsManager>();
  // Climbs to the topmost parent, so the whole hierarchy around the manager is kept across scene
  // loads, windowGroup included when it sits in that hierarchy.
  engine::GameObject* root = gameObject();
  while (root->transform().parent()) root = root->transform().parent()->gameObject();
  engine::DontDestroyOnLoad(root);
  engine::UiSystem::Current().focus().SetHighlight(FOCUS_FRAME_SHEET, FOCUS_FRAME_REGION, FOCUS_FRAME_BORDER);
}

void WindowsManager::OnDestroy() {
  if (instance == this) instance = nullptr;
  // Uses Find and tests the result, since the UI system may already be gone at shutdown.
  if (engine::UiSystem* ui = engine::UiSystem::Find()) ui->focus().SetScope(nullptr);
}

void WindowsManager::Update() {
  Raycast();
  HandleBackKey();
  // Comes last so that a window closed by the back key in this frame can already be out of the
  // choice of scope.
  UpdateFocusScope();
}

void WindowsManager::UpdateFocusScope() {
  AbstractWindow* top = TopShownWindow();
  // If the top window has no keyboard navigation the scope is null; the search does not go on to a
  // window beneath it.
  engine::GameObject* scope = top && top->keyboardNavigation ? top->gameObject() : nullptr;
  engine::UiSystem::Current().focus().SetScope(scope, scope ? top->defaultFocus : nullptr);
}

AbstractWindow* WindowsManager::TopShownWindow() {
  if (!instance) return nullptr;
  AbstractWindow* top = nullptr;
  // The >= lets a later entry win a tie. With priorities 1, 3, 3 from the bottom up, the third
  // window is returned; with 3, 1 it is the first.
  for (AbstractWindow* w : instance->windowStack)
    if (w->visible() && (!top || w->priority >= top->priority)) top = w;
  return top;
}

void WindowsManager::Raycast() {
  // Both results are cleared before the early return, so a frame without an event system reports
  // nothing under the pointer instead of last frame's hits.
  lastRaycastResults.clear();
  objectUnderPointer = nullptr;
  engine::EventSystem* events = engine::EventSystem::Current();
  if (!events) return;
  events->RaycastAll(PointerPosition(), lastRaycastResults);
  for (const auto& hit : lastRaycastResults)
    if (hit.gameObject) {
      objectUnderPointer = hit.gameObject;
      break;
    }
}

void WindowsManager::HandleBackKey() {
  if (!engine::Input::GetButtonDown("back")) return;
  // Escape in a text field ends its edit and closes nothing.
  if (engine::InputField::KeyboardBusy()) return;
  // Taken from the registry, not the stack, and limited to visible windows that accept closing by
  // this key.
  std::vector<AbstractWindow*> closable = GetVisibleWindows(true);
  if (closable.empty()) {
    onEscapeClicked.Raise(true);
    return;
  }
  // Equal priorities keep registry order: the earliest created closes first.
  std::stable_sort(closable.begin(), closable.end(), AbstractWindow::SortByPriority);
  closable.front()->CloseWindow();
  onEscapeClicked.Raise(false);
}

// Every failure on the way is logged and gives null. The caller gets a window that has been
// created, laid out and renamed; this method itself adds it to neither the registry nor the stack.
AbstractWindow* WindowsManager::LoadAndGet(std::string_view className) {
  if (!instance) {
    GameLog::GetLogger<WindowsManager>().Error("LoadAndGet failed, instance not found");
    return nullptr;
  }
  const std::string path = "Prefabs/UI/" + std::string(className);
  const engine::Template* prefab = nullptr;
  try {
    prefab = engine::Resources::LoadTemplate(path);
  } catch (const std::exception& e) {
    instance->logger->Error(std::string("LoadAndGet failed: ") + e.what());
    return nullptr;
  }
  if (!prefab) {
    instance->logger->Error("LoadAndGet failed, no window template " + path);
    return nullptr;
  }
  engine::GameObject* go = nullptr;
  try {
    // Created straight under the group; the copy then fills the group exactly.
    engine::Transform* group = instance->windowGroup ? &instance->windowGroup->transform() : nullptr;
    go = engine::Instantiate(*prefab, group);
  } catch (const std::exception& e) {
    instance->logger->Error(std::string("LoadAndGet failed: ") + e.what());
    return nullptr;
  }
  AbstractWindow* window = nullptr;
  // The type name has to match exactly, so a component that merely derives from the wanted class
  // is passed over. If several match, the last one is taken.
  for (auto& c : go->components())
    if (auto* w = dynamic_cast<AbstractWindow*>(c.get()); w && w->Component::type().name == className) window = w;
  if (!window) {
    instance->logger->Error("LoadAndGet failed, " + path + " has no " + std::string(className) + " component");
    // The copy is already under the group at this point, so it is destroyed rather than left there
    // without a usable window.
    engine::Destroy(go);
    return nullptr;
  }
  go->transform().SetLocalScale({1.f, 1.f, 1.f});
  // Zero offsets put the rectangle's edges on its anchors, so with stretched anchors the window
  // fills its parent.
  if (auto* rect = go->GetComponent<engine::RectTransform>()) {
    rect->anchoredPosition = {};
    rect->SetOffsetMin({});
    rect->SetOffsetMax({});
  }
  std::string name = go->name();
  // The 7 is the length of "(Clone)": "ShopWindow(Clone)" becomes "ShopWindow".
  if (auto at = name.find("(Clone)"); at != std::string::npos) go->SetName(name.erase(at, 7));
  onWindowCreated.Raise();
  return window;
}

void WindowsManager::AddWindow(AbstractWindow* window) {
  if (!instance || !window) return;
  auto& list = instance->windows;
  // Adding the same window twice leaves one entry, so it is visited once by a language change or a
  // hide.
  if (std::find(list.begin(), list.end(), window) == list.end()) list.push_back(window);
}

void WindowsManager::RemoveWindow(AbstractWindow* window) {
  if (!instance) return;
  // Cleared from both lists, since a pointer left in either would be followed later, for example
  // by TopShownWindow.
  std::erase(instance->windows, window);
  std::erase(instance->windowStack, window);
}

void WindowsManager::PullWindowToStack(AbstractWindow* window) {
  // Unlike the registry, the stack accepts duplicates; popping erases every occurrence of the
  // window, wherever it lies.
  if (instance && window) instance->windowStack.push_back(window);
}

void WindowsManager::PopWindowFromStack(AbstractWindow* window) {
  if (instance) std::erase(instance->windowStack, window);
}

bool WindowsManager::IsCurrentWindows(const AbstractWindow* window) {
  return instance && !instance->windowStack.empty() && instance->windowStack.back() == window;
}

AbstractWindow* WindowsManager::CurrentWindow() {
  return instance && !instance->windowStack.empty() ? instance->windowStack.back() : nullptr;
}

AbstractWindow* WindowsManager::GetParentWindow(const AbstractWindow* window) {
  if (!instance) return nullptr;
  const auto& stack = instance->windowStack;
  // Starts at 1 because the bottom entry has nothing below it. In a stack A, B, A the parent of A
  // is B, found at the third entry.
  for (size_t p = 1; p < stack.size(); ++p)
    if (stack[p] == window) return stack[p - 1];
  return nullptr;
}

std::vector<AbstractWindow*> WindowsManager::GetVisibleWindows(bool onlyCloseIfEscape) {
  // Builds a separate list, so HideWindows and the back key can act on it while windows change the
  // registry.
  std::vector<AbstractWindow*> out;
  if (!instance) return out;
  for (AbstractWindow* w : instance->windows)
    if (w->visible() && (!onlyCloseIfEscape || w->CloseIfEscape())) out.push_back(w);
  return out;
}

void WindowsManager::OnLanguageChanged(int32_t newLanguage) {
  if (!instance) return;
  const std::vector<AbstractWindow*> windows = instance->windows;  // a window may close itself
  for (AbstractWindow* w : windows) w->OnLanguageChanged(newLanguage);
}

void WindowsManager::HideWindows() {
  for (AbstractWindow* w : GetVisibleWindows(false)) w->Hide();
}

const std::vector<engine::RaycastResult>& WindowsManager::GetLastRaycastResults() {
  return instance ? instance->lastRaycastResults : g_noResults;
}

bool WindowsManager::HasSelectedObject() { return instance && !instance->lastRaycastResults.empty(); }

bool WindowsManager::IsSelectedObject(const engine::GameObject* object) {
  if (!object || !instance) return false;
  for (const auto& hit : instance->lastRaycastResults)
    if (hit.gameObject == object) return true;
  return false;
}

engine::GameObject* WindowsManager::ObjectUnderPointer() { return instance ? instance->objectUnderPointer : nullptr; }

const std::vector<AbstractWindow*>& WindowsManager::Windows() { return instance ? instance->windows : g_noWindows; }
const std::vector<AbstractWindow*>& WindowsManager::WindowStack() {
  return instance ? instance->windowStack : g_noWindows;
}

}  // namespace game
