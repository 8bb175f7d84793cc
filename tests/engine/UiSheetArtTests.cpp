// The UI's sprite sheets (the race HUD's, the result windows', the lobby windows') as the game loads them (null
// renderer, built resources): each SVG decodes rather than falling back to the checker, its
// sidecar lists every region its windows ask for at the size they lay out, regions keep
// their transparent padding at the raster scales the game uses, the nine-slices stretch
// without seams, the pictograms meant for tinting are white, and frames are clear inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

constexpr int kPadding = 8;

struct Region {
  int x = 0, y = 0, w = 0, h = 0;  // sheet pixels from the top left
};

// The regions a sheet's windows draw, at their own sizes; sliced ones with their borders.
// `white` marks a pictogram drawn in white only, so that an image's colour tints it;
// `hollow` a frame drawn around something else, which must leave its middle clear.
struct RegionCase {
  const char* name;
  int w, h;
  int left = 0, right = 0, top = 0, bottom = 0;
  bool white = false;
  bool hollow = false;
  bool sliced() const { return left + right + top + bottom > 0; }
};

constexpr RegionCase kHudRegions[] = {
    {"Gas", 256, 256},          {"GasPressed", 256, 256},
    {"Brake", 256, 256},        {"BrakePressed", 256, 256},
    {"TurnForward", 256, 256},  {"TurnForwardPressed", 256, 256},
    {"TurnBack", 256, 256},     {"TurnBackPressed", 256, 256},
    {"PedalPointer", 192, 192},
    {"Panel", 192, 128, 48, 48, 48, 48},
    {"MessagePanel", 512, 160, 64, 64, 64, 64},
    {"HintPanel", 256, 256, 80, 80, 80, 80},
    {"KeyCap", 96, 96, 32, 32, 32, 32},
    {"White", 32, 32},
    {"Gauge", 320, 128, 56, 56, 56, 56},
    {"GaugeFill", 256, 32, 14, 14, 0, 0},
    {"DistanceLine", 512, 40, 20, 20, 0, 0},
    {"DistanceFill", 512, 40, 20, 20, 0, 0},
    {"StartPoint", 64, 64},     {"FinishPoint", 96, 96},
    {"FinishPointCompleted", 96, 96},
    {"CarMarker", 128, 80},
    {"Coin", 128, 128},         {"Collectable", 128, 128},
    {"Clock", 96, 96},          {"Trophy", 96, 96},
    {"Pause", 160, 160},        {"Close", 128, 128},
    {"GoalTrack", 128, 128},    {"GoalGenTrack", 128, 128},
    {"SpinForward", 160, 160},  {"SpinBack", 160, 160},
};

// The ribbon is as tall as its folded ends, so it stretches only across.
constexpr RegionCase kResultsRegions[] = {
    {"StarFull", 160, 160},     {"StarEmpty", 160, 160},
    {"Card", 256, 256, 80, 80, 80, 80},
    {"CardHeader", 512, 128, 56, 56, 56, 56},
    {"GoalBack", 256, 96, 40, 40, 40, 40},
    {"GoalBackComplete", 256, 96, 40, 40, 40, 40},
    {"GoalIcon", 96, 96},       {"GoalCompleteIcon", 96, 96},
    {"ButtonGreen", 256, 128, 48, 48, 48, 48},
    {"ButtonOrange", 256, 128, 48, 48, 48, 48},
    {"ButtonBlue", 256, 128, 48, 48, 48, 48},
    {"RoundButton", 128, 128},
    {"IconResume", 96, 96, 0, 0, 0, 0, true},
    {"IconRestart", 96, 96, 0, 0, 0, 0, true},
    {"IconLobby", 96, 96, 0, 0, 0, 0, true},
    {"IconClose", 96, 96, 0, 0, 0, 0, true},
    {"IconMusic", 96, 96, 0, 0, 0, 0, true},
    {"IconSound", 96, 96, 0, 0, 0, 0, true},
    {"IconMuted", 96, 96},
    {"Coin", 96, 96},           {"Collectable", 96, 96},
    {"Clock", 96, 96},          {"Trophy", 96, 96},
    {"Hourglass", 96, 96},      {"Distance", 96, 96},
    {"Checkpoint", 96, 96},
    {"ProgressBack", 512, 48, 24, 24, 24, 24},
    {"ProgressFill", 512, 48, 24, 24, 24, 24},
    {"RewardPanel", 256, 128, 48, 48, 48, 48},
    {"Ribbon", 768, 160, 96, 96, 0, 0},
    {"White", 32, 32},
};

