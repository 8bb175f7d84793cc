// The popups around getting cars, built from their real templates: the roulette's strip
// (ten distinct cars that can be bought, then the obtained one, decided by the seed), its
// timing (name, rarity and take button only after the glow), the card's reveal, where the
// strip stops; a car shown at once without the roulette; the unlock rule with and without
// a progress line; the missing coins with the total following the profile while open; the
// lobby holding its next announcement until the car is taken; the show-window commands;
// and every text fitting each window shape and language.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/catalog/VehicleAssets.h"
#include "game/ui/VehicleRarityGraphics.h"
#include "game/common/GameLog.h"
#include "game/flow/GlobalAssetsController.h"
#include "game/flow/GlobalGameController.h"
#include "game/menus/NeedMoneyWindow.h"
#include "game/menus/VehicleSuccessfulBought.h"
#include "game/menus/VehicleUnlockConditionWindow.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/profile/Player.h"
#include "game/results/TrackWinWindowBase.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/UIItems.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/MenusTestKit.h"
#include "tests/game/ProfileTestSupport.h"
#include "tests/game/TextFitCheck.h"

namespace {

using game::EVehicleRarity;
using game::EVehicleUnlockCondition;
using game::NeedMoneyWindow;
using game::Player;
using game::VehicleRouletteItem;
using game::VehicleSuccessfulBought;
using game::VehicleUnlockConditionWindow;
using ridgeline_test::Vehicle;

// Uses activeInHierarchy, so a component under a hidden parent counts as hidden even when its own
// object is switched on. A null component also counts as hidden.
bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

/// The game's catalogue in shape: 8 simple, 5 rare, 3 epic, 2 legendary and 4 secret cars.
std::vector<game::VehicleEntity> GameLikeCatalogue() {
  std::vector<game::VehicleEntity> cars;
  // Both ends of the range are included: add(9, 13, RARE) makes five cars. Ids 1 to 18 are the
  // ones that can be bought and 19 to 22 are secret, and the strip test relies on that border.
  auto add = [&cars](int from, int to, EVehicleRarity rarity) {
    for (int id = from; id <= to; ++id) cars.push_back(Vehicle(id, rarity));
  };
  add(1, 8, EVehicleRarity::SIMPLE);
  add(9, 13, EVehicleRarity::RARE);
  add(14, 16, EVehicleRarity::EPIC);
  add(17, 18, EVehicleRarity::LEGENDARY);
  cars.push_back(Vehicle(19, EVehicleRarity::SECRET, EVehicleUnlockCondition::COMPLETE_TUTORIAL_LEVELSET, 3));
  cars.push_back(Vehicle(20, EVehicleRarity::SECRET, EVehicleUnlockCondition::CRASHED, 50));
  cars.push_back(Vehicle(21, EVehicleRarity::SECRET, EVehicleUnlockCondition::EARN_STARS, 69));
  cars.push_back(Vehicle(22, EVehicleRarity::SECRET, EVehicleUnlockCondition::COMPLETE_LEVELSET_ALL_STARS, 0));
  for (game::VehicleEntity& car : cars) {
    // All three names come from the id. Car 9 gets the picture "UI/Vehicles/Vehicle_9", the
    // silhouette "UI/Vehicles/Vehicle_9_Locked" and the name key "Vehicle/9/Name". Tests below
    // compare with these exact strings.
    car.GarageIconName = "UI/Vehicles/Vehicle_" + std::to_string(car.Id);
    car.LockedIconName = car.GarageIconName + "_Locked";
    car.LocName = "Vehicle/" + std::to_string(car.Id) + "/Name";
  }
  return cars;
}

// The game's templates and texts, the rarity looks of the start scene, a game-like
// catalogue and a profile with a few coins.
class VehiclePopupsTest : public menus_test::MenuStageTest {
 protected:
  void SetUp() override {
    OpenStage("vehicle-popups", 1920, 1080);
    // Key() can only act through bindings, so the keys the tests press are bound here: Escape to
    // go back, Down to move the focus and Return to submit.
    engine::Input::BindButton("back", {"Escape"});
    engine::Input::BindButton(engine::FocusNavigator::kDown, {"Down"});
    engine::Input::BindButton(engine::FocusNavigator::kSubmit, {"Return"});
    game::GlobalSettingsController::Current().Language.value = game::ELanguage::ENGLISH;
    auto look = [](EVehicleRarity rarity, const char* name, engine::Color color) {
      game::VehicleRarityGraphics g;
      g.rarity = rarity;
      g.rarityLocKey = std::string("UI/VehicleRarity/") + name;
      g.openLocKey = std::string("UI/VehicleRarity/Open/") + name;
      g.rarityColor = color;
      return g;
    };
    rarities_ = {look(EVehicleRarity::SIMPLE, "Simple", {0.6f, 0.65f, 0.7f, 1}),
                 look(EVehicleRarity::RARE, "Rare", {0.25f, 0.65f, 0.84f, 1}),
                 look(EVehicleRarity::EPIC, "Epic", {0.6f, 0.36f, 0.9f, 1}),
                 look(EVehicleRarity::LEGENDARY, "Legendary", {1, 0.71f, 0.15f, 1}),
                 look(EVehicleRarity::SECRET, "Secret", {0.9f, 0.22f, 0.27f, 1})};
    // Register is handed the address of the member, so the list must be filled first and stay
    // alive while popups can look rarities up. TearDown registers null before the fixture is
    // destroyed.
    game::VehicleRarityGraphics::Register(&rarities_);
    ridgeline_test::LoadVehicles(GameLikeCatalogue());
    Player::ResetServices();
    player_ = std::make_unique<Player>();
    Player::SetCurrent(player_.get());
    // The coin test starts from exactly these 300 coins, so changing the amount changes the totals
    // it expects.
    player_->AddSoftCurrency(300, false);
    AddWindowManager();
    game::GameLog::IsGameLogEnabled = true;
    // The callback captures this fixture and appends to lines_, so TearDown must remove it before
    // the fixture goes. Logged() searches what is collected here.
    listener_ = engine::Log::AddListener([this](engine::LogLevel, std::string_view line) { lines_.emplace_back(line); });
    Frame();
  }

