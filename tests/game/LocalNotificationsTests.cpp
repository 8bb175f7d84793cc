// Reminders: what the notification centre and its file hold after starts, pauses, resumes
// and quits on a pinned clock, the texts in the language of the moment (a missing key as
// the lookup returns it), the log lines, and the file whole after every call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/NotificationFile.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/services/LocalNotificationsController.h"

namespace fs = std::filesystem;
using engine::Clock;
using game::ELanguage;
using game::LocalNotificationsController;

namespace {

// Being int64_t, this constant makes products such as 120 * kHour 64-bit, so day-long spans in
// ticks do not overflow an int.
constexpr int64_t kHour = 3600 * Clock::TICKS_PER_SECOND;
// 2026-03-10 09:00 UTC: an ordinary morning, no daylight-saving change within five days here.
constexpr int64_t kBaseUtc = (1773133200LL + 62'135'596'800LL) * Clock::TICKS_PER_SECOND;

// The desktop centre, checking after every call that its file holds a whole list (the
// pending one outside a batch of changes), and noting how many reminders each state held.
class WholeFileCenter : public engine::INotificationCenter {
 public:
  // The inner centre is built from the parameter, not from file_, because members are initialised
  // in declaration order and file_ comes after inner_.
  WholeFileCenter(const fs::path& file, std::vector<size_t>& countsSeen)
      : inner_(file), file_(file), countsSeen_(countsSeen) {}
  void RegisterChannel(const engine::NotificationChannel& c) override { inner_.RegisterChannel(c); }
  bool Schedule(const engine::Notification& n, std::string_view channel) override {
    // The result is held back so that the file is checked after the inner call has finished, and
    // the caller still gets the inner centre's own answer.
    const bool ok = inner_.Schedule(n, channel);
    ExpectWhole();
    return ok;
  }
  void CancelAll() override {
    inner_.CancelAll();
    ExpectWhole();
  }
  std::vector<engine::PendingNotification> Pending() const override { return inner_.Pending(); }
  std::vector<engine::NotificationChannel> Channels() const override { return inner_.Channels(); }
  void BeginChanges() override {
    // The depth rises before the inner batch opens, so each check made until the matching
    // EndChanges knows that the file may lag behind the pending list.
    ++depth_;
    inner_.BeginChanges();
  }
  void EndChanges() override {
    // The depth drops before the check, so closing the outermost batch compares the file with the
    // pending list. Closing a nested one leaves the depth above zero, and then the file only has
    // to parse.
    --depth_;
    inner_.EndChanges();
    ExpectWhole();
  }

 private:
  // Returns void because the ASSERT macros need it; a failed one leaves this function only, and
  // that call then records no count. Being const does not stop the push into countsSeen_, which is
  // a reference to a vector held elsewhere.
  void ExpectWhole() const {
    std::string text;
    ASSERT_TRUE(engine::files::ReadFile(file_, text));
    std::vector<engine::PendingNotification> onDisk;
    ASSERT_TRUE(engine::DesktopNotificationCenter::Parse(text, onDisk)) << text;
    if (depth_ == 0) {
      // Inside a batch the file may still hold the earlier list, so this comparison waits for
      // depth zero. It compares text, so order and formatting must match as well as the entries.
      EXPECT_EQ(text, engine::DesktopNotificationCenter::Serialize(inner_.Pending()));
    }
    EXPECT_FALSE(fs::exists(file_.string() + ".tmp"));
    // The count comes from the file, not from memory. Scheduling three reminders one by one
    // outside a batch would record 1, 2, 3 here, and the lifecycle test would reject the 1 and the
    // 2.
    countsSeen_.push_back(onDisk.size());
  }
  engine::DesktopNotificationCenter inner_;
  fs::path file_;
  // Refers to the fixture's vector, so counts from several runs gather in one place although each
  // run gets a new centre. The fixture must therefore outlive the centre.
  std::vector<size_t>& countsSeen_;
  int depth_ = 0;
};

// Builds a localisation table in memory. The rows stand in text order of their keys, so 120 comes
// before 24, whereas the tests expect reminders in the order 24, 72, 120.
std::vector<uint8_t> Table(bool withNotify72) {
  std::vector<game::LocaleEntry> entries = {
      {"Push/Header", "Пора в путь!", "Time to drive!", "¡Hora!", "Ora!", "Los!", "En route !"},
      {"Push/Notify_120", "Машины скучают", "Your cars miss you", "es120", "it120", "de120", "fr120"},
      {"Push/Notify_24", "Награда ждёт", "Your reward is waiting", "es24", "it24", "de24", "fr24"}};
  // Leaving this row out is what gives the MissingKey case its missing key; the other three rows
  // are present either way.
  if (withNotify72) entries.push_back({"Push/Notify_72", "Трассы ждут", "The tracks are waiting", "es72", "it72", "de72", "fr72"});
  game::BinaryTableWriter writer;
  game::LocalizedAssets::Write(entries, writer);
  return writer.TakeBytes();
}

// Application, clock, settings, localisation, log and notification centre are all reached through
// static calls, so the fixture sets them up before each test and puts them back afterwards.
class LocalNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    dir_ = fs::temp_directory_path() / ("ridgeline-reminders-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    // The name of a parameterised test contains a slash, as in "TestName/CaseName", so the path
    // can be two levels deep and the parent has to be created too.
    fs::create_directories(dir_);
    engine::Application::ResetForTests();
    engine::Application::SetPersistentDataPath(dir_);
    game::GlobalSettingsController::ResetForTests();
    SetLanguage(ELanguage::ENGLISH);
    LoadTable(true);
    PinHour(0);
    // The listener is added before the first run starts, so lines_ may already hold start-up
    // output when a test body begins. Each line is copied because a string_view does not own its
    // text.
    listener_ = engine::Log::AddListener([this](engine::LogLevel, std::string_view line) { lines_.emplace_back(line); });
    StartRun();
  }
  void TearDown() override {
    // The engine goes first, while the centre, the settings and the texts it may use are still in
    // place.
    engine_.reset();
    // The installed centre holds a reference to countsSeen_, so it must be dropped before the
    // fixture's members are destroyed.
    engine::NotificationCenter::Install(nullptr);
    // The listener captures this, so it must not stay registered once the fixture is gone.
    engine::Log::RemoveListener(listener_);
    Clock::SetFixedUtcNow(std::nullopt);
    game::LocalizedAssets::Unload();
    game::GlobalSettingsController::ResetForTests();
    engine::Application::ResetForTests();
    fs::remove_all(dir_);
  }

  void LoadTable(bool withNotify72) {
    // The reader works on bytes_, and keeping the buffer in a member lets it outlive this call.
    bytes_ = Table(withNotify72);
    game::BinaryTableReader reader(bytes_);
    game::LocalizedAssets::LoadFrom(reader);
  }
  static void SetLanguage(ELanguage l) { game::GlobalSettingsController::Current().Language.value = l; }
  // The hour is counted from kBaseUtc, not from the present pin: PinHour(2) gives 11:00 UTC
  // whatever was pinned before.
  static void PinHour(int hour) { Clock::SetFixedUtcNow(kBaseUtc + hour * kHour); }

  /// A new run of the game: a fresh engine and centre on the same file, then the controller.
  void StartRun() {
    // Assigning a new engine directly would construct it before destroying the old one. The
    // explicit reset keeps two engines from existing at once and ends the old run before its
    // centre is replaced.
    engine_.reset();
    engine::Application::ResetForTests();
    engine::NotificationCenter::Install(std::make_unique<WholeFileCenter>(file(), countsSeen_));
    engine_ = std::make_unique<engine::Engine>();
    // The controller comes last because its start already works on the installed centre,
    // cancelling what the file brought over from the previous run.
    engine::GameObject::Create("GlobalControllers")->AddComponent<LocalNotificationsController>();
  }

  fs::path file() const { return dir_ / engine::DesktopNotificationCenter::FILE_NAME; }
  static std::vector<engine::PendingNotification> Pending() { return engine::NotificationCenter::Current().Pending(); }

  /// The three reminders counted from `hour`, in the table's order.
  static void ExpectThreeFrom(int hour, const std::vector<engine::PendingNotification>& pending) {
    // Fire times are in local ticks, so the expected base is read through the same clock
    // conversion. For hour 1 the base is 10:00 UTC in local time, and the first reminder is due 24
    // hours later. The clock stays pinned to that hour afterwards.
    const int64_t scheduledAt = [&] {
      Clock::SetFixedUtcNow(kBaseUtc + hour * kHour);
      return Clock::LocalNowTicks();
    }();
    // A wrong size must stop here, since the loop below indexes three entries. It ends only this
    // helper, not the calling test.
    ASSERT_EQ(pending.size(), 3u);
    const int hours[] = {24, 72, 120};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(pending[i].notification.fireTimeTicks, scheduledAt + hours[i] * kHour) << "reminder " << i;
      EXPECT_EQ(pending[i].channelId, "zumrix_channel");
      EXPECT_EQ(pending[i].notification.smallIcon, "notify_icon");
    }
  }

