// The renderer headless (null backend: sorting, batching, counts, culling), cameras,
// textures and their placeholders, sprites, meshes, lines and particles; and, under a
// real GL context, the pixels the GL backend draws (RenderPixel*, run under xvfb-run).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/PixelTestWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/internal/TextureCache.h"
#include "engine/render/Window.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A fixed step, so frame counts in the tests turn into simulated time by plain arithmetic: 120
// frames are 2 s and 45 frames are 0.75 s, however fast the machine runs.
constexpr double kFrame = 1.0 / 60.0;

// Warnings and errors logged while alive.
struct LogCapture {
  // The listener holds `this`, so a capture must stay where it was built and never be copied.
  // Members are initialised in declaration order, so `lines` already exists when the listener is
  // added, although `id` is the only member named here. Anything below Warning is dropped.
  LogCapture() : id(Log::AddListener([this](LogLevel l, std::string_view t) { if (l >= LogLevel::Warning) lines.emplace_back(t); })) {}
  // The destructor body runs before the members are destroyed, so the listener is gone while
  // `lines` still exists and no late message can reach a dead vector.
  ~LogCapture() { Log::RemoveListener(id); }
  // Counts the lines that contain the text, not the occurrences: a line holding it twice counts
  // once.
  int Count(std::string_view part) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.find(part) != l.npos; }));
  }
  std::vector<std::string> lines;
  int id;
};

// Builds an opaque square in memory, four bytes per pixel in the order r, g, b, a. The caller owns
// the result, while sprites are given only a raw pointer, so fixtures park it in textures_.
std::unique_ptr<Texture> SolidTexture(const std::string& name, uint8_t r, uint8_t g, uint8_t b, int side = 4) {
  std::vector<uint8_t> px(static_cast<size_t>(side * side * 4));
  for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
  return std::make_unique<Texture>(side, side, px, TextureWrap::Clamp, name);
}

// A fresh engine on the built resources, with a 1280×720 screen; state restored after.
class RenderTest : public testing::Test {
 protected:
  // The old root is saved before anything can fail, because TearDown puts it back whatever happens
  // here. The root and the screen size are in place before the engine is built and the renderer
  // installed on it.
  void SetUp() override {
    previousRoot_ = Resources::Root();
    ASSERT_TRUE(Resources::SetRoot(RIDGELINE_RESOURCES));
    Screen::SetSize(1280, 720);
    engine_ = std::make_unique<Engine>();
    Renderer::Current();  // installs the null renderer and its hooks
  }
  // The engine goes first, while the textures its sprites point at are still held by the fixture.
  // Screen size and resource root are process-wide state, so they are put back for the tests that
  // follow.
  void TearDown() override {
    engine_.reset();
    Screen::SetSize(1280, 720);
    Resources::SetRoot(previousRoot_);
  }
  void Frames(int n = 1, double dt = kFrame) {
    for (int i = 0; i < n; ++i) engine_->Frame(dt);
  }
  // `size` is half the height of the view in world units. At 1280×720 the default 5 shows 10 units
  // from bottom to top and 5 · 1280 / 720 ≈ 8.9 units to each side of the centre.
  Camera* AddCamera(float size = 5.f, Vector3 position = {}) {
    GameObject* go = GameObject::Create("Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition(position);
    auto* c = go->AddComponent<Camera>();
    c->orthographicSize = size;
    return c;
  }
  // The sprite is given its texture directly instead of through spritePath, so no image file is
  // involved. The pivot is the middle of the image, at 4 pixels per unit. Layer and order default
  // to values that leave texture, material and creation to decide the sorting.
  SpriteRenderer* AddSprite(const std::string& name, const Texture* texture, Vector3 position = {},
                            const std::string& layer = "Default", int order = 0) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(position);
    auto* s = go->AddComponent<SpriteRenderer>();
    s->SetSprite(Sprite::Create(texture, {}, {0.5f, 0.5f}, 4.f));
    s->sortingLayerName = layer;
    s->sortingOrder = order;
    return s;
  }
  Renderer& renderer() { return Renderer::Current(); }
  // Reads the list left by the last frame, so a test must run Frames() after changing the scene.
  // The list holds raw renderer pointers, so their objects must still exist when it is read.
  std::vector<std::string> DrawnNames() {
    std::vector<std::string> names;
    for (const RendererComponent* r : renderer().drawOrder()) names.push_back(r->gameObject()->name());
    return names;
  }

  std::vector<std::unique_ptr<Texture>> textures_;  // outlive the engine's renderers
  std::unique_ptr<Engine> engine_;
  fs::path previousRoot_;
};

// ---------------------------------------------------------------------------------------
// Camera

struct CameraCase {
  int width, height;
  float size, rotation;
  Vector3 position;
};

class RenderCameraTest : public RenderTest, public testing::WithParamInterface<CameraCase> {};

// Checks the two conversions against known points first and against each other second. The round
// trip alone would also pass if both were wrong in matching ways, for instance with the same wrong
// scale.
TEST_P(RenderCameraTest, WorldAndScreenPointsRoundTrip) {
  const CameraCase c = GetParam();
  Screen::SetSize(c.width, c.height);
  Camera* cam = AddCamera(c.size, c.position);
  cam->transform().SetRotation(c.rotation);
  const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);

  Vector3 centre = cam->WorldToScreenPoint(c.position);
  EXPECT_NEAR(centre.x, w / 2, 1e-3f);
  EXPECT_NEAR(centre.y, h / 2, 1e-3f);
  // A turned camera has edges that no longer lie along the world axes, so stepping straight up or
  // left from its position would miss them. The rotated case therefore relies on the centre and
  // the round trips.
  if (c.rotation == 0.f) {
    // Half the view height above the camera is the top edge; half the width to the left is x = 0.
    Vector3 top = cam->WorldToScreenPoint(c.position + Vector3{0.f, c.size, 0.f});
    EXPECT_NEAR(top.y, h, 1e-2f);
    Vector3 left = cam->WorldToScreenPoint(c.position - Vector3{c.size * w / h, 0.f, 0.f});
    EXPECT_NEAR(left.x, 0.f, 1e-2f);
    Vector3 corner = cam->ScreenToWorldPoint({0.f, 0.f, 0.f});
    EXPECT_NEAR(corner.x, c.position.x - c.size * w / h, 1e-3f);
    EXPECT_NEAR(corner.y, c.position.y - c.size, 1e-3f);
  }
  // Two opposite corners and two inner points. The third has z = 3, which must come back as 3:
  // depth passes through both conversions. The x and y tolerance is 0.02 of a pixel, which leaves
  // room for float rounding at coordinates in the thousands.
  for (Vector3 screen : {Vector3{0, 0, 0}, Vector3{w, h, 0}, Vector3{w * 0.25f, h * 0.8f, 3.f}, Vector3{17, h - 5, 0}}) {
    Vector3 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint(screen));
    EXPECT_NEAR(back.x, screen.x, 2e-2f);
    EXPECT_NEAR(back.y, screen.y, 2e-2f);
    EXPECT_NEAR(back.z, screen.z, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(RenderAspects, RenderCameraTest,
                         testing::Values(CameraCase{1280, 720, 5.f, 0.f, {0, 0, -10}},
                                         CameraCase{720, 1280, 5.f, 0.f, {12.5f, -3.f, -10}},
                                         CameraCase{256, 256, 2.f, 0.f, {0, 0, 0}},
                                         CameraCase{2560, 1080, 7.5f, 0.f, {-40, 8, -10}},
                                         CameraCase{1280, 720, 5.f, 30.f, {3, 4, -10}}));

// The untagged camera is created first, so creation order alone would pick it and the tag has to
// win. Two ways of switching off are covered: disabling the component on one camera and
// deactivating the whole object on the other. With neither usable the answer is null, as it is
// before any camera exists.
TEST_F(RenderTest, MainCameraPrefersTheTaggedOneAndSkipsDisabled) {
  EXPECT_EQ(Camera::main(), nullptr);
  auto* first = GameObject::Create("First")->AddComponent<Camera>();
  auto* tagged = GameObject::Create("Tagged");
  tagged->SetTag("MainCamera");
  auto* taggedCam = tagged->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), taggedCam);
  taggedCam->SetEnabled(false);
  EXPECT_EQ(Camera::main(), first);
  first->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Sorting and batching

