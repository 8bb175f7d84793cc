// The level list, built from its real templates and read through the same `dump window`
// the scenario scripts use: what the pack titles say about a locked pack, how each tile
// shows its track, what a tap on a tile leads to (and that a drag ending on one leads
// nowhere, played through the event system with touches), where the list opens, the stars
// total, the tabs and buttons, the cars handed over while it shows, and that every text
// fits in 16:9, 4:3 and 21:9 in every language.
#include <gtest/gtest.h>
#include <unistd.h>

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
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/audio/GlobalAudioController.h"
#include "game/audio/SoundPreset.h"
#include "game/audio/WindowsSounds.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TrackAssets.h"
#include "game/common/GameFlow.h"
#include "game/common/GlobalConstantsController.h"
#include "game/common/PlatformUtils.h"
#include "game/menus/MainLobbyButtonGroup.h"
#include "game/menus/TrackInfoWindow.h"
#include "game/menus/TracksWindow.h"
#include "game/menus/TracksWindowItems.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/profile/Player.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/MenusTestKit.h"
#include "tests/game/ProfileTestSupport.h"
#include "tests/game/TextFitCheck.h"

namespace {

namespace fs = std::filesystem;
using game::ETrackPackUnlockCondition;
using game::Player;
using game::TrackInfoWindow;
using game::TracksWindow;
using nlohmann::json;
using ridgeline_test::Track;

// Path from the window's root to the list's rows. It serves both as an argument of Find and as the
// start of the keys in a dump, since the two name an object by the same path.
const std::string kContent = "container/Layout/Scroll/Content/";

/// Records where the list sends the player.
class FlowSpy : public game::IGameFlow {
 public:
  // The spy reports an active lobby whatever is asked of it, and the other ways out of the lobby
  // do nothing, so a tap that took one of them would show as an empty `loads`.
  const game::TrackEntity* CurrentTrack() const override { return nullptr; }
  bool IsLockedDrivingControl() const override { return false; }
  void LockedDrivingControl(bool) override {}
  game::EGlobalStageType CurrentStageType() const override { return game::EGlobalStageType::LOBBY; }
  game::EGlobalStageStatus CurrentStageStatus() const override { return game::EGlobalStageStatus::ACTIVE; }
  game::EGlobalStageType NextStageType() const override { return game::EGlobalStageType::UNDEFINED; }
  float LoadingProgress() const override { return 100.f; }
  void LoadTrack(int32_t trackId) override { loads.push_back(trackId); }
  void LoadNextTrack(int32_t) override {}
  void LoadLastUnplayedTrack() override {}
  void LoadGeneratedTrack() override {}
  void LoadLobbyMenu(game::LobbySubWindow) override {}
  void LeaveForLobby(const std::string&) override {}

