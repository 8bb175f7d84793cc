// Texts drawn from the shared glyph atlas: the same lines, block, layout and picture as
// a text's own texture for Latin, Cyrillic, wrapped and aligned texts; one texture for
// all of them; a changing timer rasterising only glyphs it never showed; a full page
// giving way to a new one; and (RenderPixelGlyphAtlas*, under xvfb-run) the ink the GL
// backend draws from the atlas against the own-texture text.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/PixelTestWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

Text* MakeText(GameObject* parent, const std::string& s, bool atlas, Vector2 size, Vector2 pos = {}) {
  auto* rt = GameObject::Create(atlas ? "Atlas" : "Own", &parent->transform())->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->text = s;
  text->glyphAtlas = atlas;
  return text;
}

// The coverage a text's quads draw, copied texel for texel into a picture whose bottom
// left is `origin` (canvas pixels at scale 1, where quads sit on whole pixels).
struct Picture {
  int width = 0, height = 0;
  std::vector<int> alpha;
  long Ink() const {
    long sum = 0;
    for (int a : alpha) sum += a;
    return sum;
  }
};

Picture Draw(Text* text, Vector2 origin, int width, int height) {
  Picture p{width, height, std::vector<int>(static_cast<size_t>(width * height), 0)};
  UiMesh mesh;
  text->PopulateMesh(mesh, 1.f);
  const Texture* t = text->mainTexture();
  if (!t) return p;
  const std::vector<uint8_t>& texels = t->pixels();
  for (size_t q = 0; q + 4 <= mesh.vertices.size(); q += 4) {
    Bounds pos, uv;
    for (size_t i = q; i < q + 4; ++i) {
      pos.Encapsulate(mesh.vertices[i].position);
      uv.Encapsulate(mesh.vertices[i].uv);
    }
    const int px = static_cast<int>(std::lround(pos.min.x - origin.x));
    const int py = static_cast<int>(std::lround(pos.min.y - origin.y));
    const int tx = static_cast<int>(std::lround(uv.min.x * static_cast<float>(t->width())));
    const int ty = static_cast<int>(std::lround(uv.min.y * static_cast<float>(t->height())));
    const Vector2 size = pos.size();
    for (int y = 0; y < static_cast<int>(std::lround(size.y)); ++y)
      for (int x = 0; x < static_cast<int>(std::lround(size.x)); ++x) {
        if (px + x < 0 || px + x >= width || py + y < 0 || py + y >= height) {
          ADD_FAILURE() << "a glyph quad leaves the text's block at (" << px + x << ", " << py + y << ")";
          return p;
        }
        int& a = p.alpha[static_cast<size_t>((py + y) * width + px + x)];
        a = std::max<int>(a, texels[(static_cast<size_t>(ty + y) * static_cast<size_t>(t->width()) + static_cast<size_t>(tx + x)) * 4 + 3]);
      }
  }
  return p;
}

// The own-texture text's single quad: where its block sits and how big it is.
Bounds OwnBlock(Text* own) {
  UiMesh mesh;
  own->PopulateMesh(mesh, 1.f);
  Bounds b;
  for (const UiVertex& v : mesh.vertices) b.Encapsulate(v.position);
  return b;
}

class UiGlyphAtlasTest : public testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = Resources::Root();
    Resources::SetRoot(RIDGELINE_RESOURCES);
    Input::Reset();
    Screen::SetSize(1920, 1080);
    engine_ = std::make_unique<Engine>();
    Renderer::Current();
    canvas_ = GameObject::Create("Canvas")->AddComponent<Canvas>();
  }
  void TearDown() override {
    engine_.reset();
    Screen::SetSize(1280, 720);
    if (!previousRoot_.empty()) Resources::SetRoot(previousRoot_);
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
  }
  // The atlas text draws, texel for texel, what its own-texture twin draws.
  static void ExpectSamePicture(Text* own, Text* atlas) {
    const Bounds block = OwnBlock(own);
    const int w = static_cast<int>(std::lround(block.size().x)), h = static_cast<int>(std::lround(block.size().y));
    const Picture want = Draw(own, block.min, w, h);
    const Picture got = Draw(atlas, block.min, w, h);
    long diff = 0;
    for (size_t i = 0; i < want.alpha.size(); ++i) diff += std::abs(want.alpha[i] - got.alpha[i]);
    EXPECT_GT(want.Ink(), 0);
    EXPECT_EQ(diff, 0) << "of " << want.Ink() << " coverage in a " << w << "x" << h << " block";
  }

  std::unique_ptr<Engine> engine_;
  Canvas* canvas_ = nullptr;
  std::string previousRoot_;
};

struct SameCase {
  const char* what;
  const char* text;
  TextAnchor alignment;
  bool wrap;
  float width;
  int fontSize;
  bool bold;
  float lineSpacing;
};

class UiGlyphAtlasSameTest : public UiGlyphAtlasTest, public testing::WithParamInterface<SameCase> {};

