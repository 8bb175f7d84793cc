/*
 * Runs the frame: it asks the registered renderers for draw items, culls them against the camera's
 * view, sorts their keys, has them emit geometry in that order and hands the queue to the backend.
 * Screen-space overlays follow in a second queue with a pixel projection, even when there is no
 * camera. Screenshots are only queued during the frame and are written by the end-of-frame hook,
 * once the picture is complete. The installed hooks and the registered components hold raw
 * pointers to the renderer, which its destructor has to undo.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Material.h"
#include "engine/render/internal/RenderBackend.h"
#include "engine/render/internal/RenderQueue.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/internal/TextureCache.h"
#include "engine/render/Window.h"

namespace engine {

namespace {

// What shows where no camera looks: the UI backdrop colour.
constexpr Color kNoCameraBackground{0.169f, 0.227f, 0.333f, 1.f};
constexpr float kReferenceHeight = 1080.f;

/// Engine-less code (tools, a test without an engine) still gets a renderer to ask.
std::unique_ptr<Renderer>& Fallback() {
  static std::unique_ptr<Renderer> fallback;
  return fallback;
}

std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

}  // namespace

// The world and the overlays need separate queues because each is drawn with its own projection.
struct Renderer::FrameData {
  std::vector<DrawItem> items;
  std::vector<DrawKey> keys;
  RenderQueue queue;
  RenderQueue overlay;
};

Renderer::Renderer(Engine* engine, std::unique_ptr<RenderBackend> backend, Window* window)
    : engine_(engine), backend_(std::move(backend)), window_(window), textures_(std::make_unique<TextureCache>()),
      defaultMaterial_(std::make_unique<Material>(BuiltinShader::UnlitTextured, "Default")),
      frame_(std::make_unique<FrameData>()), note_(std::make_unique<ScreenNote>()) {
  try {
    // If this throws, the assignment never happens and layers_ keeps its default-constructed
    // state, so the renderer still works.
    layers_ = SortingLayers::Load();
  } catch (const ContentError& e) {
    Log::Error(std::string("Renderer: ") + e.what() + "; only the Default layer is used");
  }
}

Renderer& Renderer::Install(Engine& engine, Window* window) {
  if (Renderer* existing = engine.GetSubsystem<Renderer>()) {
    Log::Warning("Renderer: already installed; keeping the first one");
    return *existing;
  }
  std::unique_ptr<RenderBackend> backend;
  if (window) backend = MakeGlBackend(*window);
  // Covers both a null window and a window for which no GL backend could be made; only the second
  // is an error.
  if (!backend) {
    if (window) Log::Error("Renderer: the window cannot draw; nothing will be shown");
    backend = MakeNullBackend();
  }
  // The constructor is private, so std::make_unique cannot be used here.
  Renderer* r = engine.AddSubsystem(std::unique_ptr<Renderer>(new Renderer(&engine, std::move(backend), window)));
  r->hooks_.push_back(engine.AddHook(FrameSlot::Render, [r] { r->RenderFrame(); }));
  r->hooks_.push_back(engine.AddHook(FrameSlot::EndOfFrame, [r] { r->WritePendingScreenshots(); }));
  return *r;
}

// An engine without a renderer gets one installed with the null backend. With no engine at all, a
// process-wide fallback is returned; it has no hooks, so nothing calls its RenderFrame by itself.
Renderer& Renderer::Current() {
  if (Engine* engine = Engine::Current()) {
    if (Renderer* r = engine->GetSubsystem<Renderer>()) return *r;
    return Install(*engine, nullptr);
  }
  auto& fallback = Fallback();
  if (!fallback) fallback.reset(new Renderer(nullptr, MakeNullBackend(), nullptr));
  return *fallback;
}

// The hooks capture this object's raw pointer, so they are removed first. Clearing registeredWith_
// then keeps components that outlive the renderer from unregistering with a destroyed one.
Renderer::~Renderer() {
  if (engine_)
    for (int id : hooks_) engine_->RemoveHook(id);
  for (RendererComponent* r : renderers_) r->registeredWith_ = nullptr;
  // Textures tell the backend they are going, so they go first.
  note_.reset();
  materials_.clear();
  defaultMaterial_.reset();
  textures_.reset();
  backend_.reset();
}

bool Renderer::isNull() const { return backend_->isNull(); }

void Renderer::SetSortingLayers(SortingLayers layers) {
  layers_ = std::move(layers);
  // Drops each cached layer index, so the next Collect looks the name up in the new list.
  for (RendererComponent* r : renderers_) r->resolvedLayerName_.clear(), r->layerIndex_ = -1;
}

int Renderer::targetWidth() const { return std::max(window_ ? window_->drawableWidth() : Screen::width(), 1); }
int Renderer::targetHeight() const { return std::max(window_ ? window_->drawableHeight() : Screen::height(), 1); }

float Renderer::svgScale() const {
  if (!screenRasters_) return 1.f;
  const float wanted = static_cast<float>(targetHeight()) / kReferenceHeight;
  // Works in half powers of two, so small changes of the window's height often keep the same
  // scale. A height of 1440 gives 1.333, whose doubled log2 is 0.83, rounded up to 1, hence a
  // scale of 1.414. The small subtraction keeps an exact step such as 1080 from being pushed up by
  // rounding error.
  const float halfSteps = std::ceil(2.f * std::log2(std::max(wanted, 1e-3f)) - 1e-4f);
  return std::clamp(std::exp2(halfSteps * 0.5f), 0.125f, 8.f);
}

void Renderer::Register(RendererComponent* r) {
  r->registeredWith_ = this;
  r->registryIndex_ = renderers_.size();
  renderers_.push_back(r);
}

void Renderer::Unregister(RendererComponent* r) {
  const size_t i = r->registryIndex_;
  if (i >= renderers_.size() || renderers_[i] != r) return;
  // The last entry moves into the gap, so removal needs no search of the registry, but the moved
  // entry must learn its new index. When r is itself the last entry, these two lines change
  // nothing.
  renderers_[i] = renderers_.back();
  renderers_[i]->registryIndex_ = i;
  renderers_.pop_back();
  r->registeredWith_ = nullptr;
  // A renderer that goes must not be reported as drawn.
  std::erase(drawOrder_, static_cast<const RendererComponent*>(r));
}

void Renderer::SetUnseen(bool unseen) {
  unseen_ = unseen;
  // Overwrites whatever SetScreenRasters chose before, in both directions.
  screenRasters_ = !unseen;
}

void Renderer::RenderFrame() {
  RenderQueue& queue = frame_->queue;
  stats_ = {};
  drawOrder_.clear();
  queue.Clear();
  // Leaving after the resets means an unseen run reports zero counts and an empty draw order
  // instead of stale ones.
  if (unseen_) return;
  if (!backend_->isNull() && Input::GetKeyDown("F12")) {
    // The path is kept in both lists: pendingShots_ gets the file written, and keyShots_ marks it
    // for the on-screen note.
    keyShots_.push_back(NextScreenshotPath());
    Screenshot(keyShots_.back());
  }
  const int w = targetWidth(), h = targetHeight();
  Camera* camera = Camera::main();
  backend_->BeginFrame(w, h, camera ? camera->backgroundColor : kNoCameraBackground);
  // The orthographic size is half the visible height in world units: 1080 pixels at size 5 give
  // 108 pixels per unit.
  screenPixelsPerUnit_ = camera ? static_cast<float>(h) / (2.f * std::max(camera->orthographicSize, 1e-6f)) : 0.f;
  if (!camera) {
    DrawOverlays(w, h);
    return;
  }
  Collect(*camera);
  // Only the small keys were sorted; key.item leads back to the item, which stayed where Collect
  // put it.
  for (const DrawKey& key : frame_->keys) {
    const DrawItem& item = frame_->items[key.item];
    queue.SetState(item.material, item.texture);
    item.renderer->Emit(queue, item);
    drawOrder_.push_back(item.renderer);
  }
  float viewProjection[16];
  camera->ViewProjection(w, h, viewProjection);
  backend_->Draw(viewProjection, queue);
  // These are plain assignments and DrawOverlays adds to them, so the overlays have to come
  // afterwards.
  stats_.drawCalls = static_cast<int>(queue.batchCount());
  stats_.triangles = static_cast<int>(queue.indices().size() / 3);
  stats_.vertices = static_cast<int>(queue.vertices().size());
  stats_.sprites = queue.counts.sprites;
  stats_.meshes = queue.counts.meshes;
  stats_.lines = queue.counts.lines;
  stats_.particles = queue.counts.particles;
  DrawOverlays(w, h);
}

int Renderer::AddOverlay(int order, OverlayDraw draw) {
  const int id = nextOverlayId_++;
  Overlay overlay{id, order, std::move(draw)};
  // upper_bound lands after entries of equal order, which keeps them in the order added: a new 0
  // among 0, 0, 5 goes in third place.
  auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                             [](int o, const Overlay& x) { return o < x.order; });
  overlays_.insert(at, std::move(overlay));
  return id;
}

void Renderer::RemoveOverlay(int id) {
  std::erase_if(overlays_, [id](const Overlay& o) { return o.id == id; });
}

void Renderer::DrawOverlays(int w, int h) {
  if (overlays_.empty()) return;
  RenderQueue& queue = frame_->overlay;
  queue.Clear();
  // A callback must not add or remove overlays, since that would invalidate this loop's iterators.
  for (const Overlay& o : overlays_) o.draw(queue);
  // Column-major pixel projection: (0, 0) at the bottom left, (w, h) at the top right.
  const float pixels[16] = {2.f / static_cast<float>(w), 0.f, 0.f, 0.f, 0.f, 2.f / static_cast<float>(h), 0.f, 0.f,
                            0.f, 0.f, -1.f, 0.f, -1.f, -1.f, 0.f, 1.f};
  backend_->Draw(pixels, queue);
  const int calls = static_cast<int>(queue.batchCount());
  stats_.overlayDrawCalls = calls;
  stats_.drawCalls += calls;
  stats_.triangles += static_cast<int>(queue.indices().size() / 3);
  stats_.vertices += static_cast<int>(queue.vertices().size());
}

// Fills the frame's items and their sorted keys. Prepare runs while the registry is being
// iterated, so it must not enable or disable renderers.
void Renderer::Collect(const Camera& camera) {
  std::vector<DrawItem>& items = frame_->items;
  std::vector<DrawKey>& keys = frame_->keys;
  items.clear();
  keys.clear();
  const Bounds view = camera.ViewBounds(targetWidth(), targetHeight());
  Texture* white = textures_->White();
  for (RendererComponent* r : renderers_) {
    DrawItem item;
    item.renderer = r;
    item.material = r->material();
    if (!r->Prepare(item)) continue;
    // The vertex-alpha shader samples nothing, so its draws batch whatever they carry.
    if (item.material->shader() == BuiltinShader::VertexAlpha) item.texture = white;
    // The item's own texture wins, then the material's, then white. After this the texture is set,
    // which DrawKey::Of relies on when it reads the texture's id.
    if (!item.texture) item.texture = item.material->mainTexture() ? item.material->mainTexture() : white;
    if (!item.bounds.Intersects(view)) {
      ++stats_.culled;
      continue;
    }
    // The name is looked up again only after it changed or the layers were replaced; otherwise the
    // cached index serves.
    if (r->layerIndex_ < 0 || r->sortingLayerName != r->resolvedLayerName_) {
      r->layerIndex_ = layers_.IndexOf(r->sortingLayerName);
      r->resolvedLayerName_ = r->sortingLayerName;
    }
    item.layer = r->layerIndex_;
    item.order = r->sortingOrder;
    item.sequence = r->instanceId();
    // The size before the push is the index the item is about to get.
    keys.push_back(DrawKey::Of(item, static_cast<uint32_t>(items.size())));
    items.push_back(item);
  }
  std::sort(keys.begin(), keys.end());
}

Material* Renderer::LoadMaterial(std::string_view path) {
  if (auto it = materials_.find(path); it != materials_.end()) return it->second.get();
  nlohmann::json json = Resources::LoadJson(path);
  std::unique_ptr<Material> material;
  if (!json.is_null()) material = Material::FromJson(json, Resources::SourceName(path, ResourceKind::Text));
  Material* raw = material.get();
  // A missing file is cached as null, so it is not read again. A malformed one throws before this
  // line and is tried again on the next call. The map keeps ownership of what is returned.
  materials_.emplace(std::string(path), std::move(material));
  return raw;
}

void Renderer::Screenshot(std::filesystem::path file) {
  if (backend_->isNull()) {
    Log::Warning("Screenshot skipped (nothing is drawn headless): " + file.string());
    return;
  }
  pendingShots_.push_back(std::move(file));
}

std::filesystem::path Renderer::NextScreenshotPath() const {
  const std::filesystem::path folder = Application::persistentDataPath() / "screenshots";
  const std::string stem = "screenshot-" + Today() + "-";
  for (int n = 1;; ++n) {
    std::filesystem::path candidate = folder / (stem + std::to_string(n) + ".png");
    std::error_code ec;
    // Queued files do not exist on disk yet, so they are checked too; otherwise two requests in
    // one frame would get the same name. A failed existence check counts as a free name.
    if (!std::filesystem::exists(candidate, ec) &&
        std::find(pendingShots_.begin(), pendingShots_.end(), candidate) == pendingShots_.end())
      return candidate;
  }
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  return backend_->ReadPixels(rgba, width, height);
}

void Renderer::WritePendingScreenshots() {
  // A faded note leaves the overlays here, at the frame's end, never while they are drawn.
  if (noteOverlay_ >= 0 && note_->AlphaAt(Time::unscaledTime()) <= 0.f) {
    RemoveOverlay(noteOverlay_);
    noteOverlay_ = -1;
  }
  if (pendingShots_.empty()) return;
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  // One read-back serves every queued file, so they all hold the same picture.
  const bool read = backend_->ReadPixels(pixels, w, h);
  for (const auto& file : pendingShots_) {
    if (!read) {
      Log::Error("Screenshot failed (the picture cannot be read back): " + file.string());
      continue;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (auto error = WritePng(file.string(), w, h, pixels.data())) {
      Log::Error("Screenshot failed: " + *error);
      continue;
    }
    Log::Info("Screenshot saved: " + file.string());
    if (std::find(keyShots_.begin(), keyShots_.end(), file) != keyShots_.end()) AnnounceScreenshot(file);
  }
  // Failed shots are dropped as well, so an error is logged once and not repeated each frame.
  pendingShots_.clear();
  keyShots_.clear();
}

void Renderer::AnnounceScreenshot(const std::filesystem::path& file) {
  // Drawn above everything from the next frame on, so the picture itself never shows it.
  note_->Show("Screenshot saved: screenshots/" + file.filename().string(), Time::unscaledTime());
  // A note that is still registered keeps its overlay and only changes its text and start time, so
  // quick successive shots do not stack overlays.
  if (noteOverlay_ < 0)
    noteOverlay_ = AddOverlay(kNoteOverlayOrder, [this](RenderQueue& queue) {
      note_->Draw(queue, defaultMaterial(), Time::unscaledTime(), targetWidth(), targetHeight());
    });
}

}  // namespace engine
