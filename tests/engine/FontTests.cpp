// Fonts: packaged TrueType files render UTF-8 (Latin and Cyrillic); a missing or broken
// file is reported once by name and DejaVu Sans draws instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Font.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Loads and renders fonts from a temporary resource folder that holds one real font and one text
// file posing as a font. SetUp points Resources there and empties the font cache, so a font left
// by an earlier test cannot hide a load, while a log listener gathers the errors that the tests
// count. The listener captures the fixture, so TearDown must remove it before the fixture goes.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ridgeline-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Fonts");
    // copy_file throws when its source is absent, so these tests need DejaVu Sans Bold installed
    // at this path.
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", dir_ / "Fonts/Title.ttf");
    std::ofstream(dir_ / "Fonts/Broken.ttf") << "this is not a font at all";
    Resources::SetRoot(dir_);
    Font::ClearCache();
    listener_ = Log::AddListener([this](LogLevel level, std::string_view m) {
      if (level == LogLevel::Error) errors_.emplace_back(m);
    });
  }
  void TearDown() override {
    Log::RemoveListener(listener_);
    Font::ClearCache();
    fs::remove_all(dir_);
  }
  fs::path dir_;
  int listener_ = 0;
  std::vector<std::string> errors_;
};

TEST_F(FontTest, PackagedFontRendersLatinAndCyrillic) {
  Font* font = Font::Load("Fonts/Title", 32);
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE(font->isFallback());
  EXPECT_EQ(Font::Load("Fonts/Title", 32), font);  // cached
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(font->Render("Ridgeline Гонка", Color{1, 0.5f, 0, 1}, rgba, w, h));
  EXPECT_GT(w, 100);
  EXPECT_GE(h, 32);
  int mw = 0, mh = 0;
  ASSERT_TRUE(font->Measure("Ridgeline Гонка", mw, mh));
  EXPECT_EQ(mw, w);
  // Premultiplied: no channel exceeds its alpha, and some glyph pixels are solid.
  uint8_t maxAlpha = 0;
  // Four bytes a pixel, alpha last. Red stands for the colour channels because its tint is 1, the
  // highest of the three.
  for (size_t i = 0; i < rgba.size(); i += 4) {
    EXPECT_LE(rgba[i], rgba[i + 3]);
    maxAlpha = std::max(maxAlpha, rgba[i + 3]);
  }
  EXPECT_GT(maxAlpha, 200);
  // Empty text yields false without counting as an error, as the next check shows.
  EXPECT_FALSE(font->Render("", Color{}, rgba, w, h));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(FontTest, MissingOrBrokenFontsFallBackAndAreReportedOnce) {
  struct Case {
    const char* path;
    const char* reason;
  };
  for (Case c : {Case{"Fonts/Missing", "not found"}, Case{"Fonts/Broken", "not a usable font"}}) {
    // Cleared for each case, so the count of one below covers both loads of this path and nothing
    // else.
    errors_.clear();
    Font* font = Font::Load(c.path, 24);
    ASSERT_NE(font, nullptr) << c.path;
    EXPECT_TRUE(font->isFallback()) << c.path;
    EXPECT_EQ(Font::Load(c.path, 24), font) << c.path;
    ASSERT_EQ(errors_.size(), 1u) << c.path;
    // Dropping the six characters of "Fonts/" leaves the bare name, such as "Missing", to look
    // for.
    EXPECT_NE(errors_[0].find(std::string(c.path).substr(6)), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find(c.reason), std::string::npos) << errors_[0];
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(font->Render("Text still shows", Color{}, rgba, w, h)) << c.path;
  }
}

}  // namespace