  std::vector<int> loads;
};

/// The game's own catalogue in shape: packs of 4, 4, 4, 7, 7, 7, 7 tracks, pack 1 open,
/// packs 2–4 and 6 opened by the pack before, 5 and 7 by 38 and 66 stars.
std::vector<game::TrackEntity> GameLikeCatalogue() {
  std::vector<game::TrackEntity> out;
  const struct {
    int tracks;
    ETrackPackUnlockCondition condition;
    // The number of the pack to complete for TRACK_SET, the stars to earn for STARS, and 0 for
    // NONE.
    int value;
  } packs[] = {{4, ETrackPackUnlockCondition::NONE, 0},      {4, ETrackPackUnlockCondition::TRACK_SET, 1},
               {4, ETrackPackUnlockCondition::TRACK_SET, 2}, {7, ETrackPackUnlockCondition::TRACK_SET, 3},
               {7, ETrackPackUnlockCondition::STARS, 38},    {7, ETrackPackUnlockCondition::TRACK_SET, 5},
               {7, ETrackPackUnlockCondition::STARS, 66}};
  // Ids are pack × 100 + place in the pack: the third track of pack 5 is 503. The tests lean on
  // this when they name tiles and when they get a pack as id / 100. The seven packs make 40
  // tracks.
  for (int p = 0; p < 7; ++p)
    for (int t = 1; t <= packs[p].tracks; ++t)
      out.push_back(Track((p + 1) * 100 + t, p + 1, packs[p].condition, packs[p].value));
  return out;
}

/// Records of every track of packs 1..`lastPack` completed with `stars` stars.
json Completed(int lastPack, int stars = 3) {
  // `lastPack` 0 gives an empty list. Goals follow the stars from the first on, so 1 star sets
  // only firstGoal. The profile's trackStars is a separate value that tests set by hand:
  // Completed(4, 1) makes 19 records of one star, used beside a total of 24.
  json list = json::array();
  for (const game::TrackEntity& t : GameLikeCatalogue())
    if (t.Pack <= lastPack)
      list.push_back({{"id", t.Id}, {"passingTime", 20000}, {"starsAmount", stars}, {"completed", true},
                      {"firstGoal", stars > 0}, {"secondGoal", stars > 1}, {"thirdGoal", stars > 2}});
  return list;
}

// The game's templates, texts and constants (packs 1–3 are the tutorial, pack 1 comes
// before the lobby), a catalogue the test chooses, a profile read from a file, a tap sound
// of its own (no open or close sounds, so a played sound is a tap) and the window manager.
class TracksWindowTest : public menus_test::MenuStageTest {
 protected:
  void SetUp() override {
    engine::GameObject* globals = OpenStage("tracks", 1280, 720);
    engine::Renderer::Current();
    engine::AudioSystem::Install(*engine_, false);
    game::GlobalSettingsController::Current().Language.value = game::ELanguage::ENGLISH;
    globals->AddComponent<game::GlobalAudioController>();
    auto* tap = engine::GameObject::Create("Tap", &globals->transform())->AddComponent<game::SoundPreset>();
    tap->Variants = {game::SoundVariant{.Clip = {"Sounds/UI/ButtonTap1"}}};
    globals->AddComponent<game::WindowsSounds>()->buttonTap = tap;
    ridgeline_test::LoadTracks(GameLikeCatalogue());
    ridgeline_test::LoadVehicles({ridgeline_test::Vehicle(1, game::EVehicleRarity::SIMPLE),
                                  ridgeline_test::Vehicle(2, game::EVehicleRarity::RARE)});
    Player::ResetServices();
    // The clock and the random choice are fixed before the player is made, so that results do not
    // depend on when the test runs: the time stands at day 100 and randomRange returns its lower
    // bound.
    Player::services().localNowTicks = [] { return ridgeline_test::DayTicks(100); };
    Player::services().randomRange = [](int min, int) { return min; };
    player_ = std::make_unique<Player>();
    Player::SetCurrent(player_.get());
    AddWindowManager();
    previousFlow_ = game::GameFlow::Current();
    game::GameFlow::SetCurrent(&flow_);
    // Filled by position, in the order of the members of Hooks: settings, vehicles, bought. The
    // first two have the same type, so a swap would compile and restore the wrong hooks.
    savedHooks_ = {TracksWindow::openSettingsWindow, TracksWindow::openVehiclesWindow,
                   TracksWindow::openVehicleBoughtWindow};
    TracksWindow::openSettingsWindow = [this] { opened.push_back("settings"); };
    TracksWindow::openVehicleBoughtWindow = [this](int id, bool roulette) {
      opened.push_back("bought " + std::to_string(id) + (roulette ? " roulette" : ""));
    };
    Frame();
  }

  void TearDown() override {
    // The windows go first, with a frame for their destruction, while the player, the hooks and
    // the flow they work with are still in place.
    TracksWindow::DestroyWindow();
    TrackInfoWindow::DestroyWindow();
    Frame();
    TracksWindow::openSettingsWindow = savedHooks_.settings;
    TracksWindow::openVehiclesWindow = savedHooks_.vehicles;
    TracksWindow::openVehicleBoughtWindow = savedHooks_.bought;
    game::GameFlow::SetCurrent(previousFlow_);
    game::PlatformUtils::SetSaveBeforeExit(nullptr);
    // The current player is cleared before the object is deleted, so that the global pointer does
    // not outlive it.
    Player::SetCurrent(nullptr);
    player_.reset();
    Player::ResetServices();
    CloseStage([] {
      game::TrackAssets::Unload();
      game::VehicleAssets::Unload();
      game::GlobalSettingsController::ResetForTests();
      engine::Screen::SetSize(1280, 720);
    });
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  /// The profile as earlier sessions left it, read afresh.
  void Profile(json data) {
    // Fills in a car only where the test gave none; an empty argument becomes an object with just
    // these two keys.
    if (!data.contains("vehicleId")) data["vehicleId"] = 1;
    if (!data.contains("availableVehiclesList")) data["availableVehiclesList"] = {1};
    fs::create_directories(dir_ / "Data");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when Load reads it.
    std::ofstream(dir_ / "Data/PlayerData.json") << data.dump();
    player_->Load();
  }

  TracksWindow* Open() {
    // Also used on a list that is already shown, and after HideNow, when the same window object
    // comes back: tests go on using the pointer from their first Open.
    TracksWindow* w = TracksWindow::ShowWindow();
    Frames(2);
    return w;
  }

  /// Runs `text` as a script to its end, a frame per step; the failure, if any.
  std::optional<std::string> Script(const std::string& text, std::string* out = nullptr) {
    // Parsing comes before the capture, because it throws on a bad script and would otherwise
    // leave stdout captured.
    engine::Automation script(engine::AutomationScript::Parse(text, "tracks.auto"));
    ::testing::internal::CaptureStdout();
    // The engine gets a frame after each step, so the effect of a tap can show before the next
    // step. Scripts have to end within these 200 steps, waits included.
    for (int i = 0; i < 200 && !script.finished() && !script.failed(); ++i) {
      script.Step();
      Frame();
    }
    // The capture is ended before either return; googletest allows only one capture of stdout at a
    // time.
    const std::string printed = ::testing::internal::GetCapturedStdout();
    if (out) *out = printed;
    if (script.failed()) return script.failure();
    return std::nullopt;
  }

  /// What `dump window TracksWindow` prints, parsed.
  json Dump() {
    std::string out;
    if (auto failure = Script("dump window TracksWindow\n", &out)) {
      // ADD_FAILURE and not an ASSERT, which returns without a value and so cannot be used in a
      // function that has a result.
      ADD_FAILURE() << *failure;
      return nullptr;
    }
    const std::string prefix = "DUMP window ";
    const size_t at = out.find(prefix);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no dump in: " << out;
      return nullptr;
    }
    // Takes the rest of the line after the prefix, so the dump has to be on one line. With the 12
    // characters of the prefix at 0 and the line's end at 40, the 28 characters from 12 on are
    // parsed.
    return json::parse(out.substr(at + prefix.size(), out.find('\n', at) - at - prefix.size()));
  }