  fs::path dir_;
  std::vector<uint8_t> bytes_;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<std::string> lines_;
  std::vector<size_t> countsSeen_;
  int listener_ = 0;
};

// QUIT sends the quit notification, QUIT_BY_REQUEST goes through a request that is then processed,
// and QUIT_CALLED_AGAIN calls the controller's hook directly, past any filtering in Application.
enum class Step { PAUSE, RESUME, QUIT, QUIT_BY_REQUEST, QUIT_CALLED_AGAIN, NEXT_RUN, HOUR_LATER };

struct LifecycleCase {
  // Also used as the test name suffix, so it must be unique in its suite and made of characters
  // googletest accepts in names.
  const char* name;
  std::vector<Step> steps;
  std::optional<int> countedFromHour;  ///< nullopt: nothing pending
};

// googletest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as the type.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class LocalNotificationsLifecycleTest : public LocalNotificationsTest,
                                        public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LocalNotificationsLifecycleTest, LeavesThreeRemindersFromTheLastLeaveOrNone) {
  int hour = 0;
  for (Step step : GetParam().steps) {
    switch (step) {
      case Step::PAUSE: engine::Application::SetPaused(true); break;
      case Step::RESUME: engine::Application::SetPaused(false); break;
      case Step::QUIT: engine::Application::NotifyQuitting(); break;
      case Step::QUIT_BY_REQUEST:
        engine::Application::Quit();
        // Must return true even when a quit was already notified, as in
        // SecondQuitNotificationIgnored, although the reminders then stay counted from the first
        // quit.
        ASSERT_TRUE(engine::Application::ProcessQuitRequest());
        break;
      case Step::QUIT_CALLED_AGAIN: LocalNotificationsController::instance->OnApplicationQuit(); break;
      case Step::NEXT_RUN: StartRun(); break;
      // The hour is raised before it is pinned, so the first HOUR_LATER means hour 1. A new run
      // does not touch the clock, so hours keep adding up across NEXT_RUN.
      case Step::HOUR_LATER: PinHour(++hour); break;
    }
  }
  const auto pending = Pending();
  if (GetParam().countedFromHour)
    ExpectThreeFrom(*GetParam().countedFromHour, pending);
  else
    EXPECT_TRUE(pending.empty()) << pending.size();
  // The file went from one whole list to the next: never one or two reminders.
  for (size_t n : countsSeen_) EXPECT_TRUE(n == 0 || n == 3) << n;
  // What a later run of the game finds on disk is the same list.
  engine::DesktopNotificationCenter reread(file());
  // Comparing serialised text covers each field that is written to the file, without needing an
  // equality operator on the notification type.
  EXPECT_EQ(engine::DesktopNotificationCenter::Serialize(reread.Pending()),
            engine::DesktopNotificationCenter::Serialize(pending));
}

