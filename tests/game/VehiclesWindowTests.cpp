// The garage, built from its real templates over the game's own catalogue of 22 cars and
// read through the same `dump window` the scenario scripts use: how each card shows its car
// by rarity and ownership, the pages' counters and the header count, what a tap on a card
// does, the buy button with and without the coins, a purchase while it shows, where the
// list opens and where the keys start, the tabs, the rarity graphics of the start scene,
// and that every text fits in 16:9, 4:3 and 21:9 in every language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/audio/GlobalAudioController.h"
#include "game/audio/SoundPreset.h"
#include "game/audio/WindowsSounds.h"
#include "game/catalog/VehicleAssets.h"
#include "game/menus/LobbyWindow.h"
#include "game/menus/MainLobbyButtonGroup.h"
#include "game/menus/VehiclesWindow.h"
#include "game/menus/VehiclesWindowItems.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/profile/Player.h"
#include "game/ui/UIUtils.h"
#include "game/ui/VehicleRarityGraphics.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/MenusTestKit.h"
#include "tests/game/ProfileTestSupport.h"
#include "tests/game/TextFitCheck.h"

namespace {

namespace fs = std::filesystem;
using game::EVehicleRarity;
using game::LobbyWindow;
using game::Player;
using game::VehiclesWindow;
using nlohmann::json;

// Prefix of the list's content inside the window. It serves twice: as the start of a key in the
// dump and as a path for Transform::Find, so both have to count from the window's own root. The
// trailing slash lets "Page_n" follow directly.
const std::string kContent = "container/Layout/Scroll/Content/";
// Indexed by the number of an EVehicleRarity. The words are the endings of the sheet's region
// names, as in "CardLockedRare", and not the text shown to the player: the page of rarity 0 is
// titled "Common".
const char* const kRarityNames[] = {"Simple", "Rare", "Epic", "Legendary", "Secret"};

/// The start scene's rarity graphics, read from the scene file itself.
std::vector<game::VehicleRarityGraphics> StartSceneRarityGraphics() {
  // If the scene can't be read, the parse throws, so a bad resource folder stops the set-up
  // instead of giving an empty list.
  std::ifstream in(fs::path(RIDGELINE_RESOURCES) / "Scenes/SceneStart.scene");
  const json scene = json::parse(in);
  std::vector<game::VehicleRarityGraphics> out;
  // Walks the components of all objects in the scene; an object without a "components" entry
  // yields an empty array and is passed over.
  for (const json& object : scene["objects"])
    for (const json& component : object.value("components", json::array()))
      if (component["type"] == "GlobalAssetsController")
        for (const json& g : component["fields"]["vehicleRarityGraphicsList"]) {
          game::VehicleRarityGraphics entry;
          entry.rarity = static_cast<EVehicleRarity>(g["rarity"].get<int>());
          // One look is stored as a sheet path plus the name of a region on that sheet; the four
          // looks below differ in nothing but the field name.
          const auto sprite = [&](const char* name) {
            return game::SheetSprite{{g[name]["sprite"].get<std::string>()}, g[name]["region"].get<std::string>()};
          };
          entry.lockedBack = sprite("lockedBack");
          entry.unlockedBack = sprite("unlockedBack");
          entry.currentBack = sprite("currentBack");
          entry.currentMarkerBack = sprite("currentMarkerBack");
          out.push_back(entry);
        }
  return out;
}

// The game's templates, texts, constants and car catalogue; the start scene's rarity
// graphics; a profile read from a file; a tap sound of its own (no open or close sounds, so
// a played sound is a tap); hooks that record what the garage opens.
class VehiclesWindowTest : public menus_test::MenuStageTest {
 protected:
  // The order matters here: the stage comes first because the audio objects hang on its globals,
  // the services are set before the Player is made, and the hooks are swapped before a window can
  // open and call one.
  void SetUp() override {
    engine::GameObject* globals = OpenStage("garage", 1280, 720);
    engine::Renderer::Current();
    engine::AudioSystem::Install(*engine_, false);
    // The tests compare with English words such as "Common" and "Collected", so the language is
    // fixed here.
    game::GlobalSettingsController::Current().Language.value = game::ELanguage::ENGLISH;
    globals->AddComponent<game::GlobalAudioController>();
    auto* tap = engine::GameObject::Create("Tap", &globals->transform())->AddComponent<game::SoundPreset>();
    tap->Variants = {game::SoundVariant{.Clip = {"Sounds/UI/ButtonTap1"}}};
    globals->AddComponent<game::WindowsSounds>()->buttonTap = tap;
    game::VehicleAssets::Load();
    rarityGraphics_ = StartSceneRarityGraphics();
    // The registry is given the address of the member, so the vector has to stay alive and in
    // place until TearDown registers null.
    game::VehicleRarityGraphics::Register(&rarityGraphics_);
    Player::ResetServices();
    // The clock stands still at day 100, so nothing that asks this service for the time can change
    // from run to run.
    Player::services().localNowTicks = [] { return ridgeline_test::DayTicks(100); };
    // A draw through this service yields its lower bound, which makes its outcome repeatable.
    Player::services().randomRange = [](int min, int) { return min; };
    player_ = std::make_unique<Player>();
    Player::SetCurrent(player_.get());
    AddWindowManager();
    // The hooks are static and would outlast the test. The values are filled in by position, so
    // this order has to match the members of Hooks.
    saved_ = {VehiclesWindow::openSettingsWindow, VehiclesWindow::openUnlockConditionWindow,
              VehiclesWindow::openNeedMoneyWindow, LobbyWindow::openTracksWindow, LobbyWindow::openVehicleBoughtWindow};
    VehiclesWindow::openSettingsWindow = [this] { opened.emplace_back("settings"); };
    VehiclesWindow::openUnlockConditionWindow = [this](int id) { opened.push_back("unlock " + std::to_string(id)); };
    VehiclesWindow::openNeedMoneyWindow = [this](int missing) { opened.push_back("need " + std::to_string(missing)); };
    LobbyWindow::openTracksWindow = [this] { opened.emplace_back("tracks"); };
    // The roulette flag becomes a suffix, so the log tells a bought car ("bought 5 roulette") from
    // one that was handed over ("bought 19").
    LobbyWindow::openVehicleBoughtWindow = [this](int id, bool roulette) {
      opened.push_back("bought " + std::to_string(id) + (roulette ? " roulette" : ""));
    };
    Frame();
  }