  engine::GameObject* Find(const std::string& path) {
    TracksWindow* w = TracksWindow::instance();
    engine::Transform* t = w ? w->transform().Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  engine::Rect RectOf(const std::string& path) {
    engine::GameObject* go = Find(path);
    // A missing object is reported here and gives an empty rectangle, so the test goes on instead
    // of reading through a null pointer.
    EXPECT_NE(go, nullptr) << path;
    return go ? go->GetComponent<engine::RectTransform>()->rect() : engine::Rect{};
  }
  engine::Rect ViewRect() { return RectOf("container/Layout/Scroll"); }
  /// Scrolls the list as a player would until the top of the row at `path` heads the view.
  void ScrollTo(const std::string& path) {
    engine::ScrollRect* scroll = TracksWindow::instance()->tracksScrollView;
    const engine::Rect row = RectOf(path), view = ViewRect();
    // Moves the content by the distance from the row's top to the view's top; y grows upwards.
    // With the view from 100 to 600 and the row from 300 to 350, the content goes up by 600 − 350
    // = 250.
    scroll->content->anchoredPosition.y += (view.y + view.height) - (row.y + row.height);
    scroll->StopMovement();
    Frames(2);
  }

  /// A touch of finger 3 at a point in canvas pixels of the window.
  void Touch(engine::TouchPhase phase, engine::Vector2 canvasPoint) {
    const float scale = TracksWindow::instance()->GetCanvas()->scaleFactor();
    // The window's rectangles are in canvas pixels and the input takes screen pixels: at a scale
    // of 1.5 the point 100, 200 is queued as 150, 300.
    engine::Input::QueueTouch(phase, 3, canvasPoint * scale);
    // A frame for each phase, so that a press and its release are not read in the same frame.
    Frame();
  }
  static engine::Vector2 Centre(const engine::Rect& r) { return {r.x + r.width / 2.f, r.y + r.height / 2.f}; }

  std::unique_ptr<Player> player_;
  FlowSpy flow_;
  // What the window asked to open, in order, written by the replaced hooks: "settings", "bought 2"
  // or "garage".
  std::vector<std::string> opened;

 private:
  struct Hooks {
    std::function<void()> settings, vehicles;
    std::function<void(int, bool)> bought;
  } savedHooks_;
  game::IGameFlow* previousFlow_ = nullptr;
};

// ---- the rows -----------------------------------------------------------------------

TEST_F(TracksWindowTest, EveryPackIsATitleRowAndAPageInPackOrderEvenWithAGapInTheIds) {
  // Packs 1, 2 and 4: the catalogue holds three packs, and pack 4 is not left out.
  ridgeline_test::LoadTracks({Track(101, 1), Track(102, 1), Track(201, 2), Track(401, 4), Track(402, 4), Track(403, 4)});
  TracksWindow* w = Open();
  ASSERT_NE(w, nullptr);
  std::vector<std::string> rows;
  for (game::AbstractUIItem* row : w->tracksList) rows.push_back(row->gameObject()->name());
  EXPECT_EQ(rows, (std::vector<std::string>{"Pack_1", "Page_1", "Pack_2", "Page_2", "Pack_4", "Page_4"}));
  const json d = Dump();
  EXPECT_EQ(d["texts"][kContent + "Pack_4/Band/Title"], "Pack 4");
  for (const char* tile : {"Page_1/Tile_101", "Page_1/Tile_102", "Page_2/Tile_201", "Page_4/Tile_403"})
    EXPECT_TRUE(d["images"].contains(kContent + tile + "/Back")) << tile;
}

TEST_F(TracksWindowTest, ALockedPackSaysHowManyMoreStarsOrWhichPackOpensIt) {
  // Both texts empty means the pack is open. The missing stars are counted from trackStars: 38 −
  // 24 = 14, though the 19 one-star records beside it add up to 19. In the case of pack 6 the 40
  // stars open pack 5, yet pack 6 waits for pack 5 to be completed. A completed pack 1 opens pack
  // 2 even with no stars earned.
  const struct {
    const char* name;
    json profile;
    int pack;
    std::optional<std::string> starsText, tracksetText;
  } cases[] = {
      {"24 stars of 38", {{"trackStars", 24}, {"trackDataList", Completed(4, 1)}}, 5, "Earn 14 more ★ to unlock",
       std::nullopt},
      {"37 stars of 38", {{"trackStars", 37}, {"trackDataList", Completed(4, 1)}}, 5, "Earn 1 more ★ to unlock",
       std::nullopt},
      {"38 stars open it", {{"trackStars", 38}, {"trackDataList", Completed(4, 1)}}, 5, std::nullopt, std::nullopt},
      {"pack 1 not completed", {{"trackStars", 0}}, 2, std::nullopt, "Complete pack 1 to unlock"},
      {"pack 5 not completed names pack 5", {{"trackStars", 40}, {"trackDataList", Completed(4, 1)}}, 6,
       std::nullopt, "Complete pack 5 to unlock"},
      {"pack 1 completed", {{"trackDataList", Completed(1, 0)}}, 2, std::nullopt, std::nullopt},
      {"an open pack", {{"trackStars", 0}}, 1, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Profile(c.profile);
    TracksWindow* w = Open();
    const json d = Dump();
    const std::string band = kContent + "Pack_" + std::to_string(c.pack) + "/Band/";
    EXPECT_EQ(d["texts"][band + "Title"], "Pack " + std::to_string(c.pack));
    // A dump lists only what is shown, so a missing key is how a hidden label is seen.
    EXPECT_EQ(d["texts"].contains(band + "StarsInfo/Label"), c.starsText.has_value());
    // Guarded because the json library does not allow reading a missing key of a const object.
    if (c.starsText) {
      EXPECT_EQ(d["texts"][band + "StarsInfo/Label"], *c.starsText);
    }
    EXPECT_EQ(d["texts"].contains(band + "TracksetInfo/Label"), c.tracksetText.has_value());
    if (c.tracksetText) {
      EXPECT_EQ(d["texts"][band + "TracksetInfo/Label"], *c.tracksetText);
    }
    const auto* title = Find(kContent + "Pack_" + std::to_string(c.pack))->GetComponent<game::TracksWindowTitleItem>();
    const bool locked = c.starsText || c.tracksetText;
    EXPECT_EQ(title->nameGroupBack->color, locked ? title->lockedColor : title->unlockedColor);
    // Hidden so that the next Open builds the rows from the next case's profile.
    w->HideNow();
    Frame();
  }
}

TEST_F(TracksWindowTest, ATitleRowSpeaksTheNewLanguageAtOnce) {
  Profile({{"trackStars", 24}, {"trackDataList", Completed(4, 1)}});
  Open();
  // The list stays open: the title and the lock text have to change in the rows already built.
  game::GlobalSettingsController::Current().Language.ChangeValue(game::ELanguage::GERMAN);
  Frame();
  const json d = Dump();
  EXPECT_EQ(d["texts"][kContent + "Pack_5/Band/Title"], "Paket 5");
  EXPECT_EQ(d["texts"][kContent + "Pack_5/Band/StarsInfo/Label"], "Noch 14 ★ zum Freischalten");
  game::GlobalSettingsController::Current().Language.ChangeValue(game::ELanguage::ENGLISH);
}

TEST_F(TracksWindowTest, ATileShowsItsShortNameLockAndStars) {
  ridgeline_test::LoadTracks({Track(101, 1), Track(102, 1), Track(103, 1), Track(104, 1, ETrackPackUnlockCondition::NONE, 0,
                                                                                    false, /*goals=*/false),
                              Track(201, 2, ETrackPackUnlockCondition::STARS, 10)});
  // Track 102 has a record but is not completed, and must look like 101, which has none. Track 103
  // met its first and third goals: its stars fill from the left by their number, so stars 1 and 2
  // are full and star 3 is empty.
  Profile({{"trackStars", 2},
           {"trackDataList",
            {{{"id", 102}, {"starsAmount", 0}, {"completed", false}},
             {{"id", 103}, {"passingTime", 20000}, {"starsAmount", 2}, {"completed", true}, {"firstGoal", true},
              {"thirdGoal", true}}}}});
  const struct {
    const char* tile;
    const char* name;
    const char* back;
    std::vector<std::string> stars;  ///< empty: no star shown
    bool lock;
  } cases[] = {
      {"Page_1/Tile_101", "1.1", "TileUnlocked", {"StarSmallEmpty", "StarSmallEmpty", "StarSmallEmpty"}, false},
      {"Page_1/Tile_102", "1.2", "TileUnlocked", {"StarSmallEmpty", "StarSmallEmpty", "StarSmallEmpty"}, false},
      {"Page_1/Tile_103", "1.3", "TileCompleted", {"StarSmallFull", "StarSmallFull", "StarSmallEmpty"}, false},
      {"Page_1/Tile_104", "1.4", "TileUnlocked", {}, false},  // no goals, so no stars to earn
      {"Page_2/Tile_201", "2.1", "TileLocked", {}, true},
  };
  Open();
  const json d = Dump();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tile);
    const std::string back = kContent + c.tile + "/Back";
    EXPECT_EQ(d["texts"][back + "/Name"], c.name);
    EXPECT_FALSE(d["texts"].contains(back + "/Scene")) << "the scene's name is for debug builds";
    EXPECT_EQ(d["images"][back], c.back);
    for (int i = 0; i < 3; ++i) {
      const std::string star = back + "/Star" + std::to_string(i + 1);
      // A track without goals shows none of its three stars, not three empty ones.
      EXPECT_EQ(d["images"].contains(star), !c.stars.empty()) << star;
      if (!c.stars.empty()) {
        EXPECT_EQ(d["images"][star], c.stars[static_cast<size_t>(i)]) << star;
      }
    }
    EXPECT_EQ(d["images"].contains(back + "/Lock"), c.lock);
  }
}

TEST_F(TracksWindowTest, APageMakesNoTileForTheGeneratedTrack) {
  const int generatedId = game::GlobalConstantsController::Constants().GeneratedTrackId;
  game::TrackEntity generated = Track(generatedId, 1);
  // The generated track stands between the two others, so the page has to skip it and go on with
  // the next track.
  ridgeline_test::LoadTracks({Track(101, 1), generated, Track(102, 1)});
  const engine::Template* prefab = engine::Resources::LoadTemplate("Prefabs/UI/Menus/TracksWindowPage");
  ASSERT_NE(prefab, nullptr);
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto* page = engine::Instantiate(*prefab, &canvas->transform())->GetComponent<game::TracksWindowPageItem>();
  ASSERT_NE(page, nullptr);
  page->SetupPage({game::TrackAssets::GetTrackEntity(101), game::TrackAssets::GetTrackEntity(generatedId),
                   game::TrackAssets::GetTrackEntity(102)},
                  nullptr);
  std::vector<std::string> tiles;
  for (game::TracksWindowItem* tile : page->tracksItems) tiles.push_back(tile->gameObject()->name());
  EXPECT_EQ(tiles, (std::vector<std::string>{"Tile_101", "Tile_102"}));
  // Counts the objects as well as the list, so a tile that was made but left out of tracksItems
  // would show.
  EXPECT_EQ(page->tracksLayout->transform().childCount(), 2u);
}

// ---- taps on tiles ----------------------------------------------------------------------

TEST_F(TracksWindowTest, ATapStartsATrackOfTheFirstPackAndOpensTheCardOfAnyOther) {
  // Packs 1 to 3 completed leave packs 1 to 4 open, so the tiles of all the cases are unlocked and
  // only the pack decides between a start and a card.
  Profile({{"trackDataList", Completed(3, 1)}});
  const struct {
    int track;
    std::vector<int> loads;
    bool card;
  } cases[] = {{101, {101}, false}, {104, {104}, false}, {201, {}, true}, {304, {}, true}, {402, {}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.track);
    flow_.loads.clear();
    Open();
    // 304 / 100 = 3: the tile's pack is scrolled to the top so that the tile is in view for the
    // tap.
    ScrollTo(kContent + "Pack_" + std::to_string(c.track / 100));
    ASSERT_EQ(Script("tap Tile_" + std::to_string(c.track) + "\nframes 2\n"), std::nullopt);
    EXPECT_EQ(flow_.loads, c.loads);
    EXPECT_EQ(TrackInfoWindow::IsVisible(), c.card);
    if (c.card) {
      EXPECT_EQ(TrackInfoWindow::instance()->trackEntity->Id, c.track);
    }
    // The card goes before the list, and both are gone before the next case, so that it sees only
    // its own result.
    if (TrackInfoWindow::IsVisible()) TrackInfoWindow::instance()->HideNow();
    TracksWindow::instance()->HideNow();
    Frame();
  }
}

TEST_F(TracksWindowTest, ALockedTileOnlyPlaysTheTapSound) {
  Profile({{"trackDataList", Completed(1, 1)}});  // pack 3 waits for pack 2
  TracksWindow* w = Open();
  // Silence is checked before the tap because the tap's sound is the only one the test gives the
  // window; a source playing afterwards then shows that the locked tile answered.
  EXPECT_FALSE(w->audioSource->isPlaying()) << "the catalogue has no opening sound";
  ASSERT_EQ(Script("tap Tile_301\nframes 2\n"), std::nullopt);
  EXPECT_TRUE(w->audioSource->isPlaying());
  EXPECT_TRUE(flow_.loads.empty());
  EXPECT_FALSE(TrackInfoWindow::IsVisible());
  EXPECT_TRUE(w->visible());
}

TEST_F(TracksWindowTest, ADragThatEndsOnATileOpensNothingButATapDoes) {
  Profile({{"trackDataList", Completed(3, 1)}});
  TracksWindow* w = Open();
  engine::RectTransform* content = w->tracksScrollView->content;
  // With packs 1 to 3 completed the list opens at pack 4, so this tile is in view without
  // scrolling.
  const std::string tile = kContent + "Page_4/Tile_402";
  auto* scale = &Find(tile + "/Back")->transform();

  // Down on the tile: it shrinks. Up the screen past the drag threshold: the list follows
  // the finger and the tile lets go. Up with the tile still under the finger: nothing opens.
  const float before = content->anchoredPosition.y;
  engine::Vector2 at = Centre(RectOf(tile));
  Touch(engine::TouchPhase::Began, at);
  EXPECT_LT(scale->localScale().x, 1.f);
  // Six moves of 10 canvas pixels, one a frame, so the list follows a drag as it grows and not one
  // jump of 60.
  for (int i = 1; i <= 6; ++i) Touch(engine::TouchPhase::Moved, at + engine::Vector2{0.f, 10.f * static_cast<float>(i)});
  EXPECT_FLOAT_EQ(scale->localScale().x, 1.f);
  at += engine::Vector2{0.f, 60.f};
  const engine::Rect moved = RectOf(tile);
  // The release has to land on the tile; otherwise nothing opening would only show that the finger
  // had left it.
  ASSERT_TRUE(at.y > moved.y && at.y < moved.y + moved.height) << "the tile moved with the finger";
  Touch(engine::TouchPhase::Ended, at);
  Frames(3);
  EXPECT_NE(content->anchoredPosition.y, before) << "the list scrolled";
  EXPECT_FALSE(TrackInfoWindow::IsVisible());
  EXPECT_TRUE(flow_.loads.empty());

  // The same tile tapped without moving opens its card.
  w->tracksScrollView->StopMovement();
  // The list has scrolled, so the tile's centre is read again.
  at = Centre(RectOf(tile));
  Touch(engine::TouchPhase::Began, at);
  Touch(engine::TouchPhase::Ended, at);
  Frame();
  ASSERT_TRUE(TrackInfoWindow::IsVisible());
  EXPECT_EQ(TrackInfoWindow::instance()->trackEntity->Id, 402);
}

// ---- where the list opens -----------------------------------------------------------

TEST_F(TracksWindowTest, TheListOpensWithTheFirstUncompletedPacksTitleAtTheTopOfTheView) {
  const struct {
    const char* name;
    int completedPacks;
    std::optional<int> titleAtTop;  ///< none: the list's end in view
  } cases[] = {{"nothing completed", 0, 1}, {"pack 1 completed", 1, 2}, {"packs 1 to 3 completed", 3, 4},
               {"every pack completed", 7, std::nullopt}};
  for (const engine::Vector2 screen : {engine::Vector2{1280, 720}, engine::Vector2{1024, 768}, engine::Vector2{2560, 1080}}) {
    engine::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(static_cast<int>(screen.x)));
      // 99 stars pass both star conditions, 38 and 66, so only the completed tracks decide where
      // the list opens.
      Profile({{"trackStars", 99}, {"trackDataList", Completed(c.completedPacks)}});
      TracksWindow* w = Open();
      const engine::Rect view = ViewRect();
      if (c.titleAtTop) {
        const engine::Rect title = RectOf(kContent + "Pack_" + std::to_string(*c.titleAtTop));
        EXPECT_NEAR(title.y + title.height, view.y + view.height, 1.f);
      } else {
        const engine::Rect page = RectOf(kContent + "Page_7"), content = w->tracksScrollView->content->rect();
        EXPECT_NEAR(content.y, view.y, 1.f) << "scrolled to the end, no further";
        EXPECT_GE(page.y, view.y - 1.f);
        // With nothing left to complete, the last row stands in for the first uncompleted one.
        EXPECT_EQ(w->FirstUncompletedRow()->gameObject()->name(), "Page_7");
      }
      // It stays there: no elastic pull moves it afterwards.
      const float y = w->tracksScrollView->content->anchoredPosition.y;
      Frames(10);
      EXPECT_FLOAT_EQ(w->tracksScrollView->content->anchoredPosition.y, y);
      w->HideNow();
      Frame();
    }
  }
}