  // The order matters. The listener goes first because it points into the fixture. The windows are
  // destroyed and given a frame while the profile still exists, since the coin window follows it.
  // The current player is set to null before player_ is freed, so the static pointer never refers
  // to a deleted profile.
  void TearDown() override {
    engine::Log::RemoveListener(listener_);
    game::GameLog::ResetForTests();
    VehicleSuccessfulBought::DestroyWindow();
    VehicleUnlockConditionWindow::DestroyWindow();
    NeedMoneyWindow::DestroyWindow();
    Frame();
    Player::SetCurrent(nullptr);
    player_.reset();
    Player::ResetServices();
    game::VehicleRarityGraphics::Register(nullptr);
    CloseStage([] { game::VehicleAssets::Unload(); });
  }

  /// Frames of 1/60 s until `seconds` of scaled time have passed since the call.
  void Seconds(double seconds) {
    // Rounds to the nearest whole frame: 3.15 s is 189 frames and 0.4 s is 24. Plain truncation
    // could lose a frame when the product lands just under a whole number, which matters to the
    // tests that stop close to a boundary.
    const int frames = static_cast<int>(std::lround(seconds * 60.0));
    for (int i = 0; i < frames; ++i) Frame(1.0 / 60.0);
  }

  // Press and release each get a frame of their own, so the input system sees both edges. Every
  // call therefore moves the popup on by two frames, which counts in tests that measure time.
  void Key(const char* name) {
    engine::Input::QueueKey(name, true);
    Frame();
    engine::Input::QueueKey(name, false);
    Frame();
  }

  // Seeds the generator before the window opens, because the strip is laid out during ShowWindow
  // and a later seed would not affect it. The default seed keeps tests that do not care about the
  // order repeatable.
  VehicleSuccessfulBought* ShowBought(int id, bool roulette, uint64_t seed = 7) {
    engine::Random::Seed(seed);
    return VehicleSuccessfulBought::ShowWindow(game::VehicleAssets::GetVehicleEntity(id), roulette);
  }

  // Keeps the order of the strip, so in a roulette the obtained car is the last id.
  static std::vector<int> StripIds(const game::VehicleRoulette& r) {
    std::vector<int> ids;
    for (const VehicleRouletteItem* item : r.vehicleList) ids.push_back(item->vehicleId());
    return ids;
  }
  static bool Revealed(const VehicleSuccessfulBought& w) {
    return Shown(w.titleGroup) && Shown(w.vehicleRarity) && Shown(w.takeButton);
  }
  // Not the opposite of Revealed(): when only one or two of the three parts show, both functions
  // return false. A half-finished reveal therefore fails whichever of the two a test expects.
  static bool NoneRevealed(const VehicleSuccessfulBought& w) {
    return !Shown(w.titleGroup) && !Shown(w.vehicleRarity) && !Shown(w.takeButton);
  }
  // Looks for a part of a line among all lines collected since the test began or since lines_ was
  // last cleared.
  bool Logged(const std::string& part) const {
    return std::any_of(lines_.begin(), lines_.end(), [&part](const std::string& l) { return l.find(part) != std::string::npos; });
  }

  /// Runs `text` as a script to its end, a frame per step; the failure, if any.
  std::optional<std::string> Script(const std::string& text) {
    // A malformed script throws from Parse and never reaches the loop, while a command that fails
    // as it runs comes back as text. The limit of 20 steps keeps a script that does not end from
    // hanging the test.
    engine::Automation script(engine::AutomationScript::Parse(text, "vehicle-popups.auto"));
    for (int i = 0; i < 20 && !script.finished() && !script.failed(); ++i) {
      script.Step();
      Frame();
    }
    if (script.failed()) return script.failure();
    return std::nullopt;
  }

