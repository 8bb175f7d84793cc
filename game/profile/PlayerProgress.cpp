// The profile's progress and economy rules: track results, the vehicle purchase and its
// rarity draw, the generated track's timed goals, the daily reward, the rate-game offer,
// respawn offers and skipping the tutorial.
#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "game/common/GlobalConstantsController.h"
#include "game/common/UserUtils.h"
#include "game/profile/Player.h"
#include "game/services/AnalyticsController.h"

namespace game {
namespace {

const ConstantsData& Constants() { return GlobalConstantsController::Constants(); }

// Widened before the multiplication, so the product is computed in 64 bits.
int64_t SecondsToTicks(int seconds) { return int64_t{seconds} * engine::Clock::TICKS_PER_SECOND; }

AnalyticsParams Level(int trackId) { return {{"LevelID", trackId}}; }

/// The rarities a purchase draws from, in the draw's order; secret vehicles only unlock.
constexpr std::array<EVehicleRarity, 4> kPurchaseRarities{EVehicleRarity::SIMPLE, EVehicleRarity::RARE,
                                                          EVehicleRarity::EPIC, EVehicleRarity::LEGENDARY};

}  // namespace

// ---- track result -----------------------------------------------------------------------

void Player::UpdateTrackData() {
  if (!trackRun) return;
  if (const TrackCompletedData* run = trackRun->GetTrackCompletedData()) UpdateTrackData(*run);
}

void Player::UpdateTrackData(const TrackCompletedData& run) {
  // The record joins the map first, so the unlock checks below already see this run.
  TrackData& record = EnsureTrackData(run.id);
  const int trackId = run.id;

  // The completion reward needs both sides to agree: the record is not completed yet and the run
  // reports a first completion. Once the flag is set, later runs cannot earn it again.
  if (!record.completed && run.firstCompleted) {
    // Set before the coins are added, because a coin gain runs the unlock check, which should find
    // the track completed.
    record.completed = true;
    AddSoftCurrency(TrackAssets::GetTrackReward(trackId), false);
    CountCompletedLevel();
    if (trackId == TrackAssets::GetLastTutorialTrackId()) AnalyticsController::TrackEvent("Completed whole tutorial");
  } else {
    AnalyticsController::TrackEvent("Player replayed the level", Level(trackId));
  }

  struct Goal {
    bool TrackData::*has;
    bool TrackCompletedData::*reached;
    const char* event;
  };
  // Each row ties the record's lasting flag to the run's matching result, so the loop below treats
  // the three goals alike.
  static constexpr std::array<Goal, 3> kGoals{{
      {&TrackData::firstGoal, &TrackCompletedData::firstGoalWasCompleted, "Completed first goal on level"},
      {&TrackData::secondGoal, &TrackCompletedData::secondGoalWasCompleted, "Completed second goal on level"},
      {&TrackData::thirdGoal, &TrackCompletedData::thirdGoalWasCompleted, "Completed third goal on level"},
  }};
  int newGoals = 0;
  for (const Goal& goal : kGoals) {
    // A goal pays once for each track. If the record holds the first goal and the run reaches the
    // first and third, only the third pays, and newGoals ends at 1.
    if (record.*goal.has || !(run.*goal.reached)) continue;
    record.*goal.has = true;
    ++newGoals;
    AddSoftCurrency(Constants().TrackGoalReward, false);
    AnalyticsController::TrackEvent(goal.event, Level(trackId));
  }
  if (newGoals > 0) {
    // The track's own stars rise before the total, since AddTrackStars runs the unlock check.
    record.starsAmount += newGoals;
    AddTrackStars(newGoals, false);
  }
  // The smaller time wins: 25000 replaces 30000, while a slower replay changes nothing.
  record.passingTime = std::min(record.passingTime, run.passingTime);
  // The calls above pass false for needSave, so the whole result reaches the file in one write.
  Save();
}

// ---- vehicle purchase -------------------------------------------------------------------

std::array<std::vector<int32_t>, 4> Player::GetPurchasableVehicleLists() const {
  // Index i means the same rarity here, in kPurchaseRarities and in the chance arrays of
  // GetNewVehicleId. A new rarity has to be added to all of them at the same position.
  std::array<std::vector<int32_t>, 4> lists;
  for (size_t i = 0; i < kPurchaseRarities.size(); ++i) lists[i] = GetUnlockVehicleListByRarity(kPurchaseRarities[i]);
  return lists;
}

// Counting the owned list against the non-secret total would let every owned secret
// vehicle hide one buyable vehicle.
bool Player::CanBuyNewVehicle() const {
  const auto lists = GetPurchasableVehicleLists();
  return std::any_of(lists.begin(), lists.end(), [](const std::vector<int32_t>& list) { return !list.empty(); });
}

bool Player::HasMoneyForBuyNewVehicle() const {
  return softCurrency >= VehicleAssets::GetBuyNextVehiclePrice(boughtVehiclesAmount);
}

int Player::BuyNewVehicle() {
  if (!CanBuyNewVehicle() || !HasMoneyForBuyNewVehicle()) return 0;
  // Read before boughtVehiclesAmount rises, because the price depends on that count and would
  // otherwise be the next purchase's.
  const int price = VehicleAssets::GetBuyNextVehiclePrice(boughtVehiclesAmount);
  const int id = GetNewVehicleId();
  // The draw comes before any change, so a failed draw costs neither coins nor a price step.
  if (id == 0) return 0;
  boughtVehiclesAmount += 1;
  availableVehiclesList.push_back(id);
  // Comes after the counter and the owned list are updated: this call saves, and the file then
  // holds the vehicle together with its payment.
  AddSoftCurrency(-price, true);
  // Spending coins does not run the unlock check, so the purchase has to ask for it.
  CheckUnlocks();
  onVehicleUnlocked.Raise(id, true);
  return id;
}

// Suppose the defaults are 60, 25, 10 and 5 and all simple vehicles are owned. The freed 60 is
// split over three rarities, 20 each, giving 0, 45, 30 and 25 with a total of 100. A draw of 50
// passes the running sums 0 and 45 and stops at 75, so an epic vehicle is picked.
int Player::GetNewVehicleId() const {
  const ConstantsData& c = Constants();
  const std::array<int, 4> defaults{c.DefaultSimpleVahicleChance, c.DefaultRareVahicleChance,
                                    c.DefaultEpicVahicleChance, c.DefaultLegendaryVahicleChance};
  const std::array<std::vector<int32_t>, 4> lists = GetPurchasableVehicleLists();
  int filled = 0;
  int freed = 0;
  for (size_t i = 0; i < lists.size(); ++i) {
    if (lists[i].empty()) freed += defaults[i];
    else ++filled;
  }
  // Also keeps the division by `filled` below from dividing by zero.
  if (filled == 0) return 0;

  std::array<int, 4> chances{};
  int total = 0;
  for (size_t i = 0; i < lists.size(); ++i) {
    if (lists[i].empty()) continue;
    // The division drops the remainder, so the total can fall short of the defaults' sum. The
    // lower bound of 0 stops a negative constant from making the running sum go backwards.
    chances[i] = std::max(0, defaults[i] + freed / filled);
    total += chances[i];
  }
  // Possible although vehicles are left: their default chances may be 0 while the freed share is 0
  // or rounds down to it.
  if (total <= 0) {
    engine::Log::Warning("No vehicle can be drawn: the chances of every rarity left are 0");
    return 0;
  }
  // The draw covers exactly the chances in play. Drawing from 0–99 instead would leave the
  // remainder of the shared-out chances (and any shortfall of the defaults below 100) to
  // a draw that yields nothing, and a paid-for purchase would then silently do nothing.
  const int x = Draw(0, total);
  int sum = 0;
  for (size_t i = 0; i < lists.size(); ++i) {
    sum += chances[i];
    // An owned-out rarity adds 0 to the sum, so a draw that passed the previous sum passes this
    // one too. An empty list is therefore never chosen, and `last` below is at least 0.
    if (x >= sum) continue;
    const int last = static_cast<int>(lists[i].size()) - 1;
    // The clamp keeps the index inside the list whatever the replaceable random source returns.
    return lists[i][static_cast<size_t>(std::clamp(Draw(0, last + 1), 0, last))];
  }
  return 0;
}

// ---- generated-track goals --------------------------------------------------------------

bool Player::IsGenTrackGoalInProcess() const { return genTrackData.goalId != 0 && Now() < genTrackData.finishGoalTime; }

// A goal passes through three phases: in process until finishGoalTime, waiting until
// regenGoalTime, and then neither, when CheckGenTrackGoals may replace it.
bool Player::IsGenTrackGoalWaiting() const {
  return genTrackData.goalId != 0 && !IsGenTrackGoalInProcess() && Now() < genTrackData.regenGoalTime;
}

void Player::RegenGenTrackGoals() {
  const ConstantsData& c = Constants();
  genTrackData.finishGoalTime = Now() + SecondsToTicks(c.GeneratedTrackTasksTime);
  // The delay counts from the goal's end, not from now, so the next goal is due after the task
  // time plus the delay.
  genTrackData.regenGoalTime = genTrackData.finishGoalTime + SecondsToTicks(c.GeneratedTrackTasksDelay);
  genTrackData.goalCurrentValue = 0;
  // The type must be drawn before the value, whose range depends on it.
  GenerateGetTrackGoal();
  GenerateGetTrackGoalValue();
  // Leaves 0, the id that means no goal; after a reset the numbering starts again at 1.
  genTrackData.goalId += 1;
  genTrackData.isCompleted = false;
  Save();
  onGenTrackGoalsChanged.Raise();
}

void Player::GenerateGetTrackGoal() {
  for (int attempt = 0; attempt < 5; ++attempt) {
    // The upper bound is excluded, so the draw gives 8 to 11.
    const auto type = static_cast<ETrackGoals>(Draw(8, 12));
    if (type != genTrackData.goalType) {
      genTrackData.goalType = type;
      return;
    }
  }
  // Reached after five draws equal to the current type, with a uniform draw about once in 1024
  // when that type is among the four. The result can repeat the current type if that was already
  // the maximum distance.
  genTrackData.goalType = ETrackGoals::GEN_TRACK_MAX_DISTANCE;
}

void Player::GenerateGetTrackGoalValue() {
  const ConstantsData& c = Constants();
  switch (genTrackData.goalType) {
    case ETrackGoals::GEN_TRACK_MAX_DISTANCE:
      genTrackData.goalValue = Draw(c.GeneratedTrackGoalMaxDistanceMinValue, c.GeneratedTrackGoalMaxDistanceMaxValue);
      break;
    case ETrackGoals::GEN_TRACK_FORWARD_SPIN:
    case ETrackGoals::GEN_TRACK_BACK_SPIN:
      genTrackData.goalValue = Draw(c.GeneratedTrackGoalSpinMinValue, c.GeneratedTrackGoalSpinMaxValue);
      break;
    case ETrackGoals::GEN_TRACK_FORWARD_SPIN_ONE_RACE:
    case ETrackGoals::GEN_TRACK_BACK_SPIN_ONE_RACE:
      genTrackData.goalValue = Draw(c.GeneratedTrackGoalSpinOneRaceMinValue, c.GeneratedTrackGoalSpinOneRaceMaxValue);
      break;
    // Other types keep the previous goalValue.
    default: break;
  }
}

void Player::ShiftGenTrackGoalsTimers() {
  // Zero marks the goal as ended early: it is no longer in process, and CheckGenTrackGoals skips
  // its expiry step and waits only for regenGoalTime.
  genTrackData.finishGoalTime = 0;
  genTrackData.regenGoalTime = Now() + SecondsToTicks(Constants().GeneratedTrackTasksDelay);
  Save();
  onGenTrackGoalsChanged.Raise();
}

void Player::CheckGenTrackGoals(bool forceCheck) {
  if (genTrackData.goalId == 0) {
    RegenGenTrackGoals();
    return;
  }
  // A forced check ends a completed goal early and starts the delay now. Since that sets
  // finishGoalTime to 0, another forced check no longer enters this branch and cannot push the
  // delay back.
  if (forceCheck && genTrackData.isCompleted && IsGenTrackGoalInProcess()) {
    ShiftGenTrackGoalsTimers();
    return;
  }
  // Runs for a goal whose time was not cut short. If the delay has passed as well, for example
  // after a long absence, the same call goes on to create the next goal and the event is raised
  // twice.
  if (genTrackData.finishGoalTime != 0) {
    if (Now() < genTrackData.finishGoalTime) return;
    onGenTrackGoalsChanged.Raise();  // the goal has expired
  }
  if (Now() < genTrackData.regenGoalTime) return;
  RegenGenTrackGoals();
}

void Player::ResetGenTrackGoals(bool needSave) {
  // The goal id returns to 0, so the next CheckGenTrackGoals creates a goal at once without
  // waiting for any timer.
  genTrackData = GeneratedTrackData{};
  if (needSave) Save();
}

void Player::ResetGenTrackGoalCurValue() {
  // Clears only the progress; target, type and timers stay. Nothing is saved here.
  genTrackData.goalCurrentValue = 0;
  genTrackData.goalOneRaceValue = 0;
}

void Player::AddGenTrackGoalCurValue(int value) {
  // Progress freezes once the goal is completed. The change stays in memory until something else
  // saves.
  if (!genTrackData.isCompleted) genTrackData.goalCurrentValue += value;
}

void Player::AddGenTrackGoalOneRaceValue(int value) {
  if (!genTrackData.isCompleted) genTrackData.goalOneRaceValue += value;
}

void Player::GenTrackGoalCompleted() {
  if (genTrackData.isCompleted) return;
  // Set before the coins, whose event may reach listeners: a repeated call returns above and pays
  // nothing. The timers are left alone; a forced CheckGenTrackGoals moves them.
  genTrackData.isCompleted = true;
  AddSoftCurrency(Constants().GeneratedTrackGoalReward, false);
  stats.genTrackGoalsCompleted += 1;
  // The unlock check run by the coin gain came before this statistic rose, so it is repeated for
  // rules that count completed goals.
  CheckUnlocks();
  Save();
}

// ---- daily reward -----------------------------------------------------------------------

void Player::CheckOffers() {
  const int today = Today();
  // Only a difference matters, not its size: after a gap of several days the counter still rises
  // by one and is not reset.
  if (today == dailyRewardData.dayYear) return;
  dailyRewardData.dayYear = today;
  dailyRewardData.dayAmount += 1;
  // With a cycle of 7 days, day 7 becomes 8 and wraps to 1. The counters change in memory only;
  // GiveOutDailyReward saves them together with the payment.
  if (dailyRewardData.dayAmount > Constants().DailyRewardDaysAmount) dailyRewardData.dayAmount = 1;
  onDailyRewardReceived.Raise();
}

int Player::GetDailyReward(int day) const {
  // The first entry for the day wins. A day without one gives 0, which AddSoftCurrency ignores.
  for (const DailyRewardSoftCurrencyData& entry : Constants().DailyRewardSoftCurrency)
    if (entry.day == day) return entry.reward;
  return 0;
}

void Player::GiveOutDailyReward(int /*day*/) {
  const int lastDay = Constants().DailyRewardDaysAmount;
  // A counter beyond the last day, possible if a saved value exceeds the current cycle length,
  // pays nothing; the next new day wraps it to 1.
  if (dailyRewardData.dayAmount < lastDay) {
    AddSoftCurrency(GetDailyReward(dailyRewardData.dayAmount), false);
  } else if (dailyRewardData.dayAmount == lastDay) {
    if (const int id = GetNewVehicleId(); id != 0) {
      // Owned before it is selected. boughtVehiclesAmount stays as it is, so a gift does not raise
      // the price of the next purchase.
      availableVehiclesList.push_back(id);
      SetVehicle(id, false);
      onVehicleUnlocked.Raise(id, true);
      CheckUnlocks();
    } else {
      // Every vehicle a draw could yield is owned: the last day must still pay something.
      AddSoftCurrency(GetDailyRewardInsteadOfVehicle(), false);
    }
  }
  Save();
}

int Player::GetDailyRewardInsteadOfVehicle() const {
  // Starting from 0 makes an empty reward table give 0; rewards of 50, 100 and 80 give 100.
  int best = 0;
  for (const DailyRewardSoftCurrencyData& entry : Constants().DailyRewardSoftCurrency) best = std::max(best, entry.reward);
  return best;
}

void Player::GiveOutDailyExtraReward() { AddSoftCurrency(Constants().DailyExtraRewardAmount, true); }

// ---- rate game --------------------------------------------------------------------------

bool Player::CanRateGame() {
  // The refusals come first and change nothing. A true result already uses up today's offer and
  // one of the allowed displays, so call this only when the offer will really be shown.
  if (rateGameData.hasGoodRate) return false;
  if (!TrackAssets::IsTutorialTrackPackBeforeLobbyCompleted(*this)) return false;
  if (rateGameData.menuDisplaysAmount >= Constants().RateGameMaxMenuDisplaysAmount) return false;
  const int today = Today();
  if (rateGameData.dayYear == today) return false;
  rateGameData.dayYear = today;
  rateGameData.menuDisplaysAmount += 1;
  Save();
  return true;
}

void Player::RateGame() {
  AnalyticsController::TrackEvent("Player rated the game");
  rateGameData.hasGoodRate = true;
  // Saved before the store page opens and takes the player out of the game.
  Save();
  UserUtils::OpenNativeStorePage();
}

// ---- respawn ----------------------------------------------------------------------------

int Player::GetRespawnPrice() const { return GetRespawnPrice(trackRun ? trackRun->CoinsRespawnAmount() : 0); }

int Player::GetRespawnPrice(int coinsRespawnAmount) const {
  // The price rises by a fixed step: with a base of 100 and a step of 50, two paid respawns on
  // this track make the next one cost 200.
  return Constants().TrackRespawnPrice + coinsRespawnAmount * Constants().TrackRespawnAdditionalPrice;
}

TrackRespawnOffer Player::CanRespawnOnTrack() {
  if (!trackRun) return {};
  // The offer is worked out before the controller is told, so its own count cannot influence this
  // one.
  const TrackRespawnOffer offer = CanRespawnOnTrack(trackRun->HasRestartCheckpoint(), trackRun->CoinsRespawnAmount());
  trackRun->RespawnOffered();
  return offer;
}

TrackRespawnOffer Player::CanRespawnOnTrack(bool hasRestartCheckpoint, int coinsRespawnAmount) const {
  TrackRespawnOffer offer;
  // A lifetime statistic, not this track's count: the free offer lasts until the profile's first
  // recorded respawn. Later offers need coins, so the free and coin offers are never both set.
  // Both need a checkpoint.
  const int respawns = stats.respawnAmount;
  offer.forFree = respawns == 0 && hasRestartCheckpoint;
  offer.forCoins = respawns > 0 && hasRestartCheckpoint && softCurrency >= GetRespawnPrice(coinsRespawnAmount);
  offer.forVideoAds = false;
  return offer;
}

// ---- tutorial ---------------------------------------------------------------------------

void Player::SkipWholeTutorial() {
  const ConstantsData& c = Constants();
  // Both ends are included, and ids without a pack are passed over.
  for (int packId = c.FirstTutorialTrackSetId; packId <= c.LastTutorialTrackSetId; ++packId) {
    const TrackPackEntity* pack = TrackAssets::GetTrackPackEntity(packId);
    if (!pack) continue;
    for (int32_t trackId : pack->trackIdList) {
      // Any existing record is left alone, even one not completed, and brings no reward here. This
      // also makes a second call pay nothing for the tracks already filled in.
      if (HasTrackData(trackId)) continue;
      TrackData& record = EnsureTrackData(trackId);
      // A placeholder time that a faster real run can still beat. Goals and stars are untouched,
      // so they can be earned later, while the completion reward cannot be paid again.
      record.passingTime = 30000;
      record.completed = true;
      CountCompletedLevel();
      AddSoftCurrency(TrackAssets::GetTrackReward(trackId), false);
    }
  }
  AnalyticsController::TrackEvent("Completed whole tutorial");
  AnalyticsController::TrackEvent("Player skipped tutorial");
  // One save covers all the tracks, because the coin gains in the loop pass false.
  Save();
}

}  // namespace game
