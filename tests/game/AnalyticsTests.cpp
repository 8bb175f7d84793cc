// The analytics fan-out, its three plug-ins over the desktop service files, and the local
// play-time mirror: buckets, the first-minutes mirror, the day change, focus and pause.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AnalyticsTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/AnalyticsServices.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Prefs.h"
#include "game/common/GameLog.h"
#include "game/services/AnalyticsController.h"
#include "game/services/AnalyticsPluginControllers.h"
#include "game/services/LocalAnalytics.h"

namespace {

namespace fs = std::filesystem;
using engine::Clock;
using game::AnalyticsController;
using game::AnalyticsMap;
using game::AnalyticsParams;
using game::EAnalyticsPluginsTypes;
using game::LocalAnalytics;
using game::LocalAnalyticsStorage;

/// Local ticks of a calendar day's midnight plus `seconds`.
int64_t LocalTicks(int year, unsigned month, unsigned day, int64_t seconds = 0) {
  using namespace std::chrono;
  // sys_days turns the calendar date into whole days since 1970-01-01, so 2026-06-15 gives 20619.
  // No time zone enters the sum: the result is a wall-clock reading, and PinLocal takes care of
  // the offset.
  const int64_t days = sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}}
                           .time_since_epoch()
                           .count();
  return Clock::UNIX_EPOCH_TICKS + days * Clock::TICKS_PER_DAY + seconds * Clock::TICKS_PER_SECOND;
}

/// Pins the clock so that the local time reads `localTicks`.
void PinLocal(int64_t localTicks) {
  // LocalUtcOffsetTicks takes no time argument, so the clock is first pinned near the target and
  // the offset is read from there, not from the time an earlier pin left. In a zone two hours
  // ahead of UTC, a local noon ends up pinned as 10:00 UTC.
  Clock::SetFixedUtcNow(localTicks);
  Clock::SetFixedUtcNow(localTicks - Clock::LocalUtcOffsetTicks());
}

// Reads a service file as one JSON document per line. A file that does not exist gives an empty
// list, because the first getline fails; a malformed line throws and so fails the test. The
// ordered type keeps the keys in file order, which the dump comparisons below depend on.
std::vector<nlohmann::ordered_json> ReadLines(const fs::path& file) {
  std::vector<nlohmann::ordered_json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

// Returns the raw bytes, so that a text search also covers files that are not JSON lines.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives a test its own directory, preferences file and engine, and resets the static state that
// the controllers, the social service, the log and the clock keep for the whole process. Tests
// that need to see events without files call Record(); the others read the files the real plug-ins
// write.
class AnalyticsTest : public testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps test processes that run side by side apart, and the counter keeps the
    // tests of one process apart.
    dir_ = fs::temp_directory_path() /
           ("ridgeline-analytics-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A crashed run whose process id has come round again may have left files here, and an old
    // event line would upset the line counts.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    previousRoot_ = engine::Resources::Root();
    engine::Resources::SetRoot(RIDGELINE_RESOURCES);
    // The services write under this path, which is why File() looks in dir_ / "Analytics".
    engine::Application::SetPersistentDataPath(dir_);
    engine::Prefs::Open(dir_ / "prefs.json");
    engine_ = std::make_unique<engine::Engine>();
    // The debug lines that Logged() counts go through the game log, so it is switched on before a
    // test does anything.
    game::GameLog::IsGameLogEnabled = true;
    // A stored line starts with the level name, then a space and the text. The callback holds a
    // pointer to the fixture, so TearDown has to remove it while the fixture still exists.
    listener_ = engine::Log::AddListener([this](engine::LogLevel level, std::string_view line) {
      log.push_back(std::string(engine::LogLevelName(level)) + " " + std::string(line));
    });
    AnalyticsController::ResetForTests();
    engine::SocialService::ResetForTests();
    // Noon keeps the date at 15 June in UTC as well as in local time for offsets of less than
    // twelve hours, so date checks do not depend on the zone of the machine.
    PinLocal(LocalTicks(2026, 6, 15, 12 * 3600));
  }

  // The order matters: the listener goes first because it writes into this fixture, and the engine
  // goes while the preferences are still open, so that components which save on their way out
  // reach this test's file. The directory is deleted last.
  void TearDown() override {
    engine::Log::RemoveListener(listener_);
    engine_.reset();
    AnalyticsController::ResetForTests();
    engine::SocialService::ResetForTests();
    // The size cap is one static value for the process; a test that lowers it must not pass its
    // value on to the next one.
    engine::AnalyticsServiceFiles::capBytes = engine::EventLog::DEFAULT_CAP_BYTES;
    game::GameLog::ResetForTests();
    // An empty optional releases the pin and lets the clock run again.
    Clock::SetFixedUtcNow(std::nullopt);
    engine::Prefs::Close();
    engine::Resources::SetRoot(previousRoot_);
    fs::remove_all(dir_);
  }

  /// A recording plug-in that takes multi-level events, first in the list.
  void Record() {
    // The callbacks write into the fixture's vectors and keep the event name but drop the
    // parameters. Call this before ProcessGameStart when the test is to see what the start itself
    // sends.
    AnalyticsController::AddPluginForTests(std::make_unique<analytics_test::RecordingPlugin>(
        EAnalyticsPluginsTypes::Metrics, true, [this](const std::string& name, const AnalyticsParams&) {
          events.push_back(name);
        },
        [this](const std::string& name, const AnalyticsMap& map) { multiLevel.push_back(name + " " + map.dump()); }));
  }

  // Counts the lines that contain the text, not its occurrences: a line that holds it twice adds
  // 1. The match may sit anywhere, since the level name comes first.
  int Logged(const std::string& part) const {
    int n = 0;
    for (const std::string& line : log) n += line.find(part) != std::string::npos;
    return n;
  }

  fs::path File(const char* name) const { return dir_ / "Analytics" / name; }

  fs::path dir_;
  std::vector<std::string> log;
  // This vector and the next stay empty unless the test calls Record().
  std::vector<std::string> events;
  std::vector<std::string> multiLevel;
  std::unique_ptr<engine::Engine> engine_;

 private:
  fs::path previousRoot_;
  int listener_ = 0;
};

