// The settings store: defaults from the system language, the preference-store layout,
// change events and saves, and the binary and XML loaders with their recovery.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SystemInfo.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/ui/UIUtils.h"

namespace fs = std::filesystem;
using namespace game;

namespace {

// Runs the settings store against a private preference file and small files in a temporary
// directory. Tests that load settings plant stored values or pick the system language before
// calling Load, because defaults and the correction of bad values are worked out there, and then
// compare the setting objects with what storage holds. The static controller, the language
// override and the preference store are shared by the whole process, so the fixture resets them
// around each test. The file loaders are driven through separate holders that have only a file
// path in common.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep directories apart when several test processes
    // run at once.
    dir_ = fs::temp_directory_path() /
           ("ridgeline-settings-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::Prefs::Open(dir_ / "prefs.json");
    engine::Prefs::DeleteAll();
    // The controller is static: if an earlier test's load still counted, RunAfterLoad would call
    // back at once instead of waiting for Load.
    GlobalSettingsController::ResetForTests();
  }
  void TearDown() override {
    GlobalSettingsController::ResetForTests();
    engine::SystemInfo::SetLanguageOverride("");
    // The preference file lies inside dir_, so the store is closed before the directory is
    // deleted.
    engine::Prefs::Close();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(SettingsTest, FirstStartInUkrainianWritesRussianAndBothSoundsOn) {
  engine::SystemInfo::SetLanguageOverride("uk");
  bool ran = false;
  // Registered before any load, so the callback has to be held back until Load runs it.
  GlobalSettingsController::RunAfterLoad([&] { ran = true; });
  EXPECT_FALSE(ran);
  GlobalSettingsController::Load();
  EXPECT_TRUE(ran);
  auto& s = GlobalSettingsController::Current();
  EXPECT_EQ(s.Language.value, ELanguage::RUSSIAN);
  EXPECT_TRUE(s.Music.value);
  EXPECT_TRUE(s.Sound.value);
  // The fallback -1 is no value the store writes, so a missing key cannot pass for RUSSIAN, which
  // is stored as 0.
  EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Language", -1), 0);
  EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Music", -1), 1);
  EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Sound", -1), 1);
  EXPECT_TRUE(s.Analytics.value);
  EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Analytics", -1), 1);
  int later = 0;
  GlobalSettingsController::RunAfterLoad([&] { ++later; });  // already loaded: at once
  EXPECT_EQ(later, 1);
}

TEST_F(SettingsTest, DefaultLanguagesTable) {
  const std::pair<const char*, ELanguage> cases[] = {
      {"ru", ELanguage::RUSSIAN}, {"be", ELanguage::RUSSIAN}, {"uk", ELanguage::RUSSIAN}, {"it", ELanguage::ITALIAN},
      {"es", ELanguage::SPANISH}, {"fr", ELanguage::FRENCH},  {"de", ELanguage::GERMAN},  {"en", ELanguage::ENGLISH},
      {"pt", ELanguage::ENGLISH}, {"", ELanguage::ENGLISH}};
  // The failure message prints the code, since all rows share this one line.
  for (auto [code, language] : cases) EXPECT_EQ(GlobalSettingsHolder::DefaultLanguageFor(code), language) << code;
}

TEST_F(SettingsTest, ChangesSaveEverySettingAndRaiseEventsOnlyForNewValues) {
  engine::SystemInfo::SetLanguageOverride("en");
  GlobalSettingsController::Load();
  auto& s = GlobalSettingsController::Current();
  // A saved switch is 0 or 1, so 7 works as a marker: finding 1 there after Music changes proves
  // that one change saves the other settings too.
  engine::Prefs::SetInt("QVT_SETTINGS_Sound", 7);  // the next save rewrites it
  std::vector<bool> musicEvents;
  std::vector<int32_t> uiLanguages;
  // Only the address of owner matters: it is the key under which RemoveAll later finds the
  // handlers.
  int owner = 0;
  s.Music.onValueChanged.Add(&owner, [&](bool v) { musicEvents.push_back(v); });
  UIUtils::onLanguageChanged.Add(&owner, [&](int32_t l) { uiLanguages.push_back(l); });

  s.Music.ChangeValue(false);
  EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Music", -1), 0);
  EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Sound", -1), 1);
  EXPECT_EQ(musicEvents, std::vector<bool>{false});

  // The marker is planted again. A save would turn it into 1, so a surviving 7 shows that setting
  // the same language wrote nothing.
  engine::Prefs::SetInt("QVT_SETTINGS_Sound", 7);
  s.Language.ChangeValue(ELanguage::ENGLISH);  // already set: no event, no write
  EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Sound", -1), 7);
  EXPECT_TRUE(uiLanguages.empty());
  s.Language.ChangeValue(ELanguage::GERMAN);
  // Two ChangeValue calls leave a single event, which carries GERMAN as its number, 4.
  EXPECT_EQ(uiLanguages, std::vector<int32_t>{4});
  EXPECT_EQ(UIUtils::CurrentLanguage(), 4);
  // The handlers write to local vectors, and UIUtils::onLanguageChanged is static and outlives
  // this test, so they must be taken off before the vectors go.
  s.Music.onValueChanged.RemoveAll(&owner);
  UIUtils::onLanguageChanged.RemoveAll(&owner);
}

// With some keys present this is no first start: a missing key gets its default in memory only,
// whereas loading an empty store writes the defaults out.
TEST_F(SettingsTest, StoredValuesLoadAsWritten) {
  engine::Prefs::SetInt("QVT_SETTINGS_Language", 3);
  engine::Prefs::SetInt("QVT_SETTINGS_Music", 2);  // only 1 is on
  GlobalSettingsController::Load();
  auto& s = GlobalSettingsController::Current();
  EXPECT_EQ(s.Language.value, ELanguage::ITALIAN);
  EXPECT_FALSE(s.Music.value);
  EXPECT_TRUE(s.Sound.value);  // no key: keeps its default, and nothing was written for it
  EXPECT_FALSE(engine::Prefs::HasKey("QVT_SETTINGS_Sound"));
}

// Any other number would turn every text, the settings window's included, into its key.
TEST_F(SettingsTest, AStoredLanguageOutsideTheSixFallsBackToTheSystemLanguageAndIsWrittenBack) {
  struct Case {
    int32_t stored;
    const char* system;
    ELanguage language;
  };
  // Stored languages run from 0 to 5. The cases take a number well above, one below zero, and 6,
  // the first past the end.
  for (Case c : {Case{9, "de", ELanguage::GERMAN}, Case{-1, "uk", ELanguage::RUSSIAN}, Case{6, "pt", ELanguage::ENGLISH}}) {
    // Without a fresh controller and an empty store, a case could see the language that the case
    // before it wrote back.
    GlobalSettingsController::ResetForTests();
    engine::Prefs::DeleteAll();
    engine::SystemInfo::SetLanguageOverride(c.system);
    engine::Prefs::SetInt("QVT_SETTINGS_Language", c.stored);
    engine::Prefs::SetInt("QVT_SETTINGS_Music", 0);
    GlobalSettingsController::Load();
    auto& s = GlobalSettingsController::Current();
    EXPECT_EQ(s.Language.value, c.language) << c.stored;
    EXPECT_EQ(UIUtils::CurrentLanguage(), static_cast<int32_t>(c.language)) << c.stored;
    EXPECT_FALSE(s.Music.value) << "the other settings load as stored";
    // The fallback is -9 because -1 is itself one of the stored cases.
    EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Language", -9), static_cast<int32_t>(c.language)) << c.stored;
    EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Music", -9), 0);
  }
  // The binary file holds the language as a number too.
  engine::SystemInfo::SetLanguageOverride("fr");
  const std::string path = (dir_ / "settings.bytes").string();
  {
    // These are 6 bytes, four for the language and one for each switch, with no analytics byte
    // after them. Music is false, unlike its default, so reading false later proves that the short
    // file was really used.
    BinaryTableWriter writer;
    writer.WriteInt32(42);
    writer.WriteBoolean(false);
    writer.WriteBoolean(true);
    const auto& bytes = writer.Bytes();
    engine::files::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  GlobalSettingsHolder h;
  h.SetLoader(std::make_unique<BinarySettingsLoader>(path));
  h.Load();
  EXPECT_EQ(h.Language.value, ELanguage::FRENCH);
  EXPECT_FALSE(h.Music.value);
  GlobalSettingsHolder again;
  again.SetLoader(std::make_unique<BinarySettingsLoader>(path));
  again.Load();
  EXPECT_EQ(again.Language.value, ELanguage::FRENCH) << "the file was corrected";
  EXPECT_FALSE(again.Music.value);
}

TEST_F(SettingsTest, FileLoadersRoundTripAndKeepUnreadableFilesAside) {
  struct Case {
    const char* name;
    bool xml;
    const char* garbage;
  };
  // The binary garbage is a single byte, too short for the leading int32; the XML garbage breaks
  // off inside an open element.
  for (Case c : {Case{"settings.bytes", false, "\x01"}, Case{"settings.xml", true, "<head><Music>"}}) {
    const std::string path = (dir_ / c.name).string();
    // SetLoader takes ownership, so each holder needs a loader of its own; all of them in one pass
    // work on the same path.
    auto loader = [&]() -> std::unique_ptr<ISettingsLoader> {
      if (c.xml) return std::make_unique<XmlSettingsLoader>(path);
      return std::make_unique<BinarySettingsLoader>(path);
    };
    {
      GlobalSettingsHolder h;
      h.SetLoader(loader());
      h.Load();  // missing: written with the defaults
      ASSERT_TRUE(fs::exists(path)) << c.name;
      // Each ChangeValue saves through the loader. The holder is then destroyed, so the next one
      // can get these values only from the file.
      h.Sound.ChangeValue(false);
      h.Language.ChangeValue(ELanguage::FRENCH);
    }
    {
      GlobalSettingsHolder h;
      h.SetLoader(loader());
      h.Load();
      EXPECT_FALSE(h.Sound.value) << c.name;
      EXPECT_TRUE(h.Music.value) << c.name;
      EXPECT_EQ(h.Language.value, ELanguage::FRENCH) << c.name;
    }
    if (!c.xml) {
      EXPECT_EQ(fs::file_size(path), 7u);  // int32 language, then music, sound and analytics bytes
    }
    // The temporary stream closes at the end of this statement, so the garbage is on disk before
    // the next holder loads.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.garbage;
    {
      GlobalSettingsHolder h;
      h.SetLoader(loader());
      h.Load();  // unreadable: kept aside, then rewritten
    }
    // Searching backwards from position 0 matches only at the start of the name, so this counts
    // files named after the original plus the suffix.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().rfind(std::string(c.name) + ".unreadable-", 0) == 0) ++kept;
    EXPECT_EQ(kept, 1) << c.name;
    GlobalSettingsHolder h;
    h.SetLoader(loader());
    h.Load();
    EXPECT_TRUE(h.Music.value) << c.name;
  }
}

TEST_F(SettingsTest, XmlFilesReadCaseInsensitiveBooleansAndLanguageNames) {
  const std::string path = (dir_ / "s.xml").string();
  // The word maybe is no boolean and reads as false, not as Sound's default of true. The element
  // Unknown is skipped without spoiling the load.
  std::ofstream(path) << R"(<?xml version="1.0" encoding="utf-8"?><head><Language>ITALIAN</Language>)"
                      << "<Music>tRuE</Music><Sound>maybe</Sound><Unknown>1</Unknown></head>";
  GlobalSettingsHolder h;
  h.SetLoader(std::make_unique<XmlSettingsLoader>(path));
  h.Load();
  EXPECT_EQ(h.Language.value, ELanguage::ITALIAN);
  EXPECT_TRUE(h.Music.value);
  EXPECT_FALSE(h.Sound.value);
  // Saving writes one fixed spelling, so tRuE comes back as True.
  h.Save();
  std::string text;
  ASSERT_TRUE(engine::files::ReadFile(path, text));
  EXPECT_NE(text.find("<Language>ITALIAN</Language>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Music>True</Music>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Sound>False</Sound>"), std::string::npos) << text;
}

}  // namespace
