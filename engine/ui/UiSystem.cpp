/*
 * Runs the engine's UI each frame: an input hook handles pointer events and focus, a pre-render
 * hook lays the canvases out, and a renderer overlay draws them. Layout works in canvas units and
 * leaves each rect a draw map; drawing turns rects into screen pixels by that map and the canvas
 * scale, collects the graphics in one shared mesh, then reorders them into few batches without
 * changing what covers what. Canvases enter and leave through Register and Unregister. Automation
 * scripts tap and type through the same object, with taps sent as touches, so they go through
 * ordinary event handling.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/internal/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The UI draws after everything else the renderer overlays by default.
constexpr int kOverlayOrder = 100;

// Works from the leaves up: the children's sizes on this axis are stored before the parent's are
// computed, so a parent can be sized from its content. An object without a RectTransform ends the
// descent, and whatever lies below it gets no sizes.
void ComputeSizes(GameObject& go, int axis) {
  RectTransform* rt = go.GetComponent<RectTransform>();
  if (!rt) return;
  for (const auto& child : go.transform().children())
    if (child->activeInHierarchy()) ComputeSizes(*child, axis);
  rt->layoutSizes[axis] = layout::Compute(go, axis);
}

// Works from the root down, the reverse of ComputeSizes, because a child's rect is resolved
// against its parent's finished one. The root is exempt from fitting and updating: Layout has
// already set its rect from the render target.
void ApplyAxis(GameObject& go, int axis, bool root) {
  RectTransform* rt = go.GetComponent<RectTransform>();
  if (!rt) return;
  if (!root) {
    // The fitter goes first, so that UpdateAxis resolves the rect with whatever the fitter has
    // set.
    if (auto* fitter = go.GetComponent<ContentSizeFitter>(); fitter && fitter->isActiveAndEnabled()) fitter->Apply(axis);
    rt->UpdateAxis(axis, rt->parentRect());
  }
  // The group places its children before the recursion reaches them; each child's own UpdateAxis
  // then turns that placement into a rect.
  if (auto* group = go.GetComponent<LayoutGroup>(); group && group->isActiveAndEnabled()) group->SetChildrenAlongAxis(axis);
  for (const auto& child : go.transform().children())
    if (child->activeInHierarchy()) ApplyAxis(*child, axis, false);
}

// Gives each rect the map drawn = scale * point + offset, with the scaling of all its ancestors
// below the root folded in. Rects themselves stay unscaled, so animating a scale does not alter
// the layout. The root's own local scale is not applied.
void ApplyDrawMaps(GameObject& go, Vector2 scale, Vector2 offset, bool root) {
  RectTransform* rt = go.GetComponent<RectTransform>();
  if (!rt) return;
  if (!root) {
    // Scale about the pivot, inside the parents' own scaling.
    const Vector3 local = go.transform().localScale();
    const Rect r = rt->rect();
    const Vector2 p{r.x + r.width * rt->pivot.x, r.y + r.height * rt->pivot.y};
    // Keeps the pivot where the parents' map puts it. With a parent scale of 1, offset 0, pivot at
    // x = 100 and local scale 0.5, the offset becomes 50: the pivot still lands on 0.5 * 100 + 50
    // = 100, and a point at 120 lands on 110. The offset must be computed before scale is
    // overwritten, as it needs the parents' scale.
    offset = {scale.x * p.x * (1.f - local.x) + offset.x, scale.y * p.y * (1.f - local.y) + offset.y};
    scale = {scale.x * local.x, scale.y * local.y};
  }
  rt->SetDrawMap(scale, offset);
  for (const auto& child : go.transform().children())
    if (child->activeInHierarchy()) ApplyDrawMaps(*child, scale, offset, false);
}

// Rects that do not meet give a size of zero, never a negative one: spans 0..10 and 20..30 yield x
// = 20 and width max(0, 10 - 20) = 0. CollectDraws relies on this when it tests the clip for being
// empty.
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// The comparisons are strict, so boxes that merely share an edge do not overlap and tiles laid
// side by side can still share a batch.
bool Overlap(const Bounds& a, const Bounds& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Error texts name this many candidates of an ambiguous tap, then count the rest.
constexpr size_t kTapCandidatesNamed = 8;

// Ten items give the first eight, separated by commas, then " and 2 more".
std::string ListSome(const std::vector<std::string>& items) {
  const size_t shown = std::min(items.size(), kTapCandidatesNamed);
  std::string out;
  for (size_t i = 0; i < shown; ++i) out += (i ? ", " : "") + items[i];
  if (items.size() > shown) out += " and " + std::to_string(items.size() - shown) + " more";
  return out;
}

bool UnderEnabledCanvas(const GameObject& go) {
  const RectTransform* rt = go.GetComponent<RectTransform>();
  const Canvas* canvas = rt ? rt->canvas() : nullptr;
  return canvas && canvas->isActiveAndEnabled();
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}

// Safe to call repeatedly: an existing system is returned before anything is registered twice. The
// hooks and the overlay capture the raw pointer, so the destructor has to remove them. The
// automation callbacks are not removed there, which is why they look the system up with Find on
// each call and cope with getting null.
UiSystem& UiSystem::Install(Engine& engine) {
  if (UiSystem* existing = engine.GetSubsystem<UiSystem>()) return *existing;
  // The renderer comes first, so it outlives the UI that draws through it.
  Renderer& renderer = engine.GetSubsystem<Renderer>() ? *engine.GetSubsystem<Renderer>() : Renderer::Install(engine, nullptr);
  UiSystem* ui = engine.AddSubsystem(std::unique_ptr<UiSystem>(new UiSystem(engine)));
  ui->hooks_.push_back(engine.AddHook(FrameSlot::Input, [ui] { ui->InputSlot(); }));
  ui->hooks_.push_back(engine.AddHook(FrameSlot::PreRender, [ui] { ui->LayoutAll(); }));
  ui->renderer_ = &renderer;
  ui->overlay_ = renderer.AddOverlay(kOverlayOrder, [ui](RenderQueue& q) { ui->Draw(q); });
  // What the last frame drew, for scripts that count a screen's draw calls.
  Automation::RegisterDump("render", [] {
    UiSystem* current = Find();
    const RenderStats& r = Renderer::Current().stats();
    nlohmann::json out = {{"drawCalls", r.drawCalls},     {"overlayDrawCalls", r.overlayDrawCalls},
                          {"sprites", r.sprites},         {"triangles", r.triangles}};
    out["uiGraphics"] = current ? current->stats().graphics : 0;
    out["uiBatches"] = current ? current->stats().batches : 0;
    return out;
  });
  Automation::RegisterDump("focus", [] {
    UiSystem* current = Find();
    FocusNavigator* nav = current ? &current->focus() : nullptr;
    GameObject* focused = nav ? nav->focused() : nullptr;
    GameObject* scope = nav ? nav->scope() : nullptr;
    nlohmann::json out;
    out["focused"] = focused ? nlohmann::json(focused->Path()) : nlohmann::json(nullptr);
    out["scope"] = scope ? nlohmann::json(scope->Path()) : nlohmann::json(nullptr);
    out["frameShown"] = nav && nav->highlightCanvas() != nullptr;
    return out;
  });
  // Both handlers return an error text on failure and nullopt on success.
  Automation::SetTypeHandler([](const std::string& name, const std::string& text) -> std::optional<std::string> {
    UiSystem* current = Find();
    if (!current) return "type " + name + ": there is no UI (no canvas was ever enabled)";
    return current->Type(name, text);
  });
  Automation::SetTapHandler([](const std::string& path) -> std::optional<std::string> {
    UiSystem* current = Find();
    if (!current) return "tap " + path + ": there is no UI (no canvas was ever enabled)";
    return current->Tap(path);
  });
  return *ui;
}

// Creates the system on first use, whereas Find only looks and may return null, also when there is
// no engine.
UiSystem& UiSystem::Current() {
  if (UiSystem* ui = Find()) return *ui;
  return Install(Engine::Get());
}

UiSystem* UiSystem::Find() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetSubsystem<UiSystem>() : nullptr;
}

// The callbacks hold a raw pointer to this object, so they must be gone before it is.
UiSystem::~UiSystem() {
  for (int id : hooks_) engine_.RemoveHook(id);
  if (renderer_) renderer_->RemoveOverlay(overlay_);
}

// A canvas already in the list is ignored, so it is never laid out or drawn twice. The list holds
// plain pointers: a canvas must be unregistered before it is destroyed.
void UiSystem::Register(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::Unregister(Canvas* canvas) {
  std::erase(canvases_, canvas);
  events_.Reset();
}

// Ascending order means later canvases draw over earlier ones. The result refers to the live list,
// so a loop over it must not register or unregister a canvas, nor call this again after changing a
// sorting order.
const std::vector<Canvas*>& UiSystem::canvases() {
  // Sorting orders may change at any time; a stable sort keeps enable order among equals.
  if (!std::is_sorted(canvases_.begin(), canvases_.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; }))
    std::stable_sort(canvases_.begin(), canvases_.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return canvases_;
}

void UiSystem::InputSlot() {
  events_.Process();
  focus_.Process();
  // A tap's press has been applied this frame; its release reaches the next one.
  for (const PendingRelease& t : tapsToPress_) Input::QueueTouch(TouchPhase::Ended, t.finger, t.position);
  // Without clearing, the same fingers would be released again in the next frame.
  tapsToPress_.clear();
}

// Nested canvases are skipped here because they are laid out as part of their root's tree. The
// highlight is placed last, when the rects are final. PressMissReason also calls this outside the
// frame hook, so it must stay repeatable within a frame.
void UiSystem::LayoutAll() {
  for (Canvas* c : canvases())
    if (c->isRootCanvas()) Layout(*c);
  focus_.PlaceHighlight();
}

void UiSystem::Layout(Canvas& canvas) {
  RectTransform* root = canvas.rectTransform();
  if (!root) return;
  const Renderer& r = Renderer::Current();
  const float scale = canvas.scaleFactor();
  // Dividing by the scale factor gives the root its size in canvas units: a 1920 x 1080 target at
  // scale 2 becomes 960 x 540.
  root->SetRectForRoot({0.f, 0.f, static_cast<float>(r.targetWidth()) / scale, static_cast<float>(r.targetHeight()) / scale});
  GameObject& go = *canvas.gameObject();
  // One axis is finished for the whole tree before the next is measured, so sizes on the second
  // can depend on rects from the first, as the height of wrapped text depends on its width.
  for (int axis = 0; axis < 2; ++axis) {
    ComputeSizes(go, axis);
    ApplyAxis(go, axis, true);
  }
  // Comes after both axes because the pivot positions are taken from the finished rects.
  ApplyDrawMaps(go, {1.f, 1.f}, {}, true);
}

// Rebuilds everything from scratch each time: entries index into clips_ and mesh_, so these must
// be cleared together. The canvases are collected in ascending order first, and batching then runs
// once across all of them.
void UiSystem::Draw(RenderQueue& queue) {
  entries_.clear();
  clips_.clear();
  mesh_.Clear();
  stats_ = {};
  const Renderer& r = Renderer::Current();
  const Rect screen{0.f, 0.f, static_cast<float>(r.targetWidth()), static_cast<float>(r.targetHeight())};
  Canvas* focusCanvas = focus_.highlightCanvas();
  GameObject* frame = focusCanvas ? focus_.highlightObject() : nullptr;
  for (Canvas* c : canvases()) {
    if (!c->isRootCanvas()) continue;
    CollectDraws(*c->gameObject(), 1.f, screen, c->scaleFactor(), -1);
    // Over the focused object's canvas, under any canvas above it.
    if (frame && c == focusCanvas) CollectDraws(*frame, 1.f, screen, c->scaleFactor(), -1);
  }
  EmitBatches(queue);
}

// Visits a parent before its children and siblings in order, so an entry's position in entries_ is
// its painting order, back to front. Alpha, clip and clip index are passed by value: a group or
// mask affects its own object and those below, not its siblings.
void UiSystem::CollectDraws(GameObject& go, float alpha, Rect clip, float scale, int clipIndex) {
  if (!go.activeInHierarchy()) return;
  const RectTransform* rt = go.GetComponent<RectTransform>();
  if (!rt) return;
  if (const auto* group = go.GetComponent<CanvasGroup>(); group && group->isActiveAndEnabled()) {
    // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. At zero the whole subtree is skipped,
    // not just this object.
    alpha *= group->alpha;
    if (alpha <= 0.f) return;
  }
  if (const auto* mask = go.GetComponent<RectMask2D>(); mask && mask->isActiveAndEnabled()) {
    const Rect d = rt->drawnRect();
    // The clip is kept in screen pixels, hence the canvas scale, and is narrowed by the masks
    // above, so an inner mask cannot show more than an outer one.
    clip = Intersect(clip, {d.x * scale, d.y * scale, d.width * scale, d.height * scale});
    if (clip.empty()) return;
    clips_.push_back(clip);
    // Entries carry this index instead of the rect. Two masks with equal rects still have
    // different indices, so their contents do not share a batch.
    clipIndex = static_cast<int>(clips_.size()) - 1;
  }
  const Bounds clipBounds = Bounds::FromMinMax({clip.x, clip.y}, {clip.xMax(), clip.yMax()});
  for (const auto& c : go.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->isActiveAndEnabled()) continue;
    scratch_.Clear();
    g->PopulateMesh(scratch_, scale);
    if (scratch_.indices.empty()) continue;
    ++stats_.graphics;
    DrawEntry e{};
    e.graphic = g;
    e.material = g->material();
    e.texture = g->mainTexture();
    // EmitBatches compares and sorts by texture, so an entry must have one: the graphic's own,
    // else the material's, else plain white. The graphic is asked after PopulateMesh, so a texture
    // rebuilt while populating is the one drawn.
    if (!e.texture) e.texture = e.material->mainTexture() ? e.material->mainTexture() : Texture::White();
    e.firstVertex = static_cast<uint32_t>(mesh_.vertices.size());
    e.vertexCount = static_cast<uint32_t>(scratch_.vertices.size());
    e.firstIndex = static_cast<uint32_t>(mesh_.indices.size());
    e.indexCount = static_cast<uint32_t>(scratch_.indices.size());
    e.clip = clipIndex;
    e.order = static_cast<uint32_t>(entries_.size());
    const Color tint = g->tint();
    for (const UiVertex& v : scratch_.vertices) {
      // Positions are baked into screen pixels here, which lets graphics from canvases of
      // different scale share one batch and be compared for overlap.
      const Vector2 p = rt->DrawnPoint(v.position) * scale;
      e.bounds.Encapsulate(p);
      Color col = MultiplyColors(v.color, tint);
      col.a *= alpha;
      mesh_.vertices.push_back({p, v.uv, col});
    }
    // Only the vertices need undoing, since the indices have not been appended yet. A culled
    // graphic still counts in stats_.graphics.
    if (!e.bounds.Intersects(clipBounds)) {
      ++stats_.culled;
      mesh_.vertices.resize(e.firstVertex);
      continue;
    }
    // Indices stay relative to the graphic's own first vertex; EmitBatches rebases them when it
    // copies them to the queue.
    for (uint32_t i : scratch_.indices) mesh_.indices.push_back(i);
    entries_.push_back(e);
  }
  // Reached even if this object's graphics were culled, as children may lie outside their parent's
  // bounds.
  for (const auto& child : go.transform().children()) CollectDraws(*child, alpha, clip, scale, clipIndex);
}

void UiSystem::EmitBatches(RenderQueue& queue) {
  // An entry may move down to an earlier batch of its state unless something of another
  // state drawn in between overlaps it: depth counts the state changes beneath it.
  const size_t n = entries_.size();
  // Two separate buttons, each a background A under a label B, arrive as A B A B. The backgrounds
  // get depth 0 and the labels depth 1, so sorting gives A A B B: two batches instead of four.
  // Each entry is compared with all earlier ones, so the cost grows with the square of the count.
  for (size_t i = 0; i < n; ++i) {
    DrawEntry& e = entries_[i];
    e.depth = 0;
    for (size_t j = 0; j < i; ++j) {
      const DrawEntry& below = entries_[j];
      if (!Overlap(e.bounds, below.bounds)) continue;
      const bool same = below.material == e.material && below.texture == e.texture && below.clip == e.clip;
      e.depth = std::max(e.depth, below.depth + (same ? 0 : 1));
    }
  }
  sortedEntries_.resize(n);
  for (size_t i = 0; i < n; ++i) sortedEntries_[i] = static_cast<uint32_t>(i);
  std::sort(sortedEntries_.begin(), sortedEntries_.end(), [this](uint32_t a, uint32_t b) {
    const DrawEntry& x = entries_[a];
    const DrawEntry& y = entries_[b];
    if (x.depth != y.depth) return x.depth < y.depth;
    if (x.material->id() != y.material->id()) return x.material->id() < y.material->id();
    if (x.texture->id() != y.texture->id()) return x.texture->id() < y.texture->id();
    if (x.clip != y.clip) return x.clip < y.clip;
    // Overlapping entries of the same state can have equal depth, so painting order must decide
    // between them. It is unique per entry, which also keeps the result of the unstable std::sort
    // the same from frame to frame.
    return x.order < y.order;
  });
  // The queue may already hold batches from elsewhere, so the UI's share is counted as a
  // difference.
  const size_t batchesBefore = queue.batches().size();
  for (uint32_t index : sortedEntries_) {
    const DrawEntry& e = entries_[index];
    queue.SetState(e.material, e.texture);
    // An index of -1 means no mask applies and is passed on as an empty rect. A real mask cannot
    // be confused with it, because CollectDraws gives up on an empty clip before storing it.
    queue.SetClip(e.clip >= 0 ? clips_[static_cast<size_t>(e.clip)] : Rect{});
    RenderQueue::Span s = queue.Allocate(e.vertexCount, e.indexCount);
    for (uint32_t v = 0; v < e.vertexCount; ++v) {
      const UiVertex& src = mesh_.vertices[e.firstVertex + v];
      const PackedColor c = PackColor(src.color);
      s.vertices[v] = {src.position.x, src.position.y, src.uv.x, src.uv.y, c.r, c.g, c.b, c.a};
    }
    // With s.base = 40, the graphic's index 2 becomes 42 in the queue.
    for (uint32_t k = 0; k < e.indexCount; ++k) s.indices[k] = s.base + mesh_.indices[e.firstIndex + k];
    stats_.vertices += static_cast<int>(e.vertexCount);
  }
  stats_.batches = static_cast<int>(queue.batches().size() - batchesBefore);
  queue.counts.sprites += static_cast<int>(n);
}

// The active scene wins over the persistent one if both contain the path. The search by bare name
// is tried only when the lookup fails and the text has no slash; a mistyped path is reported, not
// guessed at.
std::optional<std::string> UiSystem::Tap(const std::string& path) {
  SceneManager& scenes = engine_.scenes();
  for (Scene* scene : {scenes.activeScene(), scenes.persistentScene()})
    if (GameObject* go = scene ? scene->Find(path) : nullptr) return TapObject(path, *go);
  if (path.find('/') == std::string::npos) return TapByName(path);
  return "tap " + path + ": no such object in the active or persistent scene";
}

std::optional<std::string> UiSystem::TapByName(const std::string& name) {
  // Scripts name a button without the window path around it, so a window that moves in
  // the hierarchy does not break them; only a name that leaves no doubt is tapped.
  std::vector<GameObject*> tappable;
  std::vector<std::string> candidates, refused;
  SceneManager& scenes = engine_.scenes();
  for (Scene* scene : {scenes.activeScene(), scenes.persistentScene()}) {
    if (!scene) continue;
    for (GameObject* go : scene->AllObjects()) {
      if (go->name() != name || go->IsDestroyed()) continue;
      if (!go->activeInHierarchy()) {
        // Rejected matches are remembered so that the error can say why an existing object was not
        // tapped.
        refused.push_back(go->Path() + " is inactive");
      } else if (!UnderEnabledCanvas(*go)) {
        refused.push_back(go->Path() + " is under no enabled canvas");
      } else {
        tappable.push_back(go);
        candidates.push_back(go->Path());
      }
    }
  }
  const std::string what = "tap " + name + ": ";
  // A single candidate goes straight to TapObject, which makes the reachability check itself and
  // reports the precise reason if it fails.
  if (tappable.size() == 1) return TapObject(name, *tappable.front());
  if (tappable.size() > 1) {
    // A popup over a screen shows both their close buttons, but a finger reaches only the
    // popup's: when exactly one of them would take the press, that one is meant.
    std::vector<GameObject*> reachable;
    // Each check runs a full layout pass, so this is done only for ambiguous names.
    for (GameObject* go : tappable)
      if (!PressMissReason(*go)) reachable.push_back(go);
    if (reachable.size() == 1) return TapObject(name, *reachable.front());
  }
  if (tappable.size() > 1)
    return what + std::to_string(tappable.size()) + " active UI objects have that name (" + ListSome(candidates) +
           "); tap one by its path";
  if (!refused.empty()) return what + "no object of that name can take a tap: " + ListSome(refused);
  return what + "no such object in the active or persistent scene (no root and no object below one is named " +
         name + ")";
}

// Matches by object name, not by path, and needs exactly one active field. Unlike a tap, it does
// no hit test here, so a field covered by a popup still qualifies.
std::optional<std::string> UiSystem::Type(const std::string& name, const std::string& text) {
  std::vector<InputField*> fields;
  std::vector<std::string> paths;
  SceneManager& scenes = engine_.scenes();
  for (Scene* scene : {scenes.activeScene(), scenes.persistentScene()}) {
    if (!scene) continue;
    for (GameObject* go : scene->AllObjects()) {
      if (go->name() != name || go->IsDestroyed() || !go->activeInHierarchy() || !UnderEnabledCanvas(*go)) continue;
      if (auto* field = go->GetComponent<InputField>(); field && field->isActiveAndEnabled()) {
        fields.push_back(field);
        paths.push_back(go->Path());
      }
    }
  }
  const std::string what = "type " + name + ": ";
  if (fields.empty()) return what + "no active text field of that name under an enabled canvas";
  if (fields.size() > 1)
    return what + std::to_string(fields.size()) + " active text fields have that name (" + ListSome(paths) + ")";
  if (!fields.front()->TypeAndSubmit(text)) return what + "the field takes no input (not interactable)";
  return std::nullopt;
}

// Returns nullopt when a press at the object's centre would reach it, otherwise the reason it
// would not. centreOut is filled as soon as the centre is known, even if a miss is then reported,
// but stays untouched by the first two refusals.
std::optional<std::string> UiSystem::PressMissReason(GameObject& go, Vector2* centreOut) {
  if (!go.activeInHierarchy()) return "the object is inactive";
  RectTransform* rt = go.GetComponent<RectTransform>();
  Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!canvas || !canvas->isActiveAndEnabled()) return "the object is not under any canvas";
  // Objects may have moved or been activated since the last frame's layout, so the rects are
  // refreshed before the centre is taken from them.
  LayoutAll();
  const Rect r = rt->drawnRect();
  // In screen pixels: a drawn rect at x = 100, 50 wide, on a canvas of scale 2 has its centre at
  // (100 + 25) * 2 = 250.
  const Vector2 centre = Vector2{r.x + r.width * 0.5f, r.y + r.height * 0.5f} * canvas->scaleFactor();
  if (centreOut) *centreOut = centre;
  // A press that something else would take (a popup still growing in, a panel on top) or
  // that nothing would take must not pass for a tap on this object.
  GameObject* hit = events_.Raycast(centre);
  if (!hit) return "nothing at its centre takes a tap (it has no size yet, or lets the pointer through)";
  GameObject* handler = EventSystem::FindHandler<IPointerClickHandler>(&go);
  // The object hit need not be the one named: it is enough that both lead to the same click
  // handler, as with a label on a button. If the named object leads to no handler, the hit must
  // lie in its own subtree.
  const bool reaches = handler ? EventSystem::FindHandler<IPointerClickHandler>(hit) == handler
                               : hit->transform().IsChildOf(&go.transform());
  if (!reaches) return "its centre is covered by " + hit->Path();
  return std::nullopt;
}

// Success means that the press is queued, not that the click has happened: InputSlot queues the
// release later, at the same position.
std::optional<std::string> UiSystem::TapObject(const std::string& what, GameObject& go) {
  Vector2 centre;
  if (auto miss = PressMissReason(go, &centre)) return "tap " + what + ": " + *miss;
  // A fresh finger number for each tap keeps several taps queued in one frame apart, and pairs
  // each release with its own press.
  const long long finger = nextTapFinger_++;
  Input::QueueTouch(TouchPhase::Began, finger, centre);
  tapsToPress_.push_back({finger, centre});
  return std::nullopt;
}

}  // namespace engine