using S = Step;
// The expected hour is that of the last leave that took effect. PauseThenQuitLater pauses at 0,
// resumes at 1 and quits at 2, giving 2. A repeated quit notification at hour 1 leaves 0, while
// calling the hook directly at hour 1 gives 1, with the old three replaced rather than joined by
// three more.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalNotificationsLifecycleTest,
    ::testing::Values(
        LifecycleCase{"StartAlone", {}, std::nullopt},
        LifecycleCase{"TwoPausesAnHourApart", {S::PAUSE, S::HOUR_LATER, S::RESUME, S::PAUSE}, 1},
        LifecycleCase{"ResumeDoesNothing", {S::PAUSE, S::HOUR_LATER, S::RESUME}, 0},
        LifecycleCase{"ResumeWithoutPause", {S::HOUR_LATER, S::RESUME}, std::nullopt},
        LifecycleCase{"QuitWritesThree", {S::QUIT}, 0},
        LifecycleCase{"QuitByRequest", {S::HOUR_LATER, S::QUIT_BY_REQUEST}, 1},
        LifecycleCase{"PauseThenQuitLater", {S::PAUSE, S::HOUR_LATER, S::RESUME, S::HOUR_LATER, S::QUIT}, 2},
        LifecycleCase{"PauseThenQuitWhilePaused", {S::PAUSE, S::HOUR_LATER, S::QUIT}, 1},
        LifecycleCase{"SecondQuitNotificationIgnored", {S::QUIT, S::HOUR_LATER, S::QUIT, S::QUIT_BY_REQUEST}, 0},
        LifecycleCase{"QuitHookCalledTwiceStillThree", {S::QUIT, S::HOUR_LATER, S::QUIT_CALLED_AGAIN}, 1},
        LifecycleCase{"NextStartClears", {S::PAUSE, S::QUIT, S::NEXT_RUN}, std::nullopt},
        LifecycleCase{"NextStartThenPause", {S::QUIT, S::NEXT_RUN, S::HOUR_LATER, S::PAUSE}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalNotificationsTest, StartTakesOverTheEarlierListAndCancelsIt) {
  engine::Application::SetPaused(true);
  // The steps of a new run are written out here instead of calling StartRun, because the list has
  // to be examined between installing the centre and starting the controller.
  engine_.reset();
  // The next run's centre finds the three on disk; the controller's start removes them.
  engine::NotificationCenter::Install(std::make_unique<WholeFileCenter>(file(), countsSeen_));
  ExpectThreeFrom(0, Pending());
  engine_ = std::make_unique<engine::Engine>();
  engine::GameObject::Create("GlobalControllers")->AddComponent<LocalNotificationsController>();
  EXPECT_TRUE(Pending().empty());
  const auto channels = engine::NotificationCenter::Current().Channels();
  // Guards the channels[0] accesses below, and also fails if the start registers more than one
  // channel.
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].id, "zumrix_channel");
  EXPECT_EQ(channels[0].name, "Default Channel");
  EXPECT_EQ(channels[0].description, "Generic notifications");
  EXPECT_EQ(channels[0].importance, 3);
  EXPECT_FALSE(channels[0].canBypassDnd || channels[0].canShowBadge || channels[0].enableLights ||
               channels[0].enableVibration);
}

