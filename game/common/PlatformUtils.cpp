#include "game/common/PlatformUtils.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace game {
namespace {

std::function<void()>& SaveBeforeExit() {
  static std::function<void()> save;
  return save;
}

}  // namespace

void PlatformUtils::SetSaveBeforeExit(std::function<void()> save) { SaveBeforeExit() = std::move(save); }

void PlatformUtils::ExitToOS() {
  // Saving before the request, not from a quit listener: the quit is only decided at the
  // end of the frame and the app may end right after it.
  if (auto& save = SaveBeforeExit()) {
    try {
      save();
    } catch (const std::exception& e) {
      // The player asked to leave; the last good profile is still on disk (saves are atomic).
      engine::Log::Error(std::string("Saving before exit failed: ") + e.what());
    }
  }
  engine::Application::Quit();
}

}  // namespace game