  // Runs backwards from the window: it is destroyed, and a frame passes, while the profile, the
  // graphics and the hooks it may use still exist. The hooks must be put back because the
  // recording ones capture this fixture.
  void TearDown() override {
    VehiclesWindow::DestroyWindow();
    Frame();
    VehiclesWindow::openSettingsWindow = saved_.settings;
    VehiclesWindow::openUnlockConditionWindow = saved_.unlock;
    VehiclesWindow::openNeedMoneyWindow = saved_.needMoney;
    LobbyWindow::openTracksWindow = saved_.tracks;
    LobbyWindow::openVehicleBoughtWindow = saved_.bought;
    game::VehicleRarityGraphics::Register(nullptr);
    // The current-player pointer is cleared before the object it points to is deleted.
    Player::SetCurrent(nullptr);
    player_.reset();
    Player::ResetServices();
    CloseStage([] {
      game::VehicleAssets::Unload();
      game::GlobalSettingsController::ResetForTests();
      // The screen size is shared by the whole process, and two tests leave it at 2560x1080.
      engine::Screen::SetSize(1280, 720);
    });
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  /// The profile as earlier sessions left it, read afresh.
  void Profile(json data) {
    // Car 1 is current and owned unless the test says otherwise. Profile({}) passes a null json:
    // contains() is false on it, and the first assignment by key turns it into an object.
    if (!data.contains("vehicleId")) data["vehicleId"] = 1;
    if (!data.contains("availableVehiclesList")) data["availableVehiclesList"] = {1};
    fs::create_directories(dir_ / "Data");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load reads the file.
    std::ofstream(dir_ / "Data/PlayerData.json") << data.dump();
    player_->Load();
  }
  /// What the profile on disk says now.
  json Saved() {
    // Reads the file and not the Player, so a change that was made in memory but not written does
    // not show up here.
    std::ifstream in(dir_ / "Data/PlayerData.json");
    return json::parse(in);
  }

  // Two frames pass after the show, so that positions and the dump are read from a window that has
  // been through the frame loop.
  VehiclesWindow* Open() {
    VehiclesWindow* w = VehiclesWindow::ShowWindow();
    Frames(2);
    return w;
  }

  /// Runs `text` as a script to its end, a frame per step; the failure, if any.
  std::optional<std::string> Script(const std::string& text, std::string* out = nullptr) {
    // Parsing comes before the capture of stdout starts: a script that can't be read throws here,
    // and no capture is left open.
    engine::Automation script(engine::AutomationScript::Parse(text, "garage.auto"));
    ::testing::internal::CaptureStdout();
    // The bound of 200 steps keeps a script that waits for something from hanging the run. The
    // frame after each step lets the window react before the next command.
    for (int i = 0; i < 200 && !script.finished() && !script.failed(); ++i) {
      script.Step();
      Frame();
    }
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // The output is handed over before the failure is looked at, so the caller has the printed
    // text in either case.
    if (out) *out = printed;
    if (script.failed()) return script.failure();
    return std::nullopt;
  }

  /// What `dump window VehiclesWindow` prints, parsed.
  json Dump() {
    std::string out;
    if (auto failure = Script("dump window VehiclesWindow\n", &out)) {
      ADD_FAILURE() << *failure;
      // The failure is already recorded at this point; the null json merely gives the caller a
      // value.
      return nullptr;
    }
    const std::string prefix = "DUMP window ";
    const size_t at = out.find(prefix);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no dump in: " << out;
      return nullptr;
    }
    // Takes the rest of the line after the prefix, so the dump has to be printed on one line. With
    // the 12-character prefix at 5 and the line break at 60, the text starts at 17 and is 60 - 5 -
    // 12 = 43 characters long.
    return json::parse(out.substr(at + prefix.size(), out.find('\n', at) - at - prefix.size()));
  }