// ---- buckets ----

TEST(AnalyticsBucketTest, MinutesRoundUpAndEndInTenPlus) {
  struct Case {
    double seconds;
    const char* bucket;
  };
  // The minutes are rounded up and zero counts as the first minute: 60 s is still "1 minutes", 61
  // s is 1.02 and becomes 2. From 601 s the result would be 11, which is past the last numbered
  // bucket, so "10+ minutes" takes over.
  const Case cases[] = {{0, "1 minutes"},    {59, "1 minutes"},   {60, "1 minutes"},   {61, "2 minutes"},
                        {599, "10 minutes"}, {600, "10 minutes"}, {601, "10+ minutes"}, {630, "10+ minutes"},
                        {7200, "10+ minutes"}};
  for (const Case& c : cases) EXPECT_EQ(LocalAnalytics::Bucket(c.seconds), c.bucket) << c.seconds << " s";
}

// ---- the first-minutes mirror ----

TEST_F(AnalyticsTest, EventsOfTheFirstTenMinutesAreMirroredUnderTheirMinute) {
  Record();
  // The mirror works only after the game start; NothingIsMirroredBeforeTheGameStart covers the
  // other side.
  AnalyticsController::ProcessGameStart();
  struct Case {
    float playedUpTo;
    const char* mirrored;
  };
  const Case cases[] = {
      {59, R"(User Events by session {"1 minutes":{"Started level":{"LevelID":"101"}}})"},
      {61, R"(User Events by session {"2 minutes":{"Started level":{"LevelID":"101"}}})"},
      {600, R"(User Events by session {"10 minutes":{"Started level":{"LevelID":"101"}}})"},
  };
  for (const Case& c : cases) {
    // Update takes the time since the last call while the cases give totals, so the difference is
    // passed: 59, then 2, then 539 seconds.
    LocalAnalytics::Update(c.playedUpTo - LocalAnalyticsStorage::playedSeconds);
    multiLevel.clear();
    // The number 101 goes in as an integer and comes out as the text "101", because parameter
    // values are carried as strings.
    AnalyticsController::TrackEvent("Started level", {{"LevelID", 101}});
    EXPECT_EQ(multiLevel, std::vector<std::string>{c.mirrored}) << c.playedUpTo;
  }
  // The last case stands at 600 s, below the 630 s at which the mirror ends, so the flag must
  // still be clear.
  EXPECT_FALSE(LocalAnalyticsStorage::hasTrackedMaxPlayerSessionTime);
}