TEST_F(RenderTest, DrawOrderFollowsLayerThenOrderInLayer) {
  AddCamera();
  const Texture* white = Texture::White();
  struct Item {
    const char* name;
    const char* layer;
    int order;
  };
  // Listed out of order on purpose. "bg" has order 5 and still comes first, since the layer
  // outranks the order; "ground" has -3 and still follows the Default sprites. "lost" names an
  // unknown layer and falls back to Default, where -1 puts it ahead of "def". "def" and "def2" tie
  // and keep their creation order.
  const Item items[] = {{"fg", "Foreground", 0}, {"bg", "Background", 5}, {"wheel", "Vehicle", 2},
                        {"ground", "Ground", -3}, {"car", "Vehicle", 1},     {"def", "Default", 0},
                        {"lost", "NoSuchLayer", -1}, {"def2", "Default", 0}};
  for (const Item& i : items) AddSprite(i.name, white, {}, i.layer, i.order);
  // The capture starts after the sprites are set up, so the warning it counts comes from drawing.
  // The second frame is what would expose a warning repeated every frame.
  LogCapture log;
  Frames(2);
  const std::vector<std::string> expected = {"bg", "lost", "def", "def2", "ground", "car", "wheel", "fg"};
  EXPECT_EQ(DrawnNames(), expected);
  EXPECT_EQ(log.Count("unknown sorting layer \"NoSuchLayer\""), 1) << "warned once, not every frame";
}

TEST_F(RenderTest, EqualLayerAndOrderGroupsByTextureThenCreation) {
  AddCamera();
  textures_.push_back(SolidTexture("a", 255, 0, 0));
  textures_.push_back(SolidTexture("b", 0, 0, 255));
  // Textures alternate, so s0, s2 and s4 carry "a" while s1, s3 and s5 carry "b". Drawn as
  // created, the texture would change at every sprite and cost six draw calls; grouping brings
  // that down to two.
  for (int i = 0; i < 6; ++i) AddSprite(std::string(1, 's').append(std::to_string(i)), textures_[i % 2].get());
  Frames();
  EXPECT_EQ(renderer().stats().drawCalls, 2);
  const std::vector<std::string> expected = {"s0", "s2", "s4", "s1", "s3", "s5"};
  EXPECT_EQ(DrawnNames(), expected);
}

// The expected count is the number of runs of equal layer, order and texture after sorting: 2
// layers × 4 textures give 8. One order per sprite leaves every sprite in a run of its own when
// neighbours differ in texture, so 200 sprites need 200 calls.
struct BatchCase {
  const char* label;
  int sprites, textures, layers;
  bool orderPerSprite;  // every sprite its own order: textures alternate, no batching possible
  int expectedDrawCalls;
};

class RenderBatchingTest : public RenderTest, public testing::WithParamInterface<BatchCase> {};

TEST_P(RenderBatchingTest, SpritesOfOneTextureAndMaterialShareADrawCall) {
  const BatchCase c = GetParam();
  AddCamera(20.f);
  // Red is 40 per texture index, so four textures give 0, 40, 80 and 120, well within a byte.
  for (int t = 0; t < c.textures; ++t) textures_.push_back(SolidTexture(std::string(1, static_cast<char>('a' + t)), 40 * t, 0, 0));
  const char* layers[] = {"Ground", "Vehicle"};
  for (int i = 0; i < c.sprites; ++i) {
    // Rows of 50 sprites. For 2000 of them x runs from -15 to 14.4 and y from -8 to 7.6, inside
    // the view of a camera of size 20 (about 35.6 by 20 to each side). Nothing is culled, so the
    // sprite count must match exactly.
    Vector3 p{static_cast<float>(i % 50) * 0.6f - 15.f, static_cast<float>(i / 50) * 0.4f - 8.f, 0.f};
    // Dividing by the layer count first keeps texture and layer independent. With 2 layers and 4
    // textures, sprites 0 and 1 put texture 0 on both layers, and 2 and 3 do the same with texture
    // 1. A plain i % 4 would give one layer only textures 0 and 2, and four batches instead of
    // eight.
    const int texture = (i / c.layers) % c.textures;  // every layer gets every texture
    AddSprite("s", textures_[static_cast<size_t>(texture)].get(), p, layers[i % c.layers], c.orderPerSprite ? i : 0);
  }
  // Several frames, because the figures describe one frame: counts that were not reset between
  // frames would come out three times too high.
  Frames(3);
  const RenderStats& s = renderer().stats();
  EXPECT_EQ(s.drawCalls, c.expectedDrawCalls) << c.label;
  EXPECT_EQ(s.sprites, c.sprites);
  // Every sprite is a quad of four vertices and two triangles, whether or not it shares its draw
  // call with others.
  EXPECT_EQ(s.triangles, 2 * c.sprites);
  EXPECT_EQ(s.vertices, 4 * c.sprites);
}

INSTANTIATE_TEST_SUITE_P(RenderCases, RenderBatchingTest,
                         testing::Values(BatchCase{"2000 of 4 textures", 2000, 4, 1, false, 4},
                                         BatchCase{"2000 of 4 textures on 2 layers", 2000, 4, 2, false, 8},
                                         BatchCase{"one texture", 500, 1, 1, false, 1},
                                         BatchCase{"order forces alternation", 200, 2, 1, true, 200}));

// All three sprites share texture, layer and order, so the material alone separates them. "b" is
// created between the other two, yet "a" and "c" still end up in one batch, giving two calls where
// drawing in creation order would take three.
TEST_F(RenderTest, AMaterialChangeStartsANewBatch) {
  AddCamera();
  Material glint(BuiltinShader::Glint);
  const Texture* white = Texture::White();
  AddSprite("a", white);
  AddSprite("b", white)->SetMaterial(&glint);
  AddSprite("c", white);
  Frames();
  EXPECT_EQ(renderer().stats().drawCalls, 2);
  EXPECT_EQ(DrawnNames().back(), "b") << "the default material was made first, so it sorts first";
}

TEST_F(RenderTest, RenderersOutsideTheViewAreCulledAndDisabledOnesSkipped) {
  const Texture* white = Texture::White();
  AddSprite("seen", white, {2.f, 1.f, 0.f});
  AddSprite("far", white, {100.f, 0.f, 0.f});
  AddSprite("off", white)->SetEnabled(false);
  SpriteRenderer* gone = AddSprite("gone", white);
  // A frame with sprites but no camera, run first to show that drawing without one gives an empty
  // list rather than a failure.
  Frames();
  EXPECT_TRUE(renderer().drawOrder().empty()) << "no camera, nothing drawn";
  AddCamera(5.f);
  Frames();
  EXPECT_EQ(DrawnNames(), std::vector<std::string>({"seen", "gone"}));
  // Only "far" counts as culled: x = 100 lies beyond the right edge at about 8.9. The disabled
  // sprite is left out earlier and does not show up in this figure.
  EXPECT_EQ(renderer().stats().culled, 1);
  gone->gameObject()->SetActive(false);
  Frames();
  EXPECT_EQ(DrawnNames(), std::vector<std::string>({"seen"}));
}

// ---------------------------------------------------------------------------------------
// Sprites, meshes, lines

struct SpriteBoundsCase {
  Vector2 pivot;
  bool flipX, flipY;
  float ppu, scale;
  Vector2 min, max;
};

class RenderSpriteBoundsTest : public RenderTest, public testing::WithParamInterface<SpriteBoundsCase> {};

TEST_P(RenderSpriteBoundsTest, FollowPivotFlipsPixelsPerUnitAndScale) {
  const SpriteBoundsCase c = GetParam();
  textures_.push_back(SolidTexture("t", 255, 255, 255, 200));
  GameObject* go = GameObject::Create("S");
  go->transform().SetPosition({10.f, 5.f, 0.f});
  go->transform().SetLocalScale({c.scale, c.scale, 1.f});
  auto* s = go->AddComponent<SpriteRenderer>();
  // The rect takes a 200×100 part of a 200×200 texture, so bounds worked out from the whole
  // texture instead of the rect would be twice as high.
  s->SetSprite(Sprite::Create(textures_.back().get(), {0, 0, 200, 100}, c.pivot, c.ppu));
  s->flipX = c.flipX;
  s->flipY = c.flipY;
  // The bounds are asked for with no frame run since the fields were set, so they must follow from
  // the current fields and transform rather than from the last draw.
  Bounds b = s->bounds();
  EXPECT_NEAR(b.min.x, 10.f + c.min.x, 1e-4f);
  EXPECT_NEAR(b.min.y, 5.f + c.min.y, 1e-4f);
  EXPECT_NEAR(b.max.x, 10.f + c.max.x, 1e-4f);
  EXPECT_NEAR(b.max.y, 5.f + c.max.y, 1e-4f);
}

