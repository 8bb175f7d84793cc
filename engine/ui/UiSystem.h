// UiSystem: the engine subsystem behind the canvases. It keeps the live canvases, lays
// them out in the pre-render slot, draws them through the Renderer's screen overlay after
// the world (canvases by sortingOrder, batched where nothing between overlaps), owns the
// EventSystem (input slot) and the FocusNavigator (keys and gamepads, after the pointers;
// its frame placed after layout, drawn over its canvas) and answers the automation
// `tap NAME|PATH` and `type NAME TEXT` commands and `dump focus`. Installed into
// the current engine on first use, so a bare test engine gets it with its first Canvas.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Geometry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Canvas;
class Material;
class Renderer;
class RectTransform;
class RenderQueue;
class Texture;

/// What the last UI draw produced.
struct UiStats {
  int graphics = 0;
  /// Graphics skipped because they lay outside their clip rect or the screen.
  int culled = 0;
  int batches = 0;
  int vertices = 0;
};

class UiSystem : public Subsystem {
 public:
  static UiSystem& Install(Engine& engine);
  /// The current engine's, installed on first use.
  static UiSystem& Current();
  /// The current engine's if installed; null otherwise.
  static UiSystem* Find();

  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  EventSystem& events() { return events_; }
  FocusNavigator& focus() { return focus_; }
  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);
  /// Enabled root canvases, by sortingOrder then the order they were enabled.
  const std::vector<Canvas*>& canvases();

  /// Lays out every canvas (x, then y).
  void LayoutAll();
  /// Writes every canvas's geometry in screen pixels into `queue`.
  void Draw(RenderQueue& queue);
  const UiStats& stats() const { return stats_; }

  /// Queues a tap at the centre of the object at `path`; a bare name that is no root means
  /// the one active object of that name under an enabled canvas, in either scene. An error
  /// text when it cannot (naming the candidates when a name fits several).
  std::optional<std::string> Tap(const std::string& path);
  /// Types `text` into the one active InputField named `name` under an enabled canvas, as
  /// a player would, and ends its edit; an error text when there is none or several.
  std::optional<std::string> Type(const std::string& name, const std::string& text);

 private:
  explicit UiSystem(Engine& engine);
  void Layout(Canvas& canvas);
  void CollectDraws(GameObject& object, float alpha, Rect clip, float scale, int clipIndex);
  void EmitBatches(RenderQueue& queue);
  void InputSlot();
  std::optional<std::string> TapByName(const std::string& name);
  /// `what` is the script's argument, for the error texts.
  std::optional<std::string> TapObject(const std::string& what, GameObject& go);
  /// Why a press at the centre of `go` would not reach it (covered, inactive, no canvas), or
  /// nothing when it would; `centre` receives the press point in screen pixels.
  std::optional<std::string> PressMissReason(GameObject& go, Vector2* centre = nullptr);

  struct DrawEntry {
    Graphic* graphic;
    const Material* material;
    const Texture* texture;
    uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    Bounds bounds;  // screen pixels
    int clip;       // index into clips_, -1 none
    int depth;
    uint32_t order;
  };

  Engine& engine_;
  Renderer* renderer_ = nullptr;
  EventSystem events_;
  FocusNavigator focus_{events_};
  std::vector<Canvas*> canvases_;
  std::vector<int> hooks_;
  int overlay_ = 0;
  UiStats stats_;
  // Reused every frame.
  UiMesh mesh_;
  UiMesh scratch_;
  std::vector<DrawEntry> entries_;
  std::vector<uint32_t> sortedEntries_;
  std::vector<Rect> clips_;
  struct PendingRelease {
    long long finger;
    Vector2 position;
  };
  std::vector<PendingRelease> tapsToPress_;
  long long nextTapFinger_ = 0x7A900000;
};

}  // namespace engine
