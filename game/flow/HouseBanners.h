// The house banners' creatives: what the game advertises of itself when a banner loads (the
// next pack to unlock, a car the player can buy now, else the endless track or the game) and
// the window a click opens. Fills the advertising side's creative hook at start. Main
// thread; asked once per banner load, no clock of its own.
#pragma once

#include <optional>

#include "engine/platform/HouseAdNetwork.h"

namespace game {

class HouseBanners {
 public:
  /// What each creative advertises, in the order the banners take turns.
  enum class EKind { PACK = 0, VEHICLE = 1, GENERATED_TRACK = 2, GAME = 3 };

  /// Fills `AdsController::houseCreative`.
  static void Install();
  /// The creative of the next load: the kinds that apply now take turns (pack, car); with
  /// neither, the endless track once it is open, else the game.
  static std::optional<engine::HouseAdCreative> NextCreative();
  /// The creative of one kind as the profile stands, or none when it does not apply.
  static std::optional<engine::HouseAdCreative> Make(EKind kind);
  /// Starts the turns from the pack again (tests).
  static void ResetTurns() { turn_ = 0; }

 private:
  static inline int turn_ = 0;
};

}  // namespace game
