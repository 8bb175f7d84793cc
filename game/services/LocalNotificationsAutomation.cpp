// The `dump reminders` automation target: the reminders file of the data folder as it is on
// disk (null when there is none, "unreadable" when it is not JSON), so scripts can see
// what a start, a pause or a quit left there.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/NotificationFile.h"

namespace game {
namespace {

nlohmann::json DumpReminders() {
  std::string text;
  const auto file = engine::Application::persistentDataPath() / engine::DesktopNotificationCenter::FILE_NAME;
  if (!engine::files::ReadFile(file, text)) return nullptr;
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return "unreadable";
  return parsed;
}

const bool kRegistered = [] {
  engine::Automation::RegisterDump("reminders", DumpReminders);
  return true;
}();

}  // namespace
}  // namespace game