// ---- the stars total, the tabs and buttons -----------------------------------------

TEST_F(TracksWindowTest, TheStarsTotalFollowsTheProfileWhileShown) {
  Profile({{"trackStars", 24}});
  TracksWindow* w = Open();
  const std::string amount = "container/Layout/TopBar/Stars/Amount";
  EXPECT_EQ(Dump()["texts"][amount], "24");
  // 24 + 3 = 27 must appear without a new show. The star added later, while the list is hidden, is
  // picked up by the next show: 28.
  player_->AddTrackStars(3, false);
  EXPECT_EQ(Dump()["texts"][amount], "27");
  w->HideNow();
  player_->AddTrackStars(1, false);
  Open();
  EXPECT_EQ(Dump()["texts"][amount], "28");
}

TEST_F(TracksWindowTest, TabsAndButtonsLeadWhereTheySay) {
  Profile({});
  // Set before the list is shown, because the garage tab gets its state at the show: further down
  // the hook is set again and the tab is found unlocked after another Open.
  TracksWindow::openVehiclesWindow = nullptr;  // a build without a garage: the tab is locked
  TracksWindow* w = Open();
  game::MainLobbyButtonGroup* tabs = w->mainLobbyButtonGroup;
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->Item(game::EMainLobbyButton::LEVELS)->selectionType, game::EButtonSelectionType::ACTIVE);
  EXPECT_EQ(tabs->Item(game::EMainLobbyButton::RACE)->selectionType, game::EButtonSelectionType::INACTIVE);
  EXPECT_EQ(tabs->Item(game::EMainLobbyButton::GARAGE)->selectionType, game::EButtonSelectionType::LOCKED)
      << "no garage";

  // The settings button is tapped last, which works only if the two taps before it left the window
  // open.
  ASSERT_EQ(Script("tap GarageTab\nframes 2\ntap LevelsTab\nframes 2\ntap SettingsButton\nframes 2\n"), std::nullopt);
  EXPECT_TRUE(w->visible()) << "a locked tab and the window's own tab keep it open";
  EXPECT_EQ(opened, std::vector<std::string>{"settings"});

  const struct {
    const char* tap;
    const char* opens;
  } leaves[] = {{"RaceTab", nullptr}, {"BackButton", nullptr}, {"GarageTab", "garage"}};
  TracksWindow::openVehiclesWindow = [this] { opened.emplace_back("garage"); };
  for (const auto& leave : leaves) {
    SCOPED_TRACE(leave.tap);
    opened.clear();
    // On the first pass the list is still open from above, so this is a show on top of a show; on
    // the later ones it comes back after the last tap closed it.
    Open();
    EXPECT_EQ(tabs->Item(game::EMainLobbyButton::GARAGE)->selectionType, game::EButtonSelectionType::INACTIVE);
    ASSERT_EQ(Script(std::string("tap ") + leave.tap + "\nframes 2\n"), std::nullopt);
    EXPECT_FALSE(w->visible());
    EXPECT_EQ(opened, leave.opens ? std::vector<std::string>{leave.opens} : std::vector<std::string>{});
    EXPECT_EQ(w->tracksScrollView->content->transform().childCount(), 0u) << "the rows went with the window";
  }
}