  // The page number is the car's rarity as a number, so car 9, a rare one, is at
  // "Page_1/Cards/Car_9/Back" below the content. The id must be in the catalogue, since the entry
  // is read without a check.
  static std::string CardPath(int id) {
    const auto* v = game::VehicleAssets::GetVehicleEntity(id);
    return kContent + "Page_" + std::to_string(static_cast<int>(v->Rarity)) + "/Cards/Car_" + std::to_string(id) + "/Back";
  }
  // Looks the window up anew at each call and gives null when there is no window or no such path.
  // Callers that follow the pointer directly count on the path being there.
  engine::GameObject* Find(const std::string& path) {
    VehiclesWindow* w = VehiclesWindow::instance();
    engine::Transform* t = w ? w->transform().Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  // In these rects y is the lower edge and grows upwards, so y + height is the top. After a
  // recorded failure an empty rect is returned and the test goes on.
  engine::Rect RectOf(const std::string& path) {
    engine::GameObject* go = Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go ? go->GetComponent<engine::RectTransform>()->rect() : engine::Rect{};
  }

  std::unique_ptr<Player> player_;
  // What the hooks were called with, in order. Tests with several cases clear it before each one,
  // because they compare the whole list.
  std::vector<std::string> opened;

 private:
  std::vector<game::VehicleRarityGraphics> rarityGraphics_;
  // The hooks as they were before SetUp replaced them.
  struct Hooks {
    std::function<void()> settings;
    std::function<void(int)> unlock, needMoney;
    std::function<void()> tracks;
    std::function<void(int, bool)> bought;
  } saved_;
};

// ---- the cards --------------------------------------------------------------------------

TEST_F(VehiclesWindowTest, ACardShowsItsCarByRarityAndOwnership) {
  // Cars by rarity: simple 1-8, rare 9-13, epic 14-16, legendary 17-18, secret 19-22.
  Profile({{"vehicleId", 9}, {"availableVehiclesList", {1, 9, 14, 17, 19}}});
  // One owned and one locked car of each rarity, with the rare car 9 as the current one. A locked
  // car keeps its silhouette and name up to epic; a locked legendary or secret one gives away
  // neither.
  const struct {
    int id;
    const char* back;         ///< the card's back region
    const char* shows;        ///< the one picture shown: Picture, Silhouette, Question or Secret
    bool name;
    bool marker;
  } cases[] = {
      {1, "CardUnlockedSimple", "Picture", true, false},      {2, "CardLockedSimple", "Silhouette", true, false},
      {9, "CardCurrentRare", "Picture", true, true},          {10, "CardLockedRare", "Silhouette", true, false},
      {14, "CardUnlockedEpic", "Picture", true, false},       {15, "CardLockedEpic", "Silhouette", true, false},
      {17, "CardUnlockedLegendary", "Picture", true, false},  {18, "CardLockedLegendary", "Question", false, false},
      {19, "CardUnlockedSecret", "Picture", true, false},     {20, "CardLockedSecret", "Secret", false, false},
  };
  Open();
  const json d = Dump();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string card = CardPath(c.id);
    EXPECT_EQ(d["images"][card], c.back);
    // A hidden picture has no entry in the dump, so checking all four names proves that the
    // expected one shows and that the other three don't.
    for (const char* picture : {"Picture", "Silhouette", "Question", "Secret"})
      EXPECT_EQ(d["images"].contains(card + "/" + picture), std::string(picture) == c.shows) << picture;
    // The icon follows from the id: car 9 shows "Vehicle_9", while the locked car 10 shows
    // "Vehicle_10_Locked".
    const std::string icon = std::string("UI/Vehicles/Vehicle_") + std::to_string(c.id);
    if (std::string(c.shows) == "Picture") {
      EXPECT_EQ(d["images"][card + "/Picture"], icon);
    }
    if (std::string(c.shows) == "Silhouette") {
      EXPECT_EQ(d["images"][card + "/Silhouette"], icon + "_Locked");
    }
    EXPECT_EQ(d["texts"].contains(card + "/NameGroup/Name"), c.name);
    if (c.name) {
      EXPECT_EQ(d["texts"][card + "/NameGroup/Name"], game::UIUtils::GetText("Vehicle/" + std::to_string(c.id) + "/Name"));
    }
    EXPECT_EQ(d["images"].contains(card + "/Marker"), c.marker);
    if (c.marker) {
      EXPECT_EQ(d["images"][card + "/Marker"], "MarkerRare");
    }
  }
}

TEST_F(VehiclesWindowTest, EveryRarityIsAPageInOrderWithItsNameAndCounter) {
  // Gives three of the cars 1-8, two of 9-13, none of 14-16, none of 17-18 and one of 19-22: the
  // counters below, and 6 in total for the footer.
  Profile({{"vehicleId", 1}, {"availableVehiclesList", {1, 2, 3, 9, 12, 20}}});
  VehiclesWindow* w = Open();
  const json d = Dump();
  const struct {
    const char* name;
    const char* counter;
    size_t cards;
  } pages[] = {{"Common", "( 3/8 )", 8}, {"Rare", "( 2/5 )", 5}, {"Epic", "( 0/3 )", 3}, {"Legendary", "( 0/2 )", 2},
               {"Secret", "( 1/4 )", 4}};
  ASSERT_EQ(w->vehiclesPages.size(), 5u);
  // r is at once the rarity, the place in vehiclesPages and the number in the page's name; the
  // test fails if these three drift apart.
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(kRarityNames[r]);
    const std::string page = kContent + "Page_" + std::to_string(r);
    EXPECT_EQ(w->vehiclesPages[static_cast<size_t>(r)]->gameObject()->name(), "Page_" + std::to_string(r));
    EXPECT_EQ(d["texts"][page + "/Title/Name"], pages[r].name);
    EXPECT_EQ(d["texts"][page + "/Title/Amount"], pages[r].counter);
    EXPECT_EQ(d["images"][page], std::string("PageBack") + kRarityNames[r]);
    EXPECT_EQ(d["images"][page + "/Title"], std::string("TitlePlate") + kRarityNames[r]);
    EXPECT_EQ(w->vehiclesPages[static_cast<size_t>(r)]->vehiclesItems.size(), pages[r].cards);
  }
  EXPECT_EQ(d["texts"]["container/Layout/Footer/Owned/Amount"], "6/22");
  EXPECT_EQ(d["texts"]["container/Layout/Footer/Owned/Label"], "Collected");
}