TEST_F(AnalyticsTest, TheMirrorEndsAtTenAndAHalfMinutesForGood) {
  Record();
  AnalyticsController::ProcessGameStart();
  // At exactly 630 s the next event is still mirrored, under "10+ minutes", and it is the last
  // one.
  LocalAnalytics::Update(630.f);
  AnalyticsController::TrackEvent("Completed level", {{"LevelID", "102"}});
  ASSERT_EQ(multiLevel,
            std::vector<std::string>{R"(User Events by session {"10+ minutes":{"Completed level":{"LevelID":"102"}}})"});
  // The flag has to be in the preferences and not just in memory, since the later run further down
  // learns of it from there.
  EXPECT_EQ(engine::Prefs::GetInt(LocalAnalyticsStorage::HAS_TRACKED_MAX_SESSION_TIME_KEY), 1);

  multiLevel.clear();
  AnalyticsController::TrackEvent("Started level", {{"LevelID", "103"}});
  EXPECT_TRUE(multiLevel.empty());

  // The next day restarts the count but not the mirror.
  PinLocal(LocalTicks(2026, 6, 16, 60));
  // An update of zero seconds is enough to notice the new date. The retention event carries the
  // bucket of the finished day, 630 s, and is sent although the mirror has ended, because the two
  // do not share that limit.
  LocalAnalytics::Update(0.f);
  ASSERT_EQ(multiLevel, std::vector<std::string>{R"(Next day retention {"10+ minutes":null})"});
  multiLevel.clear();
  AnalyticsController::TrackEvent("Started level", {{"LevelID", "103"}});
  EXPECT_TRUE(multiLevel.empty());

  // Nor does a later run.
  LocalAnalytics::StopTimer();
  // Clears what LocalAnalytics holds in memory but leaves the preferences, so the next
  // ProcessGameStart behaves like a new run that reads the stored flag.
  LocalAnalytics::ResetForTests();
  AnalyticsController::ProcessGameStart();
  AnalyticsController::TrackEvent("Started level", {{"LevelID", "104"}});
  EXPECT_TRUE(multiLevel.empty());
  // The four are levels 102, 103, 103 again and 104. The retention event is not among them, as it
  // arrives through the multi-level callback.
  EXPECT_EQ(events.size(), 4u) << "the services still get every event";
}

TEST_F(AnalyticsTest, NothingIsMirroredBeforeTheGameStart) {
  Record();
  // With a plug-in in place the event itself gets through; what the missing ProcessGameStart holds
  // back is the copy in the mirror.
  AnalyticsController::TrackEvent("Launch of the game");
  EXPECT_EQ(events, std::vector<std::string>{"Launch of the game"});
  EXPECT_TRUE(multiLevel.empty());
}

// ---- the day ----

TEST_F(AnalyticsTest, AFirstStartSendsNoRetentionEvent) {
  Record();
  // One minute before midnight with no stored date: a start late in the day must not be taken for
  // a change of day.
  PinLocal(LocalTicks(2026, 6, 15, 23 * 3600 + 59 * 60));
  AnalyticsController::ProcessGameStart();
  LocalAnalytics::Update(1.f / 60);
  EXPECT_TRUE(multiLevel.empty());
  EXPECT_EQ(Logged("Day changed"), 0);
  // The stored date is the midnight that began the day, not the moment of the start, so a later
  // comparison is between whole days.
  EXPECT_EQ(LocalAnalyticsStorage::dateTicks, LocalTicks(2026, 6, 15));
}

TEST_F(AnalyticsTest, CrossingMidnightSendsOneRetentionEventForThePreviousDay) {
  Record();
  PinLocal(LocalTicks(2026, 6, 15, 23 * 3600 + 57 * 60));
  AnalyticsController::ProcessGameStart();
  // 125 s is 2.08 minutes and rounds up to the bucket "3 minutes" expected below. The clock stays
  // pinned at 23:57, so the day does not change however much play time is added.
  LocalAnalytics::Update(125.f);
  EXPECT_TRUE(multiLevel.empty());

  PinLocal(LocalTicks(2026, 6, 16, 5));
  // The first update after midnight closes the old day; the second finds the date already moved on
  // and must send nothing more.
  LocalAnalytics::Update(0.5f);
  LocalAnalytics::Update(0.5f);
  EXPECT_EQ(multiLevel, std::vector<std::string>{R"(Next day retention {"3 minutes":null})"});
  EXPECT_EQ(Logged("[LocalAnalytics] Day changed: 2026-06-15->2026-06-16"), 1);
  // Both half seconds belong to the new day: the count is cleared before the first of them is
  // added, which gives 0.5 + 0.5 = 1.
  EXPECT_FLOAT_EQ(LocalAnalyticsStorage::playedSeconds, 1.f) << "the count restarts at 0 on the new day";
  // The date is kept as the decimal text of its ticks, the same form the next test writes.
  EXPECT_EQ(engine::Prefs::GetString(LocalAnalyticsStorage::DATE_KEY), std::to_string(LocalTicks(2026, 6, 16)));
}