TEST_F(TracksWindowTest, TheBackKeyClosesACardFirstThenTheList) {
  engine::Input::BindButton("back", {"Escape"});
  Profile({{"trackDataList", Completed(1, 1)}});
  TracksWindow* w = Open();
  // Pack 2 is open, so the tap brings up a card. The wait lets it settle before the key, and the
  // 30 frames let it close before it is checked.
  ASSERT_EQ(Script("tap Tile_201\nwait 1\npress Escape\nframes 2\nrelease Escape\nframes 30\n"), std::nullopt);
  EXPECT_FALSE(TrackInfoWindow::IsVisible());
  EXPECT_TRUE(w->visible());
  ASSERT_EQ(Script("press Escape\nframes 2\nrelease Escape\nframes 2\n"), std::nullopt);
  EXPECT_FALSE(w->visible());
}

TEST_F(TracksWindowTest, TheListIsBuiltAfreshAtEveryShow) {
  Profile({});
  TracksWindow* w = Open();
  EXPECT_EQ(Dump()["images"][kContent + "Page_1/Tile_101/Back"], "TileUnlocked");
  w->HideNow();
  Frame();
  // The profile changes while the list is hidden, so the new looks have to come from the next
  // show.
  Profile({{"trackDataList", Completed(1, 2)}});
  Open();
  const json d = Dump();
  EXPECT_EQ(d["images"][kContent + "Page_1/Tile_101/Back"], "TileCompleted");
  EXPECT_EQ(d["images"][kContent + "Page_2/Tile_201/Back"], "TileUnlocked");
  // Seven packs with a title and a page each make 14 rows; a second set left behind would make 28
  // children.
  EXPECT_EQ(w->tracksList.size(), 14u);
  EXPECT_EQ(w->tracksScrollView->content->transform().childCount(), 14u) << "no rows of the last showing are left";
}

