// The stage machine on the real start scene and game data: the first start goes into the
// first track, a reload runs the same stage object again, a switch to the current stage is
// refused, scene loads report their progress, a failed start-up quits with exit code 1, a
// missing scene or a car that cannot be spawned leads to the lobby (a missing lobby ends
// the run), and quitting waits for the shutdown routines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "game/catalog/TrackAssets.h"
#include "game/common/GameLog.h"
#include "game/flow/GlobalGameController.h"
#include "game/flow/GlobalStageController.h"
#include "game/flow/LoadingScenesController.h"
#include "game/ui/MessageWindow.h"
#include "engine/ui/Text.h"

namespace fs = std::filesystem;
using game::EGlobalStageStatus;
using game::EGlobalStageType;
using game::GlobalStageController;

namespace {

// Steps an engine holding the game's start scene frame by frame and judges the stage controller by
// stage status and by the log lines the game writes. A small recording stage first checks the
// order of events and handlers without an engine. In the fixture, SetUp attaches a log listener,
// Start loads the scene, RunUntil steps frames until a condition holds or a limit is reached, and
// Find searches the captured lines, so their order stands for the order of events. Tests of broken
// data hand Start an altered resource tree in the temporary directory.
class RecordingStage : public game::AbstractGlobalStage {
 public:
  // The log is held by reference, so the caller's vector has to outlive the stage.
  explicit RecordingStage(std::vector<std::string>& log)
      : AbstractGlobalStage(game::GameLog::GetLogger("RecordingStage")), log_(log) {
    // All four events push the same word, which is enough because each case makes a single status
    // change on a fresh log.
    onStageActivating.Add(this, [this] { log_.push_back("event"); });
    onStageActivated.Add(this, [this] { log_.push_back("event"); });
    onStageDeactivating.Add(this, [this] { log_.push_back("event"); });
    onStageDeactivated.Add(this, [this] { log_.push_back("event"); });
  }
  EGlobalStageType type() const override { return EGlobalStageType::LOADING; }

 protected:
  void OnStageActivating() override { log_.push_back("handler"); }
  void OnStageActivated() override { log_.push_back("handler"); }
  void OnStageDeactivating() override { log_.push_back("handler"); }
  void OnStageDeactivated() override { log_.push_back("handler"); }

 private:
  std::vector<std::string>& log_;
};

// Whole lists are compared, so an event raised twice or a handler left out fails as well as a
// wrong order. For ACTIVE the log must read handler, then event.
TEST(StageStatus, TransitionalStatusesRaiseBeforeTheHandlerFinalOnesAfter) {
  struct Case {
    EGlobalStageStatus status;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {EGlobalStageStatus::ACTIVATING, {"event", "handler"}},
      {EGlobalStageStatus::ACTIVE, {"handler", "event"}},
      {EGlobalStageStatus::DEACTIVATING, {"event", "handler"}},
      {EGlobalStageStatus::DEACTIVE, {"handler", "event"}},
  };
  for (const Case& c : cases) {
    // Declared before the stage, so it is destroyed after it.
    std::vector<std::string> log;
    RecordingStage stage(log);
    stage.ChangeStatus(c.status);
    EXPECT_EQ(log, c.order) << game::ToString(c.status);
    EXPECT_EQ(stage.Status, c.status);
  }
}

class StageMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("ridgeline-stages-" + std::to_string(::getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    engine::Application::ResetForTests();
    engine::Application::SetPersistentDataPath(dir_ / "data");
    engine::Prefs::Open(dir_ / "data/prefs.json");
    engine::Prefs::DeleteAll();
    // Attached before Start so that the start-up lines are caught too. The lambda captures the
    // fixture, so it has to be removed before the fixture goes.
    listener_ = engine::Log::AddListener([this](engine::LogLevel, std::string_view line) { lines_.emplace_back(line); });
  }

  // The root is set before the scene is loaded from it. ASSERT_TRUE returns from Start alone, so a
  // failure here leaves engine_ empty.
  void Start(const fs::path& resources = RIDGELINE_RESOURCES) {
    ASSERT_TRUE(engine::Resources::SetRoot(resources));
    engine_ = std::make_unique<engine::Engine>();
    engine_->scenes().LoadSceneNow("SceneStart");
  }

  /// A copy of the game's resources (links to its files) without the files `dropped`.
  fs::path ResourcesWithout(const std::vector<std::string>& dropped) {
    const fs::path resources = dir_ / "resources";
    fs::create_directories(resources);
    // A relative link target would be resolved from the link's own directory, so the source path
    // is made absolute first.
    const fs::path from = fs::absolute(RIDGELINE_RESOURCES);
    // The iterator yields a directory before its contents, so the parent of each link already
    // exists.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(from)) {
      const fs::path to = resources / e.path().lexically_relative(from);
      if (e.is_directory())
        fs::create_directories(to);
      else
        fs::create_symlink(e.path(), to);
    }
    // Only the link is deleted; the game's own file stays. Expecting true makes the test fail when
    // a name matches nothing, so a renamed scene cannot quietly turn it into a run on complete
    // resources.
    for (const std::string& file : dropped) EXPECT_TRUE(fs::remove(resources / file)) << file;
    return resources;
  }

