// Automation commands of the menus, so scripts can open the menu popups the way the
// lobby's screens will:
//   show-window TrackInfoWindow ID        the card of catalogue track ID
//   show-window TrackGeneratorInfoWindow  the generated track's card
//   show-window DailyRewardWindow         the daily rewards for the profile's day
//   show-window CollectablesChestWindow   the collectables chest (it spends the collectables)
//   show-window GiveOutSoftCurrencyWindow AMOUNT  the coins-received popup
//   show-window SettingsWindow            the settings popup
//   show-window RateGameWindow            the rating popup
//   show-window TracksWindow              the level list
//   show-window VehicleSuccessfulBought ID [roulette]  car ID obtained, with or without the roulette
//   show-window VehicleUnlockConditionWindow ID        how secret car ID is unlocked
//   show-window NeedMoneyWindow AMOUNT                 AMOUNT coins missing
// over whatever scene is up. The form is checked when the script is read; the track id
// and car ids against the catalogues when the command runs (the catalogue loads at start-up).
#include <charconv>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/automation/Automation.h"
#include "game/catalog/TrackAssets.h"
#include "game/menus/CollectablesChestWindow.h"
#include "game/menus/DailyRewardWindow.h"
#include "game/catalog/VehicleAssets.h"
#include "game/menus/GiveOutSoftCurrencyWindow.h"
#include "game/menus/NeedMoneyWindow.h"
#include "game/menus/RateGameWindow.h"
#include "game/menus/SettingsWindow.h"
#include "game/menus/TrackGeneratorInfoWindow.h"
#include "game/menus/TrackInfoWindow.h"
#include "game/menus/TracksWindow.h"
#include "game/menus/VehicleSuccessfulBought.h"
#include "game/menus/VehicleUnlockConditionWindow.h"
#include "game/menus/VehiclesWindow.h"