// Size is pixels / ppu · scale, and flips mirror about the pivot, not the middle. In the fourth
// case 200×100 pixels at 50 per unit are 4×2 units. A pivot at x = 0.25 spans -1 to 3; a pivot at
// the top edge spans y -2 to 0, which flipY turns into 0 to 2.
INSTANTIATE_TEST_SUITE_P(RenderCases, RenderSpriteBoundsTest,
                         testing::Values(SpriteBoundsCase{{0.5f, 0.5f}, false, false, 100.f, 1.f, {-1, -0.5f}, {1, 0.5f}},
                                         SpriteBoundsCase{{0.f, 0.f}, false, false, 100.f, 1.f, {0, 0}, {2, 1}},
                                         SpriteBoundsCase{{0.f, 0.f}, true, false, 100.f, 1.f, {-2, 0}, {0, 1}},
                                         SpriteBoundsCase{{0.25f, 1.f}, false, true, 50.f, 1.f, {-1, 0}, {3, 2}},
                                         SpriteBoundsCase{{0.5f, 0.5f}, false, false, 100.f, 3.f, {-3, -1.5f}, {3, 1.5f}}));

TEST_F(RenderTest, MeshesCountTrianglesAndSkipBadIndicesWithOneWarning) {
  AddCamera();
  auto* good = GameObject::Create("Good")->AddComponent<MeshRenderer>();
  const std::vector<Vector3> quad = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  good->ownedMesh().SetVertices(quad);
  good->ownedMesh().SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
  // The bounds are right as soon as the vertices are set, before any frame has been drawn.
  EXPECT_EQ(good->mesh()->bounds(), Bounds::FromMinMax({0, 0}, {1, 1}));
  auto* bad = GameObject::Create("Bad")->AddComponent<MeshRenderer>();
  bad->ownedMesh().SetVertices(quad);
  // Index 7 points past the four vertices. The renderer has to leave this mesh out entirely, so
  // the counts below come from the good quad alone, and the three frames may produce only one
  // warning.
  bad->ownedMesh().SetTriangles(std::vector<int>{0, 1, 7});
  LogCapture log;
  Frames(3);
  EXPECT_EQ(renderer().stats().meshes, 1);
  EXPECT_EQ(renderer().stats().triangles, 2);
  EXPECT_EQ(log.Count("name missing vertices"), 1);
}

// Sprites with different textures need separate draw calls, but two meshes with this shader do
// not: for VertexAlpha the texture must not split a batch. The two meshes differ in nothing else.
TEST_F(RenderTest, VertexAlphaDrawsBatchWhateverTextureTheyCarry) {
  AddCamera();
  Material shadow(BuiltinShader::VertexAlpha);
  textures_.push_back(SolidTexture("a", 1, 2, 3));
  textures_.push_back(SolidTexture("b", 4, 5, 6));
  for (int i = 0; i < 2; ++i) {
    auto* m = GameObject::Create("Shadow")->AddComponent<MeshRenderer>();
    m->SetMaterial(&shadow);
    m->SetTexture(textures_[static_cast<size_t>(i)].get());
    m->ownedMesh().SetVertices(std::vector<Vector3>{{0, 0}, {1, 0}, {1, 1}});
    m->ownedMesh().SetTriangles(std::vector<int>{0, 1, 2});
  }
  Frames();
  EXPECT_EQ(renderer().stats().drawCalls, 1);
}

// `triangles` is twice the number of segments. An open line has one segment fewer than it has
// points, and a loop adds the one that leads back to the start.
struct LineCase {
  int points;
  bool loop;
  int triangles;
};

class RenderLineTest : public RenderTest, public testing::WithParamInterface<LineCase> {};

TEST_P(RenderLineTest, OneQuadPerSegment) {
  AddCamera();
  auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
  // Lays the points out in rows of three: (0,0), (1,0), (2,0), (0,1), (1,1). Neighbours never
  // coincide, so no segment has zero length and each one is worth two triangles.
  for (int i = 0; i < GetParam().points; ++i)
    line->positions.push_back({static_cast<float>(i % 3), static_cast<float>(i / 3), 0.f});
  line->loop = GetParam().loop;
  Frames();
  EXPECT_EQ(renderer().stats().triangles, GetParam().triangles);
  // A line with too few points for a segment is not counted as drawn at all, rather than counted
  // with no triangles.
  EXPECT_EQ(renderer().stats().lines, GetParam().triangles > 0 ? 1 : 0);
}

// Five points make four segments and 8 triangles, or five segments and 10 when closed. Two points
// marked as a loop stay at 2 triangles, since the closing segment would only retrace the first. A
// single point draws nothing.
INSTANTIATE_TEST_SUITE_P(RenderCases, RenderLineTest,
                         testing::Values(LineCase{1, false, 0}, LineCase{2, false, 2}, LineCase{5, false, 8},
                                         LineCase{5, true, 10}, LineCase{2, true, 2}));

// ---------------------------------------------------------------------------------------
// Textures, settings, materials

struct BadImageCase {
  const char* file;  // below the resource root; null: no file at all
  const char* bytes;
  const char* message;
};