  void TearDown() override {
    // The engine goes first, while the log listener, preferences and resources it may use are
    // still there.
    engine_.reset();
    engine::Log::RemoveListener(listener_);
    engine::Prefs::Close();
    engine::Resources::ClearCache();
    engine::Application::ResetForTests();
    game::GameLog::ResetForTests();
    fs::remove_all(dir_);
  }

  /// One frame of 1/60 s; a quit request is decided at its end as the runner does.
  void Frame() {
    engine_->Frame(1.0 / 60.0);
    // Application::Quit only files a request. It is settled here, after the frame, and may still
    // be held up by shutdown routines.
    if (engine::Application::IsQuitRequested()) engine::Application::ProcessQuitRequest();
  }
  // The condition is tested before the first frame, so one that already holds costs no frame, and
  // once more after the last. The default limit of 1200 frames is 20 seconds of game time.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  bool RunUntilActive(EGlobalStageType type) {
    return RunUntil([type] { return GlobalStageController::IsCurrentStage(type, EGlobalStageStatus::ACTIVE); });
  }
  /// Index of the first log line containing `text` at or after `from`, or -1.
  int Find(const std::string& text, int from = 0) const {
    // The search includes the line at from itself. Passing the index of an earlier match checks
    // that one line follows another.
    for (int i = from; i < static_cast<int>(lines_.size()); ++i)
      if (lines_[i].find(text) != std::string::npos) return i;
    return -1;
  }

  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<std::string> lines_;
  int listener_ = 0;
};

// SetUp has emptied the preferences, which is what makes this a first start.
TEST_F(StageMachineTest, FreshProfileGoesStraightIntoTheFirstTrack) {
  Start();
  ASSERT_TRUE(RunUntilActive(EGlobalStageType::TRACK));
  const game::TrackEntity* track = game::GlobalGameController::CurrentTrack();
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->Id, game::TrackAssets::GetLastUnplayedTrackId());
  EXPECT_TRUE(game::TrackAssets::IsTutorialPackTrack(track->Id));
  // The status alone would not show a detour, so the log must hold no change to the lobby on the
  // way.
  EXPECT_EQ(Find("Changing stage to LOBBY"), -1);
  EXPECT_EQ(engine::Engine::Get().scenes().activeScene()->name(), track->SceneName);
}

TEST_F(StageMachineTest, LoadingThePlayingTrackReloadsTheSameStage) {
  Start();
  ASSERT_TRUE(RunUntilActive(EGlobalStageType::TRACK));
  // The pointer is kept to prove that the reload uses the same object and not a second TRACK
  // stage.
  game::AbstractGlobalStage* stage = GlobalStageController::GetCurrentStage();
  int deactivating = 0, activating = 0;
  stage->onStageDeactivating.Add(this, [&] { ++deactivating; });
  stage->onStageActivating.Add(this, [&] { ++activating; });

  game::GlobalGameController::LoadTrack(game::GlobalGameController::CurrentTrack()->Id);
  EXPECT_NE(Find("Reload current stage = TRACK"), -1);
  // This wait returns at once if the stage is already ACTIVE, so the two counts below are what
  // prove a full pass down and up again.
  ASSERT_TRUE(RunUntilActive(EGlobalStageType::TRACK));
  EXPECT_EQ(GlobalStageController::GetCurrentStage(), stage);
  EXPECT_EQ(deactivating, 1);
  EXPECT_EQ(activating, 1);
  // The handlers write to locals of this test, while the stage lives on until TearDown destroys
  // the engine.
  stage->onStageDeactivating.RemoveAll(this);
  stage->onStageActivating.RemoveAll(this);
}