TEST_F(VehiclesWindowTest, TheCounterReadsOpeningTwoSlashFiveClosing) {
  EXPECT_EQ(game::VehiclesWindowPageItem::AmountText(2, 5), "( 2/5 )");
}

// ---- taps on cards ----------------------------------------------------------------------

TEST_F(VehiclesWindowTest, ATapOnACardSelectsAnOwnedCarExplainsASecretOneAndIgnoresOtherLockedOnes) {
  const struct {
    int tap;
    int vehicleAfter;
    std::vector<std::string> opened;
  } cases[] = {
      {2, 2, {}},                // owned: it becomes the current car
      {1, 1, {}},                // owned and current already: nothing changes
      {3, 1, {}},                // locked simple: only the tap sound
      {18, 1, {}},               // locked legendary: only the tap sound
      {21, 1, {"unlock 21"}},    // locked secret: how to unlock it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tap);
    // Each case starts from a fresh profile, so the car chosen in one case is not the current one
    // in the next.
    Profile({{"vehicleId", 1}, {"availableVehiclesList", {1, 2}}});
    opened.clear();
    VehiclesWindow* w = Open();
    w->vehiclesScrollView->content->anchoredPosition.y = 0;
    const engine::Rect card = RectOf(CardPath(c.tap));
    // Scrolls the card into reach of the tap, its top 10 below the top of the view. With the
    // view's top at 500 and the card's top at -180, the content moves by 500 + 180 - 10 = 670 and
    // the card's top lands at 490. Both must be measured at the position the shift is added to.
    w->vehiclesScrollView->content->anchoredPosition.y +=
        (RectOf("container/Layout/Scroll").y + RectOf("container/Layout/Scroll").height) - (card.y + card.height) - 10.f;
    Frames(2);
    // Silences the window's source first, so a sound that plays afterwards comes from the tap.
    w->audioSource->Stop();
    ASSERT_EQ(Script("tap Car_" + std::to_string(c.tap) + "\nframes 2\n"), std::nullopt);
    EXPECT_TRUE(w->audioSource->isPlaying()) << "every tap sounds";
    EXPECT_EQ(player_->VehicleId(), c.vehicleAfter);
    EXPECT_EQ(Saved()["vehicleId"], c.vehicleAfter) << "the choice is saved";
    EXPECT_EQ(opened, c.opened);
    const json d = Dump();
    // Both owned cars are checked, so the old card must lose its marker when the new one gets it.
    for (int id : {1, 2}) {
      EXPECT_EQ(d["images"].contains(CardPath(id) + "/Marker"), id == c.vehicleAfter) << id;
      EXPECT_EQ(d["images"][CardPath(id)], id == c.vehicleAfter ? "CardCurrentSimple" : "CardUnlockedSimple") << id;
    }
    w->HideNow();
    Frame();
  }
}