class RenderBadImageTest : public RenderTest, public testing::WithParamInterface<BadImageCase> {
 protected:
  // The base class points the root at the built resources, so the temporary root has to be set
  // after it. The process id in the folder name keeps test processes running at the same time
  // apart. The stream is a temporary that closes at the end of its statement, so the file is
  // complete before anything loads it.
  void SetUp() override {
    RenderTest::SetUp();
    dir_ = fs::temp_directory_path() / ("ridgeline-render-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "Art");
    if (GetParam().file) std::ofstream(dir_ / GetParam().file, std::ios::binary) << GetParam().bytes;
    ASSERT_TRUE(Resources::SetRoot(dir_));
  }
  // The base class runs first: it destroys the engine and moves the root away from this folder,
  // and only then is the folder deleted.
  void TearDown() override {
    RenderTest::TearDown();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_P(RenderBadImageTest, GivesThePlaceholderAndOneErrorNamingTheImage) {
  AddCamera();
  LogCapture log;
  auto* s = GameObject::Create("S")->AddComponent<SpriteRenderer>();
  // The path has no extension, so the same sprite setup finds the .png in one case, the .svg in
  // others and nothing in the first.
  s->spritePath = {"Art/Car"};
  Frames(3);
  const Texture* t = s->sprite().texture();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isPlaceholder());
  // Pixels 0 and 8 of the same row fall in squares of different colour, which tells the checker
  // from a plain magenta fill.
  const Color magenta = t->GetPixel(0, 0), black = t->GetPixel(8, 0);
  EXPECT_EQ(magenta, (Color{1, 0, 1, 1}));
  EXPECT_EQ(black, (Color{0, 0, 0, 1}));
  EXPECT_EQ(renderer().stats().sprites, 1) << "the checker is drawn where the image would be";
  // Exactly one line over three frames and of any kind, so neither a retry per frame nor a second
  // complaint about the same image gets through.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("Art/Car"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find(GetParam().message), std::string::npos) << log.lines[0];
}

// Four ways to fail: no file, a PNG signature followed by rubbish, an SVG that parses but has zero
// size, and an SVG whose XML breaks off inside a tag.
INSTANTIATE_TEST_SUITE_P(RenderCases, RenderBadImageTest,
                         testing::Values(BadImageCase{nullptr, "", "not found"},
                                         BadImageCase{"Art/Car.png", "\x89PNG\r\n\x1a\n-truncated", "cannot decode"},
                                         BadImageCase{"Art/Car.svg", "<svg width='0' height='0'></svg>", "no size"},
                                         BadImageCase{"Art/Car.svg", "<svg width='10' height='10'><rect", "not valid XML"}));

TEST_F(RenderTest, AnImageWhoseBodyIsBrokenKeepsItsMeasuredSizeAndDrawsTheCheckerWithOneError) {
  const fs::path dir = fs::temp_directory_path() / ("ridgeline-cut-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const unsigned char rgba[4 * 4 * 4] = {};
  // WritePng returns a value only on failure, so an empty result is success.
  ASSERT_FALSE(WritePng((dir / "Whole.png").string(), 4, 4, rgba).has_value());
  std::ifstream in(dir / "Whole.png", std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // A PNG starts with an 8-byte signature and a 25-byte header chunk holding width and height, 33
  // bytes together. Cutting at 40 leaves 7 bytes of the next chunk: enough to measure the image,
  // not enough to decode it.
  std::ofstream(dir / "Cut.png", std::ios::binary) << bytes.substr(0, 40);  // the header, half a chunk
  ASSERT_TRUE(Resources::SetRoot(dir));
  LogCapture log;
  Texture* t = Texture::Load("Cut");
  EXPECT_EQ(t->width(), 4);
  EXPECT_TRUE(log.lines.empty()) << "measuring reads the header only";
  // The first request for a pixel forces the decoding, which fails here. Both corners are magenta
  // because a 4×4 image fits inside the checker's first square; the texture keeps its measured
  // size instead of taking on the placeholder's.
  EXPECT_EQ(t->GetPixel(0, 0), (Color{1, 0, 1, 1}));
  EXPECT_EQ(t->GetPixel(3, 3), (Color{1, 0, 1, 1}));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("Cut.png"), std::string::npos) << log.lines[0];
  t->pixels();
  EXPECT_EQ(log.lines.size(), 1u) << "reported once";
  fs::remove_all(dir);
}

// The file stores rows from the top, while texture rows count from the bottom, so loading has to
// flip them. Four different pixels make a missing flip, or a mirrored one, visible.
TEST_F(RenderTest, PngRowsKeepTheirPlaceAndAlphaSurvivesPremultiplying) {
  const fs::path dir = fs::temp_directory_path() / ("ridgeline-png-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // 2×2, rows from the top: red, green / blue, half-transparent white.
  const unsigned char rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  ASSERT_FALSE(WritePng((dir / "Two.png").string(), 2, 2, rgba).has_value());
  ASSERT_TRUE(Resources::SetRoot(dir));
  Texture* t = Texture::Load("Two");
  EXPECT_FALSE(t->isPlaceholder());
  EXPECT_EQ(t->GetPixel(0, 1), (Color{1, 0, 0, 1})) << "the file's top row is the texture's top row";
  EXPECT_EQ(t->GetPixel(0, 0), (Color{0, 0, 1, 1}));
  const Color half = t->GetPixel(1, 0);
  EXPECT_NEAR(half.a, 128 / 255.f, 1e-3f);
  EXPECT_NEAR(half.r, 1.f, 0.01f);
  // Byte 4 starts the second pixel of the bottom row, the half-transparent white one. Its stored
  // red is 255 · 128 / 255 = 128, while GetPixel divides the alpha out again and reports red near
  // 1.
  EXPECT_EQ(t->pixels()[4 + 3], 128);
  EXPECT_EQ(t->pixels()[4], 128) << "stored premultiplied";
  EXPECT_EQ(Texture::Load("Two"), t) << "cached";
  fs::remove_all(dir);
}

// The circle's own size is 64 pixels: asking for 128 gives scale 2 and a factor of 0.5 gives 32.
// Asking for the same size again returns the same texture, so each size is rasterised once.
TEST_F(RenderTest, SvgIsRasterisedAtTheSizeAsked) {
  Texture* big = Texture::LoadSized("Sandbox/Circle", 128, 128);
  EXPECT_EQ(big->width(), 128);
  EXPECT_TRUE(big->isVector());
  EXPECT_FLOAT_EQ(big->scale(), 2.f);
  const Color centre = big->GetPixel(64, 64);
  EXPECT_NEAR(centre.r, 0xFF / 255.f, 0.01f);
  EXPECT_NEAR(centre.g, 0xB6 / 255.f, 0.01f);
  EXPECT_NEAR(centre.b, 0x27 / 255.f, 0.01f);
  // The corner lies outside the disc and must be fully transparent, not filled with a background
  // colour.
  EXPECT_EQ(big->GetPixel(1, 1).a, 0.f);
  EXPECT_EQ(Texture::Load("Sandbox/Circle", TextureWrap::Clamp, 0.5f)->width(), 32);
  EXPECT_EQ(Texture::LoadSized("Sandbox/Circle", 128, 128), big);
  // The checker's dark squares are the image's top left and bottom right.
  Texture* checker = Texture::Load("Sandbox/Checker", TextureWrap::Clamp, 1.f);
  // y counts from the bottom, so (8, 8) is in the bottom left square and (56, 8) in the bottom
  // right one.
  EXPECT_GT(checker->GetPixel(8, 8).r, 0.9f);
  EXPECT_LT(checker->GetPixel(56, 8).r, 0.2f);
}

TEST_F(RenderTest, SvgSpritesFollowTheirScreenSizeButKeepTheirWorldSize) {
  Camera* cam = AddCamera(5.f);  // 720 / 10 = 72 screen pixels per unit
  auto* s = GameObject::Create("S")->AddComponent<SpriteRenderer>();
  s->spritePath = {"Sandbox/Circle"};
  s->pixelsPerUnit = 64.f;  // the 64-pixel image is one unit wide
  Frames();
  const Texture* near = s->sprite().texture();
  EXPECT_EQ(near->width(), 91) << "72/64 rounds up to √2";
  // The raster has grown to 91 pixels, which at 64 per unit would be about 1.42 units. The bounds
  // must still follow the image's own 64 pixels, or sprites would change size in the world
  // whenever the zoom changed.
  EXPECT_NEAR(s->bounds().size().x, 1.f, 1e-4f);
  cam->orthographicSize = 1.25f;  // 288 pixels per unit: 4.5 rounds up to 4√2
  Frames(2);
  EXPECT_EQ(s->sprite().texture()->width(), 362);
  EXPECT_NEAR(s->bounds().size().x, 1.f, 1e-4f);
  // 720 / 2.2 is about 327 pixels per unit, or 5.11 times the image's size. The present raster was
  // made at 4√2 ≈ 5.66, so it still has pixels to spare and no new one is made.
  cam->orthographicSize = 1.1f;  // slightly more, still sharp enough: the raster stays
  Frames(2);
  EXPECT_EQ(s->sprite().texture()->width(), 362);
}

// Runs that draw nothing measure images instead of decoding them; every layout and
// sprite size must come out as it would with the pixels.
TEST_F(RenderTest, MeasuredImagesHaveTheSizesOfDecodedOnes) {
  int images = 0;
  for (const auto& entry : fs::recursive_directory_iterator(RIDGELINE_RESOURCES)) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".svg" && extension != ".png") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string name = entry.path().filename().string();
    std::string error;
    // A requested size of 0×0 means the image's own size, which the other requests are derived
    // from.
    auto natural = Texture::Decode(bytes, extension, name, TextureWrap::Clamp, 0, 0, error);
    ASSERT_NE(natural, nullptr) << name << ": " << error;
    // The natural size, a shrink and an enlargement whose scales are not round numbers.
    const std::pair<int, int> sizes[] = {{0, 0},
                                         {std::max(1, natural->width() * 3 / 7), std::max(1, natural->height() * 3 / 7)},
                                         {natural->width() * 13 / 7, natural->height() * 13 / 7}};
    for (auto [w, h] : sizes) {
      // Only vector images are rasterised to a requested size, so a PNG is compared at its own
      // size alone.
      if (extension == ".png" && w > 0) continue;
      if (std::max(w, h) > TextureCache::kMaxSvgSide) continue;
      auto decoded = Texture::Decode(bytes, extension, name, TextureWrap::Clamp, w, h, error);
      // The same bytes and the same request go through both paths. Only the size and kind have to
      // agree; the measured texture must hold no pixels.
      auto measured = Texture::Measure(bytes, extension, name, TextureWrap::Clamp, w, h, error);
      ASSERT_NE(decoded, nullptr) << name << ": " << error;
      ASSERT_NE(measured, nullptr) << name << ": " << error;
      EXPECT_EQ(measured->width(), decoded->width()) << name << " asked " << w << "x" << h;
      EXPECT_EQ(measured->height(), decoded->height()) << name << " asked " << w << "x" << h;
      EXPECT_EQ(measured->isVector(), decoded->isVector()) << name;
      EXPECT_FALSE(measured->hasCpuPixels()) << name;
    }
    // Counts the files looked at, so that an empty or misplaced resource folder fails the test
    // instead of passing it with nothing compared.
    ++images;
  }
  EXPECT_GT(images, 0) << "no images under " << RIDGELINE_RESOURCES;
  // Measuring must refuse whatever decoding refuses; otherwise a broken image would get a size in
  // an unseen run and a placeholder in a visible one. The last entry has an extension that neither
  // path accepts.
  const struct {
    const char* bytes;
    const char* extension;
  } broken[] = {{"\x89PNG\r\n\x1a\n-truncated", ".png"},
                {"<svg width='0' height='0'></svg>", ".svg"},
                {"<svg width='10' height='10'><rect", ".svg"},
                {"GIF89a", ".gif"}};
  for (const auto& b : broken) {
    const std::string_view text = b.bytes;
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    std::string decodeError, measureError;
    EXPECT_EQ(Texture::Decode(bytes, b.extension, "b", TextureWrap::Clamp, 0, 0, decodeError), nullptr) << text;
    EXPECT_EQ(Texture::Measure(bytes, b.extension, "b", TextureWrap::Clamp, 0, 0, measureError), nullptr) << text;
    EXPECT_FALSE(measureError.empty()) << text;
  }
}

TEST_F(RenderTest, UnseenRunsAssembleNoFrameAndMeasureImages) {
  AddCamera();
  // Set before the sprite exists, so its image is loaded under this mode from the start.
  renderer().SetUnseen(true);
  auto* s = GameObject::Create("S")->AddComponent<SpriteRenderer>();
  s->spritePath = {"Sandbox/Circle"};
  s->pixelsPerUnit = 64.f;
  Frames(2);
  EXPECT_TRUE(renderer().drawOrder().empty());
  EXPECT_EQ(renderer().stats().sprites, 0);
  ASSERT_NE(s->sprite().texture(), nullptr);
  // With this camera a drawn sprite would want 72 screen pixels per unit and a 91-pixel raster.
  // With nothing drawn, the screen size plays no part and the image keeps its own 64.
  EXPECT_EQ(s->sprite().texture()->width(), 64) << "the image's own size, as a window at that size would have it";
  EXPECT_FALSE(s->sprite().texture()->hasCpuPixels()) << "nothing drawn, nothing decoded";
  EXPECT_NEAR(s->bounds().size().x, 1.f, 1e-4f);
  // GetPixel decodes on demand, so scripts that read pixels get real ones in an unseen run too.
  EXPECT_GT(s->sprite().texture()->GetPixel(32, 32).a, 0.9f) << "pixels decode when asked for";
}

TEST_F(RenderTest, SortingLayersComeFromTheSettingFileAndBadListsThrow) {
  const std::vector<std::string> project = {"Background", "Default", "Ground", "Vehicle", "Effects", "Foreground"};
  EXPECT_EQ(renderer().sortingLayers().names(), project);
  // Default does not have to come first: its index is its place in the list, and layers before it,
  // such as Background, draw behind it.
  EXPECT_EQ(renderer().sortingLayers().defaultIndex(), 1);
  // Four faults in turn: not a list, an entry that is not a string, a repeated name, and a list
  // without Default, which sprites naming an unknown layer need as their fallback.
  for (const char* text : {R"({"a": 1})", R"(["Default", 3])", R"(["Default", "A", "A"])", R"(["A", "B"])"}) {
    // A plain try block instead of EXPECT_THROW, because the message has to be looked at as well:
    // it must name the file that needs correcting.
    try {
      SortingLayers::FromJson(nlohmann::json::parse(text), "Settings/SortingLayers.json");
      ADD_FAILURE() << text << " was accepted";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("Settings/SortingLayers.json"), std::string::npos) << e.what();
    }
  }
}

TEST_F(RenderTest, MaterialFilesSetShaderColourAndFloatsAndRejectUnknownKeys) {
  auto m = Material::FromJson(
      nlohmann::json::parse(R"({"shader": "Glint", "color": "#FF000080", "floats": {"offsetX": 0.25}})"), "M.json");
  EXPECT_EQ(m->shader(), BuiltinShader::Glint);
  // 80 in hexadecimal is 128, so the last pair of the colour gives an alpha of about 0.502.
  EXPECT_NEAR(m->color().a, 128 / 255.f, 1e-3f);
  EXPECT_FLOAT_EQ(m->GetFloat("offsetX"), 0.25f);
  // A float the file does not set gives the caller's fallback, so -1 comes back instead of 0.
  EXPECT_FLOAT_EQ(m->GetFloat("offsetY", -1.f), -1.f);
  // A misspelt key is an error rather than something ignored; otherwise the material would quietly
  // keep its default shader.
  EXPECT_THROW(Material::FromJson(nlohmann::json::parse(R"({"shadr": "Glint"})"), "M.json"), ContentError);
  EXPECT_THROW(Material::FromJson(nlohmann::json::parse(R"({"shader": "Toon"})"), "M.json"), ContentError);
}

TEST_F(RenderTest, PrefabsSetEveryRendererField) {
  AddCamera();
  // Covers the ways a field can be written: numbers for enums (shape 1 is Box), arrays for
  // vectors, objects for ranges and rects, hex strings for colours, and lists of keys and bursts.
  auto prefab = Template::Parse(R"({"name": "Coin", "components": [
      {"type": "SpriteRenderer", "fields": {"sprite": "Sandbox/Checker", "rect": {"x": 0, "y": 0, "width": 32, "height": 32},
       "pivot": [0, 0], "pixelsPerUnit": 32, "color": "#FF000080", "flipX": true,
       "sortingLayerName": "Effects", "sortingOrder": 4}},
      {"type": "ParticleSystem", "fields": {"shape": 1, "boxSize": [2, 3], "bursts": [{"time": 0, "count": 12}],
       "startLifetime": {"min": 1, "max": 2}, "sizeOverLifetime": [{"time": 0, "value": 1}, {"time": 1, "value": 0}],
       "colorOverLifetime": [{"time": 1, "color": "#FFFFFF00"}], "rateOverTime": 0}},
      {"type": "LineRenderer", "fields": {"positions": [[0, 0], [1, 1]], "width": 0.2, "loop": false}}]})",
                                "Coin.prefab");
  GameObject* coin = Instantiate(*prefab);
  auto* s = coin->GetComponent<SpriteRenderer>();
  EXPECT_EQ(s->spritePath.path, "Sandbox/Checker");
  EXPECT_EQ(s->rect, (Rect{0, 0, 32, 32}));
  EXPECT_TRUE(s->flipX);
  EXPECT_EQ(s->sortingLayerName, "Effects");
  EXPECT_NEAR(s->color.a, 128 / 255.f, 1e-3f);
  EXPECT_NEAR(s->bounds().size().x, 1.f, 1e-4f) << "32 pixels at 32 per unit";
  auto* p = coin->GetComponent<ParticleSystem>();
  EXPECT_EQ(p->shape, ParticleShape::Box);
  EXPECT_EQ(p->boxSize, (Vector2{2, 3}));
  ASSERT_EQ(p->bursts.size(), 1u);
  EXPECT_EQ(p->sizeOverLifetime.size(), 2u);
  // The burst is due at time 0 and continuous emission is off, so one frame gives exactly 12
  // particles. The shortest lifetime is 1 s, so none can have died yet.
  Frames();
  EXPECT_EQ(p->particleCount(), 12);
  EXPECT_EQ(coin->GetComponent<LineRenderer>()->positionCount(), 2);
  EXPECT_EQ(renderer().stats().lines, 1);
}