// The lobby windows' sheet: tab plates, lobby plates, track tiles, daily-reward plates and
// the focus frame stretch; the pack title is a white plate the tracks window tints.
constexpr RegionCase kMenusRegions[] = {
    {"TabActive", 320, 128, 48, 48, 48, 48},
    {"TabInactive", 320, 128, 48, 48, 48, 48},
    {"TabSelected", 320, 128, 48, 48, 48, 48},
    {"TabLocked", 320, 128, 48, 48, 48, 48},
    {"IconGarage", 96, 96, 0, 0, 0, 0, true},
    {"IconRace", 96, 96, 0, 0, 0, 0, true},
    {"IconLevels", 96, 96, 0, 0, 0, 0, true},
    {"IconLock", 96, 96, 0, 0, 0, 0, true},
    {"ArrowLeft", 128, 128},    {"ArrowRight", 128, 128},
    {"IconSettings", 96, 96, 0, 0, 0, 0, true},
    {"IconShop", 96, 96, 0, 0, 0, 0, true},
    {"IconPlus", 64, 64, 0, 0, 0, 0, true},
    {"StartPlate", 512, 192, 72, 72, 72, 72},
    {"CounterPlate", 320, 96, 48, 48, 48, 48},
    {"Podium", 640, 96},
    {"NameBand", 512, 96, 40, 40, 40, 40},
    {"BuyPlate", 320, 128, 48, 48, 48, 48},
    {"BannerStrip", 512, 96, 16, 16, 16, 16},
    {"TileUnlocked", 224, 224, 56, 56, 56, 56},
    {"TileCompleted", 224, 224, 56, 56, 56, 56},
    {"TileLocked", 224, 224, 56, 56, 56, 56},
    {"PackTitle", 512, 96, 40, 40, 40, 40, true},
    {"ScrollBack", 256, 256, 64, 64, 64, 64},
    {"StarSmallFull", 64, 64},  {"StarSmallEmpty", 64, 64},
    {"SwitchOn", 192, 96},      {"SwitchOff", 192, 96},
    {"LanguagePlate", 384, 96, 40, 40, 40, 40},
    {"DayPlate", 256, 320, 64, 64, 64, 64},
    {"DayPlateToday", 256, 320, 64, 64, 64, 64},
    {"DayPlateTaken", 256, 320, 64, 64, 64, 64},
    {"DayPlateExtra", 256, 320, 64, 64, 64, 64},
    {"CoinStack", 160, 160},    {"Gift", 160, 160},
    {"TakenTick", 96, 96},
    {"ChestClosed", 256, 256},  {"ChestOpened", 256, 256},
    {"Gear", 96, 96},           {"GearUsed", 96, 96},
    {"Glow", 256, 256},
    {"CoinBurst", 256, 256},    {"IconStore", 160, 160},
    {"FocusFrame", 128, 128, 40, 40, 40, 40, false, true},
};

struct SheetCase {
  const char* label;  // the test name's suffix
  const char* path;
  std::span<const RegionCase> regions;
};

// Failures name the sheet rather than dumping the case's bytes.
void PrintTo(const SheetCase& sheet, std::ostream* os) { *os << sheet.path; }

