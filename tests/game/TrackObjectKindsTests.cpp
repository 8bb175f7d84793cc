// The table of track-object kinds against the templates that exist: every track-object
// template's root component has a row naming that template, every row's template exists
// and carries its component, and no word, component or template appears twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Prefab.h"
#include "engine/platform/Files.h"
#include "game/track_objects/TrackObjectKinds.h"

namespace fs = std::filesystem;

namespace {

const fs::path kTrackPrefabs = fs::path(RIDGELINE_SOURCE_DIR) / "content/resources/Prefabs/Track";

// Templates of the folder that are no track object: the race's own object, and the
// effect a vanishing piece plays.
const std::set<std::string> kNotTrackObjects{"Prefabs/Track/TrackBase", "Prefabs/Track/DisappearFX",
                                             "Prefabs/Track/GeneratedTrackBase", "Prefabs/Track/TrackRegenTriger"};

// Every template of the folder by resource path, with the component types of its root.
std::map<std::string, std::set<std::string>> TrackTemplates() {
  std::map<std::string, std::set<std::string>> out;
  for (const auto& entry : fs::directory_iterator(kTrackPrefabs)) {
    if (entry.path().extension() != ".prefab") continue;
    std::string text;
    EXPECT_TRUE(engine::files::ReadFile(entry.path(), text)) << entry.path();
    const nlohmann::json root = engine::ParseJson(text, entry.path().string());
    std::set<std::string>& types = out["Prefabs/Track/" + entry.path().stem().string()];
    for (const auto& c : root.value("components", nlohmann::json::array())) types.insert(c.value("type", ""));
  }
  return out;
}

TEST(TrackObjectKinds, EveryTrackObjectTemplateHasItsRow) {
  const auto templates = TrackTemplates();
  ASSERT_FALSE(templates.empty()) << kTrackPrefabs;
  for (const auto& [path, types] : templates) {
    if (kNotTrackObjects.count(path)) continue;
    const game::TrackObjectKind* kind = nullptr;
    for (const std::string& type : types)
      if (const game::TrackObjectKind* k = game::FindTrackObjectKind(type)) {
        EXPECT_EQ(kind, nullptr) << path << " carries the components of two kinds";
        kind = k;
      }
    ASSERT_NE(kind, nullptr) << path << ": no root component of it is a kind of track object";
    EXPECT_EQ(kind->templatePath, path) << kind->component << " names another template";
  }
}

TEST(TrackObjectKinds, EveryRowHasItsTemplateAndARegisteredComponent) {
  const auto templates = TrackTemplates();
  for (const game::TrackObjectKind& kind : game::TrackObjectKinds()) {
    const std::string component(kind.component), path(kind.templatePath);
    EXPECT_NE(engine::ComponentRegistry::Find(component), nullptr) << component << " is no registered component";
    auto it = templates.find(path);
    ASSERT_NE(it, templates.end()) << component << ": no template " << path;
    EXPECT_TRUE(it->second.count(component)) << path << " does not carry " << component << " at its root";
  }
}

TEST(TrackObjectKinds, NoWordComponentOrTemplateTwice) {
  std::set<std::string_view> components, templates, words;
  for (const game::TrackObjectKind& kind : game::TrackObjectKinds()) {
    EXPECT_TRUE(components.insert(kind.component).second) << kind.component;
    EXPECT_TRUE(templates.insert(kind.templatePath).second) << kind.templatePath;
    for (const game::TrackSourceForm& form : kind.forms) {
      if (!form.word.empty()) {
        EXPECT_TRUE(words.insert(form.word).second) << form.word;
      }
    }
  }
}

TEST(TrackObjectKinds, SourceWordsResolveToTheirForm) {
  struct Case {
    const char* word;
    const char* component;
    int numbers;
  };
  const Case cases[] = {{"coin", "SoftCurrencyTrackObject", 1},
                        {"coins", "SoftCurrencyTrackObject", 3},
                        {"simplelift", "Lift", 3},
                        {"lift", "LiftedTrack", 3}};
  for (const Case& c : cases) {
    const game::TrackSourceMatch m = game::FindTrackSourceWord(c.word);
    ASSERT_TRUE(m) << c.word;
    EXPECT_EQ(m.kind->component, c.component) << c.word;
    EXPECT_EQ(m.form->numbers, c.numbers) << c.word;
  }
  EXPECT_FALSE(game::FindTrackSourceWord("teleporter"));
  // Kinds the compiler places itself have no word, and an empty word finds none of them.
  EXPECT_FALSE(game::FindTrackSourceWord(""));
}

TEST(TrackObjectKinds, OptionsAreWholeWords) {
  const game::TrackSourceForm& coins = *game::FindTrackSourceWord("coins").form;
  const game::TrackSourceForm& portal = *game::FindTrackSourceWord("portal").form;
  EXPECT_TRUE(coins.TakesOption("up"));
  EXPECT_TRUE(coins.TakesOption("arc"));
  EXPECT_FALSE(coins.TakesOption("ar"));
  EXPECT_FALSE(coins.TakesOption("up arc"));
  EXPECT_FALSE(coins.TakesOption(""));
  EXPECT_TRUE(portal.TakesOption("exit-up"));
  EXPECT_FALSE(portal.TakesOption("exit"));
  EXPECT_FALSE(game::FindTrackSourceWord("finish").form->TakesOption("up"));
}

}  // namespace