namespace game {
namespace {

using Args = std::vector<std::string>;
using Result = engine::Automation::Result;

constexpr const char* kUsage =
    "usage: show-window TrackInfoWindow ID  |  show-window GiveOutSoftCurrencyWindow AMOUNT  |  "
    "show-window VehicleSuccessfulBought ID [roulette]  |  show-window VehicleUnlockConditionWindow ID  |  "
    "show-window NeedMoneyWindow AMOUNT  |  show-window CLASS, "
    "CLASS one of TrackGeneratorInfoWindow, SettingsWindow, RateGameWindow, DailyRewardWindow, CollectablesChestWindow, TracksWindow, VehiclesWindow";

// The windows opened without arguments, by class name.
struct PlainWindow {
  const char* name;
  bool (*show)();
};
constexpr PlainWindow kPlainWindows[] = {
    {"TrackGeneratorInfoWindow", [] { return TrackGeneratorInfoWindow::ShowWindow() != nullptr; }},
    {"SettingsWindow", [] { return SettingsWindow::ShowWindow() != nullptr; }},
    {"RateGameWindow", [] { return RateGameWindow::ShowWindow() != nullptr; }},
    {"DailyRewardWindow", [] { return DailyRewardWindow::ShowWindow() != nullptr; }},
    {"CollectablesChestWindow", [] { return CollectablesChestWindow::ShowWindow() != nullptr; }},
    {"TracksWindow", [] { return static_cast<bool>(TracksWindow::ShowWindow()); }},
    {"VehiclesWindow", [] { return static_cast<bool>(VehiclesWindow::ShowWindow()); }},
};

const PlainWindow* PlainWindowNamed(const std::string& name) {
  for (const PlainWindow& w : kPlainWindows)
    if (name == w.name) return &w;
  return nullptr;
}

std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

std::optional<std::string> ValidateShowWindow(const Args& a) {
  if (a.empty()) return std::string(kUsage);
  if (a[0] == "TrackInfoWindow") {
    if (a.size() != 2) return std::string("show-window TrackInfoWindow needs a track id; ") + kUsage;
    if (!WholeNumber(a[1])) return "show-window TrackInfoWindow: the track id '" + a[1] + "' is not a whole number of 1 or more";
    return std::nullopt;
  }
  if (a[0] == "GiveOutSoftCurrencyWindow" || a[0] == "NeedMoneyWindow") {
    if (a.size() != 2) return "show-window " + a[0] + " needs an amount of coins; " + kUsage;
    if (!WholeNumber(a[1])) return "show-window " + a[0] + ": the amount '" + a[1] + "' is not a whole number of 1 or more";
    return std::nullopt;
  }
  if (a[0] == "VehicleSuccessfulBought" || a[0] == "VehicleUnlockConditionWindow") {
    const bool bought = a[0] == "VehicleSuccessfulBought";
    if (a.size() < 2 || a.size() > (bought ? 3u : 2u))
      return "show-window " + a[0] + (bought ? " needs a car id and may end with 'roulette'; " : " needs a car id; ") + kUsage;
    if (!WholeNumber(a[1])) return "show-window " + a[0] + ": the car id '" + a[1] + "' is not a whole number of 1 or more";
    if (a.size() == 3 && a[2] != "roulette")
      return "show-window VehicleSuccessfulBought: '" + a[2] + "' is not 'roulette'; " + kUsage;
    return std::nullopt;
  }
  if (PlainWindowNamed(a[0])) {
    if (a.size() != 1) return "show-window " + a[0] + " takes no track id or other arguments; " + kUsage;
    return std::nullopt;
  }
  return "show-window: unknown window class '" + a[0] + "'; " + kUsage;
}

Result ShowTrackInfo(int id) {
  const TrackEntity* track = TrackAssets::GetTrackEntity(id);
  if (!track) return Result::Fail("show-window TrackInfoWindow: no track with id " + std::to_string(id) + " in the catalogue");
  if (TrackAssets::IsGeneratedTrack(id))
    return Result::Fail("show-window TrackInfoWindow: track " + std::to_string(id) +
                        " is the generated track, which has a card of its own: show-window TrackGeneratorInfoWindow");
  if (!TrackInfoWindow::ShowWindow(track)) return Result::Fail("the TrackInfoWindow could not be created");
  return Result::Ok();
}

Result ShowVehicleWindow(const std::vector<std::string>& a) {
  const int id = *WholeNumber(a[1]);
  const VehicleEntity* vehicle = VehicleAssets::GetVehicleEntity(id);
  if (!vehicle) return Result::Fail("show-window " + a[0] + ": no car with id " + std::to_string(id) + " in the catalogue");
  const bool shown = a[0] == "VehicleSuccessfulBought"
                         ? VehicleSuccessfulBought::ShowWindow(vehicle, a.size() == 3) != nullptr
                         : VehicleUnlockConditionWindow::ShowWindow(vehicle) != nullptr;
  if (!shown) return Result::Fail("the " + a[0] + " could not be created");
  return Result::Ok();
}

bool ShowAmountWindow(const std::string& cls, int amount) {
  if (cls == "NeedMoneyWindow") return NeedMoneyWindow::ShowWindow(amount) != nullptr;
  return GiveOutSoftCurrencyWindow::ShowWindow(amount) != nullptr;
}

Result RunShowWindow(const engine::AutomationCommand& c, int) {
  const std::string& cls = c.args[0];
  if (cls == "TrackInfoWindow") return ShowTrackInfo(*WholeNumber(c.args[1]));
  if (cls == "VehicleSuccessfulBought" || cls == "VehicleUnlockConditionWindow") return ShowVehicleWindow(c.args);
  const bool shown = cls == "GiveOutSoftCurrencyWindow" || cls == "NeedMoneyWindow"
                         ? ShowAmountWindow(cls, *WholeNumber(c.args[1]))
                         : PlainWindowNamed(cls)->show();
  if (!shown) return Result::Fail("the " + cls + " could not be created");
  return Result::Ok();
}

const bool kRegistered = [] {
  engine::Automation::RegisterCommand("show-window", ValidateShowWindow, RunShowWindow);
  return true;
}();

}  // namespace
}  // namespace game