const SheetCase kSheets[] = {
    {"Hud", "UI/HUD/Sheet", kHudRegions},
    {"Results", "UI/Results/Sheet", kResultsRegions},
    {"Menus", "UI/Menus/Sheet", kMenusRegions},
};

// A fresh engine with the null renderer on the built resources; the sidecar read once.
class SheetArtFixture : public testing::Test {
 protected:
  void LoadSheet(const SheetCase& sheet) {
    sheet_ = &sheet;
    previousRoot_ = Resources::Root();
    ASSERT_TRUE(Resources::SetRoot(RIDGELINE_RESOURCES));
    Screen::SetSize(1920, 1080);
    engine_ = std::make_unique<Engine>();
    Renderer::Current();
    const nlohmann::json sidecar = Resources::LoadJson(sheet.path);
    ASSERT_TRUE(sidecar.is_object()) << "no sidecar " << sheet.path << ".json";
    ASSERT_TRUE(sidecar.contains("size") && sidecar["size"].is_array() && sidecar["size"].size() == 2);
    width_ = sidecar["size"][0].get<int>();
    height_ = sidecar["size"][1].get<int>();
    ASSERT_TRUE(sidecar.contains("regions") && sidecar["regions"].is_object());
    for (const auto& [name, r] : sidecar["regions"].items()) {
      ASSERT_TRUE(r.is_array() && r.size() == 4) << name << " is not [x, y, w, h]";
      regions_[name] = Region{r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
    }
  }
  void TearDown() override {
    engine_.reset();
    Screen::SetSize(1280, 720);
    Resources::SetRoot(previousRoot_);
  }
  const Texture* Load(float scale) const { return Texture::Load(sheet_->path, TextureWrap::Clamp, scale); }

  const SheetCase* sheet_ = nullptr;
  std::unique_ptr<Engine> engine_;
  std::filesystem::path previousRoot_;
  int width_ = 0, height_ = 0;
  std::map<std::string, Region> regions_;
};

class SheetArtTest : public SheetArtFixture, public testing::WithParamInterface<SheetCase> {
 protected:
  void SetUp() override { LoadSheet(GetParam()); }
};

std::string SheetName(const testing::TestParamInfo<SheetCase>& info) { return info.param.label; }

// Premultiplied RGBA of a texture pixel addressed from the top left, as the sheet's author
// measures (textures keep their rows from the bottom).
const uint8_t* PixelFromTop(const Texture& t, int x, int y) {
  return t.pixels().data() + (static_cast<size_t>(t.height() - 1 - y) * static_cast<size_t>(t.width()) +
                              static_cast<size_t>(x)) * 4;
}

TEST_P(SheetArtTest, TheSheetDecodesAtTheSizeItsSidecarGives) {
  const Texture* t = Load(1.f);
  EXPECT_FALSE(t->isPlaceholder()) << "the sheet is missing or has no size";
  // Measured until its pixels are asked for: a body that does not decode turns into the
  // opaque checker then, where the sheet's corner is transparent padding.
  EXPECT_EQ(PixelFromTop(*t, 0, 0)[3], 0) << "the sheet's pixels did not decode";
  EXPECT_TRUE(t->isVector());
  EXPECT_EQ(t->width(), width_);
  EXPECT_EQ(t->height(), height_);
  EXPECT_LE(width_, 2048);
}

TEST_P(SheetArtTest, EveryRegionIsListedOnceAtItsSizeInsideTheSheet) {
  std::map<std::string, Region> unexpected = regions_;
  for (const RegionCase& c : GetParam().regions) {
    SCOPED_TRACE(c.name);
    auto it = regions_.find(c.name);
    ASSERT_NE(it, regions_.end()) << "missing";
    const Region& r = it->second;
    EXPECT_EQ(r.w, c.w);
    EXPECT_EQ(r.h, c.h);
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= width_ && r.y + r.h <= height_)
        << r.x << "," << r.y << " " << r.w << "x" << r.h << " leaves the " << width_ << "x" << height_ << " sheet";
    // The borders must leave the corners room, or a stretched plate overlaps its own corners.
    EXPECT_TRUE(c.left + c.right <= r.w && c.top + c.bottom <= r.h) << "borders larger than the region";
    unexpected.erase(c.name);
  }
  for (const auto& [name, r] : unexpected) ADD_FAILURE() << "a region its windows do not know: " << name;
}