  std::unique_ptr<Player> player_;
  std::vector<game::VehicleRarityGraphics> rarities_;
  std::vector<std::string> lines_;
  int listener_ = 0;
};

// ---- the roulette's strip ---------------------------------------------------------------

struct StripCase {
  int bought;
  uint64_t seed;
};

TEST_F(VehiclePopupsTest, TheStripShowsTenDistinctCarsThatCanBeBoughtThenTheObtainedOne) {
  // Covers each rarity that can be bought: car 2 is simple, 9 rare, 15 epic, 17 and 18 legendary.
  // Car 2 appears with two seeds, so the rules are checked on two draws for the same car.
  const StripCase cases[] = {{2, 1}, {2, 99}, {9, 7}, {15, 12345}, {17, 3}, {18, 2026}};
  for (const StripCase& c : cases) {
    SCOPED_TRACE("car " + std::to_string(c.bought) + " seed " + std::to_string(c.seed));
    // Drops the lines of the previous case, so the roulette line found below must come from this
    // showing.
    lines_.clear();
    VehicleSuccessfulBought* w = ShowBought(c.bought, true, c.seed);
    ASSERT_NE(w, nullptr);
    const std::vector<int> ids = StripIds(*w->vehicleRoulette);
    ASSERT_EQ(ids.size(), 11u);
    EXPECT_EQ(ids.back(), c.bought);
    EXPECT_EQ(w->vehicleRoulette->curVehicleItem, w->vehicleRoulette->vehicleList.back());
    // Takes all ids but the last. With eleven cards in the strip, a set of ten means that none of
    // the other cars is repeated.
    const std::set<int> others(ids.begin(), ids.end() - 1);
    EXPECT_EQ(others.size(), 10u) << "no car twice";
    EXPECT_FALSE(others.count(c.bought)) << "the obtained car is not among the others";
    for (int id : others) EXPECT_LE(id, 18) << "car " << id << " is secret";
    // Rebuilds the logged line from the cards themselves: the ten ids in strip order, each
    // followed by a space, then "then" and the obtained id. The log must agree with what is on
    // screen, including the order.
    std::string line = "[VehicleSuccessfulBought] Roulette: ";
    for (size_t i = 0; i + 1 < ids.size(); ++i) line += std::to_string(ids[i]) + " ";
    EXPECT_TRUE(Logged(line + "then " + std::to_string(c.bought))) << line;
    // The same seed lays out the same strip; the strip of a new showing replaces the old.
    w->vehicleRoulette->SetupRoulette(c.bought, true, nullptr);
    // The layout just before this one ran without a new seed, so it moved the generator on and
    // replaced the first strip. The ids compared below can then match only because the seed is the
    // same, not because old cards were left in place.
    engine::Random::Seed(c.seed);
    w->vehicleRoulette->SetupRoulette(c.bought, true, nullptr);
    EXPECT_EQ(StripIds(*w->vehicleRoulette), ids);
    // Runs past the end of the glow at 3.25 s, so the window is hidden after its reveal and not in
    // the middle of it.
    Seconds(3.5);
    w->HideNow();
    Frame();
  }
}

TEST_F(VehiclePopupsTest, DifferentSeedsLayOutDifferentStrips) {
  std::set<std::vector<int>> strips;
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    VehicleSuccessfulBought* w = ShowBought(5, true, seed);
    strips.insert(StripIds(*w->vehicleRoulette));
    Seconds(3.5);
    w->HideNow();
    Frame();
  }
  // Asks only for more than one strip out of four, since the rule is that the seed matters, not
  // that every pair of seeds must differ.
  EXPECT_GT(strips.size(), 1u);
}

TEST_F(VehiclePopupsTest, ASmallCatalogueShowsAsManyOtherCarsAsItHas) {
  game::VehicleAssets::Unload();
  // Of these four cars, 4 is secret and 3 is the obtained one, which leaves 1 and 2 as the others:
  // a strip of three cards instead of eleven.
  ridgeline_test::LoadVehicles({Vehicle(1, EVehicleRarity::SIMPLE), Vehicle(2, EVehicleRarity::RARE),
                                Vehicle(3, EVehicleRarity::EPIC), Vehicle(4, EVehicleRarity::SECRET)});
  VehicleSuccessfulBought* w = ShowBought(3, true);
  std::vector<int> ids = StripIds(*w->vehicleRoulette);
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids.back(), 3);
  // The order of the other cars depends on the seed, so they are sorted before the comparison. The
  // last card stays out of the sort because its place is part of what is tested.
  std::sort(ids.begin(), ids.end() - 1);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(Logged("(only 2 other cars to show)"));
  Seconds(3.5);
  EXPECT_TRUE(Revealed(*w)) << "a short strip still ends on the car";
}

