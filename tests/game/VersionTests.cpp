// The build's version record: parsing, its text, and the load's failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "game/common/GlobalVersionController.h"

using game::GlobalVersionController;
using game::Version;

namespace {

// Repeated elements overwrite one another, so minor 1 followed by 3 gives 3. An absent major stays
// empty and an absent minor stays 0, which is why " (3)" begins with a space. Flags match in
// either letter case.
TEST(VersionTest, TextsOfParsedVersions) {
  struct Case {
    const char* xml;
    const char* text;
  };
  const Case cases[] = {
      {"<v><major>1.2</major><minor>7</minor><debug>TRUE</debug><videoAdsTest>false</videoAdsTest></v>", "1.2 (7) (DEBUG)"},
      {"<v><major>1.2</major><minor>7</minor><debug>true</debug><videoAdsTest>True</videoAdsTest></v>",
       "1.2 (7) (DEBUG) (ADS TEST)"},
      {"<v><!-- note --><major>2.0</major><extra>x</extra></v>", "2.0 (0)"},
      {"<v><minor>1</minor><minor>3</minor></v>", " (3)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Version::Parse(c.xml).ToString(), c.text) << c.xml;
}

// Covers a minor that is not a number, flags other than true or false (1 is refused too), a root
// element left open, and an empty document.
TEST(VersionTest, BadValuesFailTheParse) {
  for (const char* xml : {"<v><minor>seven</minor></v>", "<v><debug>yes</debug></v>", "<v><videoAdsTest>1</videoAdsTest></v>",
                          "<v><major>1</major>", ""})
    EXPECT_THROW(Version::Parse(xml), std::runtime_error) << xml;
}

TEST(VersionTest, LoadReadsTheResourceOnceAnInstanceExists) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of one another's directory.
  fs::path dir = fs::temp_directory_path() / ("ridgeline-version-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  engine::Resources::SetRoot(dir);
  EXPECT_THROW(GlobalVersionController::Load(), std::runtime_error);  // no instance
  {
    engine::Engine engine;
    engine::GameObject::Create("Globals")->AddComponent<GlobalVersionController>();
    // A live instance before its load gives null, unlike the state after the engine is gone,
    // checked at the end.
    EXPECT_EQ(GlobalVersionController::CurrentVersion(), nullptr);  // not loaded yet
    try {
      GlobalVersionController::Load();
      ADD_FAILURE() << "an empty resource must fail";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "empty xml file in resource path version.xml");
    }
    std::ofstream(dir / "version.xml") << "<version><major>3.1</major><minor>12</minor></version>";
    engine::Resources::SetRoot(dir);
    int ran = 0;
    // Registered before the load, this callback waits for it. The one registered afterwards runs
    // at once, so the count goes 1, then 2.
    GlobalVersionController::RunAfterInitialize([&] { ++ran; });
    GlobalVersionController::Load();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(GlobalVersionController::CurrentVersion()->ToString(), "3.1 (12)");
    GlobalVersionController::RunAfterInitialize([&] { ++ran; });
    EXPECT_EQ(ran, 2);
  }
  // The instance went with the engine's scope, yet the pointer can still be dereferenced.
  EXPECT_EQ(GlobalVersionController::CurrentVersion()->ToString(), " (0)");  // the shared empty version
  fs::remove_all(dir);
}

}  // namespace