TEST_F(AnalyticsTest, StoredValuesThatAreNotPositiveTakeTheirFallbacks) {
  struct Case {
    const char* date;
    float seconds;
    bool retention;
  };
  Record();
  // A named string, because the cases keep only the pointer from c_str() and it has to stay valid
  // through the loop.
  const std::string yesterday = std::to_string(LocalTicks(2026, 6, 14));
  // A date that is no positive number, such as "-7" or "noon", is replaced by today, with the
  // stored 5 s kept and no retention event. A valid earlier date does send one: -3 s falls back to
  // 0 and lands in the first bucket, 90 s lands in the second.
  const Case cases[] = {{"", 5.f, false}, {"0", 5.f, false}, {"-7", 5.f, false}, {"noon", 5.f, false},
                        {yesterday.c_str(), -3.f, true}, {yesterday.c_str(), 90.f, true}};
  for (const Case& c : cases) {
    // Without this reset the values from the previous case would still be in memory, and the
    // preferences written below would not be read afresh.
    LocalAnalytics::ResetForTests();
    multiLevel.clear();
    engine::Prefs::SetString(LocalAnalyticsStorage::DATE_KEY, c.date);
    engine::Prefs::SetFloat(LocalAnalyticsStorage::PLAYED_SECONDS_KEY, c.seconds);
    AnalyticsController::ProcessGameStart();
    const char* bucket = c.seconds > 60 ? R"(Next day retention {"2 minutes":null})" : R"(Next day retention {"1 minutes":null})";
    // No update is called in this loop, so the retention event must come out of ProcessGameStart
    // itself.
    EXPECT_EQ(multiLevel, c.retention ? std::vector<std::string>{bucket} : std::vector<std::string>{}) << c.date;
    EXPECT_EQ(LocalAnalyticsStorage::dateTicks, LocalTicks(2026, 6, 15)) << c.date;
    if (!c.retention) {
      EXPECT_FLOAT_EQ(LocalAnalyticsStorage::playedSeconds, 5.f) << c.date;
    }
  }
}

// ---- focus and pause ----

TEST_F(AnalyticsTest, FocusAndPauseStopAndStartTheTimerOncePerChange) {
  engine::GameObject* go = engine::GameObject::Create("Globals");
  auto* controller = go->AddComponent<AnalyticsController>();
  AnalyticsController::ProcessGameStart();
  ASSERT_TRUE(LocalAnalytics::isTimerActive);
  struct Step {
    const char* what;
    bool focus;  ///< a focus notification, else a pause one
    bool value;
    bool timerAfter;
    int saves;  ///< "Saving play time" lines so far
  };
  // Traced through: losing focus stops the timer and saves once; the pause and the second loss
  // find it stopped and save nothing. Focus back starts it, so the later pause is a real stop and
  // makes the second save.
  const Step steps[] = {
      {"focus lost", true, false, false, 1},   {"paused as well", false, true, false, 1},
      {"focus lost again", true, false, false, 1}, {"focus back", true, true, true, 1},
      {"resumed as well", false, false, true, 1}, {"paused", false, true, false, 2},
      {"paused again", false, true, false, 2},  {"resumed", false, false, true, 2},
  };
  for (const Step& s : steps) {
    // The notifications are called by hand, which gives the test full control over their order.
    if (s.focus)
      controller->OnApplicationFocus(s.value);
    else
      controller->OnApplicationPause(s.value);
    EXPECT_EQ(LocalAnalytics::isTimerActive, s.timerAfter) << s.what;
    EXPECT_EQ(Logged("Saving play time"), s.saves) << s.what;
  }
  // The steps above added no play time, so the total saved on quitting is exactly these 12
  // seconds.
  LocalAnalytics::Update(12.f);
  controller->OnApplicationQuit();
  EXPECT_FALSE(LocalAnalytics::isTimerActive);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat(LocalAnalyticsStorage::PLAYED_SECONDS_KEY), 12.f);
}

