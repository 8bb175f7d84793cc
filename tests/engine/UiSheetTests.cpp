// Images cut from a sprite sheet: texture coordinates of every image type inside a
// region, the region's size for layout, the plain fill that stands in for a region that
// cannot be found, one texture shared by every image of a sheet, and the content check
// that names a prefab asking for a region its sheet lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tools/content/SheetRegionCheck.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A 64×32 sheet: "Wide" is 32×16 at (24, 8) from the top left, "Dot" 8×8 at (0, 0).
constexpr const char* kSheetSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32" viewBox="0 0 64 32">)"
    R"(<rect x="24" y="8" width="32" height="16" fill="#ff0000"/><rect width="8" height="8" fill="#00ff00"/></svg>)";
// Each region is [x, y, w, h] in sheet pixels and repeats a rectangle of the SVG above. The two
// must be edited together, and kU0 to kV1 below are worked out from "Wide".
constexpr const char* kSheetJson = R"({"size": [64, 32], "regions": {"Wide": [24, 8, 32, 16], "Dot": [0, 0, 8, 8]}})";

// Gives each test its own resource root on disk, an engine and a canvas, and collects the errors
// logged while the test runs. Tests build images with MakeImage, then either read geometry through
// Mesh or run whole frames on engine_.
class UiSheetTest : public testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = Resources::Root();
    // The process id and test name keep test processes running side by side out of each other's
    // files. A parameterised test's name contains a slash before its index, so its path is one
    // level deeper.
    dir_ = fs::temp_directory_path() /
           ("ridgeline-sheet-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "UI");
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // on disk before anything loads it.
    std::ofstream(dir_ / "UI/Sheet.svg") << kSheetSvg;
    std::ofstream(dir_ / "UI/Sheet.json") << kSheetJson;
    std::ofstream(dir_ / "UI/Bare.svg") << kSheetSvg;  // no sidecar
    std::ofstream(dir_ / "UI/Broken.svg") << kSheetSvg;
    // Valid JSON, but "Wide" has three numbers instead of four, so the failure comes from reading
    // the region and not from the JSON parser.
    std::ofstream(dir_ / "UI/Broken.json") << R"({"size": [64, 32], "regions": {"Wide": [24, 8, 32]}})";
    ASSERT_TRUE(Resources::SetRoot(dir_));
    Input::Reset();
    Screen::SetSize(1920, 1080);
    engine_ = std::make_unique<Engine>();
    Renderer::Current();
    canvas_ = GameObject::Create("Canvas")->AddComponent<Canvas>();
    // Registered last, so errors logged during the set-up above are not counted. The callback
    // captures this fixture, which is why TearDown has to remove it, and it copies the text
    // because a string_view does not own its characters.
    listener_ = Log::AddListener([this](LogLevel level, std::string_view m) {
      if (level == LogLevel::Error) errors_.emplace_back(m);
    });
  }
  // Undoes SetUp from the inside out: the listener goes first so that nothing logged during
  // shutdown reaches errors_, then the engine while its resource files still exist, and the
  // directory last, once the root no longer points at it.
  void TearDown() override {
    Log::RemoveListener(listener_);
    engine_.reset();
    Screen::SetSize(1280, 720);
    if (!previousRoot_.empty()) Resources::SetRoot(previousRoot_);
    fs::remove_all(dir_);
  }

  // Anchors and pivot all sit at (0, 0), so pos is the image's bottom-left corner on the canvas
  // and size is its full size: {50, 40} at {10, 20} covers x 10 to 60 and y 20 to 60.
  Image* MakeImage(const char* region, Vector2 size, Vector2 pos = {}, const char* sheet = "UI/Sheet") {
    auto* rt = GameObject::Create("Image", &canvas_->gameObject()->transform())->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->spritePath = {sheet};
    image->spriteRegion = region;
    return image;
  }
  // Lays out the canvases first, because the mesh is built from the image's resolved rectangle and
  // a freshly made image has not been through a frame.
  static UiMesh Mesh(Image* image) {
    Canvas::ForceUpdateCanvases();
    UiMesh mesh;
    image->PopulateMesh(mesh, 1.f);
    return mesh;
  }
  // Relies on a default Bounds holding no point. If it began at the origin, the minimum for "Wide"
  // would come out as 0 instead of 0.375.
  static Bounds UvBounds(const UiMesh& mesh) {
    Bounds b;
    for (const UiVertex& v : mesh.vertices) b.Encapsulate(v.uv);
    return b;
  }

  fs::path dir_;
  std::string previousRoot_;
  std::unique_ptr<Engine> engine_;
  // Parent of the images MakeImage creates; a plain pointer that the fixture does not delete.
  Canvas* canvas_ = nullptr;
  int listener_ = 0;
  std::vector<std::string> errors_;
};