// ---- cars handed over ---------------------------------------------------------------

TEST_F(TracksWindowTest, ACarHandedOverWhileShownBecomesTheCurrentCarAndIsAnnounced) {
  Profile({{"unlockedVehiclesList", {2}}});
  Open();
  EXPECT_EQ(opened, std::vector<std::string>{"bought 2"}) << "the waiting car is handed over at the show";
  // If the second show subscribed again, the event raised below would be written down twice.
  Open();  // shown again while shown: it still answers each event once
  EXPECT_EQ(player_->VehicleId(), 2);
  opened.clear();
  player_->onVehicleUnlocked.Raise(1, true);
  EXPECT_EQ(opened, std::vector<std::string>{"bought 1 roulette"});
  EXPECT_EQ(player_->VehicleId(), 1);
  opened.clear();
  player_->onVehicleUnlocked.Raise(-1, false);  // the developers' unlock-all: no such car
  // The catalogue holds cars 1 and 2 only, so 77 has no car behind it and the current one must
  // stay.
  player_->onVehicleUnlocked.Raise(77, false);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(player_->VehicleId(), 1);
  TracksWindow::instance()->HideNow();
  // Car 2 exists and is not the current one, so only a list that has stopped listening keeps it
  // from being announced.
  player_->onVehicleUnlocked.Raise(2, false);
  EXPECT_TRUE(opened.empty()) << "a hidden list listens to nothing";
}