TEST_F(AnalyticsTest, PlayTimeCountsOnlyWhileTheTimerRuns) {
  engine::GameObject* go = engine::GameObject::Create("Globals");
  auto* controller = go->AddComponent<AnalyticsController>();
  AnalyticsController::ProcessGameStart();
  LocalAnalytics::Update(10.f);
  controller->OnApplicationFocus(false);
  // The timer is stopped at this point, so the 100 seconds are dropped and the total is 10 + 5 =
  // 15.
  LocalAnalytics::Update(100.f);
  controller->OnApplicationFocus(true);
  LocalAnalytics::Update(5.f);
  EXPECT_FLOAT_EQ(LocalAnalyticsStorage::playedSeconds, 15.f);
}

// ---- the fan-out ----

TEST_F(AnalyticsTest, EventsBeforeStartUpReachNoServiceAndAreLogged) {
  AnalyticsController::TrackEvent("Launch of the game");
  AnalyticsController::TrackMultiLevelEvent("Next day retention", AnalyticsMap{{"1 minutes", nullptr}});
  EXPECT_EQ(Logged("[Analytics] Analytics event tracking is called before analytics controller initialization!"), 2);
  // The debug line is written even though no service can take the event.
  EXPECT_EQ(Logged("[AnalyticsController] try sent event (Launch of the game)"), 1);
}

TEST_F(AnalyticsTest, TheDebugLineListsEveryParameter) {
  Record();
  AnalyticsController::TrackEvent("Completed level with death amount", {{"LevelID", 101}, {"DeathAmount", 2}});
  // Each parameter is written in brackets with a space after it, so the text searched for ends in
  // a space. Integers appear as plain digits.
  EXPECT_EQ(Logged("[AnalyticsController] try sent event (Completed level with death amount) params: "
                   "[LevelID=101] [DeathAmount=2] "),
            1);
}

// The two kinds of event are passed on differently: an ordinary one goes to the whole list in
// order, a multi-level one stops at the first plug-in that supports it.
TEST_F(AnalyticsTest, AMultiLevelEventReachesTheFirstPluginThatTakesThemOnly) {
  std::vector<std::string> seen;
  // The callbacks share one vector, so it shows the order across plug-ins. The name is captured as
  // a pointer, which works because the callers pass string literals.
  auto add = [&](const char* who, EAnalyticsPluginsTypes type, bool multi) {
    AnalyticsController::AddPluginForTests(std::make_unique<analytics_test::RecordingPlugin>(
        type, multi, [&seen, who](const std::string& name, const AnalyticsParams&) { seen.push_back(std::string(who) + " " + name); },
        [&seen, who](const std::string& name, const AnalyticsMap&) { seen.push_back(std::string(who) + " multi " + name); }));
  };
  // Attribution stands first but does not take multi-level events, so it is passed over; "another"
  // does take them but comes after "metrics" and so must see none.
  add("attribution", EAnalyticsPluginsTypes::Attribution, false);
  add("metrics", EAnalyticsPluginsTypes::Metrics, true);
  add("another", EAnalyticsPluginsTypes::Metrics, true);
  add("social", EAnalyticsPluginsTypes::Social, false);
  AnalyticsController::TrackMultiLevelEvent("Receive ads paid value", AnalyticsMap{{"Banner ads", nullptr}});
  AnalyticsController::TrackEvent("Buying vehicle");
  EXPECT_EQ(seen, (std::vector<std::string>{"metrics multi Receive ads paid value", "attribution Buying vehicle",
                                            "metrics Buying vehicle", "another Buying vehicle", "social Buying vehicle"}));
}

