// Localisation: lookups by language, formatting with arguments, the localised text
// element with parameters, casing and language changes, and the compiled game table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/ui/LocalizedText.h"
#include "game/catalog/TextCase.h"
#include "game/common/GameLog.h"
#include "game/profile/GlobalSettingsController.h"

using namespace game;

namespace {

// Writes small tables to memory and loads them back through LocalizedAssets, so lookups, argument
// formatting and the text element run against known rows; the last test loads the table from the
// built resources instead. The loaded table and the settings are global state shared by the tests.
// The fixture therefore resets the settings, picks English and loads its rows before each test,
// then unloads and resets afterwards. Calls that name no language, and LocalizedText, follow the
// language held in the settings.
std::vector<uint8_t> Table(const std::vector<LocaleEntry>& entries) {
  BinaryTableWriter writer;
  LocalizedAssets::Write(entries, writer);
  return writer.TakeBytes();
}

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalSettingsController::ResetForTests();
    GlobalSettingsController::Current().Language.value = ELanguage::ENGLISH;
    // Columns after the key run Russian, English, Spanish, Italian, German, French, which is the
    // ELanguage order from 0 to 5.
    bytes_ = Table({{"UI/Track/Title", "Трасса {0}", "Track {0}", "Pista {0}", "Pista {0}", "Strecke {0}", "Piste {0}"},
                    {"Ratio", "{0}/{1}", "{0}/{1}", "{0}/{1}", "{0}/{1}", "{0}/{1}", "{0}/{1}"},
                    {"Third", "{2}", "{2}", "{2}", "{2}", "{2}", "{2}"},
                    {"Name", "вишня", "cherry", "cereza", "ciliegia", "Kirsche", "cerise"},
                    {"Empty", "", "", "", "", "", ""}});
    // The bytes live in the fixture, so they outlast this local reader and the table loaded from
    // it.
    BinaryTableReader reader(bytes_);
    LocalizedAssets::LoadFrom(reader);
  }
  void TearDown() override {
    LocalizedAssets::Unload();
    GlobalSettingsController::ResetForTests();
  }
  std::vector<uint8_t> bytes_;
};

TEST_F(LocalizationTest, RawLookupsByLanguage) {
  EXPECT_EQ(LocalizedAssets::GetLocaleByKeyRaw("UI/Track/Title", ELanguage::GERMAN), "Strecke {0}");
  EXPECT_EQ(LocalizedAssets::GetLocaleByKeyRaw("UI/Track/Title", ELanguage::RUSSIAN), "Трасса {0}");
  // 9 lies past the last language, 5. The suffix tells this case from a missing key, which comes
  // back bare.
  EXPECT_EQ(LocalizedAssets::GetLocaleByKeyRaw("UI/Track/Title", static_cast<ELanguage>(9)),
            "UI/Track/Title_UNSUPPORTED_LANGUAGE");
  EXPECT_EQ(LocalizedAssets::GetLocaleByKeyRaw("No/Such/Key", ELanguage::ENGLISH), "No/Such/Key");
  // A key that exists with a blank translation gives the blank text, not the key.
  EXPECT_EQ(LocalizedAssets::GetLocaleByKeyRaw("Empty", ELanguage::FRENCH), "");
  EXPECT_EQ(LocalizedAssets::GetLocaleByKeyRaw("ui/track/title", ELanguage::ENGLISH), "ui/track/title");  // exact keys
}

TEST_F(LocalizationTest, ArgumentsAreFormattedInAndFaultsReturnTheKey) {
  EXPECT_EQ(LocalizedAssets::GetLocaleByKey("Ratio", 3, 10), "3/10");
  std::vector<std::string> errors;
  GameLog::IsGameLogEnabled = true;
  int id = engine::Log::AddListener([&](engine::LogLevel level, std::string_view m) {
    if (level == engine::LogLevel::Error) errors.emplace_back(m);
  });
  // "{2}" needs a third argument, but 1 and 2 fill only indexes 0 and 1, so formatting fails. The
  // caller gets the key and one error is logged.
  EXPECT_EQ(LocalizedAssets::GetLocaleByKey("Third", 1, 2), "Third");
  // The listener writes into a local vector, so it is removed before the assertion below can leave
  // the test.
  engine::Log::RemoveListener(id);
  GameLog::ResetForTests();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("[LocalizedAssets]"), std::string::npos) << errors[0];
}

TEST_F(LocalizationTest, DuplicateKeysFailTheLoad) {
  // Writing accepts the repeated key; the load is what rejects it.
  auto bytes = Table({{"A", "", "", "", "", "", ""}, {"A", "", "", "", "", "", ""}});
  BinaryTableReader reader(bytes);
  EXPECT_THROW(LocalizedAssets::LoadFrom(reader), std::runtime_error);
}

TEST_F(LocalizationTest, LocalizedTextUpperCasesParamsAndFollowsTheLanguageWhileEnabled) {
  engine::Engine engine;
  engine::GameObject* go = engine::GameObject::Create("Label");
  auto* text = go->AddComponent<engine::Text>();
  auto* localized = go->AddComponent<LocalizedText>();
  localized->type = ELocalizedType::UPPER;
  localized->SetText("UI/Track/Title");
  // The parameter is itself a key: "Name" becomes "cherry", fills "Track {0}", and the whole
  // result is then upper-cased.
  localized->SetTextParams({"Name"});
  EXPECT_EQ(text->text, "TRACK CHERRY");
  GlobalSettingsController::Current().Language.ChangeValue(ELanguage::RUSSIAN);
  EXPECT_EQ(text->text, "ТРАССА ВИШНЯ");
  go->SetActive(false);
  GlobalSettingsController::Current().Language.ChangeValue(ELanguage::GERMAN);
  EXPECT_EQ(text->text, "ТРАССА ВИШНЯ");  // hidden texts wait until shown
  go->SetActive(true);
  EXPECT_EQ(text->text, "STRECKE KIRSCHE");
  // Without parameters the placeholder stays as written, while language and casing still apply.
  localized->ClearTextParams();
  EXPECT_EQ(text->text, "STRECKE {0}");
  EXPECT_EQ(ToLowerInvariant("ÀÉÎ Ёлка"), "àéî ёлка");
}

TEST(LocalizationTableTest, TheCompiledGameTableLoads) {
  // No fixture here, so the test sets up, unloads and resets the global state itself.
  ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES));
  GlobalSettingsController::ResetForTests();
  LocalizedAssets::Load();
  EXPECT_TRUE(LocalizedAssets::isLoaded());
  EXPECT_EQ(LocalizedAssets::GetLocaleByKeyRaw("Glossary/Yes", ELanguage::RUSSIAN), "Да");
  EXPECT_EQ(LocalizedAssets::GetLocaleByKeyRaw("UI/ExitGame/Title", ELanguage::FRENCH), "Quitter le jeu ?");
  LocalizedAssets::Unload();
  GlobalSettingsController::ResetForTests();
}

}  // namespace