// ---- the roulette's timing, reveal and resting place ------------------------------------

TEST_F(VehiclePopupsTest, NameRarityAndTakeButtonComeOnlyAfterTheGlow) {
  VehicleSuccessfulBought* w = ShowBought(17, true);
  Frame();
  EXPECT_TRUE(NoneRevealed(*w));
  // Checks the button's own switch, not just its visibility, so the button must itself be off and
  // not merely lie under a hidden parent.
  EXPECT_FALSE(w->takeButton->gameObject()->activeSelf());
  Seconds(3.15);
  EXPECT_TRUE(NoneRevealed(*w)) << "still before the end of the glow (3.25 s)";
  Key("Escape");
  EXPECT_TRUE(VehicleSuccessfulBought::IsVisible()) << "the car must be seen before the popup can go";
  // Together with the 3.15 s above this makes at least 3.35 s, past the end of the glow at 3.25 s,
  // so the same three parts must now show.
  Seconds(0.2);
  EXPECT_TRUE(Revealed(*w));
  // Text() gives the key taken from the car's LocName and rendered() gives what is drawn. The key
  // is compared exactly; the drawn text only has to be there.
  EXPECT_EQ(w->vehicleName->Text(), "Vehicle/17/Name");
  EXPECT_FALSE(w->vehicleName->rendered().empty());
  EXPECT_EQ(w->vehicleRarity->text, "Legendary car!");
  EXPECT_TRUE(Logged("[VehicleSuccessfulBought] Take button shown"));
  w->takeButton->onClick.Raise();
  Seconds(1);
  EXPECT_FALSE(VehicleSuccessfulBought::IsVisible());
}

TEST_F(VehiclePopupsTest, TheLastCardTurnsFromSilhouetteToPictureUnderTheFadingGlow) {
  VehicleSuccessfulBought* w = ShowBought(9, true);
  game::VehicleRoulette* r = w->vehicleRoulette;
  VehicleRouletteItem* last = r->curVehicleItem;
  ASSERT_NE(last, nullptr);
  EXPECT_FLOAT_EQ(last->lockedGroup->alpha, 1.f) << "a new card shows its silhouette";
  EXPECT_FLOAT_EQ(last->garageGroup->alpha, 0.f);
  EXPECT_EQ(last->garageIcon->spritePath.path, "UI/Vehicles/Vehicle_9");
  EXPECT_EQ(last->lockedIcon->spritePath.path, "UI/Vehicles/Vehicle_9_Locked");
  EXPECT_EQ(last->rarityLabel->rendered(), "Rare");
  Seconds(1.0);
  EXPECT_FLOAT_EQ(r->glowGroup->alpha, 0.f);
  EXPECT_FLOAT_EQ(last->lockedGroup->alpha, 1.f) << "still scrolling";
  Seconds(1.75);  // 2.75 s: half way through the card's reveal, a third of the glow
  // The figures fit a card fade from 2.5 s to 3.0 s and a glow from 2.5 s to 3.25 s: at 2.75 s
  // that is 0.25 / 0.5 = 1/2 and 0.25 / 0.75 = 1/3. The tolerance of 0.1 leaves room for about
  // three frames of the card fade.
  EXPECT_NEAR(last->lockedGroup->alpha, 0.5f, 0.1f);
  EXPECT_NEAR(last->garageGroup->alpha, 0.5f, 0.1f);
  // Silhouette and picture cross-fade, so their alphas must add up to one at every moment. This
  // does not depend on the exact frame, hence the much tighter tolerance.
  EXPECT_NEAR(last->lockedGroup->alpha + last->garageGroup->alpha, 1.f, 1e-4f);
  EXPECT_NEAR(r->glowGroup->alpha, 1.f / 3.f, 0.1f);
  for (size_t i = 0; i + 1 < r->vehicleList.size(); ++i)
    EXPECT_FLOAT_EQ(r->vehicleList[i]->lockedGroup->alpha, 1.f) << "only the obtained car is revealed";
  Seconds(0.4);  // 3.15 s: the card is done, the glow not yet
  EXPECT_FLOAT_EQ(last->lockedGroup->alpha, 0.f);
  EXPECT_FLOAT_EQ(last->garageGroup->alpha, 1.f);
  EXPECT_LT(r->glowGroup->alpha, 1.f);
  // Now 3.35 s after the start, beyond the end of the glow, so its alpha must be exactly full.
  Seconds(0.2);
  EXPECT_FLOAT_EQ(r->glowGroup->alpha, 1.f);
}