TEST_F(AnalyticsTest, TheControllerCreatesThePluginsInOrderAndNamesTheMetricsObject) {
  engine::GameObject* go = engine::GameObject::Create("GlobalControllers");
  // Adding the component to an active object builds the plug-ins at once; no frame is needed.
  go->AddComponent<AnalyticsController>();
  const AnalyticsController::PluginList* plugins = AnalyticsController::Plugins();
  ASSERT_NE(plugins, nullptr);
  ASSERT_EQ(plugins->size(), 3u);
  // Metrics has to come first, as it is the one of the three that takes multi-level events.
  EXPECT_EQ((*plugins)[0]->GetPluginType(), EAnalyticsPluginsTypes::Metrics);
  EXPECT_EQ((*plugins)[1]->GetPluginType(), EAnalyticsPluginsTypes::Attribution);
  EXPECT_EQ((*plugins)[2]->GetPluginType(), EAnalyticsPluginsTypes::Social);
  auto* metrics = dynamic_cast<game::MetricsPluginController*>((*plugins)[0].get());
  ASSERT_NE(metrics, nullptr);
  ASSERT_NE(metrics->ServiceObject(), nullptr);
  EXPECT_EQ(metrics->ServiceObject()->name(), "MetricsService");
  // The service object hangs under the controller's own object, so it goes when that object goes.
  EXPECT_EQ(metrics->ServiceObject()->transform().parent(), &go->transform());
  EXPECT_TRUE(engine::SocialService::IsAppActivated());
  EXPECT_FALSE(fs::exists(dir_ / "Analytics")) << "files appear with the first event";
}

TEST_F(AnalyticsTest, AMissingMetricsTemplateAddsNoMetricsPlugin) {
  // An empty directory as the resource root makes the template lookup fail. TearDown puts the
  // former root back.
  const fs::path empty = dir_ / "resources";
  fs::create_directories(empty);
  engine::Resources::SetRoot(empty);
  engine::GameObject* go = engine::GameObject::Create("GlobalControllers");
  go->AddComponent<AnalyticsController>();
  const AnalyticsController::PluginList* plugins = AnalyticsController::Plugins();
  // The failure costs only the metrics plug-in; the other two move up one place and still work.
  ASSERT_EQ(plugins->size(), 2u);
  EXPECT_EQ((*plugins)[0]->GetPluginType(), EAnalyticsPluginsTypes::Attribution);
  EXPECT_EQ(Logged("[MetricsPluginController] No template of the metrics service at Prefabs/Services/MetricsService"), 1);
}

TEST_F(AnalyticsTest, TheSceneSettingsLeaveServicesOut) {
  engine::GameObject* go = engine::GameObject::Create("GlobalControllers");
  // Fields are read before Awake when the component comes from a scene; here the object
  // is switched off while they are set.
  go->SetActive(false);
  auto* controller = go->AddComponent<AnalyticsController>();
  controller->AllowMetrics = false;
  controller->AllowSocial = false;
  // Switching the object on is what starts the component, and by then both switches are already
  // set. Attribution was left as it was and is the one service created.
  go->SetActive(true);
  ASSERT_EQ(AnalyticsController::Plugins()->size(), 1u);
  EXPECT_EQ(AnalyticsController::Plugins()->front()->GetPluginType(), EAnalyticsPluginsTypes::Attribution);
}

// ---- the plug-ins over their files ----