// ---- buying -----------------------------------------------------------------------------

TEST_F(VehiclesWindowTest, TheBuyButtonShowsWhileACarIsLeftAndSaysHowManyCoinsAreMissing) {
  // Both cases that show the button own just car 1, so one price serves them: with no coins the
  // whole price is lacking, with price - 1 coins exactly 1.
  const int price = game::VehicleAssets::GetBuyNextVehiclePrice(0);
  std::vector<int> allButSecret;
  // Cars 19 to 22 are secret and not for sale, so owning 1 to 18 is enough to hide the button,
  // even with 99999 coins and four cars still locked.
  for (int id = 1; id <= 18; ++id) allButSecret.push_back(id);
  const struct {
    const char* name;
    json profile;
    bool shown;
    std::vector<std::string> opened;
  } cases[] = {
      {"no coins", {{"softCurrency", 0}}, true, {"need " + std::to_string(price)}},
      {"one coin short", {{"softCurrency", price - 1}}, true, {"need 1"}},
      {"every buyable car owned", {{"softCurrency", 99999}, {"availableVehiclesList", allButSecret}}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Profile(c.profile);
    opened.clear();
    VehiclesWindow* w = Open();
    const json d = Dump();
    EXPECT_EQ(d["images"].contains("container/Layout/Footer/BuyButton"), c.shown);
    // Without a button there is nothing to tap; the window is still hidden, so that the next case
    // opens it afresh.
    if (!c.shown) {
      w->HideNow();
      Frame();
      continue;
    }
    EXPECT_EQ(d["texts"]["container/Layout/Footer/BuyButton/Price"], std::to_string(price));
    // Taken before the tap to show that a refused purchase costs nothing.
    const int coins = player_->SoftCurrency();
    ASSERT_EQ(Script("tap BuyButton\nframes 2\n"), std::nullopt);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(player_->SoftCurrency(), coins) << "nothing bought";
    EXPECT_EQ(player_->GetAvailableVehiclesCount(), 1);
    w->HideNow();
    Frame();
  }
}

TEST_F(VehiclesWindowTest, APurchaseRefreshesEveryPageAndMakesTheNewCarCurrent) {
  Profile({{"vehicleId", 1}, {"availableVehiclesList", {1}}, {"softCurrency", 5000}});
  VehiclesWindow* w = Open();
  const json before = Dump();
  EXPECT_EQ(before["texts"]["container/Layout/Footer/Owned/Amount"], "1/22");
  EXPECT_EQ(before["texts"]["container/Layout/TopBar/Coins/Amount"], "5000");
  // Has to be read before the tap: afterwards the same call gives the price of the next car.
  const int price = game::VehicleAssets::GetBuyNextVehiclePrice();
  ASSERT_EQ(Script("tap BuyButton\nframes 2\n"), std::nullopt);
  ASSERT_EQ(player_->GetAvailableVehiclesCount(), 2);
  // Counts on a new car being added at the end of the owned list. Its id is looked up, not fixed,
  // so the test holds whichever car the draw gives.
  const int bought = player_->GetAvailableVehiclesIds().back();
  EXPECT_EQ(player_->VehicleId(), bought);
  EXPECT_EQ(opened, std::vector<std::string>{"bought " + std::to_string(bought) + " roulette"});
  const json d = Dump();
  const auto* vehicle = game::VehicleAssets::GetVehicleEntity(bought);
  const std::string rarity = kRarityNames[static_cast<int>(vehicle->Rarity)];
  EXPECT_EQ(d["images"][CardPath(bought)], "CardCurrent" + rarity);
  EXPECT_EQ(d["images"][CardPath(bought) + "/Marker"], "Marker" + rarity);
  EXPECT_TRUE(d["images"].contains(CardPath(bought) + "/Picture"));
  // The old car stays owned, so its card goes back to the unlocked look and not to the locked one.
  EXPECT_EQ(d["images"][CardPath(1)], "CardUnlockedSimple");
  EXPECT_FALSE(d["images"].contains(CardPath(1) + "/Marker"));
  EXPECT_EQ(d["texts"]["container/Layout/Footer/Owned/Amount"], "2/22");
  EXPECT_EQ(d["texts"]["container/Layout/TopBar/Coins/Amount"], std::to_string(5000 - price));
  // Car 1 already counts on the simple page, so a simple car makes it "( 2/8 )". On another page
  // the new car is the first, for example "( 1/5 )" for a rare one.
  EXPECT_EQ(d["texts"][kContent + "Page_" + std::to_string(static_cast<int>(vehicle->Rarity)) + "/Title/Amount"],
            vehicle->Rarity == EVehicleRarity::SIMPLE ? "( 2/8 )" : "( 1/" + std::to_string(
                game::VehicleAssets::GetVehiclesEntityListByRarity(vehicle->Rarity)->size()) + " )");
  EXPECT_EQ(d["texts"]["container/Layout/Footer/BuyButton/Price"], std::to_string(game::VehicleAssets::GetBuyNextVehiclePrice()))
      << "the next car's price";
  EXPECT_TRUE(w->visible());
}

TEST_F(VehiclesWindowTest, ACarHandedOverWhileShownIsSelectedAndAnnouncedAndAHiddenGarageListensToNothing) {
  // Car 19 waits in the unlocked list and is not yet owned; opening the garage moves it over,
  // which is why the footer then reads 2 of 22.
  Profile({{"unlockedVehiclesList", {19}}});
  VehiclesWindow* w = Open();
  EXPECT_EQ(opened, std::vector<std::string>{"bought 19"}) << "the waiting car is handed over at the show";
  EXPECT_EQ(player_->VehicleId(), 19);
  const json d = Dump();
  EXPECT_EQ(d["images"][CardPath(19)], "CardCurrentSecret");
  EXPECT_EQ(d["texts"][kContent + "Page_4/Title/Amount"], "( 1/4 )");
  EXPECT_EQ(d["texts"]["container/Layout/Footer/Owned/Amount"], "2/22");
  opened.clear();
  // The ids run from 1 to 22, so 77 has no entry; the window must neither announce it nor change
  // the current car.
  player_->onVehicleUnlocked.Raise(77, false);  // no such car
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(player_->VehicleId(), 19);
  w->HideNow();
  // Car 1 is a real car that a listening window could select and announce, so silence here shows
  // that the hidden window no longer reacts.
  player_->onVehicleUnlocked.Raise(1, false);
  EXPECT_TRUE(opened.empty());
}

TEST_F(VehiclesWindowTest, TheCoinTotalFollowsTheProfileWhileShown) {
  Profile({{"softCurrency", 40}});
  Open();
  // The profile changes with no reopening in between: 40 + 25 has to reach the window that is
  // already on screen.
  player_->AddSoftCurrency(25, false);
  EXPECT_EQ(Dump()["texts"]["container/Layout/TopBar/Coins/Amount"], "65");
}

// ---- where the list opens ---------------------------------------------------------------

TEST_F(VehiclesWindowTest, TheListOpensWithTheCurrentCarInViewAndTheKeysOnIt) {
  for (const engine::Vector2 screen : {engine::Vector2{1280, 720}, engine::Vector2{1024, 768}, engine::Vector2{2560, 1080}}) {
    engine::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    // Car 1 opens the list; the others are the last cars of the five rarities, 22 being the very
    // end, where scrolling too far would show.
    for (int current : {1, 8, 13, 16, 18, 22}) {
      SCOPED_TRACE(std::to_string(current) + " at " + std::to_string(static_cast<int>(screen.x)));
      Profile({{"vehicleId", current}, {"availableVehiclesList", {1, current}}});
      VehiclesWindow* w = Open();
      const engine::Rect view = RectOf("container/Layout/Scroll"), card = RectOf(CardPath(current));
      // The card must lie wholly inside the view, with one unit of slack for rounding.
      EXPECT_GE(card.y, view.y - 1.f);
      EXPECT_LE(card.y + card.height, view.y + view.height + 1.f);
      const engine::Rect content = w->vehiclesScrollView->content->rect();
      // The content may rise above the view by no more than the part that doesn't fit: a list 1000
      // high in a view 400 high by at most 600. A list shorter than the view may not rise at all.
      EXPECT_LE(content.y + content.height, view.y + view.height + std::max(0.f, content.height - view.height) + 1.f);
      EXPECT_GE(content.y, std::min(view.y, content.y) - 1.f);
      EXPECT_LE(content.y, view.y + 1.f) << "never scrolled past the end";
      ASSERT_NE(w->defaultFocus, nullptr);
      EXPECT_EQ(w->defaultFocus->name(), "Car_" + std::to_string(current));
      const float y = w->vehiclesScrollView->content->anchoredPosition.y;
      // A list opened beyond its limits would be drawn back over the following frames, so an
      // unchanged position after ten of them shows that it opened within them.
      Frames(10);
      EXPECT_FLOAT_EQ(w->vehiclesScrollView->content->anchoredPosition.y, y) << "no elastic pull moves it";
      w->HideNow();
      Frame();
    }
  }
}

// ---- tabs and buttons -------------------------------------------------------------------

TEST_F(VehiclesWindowTest, TabsAndButtonsLeadWhereTheySay) {
  Profile({});
  VehiclesWindow* w = Open();
  game::MainLobbyButtonGroup* tabs = w->mainLobbyButtonGroup;
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->Item(game::EMainLobbyButton::GARAGE)->selectionType, game::EButtonSelectionType::ACTIVE);
  EXPECT_EQ(tabs->Item(game::EMainLobbyButton::RACE)->selectionType, game::EButtonSelectionType::INACTIVE);
  // Neither tap may close the window: the first is on the tab already active, the second opens the
  // settings over the garage.
  ASSERT_EQ(Script("tap GarageTab\nframes 2\ntap SettingsButton\nframes 2\n"), std::nullopt);
  EXPECT_TRUE(w->visible()) << "its own tab keeps it open";
  EXPECT_EQ(opened, std::vector<std::string>{"settings"});
  const struct {
    const char* tap;
    std::vector<std::string> opens;
  } leaves[] = {{"RaceTab", {}}, {"CloseButton", {}}, {"LevelsTab", {"tracks"}}};
  // Each of these closes the garage, so it is opened again at the top of the loop. Only the levels
  // tab calls a hook; for the other two the log must stay empty.
  for (const auto& leave : leaves) {
    SCOPED_TRACE(leave.tap);
    opened.clear();
    Open();
    ASSERT_EQ(Script(std::string("tap ") + leave.tap + "\nframes 2\n"), std::nullopt);
    EXPECT_FALSE(w->visible());
    EXPECT_EQ(opened, leave.opens);
    EXPECT_EQ(w->vehiclesScrollView->content->transform().childCount(), 0u) << "the pages went with the window";
  }
}

