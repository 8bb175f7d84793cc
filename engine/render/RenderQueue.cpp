/*
 * Turns draw items into sortable keys and gathers their triangles into shared vertex and index
 * arrays, cut into batches. A caller clears the queue, sets the material and texture, then adds
 * geometry; a new batch starts when that state differs from the last batch's, so the order of
 * submission decides the number of draw calls. The helpers for transforms and colours prepare the
 * values that go in, and a backend that draws nothing serves where there is no window.
 */
#include "engine/render/internal/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/internal/RenderBackend.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Adding 0.5 before the cut rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(math::Clamp01(v) * 255.f + 0.5f); }

class NullBackend final : public RenderBackend {
 public:
  bool isNull() const override { return true; }
  void BeginFrame(int, int, Color) override {}
  void Draw(const float*, const RenderQueue&) override {}
  void ForgetTexture(const Texture&) override {}
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
};

}  // namespace

std::unique_ptr<RenderBackend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

PackedColor PackColor(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Color MultiplyColors(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Affine2 Affine2::Of(const Transform& t) {
  // The same composition as Transform::TransformPoint (scale, rotate, translate per level),
  // done once for the whole chain: one sine and cosine per level instead of per point.
  Affine2 m;
  // Each parent's map multiplies from the left, so a point passes through the innermost level
  // first.
  for (const Transform* level = &t; level; level = level->parent()) {
    const Vector3 s = level->localScale();
    const Vector3 p = level->localPosition();
    const float degrees = level->localRotation();
    float c = 1.f, sn = 0.f;
    if (degrees != 0.f) {
      const float rad = degrees * math::kDeg2Rad;
      c = std::cos(rad);
      sn = std::sin(rad);
    }
    // The columns are the images of the x and y axes. A 90° turn with scale (2, 1) gives a = 0, b
    // = 2, c = -1, d = 0, so (1, 0) lands on (0, 2) plus the position.
    const Affine2 l{c * s.x, sn * s.x, -sn * s.y, c * s.y, p.x, p.y};
    m = {l.a * m.a + l.c * m.b, l.b * m.a + l.d * m.b, l.a * m.c + l.c * m.d,
         l.b * m.c + l.d * m.d, l.a * m.tx + l.c * m.ty + l.tx, l.b * m.tx + l.d * m.ty + l.ty};
  }
  return m;
}

float Affine2::MaxScale() const {
  return std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d));
}

Bounds Affine2::MapBounds(const Bounds& local) const {
  Bounds out;
  if (local.empty()) return out;
  out.Encapsulate(Apply(local.min));
  out.Encapsulate(Apply(local.max));
  // A rotation can carry each corner to an extreme, so two opposite corners would not be enough.
  out.Encapsulate(Apply({local.min.x, local.max.y}));
  out.Encapsulate(Apply({local.max.x, local.min.y}));
  return out;
}

DrawKey DrawKey::Of(const DrawItem& item, uint32_t index) {
  DrawKey k;
  // Signed values are biased so unsigned comparison keeps their order.
  const auto layer = static_cast<uint32_t>(item.layer) ^ 0x80000000u;
  const auto order = static_cast<uint32_t>(item.order) ^ 0x80000000u;
  // The layer fills the high half, so the order matters only within one layer. Order -1 becomes
  // 0x7FFFFFFF, just below the 0x80000000 of order 0.
  k.layerOrder = (static_cast<uint64_t>(layer) << 32) | order;
  k.state = (static_cast<uint64_t>(item.material->id()) << 32) | item.texture->id();
  k.sequence = item.sequence;
  k.item = index;
  return k;
}

void RenderQueue::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  material_ = nullptr;
  texture_ = nullptr;
  clip_ = {};
  counts = {};
}

void RenderQueue::SetState(const Material* material, const Texture* texture) {
  material_ = material;
  texture_ = texture;
}

// The returned pointers hold only until the next call, because growing the vectors may move them.
// Indices must have the span's base added, since all batches share one vertex array.
RenderQueue::Span RenderQueue::Allocate(size_t vertexCount, size_t indexCount) {
  const auto firstIndex = static_cast<uint32_t>(indices_.size());
  // Only the last batch is compared: states A, B, A make three batches.
  if (batches_.empty() || batches_.back().material != material_ || batches_.back().texture != texture_ ||
      batches_.back().clip != clip_)
    batches_.push_back({material_, texture_, firstIndex, 0, clip_});
  batches_.back().indexCount += static_cast<uint32_t>(indexCount);
  const size_t base = vertices_.size();
  vertices_.resize(base + vertexCount);
  indices_.resize(firstIndex + indexCount);
  return {vertices_.data() + base, indices_.data() + firstIndex, static_cast<uint32_t>(base)};
}

void RenderQueue::AddQuad(const Vector2 corners[4], const Vector2 uvs[4], PackedColor color) {
  Span s = Allocate(4, 6);
  for (int i = 0; i < 4; ++i)
    s.vertices[i] = {corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, color.r, color.g, color.b, color.a};
  // Both triangles share the diagonal 0-2, so corners must run around the outline. A second quad
  // has base 4 and gets 4, 5, 6, 4, 6, 7.
  const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i) s.indices[i] = s.base + quad[i];
}

size_t RenderQueue::batchCount() const {
  return static_cast<size_t>(
      std::count_if(batches_.begin(), batches_.end(), [](const DrawBatch& b) { return b.indexCount > 0; }));
}

}  // namespace engine
