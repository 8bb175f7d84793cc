#include "game/common/UserUtils.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/SystemInfo.h"
#include "game/common/FileUtils.h"

namespace game {
namespace {

constexpr const char* PLATFORM_SETTINGS = "Data/Platform";

// The setting's text, or "" when the file, the key or a string value is missing. A broken
// settings file must not take the game down from a menu button, so parse errors count as missing.
std::string PlatformSetting(const nlohmann::json& settings, const char* key) {
  if (!settings.is_object()) return {};
  auto it = settings.find(key);
  return it != settings.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void UserUtils::OpenNativeStorePage() {
  const nlohmann::json settings =
      nlohmann::json::parse(FileUtils::LoadJsonFromResources(PLATFORM_SETTINGS), nullptr, false);
  const std::string storeUrl = PlatformSetting(settings, "storeAppDetailsUrl");
  const std::string packageId = PlatformSetting(settings, "packageId");
  if (storeUrl.empty() || packageId.empty()) {
    engine::Log::Warning(std::string("Cannot open the store page: ") + PLATFORM_SETTINGS +
                         " has no storeAppDetailsUrl or packageId");
    return;
  }
  engine::SystemInfo::OpenURL(storeUrl + packageId);
}

}  // namespace game
