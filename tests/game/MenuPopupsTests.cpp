// The settings, rate and loading windows of the menus, built from their real templates:
// the language row's wrap both ways (and a stored language the game does not know), the
// switches and the language going to the settings store at once, the rating rule and the
// later button's delay, the rate button reaching the store page, the loading screen's look
// for each stage, and every text fitting each window shape and language.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SystemInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TrackAssets.h"
#include "game/common/GameFlow.h"
#include "game/common/GlobalConstantsController.h"
#include "game/menus/LoadingWindow.h"
#include "game/menus/RateGameWindow.h"
#include "game/menus/SettingsWindow.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/profile/Player.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/UIItems.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/MenusTestKit.h"
#include "tests/game/ProfileTestSupport.h"
#include "tests/game/TextFitCheck.h"

namespace {

namespace fs = std::filesystem;
using game::EGlobalStageStatus;
using game::EGlobalStageType;
using game::ELanguage;
using game::LoadingWindow;
using game::RateGameWindow;
using game::SettingsWindow;

// ---- the language row's order, without a window ------------------------------------------

struct WrapCase {
  // Kept as a plain int so that the table can hold 9 and -1; the cast is made at the call.
  int current;  ///< an ELanguage value, or one outside the list
  ELanguage left;
  ELanguage right;
};

TEST(SettingsLanguageOrder, StepsWrapAtBothEndsAndAnUnknownLanguageCountsAsTheFirst) {
  // The last two rows expect the same neighbours as Russian, because an unknown value is treated
  // as position 0 before the step is taken.
  const WrapCase cases[] = {
      {0 /*RUSSIAN*/, ELanguage::FRENCH, ELanguage::ENGLISH},
      {1 /*ENGLISH*/, ELanguage::RUSSIAN, ELanguage::SPANISH},
      {3 /*ITALIAN*/, ELanguage::SPANISH, ELanguage::GERMAN},
      {5 /*FRENCH*/, ELanguage::GERMAN, ELanguage::RUSSIAN},
      {9 /*not a language of the game*/, ELanguage::FRENCH, ELanguage::ENGLISH},
      {-1, ELanguage::FRENCH, ELanguage::ENGLISH},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE("language " + std::to_string(c.current));
    const auto current = static_cast<ELanguage>(c.current);
    EXPECT_EQ(SettingsWindow::LanguageLeftOf(current), c.left);
    EXPECT_EQ(SettingsWindow::LanguageRightOf(current), c.right);
  }
  // Six steps either way come back to the start: every language is on the way, once.
  ELanguage right = ELanguage::GERMAN, left = ELanguage::GERMAN;
  // From German, 4, the right steps visit 5, 0, 1, 2, 3 and then 4 again; the left steps visit 3,
  // 2, 1, 0, 5 and then 4. The check on the first five steps rules out a shorter loop that would
  // skip a language and still end on German.
  for (int i = 0; i < 6; ++i) {
    right = SettingsWindow::LanguageRightOf(right);
    left = SettingsWindow::LanguageLeftOf(left);
    if (i < 5) {
      EXPECT_NE(right, ELanguage::GERMAN) << "step " << i + 1;
      EXPECT_NE(left, ELanguage::GERMAN) << "step " << i + 1;
    }
  }
  EXPECT_EQ(right, ELanguage::GERMAN);
  EXPECT_EQ(left, ELanguage::GERMAN);
}

// ---- the windows ---------------------------------------------------------------------------

/// A stage machine as the loading window asks it.
class FlowStub : public game::IGameFlow {
 public:
  // The getters hand back the public fields below, so a test sets a stage by plain assignment. The
  // load and leave commands do nothing, which means a window cannot move the stage on by itself.
  const game::TrackEntity* CurrentTrack() const override { return track; }
  bool IsLockedDrivingControl() const override { return false; }
  void LockedDrivingControl(bool) override {}
  EGlobalStageType CurrentStageType() const override { return stage; }
  EGlobalStageStatus CurrentStageStatus() const override { return status; }
  EGlobalStageType NextStageType() const override { return next; }
  float LoadingProgress() const override { return progress; }
  void LoadTrack(int32_t) override {}
  void LoadNextTrack(int32_t) override {}
  void LoadLastUnplayedTrack() override {}
  void LoadGeneratedTrack() override {}
  void LoadLobbyMenu(game::LobbySubWindow) override {}
  void LeaveForLobby(const std::string&) override {}

