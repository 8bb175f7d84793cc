// The renderer: an engine subsystem that draws every enabled renderer of the live
// scenes (active and persistent) through the main camera in the Render slot, sorted by
// sorting layer, order in layer and batch. It owns the backend (OpenGL 3.3, or null
// headless with the same sorting, batching and counts), the texture and material
// caches, frame statistics and screenshots (written at the end of the frame). Frame clock.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/ScreenNote.h"
#include "engine/render/SortingLayers.h"

namespace engine {

class Camera;
class Material;
class RenderBackend;
class RenderQueue;
class RendererComponent;
class TextureCache;
class Window;

/// What the last frame drew.
struct RenderStats {
  int drawCalls = 0;
  int sprites = 0;
  int meshes = 0;
  int lines = 0;
  int particles = 0;
  int triangles = 0;
  int vertices = 0;
  /// Renderers skipped because they were outside the camera's view.
  int culled = 0;
  /// Of drawCalls, those of the screen-space overlays (the UI).
  int overlayDrawCalls = 0;
};

class Renderer : public Subsystem {
 public:
  /// Adds a renderer to `engine` with its Render and EndOfFrame hooks; a null window
  /// (or one whose context cannot run the shaders) gives the null backend.
  static Renderer& Install(Engine& engine, Window* window);
  /// The current engine's renderer, installed with the null backend on first use.
  static Renderer& Current();

  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool isNull() const;
  const RenderStats& stats() const { return stats_; }
  /// The renderers drawn by the last frame, back to front.
  const std::vector<const RendererComponent*>& drawOrder() const { return drawOrder_; }

  const SortingLayers& sortingLayers() const { return layers_; }
  void SetSortingLayers(SortingLayers layers);

  /// Pixel size drawn to: the window's drawable size, or engine::Screen headless.
  int targetWidth() const;
  int targetHeight() const;
  /// Scale at which SVG images are rasterised when nothing better is known: the target
  /// height over the 1080-pixel reference canvas, rounded up to a power of √2.
  float svgScale() const;
  /// Screen pixels per world unit through the main camera at the last frame; 0 without one.
  float screenPixelsPerUnit() const { return screenPixelsPerUnit_; }
  /// False: SVG images are rasterised at their own size whatever the screen.
  bool screenRasters() const { return screenRasters_; }
  void SetScreenRasters(bool enabled) { screenRasters_ = enabled; }
  /// Runs without a window are seen by nobody: frames are not assembled (no draw order,
  /// no counts) and images are measured, not decoded, so every size and layout is the
  /// same as in a window at the images' own size.
  bool unseen() const { return unseen_; }
  void SetUnseen(bool unseen);

  /// Saves a PNG of this frame's picture, as the window shows it, at the end of the
  /// frame (the next one when asked after the frame's end). Headless runs log a warning.
  void Screenshot(std::filesystem::path file);
  /// "screenshot-<YYYY-MM-DD>-<n>.png" in the data folder's "screenshots" folder, with
  /// the first free n.
  std::filesystem::path NextScreenshotPath() const;
  /// The note in the window's corner (the F12 key shows where its picture went).
  const ScreenNote& note() const { return *note_; }
  /// The picture drawn so far this frame, RGBA rows from the top; false headless.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

  /// Draws one frame now; the Render hook calls it.
  void RenderFrame();

  /// Writes screen-space geometry in target pixels (origin bottom left) after the world.
  using OverlayDraw = std::function<void(RenderQueue& queue)>;
  /// Overlays draw every frame, camera or not, in ascending `order`, then order added;
  /// they are batched as given (no sorting) and may clip batches with RenderQueue::SetClip.
  int AddOverlay(int order, OverlayDraw draw);
  void RemoveOverlay(int id);

  TextureCache& textures() { return *textures_; }
  Material* defaultMaterial() { return defaultMaterial_.get(); }
  /// A material file, cached; null when missing; throws ContentError when malformed.
  Material* LoadMaterial(std::string_view path);

 private:
  friend class RendererComponent;

  Renderer(Engine* engine, std::unique_ptr<RenderBackend> backend, Window* window);
  void Register(RendererComponent* r);
  void Unregister(RendererComponent* r);
  void Collect(const Camera& camera);
  void DrawOverlays(int width, int height);
  void WritePendingScreenshots();
  void AnnounceScreenshot(const std::filesystem::path& file);
  /// Above the UI (100): the note is the last thing drawn.
  static constexpr int kNoteOverlayOrder = 1000;

  Engine* engine_;
  std::unique_ptr<RenderBackend> backend_;
  Window* window_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<Material> defaultMaterial_;
  std::map<std::string, std::unique_ptr<Material>, std::less<>> materials_;
  SortingLayers layers_;
  std::vector<RendererComponent*> renderers_;
  struct FrameData;  ///< this frame's draw items, sort keys and geometry, kept between frames
  std::unique_ptr<FrameData> frame_;
  std::vector<const RendererComponent*> drawOrder_;
  RenderStats stats_;
  float screenPixelsPerUnit_ = 0.f;
  bool screenRasters_ = true;
  bool unseen_ = false;
  std::vector<std::filesystem::path> pendingShots_;
  /// The pending shots the player asked for with F12: they are announced on screen.
  std::vector<std::filesystem::path> keyShots_;
  std::unique_ptr<ScreenNote> note_;
  int noteOverlay_ = -1;
  std::vector<int> hooks_;
  struct Overlay {
    int id;
    int order;
    OverlayDraw draw;
  };
  std::vector<Overlay> overlays_;
  int nextOverlayId_ = 1;
};

}  // namespace engine