TEST_F(RenderTest, ScreenshotsHeadlessWarnAndWriteNothing) {
  LogCapture log;
  const fs::path file = fs::temp_directory_path() / ("ridgeline-headless-shot-" + std::to_string(::getpid()) + ".png");
  // The call only asks for a picture and the frame would take it, so the check comes after a
  // frame. With the null backend there are no pixels to save, and a single warning stands in for
  // the file.
  renderer().Screenshot(file);
  Frames();
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(log.Count("Screenshot skipped"), 1);
  EXPECT_NE(renderer().NextScreenshotPath().filename().string().find("screenshot-"), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// Particles

class RenderParticleTest : public RenderTest {
 protected:
  // Everything that would blur a test is off: no continuous emission, no starting speed, and a
  // lifetime of 10 s that outlasts the runs. Each test then switches on just what it examines.
  ParticleSystem* AddSystem(Vector3 position = {}) {
    GameObject* go = GameObject::Create("Particles");
    go->transform().SetPosition(position);
    auto* p = go->AddComponent<ParticleSystem>();
    p->rateOverTime = 0.f;
    p->startSpeed = {0.f, 0.f};
    p->startLifetime = {10.f, 10.f};
    return p;
  }
};

TEST_F(RenderParticleTest, BurstsFireOncePerCycleAndParticlesDieAtTheirLifetime) {
  AddCamera();
  ParticleSystem* p = AddSystem();
  p->bursts = {{0.f, 30}};
  p->duration = 0.5f;
  p->startLifetime = {1.f, 1.f};
  // Steps of 0.125 s are exact in binary, so times add up without rounding and a burst falls in
  // the same step on every run. A cycle of 0.5 s is four steps and a lifetime of 1 s is eight.
  Frames(1, 0.125);
  EXPECT_EQ(p->particleCount(), 30);
  Frames(3, 0.125);
  EXPECT_EQ(p->particleCount(), 30) << "the first cycle is not over";
  Frames(1, 0.125);
  EXPECT_EQ(p->particleCount(), 60) << "the second cycle fires the burst again";
  Frames(3, 0.125);
  EXPECT_EQ(p->particleCount(), 60) << "the first 30 are 0.875 s old";
  Frames(1, 0.125);
  EXPECT_EQ(p->particleCount(), 60) << "the first 30 died at 1 s as the third cycle's burst fired";
  EXPECT_EQ(renderer().stats().particles, 60);
  // All particles of the system go out in one draw call, however many bursts they came from.
  EXPECT_EQ(renderer().stats().drawCalls, 1);
}

// Over 1 s at twice 9.81 the fall is ½ · 19.62 = 9.81 units, from y = 3 to -6.81. Updating the
// velocity first and then moving by it would fall about 0.33 further in 30 steps, far outside the
// tolerance, so each step has to include the half-acceleration term.
TEST_F(RenderParticleTest, GravityPullsAlongTheExactParabola) {
  ParticleSystem* p = AddSystem({2.f, 3.f, 0.f});
  p->gravityModifier = 2.f;
  p->Emit(1);
  for (int i = 0; i < 30; ++i) p->Simulate(1.f / 30.f);
  ASSERT_EQ(p->particleCount(), 1);
  const Particle& q = p->particles()[0];
  EXPECT_NEAR(q.position.x, 2.f, 1e-5f);
  EXPECT_NEAR(q.position.y, 3.f - 0.5f * 9.81f * 2.f, 1e-3f);
  EXPECT_NEAR(q.velocity.y, -9.81f * 2.f, 1e-3f);
}

TEST_F(RenderParticleTest, RateStopAndDurationControlEmission) {
  ParticleSystem* p = AddSystem();
  p->rateOverTime = 10.f;
  p->looping = false;
  p->duration = 1.f;
  // 2 s in all for a duration of 1 s: the rate of 10 per second gives ten particles in the first
  // half and none in the second. Their lifetime of 10 s keeps all of them countable.
  for (int i = 0; i < 16; ++i) p->Simulate(0.125f);
  EXPECT_EQ(p->particleCount(), 10);
  EXPECT_FALSE(p->isEmitting());
  EXPECT_TRUE(p->isPlaying()) << "its particles still live";
  p->Clear();
  EXPECT_FALSE(p->isPlaying());
  EXPECT_FALSE(p->IsAlive());

  p->looping = true;
  p->startLifetime = {0.5f, 0.5f};
  p->Play();
  // The fraction left over from one step is carried into the next: the running total goes 1.25,
  // 2.5, 3.75, 5. Rounding each step by itself would give 4.
  for (int i = 0; i < 4; ++i) p->Simulate(0.125f);
  EXPECT_EQ(p->particleCount(), 5);  // 1.25 a step: 1, 1, 1, 2
  p->Stop();
  // Stop ends playing at once, although particles are still alive. This differs from the run
  // above, where a system that had only reached its duration still counted as playing until its
  // particles were gone.
  EXPECT_FALSE(p->isPlaying());
  EXPECT_TRUE(p->IsAlive());
  // After four steps the particles are 0.375, 0.25, 0.125, 0 and 0 s old. Another 0.25 s takes the
  // first two to 0.625 and 0.5, and reaching the lifetime exactly is enough to die, so three
  // remain.
  p->Simulate(0.25f);
  EXPECT_EQ(p->particleCount(), 3) << "no new ones after Stop; the two oldest reached 0.5 s";
  p->Simulate(0.5f);
  EXPECT_FALSE(p->IsAlive());
  p->maxParticles = 7;
  // Emit works on a stopped system as well, but never beyond maxParticles: the other 13 are
  // dropped.
  p->Emit(20);
  EXPECT_EQ(p->particleCount(), 7);
}

TEST_F(RenderParticleTest, SizeAndColourFollowTheirKeysOverLife) {
  ParticleSystem* p = AddSystem();
  p->startLifetime = {2.f, 2.f};
  p->startSize = {0.8f, 0.8f};
  p->startColor = {1.f, 0.5f, 0.f, 1.f};
  p->sizeOverLifetime = {{0.f, 1.f}, {1.f, 0.f}};
  p->colorOverLifetime = {{0.f, {1, 1, 1, 1}}, {0.5f, {1, 1, 1, 0}}};
  p->Emit(1);
  // At 0.25 of life the size key lies between 1 and 0 at 0.75, giving 0.8 · 0.75 = 0.6. The colour
  // keys end at 0.5, so this is half way between them and alpha is 0.5. Keys multiply the starting
  // colour, which is why green stays at 0.5.
  p->Simulate(0.5f);  // a quarter of its life
  const Particle& q = p->particles()[0];
  EXPECT_NEAR(q.size, 0.6f, 1e-5f);
  EXPECT_NEAR(q.color.a, 0.5f, 1e-5f);
  EXPECT_NEAR(q.color.g, 0.5f, 1e-5f);
  p->Simulate(1.f);
  EXPECT_NEAR(p->particles()[0].color.a, 0.f, 1e-5f) << "flat after the last key";
}

struct ShapeCase {
  ParticleShape shape;
  const char* label;
};

class RenderParticleShapeTest : public RenderParticleTest, public testing::WithParamInterface<ShapeCase> {};

TEST_P(RenderParticleShapeTest, EmitsOnlyFromTheShape) {
  // A fixed seed makes the 200 random positions the same on every run, so a failure can be
  // repeated.
  Random::Seed(11);
  ParticleSystem* p = AddSystem({3.f, 4.f, 0.f});
  p->shape = GetParam().shape;
  // The box size is the full width and height around the object, so 2×1 reaches 1 to each side and
  // 0.5 up and down. Box size and mesh are set in every case, and only the shape decides what is
  // used.
  p->boxSize = {2.f, 1.f};
  Mesh triangle;
  triangle.SetVertices(std::vector<Vector3>{{0, 0}, {2, 0}, {0, 2}});
  triangle.SetTriangles(std::vector<int>{0, 1, 2});
  p->SetShapeMesh(&triangle);
  p->Emit(200);
  ASSERT_EQ(p->particleCount(), 200);
  Bounds seen;
  for (const Particle& q : p->particles()) {
    // Particle positions are in world space, so the system's own position is taken off before
    // comparing with the shape.
    const Vector2 local = q.position - Vector2{3.f, 4.f};
    seen.Encapsulate(local);
    switch (GetParam().shape) {
      case ParticleShape::Point: EXPECT_LT(local.Magnitude(), 1e-5f); break;
      case ParticleShape::Box: EXPECT_TRUE(Bounds::FromMinMax({-1, -0.5f}, {1, 0.5f}).Contains(local)); break;
      case ParticleShape::MeshVertices: {
        const bool atVertex = local.Magnitude() < 1e-5f || Vector2::Distance(local, {2, 0}) < 1e-5f ||
                              Vector2::Distance(local, {0, 2}) < 1e-5f;
        EXPECT_TRUE(atVertex) << local.x << "," << local.y;
        break;
      }
      case ParticleShape::MeshTriangles:
        // The triangle (0,0), (2,0), (0,2) is the area where x and y are not negative and x + y is
        // at most 2. The small margins allow for rounding on the edges.
        EXPECT_TRUE(local.x >= -1e-5f && local.y >= -1e-5f && local.x + local.y <= 2.f + 1e-4f);
        break;
    }
  }
  // Staying inside the shape is not enough: emitting everything from one spot would pass the
  // checks above. The point shape is left out because it has no extent.
  if (GetParam().shape != ParticleShape::Point) {
    EXPECT_GT(seen.size().x, 1.f) << "spread over the shape";
  }
}

INSTANTIATE_TEST_SUITE_P(RenderShapes, RenderParticleShapeTest,
                         testing::Values(ShapeCase{ParticleShape::Point, "point"}, ShapeCase{ParticleShape::Box, "box"},
                                         ShapeCase{ParticleShape::MeshVertices, "vertices"},
                                         ShapeCase{ParticleShape::MeshTriangles, "triangles"}));

TEST_F(RenderParticleTest, TheSameSeedRepeatsARunAndAnotherSeedDoesNot) {
  // Each run seeds first and then builds a new system with the same settings, so the seed is the
  // only difference. No camera is needed: particles are simulated by the frame even when nothing
  // is drawn.
  auto run = [this](uint64_t seed) {
    Random::Seed(seed);
    ParticleSystem* p = AddSystem();
    p->shape = ParticleShape::Box;
    p->rateOverTime = 40.f;
    p->startSpeed = {1.f, 4.f};
    p->startLifetime = {0.5f, 1.5f};
    p->gravityModifier = 0.3f;
    Frames(45);
    std::vector<float> state;
    for (const Particle& q : p->particles()) state.insert(state.end(), {q.position.x, q.position.y, q.age});
    // The object is destroyed and one more frame is run before returning, so the next run does not
    // share its frames, or its random numbers, with this system. The state was copied out
    // beforehand.
    Destroy(p->gameObject());
    Frames();
    return state;
  };
  const std::vector<float> first = run(99);
  // Three floats per particle, so this asks for more than ten live particles. Without it, two
  // empty lists would count as a repeat.
  EXPECT_GT(first.size(), 30u);
  EXPECT_EQ(run(99), first);
  EXPECT_NE(run(100), first);
}

// ---------------------------------------------------------------------------------------
// Pixels drawn by the GL backend, in a hidden 256×256 window. Camera size 2: 64 pixels per
// unit, world (0, 0) at pixel (128, 128).

using pixel_test::HasDisplay;

// `x` and `y` are pixels counted from the bottom left corner, as in world space, and the colours
// run from 0 to 255.
struct Probe {
  const char* what;
  int x, y;
  int r, g, b;
};

class RenderPixelTest : public testing::Test {
 protected:
  static constexpr Color kBackground{0x2B / 255.f, 0x3A / 255.f, 0x55 / 255.f, 1.f};

  // Both skips come before anything depends on a window, and the resource root is saved only after
  // the first one. TearDown runs even after a skip, which is why it checks whether a root was
  // saved.
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "no display (the test command runs these under xvfb-run)";
    previousRoot_ = Resources::Root();
    ASSERT_TRUE(Resources::SetRoot(RIDGELINE_RESOURCES));
    Window* window = SharedWindow();
    if (!window) GTEST_SKIP() << "no GL 3.3 window could be opened";
    window_ = window;
    // The probes are fixed pixel positions, so a display that scaled the drawable area would move
    // everything away from them.
    ASSERT_EQ(window_->drawableWidth(), 256);
    Screen::SetSize(256, 256);
    engine_ = std::make_unique<Engine>();
    // Makes sure the real backend was installed; against the null one there would be no pixels to
    // read.
    ASSERT_FALSE(Renderer::Install(*engine_, window_).isNull());
  }
  void TearDown() override {
    // The materials are declared after the engine and would be destroyed before it. Resetting the
    // engine here lets the renderers that point at them go first.
    engine_.reset();
    Screen::SetSize(1280, 720);
    if (!previousRoot_.empty()) Resources::SetRoot(previousRoot_);
  }

  // A red quad behind a checker, a half-transparent circle, a green mesh, a shadow strip
  // fading upwards and a glinting square.
  void BuildScene() {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->orthographicSize = 2.f;
    cam->backgroundColor = kBackground;

    // Sets only what the sprites have in common; image, tint and material are filled in through
    // the returned pointer before the first frame.
    auto sprite = [](const char* name, Vector3 at, const char* layer) {
      GameObject* go = GameObject::Create(name);
      go->transform().SetPosition(at);
      auto* s = go->AddComponent<SpriteRenderer>();
      s->sortingLayerName = layer;
      return s;
    };
    SpriteRenderer* checker = sprite("Checker", {-0.5f, 1.5f, 0.f}, "Vehicle");  // made first, drawn later
    checker->spritePath = {"Sandbox/Checker"};
    checker->pixelsPerUnit = 64.f;
    checker_ = checker;
    SpriteRenderer* red = sprite("Red", {-1.f, 1.f, 0.f}, "Background");
    red->SetSprite(Sprite::Create(Texture::White(), {}, {0.5f, 0.5f}, 1.f));
    red->color = {0xE6 / 255.f, 0x39 / 255.f, 0x46 / 255.f, 1.f};
    SpriteRenderer* circle = sprite("Circle", {1.f, 1.f, 0.f}, "Vehicle");
    circle->spritePath = {"Sandbox/Circle"};
    circle->pixelsPerUnit = 64.f;
    // The tint's alpha halves the disc's opacity, so its pixels must come out half way between the
    // image's colour and the background.
    circle->color = {1.f, 1.f, 1.f, 0.5f};
    SpriteRenderer* glint = sprite("Glint", {0.f, 0.f, 0.f}, "Effects");
    glint->SetSprite(Sprite::Create(Texture::White(), {}, {0.5f, 0.5f}, 1.25f));
    glint->color = {0x3F / 255.f, 0xA7 / 255.f, 0xD6 / 255.f, 1.f};
    for (auto [name, value] : {std::pair{"offsetX", 0.5f}, {"offsetY", 0.5f}, {"width", 0.1f}, {"intensity", 1.f}})
      glintMaterial_.SetFloat(name, value);
    glint->SetMaterial(&glintMaterial_);

    // Makes a one-unit square with its lower left corner at (x0, y0). The green one covers pixels
    // 32 to 96 both ways, so the probe at (64, 64) hits its middle.
    auto mesh = [](const char* name, float x0, float y0, Color c) {
      auto* m = GameObject::Create(name)->AddComponent<MeshRenderer>();
      m->ownedMesh().SetVertices(std::vector<Vector3>{{x0, y0}, {x0 + 1, y0}, {x0 + 1, y0 + 1}, {x0, y0 + 1}});
      // v rises from 0 at the bottom edge to 1 at the top. The shadow probe depends on this, as
      // its expected opacity is worked out from v.
      m->ownedMesh().SetUV(std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
      m->ownedMesh().SetColors(std::vector<Color>(4, c));
      m->ownedMesh().SetTriangles(std::vector<int>{0, 2, 1, 0, 3, 2});  // clockwise: no culling, still drawn
      return m;
    };
    mesh("Green", -1.5f, -1.5f, {0x6B / 255.f, 0xCB / 255.f, 0x77 / 255.f, 1.f});
    mesh("Shadow", 0.5f, -1.5f, {0.f, 0.f, 0.f, 1.f})->SetMaterial(&shadowMaterial_);
  }

  static Window* SharedWindow() { return pixel_test::SharedWindow(); }

  Window* window_ = nullptr;
  std::unique_ptr<Engine> engine_;
  SpriteRenderer* checker_ = nullptr;
  Material glintMaterial_{BuiltinShader::Glint};
  Material shadowMaterial_{BuiltinShader::VertexAlpha};
  fs::path previousRoot_;
};

// Blends from `a` at t = 0 to `b` at t = 1 and rounds to the nearest whole value: Mix(0x2B, 0xFF,
// 0.5) is 149.
int Mix(int a, int b, float t) { return static_cast<int>(std::lround(a + (b - a) * t)); }

TEST_F(RenderPixelTest, TheSceneDrawsTheExpectedColours) {
  BuildScene();
  engine_->Frame(kFrame);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(Renderer::Current().ReadPixels(rgba, w, h));
  ASSERT_EQ(w * h, 256 * 256);
  const int bg[3] = {0x2B, 0x3A, 0x55};
  // The shadow's opacity at pixel row 64 is its v there: (pixel centre 64.5 → y −0.992) + 1.5.
  const float shadow = 1.f - ((64.5f - 128.f) / 64.f + 1.5f);
  // `shadow` is the share of the background that is left: v at that row is about 0.508, so 0.492
  // remains and the expected colour is 21, 29, 42. The probe outside the disc lies about 41 pixels
  // from the circle's centre: within its 64-pixel square but beyond its radius of 32, so it tests
  // the transparent corner.
  const Probe probes[] = {
      {"background", 250, 5, bg[0], bg[1], bg[2]},
      {"red quad", 48, 176, 0xE6, 0x39, 0x46},
      {"checker light square over the red quad", 80, 208, 0xF4, 0xF8, 0xFF},
      {"checker dark square", 112, 208, 0x1E, 0x24, 0x30},
      {"half-transparent circle", 192, 192, Mix(bg[0], 0xFF, 0.5f), Mix(bg[1], 0xB6, 0.5f), Mix(bg[2], 0x27, 0.5f)},
      {"outside the circle's disc", 221, 221, bg[0], bg[1], bg[2]},
      {"green mesh", 64, 64, 0x6B, 0xCB, 0x77},
      {"shadow half way up", 192, 64, Mix(0, bg[0], shadow), Mix(0, bg[1], shadow), Mix(0, bg[2], shadow)},
      {"glint square away from the band", 107, 107, 0x3F, 0xA7, 0xD6},
      {"glint band", 148, 107, 255, 255, 255},
  };
  // Probe y = 208 is row 255 - 208 = 47 of the buffer. The tolerance of 3 in 255 leaves room for
  // rounding in blending and in the driver.
  for (const Probe& p : probes) {
    // Read back rows run from the top.
    const uint8_t* px = rgba.data() + (static_cast<size_t>(255 - p.y) * 256 + static_cast<size_t>(p.x)) * 4;
    EXPECT_NEAR(px[0], p.r, 3) << p.what;
    EXPECT_NEAR(px[1], p.g, 3) << p.what;
    EXPECT_NEAR(px[2], p.b, 3) << p.what;
  }
}

TEST_F(RenderPixelTest, TheScreenshotHoldsWhatTheFrameShows) {
  BuildScene();
  const fs::path file = fs::temp_directory_path() / ("ridgeline-shot-" + std::to_string(::getpid()) + ".png");
  // The picture is requested first and written during the next frame, so the file is there as soon
  // as that frame returns.
  Renderer::Current().Screenshot(file);
  engine_->Frame(kFrame);
  ASSERT_TRUE(fs::exists(file));
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto shot = Texture::Decode(bytes, ".png", "shot", TextureWrap::Clamp, 0, 0, error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->width(), 256);
  // The same spot as the red quad's probe. Reading it from the decoded file also shows that the
  // picture was saved the right way up.
  const Color red = shot->GetPixel(48, 176);  // textures count rows from the bottom, as GL does
  EXPECT_NEAR(red.r * 255.f, 0xE6, 3);
  EXPECT_NEAR(red.g * 255.f, 0x39, 3);
  fs::remove(file);
  EXPECT_EQ(Renderer::Current().note().AlphaAt(Time::unscaledTime()), 0.f) << "a script's picture is not announced";

  // F12 saves into the data folder's screenshots folder, made on the first shot, and
  // says so on screen until the note has faded.
  const fs::path data = fs::temp_directory_path() / ("ridgeline-data-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  Application::SetPersistentDataPath(data);
  // Key presses queued below take effect when input begins a frame, so this hook has to be in
  // place before the first of them.
  engine_->AddHook(FrameSlot::Input, [] { Input::BeginFrame(); });
  // Taken before the key press, because the path moves on to the next number once this file
  // exists.
  const fs::path expected = Renderer::Current().NextScreenshotPath();
  EXPECT_EQ(expected.parent_path(), data / "screenshots");
  Input::QueueKey("F12", true);
  engine_->Frame(kFrame);
  Input::QueueKey("F12", false);
  engine_->Frame(kFrame);
  // Input state is shared by the whole process, so the queued keys must not carry over into later
  // tests.
  Input::Reset();
  EXPECT_TRUE(fs::exists(expected)) << expected;
  EXPECT_NE(Renderer::Current().NextScreenshotPath(), expected) << "the next one takes the next number";
  const ScreenNote& note = Renderer::Current().note();
  EXPECT_EQ(note.text(), "Screenshot saved: screenshots/" + expected.filename().string());
  EXPECT_EQ(note.AlphaAt(Time::unscaledTime()), 1.f);
  // 130 frames are about 2.17 s, by which time the note has to be gone completely. Just after the
  // shot it was still at full strength.
  for (int i = 0; i < 130; ++i) engine_->Frame(kFrame);
  EXPECT_EQ(note.AlphaAt(Time::unscaledTime()), 0.f);
  fs::remove_all(data);
}

TEST_F(RenderPixelTest, AnImageLeftUndrawnGivesBackItsMemoryAndDrawsAgainWhenItReturns) {
  BuildScene();
  engine_->Frame(kFrame);
  GameObject* checker = checker_->gameObject();
  const Texture* texture = checker_->sprite().texture();
  ASSERT_TRUE(texture->uploaded());
  EXPECT_FALSE(texture->hasCpuPixels()) << "the driver holds the only copy";
  checker->SetActive(false);
  // The object is only deactivated, so its texture object and the pointer to it stay valid. After
  // 120 frames (2 s) the driver's copy must still be there; after 300 more (7 s in all) it must be
  // released.
  for (int i = 0; i < 120; ++i) engine_->Frame(kFrame);
  EXPECT_TRUE(texture->uploaded()) << "two seconds away is not long enough";
  for (int i = 0; i < 300; ++i) engine_->Frame(kFrame);
  EXPECT_FALSE(texture->uploaded());
  const Texture* white = Texture::White();
  EXPECT_TRUE(white->uploaded()) << "textures made in memory are kept: they cannot be decoded again";
  checker->SetActive(true);
  // A single frame has to decode the file again, upload it and draw it, with no frame in between
  // where the checker is missing.
  engine_->Frame(kFrame);
  EXPECT_TRUE(texture->uploaded());
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(Renderer::Current().ReadPixels(rgba, w, h));
  // Pixel (112, 208) is the dark square probed in the scene test, in row 47 from the top. Checking
  // its colour shows that the image itself came back, not just a texture of some kind.
  const uint8_t* dark = rgba.data() + (static_cast<size_t>(255 - 208) * 256 + 112) * 4;
  EXPECT_NEAR(dark[0], 0x1E, 3) << "the checker's dark square, decoded again";
  EXPECT_NEAR(dark[2], 0x30, 3);
}

TEST_F(RenderPixelTest, CountsMatchTheNullBackend) {
  BuildScene();
  engine_->Frame(kFrame);
  // Copied by value, because the renderer that owns the figures is replaced along with its engine
  // below.
  const RenderStats gl = Renderer::Current().stats();
  // The old engine is destroyed before the new one is built. Assigning directly would construct
  // the second while the first was still alive.
  engine_.reset();
  engine_ = std::make_unique<Engine>();
  // No window means the null backend, which has to sort, batch and count just as the GL one does.
  Renderer::Install(*engine_, nullptr);
  BuildScene();
  engine_->Frame(kFrame);
  const RenderStats null = Renderer::Current().stats();
  EXPECT_EQ(gl.drawCalls, null.drawCalls);
  EXPECT_EQ(gl.triangles, null.triangles);
  EXPECT_EQ(gl.sprites, null.sprites);
  EXPECT_EQ(gl.meshes, null.meshes);
  // Fixed numbers as well, since two backends that both counted nothing would agree. The sprites
  // are the checker, the red quad, the circle and the glint; the meshes are the green square and
  // the shadow.
  EXPECT_EQ(gl.sprites, 4);
  EXPECT_EQ(gl.meshes, 2);
}

}  // namespace
