#include "engine/platform/NotificationCenter.h"

#include "engine/platform/Application.h"
#include "engine/platform/NotificationFile.h"

namespace engine {
namespace {

struct CenterSlot {
  std::unique_ptr<INotificationCenter> installed;
  std::unique_ptr<DesktopNotificationCenter> desktop;
};

CenterSlot& Slot() {
  static CenterSlot slot;
  return slot;
}

}  // namespace

INotificationCenter& NotificationCenter::Current() {
  CenterSlot& slot = Slot();
  if (slot.installed) return *slot.installed;
  // The data folder is fixed once the command line is read; tests move it between cases.
  const std::filesystem::path file = Application::persistentDataPath() / DesktopNotificationCenter::FILE_NAME;
  if (!slot.desktop || slot.desktop->file() != file) slot.desktop = std::make_unique<DesktopNotificationCenter>(file);
  return *slot.desktop;
}

void NotificationCenter::Install(std::unique_ptr<INotificationCenter> center) {
  Slot().installed = std::move(center);
}

}  // namespace engine