TEST_F(StageMachineTest, SwitchingToTheCurrentStageIsRefused) {
  Start();
  ASSERT_TRUE(RunUntilActive(EGlobalStageType::TRACK));
  // The start ends in a track, so the lobby has to be entered once before switching to it can
  // count as a repeat.
  game::GlobalGameController::LoadLobby();
  ASSERT_TRUE(RunUntilActive(EGlobalStageType::LOBBY));
  EXPECT_EQ(game::GlobalGameController::CurrentTrack(), nullptr);
  EXPECT_TRUE(game::GlobalGameController::IsGameLoaded());

  GlobalStageController::ChangeStage(EGlobalStageType::LOBBY);
  EXPECT_NE(Find("Can't change stage to similar"), -1);
  EXPECT_TRUE(GlobalStageController::IsCurrentStage(EGlobalStageType::LOBBY, EGlobalStageStatus::ACTIVE));
  // UNDEFINED here means the refused request was not queued for later either.
  EXPECT_EQ(GlobalStageController::GetNextStageType(), EGlobalStageType::UNDEFINED);
}

TEST_F(StageMachineTest, UnknownTrackIdChangesNothing) {
  Start();
  ASSERT_TRUE(RunUntilActive(EGlobalStageType::TRACK));
  // No track has this id. The failed lookup still clears CurrentTrack, while the TRACK stage stays
  // active, so the two do not always go together.
  game::GlobalGameController::LoadTrack(-5);
  EXPECT_EQ(game::GlobalGameController::CurrentTrack(), nullptr);
  EXPECT_TRUE(GlobalStageController::IsCurrentStage(EGlobalStageType::TRACK, EGlobalStageStatus::ACTIVE));
}

TEST_F(StageMachineTest, SceneLoadReportsZeroForASecondAndFinishesFourFrameEndsAfterFullProgress) {
  Start();
  ASSERT_TRUE(RunUntilActive(EGlobalStageType::TRACK));
  bool done = false, result = false;
  game::LoadingScenesController::LoadScene("SceneLobby", [&](bool loaded) {
    done = true;
    result = loaded;
  });
  // 50 frames of 1/60 s make about 0.83 s, so the whole loop stays inside the first second, when
  // progress must read zero.
  for (int i = 0; i < 50; ++i) {  // under one second
    Frame();
    EXPECT_EQ(game::LoadingScenesController::LoadingProgress(), 0.f) << "frame " << i;
  }
  ASSERT_TRUE(RunUntil([] { return game::LoadingScenesController::LoadingProgress() >= 100.f; }));
  int frames = 0;
  // The limit of 20 turns a callback that never comes into a failed check instead of an endless
  // loop.
  while (!done && frames < 20) {
    Frame();
    ++frames;
  }
  // The frame that reached 100 % is the first of the four frame ends.
  EXPECT_TRUE(result);
  EXPECT_EQ(frames, 3);
}

// The log shows the cause first and then the decision to go to the lobby. The stage must never
// report TRACK as ACTIVE.
TEST_F(StageMachineTest, AMissingTrackSceneSendsTheGameToTheLobby) {
  Start(ResourcesWithout({"Scenes/Track_1_1.scene"}));
  ASSERT_TRUE(RunUntilActive(EGlobalStageType::LOBBY));
  EXPECT_NE(Find("No scene named Track_1_1"), -1);
  EXPECT_NE(Find("The track's scene Track_1_1 cannot be loaded; going to the lobby"), -1);
  EXPECT_EQ(Find("ChangeStatus: TRACK now ACTIVE"), -1) << "no race on an empty scene";
  EXPECT_EQ(engine::Engine::Get().scenes().activeScene()->name(), "SceneLobby");
  EXPECT_EQ(game::GlobalGameController::CurrentTrack(), nullptr);

  // result starts as true, so only the callback can make it false: a missing scene still has to
  // call back.
  bool called = false, result = true;
  game::LoadingScenesController::LoadScene("NoSuchScene", [&](bool loaded) {
    called = true;
    result = loaded;
  });
  ASSERT_TRUE(RunUntil([&] { return called; }));
  EXPECT_FALSE(result);
}

// Without the track the game falls back to the lobby. With that gone too there is nothing left to
// fall back on, so the run quits with exit code 1.
TEST_F(StageMachineTest, AMissingLobbyEndsTheRunAsAFailure) {
  Start(ResourcesWithout({"Scenes/Track_1_1.scene", "Scenes/SceneLobby.scene"}));
  ASSERT_TRUE(RunUntil([] { return engine::Application::HasQuit(); }));
  EXPECT_NE(Find("the lobby cannot be loaded, quit now."), -1);
  EXPECT_EQ(engine::Application::exitCode(), 1);
  EXPECT_FALSE(GlobalStageController::IsStageActive(EGlobalStageType::LOBBY));
}