TEST_F(VehiclesWindowTest, ThePagesAreBuiltAfreshAtEveryShow) {
  Profile({});
  VehiclesWindow* w = Open();
  EXPECT_EQ(Dump()["images"][CardPath(2)], "CardLockedSimple");
  w->HideNow();
  Frame();
  // The profile changes while the garage is hidden, so a card kept from the first showing would
  // still be the locked one.
  Profile({{"vehicleId", 2}, {"availableVehiclesList", {1, 2}}});
  Open();
  EXPECT_EQ(Dump()["images"][CardPath(2)], "CardCurrentSimple");
  // Still read through the first pointer, as the window outlives its hiding. Five children, one
  // per rarity; pages left over from before would make it ten.
  EXPECT_EQ(w->vehiclesScrollView->content->transform().childCount(), 5u) << "no page of the last showing is left";
}

// ---- the start scene's rarity graphics --------------------------------------------------

TEST_F(VehiclesWindowTest, EveryRarityHasItsCardBacksAndMarkerOnTheGarageSheet) {
  std::ifstream in(fs::path(RIDGELINE_RESOURCES) / "UI/Garage/Sheet.json");
  const json sheet = json::parse(in);
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(kRarityNames[r]);
    // These entries come from the scene file through SetUp, so the loop checks the scene against
    // the sheet: a region renamed in one of them alone fails here.
    const game::VehicleRarityGraphics* g = game::VehicleRarityGraphics::Find(static_cast<EVehicleRarity>(r));
    ASSERT_NE(g, nullptr);
    const std::string rarity = kRarityNames[r];
    // Pairs each look with the region it must name, such as "CardLockedEpic" for the locked back
    // of rarity 2.
    const std::pair<const game::SheetSprite*, std::string> looks[] = {{&g->lockedBack, "CardLocked" + rarity},
                                                                     {&g->unlockedBack, "CardUnlocked" + rarity},
                                                                     {&g->currentBack, "CardCurrent" + rarity},
                                                                     {&g->currentMarkerBack, "Marker" + rarity}};
    for (const auto& [sprite, region] : looks) {
      EXPECT_EQ(sprite->sprite.path, "UI/Garage/Sheet");
      EXPECT_EQ(sprite->region, region);
      EXPECT_TRUE(sheet["regions"].contains(region)) << region;
    }
  }
}

