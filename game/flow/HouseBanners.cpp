/*
 * Chooses the game's own banner to offer when the ads controller asks for one, and what a click on
 * it opens. Candidates are built from the player's progress at the moment of the request; one that
 * does not apply yields an empty optional and the next is tried. The locked pack and the new car
 * alternate through `turn_`, then comes the generated track, and last a plain banner for the game
 * that is always available. Click handlers look at the current stage and window again, since both
 * may have changed while the banner was showing.
 */
#include "game/flow/HouseBanners.h"

#include <set>
#include <vector>

#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/flow/GlobalGameController.h"
#include "game/flow/GlobalStageController.h"
#include "game/menus/LobbyWindow.h"
#include "game/menus/TrackGeneratorInfoWindow.h"
#include "game/menus/TracksWindow.h"
#include "game/menus/VehiclesWindow.h"
#include "game/profile/Player.h"
#include "game/services/AdsController.h"
#include "game/ui/WindowsManager.h"

namespace game {

namespace {

constexpr const char* MENUS_SHEET = "UI/Menus/Sheet";

// A click opens something only over the lobby's own full-screen windows, never over a
// popup, a race or a result: a banner left over a finished race only reports the click.
template <class W>
W* CurrentAs() {
  // The lobby must have finished activating as well as be current. The cast then gives null for a
  // window of another type, and the callers do nothing.
  if (!GlobalStageController::IsCurrentStage(EGlobalStageType::LOBBY, EGlobalStageStatus::ACTIVE)) return nullptr;
  return dynamic_cast<W*>(WindowsManager::CurrentWindow());
}

void OpenTracks() {
  // From the lobby the window is opened directly. From the garage the click goes through the
  // garage's own button handler, so it behaves as if the player had pressed that button.
  if (CurrentAs<LobbyWindow>()) TracksWindow::ShowWindow();
  else if (VehiclesWindow* garage = CurrentAs<VehiclesWindow>()) garage->OnLevelsButtonClicked();
}

void OpenGarage() {
  if (CurrentAs<LobbyWindow>()) VehiclesWindow::ShowWindow();
  else if (TracksWindow* tracks = CurrentAs<TracksWindow>()) tracks->OnGarageButtonClicked();
}

void OpenGeneratedTrack() {
  if (CurrentAs<LobbyWindow>()) TrackGeneratorInfoWindow::ShowWindow();
}

// The first pack, in the catalogue's order, that the player has not unlocked yet.
const TrackPackEntity* NextLockedPack() {
  // The catalogue lists tracks, not packs, so a pack is judged at its first track and skipped at
  // the rest. With tracks in packs 1, 1, 2, 3 and only pack 1 unlocked, the second track is
  // skipped and pack 2 is returned. A locked pack without an entity is passed over.
  std::set<int32_t> seen;
  for (const TrackEntity* track : TrackAssets::GetTrackEntityList()) {
    if (!seen.insert(track->Pack).second) continue;
    if (TrackAssets::IsTrackPackUnlocked(track->Pack)) continue;
    if (const TrackPackEntity* pack = TrackAssets::GetTrackPackEntity(track->Pack)) return pack;
  }
  return nullptr;
}

std::optional<engine::HouseAdCreative> PackCreative() {
  const TrackPackEntity* pack = NextLockedPack();
  const Player* player = Player::Current();
  if (!pack || !player) return std::nullopt;
  // The line is left empty here and filled in below, because its text depends on the unlock
  // condition.
  engine::HouseAdCreative creative{MENUS_SHEET, "IconLevels",
                                   LocalizedAssets::GetLocaleByKey("UI/HouseBanner/Pack/Title", pack->id), "",
                                   OpenTracks};
  if (pack->unlockCondition == ETrackPackUnlockCondition::STARS) {
    // With 50 stars required and 42 earned the banner says 8 are missing. At zero or below there
    // is nothing left to ask for, so no banner is made even though the pack still counts as
    // locked.
    const int missing = pack->unlockConditionValue - player->TrackStars();
    if (missing <= 0) return std::nullopt;
    creative.line = LocalizedAssets::GetLocaleByKey("UI/TrackPack/UnlockedInfo/Stars", missing);
  } else if (pack->unlockCondition == ETrackPackUnlockCondition::TRACK_SET) {
    creative.line = LocalizedAssets::GetLocaleByKey("UI/TrackPack/UnlockedInfo/Trackset", pack->unlockConditionValue);
  } else {
    // Other unlock conditions have no text for the line, so such a pack gets no banner.
    return std::nullopt;
  }
  return creative;
}

// The car shown is the first a purchase could draw; the purchase itself is the garage's draw,
// so the line speaks of a new car, not of this one.
std::optional<engine::HouseAdCreative> VehicleCreative() {
  const Player* player = Player::Current();
  // The banner is made when a purchase is possible right now: a car is left to buy and the player
  // can pay for it.
  if (!player || !player->CanBuyNewVehicle() || !player->HasMoneyForBuyNewVehicle()) return std::nullopt;
  const VehicleEntity* shown = nullptr;
  for (EVehicleRarity rarity : {EVehicleRarity::SIMPLE, EVehicleRarity::RARE, EVehicleRarity::EPIC, EVehicleRarity::LEGENDARY}) {
    const std::vector<int32_t> ids = player->GetUnlockVehicleListByRarity(rarity);
    // Rarities are tried from SIMPLE upwards. An empty list, or a first id the catalogue does not
    // know, moves on to the next rarity; if LEGENDARY fails too, `shown` is null and no banner is
    // made.
    if (!ids.empty() && (shown = VehicleAssets::GetVehicleEntity(ids.front()))) break;
  }
  if (!shown) return std::nullopt;
  // The price depends on how many cars the player has bought so far, not on the car in the
  // picture.
  const int price = VehicleAssets::GetBuyNextVehiclePrice(player->BoughtVehiclesAmount());
  return engine::HouseAdCreative{shown->GarageIconName, "",
                                 LocalizedAssets::GetLocaleByKey("UI/HouseBanner/Vehicle/Title", price),
                                 LocalizedAssets::GetLocaleByKey("UI/HouseBanner/Vehicle/Line",
                                                                 LocalizedAssets::GetLocaleByKey(shown->LocName)),
                                 OpenGarage};
}

std::optional<engine::HouseAdCreative> GeneratedTrackCreative() {
  if (!GlobalGameController::CanPlayGeneratedTrack()) return std::nullopt;
  return engine::HouseAdCreative{MENUS_SHEET, "IconRace",
                                 LocalizedAssets::GetLocaleByKey("UI/HouseBanner/GeneratedTrack/Title"),
                                 LocalizedAssets::GetLocaleByKey("UI/HouseBanner/GeneratedTrack/Line"),
                                 OpenGeneratedTrack};
}

// Has no condition, which makes it the last resort, and its empty handler means a click opens
// nothing.
std::optional<engine::HouseAdCreative> GameCreative() {
  return engine::HouseAdCreative{MENUS_SHEET, "IconStore", LocalizedAssets::GetLocaleByKey("UI/HouseBanner/Game/Title"),
                                 LocalizedAssets::GetLocaleByKey("UI/HouseBanner/Game/Line"), {}};
}

}  // namespace

void HouseBanners::Install() {
  // Installs a function rather than a finished banner, so each request is answered from the
  // progress of that moment.
  AdsController::houseCreative = [] { return NextCreative(); };
}

std::optional<engine::HouseAdCreative> HouseBanners::Make(EKind kind) {
  switch (kind) {
    case EKind::PACK: return PackCreative();
    case EKind::VEHICLE: return VehicleCreative();
    case EKind::GENERATED_TRACK: return GeneratedTrackCreative();
    case EKind::GAME: return GameCreative();
  }
  return std::nullopt;
}

std::optional<engine::HouseAdCreative> HouseBanners::NextCreative() {
  // The pack and the car take turns, so a player who can always buy a car still hears of
  // the next pack, and the other way round.
  for (int i = 0; i < 2; ++i) {
    // The cast relies on the pack and the car being the EKind values 0 and 1. With `turn_` at 1
    // the car is tried first, then (1 + 1) % 2 = 0, the pack.
    const auto kind = static_cast<EKind>((turn_ + i) % 2);
    if (std::optional<engine::HouseAdCreative> creative = Make(kind)) {
      // The turn passes to the other kind after the one that was shown. If the car had nothing and
      // the pack stepped in, `turn_` becomes 1 and the car is asked first again. When neither
      // applies it stays as it was.
      turn_ = (static_cast<int>(kind) + 1) % 2;
      return creative;
    }
  }
  if (std::optional<engine::HouseAdCreative> creative = Make(EKind::GENERATED_TRACK)) return creative;
  return Make(EKind::GAME);
}

}  // namespace game