TEST_P(SheetArtTest, RegionsKeepTheirPaddingFromEachOtherAndTheEdges) {
  for (const auto& [name, r] : regions_) {
    EXPECT_TRUE(r.x >= kPadding && r.y >= kPadding && r.x + r.w + kPadding <= width_ &&
                r.y + r.h + kPadding <= height_)
        << name << " lies closer than " << kPadding << " px to the sheet's edge";
    for (const auto& [other, o] : regions_) {
      if (other <= name) continue;
      const bool apart = r.x + r.w + kPadding <= o.x || o.x + o.w + kPadding <= r.x ||
                         r.y + r.h + kPadding <= o.y || o.y + o.h + kPadding <= r.y;
      EXPECT_TRUE(apart) << name << " and " << other << " are closer than " << kPadding << " px";
    }
  }
}

// At every raster scale the game may pick (the renderer caps the longest side, so the
// largest asked for may come out smaller), each region shows something in its middle and
// nothing at all in the padding around it: a drawing that strays out of its cell (the
// rasteriser does not clip) would bleed into its neighbour when sampled. A hollow frame
// instead shows its rim and leaves its middle clear, or it would hide what it surrounds.
class SheetScaleTest : public SheetArtFixture, public testing::WithParamInterface<std::tuple<SheetCase, float>> {
 protected:
  void SetUp() override { LoadSheet(std::get<0>(GetParam())); }
};

TEST_P(SheetScaleTest, EachRegionHasAPictureInsideATransparentRing) {
  const Texture* t = Load(std::get<1>(GetParam()));
  ASSERT_FALSE(t->isPlaceholder());
  // The rasteriser scales both axes by the one factor that fits and rounds each side up,
  // so the pixels' scale is the smaller of the two ratios.
  const double sx = std::min(static_cast<double>(t->width()) / width_, static_cast<double>(t->height()) / height_);
  const double sy = sx;
  const std::span<const RegionCase> cases = std::get<0>(GetParam()).regions;
  for (const auto& [name, r] : regions_) {
    SCOPED_TRACE(name);
    const auto known = std::find_if(cases.begin(), cases.end(), [&](const RegionCase& c) { return c.name == name; });
    const bool hollow = known != cases.end() && known->hollow;
    // The region and its padded cell in texture pixels.
    const double x0 = r.x * sx, x1 = (r.x + r.w) * sx, y0 = r.y * sy, y1 = (r.y + r.h) * sy;
    const double px = kPadding * sx, py = kPadding * sy;
    int strays = 0, solid = 0, rim = 0;
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0 - px))), ix1 = std::min(t->width(), static_cast<int>(std::ceil(x1 + px)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0 - py))), iy1 = std::min(t->height(), static_cast<int>(std::ceil(y1 + py)));
    for (int y = iy0; y < iy1; ++y)
      for (int x = ix0; x < ix1; ++x) {
        const bool inCell = x >= x0 - px && x + 1 <= x1 + px && y >= y0 - py && y + 1 <= y1 + py;
        const bool outsideRegion = x + 1 <= x0 || x >= x1 || y + 1 <= y0 || y >= y1;
        const uint8_t alpha = PixelFromTop(*t, x, y)[3];
        if (inCell && outsideRegion && alpha != 0) ++strays;
        const bool middle = x >= (x0 * 3 + x1) / 4 && x < (x0 + x1 * 3) / 4 && y >= (y0 * 3 + y1) / 4 && y < (y0 + y1 * 3) / 4;
        if (middle && (hollow ? alpha != 0 : alpha >= 128)) ++solid;
        if (!middle && !outsideRegion && alpha >= 128) ++rim;
      }
    EXPECT_EQ(strays, 0) << "pixels drawn in the padding at " << t->width() << "x" << t->height();
    if (hollow) {
      EXPECT_EQ(solid, 0) << "the frame covers its middle";
      EXPECT_GT(rim, 0) << "the frame has no rim to see";
    } else {
      EXPECT_GT(solid, 0) << "nothing to see in the middle of the region";
    }
  }
}

