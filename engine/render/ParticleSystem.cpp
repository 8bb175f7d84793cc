/*
 * Simulates particles on the CPU and turns each into a quad. Update feeds the frame's delta to
 * Simulate, which moves and ages the live particles, removes the expired ones, refreshes size and
 * colour, and then runs the emission clock. EmitDuring converts a slice of that clock into bursts
 * and a steady rate, and Emit(count) creates the particles. Positions are in world space from
 * birth, so moving the object later does not drag live particles along, and drawing needs no
 * transform.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/internal/RenderQueue.h"
#include "engine/render/Texture.h"

namespace engine {

RIDGELINE_COMPONENT(ParticleSystem);

namespace {

constexpr float kGravity = 9.81f;
// A cycle shorter than this would spin the emission loop for nothing.
constexpr float kMinDuration = 0.01f;

float Draw(const FloatRange& r) { return Random::Range(r.min, r.max); }

}  // namespace

// Finds the first key at or after `time` and blends from the one before it: keys (0, 1) and (1, 0)
// at time 0.25 give 0.75. The scan relies on ascending times. Two keys at the same time make a
// step, with the earlier one's value at that exact moment.
float EvaluateCurve(const std::vector<CurveKey>& keys, float time) {
  if (keys.empty()) return 1.f;
  if (time <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i)
    if (time <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      const float t = span > 0.f ? (time - keys[i - 1].time) / span : 1.f;
      return math::Lerp(keys[i - 1].value, keys[i].value, t);
    }
  return keys.back().value;
}

// Same key search as EvaluateCurve, with the four channels blended separately, alpha included.
Color EvaluateGradient(const std::vector<ColorKey>& keys, float time) {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i)
    if (time <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      const float t = span > 0.f ? (time - keys[i - 1].time) / span : 1.f;
      const Color a = keys[i - 1].color, b = keys[i].color;
      return {math::Lerp(a.r, b.r, t), math::Lerp(a.g, b.g, t), math::Lerp(a.b, b.b, t), math::Lerp(a.a, b.a, t)};
    }
  return keys.back().color;
}

void ParticleSystem::Fields(FieldVisitor& v) {
  v("duration", duration);
  v("looping", looping);
  v("playOnAwake", playOnAwake);
  v("startLifetime", startLifetime);
  v("startSpeed", startSpeed);
  v("startSize", startSize);
  v("startColor", startColor);
  v("gravityModifier", gravityModifier);
  v("maxParticles", maxParticles);
  v("rateOverTime", rateOverTime);
  v("bursts", bursts);
  v("shape", shape);
  v("boxSize", boxSize);
  v("angle", angle);
  v("arc", arc);
  v("sizeOverLifetime", sizeOverLifetime);
  v("colorOverLifetime", colorOverLifetime);
  v("texture", texturePath);
  RendererFields(v);
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Play() {
  // A one-shot system that has run out is no longer emitting, so Play restarts it even while its
  // old particles live on.
  if (emitting_) return;
  emitting_ = playing_ = true;
  time_ = 0.f;
  // Drops the leftover fraction of a particle, so each run starts with the same emission timing.
  rateCarry_ = 0.f;
}

// Update keeps calling Simulate after this, which is how the remaining particles still move and
// expire.
void ParticleSystem::Stop() { emitting_ = playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

bool ParticleSystem::isPlaying() const { return playing_ && (emitting_ || !particles_.empty()); }

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.f) return;
  // Constant acceleration integrates exactly, so the step size does not bend the paths.
  const Vector2 g{0.f, -kGravity * gravityModifier};
  // The half a t squared term of the motion: with gravityModifier 1 and dt 0.1 it is -0.049 units.
  const Vector2 fall = g * (0.5f * dt * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    // Position has to be advanced with the velocity from the start of the step; updating velocity
    // first would count gravity's share too much.
    p.position += p.velocity * dt + fall;
    p.velocity += g * dt;
  }
  // Expired particles go before the curves are evaluated, so `life` below stays under 1.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  for (Particle& p : particles_) {
    const float life = p.age / p.lifetime;
    p.size = p.startSize * EvaluateCurve(sizeOverLifetime, life);
    const Color c = EvaluateGradient(colorOverLifetime, life);
    p.color = {p.startColor.r * c.r, p.startColor.g * c.g, p.startColor.b * c.b, p.startColor.a * c.a};
  }
  float remaining = dt;
  const float cycle = std::max(duration, kMinDuration);
  while (emitting_ && remaining > 0.f) {
    // Splits the step at cycle ends so no emission is lost: with a cycle of 1 s, time_ at 0.9 and
    // dt 0.3, it emits over 0.9 to 1.0, wraps, then over 0 to 0.2.
    const float step = std::min(remaining, cycle - time_);
    EmitDuring(time_, time_ + step);
    time_ += step;
    remaining -= step;
    if (time_ >= cycle) {
      if (looping) {
        time_ = 0.f;
      } else {
        time_ = cycle;
        // Ends the loop and discards the rest of the step. playing_ stays set, so isPlaying holds
        // until the last particle dies.
        emitting_ = false;
      }
    }
  }
}

void ParticleSystem::EmitDuring(float from, float to) {
  // Bursts fire once per cycle, in [from, to), so a burst at 0 fires on the first step.
  for (const ParticleBurst& b : bursts)
    if (b.time >= from && b.time < to) Emit(b.count);
  if (rateOverTime > 0.f) {
    // Carries the fraction between steps: at 10 per second and steps of 0.016 s, each adds 0.16,
    // so the seventh reaches 1.12, emits one particle and keeps 0.12. Without the carry, short
    // steps would never emit.
    rateCarry_ += rateOverTime * (to - from);
    const int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    Emit(n);
  }
}

// A mesh set in code wins over the one the object's MeshRenderer draws.
const Mesh* ParticleSystem::EmissionMesh() const {
  if (shapeMesh_) return shapeMesh_;
  auto* mr = gameObject()->GetComponent<MeshRenderer>();
  return mr ? mr->mesh() : nullptr;
}

// Returns a point in the object's local space; Emit applies the transform. A missing or unusable
// mesh falls back to the object's origin.
Vector2 ParticleSystem::ShapePoint(const Mesh* mesh) {
  switch (shape) {
    case ParticleShape::Point: return {};
    case ParticleShape::Box:
      return {Random::Range(-boxSize.x * 0.5f, boxSize.x * 0.5f), Random::Range(-boxSize.y * 0.5f, boxSize.y * 0.5f)};
    case ParticleShape::MeshVertices:
      if (mesh && mesh->vertexCount() > 0) return mesh->vertices()[static_cast<size_t>(Random::Range(0, mesh->vertexCount()))].XY();
      return {};
    case ParticleShape::MeshTriangles: {
      if (!mesh || mesh->triangles().size() < 3 || !mesh->TrianglesValid()) return {};
      const int count = static_cast<int>(mesh->triangles().size() / 3);
      // Picks the triangle by index, so each is equally likely whatever its area; the factor 3
      // leads to its first index.
      const size_t t = static_cast<size_t>(Random::Range(0, count)) * 3;
      const Vector2 a = mesh->vertices()[static_cast<size_t>(mesh->triangles()[t])].XY();
      const Vector2 b = mesh->vertices()[static_cast<size_t>(mesh->triangles()[t + 1])].XY();
      const Vector2 c = mesh->vertices()[static_cast<size_t>(mesh->triangles()[t + 2])].XY();
      float u = Random::Value(), v = Random::Value();
      if (u + v > 1.f) u = 1.f - u, v = 1.f - v;  // folds the square onto the triangle, keeping it uniform
      return a + (b - a) * u + (c - a) * v;
    }
  }
  return {};
}

void ParticleSystem::Emit(int count) {
  // With 995 particles alive and a limit of 1000, a burst of 10 yields 5. The others are dropped,
  // not postponed.
  count = std::min(count, maxParticles - particleCount());
  if (count <= 0) return;
  const Affine2 world = Affine2::Of(transform());
  const float turn = transform().rotation();
  const Mesh* mesh = shape == ParticleShape::MeshVertices || shape == ParticleShape::MeshTriangles ? EmissionMesh() : nullptr;
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = world.Apply(ShapePoint(mesh));
    const float spread = std::clamp(arc, 0.f, 360.f) * 0.5f;
    // Angles are summed in degrees and converted once: angle 90 with arc 60 on an unrotated object
    // gives headings from 60 to 120.
    const float heading = (angle + turn + Random::Range(-spread, spread)) * math::kDeg2Rad;
    const float speed = Draw(startSpeed);
    p.velocity = {std::cos(heading) * speed, std::sin(heading) * speed};
    // The floor keeps age / lifetime in Simulate from dividing by zero.
    p.lifetime = std::max(Draw(startLifetime), 1e-4f);
    p.startSize = std::max(Draw(startSize), 0.f);
    // Size and colour are evaluated at birth because Simulate emits after its own refresh, so a
    // new particle can be drawn before its next update.
    p.size = p.startSize * EvaluateCurve(sizeOverLifetime, 0.f);
    p.startColor = startColor;
    const Color c = EvaluateGradient(colorOverLifetime, 0.f);
    p.color = {startColor.r * c.r, startColor.g * c.g, startColor.b * c.b, startColor.a * c.a};
    particles_.push_back(p);
  }
}

bool ParticleSystem::Prepare(DrawItem& item) {
  if (particles_.empty()) return false;
  if (texturePath.empty()) {
    loadedTexture_ = nullptr;
    loadedPath_.clear();
  } else if (texturePath.path != loadedPath_) {
    loadedPath_ = texturePath.path;
    loadedTexture_ = Texture::Load(loadedPath_);
  }
  item.texture = loadedTexture_;
  Bounds b;
  for (const Particle& p : particles_) {
    // Quads are not rotated, so half the size on each axis covers them exactly.
    const Vector2 h{p.size * 0.5f, p.size * 0.5f};
    b.Encapsulate(p.position - h);
    b.Encapsulate(p.position + h);
  }
  item.bounds = b;
  return true;
}

void ParticleSystem::Emit(RenderQueue& queue, const DrawItem&) {
  static constexpr Vector2 kUv[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
  for (const Particle& p : particles_) {
    const float h = p.size * 0.5f;
    // Corners run counter-clockwise from the lower left, in the same order as kUv, so the two
    // arrays must change together.
    const Vector2 corners[4] = {p.position + Vector2{-h, -h}, p.position + Vector2{h, -h}, p.position + Vector2{h, h},
                                p.position + Vector2{-h, h}};
    queue.AddQuad(corners, kUv, PackColor(p.color));
  }
  queue.counts.particles += particleCount();
}

}  // namespace engine