TEST_P(UiGlyphAtlasSameTest, LaysOutAndDrawsAsTheOwnTexture) {
  const SameCase& c = GetParam();
  Text* texts[2] = {};
  for (bool atlas : {false, true}) {
    Text* t = MakeText(canvas_->gameObject(), c.text, atlas, {c.width, 400});
    t->alignment = c.alignment;
    t->wrap = c.wrap;
    t->fontSize = c.fontSize;
    t->bold = c.bold;
    t->lineSpacing = c.lineSpacing;
    texts[atlas] = t;
  }
  Frames();
  Text* own = texts[0];
  Text* atlas = texts[1];
  EXPECT_EQ(atlas->lines(), own->lines());
  EXPECT_EQ(atlas->blockSize(), own->blockSize());
  for (int axis = 0; axis < 2; ++axis)
    EXPECT_EQ(atlas->GetLayoutSizes(axis).preferred, own->GetLayoutSizes(axis).preferred) << "axis " << axis;
  ExpectSamePicture(own, atlas);
}

INSTANTIATE_TEST_SUITE_P(UiGlyphAtlas, UiGlyphAtlasSameTest, testing::Values(
    SameCase{"latin, pairs a kerning font would move", "AVATAR Ridgeline: To Wa fi fj", TextAnchor::UpperLeft, false, 900, 32, false, 1.f},
    SameCase{"cyrillic bold", "Съешь же ещё этих мягких булок", TextAnchor::MiddleCenter, false, 900, 36, true, 1.f},
    SameCase{"wrapped paragraph", "Съешь же ещё этих мягких французских булок, да выпей чаю. The quick brown fox.",
             TextAnchor::UpperRight, true, 300, 28, false, 1.f},
    SameCase{"a word cut to fit", "Антидемократический", TextAnchor::MiddleLeft, true, 120, 30, false, 1.f},
    SameCase{"two lines spaced", "Best 01:23.45\nЛучшее время", TextAnchor::LowerCenter, false, 600, 40, true, 1.4f},
    SameCase{"small, right", "Время 00:12.345 — gauge", TextAnchor::LowerRight, false, 500, 17, false, 0.8f},
    SameCase{"upper centre", "Trophy: ©2026 «ёлка»", TextAnchor::UpperCenter, false, 700, 24, false, 1.f},
    SameCase{"middle right", "88 888", TextAnchor::MiddleRight, false, 300, 64, true, 1.f},
    SameCase{"lower left", "Go!", TextAnchor::LowerLeft, false, 300, 50, false, 1.f}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(UiGlyphAtlasTest, AtlasTextsShareATextureAndABatch) {
  std::vector<Text*> texts;
  for (int i = 0; i < 20; ++i) {
    Text* t = MakeText(canvas_->gameObject(), "Item " + std::to_string(i), true, {300, 60},
                       {-800.f + 80.f * static_cast<float>(i), -400.f + 40.f * static_cast<float>(i)});
    t->fontSize = 24 + 4 * (i % 3);  // three sizes
    t->bold = i % 2 == 1;            // and two fonts
    texts.push_back(t);
  }
  Frames();
  ASSERT_NE(texts[0]->mainTexture(), nullptr);
  for (Text* t : texts) EXPECT_EQ(t->mainTexture(), texts[0]->mainTexture());
  EXPECT_EQ(Renderer::Current().stats().overlayDrawCalls, 1);
  EXPECT_EQ(UiSystem::Current().stats().graphics, 20);
}

std::string Clock(int ms) {
  char s[16];
  std::snprintf(s, sizeof s, "%02d:%02d.%02d", ms / 60000, ms / 1000 % 60, ms / 10 % 100);
  return s;
}

TEST_F(UiGlyphAtlasTest, AChangingTimerRasterisesOnlyGlyphsItHasNotShown) {
  // In one rect, so the two blocks can be compared pixel for pixel.
  Text* timer = MakeText(canvas_->gameObject(), Clock(0), true, {400, 80});
  Text* own = MakeText(canvas_->gameObject(), Clock(0), false, {400, 80});
  Frames();
  const int ownBefore = own->rasterCount();
  std::set<char> shown(timer->text.begin(), timer->text.end());
  EXPECT_EQ(timer->rasterCount(), static_cast<int>(shown.size()));
  for (int i = 1; i <= 100; ++i) {
    timer->text = own->text = Clock(i * 1237);
    shown.insert(timer->text.begin(), timer->text.end());
    Frames();
  }
  EXPECT_EQ(timer->rasterCount(), static_cast<int>(shown.size()));
  EXPECT_EQ(GlyphAtlas::Current().rasterCount(), static_cast<int>(shown.size()));
  EXPECT_EQ(own->rasterCount() - ownBefore, 100);
  ExpectSamePicture(own, timer);
}

TEST_F(UiGlyphAtlasTest, AFullPageGivesWayToANewOneWithoutRasterisingAgain) {
  GlyphAtlas& atlas = GlyphAtlas::Current();
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<Text*> texts;
  // Each size is a font of its own: every text brings 26 new large glyphs.
  for (int size = 120; atlas.pageCount() < 2 && size < 400; size += 10) {
    Text* t = MakeText(canvas_->gameObject(), letters, true, {4000, 600});
    t->wrap = false;
    t->fontSize = size;
    texts.push_back(t);
    Frames();
  }
  ASSERT_EQ(atlas.pageCount(), 2);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(atlas.rasterCount(), 26 * static_cast<int>(texts.size()));
  EXPECT_EQ(texts.back()->mainTexture(), atlas.page(1));
  EXPECT_EQ(texts.front()->mainTexture(), atlas.page(0));
  // The text that moved to the new page still draws every glyph right.
  Text* own = MakeText(canvas_->gameObject(), letters, false, {4000, 600});
  own->wrap = false;
  own->fontSize = texts.back()->fontSize;
  Frames();
  ExpectSamePicture(own, texts.back());
}

TEST_F(UiGlyphAtlasTest, GlyphsTooBigForAPageDrawFromTheTextsOwnTexture) {
  Text* huge = MakeText(canvas_->gameObject(), "W", true, {2000, 2000});
  huge->fontSize = 1500;  // a glyph wider than a page
  Frames();
  ASSERT_NE(huge->mainTexture(), nullptr);
  for (int i = 0; i < GlyphAtlas::Current().pageCount(); ++i) EXPECT_NE(huge->mainTexture(), GlyphAtlas::Current().page(i));
  UiMesh mesh;
  huge->PopulateMesh(mesh, 1.f);
  EXPECT_EQ(mesh.vertices.size(), 4u);
  // Further frames do not try the atlas again.
  const int rasters = huge->rasterCount();
  Frames(3);
  EXPECT_EQ(huge->rasterCount(), rasters);
}

// Under a real GL context: the atlas text's ink against the own-texture text's.
using pixel_test::HasDisplay;

TEST(RenderPixelGlyphAtlas, DrawsTheInkOfTheOwnTextureText) {
  if (!HasDisplay()) GTEST_SKIP() << "no display (the test command runs these under xvfb-run)";
  const std::string previousRoot = Resources::Root();
  ASSERT_TRUE(Resources::SetRoot(RIDGELINE_RESOURCES));
  Window* window = pixel_test::SharedWindow();
  if (!window) GTEST_SKIP() << "no GL 3.3 window could be opened";
  Screen::SetSize(256, 256);
  {
    Engine engine;
    ASSERT_FALSE(Renderer::Install(engine, window).isNull());
    Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    canvas->scaleWithScreenSize = false;
    Text* own = MakeText(canvas->gameObject(), "Время 01:23.45", false, {240, 100}, {0, 64});
    Text* atlas = MakeText(canvas->gameObject(), "Время 01:23.45", true, {240, 100}, {0, -64});
    for (Text* t : {own, atlas}) {
      t->fontSize = 30;
      t->alignment = TextAnchor::MiddleCenter;
      t->color = {1.f, 0.8f, 0.2f, 1.f};
    }
    engine.Frame(kFrame);
    // A second frame with a new glyph: the page is written in place and uploaded again.
    own->text = atlas->text = "Время 01:23.47";
    engine.Frame(kFrame);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Renderer::Current().ReadPixels(rgba, w, h));
    ASSERT_EQ(w, 256);
    // Coverage of each half over the backdrop, by the red channel the tint keeps full,
    // and the ink's box.
    auto ink = [&](int rowFrom, int rowTo, Bounds& box) {
      long sum = 0;
      for (int y = rowFrom; y < rowTo; ++y)
        for (int x = 0; x < w; ++x) {
          const int r = rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
          const int over = std::max(0, r - 0x2B);  // the backdrop's red
          sum += over;
          if (over > 64) box.Encapsulate({static_cast<float>(x), static_cast<float>(y - rowFrom)});
        }
      return sum;
    };
    Bounds ownBox, atlasBox;
    const long ownInk = ink(0, 128, ownBox);       // rows from the top: the upper half
    const long atlasInk = ink(128, 256, atlasBox);
    ASSERT_GT(ownInk, 20000) << "the own-texture text drew nothing";
    EXPECT_NEAR(static_cast<double>(atlasInk), static_cast<double>(ownInk), 0.03 * static_cast<double>(ownInk));
    EXPECT_NEAR(atlasBox.min.x, ownBox.min.x, 1.f);
    EXPECT_NEAR(atlasBox.max.x, ownBox.max.x, 1.f);
    EXPECT_NEAR(atlasBox.min.y, ownBox.min.y, 1.f);
    EXPECT_NEAR(atlasBox.max.y, ownBox.max.y, 1.f);
  }
  Screen::SetSize(1280, 720);
  Resources::SetRoot(previousRoot);
}

}  // namespace