TEST_F(AnalyticsTest, RepeatedAndMissingParametersFollowEachPluginsRule) {
  // The plug-ins are built directly, without the controller, so that each gets the same three
  // calls and its own rule shows in its own file.
  game::AttributionPluginController attribution("0123456789abcdefghijkl", AnalyticsController::BUNDLE_IDENTIFIER);
  game::SocialPluginController social;
  engine::GameObject* holder = engine::GameObject::Create("Holder");
  // Create returns null when the service template cannot be loaded, hence the check before the
  // plug-in is used.
  std::unique_ptr<game::MetricsPluginController> metrics = game::MetricsPluginController::Create(&holder->transform());
  ASSERT_NE(metrics, nullptr);
  std::vector<game::IAnalyticsController*> plugins{metrics.get(), &attribution, &social};
  for (game::IAnalyticsController* p : plugins) {
    p->TrackEvent("Started level", {{"LevelID", "101"}, {"Lap", "1"}, {"LevelID", "999"}});
    p->TrackEvent("Buying vehicle", {});
    // The multi-level event is handed to all three on purpose; the two that do not support it must
    // write no line for it.
    p->TrackMultiLevelEvent("Next day retention", AnalyticsMap{{"1 minutes", nullptr}});
  }
  struct Case {
    const char* file;
    const char* repeated;  ///< the attributes of the repeated-parameter event
    bool warned;
    bool nameOnly;  ///< the event without parameters has no attributes at all
    bool multiLevel;
  };
  // Metrics and attribution keep the first LevelID, 101, and warn. Social lets the last one win,
  // so 999 replaces 101 while the key keeps its first position, ahead of Lap.
  const Case cases[] = {
      {"Metrics.jsonl", R"({"LevelID":"101","Lap":"1"})", true, true, true},
      {"Attribution.jsonl", R"({"LevelID":"101","Lap":"1"})", true, false, false},
      {"Social.jsonl", R"({"LevelID":"999","Lap":"1"})", false, false, false},
  };
  for (const Case& c : cases) {
    const std::vector<nlohmann::ordered_json> lines = ReadLines(File(c.file));
    // Metrics writes the multi-level event as a third line; the other two stop at the two ordinary
    // events.
    ASSERT_EQ(lines.size(), c.multiLevel ? 3u : 2u) << c.file;
    EXPECT_EQ(lines[0]["event"], "Started level") << c.file;
    EXPECT_EQ(lines[0]["attributes"].dump(), c.repeated) << c.file;
    EXPECT_EQ(lines[1]["event"], "Buying vehicle") << c.file;
    // For an event without parameters metrics leaves the attributes key out altogether, while the
    // others write an empty object.
    EXPECT_EQ(lines[1].contains("attributes"), !c.nameOnly) << c.file;
    if (!c.nameOnly) {
      EXPECT_EQ(lines[1]["attributes"].dump(), "{}") << c.file;
    }
    if (c.multiLevel) {
      EXPECT_EQ(lines[2]["attributes"].dump(), R"({"1 minutes":null})") << c.file;
    }
    // The first eleven characters are the date and the "T"; the rest of the time is left
    // unchecked.
    EXPECT_EQ(lines[0]["time"].get<std::string>().substr(0, 11), "2026-06-15T") << c.file;
  }
  EXPECT_EQ(Logged("[MetricsPluginController] Parameter LevelID repeats in event Started level"), 1);
  EXPECT_EQ(Logged("[AttributionPluginController] Parameter LevelID repeats in event Started level"), 1);
  EXPECT_EQ(Logged("[SocialPluginController]"), 0);
}

TEST_F(AnalyticsTest, TheSocialPluginReportsNothingWhileItsServiceIsUninitialised) {
  // This has to come before the plug-in is built, because the constructor is where it tries to
  // initialise the service.
  engine::SocialService::SetAvailableForTests(false);
  game::SocialPluginController social;
  EXPECT_EQ(Logged("[SocialPluginController] Failed to initialize the social service"), 1);
  social.TrackEvent("Buying vehicle", {});
  EXPECT_EQ(Logged("[SocialPluginController] The social service is not initialized; event Buying vehicle is not reported"), 1);
  // The event is dropped and not kept for later, so the file is not even created.
  EXPECT_FALSE(fs::exists(File("Social.jsonl")));
  EXPECT_FALSE(engine::SocialService::IsAppActivated());
}

TEST_F(AnalyticsTest, TheAttributionDeviceIdIsKeptAndTheDevKeyIsWrittenNowhere) {
  // An unusual text, so that a hit in the searches below can only come from this key.
  const std::string key = "Zq7Kd0Key0Of22Letters0";
  std::string firstId;
  {
    // The plug-in lives in its own scope, so the second one below cannot share its memory and has
    // to find the device id in storage.
    game::AttributionPluginController attribution(key, AnalyticsController::BUNDLE_IDENTIFIER);
    firstId = attribution.Service().GetDeviceId();
    EXPECT_EQ(Logged("[AttributionPluginController] Attribution device id: " + firstId), 1);
    EXPECT_FALSE(fs::exists(dir_ / "Analytics")) << "nothing is written before the first event";
    attribution.TrackEvent("Launch of the game", {});
  }
  game::AttributionPluginController again(key, AnalyticsController::BUNDLE_IDENTIFIER);
  EXPECT_EQ(again.Service().GetDeviceId(), firstId);
  EXPECT_EQ(firstId.size(), 36u);
  // The walk covers the whole test directory, including the preferences file as well as the
  // analytics files.
  for (const auto& entry : fs::recursive_directory_iterator(dir_))
    if (entry.is_regular_file()) {
      EXPECT_EQ(ReadAll(entry.path()).find(key), std::string::npos) << entry.path();
    }
  // The log is searched too, since the constructor writes a line there with the device id.
  EXPECT_EQ(Logged(key), 0);
}

