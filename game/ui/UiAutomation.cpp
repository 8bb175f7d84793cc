// Automation commands of the window framework, so scripts can open dialogs the way the
// game's screens do:  message ok  |  message yesno  — each action logs when it runs; the
// `dump windows` target: every window the manager knows, in registry order; and
// `dump window CLASS`: what one window shows (its texts, pictures and buttons).
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/ui/AbstractWindow.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/WindowsManager.h"

namespace game {
namespace {

const char* WindowTypeName(EWindowType type) {
  switch (type) {
    case EWindowType::LAYER:
      return "LAYER";
    case EWindowType::CHEAT:
      return "CHEAT";
    case EWindowType::COMMON:
      break;
  }
  return "COMMON";
}

nlohmann::json DumpWindows() {
  nlohmann::json out = nlohmann::json::array();
  const std::vector<AbstractWindow*>& stack = WindowsManager::WindowStack();
  for (const AbstractWindow* w : WindowsManager::Windows()) {
    // The window's own `type` field hides the component's type, hence the qualification.
    out.push_back({{"class", w->Component::type().name},
                   {"type", WindowTypeName(w->type)},
                   {"visible", w->visible()},
                   {"priority", w->Priority()},
                   {"inStack", std::find(stack.begin(), stack.end(), w) != stack.end()},
                   {"path", w->gameObject()->Path()}});
  }
  return out;
}

// Texts and pictures on screen (inactive ones are left out), and every button with
// whether it can be seen, keyed by their paths below the window.
void DumpWindowTree(const engine::GameObject& go, const std::string& path, nlohmann::json& out) {
  const bool shown = go.activeInHierarchy();
  if (go.GetComponent<engine::Button>()) out["buttons"][path] = shown;
  if (shown) {
    if (const auto* text = go.GetComponent<engine::Text>()) out["texts"][path] = text->text;
    if (const auto* image = go.GetComponent<engine::Image>()) {
      nlohmann::json picture = image->spriteRegion.empty() ? nlohmann::json(image->spritePath.path)
                                                           : nlohmann::json(image->spriteRegion);
      if (image->type == engine::ImageType::Filled)
        picture = {{"sprite", picture}, {"fill", image->fillAmount}};
      out["images"][path] = picture;
    }
  }
  for (const auto& child : go.transform().children())
    DumpWindowTree(*child, path.empty() ? child->name() : path + "/" + child->name(), out);
}

nlohmann::json DumpWindow(const std::string& className, std::string& error) {
  for (const AbstractWindow* w : WindowsManager::Windows()) {
    if (w->Component::type().name != className) continue;
    nlohmann::json out = {{"class", className}, {"visible", w->visible()},
                          {"texts", nlohmann::json::object()},
                          {"images", nlohmann::json::object()},
                          {"buttons", nlohmann::json::object()}};
    DumpWindowTree(*w->gameObject(), "", out);
    return out;
  }
  error = "no window of class '" + className + "' exists (dump windows lists them)";
  return {};
}

const bool kRegistered = [] {
  engine::Automation::RegisterCommand(
      "message",
      [](const std::vector<std::string>& a) -> std::optional<std::string> {
        if (a.size() != 1 || (a[0] != "ok" && a[0] != "yesno")) return std::string("usage: message ok|yesno");
        return std::nullopt;
      },
      [](const engine::AutomationCommand& c, int) {
        MessageWindow* w = nullptr;
        if (c.args[0] == "ok") {
          w = MessageWindow::ShowWindow("Ridgeline", "Новая трасса открыта! A new track is open.",
                                        LocalizedAssets::GetLocaleByKey("Glossary/OK"),
                                        [] { engine::Log::Info("Message: OK action ran"); });
        } else {
          // The exit question, in the player's language.
          w = MessageWindow::ShowWindow(LocalizedAssets::GetLocaleByKey("UI/ExitGame/Title"),
                                        LocalizedAssets::GetLocaleByKey("UI/ExitGame/Desc"),
                                        LocalizedAssets::GetLocaleByKey("Glossary/Yes"),
                                        [] { engine::Log::Info("Message: Yes action ran"); },
                                        LocalizedAssets::GetLocaleByKey("Glossary/No"),
                                        [] { engine::Log::Info("Message: No action ran"); });
        }
        return w ? engine::Automation::Result::Ok()
                 : engine::Automation::Result::Fail("the message window could not be created");
      });
  engine::Automation::RegisterDump("windows", DumpWindows);
  engine::Automation::RegisterDump("window", DumpWindow);
  return true;
}();

}  // namespace
}  // namespace game