struct TextCase {
  const char* name;
  // Where this differs from languageAtPause, texts fixed at start would come out in the wrong
  // language and fail the test.
  ELanguage languageAtStart;
  ELanguage languageAtPause;
  bool tableHasNotify72;
  const char* title;
  // In firing order: 24, 72, then 120 hours.
  std::vector<std::string> texts;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class LocalNotificationsTextTest : public LocalNotificationsTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(LocalNotificationsTextTest, TextsComeFromTheLookupAtSchedulingTime) {
  const TextCase& c = GetParam();
  LoadTable(c.tableHasNotify72);
  SetLanguage(c.languageAtStart);
  // SetUp has already started a run in English, so another is started here under the case's own
  // table and starting language.
  StartRun();
  SetLanguage(c.languageAtPause);
  engine::Application::SetPaused(true);
  const auto pending = Pending();
  ASSERT_EQ(pending.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pending[i].notification.title, c.title);
    EXPECT_EQ(pending[i].notification.text, c.texts[i]);
  }
}

// In the last case the value 9 matches no supported language, and each lookup gives the key with a
// suffix, for the title as well as the texts.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalNotificationsTextTest,
    ::testing::Values(
        TextCase{"English", ELanguage::ENGLISH, ELanguage::ENGLISH, true, "Time to drive!",
                 {"Your reward is waiting", "The tracks are waiting", "Your cars miss you"}},
        TextCase{"RussianAfterALanguageChange", ELanguage::ENGLISH, ELanguage::RUSSIAN, true, "Пора в путь!",
                 {"Награда ждёт", "Трассы ждут", "Машины скучают"}},
        TextCase{"GermanAfterALanguageChange", ELanguage::RUSSIAN, ELanguage::GERMAN, true, "Los!",
                 {"de24", "de72", "de120"}},
        // A missing key schedules what the lookup gives for one: the key itself.
        TextCase{"MissingKey", ELanguage::FRENCH, ELanguage::FRENCH, false, "En route !",
                 {"fr24", "Push/Notify_72", "fr120"}},
        TextCase{"UnsupportedLanguageValue", ELanguage::ENGLISH, static_cast<ELanguage>(9), true,
                 "Push/Header_UNSUPPORTED_LANGUAGE",
                 {"Push/Notify_24_UNSUPPORTED_LANGUAGE", "Push/Notify_72_UNSUPPORTED_LANGUAGE",
                  "Push/Notify_120_UNSUPPORTED_LANGUAGE"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalNotificationsTest, PauseAndQuitLogTheirLinesAndEachReminder) {
  // Drops whatever was logged during start-up, so the comparison below covers only the pause, the
  // resume and the quit.
  lines_.clear();
  engine::Application::SetPaused(true);
  engine::Application::SetPaused(false);
  engine::Application::NotifyQuitting();
  const std::vector<std::string> expected = {
      ">>> OnApplicationQuit: OnApplicationPause(true)",
      "ScheduleNotification 'Time to drive!' 'Your reward is waiting' delay=0s",
      "ScheduleNotification 'Time to drive!' 'The tracks are waiting' delay=0s",
      "ScheduleNotification 'Time to drive!' 'Your cars miss you' delay=0s",
      ">>> OnApplicationQuit: RescheduleLocalNotifications",
      "ScheduleNotification 'Time to drive!' 'Your reward is waiting' delay=0s",
      "ScheduleNotification 'Time to drive!' 'The tracks are waiting' delay=0s",
      "ScheduleNotification 'Time to drive!' 'Your cars miss you' delay=0s"};
  // Comparing the whole list fixes the order and rules out extra lines: four from the pause, none
  // from the resume, four from the quit. The delay shows as 0s although the reminders are due in
  // 24 to 120 hours, because the line carries only the seconds argument.
  EXPECT_EQ(lines_, expected);
}

TEST_F(LocalNotificationsTest, OneNotificationAddsEveryDelayToLocalNow) {
  LocalNotificationsController::instance->CancelAllNotifications();
  // The delays are passed as seconds, minutes, hours: 5 s + 7 min + 2 h = 5 + 420 + 7200 = 7625 s
  // after local now, while the log line reports just the 5.
  LocalNotificationsController::instance->ScheduleNotification("T", "M", 5, 7, 2);
  EXPECT_EQ(lines_.back(), "ScheduleNotification 'T' 'M' delay=5s");
  const auto pending = Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].notification.fireTimeTicks,
            Clock::LocalNowTicks() + 2 * kHour + (7 * 60 + 5) * Clock::TICKS_PER_SECOND);
  EXPECT_EQ(pending[0].notification.title, "T");
  EXPECT_EQ(pending[0].notification.text, "M");
}

}  // namespace