// ---- fit --------------------------------------------------------------------------------

TEST_F(VehiclesWindowTest, EveryTextFitsAndNothingRunsUnderTheBarsInEveryShapeAndLanguage) {
  // Every car owned, so every name shows, and the buy button shown on a second pass.
  std::vector<int> all;
  for (int id = 1; id <= 22; ++id) all.push_back(id);
  for (const engine::Vector2 screen : {engine::Vector2{1280, 720}, engine::Vector2{1024, 768}, engine::Vector2{2560, 1080}}) {
    engine::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    for (int language = 0; language < game::LANGUAGE_COUNT; ++language) {
      game::GlobalSettingsController::Current().Language.ChangeValue(static_cast<game::ELanguage>(language));
      const std::string where = std::to_string(static_cast<int>(screen.x)) + "x" +
                                std::to_string(static_cast<int>(screen.y)) + " " +
                                std::string(game::LanguageName(static_cast<game::ELanguage>(language)));
      // The first profile has nothing left to buy, so the button is hidden and all names show; the
      // second owns one car and brings the button back. Six digits of coins make the total a wide
      // text.
      for (const json& profile : {json{{"availableVehiclesList", all}, {"softCurrency", 123456}},
                                  json{{"availableVehiclesList", {1}}, {"softCurrency", 123456}}}) {
        Profile(profile);
        VehiclesWindow* w = Open();
        // The count that comes back must be at least 12, so the check can't pass because hardly
        // any text was looked at.
        EXPECT_GE(ExpectShownTextsFit(w->gameObject(), where), 12) << where;
        const engine::Rect view = RectOf("container/Layout/Scroll"), bar = RectOf("container/TabBar"),
                           top = RectOf("container/Layout/TopBar"), footer = RectOf("container/Layout/Footer");
        // From the bottom up: tab bar, footer, list, top bar. Each must end before the next
        // begins, with half a unit of slack for rounding.
        EXPECT_GE(footer.y, bar.y + bar.height - 0.5f) << where;
        EXPECT_GE(view.y, footer.y + footer.height - 0.5f) << where;
        EXPECT_LE(view.y + view.height, top.y + 0.5f) << where;
        // Relies on Find returning the button while it is hidden too; its own active flag then
        // tells the two profiles apart.
        if (Find("container/Layout/Footer/BuyButton")->activeSelf()) {
          const engine::Rect owned = RectOf("container/Layout/Footer/Owned"), buy = RectOf("container/Layout/Footer/BuyButton");
          EXPECT_LE(owned.x + owned.width, buy.x) << where << ": the count runs into the buy button";
        }
        const engine::Rect coins = RectOf("container/Layout/TopBar/Coins"), title = RectOf("container/Layout/TopBar/Title");
        EXPECT_LE(title.x + title.width, coins.x + 0.5f) << where;
        // Car 1 is the first card of the first page, so it shows whether the cards are cut off at
        // the left edge.
        const engine::Rect first = RectOf(CardPath(1));
        EXPECT_GE(first.x, view.x) << where;
        w->HideNow();
        Frame();
      }
    }
  }
  game::GlobalSettingsController::Current().Language.ChangeValue(game::ELanguage::ENGLISH);
}

// ---- the show-window command ------------------------------------------------------------

TEST_F(VehiclesWindowTest, ShowWindowOpensTheGarageAndTakesNoArgument) {
  // The surplus argument has to be refused while the script is being parsed, before any step runs;
  // the failure line is reached only if nothing was thrown.
  try {
    engine::AutomationScript::Parse("show-window VehiclesWindow 2\n", "garage.auto");
    ADD_FAILURE() << "the script was read";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("show-window VehiclesWindow takes no"), std::string::npos) << e.what();
  }
  // Opens the garage through the command alone, without Open(), so the visibility below is the
  // command's doing.
  ASSERT_EQ(Script("show-window VehiclesWindow\nframes 2\n"), std::nullopt);
  EXPECT_TRUE(VehiclesWindow::IsVisible());
}

}  // namespace