  const game::TrackEntity* track = nullptr;
  // The defaults describe a lobby that is running, with no track and nothing to load, until a test
  // changes them.
  EGlobalStageType stage = EGlobalStageType::LOBBY;
  EGlobalStageStatus status = EGlobalStageStatus::ACTIVE;
  EGlobalStageType next = EGlobalStageType::UNDEFINED;
  // In percent, not a fraction: the loading tests set 40 and expect a bar filled to 0.4.
  float progress = 0.f;
};

game::TrackEntity Track(int id, int pack) {
  game::TrackEntity t;
  t.Id = id;
  t.Pack = pack;
  // Gives each track a scene name of its own from the id, so Track(401, 4) gets "Track_401".
  t.SceneName = "Track_" + std::to_string(id);
  return t;
}

// The game's templates, texts and constants, the settings on the preference store of a
// fresh data folder, a small catalogue and a profile that has done the tutorial.
class MenuPopupsTest : public menus_test::MenuStageTest {
 protected:
  void SetUp() override {
    // Set before any window exists, so that the rate button's link can be read back from
    // OpenedURLs. The list is cleared as well, because the rate tests count its entries.
    engine::SystemInfo::SetHeadless(true);
    engine::SystemInfo::ClearOpenedURLs();
    // Must come before the settings are loaded and the constants are read: it opens the preference
    // store in the scratch folder and loads the constants and texts used below.
    OpenStage("popups", 1920, 1080);
    game::GlobalSettingsController::ResetForTests();
    game::GlobalSettingsController::Load();
    // The expected texts are English unless a test changes the language, so the start does not
    // depend on the default setting.
    game::GlobalSettingsController::Current().Language.ChangeValue(ELanguage::ENGLISH);
    // The id comes from the constants, so the catalogue entry matches the track the game treats as
    // generated. Its scene name is replaced because Track() would build one from the id.
    game::TrackEntity generated = Track(game::GlobalConstantsController::Constants().GeneratedTrackId, 0);
    generated.SceneName = "Track_Generated";
    ridgeline_test::LoadTracks({Track(101, 1), Track(401, 4), generated});
    game::Player::ResetServices();
    player_ = std::make_unique<game::Player>();
    // Only a raw pointer is handed over; player_ keeps ownership, so TearDown clears the current
    // player before destroying it.
    game::Player::SetCurrent(player_.get());
    AddWindowManager();
    // Kept so that TearDown can put back whatever flow was current; flow_ dies with the fixture
    // and must not stay registered.
    previousFlow_ = game::GameFlow::Current();
    game::GameFlow::SetCurrent(&flow_);
    lines_.clear();
    // Collects lines of every level, since the callback ignores the level. It captures this
    // fixture, so it has to be removed before the fixture goes away.
    listener_ = engine::Log::AddListener([this](engine::LogLevel, std::string_view line) { lines_.emplace_back(line); });
    Frame();
  }

  void TearDown() override {
    // The order matters. The listener goes first because it writes into lines_; the windows are
    // destroyed and given a frame while the flow and the profile they read are still in place;
    // only then are those two withdrawn.
    engine::Log::RemoveListener(listener_);
    SettingsWindow::DestroyWindow();
    RateGameWindow::DestroyWindow();
    LoadingWindow::DestroyWindow();
    Frame();
    game::GameFlow::SetCurrent(previousFlow_);
    game::Player::SetCurrent(nullptr);
    player_.reset();
    game::Player::ResetServices();
    // CloseStage runs this after the engine has ended, so the track catalogue is unloaded and the
    // settings are reset when the engine's objects can no longer use them.
    CloseStage([] {
      game::GlobalSettingsController::ResetForTests();
      game::TrackAssets::Unload();
      engine::SystemInfo::ClearOpenedURLs();
      engine::SystemInfo::SetHeadless(false);
    });
  }

  void Seconds(double s) {
    // Runs whole frames of 1/60 s. The small tolerance stops rounding in the running sum from
    // adding a frame: 0.5 s gives 30 frames, not 31.
    for (double t = 0; t < s - 1e-9; t += 1.0 / 60.0) Frame();
  }