TEST_F(StageMachineTest, ACarThatCannotBeSpawnedTakesThePlayerToTheLobbyAndSaysSo) {
  // The first track without its start marker: there is nowhere to put the car.
  const fs::path resources = ResourcesWithout({"Scenes/Track_1_1.scene"});
  // The text is read from the original, and the edited scene is saved where the link was dropped.
  // Writing through a link would change the game's own file.
  std::ifstream in(fs::path(RIDGELINE_RESOURCES) / "Scenes/Track_1_1.scene");
  std::string scene((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t marker = scene.find("\"name\": \"Start\"");
  ASSERT_NE(marker, std::string::npos);
  // The name and its value take 15 characters with quotes, colon and space. Only the first match
  // is renamed.
  scene.replace(marker, 15, "\"name\": \"Gone\"");
  std::ofstream(resources / "Scenes/Track_1_1.scene") << scene;
  Start(resources);
  ASSERT_TRUE(RunUntilActive(EGlobalStageType::LOBBY));
  // The message window is examined only once the lobby has logged that it was created.
  ASSERT_TRUE(RunUntil([this] { return Find("Lobby created") != -1; }));
  EXPECT_NE(Find("No vehicle spawned: no player layer or start marker"), -1);
  const int error = Find("The car cannot be spawned on Track_101; the race does not start, going to the lobby");
  EXPECT_NE(error, -1);
  EXPECT_NE(Find("Changing stage to LOBBY", error), -1);
  EXPECT_EQ(Find("Track created"), -1) << "no race without a car";
  EXPECT_TRUE(game::MessageWindow::IsInitialized());
  ASSERT_NE(game::MessageWindow::instance(), nullptr);
  ASSERT_NE(game::MessageWindow::instance()->descriptionLabel, nullptr);
  EXPECT_NE(game::MessageWindow::instance()->descriptionLabel->text.find("could not be put on the track"), std::string::npos);
  EXPECT_EQ(game::GlobalGameController::TakeLobbyMessage(), "") << "shown once";
}

TEST_F(StageMachineTest, QuitWaitsForShutdownRoutinesThenGoesThrough) {
  Start();
  ASSERT_TRUE(RunUntilActive(EGlobalStageType::TRACK));
  int hookFrames = 0;
  // The routine counts into a local by reference, so the test must not return before it ends;
  // waiting for HasQuit sees to that.
  auto hook = [&]() -> engine::Routine {
    for (int i = 0; i < 3; ++i) {
      ++hookFrames;
      co_await engine::NextFrame();
    }
    engine::Log::Info("hook finished");
  };
  GlobalStageController::AddShutdownHook("test", hook);
  // The same name and routine are added again. Were both kept, hookFrames would end at 6 instead
  // of 3.
  GlobalStageController::AddShutdownHook("test", hook);  // listed once

  engine::Application::Quit();
  // The first frame settles the request by starting the shutdown, so the application has not quit
  // yet when it ends.
  Frame();
  EXPECT_FALSE(engine::Application::HasQuit());
  engine::Application::Quit();  // a second request while the routines run
  Frame();
  EXPECT_NE(Find("Shutdown process already started. Ignoring..."), -1);
  ASSERT_TRUE(RunUntil([] { return engine::Application::HasQuit(); }, 60));

  // Each search begins at the match before it, which checks the order: started, hook finished,
  // success.
  const int started = Find("Shutdown process started");
  const int finished = Find("hook finished", started);
  const int success = Find("Shutdown process success", finished);
  EXPECT_NE(started, -1);
  EXPECT_NE(finished, -1);
  EXPECT_NE(success, -1);
  EXPECT_NE(Find("|____/|_| |_|", success), -1);
  EXPECT_EQ(hookFrames, 3);
}

TEST_F(StageMachineTest, BrokenVersionFileEndsTheStartUp) {
  const fs::path resources = dir_ / "resources";
  // Real copies are made here, not links, because version.xml is overwritten next and writing
  // through a link would reach the original.
  fs::copy(RIDGELINE_RESOURCES, resources, fs::copy_options::recursive);
  std::ofstream(resources / "version.xml") << "<version><major>1.0</major><minor>seven</minor></version>";
  Start(resources);
  ASSERT_TRUE(RunUntil([] { return engine::Application::HasQuit(); }, 10));
  const int error = Find("preloader cant start, quit now.");
  // An assertion is needed here because error is used as an index into lines_ right after.
  ASSERT_NE(error, -1);
  EXPECT_NE(lines_[error].find("minor"), std::string::npos) << lines_[error];
  EXPECT_FALSE(GlobalStageController::IsStageActive(EGlobalStageType::PRELOADER));
  EXPECT_EQ(engine::Application::exitCode(), 1) << "a failed start-up is a failed run";
}

}  // namespace