// ---- the switches ----

TEST_F(AnalyticsTest, SwitchingOffStopsEveryServiceAtOnceAndOnBringsThemBack) {
  engine::GameObject* go = engine::GameObject::Create("GlobalControllers");
  go->AddComponent<AnalyticsController>();
  // The start is needed for the mirror to run, and the mirror is what puts the "User Events by
  // session" lines into the metrics file.
  AnalyticsController::ProcessGameStart();
  AnalyticsController::TrackEvent("Started level", {{"LevelID", 101}});
  AnalyticsController::SetEnabledByPlayer(false);
  // Switched off means an empty list and not a missing one, so the event tracked next is dropped
  // without the error about a missing initialisation.
  EXPECT_TRUE(AnalyticsController::Plugins()->empty());
  AnalyticsController::TrackEvent("Completed level", {{"LevelID", 101}});
  // A repeated switch to the same state changes nothing, which is why the log line is expected
  // once below.
  AnalyticsController::SetEnabledByPlayer(false);
  // Destroying a game object takes effect during a frame, so one has to pass before the child is
  // gone.
  engine_->Frame(1.0 / 60);
  EXPECT_EQ(go->transform().childCount(), 0u) << "the metrics object went with its plug-in";
  AnalyticsController::SetEnabledByPlayer(true);
  EXPECT_EQ(AnalyticsController::Plugins()->size(), 3u);
  AnalyticsController::TrackEvent("Started level", {{"LevelID", 102}});
  // The metrics service also takes the local mirror's events.
  const std::vector<std::string> mirrored{"Started level", "User Events by session", "Started level",
                                          "User Events by session"};
  const std::vector<std::string> plain{"Started level", "Started level"};
  for (const auto& [file, expected] : {std::pair{"Metrics.jsonl", mirrored}, std::pair{"Attribution.jsonl", plain},
                                       std::pair{"Social.jsonl", plain}}) {
    std::vector<std::string> names;
    for (const nlohmann::ordered_json& line : ReadLines(File(file))) names.push_back(line["event"].get<std::string>());
    EXPECT_EQ(names, expected) << file;
  }
  EXPECT_EQ(Logged("[AnalyticsController] Analytics switched off"), 1);
  EXPECT_EQ(Logged("[AnalyticsController] Analytics switched on"), 1);
  EXPECT_TRUE(LocalAnalytics::isActive) << "the local mirror counts on";
}

TEST_F(AnalyticsTest, TheNoAnalyticsFlagCreatesNoPluginEvenWhenSwitchedOn) {
  const char* argv[] = {"ridgeline", "--no-analytics"};
  // Parse answers with an empty optional on success. The first argument is the program name, as in
  // main.
  ASSERT_EQ(engine::CommandLine::Parse(2, argv), std::nullopt);
  engine::GameObject* go = engine::GameObject::Create("GlobalControllers");
  go->AddComponent<AnalyticsController>();
  AnalyticsController::ProcessGameStart();
  ASSERT_NE(AnalyticsController::Plugins(), nullptr) << "started, so no error per event";
  EXPECT_TRUE(AnalyticsController::Plugins()->empty());
  // Going off and on again rebuilds the list, and the flag must still keep it empty.
  AnalyticsController::SetEnabledByPlayer(false);
  AnalyticsController::SetEnabledByPlayer(true);
  AnalyticsController::TrackEvent("Started level", {{"LevelID", 101}});
  LocalAnalytics::Update(3.f);
  // The parsed flags are static, so they are cleared before they can reach another test.
  engine::CommandLine::Clear();
  EXPECT_TRUE(AnalyticsController::Plugins()->empty());
  EXPECT_FALSE(fs::exists(dir_ / "Analytics"));
  // The space after the bracket matters: it limits the search to the initialisation error's prefix
  // and leaves out lines that start with "[AnalyticsController]".
  EXPECT_EQ(Logged("[Analytics] "), 0);
  // Play time is counted without a plug-in, as the local mirror does not depend on the services.
  EXPECT_FLOAT_EQ(LocalAnalyticsStorage::playedSeconds, 3.f);
}

}  // namespace
