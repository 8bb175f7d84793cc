// Automation commands of the window framework, so scripts can open dialogs the way the
// game's screens do:  message ok  |  message yesno  — each action logs when it runs; and
// the `dump windows` target: every window the manager knows, in registry order.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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
  return true;
}();

}  // namespace
}  // namespace game