// ---- fit --------------------------------------------------------------------------------

TEST_F(TracksWindowTest, EveryTextFitsAndEveryPageIsOneRowInEveryShapeAndLanguage) {
  // Pack 2 locked by pack 1, pack 5 by stars: both lock texts show.
  Profile({{"trackStars", 3}});
  for (const engine::Vector2 screen : {engine::Vector2{1280, 720}, engine::Vector2{1024, 768}, engine::Vector2{2560, 1080}}) {
    engine::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    for (int language = 0; language < game::LANGUAGE_COUNT; ++language) {
      game::GlobalSettingsController::Current().Language.ChangeValue(static_cast<game::ELanguage>(language));
      const std::string where = std::to_string(static_cast<int>(screen.x)) + "x" +
                                std::to_string(static_cast<int>(screen.y)) + " " +
                                std::string(game::LanguageName(static_cast<game::ELanguage>(language)));
      TracksWindow* w = Open();
      // The floor of 40, as many as there are tiles with a name, keeps the check from passing on a
      // list with hardly any text.
      EXPECT_GE(ExpectShownTextsFit(w->gameObject(), where), 40) << where;
      const engine::Rect view = ViewRect(), bar = RectOf("container/TabBar"), top = RectOf("container/Layout/TopBar");
      // y grows upwards, so the view's bottom has to lie at or above the top edge of the tab bar.
      // Its own top may touch the top bar, with half a pixel for rounding.
      EXPECT_GE(view.y, bar.y + bar.height) << where << ": the list runs under the tab bar";
      EXPECT_LE(view.y + view.height, top.y + 0.5f) << where;
      for (int pack = 1; pack <= 7; ++pack) {
        const engine::Rect page = RectOf(kContent + "Page_" + std::to_string(pack));
        const engine::Rect first = RectOf(kContent + "Page_" + std::to_string(pack) + "/Tile_" + std::to_string(pack * 100 + 1));
        // Two rows of tiles would need at least two tile heights, so a page lower than that has
        // one row.
        EXPECT_LT(page.height, 2.f * first.height) << where << ": pack " << pack << " wraps to a second row";
        EXPECT_GE(first.x, view.x) << where;
      }
      w->HideNow();
      Frame();
    }
  }
  game::GlobalSettingsController::Current().Language.ChangeValue(game::ELanguage::ENGLISH);
}

// ---- the show-window command ------------------------------------------------------------

TEST_F(TracksWindowTest, ShowWindowOpensTheListAndTakesNoArgument) {
  // The argument is turned down while the script is read, before a window or a frame is involved;
  // the line after Parse is reached only if nothing was thrown.
  try {
    engine::AutomationScript::Parse("show-window TracksWindow 2\n", "tracks.auto");
    ADD_FAILURE() << "the script was read";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("show-window TracksWindow takes no track id"), std::string::npos) << e.what();
  }
  ASSERT_EQ(Script("show-window TracksWindow\nframes 2\n"), std::nullopt);
  EXPECT_TRUE(TracksWindow::IsVisible());
}

}  // namespace