// "Wide" in texture coordinates: u 24/64..56/64, v (from the bottom) 1 - 24/32..1 - 8/32.
constexpr float kU0 = 0.375f, kU1 = 0.875f, kV0 = 0.25f, kV1 = 0.75f;

struct RegionUvCase {
  const char* what;
  ImageType type;
  FillMethod method;
  float amount;
  int origin;
  Rect uv;  // bounds of the texture coordinates
};

class UiSheetUvTest : public UiSheetTest, public testing::WithParamInterface<RegionUvCase> {};

// Compares only the outer bounds of the coordinates, so a sliced image must give the same result
// as a simple one. The inner cuts are checked in SlicedBordersAreRegionPixels.
TEST_P(UiSheetUvTest, TextureCoordinatesStayInsideTheRegion) {
  const RegionUvCase& c = GetParam();
  Image* image = MakeImage("Wide", {200, 100});
  image->type = c.type;
  image->fillMethod = c.method;
  image->fillAmount = c.amount;
  image->fillOrigin = c.origin;
  image->border = {4, 4, 4, 4};
  const UiMesh mesh = Mesh(image);
  ASSERT_FALSE(mesh.vertices.empty());
  const Bounds b = UvBounds(mesh);
  EXPECT_NEAR(b.min.x, c.uv.x, 1e-5f);
  EXPECT_NEAR(b.min.y, c.uv.y, 1e-5f);
  EXPECT_NEAR(b.max.x, c.uv.xMax(), 1e-5f);
  EXPECT_NEAR(b.max.y, c.uv.yMax(), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(UiSheet, UiSheetUvTest, testing::Values(
    RegionUvCase{"simple", ImageType::Simple, FillMethod::Horizontal, 1.f, 0, {kU0, kV0, kU1 - kU0, kV1 - kV0}},
    RegionUvCase{"sliced", ImageType::Sliced, FillMethod::Horizontal, 1.f, 0, {kU0, kV0, kU1 - kU0, kV1 - kV0}},
    RegionUvCase{"half from the left", ImageType::Filled, FillMethod::Horizontal, 0.5f, 0, {kU0, kV0, 0.25f, kV1 - kV0}},
    RegionUvCase{"quarter from the right", ImageType::Filled, FillMethod::Horizontal, 0.25f, 1, {0.75f, kV0, 0.125f, kV1 - kV0}},
    RegionUvCase{"half from the top", ImageType::Filled, FillMethod::Vertical, 0.5f, 1, {kU0, 0.5f, kU1 - kU0, 0.25f}},
    RegionUvCase{"radial quarter from the top", ImageType::Filled, FillMethod::Radial360, 0.25f, 2, {0.625f, 0.5f, 0.25f, 0.25f}},
    RegionUvCase{"radial full", ImageType::Filled, FillMethod::Radial360, 1.f, 0, {kU0, kV0, kU1 - kU0, kV1 - kV0}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(UiSheetTest, SlicedBordersAreRegionPixels) {
  Image* image = MakeImage("Wide", {300, 200});
  image->type = ImageType::Sliced;
  // Four different values, so that a swapped side shows up. The order is left, bottom, right, top,
  // as the corner sizes 4×2 and 8×6 below confirm.
  image->border = {4, 2, 8, 6};
  const UiMesh mesh = Mesh(image);
  // Nine quads of four vertices each.
  ASSERT_EQ(mesh.vertices.size(), 36u);
  // Quads row by row from the bottom left; each quad's vertices lo, then hi corner last.
  auto quadUv = [&](size_t q) {
    Bounds b;
    for (size_t i = 0; i < 4; ++i) b.Encapsulate(mesh.vertices[q * 4 + i].uv);
    return b;
  };
  auto quadSize = [&](size_t q) {
    Bounds b;
    for (size_t i = 0; i < 4; ++i) b.Encapsulate(mesh.vertices[q * 4 + i].position);
    return b.size();
  };
  // Corners keep their border size in canvas units however large the image is; here the rectangle
  // is 300×200.
  EXPECT_EQ(quadSize(0), (Vector2{4, 2}));
  EXPECT_EQ(quadSize(8), (Vector2{8, 6}));
  // The bottom-left corner: 4×2 region pixels from the region's own bottom-left corner.
  EXPECT_NEAR(quadUv(0).min.x, kU0, 1e-5f);
  // Border pixels are divided by the sheet's size, not the region's: 4/64 gives 0.0625, where 4/32
  // would take in twice as many pixels.
  EXPECT_NEAR(quadUv(0).max.x, kU0 + 4.f / 64.f, 1e-5f);
  EXPECT_NEAR(quadUv(0).min.y, kV0, 1e-5f);
  EXPECT_NEAR(quadUv(0).max.y, kV0 + 2.f / 32.f, 1e-5f);
  // The top-right corner ends at the region's top-right corner.
  EXPECT_NEAR(quadUv(8).min.x, kU1 - 8.f / 64.f, 1e-5f);
  EXPECT_NEAR(quadUv(8).max.y, kV1, 1e-5f);
}

TEST_F(UiSheetTest, TheRegionGivesTheSpriteAndLayoutSizes) {
  Image* image = MakeImage("Wide", {100, 100});
  EXPECT_EQ(image->spriteSize(), (Vector2{32, 16}));
  EXPECT_FLOAT_EQ(image->GetLayoutSizes(0).preferred, 32.f);
  EXPECT_FLOAT_EQ(image->GetLayoutSizes(1).preferred, 16.f);
  // Keeping the region's 2:1 aspect in a square: full width, half height, centred.
  image->preserveAspect = true;
  Bounds b;
  // Mesh returns by value, and the loop binds directly to a data member of that temporary, which
  // keeps the whole mesh alive until the loop ends. Going through a function that returns a
  // reference would not.
  for (const UiVertex& v : Mesh(image).vertices) b.Encapsulate(v.position);
  EXPECT_EQ(b.size(), (Vector2{100, 50}));
  // Changing the region on an image already in use must take effect at once, so a size remembered
  // from "Wide" may not be returned.
  image->spriteRegion = "Dot";
  EXPECT_EQ(image->spriteSize(), (Vector2{8, 8}));
  // The streamed message is evaluated only if the check fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

struct MissingCase {
  const char* what;
  const char* sheet;
  const char* region;
  const char* named;  // a part of the error
};

class UiSheetMissingTest : public UiSheetTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(UiSheetMissingTest, DrawsAPlainFillAndSaysSoOnce) {
  const MissingCase& c = GetParam();
  Image* image = MakeImage(c.region, {50, 40}, {10, 20}, c.sheet);
  image->type = ImageType::Sliced;
  image->border = {8, 8, 8, 8};
  MakeImage(c.region, {50, 40}, {100, 20}, c.sheet);  // the same fault again
  // Two faulty images over three frames give the fault many chances to be logged, yet a single
  // error is expected below.
  for (int i = 0; i < 3; ++i) engine_->Frame(kFrame);
  EXPECT_EQ(image->mainTexture(), nullptr);
  EXPECT_EQ(image->spriteSize(), Vector2{});
  const UiMesh mesh = Mesh(image);
  // The image is set to Sliced with borders, yet without a region it must not be cut into nine
  // quads.
  ASSERT_EQ(mesh.vertices.size(), 4u);  // one quad over the rect, in the image's colour
  const Bounds uv = UvBounds(mesh);
  EXPECT_EQ(uv.min, Vector2{});
  EXPECT_EQ(uv.max, (Vector2{1, 1}));
  // Both images still count as drawn graphics: a missing region changes what they show but does
  // not remove them.
  EXPECT_EQ(UiSystem::Current().stats().graphics, 2);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(c.sheet), std::string::npos) << errors_[0];
  EXPECT_NE(errors_[0].find(std::string("\"") + c.region + "\""), std::string::npos) << errors_[0];
  EXPECT_NE(errors_[0].find(c.named), std::string::npos) << errors_[0];
}

// The rows fail at different stages: the sidecar is good but lacks the name, the sidecar file is
// absent, or its entry is malformed.
INSTANTIATE_TEST_SUITE_P(UiSheet, UiSheetMissingTest, testing::Values(
    MissingCase{"unknown region", "UI/Sheet", "Gas", "no such region"},
    MissingCase{"no sidecar", "UI/Bare", "Wide", "Bare.json"},
    MissingCase{"broken sidecar", "UI/Broken", "Wide", "[x, y, w, h]"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(UiSheetTest, ImagesOfOneSheetShareATextureAndABatch) {
  Image* wide = MakeImage("Wide", {64, 32}, {0, 0});
  Image* dot = MakeImage("Dot", {16, 16}, {100, 0});
  Image* again = MakeImage("Wide", {64, 32}, {200, 0});
  // A partly filled image is included because filling changes only the mesh, so it must not split
  // the batch.
  again->type = ImageType::Filled;
  again->fillAmount = 0.5f;
  engine_->Frame(kFrame);
  ASSERT_NE(wide->mainTexture(), nullptr);
  EXPECT_EQ(wide->mainTexture(), dot->mainTexture());
  EXPECT_EQ(wide->mainTexture(), again->mainTexture());
  EXPECT_EQ(Renderer::Current().stats().overlayDrawCalls, 1);
}

TEST_F(UiSheetTest, TheContentCheckNamesAPrefabWhoseRegionIsNotInItsSheet) {
  fs::create_directories(dir_ / "Prefabs");
  // The line breaks inside this text matter. "Wdie" stands on its fourth line, which the expected
  // position ":4:" refers to, so the error points at the region's value and not at the start of
  // its component. "Whole" names no region, so its sheet's lack of a sidecar is not an error.
  std::ofstream(dir_ / "Prefabs/Hud.prefab") << R"({"name": "Hud", "children": [
  {"name": "Gas", "components": [{"type": "Image", "fields": {"spritePath": "UI/Sheet", "spriteRegion": "Wide"}}]},
  {"name": "Brake", "components": [{"type": "Image", "fields": {"spritePath": "UI/Sheet",
    "spriteRegion": "Wdie"}}]},
  {"name": "Old", "components": [{"type": "Image", "fields": {"spritePath": "UI/Bare", "spriteRegion": "Dot"}}]},
  {"name": "Whole", "components": [{"type": "Image", "fields": {"spritePath": "UI/Bare"}}]}]})";
  game::content::Diagnostics d;
  game::content::CheckSheetRegions(dir_, d);
  // "Gas" and "Whole" pass, leaving "Brake" and then "Old", in the order they appear in the
  // prefab.
  ASSERT_EQ(d.Errors().size(), 2u);
  EXPECT_NE(d.Errors()[0].find("Prefabs/Hud.prefab:4:"), std::string::npos) << d.Errors()[0];
  EXPECT_NE(d.Errors()[0].find("\"Wdie\""), std::string::npos) << d.Errors()[0];
  EXPECT_NE(d.Errors()[1].find("\"Dot\""), std::string::npos) << d.Errors()[1];
  EXPECT_NE(d.Errors()[1].find("no sidecar UI/Bare.json"), std::string::npos) << d.Errors()[1];
}

struct SidecarCase {
  const char* what;
  const char* json;
  const char* error;  // empty: it parses
};

class UiSidecarTest : public testing::TestWithParam<SidecarCase> {};

TEST_P(UiSidecarTest, ParsesOrSaysWhatIsWrong) {
  const SidecarCase& c = GetParam();
  // Every row is well-formed JSON, since json::parse would throw otherwise; what is tested is the
  // sidecar's own rules.
  const SpriteSheet sheet = SpriteSheet::Parse("UI/Test", nlohmann::json::parse(c.json));
  EXPECT_EQ(sheet.error().empty(), std::string(c.error).empty()) << sheet.error();
  // A sheet has either regions or an error: one bad entry must not leave a partly filled list
  // behind.
  EXPECT_EQ(sheet.regions().empty(), !sheet.error().empty());
  EXPECT_NE(sheet.error().find(c.error), std::string::npos) << sheet.error();
}

// The good row's region ends exactly at 64 and 32, so touching the sheet's edge is allowed, while
// the last row reaches 60 + 8 = 68 on a sheet 64 wide. A region of zero width is refused too.
INSTANTIATE_TEST_SUITE_P(UiSheet, UiSidecarTest, testing::Values(
    SidecarCase{"good", R"({"size": [64, 32], "regions": {"A": [0, 0, 64, 32]}})", ""},
    SidecarCase{"no size", R"({"regions": {"A": [0, 0, 8, 8]}})", "\"size\""},
    SidecarCase{"no regions", R"({"size": [64, 32]})", "\"regions\""},
    SidecarCase{"empty region", R"({"size": [64, 32], "regions": {"A": [0, 0, 0, 8]}})", "region \"A\""},
    SidecarCase{"outside the sheet", R"({"size": [64, 32], "regions": {"A": [60, 0, 8, 8]}})", "outside"}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