std::string SheetAndScaleName(const testing::TestParamInfo<std::tuple<SheetCase, float>>& info) {
  return std::string(std::get<0>(info.param).label) + "_" +
         std::to_string(static_cast<int>(std::lround(std::get<1>(info.param) * 100.f)));
}

INSTANTIATE_TEST_SUITE_P(RasterScales, SheetScaleTest,
                         testing::Combine(testing::ValuesIn(kSheets), testing::Values(0.5f, 1.f, 1.41421356f, 2.f)),
                         SheetAndScaleName);

// A nine-slice stretches its edges and middle: every column between the left and right
// borders must be the same, and every row between the top and bottom borders, or a
// stretched panel shows smears where a corner or a detail reached past its border.
TEST_P(SheetArtTest, SlicedRegionsAreFlatBetweenTheirBorders) {
  const Texture* t = Load(1.f);
  ASSERT_FALSE(t->isPlaceholder());
  auto same = [](const uint8_t* a, const uint8_t* b) {
    for (int k = 0; k < 4; ++k)
      if (std::abs(a[k] - b[k]) > 2) return false;
    return true;
  };
  for (const RegionCase& c : GetParam().regions) {
    if (!c.sliced()) continue;
    SCOPED_TRACE(c.name);
    const auto it = regions_.find(c.name);
    ASSERT_NE(it, regions_.end());
    const Region& r = it->second;
    int badColumns = 0, badRows = 0;
    for (int x = r.x + c.left + 1; x < r.x + r.w - c.right; ++x)
      for (int y = r.y; y < r.y + r.h; ++y)
        if (!same(PixelFromTop(*t, x, y), PixelFromTop(*t, r.x + c.left, y))) {
          ++badColumns;
          break;
        }
    if (c.top + c.bottom > 0)
      for (int y = r.y + c.top + 1; y < r.y + r.h - c.bottom; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
          if (!same(PixelFromTop(*t, x, y), PixelFromTop(*t, x, r.y + c.top))) {
            ++badRows;
            break;
          }
    EXPECT_EQ(badColumns, 0) << "columns between the left and right borders differ";
    EXPECT_EQ(badRows, 0) << "rows between the top and bottom borders differ";
  }
}

// A pictogram meant to be tinted by its image's colour carries no colour of its own: every
// pixel it covers is white at its coverage (premultiplied), so a tint shows true.
TEST_P(SheetArtTest, TintablePictogramsAreWhiteOnly) {
  const Texture* t = Load(1.f);
  ASSERT_FALSE(t->isPlaceholder());
  for (const RegionCase& c : GetParam().regions) {
    if (!c.white) continue;
    SCOPED_TRACE(c.name);
    const auto it = regions_.find(c.name);
    ASSERT_NE(it, regions_.end());
    const Region& r = it->second;
    int coloured = 0, covered = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        const uint8_t* p = PixelFromTop(*t, x, y);
        if (p[3] == 0) continue;
        ++covered;
        if (p[0] + 2 < p[3] || p[1] + 2 < p[3] || p[2] + 2 < p[3]) ++coloured;
      }
    EXPECT_GT(covered, 0);
    EXPECT_EQ(coloured, 0) << "pixels that are not white";
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetArtTest, testing::ValuesIn(kSheets), SheetName);

}  // namespace