TEST_F(VehiclePopupsTest, TheStripComesToRestWithTheObtainedCarInTheMiddleAtEveryScreenShape) {
  struct Shape {
    int w, h;
  };
  for (const Shape shape : {Shape{1280, 720}, Shape{1024, 768}, Shape{2560, 1080}, Shape{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    // The size changes before the popup opens, so the strip is laid out for this shape from the
    // start.
    engine::Screen::SetSize(shape.w, shape.h);
    VehicleSuccessfulBought* w = ShowBought(12, true);
    game::VehicleRoulette* r = w->vehicleRoulette;
    // No frame has run since the popup opened, so the layout is forced before any rectangle is
    // read; otherwise the positions could be stale.
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect view = r->scrollRect->gameObject()->GetComponent<engine::RectTransform>()->rect();
    const engine::Rect first = r->vehicleList.front()->RectTransform()->rect();
    EXPECT_NEAR(first.x + first.width / 2, view.x + view.width / 2, 1.f) << "the strip starts on its first card";
    Seconds(1.25);  // half way through the scroll, the strip is moving
    const float midway = r->scrollRect->content->anchoredPosition.x;
    // The content moves left, from 0 to minus its width. One unit is kept clear at both ends, so a
    // strip that has not started or has already arrived fails.
    EXPECT_LT(midway, -1.f);
    EXPECT_GT(midway, -r->scrollRect->content->sizeDelta.x + 1.f);
    Seconds(1.0);
    // At 2.25 s the strip has stopped. With the first card centred at 0 and the last at minus the
    // content's width, that width equals the distance between the two centres, not the full span
    // of the cards.
    EXPECT_FLOAT_EQ(r->scrollRect->content->anchoredPosition.x, -r->scrollRect->content->sizeDelta.x);
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect card = r->curVehicleItem->RectTransform()->rect();
    EXPECT_NEAR(card.x + card.width / 2, view.x + view.width / 2, 1.f);
    const engine::Rect glow = r->glowGroup->gameObject()->GetComponent<engine::RectTransform>()->rect();
    EXPECT_NEAR(glow.x + glow.width / 2, view.x + view.width / 2, 1.f) << "the glow lies behind the card";
    // Brings the total to 3.75 s, so the reveal is over before the window is hidden and the next
    // shape begins.
    Seconds(1.5);
    w->HideNow();
    Frame();
  }
  engine::Screen::SetSize(1920, 1080);
}

TEST_F(VehiclePopupsTest, WithoutTheRouletteTheCarIsShownAtOnceInItsPictureLook) {
  VehicleSuccessfulBought* w = ShowBought(20, false);
  game::VehicleRoulette* r = w->vehicleRoulette;
  // Car 20 is secret, so it could never be drawn as one of the other cars, yet it can be the
  // obtained one. Without the roulette it is the only card.
  ASSERT_EQ(StripIds(*r), std::vector<int>{20});
  EXPECT_FLOAT_EQ(r->curVehicleItem->lockedGroup->alpha, 0.f);
  EXPECT_FLOAT_EQ(r->curVehicleItem->garageGroup->alpha, 1.f);
  // No time has passed since the popup opened, so the name, rarity and button must be shown by the
  // opening itself and not by an animation.
  EXPECT_TRUE(Revealed(*w));
  EXPECT_EQ(w->vehicleRarity->text, "Secret car!");
  // With a single card there is no distance to scroll, so the content stays at its start and that
  // position is already the centre.
  EXPECT_FLOAT_EQ(r->scrollRect->content->anchoredPosition.x, 0.f);
  engine::Canvas::ForceUpdateCanvases();
  const engine::Rect view = r->scrollRect->gameObject()->GetComponent<engine::RectTransform>()->rect();
  const engine::Rect card = r->curVehicleItem->RectTransform()->rect();
  EXPECT_NEAR(card.x + card.width / 2, view.x + view.width / 2, 1.f);
  EXPECT_FALSE(Logged("Roulette:"));
}

TEST_F(VehiclePopupsTest, KeysReachTheTakeButtonOnceItShows) {
  VehicleSuccessfulBought* w = ShowBought(4, true);
  Frame();
  auto& focus = engine::UiSystem::Current().focus();
  Key("Down");
  // Down must find nothing while the take button is still hidden, or Return could close the popup
  // before the car has been seen.
  EXPECT_EQ(focus.focused(), nullptr) << "nothing to focus during the roulette";
  Seconds(3.5);
  Key("Down");
  EXPECT_EQ(focus.focused(), w->takeButton->gameObject());
  Key("Return");
  Seconds(1);
  EXPECT_FALSE(VehicleSuccessfulBought::IsVisible());
}

TEST_F(VehiclePopupsTest, ARouletteWithoutItsCardTemplateStillOffersTheTakeButton) {
  // Gets the window before it is shown, so its card template can be emptied in time for the strip
  // to be built without it.
  VehicleSuccessfulBought* w = VehicleSuccessfulBought::instance();
  w->vehicleRoulette->vehicleItemTemplate = {};
  ShowBought(9, true);
  // Checked without letting any time pass: with no card to animate, the popup must reveal
  // everything at once instead of waiting for a glow.
  EXPECT_TRUE(Revealed(*w)) << "the popup must not be left without a way out";
  Seconds(0.5);
  w->takeButton->onClick.Raise();
  Seconds(1);
  EXPECT_FALSE(VehicleSuccessfulBought::IsVisible());
}

TEST_F(VehiclePopupsTest, EveryRarityOfTheStartSceneHasItsObtainedTextInEveryLanguage) {
  // Reads the scene as plain JSON instead of loading it, so the check covers the data that ships
  // and not the looks that this fixture registers for itself.
  std::ifstream in(std::string(RIDGELINE_RESOURCES) + "/Scenes/SceneStart.scene");
  const nlohmann::json scene = nlohmann::json::parse(in);
  std::set<int> rarities;
  for (const auto& object : scene["objects"])
    for (const auto& component : object.value("components", nlohmann::json::array()))
      if (component.value("type", "") == "GlobalAssetsController")
        for (const auto& look : component["fields"]["vehicleRarityGraphicsList"]) {
          // The defaults make a missing field fail an expectation with a clear message: an absent
          // key becomes empty and an absent rarity becomes -1, which is not in the expected set.
          const std::string key = look.value("openLocKey", "");
          rarities.insert(look.value("rarity", -1));
          ASSERT_FALSE(key.empty()) << "rarity " << look.value("rarity", -1);
          for (int language = 0; language < 6; ++language) {
            const std::string text = game::LocalizedAssets::GetLocaleByKeyRaw(key, static_cast<game::ELanguage>(language));
            // A text equal to its own key counts as missing, since showing the key to the player
            // would mean that no translation was found.
            EXPECT_TRUE(!text.empty() && text != key) << key << " language " << language;
          }
        }
  // Needs all five rarities to be present. It also catches a scene where the component or its list
  // was not found, because the loops above would then check nothing and pass.
  EXPECT_EQ(rarities, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(VehiclePopupsTest, TheStartScenesAssetsAndGameControllerReachThePopupFromBelow) {
  // Removes the looks registered by the fixture, so whatever Find returns below must come from the
  // controller.
  game::VehicleRarityGraphics::Register(nullptr);
  engine::GameObject* globals = engine::GameObject::Create("Assets");
  // The object stays inactive while the component is added and its list filled. Activating it
  // afterwards lets the component start with the list in place.
  globals->SetActive(false);
  auto* assets = globals->AddComponent<game::GlobalAssetsController>();
  game::VehicleRarityGraphics epic;
  epic.rarity = EVehicleRarity::EPIC;
  epic.rarityLocKey = "UI/VehicleRarity/Epic";
  epic.openLocKey = "UI/VehicleRarity/Open/Epic";
  assets->vehicleRarityGraphicsList = {epic};
  globals->SetActive(true);
  ASSERT_NE(game::VehicleRarityGraphics::Find(EVehicleRarity::EPIC), nullptr);
  EXPECT_EQ(game::VehicleRarityGraphics::Find(EVehicleRarity::EPIC)->openLocKey, "UI/VehicleRarity/Open/Epic");
  // The fixture's own list has a look for RARE, so a null here shows that it is gone and that only
  // the controller's single entry is in use.
  EXPECT_EQ(game::VehicleRarityGraphics::Find(EVehicleRarity::RARE), nullptr);

  // The win windows sit below the menus: the game controller hands them the popup.
  game::TrackWinWindowBase::openVehicleBoughtWindow = nullptr;
  globals->AddComponent<game::GlobalGameController>();
  ASSERT_TRUE(game::TrackWinWindowBase::openVehicleBoughtWindow);
  game::TrackWinWindowBase::openVehicleBoughtWindow(14, false);
  ASSERT_TRUE(VehicleSuccessfulBought::IsVisible());
  EXPECT_EQ(VehicleSuccessfulBought::instance()->vehicleRarity->text, "Epic car!");
  engine::Destroy(globals);
  // The frame lets the destruction take effect. After it both the popup callback and the looks
  // must be withdrawn, or they would refer to components that no longer exist.
  Frame();
  EXPECT_FALSE(game::TrackWinWindowBase::openVehicleBoughtWindow);
  EXPECT_EQ(game::VehicleRarityGraphics::Find(EVehicleRarity::EPIC), nullptr);
  // Makes the fixture's profile the current one again, whatever the controller left there, before
  // TearDown runs.
  Player::SetCurrent(player_.get());
}

// ---- the unlock rule --------------------------------------------------------------------

struct ConditionCase {
  EVehicleUnlockCondition condition;
  int parameter;
  std::string description;
  std::string progress;  ///< empty: no progress line
};

TEST_F(VehiclePopupsTest, TheUnlockRuleIsDescribedWithTheProgressWhereTheRuleCountsSomething) {
  // Two crashes and 420 m give the counting rules a value other than zero, as in "Progress: 2/50"
  // and "Progress: 420/1000". Stars are left at zero to show that a rule with no progress yet
  // still has its line.
  player_->AddStatsCrashed(1);
  player_->AddStatsCrashed(1);
  player_->AddStatsGenTrackDistance(420);
  // A parameter alone does not bring a progress line: the tutorial rule carries 3 and still shows
  // none. The uncounted rules come last, so a line left over from an earlier case would be
  // noticed. The number of open cars is read from the profile because it depends on what a new
  // profile owns.
  const ConditionCase cases[] = {
      {EVehicleUnlockCondition::CRASHED, 50, "Crashes needed: 50", "Progress: 2/50"},
      {EVehicleUnlockCondition::DRIVE_GEN_LEVEL, 1000, "Drive 1000 m on the Endless Road", "Progress: 420/1000"},
      {EVehicleUnlockCondition::OPEN_VEHICLES, 5, "Cars to collect: 5",
       "Progress: " + std::to_string(player_->GetAvailableVehiclesCount()) + "/5"},
      {EVehicleUnlockCondition::EARN_STARS, 69, "Earn 69 ★", "Progress: 0/69"},
      {EVehicleUnlockCondition::COMPLETE_LEVELSET_ALL_STARS, 0, "Earn every ★ in any track pack", ""},
      {EVehicleUnlockCondition::COMPLETE_TUTORIAL_LEVELSET, 3, "Complete the tutorial", ""},
      {EVehicleUnlockCondition::OPEN_IN_SPEC_OFFER, 0, "Available in a special offer", ""},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.description);
    // This car is a local that is not in the catalogue. The window is hidden at the end of the
    // pass, before the car goes out of scope.
    game::VehicleEntity car = Vehicle(30, EVehicleRarity::SECRET, c.condition, c.parameter);
    VehicleUnlockConditionWindow* w = VehicleUnlockConditionWindow::ShowWindow(&car);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->unlockConditionLabel->text, c.description);
    EXPECT_EQ(Shown(w->unlockConditionProgressLabel), !c.progress.empty());
    if (!c.progress.empty()) {
      EXPECT_EQ(w->unlockConditionProgressLabel->text, c.progress);
    }
    w->HideNow();
  }
}

TEST_F(VehiclePopupsTest, TheUnlockWindowClosesWithItsCloseButtonWhereKeysStart) {
  VehicleUnlockConditionWindow* w = VehicleUnlockConditionWindow::ShowWindow(game::VehicleAssets::GetVehicleEntity(20));
  Seconds(0.5);
  Key("Down");
  EXPECT_EQ(engine::UiSystem::Current().focus().focused(), w->closeButton->gameObject());
  Key("Return");
  Seconds(1);
  EXPECT_FALSE(VehicleUnlockConditionWindow::IsVisible());
}

// ---- the missing coins ------------------------------------------------------------------

TEST_F(VehiclePopupsTest, TheCoinTotalFollowsTheProfileWhileOpenAndNotAfterClose) {
  NeedMoneyWindow* w = NeedMoneyWindow::ShowWindow(450);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->softCurrencyPanel->textLabel->text, "300");
  EXPECT_EQ(w->requiredResourceAmountLabel->text, "450");
  EXPECT_TRUE(Shown(w->earnSoftCurrencyText));
  // No frame runs between the change and the check, so the total must be updated by the profile's
  // own notification.
  player_->AddSoftCurrency(200, false);
  EXPECT_EQ(w->softCurrencyPanel->textLabel->text, "500");
  EXPECT_EQ(w->requiredResourceAmountLabel->text, "450") << "the caller's figure stays";
  Seconds(0.5);
  Key("Down");
  EXPECT_EQ(engine::UiSystem::Current().focus().focused(), w->closeButton->gameObject());
  w->closeButton->onClick.Raise();
  Seconds(1);
  EXPECT_FALSE(NeedMoneyWindow::IsVisible());
  // The profile goes from 500 to 400 while the window is closed. The label must keep 500, which
  // shows that closing ended the subscription, and the next ShowWindow must read the new total.
  player_->AddSoftCurrency(-100, false);
  EXPECT_EQ(w->softCurrencyPanel->textLabel->text, "500") << "a closed window no longer listens";
  NeedMoneyWindow::ShowWindow(50);
  EXPECT_EQ(w->softCurrencyPanel->textLabel->text, "400");
}

// ---- automation -------------------------------------------------------------------------

TEST_F(VehiclePopupsTest, ShowWindowOpensEachPopupAndChecksItsArguments) {
  EXPECT_EQ(Script("show-window VehicleSuccessfulBought 14 roulette\n"), std::nullopt);
  ASSERT_TRUE(VehicleSuccessfulBought::IsVisible());
  EXPECT_EQ(StripIds(*VehicleSuccessfulBought::instance()->vehicleRoulette).size(), 11u);
  // Lets the roulette finish before the window is hidden, so the next command opens a popup with
  // no reveal still running.
  Seconds(3.5);
  VehicleSuccessfulBought::instance()->HideNow();
  EXPECT_EQ(Script("show-window VehicleSuccessfulBought 14\n"), std::nullopt);
  EXPECT_EQ(StripIds(*VehicleSuccessfulBought::instance()->vehicleRoulette), std::vector<int>{14});
  VehicleSuccessfulBought::instance()->HideNow();
  EXPECT_EQ(Script("show-window VehicleUnlockConditionWindow 20\n"), std::nullopt);
  EXPECT_EQ(VehicleUnlockConditionWindow::instance()->unlockConditionLabel->text, "Crashes needed: 50");
  EXPECT_EQ(Script("show-window NeedMoneyWindow 120\n"), std::nullopt);
  EXPECT_EQ(NeedMoneyWindow::instance()->requiredResourceAmountLabel->text, "120");
  // The line is well formed, so it parses; the failure comes only when the command looks car 99
  // up. The malformed lines below must already be refused by Parse.
  EXPECT_NE(Script("show-window VehicleUnlockConditionWindow 99\n"), std::nullopt) << "no such car";
  // Covers a missing argument for each window, an unknown word in place of "roulette", one
  // argument too many, an option that the window does not take and an amount that is not a number.
  for (const char* bad : {"show-window VehicleSuccessfulBought\n", "show-window VehicleSuccessfulBought 3 spin\n",
                          "show-window VehicleSuccessfulBought 3 roulette 1\n", "show-window VehicleUnlockConditionWindow\n",
                          "show-window VehicleUnlockConditionWindow 3 roulette\n", "show-window NeedMoneyWindow\n",
                          "show-window NeedMoneyWindow lots\n"})
    EXPECT_THROW(engine::AutomationScript::Parse(bad, "bad.auto"), std::exception) << bad;
}

// ---- every popup in every language and window shape -------------------------------------

void ExpectPanelFits(game::AbstractWindow* w, const std::string& where) {
  auto* panel = w->GetContainer()->transform().Find("Panel");
  ASSERT_NE(panel, nullptr);
  // Compares sizes only: the panel may not be wider or taller than the window. Where the panel
  // lies is not checked here.
  const engine::Rect p = panel->gameObject()->GetComponent<engine::RectTransform>()->rect();
  const engine::Rect c = w->RectTransform()->rect();
  EXPECT_LE(p.width, c.width) << where;
  EXPECT_LE(p.height, c.height) << where;
}

TEST_F(VehiclePopupsTest, ThePopupsHoldEveryLanguageInEveryWindowShape) {
  struct Shape {
    int w, h;
  };
  // The longest names of every rarity's announcement and rule.
  player_->AddStatsGenTrackDistance(99999);
  for (const Shape shape : {Shape{1280, 720}, Shape{1024, 768}, Shape{2560, 1080}}) {
    engine::Screen::SetSize(shape.w, shape.h);
    for (int language = 0; language < 6; ++language) {
      game::GlobalSettingsController::Current().Language.ChangeValue(static_cast<game::ELanguage>(language));
      const std::string where = std::to_string(shape.w) + "x" + std::to_string(shape.h) + " language " + std::to_string(language);
      // One car for each rarity, from simple to secret, so every announcement text is measured.
      for (int id : {1, 9, 14, 17, 20}) {
        VehicleSuccessfulBought* bought = ShowBought(id, false);
        // The helper returns how many texts it checked. Asking for at least four keeps a popup
        // that shows too few texts from passing just because nothing overflowed.
        EXPECT_GE(ExpectShownTextsFit(bought->gameObject(), where + " car " + std::to_string(id)), 4);
        ExpectPanelFits(bought, where + " bought");
        bought->HideNow();
      }
      // The four secret cars, each with a different unlock rule, so all the rule texts of this
      // catalogue are measured.
      for (int id : {19, 20, 21, 22}) {
        VehicleUnlockConditionWindow* unlock = VehicleUnlockConditionWindow::ShowWindow(game::VehicleAssets::GetVehicleEntity(id));
        EXPECT_GE(ExpectShownTextsFit(unlock->gameObject(), where + " rule of " + std::to_string(id)), 4);
        ExpectPanelFits(unlock, where + " unlock");
        unlock->HideNow();
      }
      // A six-digit amount makes the figure wide, which tests the layout harder than the small
      // sums used elsewhere.
      NeedMoneyWindow* need = NeedMoneyWindow::ShowWindow(123456);
      EXPECT_GE(ExpectShownTextsFit(need->gameObject(), where + " need money"), 5);
      ExpectPanelFits(need, where + " need money");
      need->HideNow();
    }
  }
  // Language and screen size are global, so both go back to the values that SetUp starts from.
  game::GlobalSettingsController::Current().Language.ChangeValue(game::ELanguage::ENGLISH);
  engine::Screen::SetSize(1920, 1080);
}

}  // namespace