  // Looks at the whole parent chain, so an active button under a hidden panel counts as not shown,
  // and so does a null component.
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  // Raises the click directly, without pointer input or a hit test, so it also works on a button
  // that is hidden or covered. Tests that care about visibility check Shown separately. A failed
  // assertion here leaves only this helper, and the calling test goes on.
  static void Tap(engine::Component* c) {
    ASSERT_NE(c, nullptr);
    auto* button = c->gameObject()->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << c->gameObject()->name();
    button->onClick.Raise();
  }
  // A missing object or text gives a marker string, so the comparison fails with a readable
  // message instead of a crash.
  static std::string TextOf(engine::Component* c) {
    auto* t = c ? c->gameObject()->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : std::string("<no text>");
  }
  // Searches for a part of a line in what has been logged since SetUp added the listener.
  bool Logged(const std::string& part) const {
    for (const std::string& l : lines_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  /// The popup open, past its grow-in.
  template <class W>
  W* Open() {
    // The result is not checked here, so callers assert on it before using the window.
    W* w = W::ShowWindow();
    Seconds(0.5);
    return w;
  }

  void ExpectFits(game::AbstractWindow* w, const std::string& where, int atLeast) {
    // Screen size and language change between checks, so the layout is brought up to date before
    // anything is measured.
    engine::Canvas::ForceUpdateCanvases();
    // The minimum count keeps the check from passing merely because no text was shown.
    EXPECT_GE(ExpectShownTextsFit(w->gameObject(), where), atLeast);
    auto* panel = w->GetContainer()->transform().Find("Panel");
    ASSERT_NE(panel, nullptr) << where;
    const engine::Rect p = panel->gameObject()->GetComponent<engine::RectTransform>()->rect();
    const engine::Rect c = w->RectTransform()->rect();
    // Compares sizes only: the panel may be no larger than the window, but its position is not
    // tested.
    EXPECT_LE(p.width, c.width) << where;
    EXPECT_LE(p.height, c.height) << where;
  }

  // Open to the tests, which set the stage, the track and the progress before showing a window.
  FlowStub flow_;
  std::unique_ptr<game::Player> player_;
  std::vector<std::string> lines_;

 private:
  game::IGameFlow* previousFlow_ = nullptr;
  int listener_ = 0;
};

// ---- settings ------------------------------------------------------------------------------

TEST_F(MenuPopupsTest, LanguageArrowsWrapRetranslateAtOnceAndStoreTheLanguage) {
  auto& language = game::GlobalSettingsController::Current().Language;
  // Starts on the last language, so the first step right already has to wrap.
  language.ChangeValue(ELanguage::FRENCH);
  SettingsWindow* w = Open<SettingsWindow>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->languageLabel->rendered(), "Français");

  Tap(w->languageRightButton);
  Frame();
  EXPECT_EQ(language.value, ELanguage::RUSSIAN) << "right of the last wraps to the first";
  EXPECT_EQ(w->languageLabel->rendered(), "Русский");
  auto* title = w->GetContainer()->transform().Find("Panel/Header/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->gameObject()->GetComponent<engine::Text>()->text, "НАСТРОЙКИ") << "the window's own texts follow";
  // The fallback of -1 matches no language, so reading 0 proves that a value was written.
  EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Language", -1), 0) << "stored at once";

  Tap(w->languageLeftButton);
  Frame();
  EXPECT_EQ(language.value, ELanguage::FRENCH) << "left of the first wraps to the last";
  EXPECT_EQ(w->languageLabel->rendered(), "Français");
  // 5 is French, so the step back to the left was stored as well.
  EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Language", -1), 5);

  // A stored number the game has no language for: the next step right is English.
  language.value = static_cast<ELanguage>(9);
  Tap(w->languageRightButton);
  Frame();
  EXPECT_EQ(language.value, ELanguage::ENGLISH);
  EXPECT_EQ(w->languageLabel->rendered(), "English");
}

TEST_F(MenuPopupsTest, SwitchesFlipTheStoredSettingsAndShowTheirState) {
  auto& settings = game::GlobalSettingsController::Current();
  SettingsWindow* w = Open<SettingsWindow>();
  ASSERT_NE(w, nullptr);
  // Nothing has been stored in the fresh folder yet, so these are the defaults: both switches on.
  EXPECT_TRUE(w->musicCheckbox->isActive);
  EXPECT_TRUE(w->soundCheckbox->isActive);

  // Only the music may change. The stored value, the setting, the flag and the two state objects
  // are checked separately, because each could fall out of step with the others.
  Tap(w->musicCheckbox);
  EXPECT_FALSE(settings.Music.value);
  EXPECT_TRUE(settings.Sound.value);
  EXPECT_FALSE(w->musicCheckbox->isActive);
  EXPECT_TRUE(Shown(w->musicCheckbox->passiveState));
  EXPECT_FALSE(Shown(w->musicCheckbox->activeState));
  EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Music", -1), 0);

  // The second tap on music brings it back to on while sound goes off, which shows that a tap
  // flips its own setting and leaves the other alone.
  Tap(w->soundCheckbox);
  Tap(w->musicCheckbox);
  EXPECT_TRUE(settings.Music.value);
  EXPECT_FALSE(settings.Sound.value);
  EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Music", -1), 1);
  EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Sound", -1), 0);

  // Changed elsewhere while closed: the next opening shows the store as it is.
  Tap(w->closeButton);
  Seconds(0.5);
  EXPECT_FALSE(w->visible());
  // No window is open to react to this change, so the checkbox can be right only if opening reads
  // the setting again.
  settings.Sound.ChangeValue(true);
  w = Open<SettingsWindow>();
  EXPECT_TRUE(w->soundCheckbox->isActive);
}

// ---- rate ----------------------------------------------------------------------------------

struct RateCase {
  const char* name;
  // The cases use 1.0, inside the wait, or the delay plus half a second, after it.
  double pressAt;  ///< seconds after opening
  int star;
  // Expected one frame after the star is tapped.
  bool laterAtOnce, rateAtOnce;
  // Expected after a further full delay, when the wait is over in every case.
  bool laterAfterDelay, rateAfterDelay;
  // Points into strings local to the test, which have to outlive the table of cases.
  const char* text;
};

// The minimum rating condition of the game's constants is 4 and the delay 3 s.
TEST_F(MenuPopupsTest, RatingRuleAndTheLaterButtonsDelay) {
  // The cases are built on this value: star 4 is tested as the lowest good rating and star 3 as
  // the highest low one. If the constant changes, the test stops here rather than failing case by
  // case.
  ASSERT_EQ(game::GlobalConstantsController::Constants().RateGameMinRatingCondition, 4);
  const double delay = game::GlobalConstantsController::Constants().TimeHidingLaterButtonRateGameWindows;
  // A press at 1.0 s counts as early only if the delay is longer than that.
  ASSERT_GT(delay, 1.0);
  const std::string negative = "Thanks for your feedback! We'll keep making the game better.";
  const std::string positive = "Thank you! Please rate us in the store too.";
  const RateCase cases[] = {
      {"third star after the delay", delay + 0.5, 3, true, false, true, false, negative.c_str()},
      {"fifth star after the delay", delay + 0.5, 5, false, true, false, true, positive.c_str()},
      {"fourth star, the minimum, counts as good", delay + 0.5, 4, false, true, false, true, positive.c_str()},
      {"low star during the delay shows later at once", 1.0, 1, true, false, true, false, negative.c_str()},
      // The delay's end gives the way out back, so the player may still decline the store.
      {"good star during the delay: rate now, later when the delay ends", 1.0, 5, false, true, true, true,
       positive.c_str()},
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(c.name);
    RateGameWindow* w = RateGameWindow::ShowWindow();
    ASSERT_NE(w, nullptr);
    Frame();
    // -1 means no star has been chosen. Since the cases run one after another, this also shows
    // that an opening forgets the rating given in the last one.
    EXPECT_EQ(w->currentRating, -1);
    EXPECT_FALSE(Shown(w->laterButton)) << "hidden while the player reads the question";
    EXPECT_FALSE(Shown(w->rateGameButton));
    EXPECT_EQ(TextOf(w->descriptionLabel), "How many stars would you give us?");
    for (engine::Image* star : w->ratingStarsList) EXPECT_EQ(star->spriteRegion, "StarEmpty");

    Seconds(c.pressAt);
    // Stars are numbered from 1 in the cases and from 0 in the list.
    Tap(w->ratingStarsList[static_cast<size_t>(c.star - 1)]);
    Frame();
    EXPECT_EQ(w->currentRating, c.star);
    // A rating fills all the stars up to the chosen one: for 3, indexes 0 to 2 are full and the
    // rest are empty.
    for (size_t i = 0; i < w->ratingStarsList.size(); ++i)
      EXPECT_EQ(w->ratingStarsList[i]->spriteRegion, static_cast<int>(i) < c.star ? "StarFull" : "StarEmpty") << i;
    EXPECT_EQ(Shown(w->laterButton), c.laterAtOnce);
    EXPECT_EQ(Shown(w->rateGameButton), c.rateAtOnce);
    EXPECT_EQ(TextOf(w->descriptionLabel), c.text);

    // With a 3 s delay, a press at 1.0 s is now checked at about 4 s. A good early star has the
    // later button back by then, while a good star pressed at 3.5 s hid it after the wait had
    // already ended, so it stays hidden.
    Seconds(delay);
    EXPECT_EQ(Shown(w->laterButton), c.laterAfterDelay);
    EXPECT_EQ(Shown(w->rateGameButton), c.rateAfterDelay);
    // Closes without waiting for an animation, so the next case opens from a closed window.
    w->HideNow();
    Frame();
  }
}

TEST_F(MenuPopupsTest, LaterButtonComesBackOnScaledTimeOnlyWhenTheDelayEnds) {
  const double delay = game::GlobalConstantsController::Constants().TimeHidingLaterButtonRateGameWindows;
  RateGameWindow* w = RateGameWindow::ShowWindow();
  ASSERT_NE(w, nullptr);
  // Checks on both sides of the limit: with a 3 s delay, hidden at 2.8 s and shown at 3.2 s.
  Seconds(delay - 0.2);
  EXPECT_FALSE(Shown(w->laterButton));
  Seconds(0.4);
  EXPECT_TRUE(Shown(w->laterButton));

  // Each opening starts the wait afresh, also when the last one was cut short.
  w->HideNow();
  w = RateGameWindow::ShowWindow();
  // Closing after 1 s leaves a wait unfinished. If it carried on, it would end 2 s into the next
  // opening, and the check at 2.8 s would find the button shown too early.
  Seconds(1.0);
  w->HideNow();
  w = RateGameWindow::ShowWindow();
  Seconds(delay - 0.2);
  EXPECT_FALSE(Shown(w->laterButton));
  Seconds(0.4);
  EXPECT_TRUE(Shown(w->laterButton));
}

TEST_F(MenuPopupsTest, RateClosesRemembersTheGoodRatingAndOpensTheStorePage) {
  // Opening takes half a second, so the star is tapped during the delay; a good rating shows the
  // rate button without waiting for it.
  RateGameWindow* w = Open<RateGameWindow>();
  ASSERT_NE(w, nullptr);
  Tap(w->ratingStarsList[4]);
  Tap(w->rateGameButton);
  // Closing takes time, so the window is given half a second before it is checked.
  Seconds(0.5);
  EXPECT_FALSE(w->visible());
  EXPECT_TRUE(player_->RateGameData().hasGoodRate);
  // Exactly one link: a single tap must not open the page twice. The assertion also guards the
  // index below.
  ASSERT_EQ(engine::SystemInfo::OpenedURLs().size(), 1u);
  EXPECT_EQ(engine::SystemInfo::OpenedURLs()[0], "https://apps.ridgeline.games/details?id=games.ridgeline.app");
  EXPECT_TRUE(Logged("Open URL: https://apps.ridgeline.games/details?id=games.ridgeline.app"));
}

TEST_F(MenuPopupsTest, LaterClosesWithoutARating) {
  const double delay = game::GlobalConstantsController::Constants().TimeHidingLaterButtonRateGameWindows;
  RateGameWindow* w = Open<RateGameWindow>();
  ASSERT_NE(w, nullptr);
  // Together with the half second spent opening, this puts the tap past the end of the delay.
  Seconds(delay);
  // Index 1 is the second star, a rating of 2 and below the minimum of 4, so the later button
  // stays available.
  Tap(w->ratingStarsList[1]);
  Tap(w->laterButton);
  Seconds(0.5);
  EXPECT_FALSE(w->visible());
  EXPECT_FALSE(player_->RateGameData().hasGoodRate);
  EXPECT_TRUE(engine::SystemInfo::OpenedURLs().empty());
}

TEST_F(MenuPopupsTest, SettingsAndRateHoldEveryLanguageInEveryWindowShape) {
  struct Shape {
    int w, h;
  };
  // Three shapes, 16:9, 4:3 and an ultra-wide one, times six languages make 18 rounds. Each round
  // measures the settings once and the rate window in three states.
  for (const Shape shape : {Shape{1280, 720}, Shape{1024, 768}, Shape{2560, 1080}}) {
    engine::Screen::SetSize(shape.w, shape.h);
    for (int language = 0; language < 6; ++language) {
      // Changed before the windows open, so both are laid out in this language from the start.
      game::GlobalSettingsController::Current().Language.ChangeValue(static_cast<ELanguage>(language));
      const std::string where = std::to_string(shape.w) + "x" + std::to_string(shape.h) + " language " +
                                std::to_string(language);
      SettingsWindow* settings = Open<SettingsWindow>();
      ASSERT_NE(settings, nullptr);
      ExpectFits(settings, where + " settings", 5);
      settings->HideNow();
      RateGameWindow* rate = Open<RateGameWindow>();
      ASSERT_NE(rate, nullptr);
      ExpectFits(rate, where + " rate, asking", 2);
      Tap(rate->ratingStarsList[1]);  // the longer answer and the later button
      ExpectFits(rate, where + " rate, low", 3);
      // A second tap replaces the first rating without reopening the window, so the good answer is
      // measured in the same opening.
      Tap(rate->ratingStarsList[4]);
      ExpectFits(rate, where + " rate, good", 3);
      rate->HideNow();
    }
  }
}

// ---- loading -------------------------------------------------------------------------------

struct LoadingCase {
  const char* name;
  EGlobalStageType stage;
  EGlobalStageStatus status;
  EGlobalStageType next;
  // Looked up in the small catalogue from SetUp, so it must be 101, 401 or the generated id.
  int trackId;  ///< the current track, 0 for none
  // Name of the one loading group that should be active; the others must be off.
  const char* group;
  const char* trackLine;  ///< null: no track line, the generic one instead
};

TEST_F(MenuPopupsTest, LoadingScreenLookFollowsTheStageEnteredWithOneLoadingLine) {
  const int generated = game::GlobalConstantsController::Constants().GeneratedTrackId;
  // The look goes by the stage being entered: the next stage while the current one is
  // deactivating, or the current stage when it is activating with no next one. Going from track
  // 401 to the lobby therefore expects the menu look, although a track is still set. Track 401 of
  // pack 4 reads as 4.1, and 101 of pack 1 as 1.1.
  const LoadingCase cases[] = {
      {"lobby to a track", EGlobalStageType::LOBBY, EGlobalStageStatus::DEACTIVATING, EGlobalStageType::TRACK, 401,
       "TrackGroup", "Loading Track 4.1…"},
      {"lobby to the generated track", EGlobalStageType::LOBBY, EGlobalStageStatus::DEACTIVATING,
       EGlobalStageType::GENERATED_TRACK, generated, "TrackGroup", "Loading Endless Road…"},
      {"a track reloading itself", EGlobalStageType::TRACK, EGlobalStageStatus::ACTIVATING, EGlobalStageType::UNDEFINED,
       101, "TrackGroup", "Loading Track 1.1…"},
      {"track to the lobby", EGlobalStageType::TRACK, EGlobalStageStatus::DEACTIVATING, EGlobalStageType::LOBBY, 401,
       "MenuGroup", nullptr},
      {"no stage yet", EGlobalStageType::UNDEFINED, EGlobalStageStatus::DEACTIVE, EGlobalStageType::UNDEFINED, 0,
       "MenuGroup", nullptr},
  };
  for (const LoadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    flow_.stage = c.stage;
    flow_.status = c.status;
    flow_.next = c.next;
    flow_.track = c.trackId ? game::TrackAssets::GetTrackEntity(c.trackId) : nullptr;
    flow_.progress = 40.f;
    // The window is opened through the stage event instead of ShowWindow, so the flow has to be
    // filled in before this call.
    LoadingWindow::OnGlobalStageDeactivating();
    LoadingWindow* w = LoadingWindow::instance();
    ASSERT_NE(w, nullptr);
    Frame();
    for (const game::LoadingGroupByStageType& g : w->loadingGroups)
      EXPECT_EQ(g.group->activeSelf(), g.group->name() == c.group) << g.group->name();
    // The track line replaces the generic one: never both.
    auto* generic = w->GetContainer()->transform().Find("MenuGroup/Loading");
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(Shown(w->loadingTrackName), c.trackLine != nullptr);
    EXPECT_EQ(generic->gameObject()->activeInHierarchy(), c.trackLine == nullptr);
    if (c.trackLine) {
      EXPECT_EQ(w->loadingTrackName->text, c.trackLine);
    }
    const game::LoadingGroupByStageType* shown = nullptr;
    // Finds the active group, because each group has its own bar and only the visible one is
    // checked.
    for (const auto& g : w->loadingGroups)
      if (g.group->activeSelf()) shown = &g;
    ASSERT_NE(shown, nullptr);
    // 40 percent becomes a fill of 0.4.
    EXPECT_FLOAT_EQ(shown->loadingBar->fillAmount, 0.4f);
    flow_.progress = 75.f;
    Frame();
    EXPECT_FLOAT_EQ(shown->loadingBar->fillAmount, 0.75f) << "the bar follows the load each frame";
    ExpectShownTextsFit(w->gameObject(), c.name);
    // Ends the window through the event for a finished load. It must be gone after one frame, so
    // the next case builds a new one and cannot inherit this look.
    LoadingWindow::OnGlobalStageActivated();
    Frame();
    EXPECT_FALSE(LoadingWindow::IsInitialized());
  }
}

// The static screens and the loading screen of a track: every text in its box and the
// preloader's whole mark inside the screen, from 4:3 to 21:9, in every language.
TEST_F(MenuPopupsTest, StageScreensHoldEveryLanguageInEveryWindowShape) {
  // The lobby leaving for track 401, which selects the track group and its text line.
  flow_.stage = EGlobalStageType::LOBBY;
  flow_.status = EGlobalStageStatus::DEACTIVATING;
  flow_.next = EGlobalStageType::TRACK;
  flow_.track = game::TrackAssets::GetTrackEntity(401);
  struct Shape {
    int w, h;
  };
  for (const Shape shape : {Shape{1280, 720}, Shape{1024, 768}, Shape{2560, 1080}}) {
    engine::Screen::SetSize(shape.w, shape.h);
    for (int language = 0; language < 6; ++language) {
      game::GlobalSettingsController::Current().Language.ChangeValue(static_cast<ELanguage>(language));
      const std::string where = std::to_string(shape.w) + "x" + std::to_string(shape.h) + " language " +
                                std::to_string(language);
      // All three are shown together and measured after one frame; each count must be at least 1,
      // so a screen without visible text fails.
      LoadingWindow::ShowWindow();
      game::PreloaderWindow::ShowWindow();
      game::TrailerWindow::ShowWindow();
      Frame();
      engine::Canvas::ForceUpdateCanvases();
      EXPECT_GE(ExpectShownTextsFit(LoadingWindow::instance()->gameObject(), where + " loading"), 1);
      EXPECT_GE(ExpectShownTextsFit(game::PreloaderWindow::instance()->gameObject(), where + " preloader"), 1);
      EXPECT_GE(ExpectShownTextsFit(game::TrailerWindow::instance()->gameObject(), where + " trailer"), 1);
      game::PreloaderWindow* preloader = game::PreloaderWindow::instance();
      auto* logo = preloader->GetContainer()->transform().Find("Logo");
      ASSERT_NE(logo, nullptr);
      const engine::Rect mark = logo->gameObject()->GetComponent<engine::RectTransform>()->rect();
      // The mark's bottom is taken to be at 35 percent of the height, which leaves 65 percent for
      // the mark: on a screen rect 1000 units high it may be at most 650 high.
      const engine::Rect screen = preloader->RectTransform()->rect();
      EXPECT_LE(mark.width, screen.width) << where;
      // The mark stands on the screen's lower third and must not reach past its top.
      EXPECT_LE(0.35f * screen.height + mark.height, screen.height) << where;
      // Destroyed in each round, so the next shape and language are tested on newly built windows
      // rather than on ones adjusted in place.
      LoadingWindow::DestroyWindow();
      game::PreloaderWindow::DestroyWindow();
      game::TrailerWindow::DestroyWindow();
    }
  }
}

}  // namespace
