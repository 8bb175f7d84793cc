// ParticleSystem: CPU particles simulated in world space on the frame's scaled time and
// drawn as batched quads. Emission in bursts and at a rate over time, for a duration
// that may loop, from a point, a box or a mesh's vertices or triangles; lifetime,
// start speed, size and colour drawn from ranges; gravity; size and colour over life
// as lists of keys. Random draws come from engine::Random, so a seeded run repeats.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/RendererComponent.h"

namespace engine {

class Mesh;
class Texture;

/// A value drawn uniformly between min and max, both included.
struct FloatRange {
  float min = 1.f;
  float max = 1.f;
  void Fields(FieldVisitor& v) {
    v("min", min);
    v("max", max);
  }
};

/// A key of a curve over normalised life (0 at birth, 1 at death), linear in between.
struct CurveKey {
  float time = 0.f;
  float value = 1.f;
  void Fields(FieldVisitor& v) {
    v("time", time);
    v("value", value);
  }
};

struct ColorKey {
  float time = 0.f;
  Color color;
  void Fields(FieldVisitor& v) {
    v("time", time);
    v("color", color);
  }
};

struct ParticleBurst {
  /// Seconds into each cycle.
  float time = 0.f;
  int count = 10;
  void Fields(FieldVisitor& v) {
    v("time", time);
    v("count", count);
  }
};

enum class ParticleShape { Point, Box, MeshVertices, MeshTriangles };

struct Particle {
  Vector2 position;  ///< world
  Vector2 velocity;  ///< world units per second
  float age = 0.f;
  float lifetime = 1.f;
  float startSize = 1.f;
  float size = 1.f;
  Color startColor;
  Color color;
};

/// Linear between keys sorted by time; flat beyond the ends; 1 without keys.
float EvaluateCurve(const std::vector<CurveKey>& keys, float time);
/// Linear between keys sorted by time; flat beyond the ends; white without keys.
Color EvaluateGradient(const std::vector<ColorKey>& keys, float time);

class ParticleSystem : public RendererComponent {
 public:
  /// Seconds of one emission cycle.
  float duration = 5.f;
  bool looping = true;
  bool playOnAwake = true;
  FloatRange startLifetime{5.f, 5.f};
  FloatRange startSpeed{5.f, 5.f};
  FloatRange startSize{1.f, 1.f};
  Color startColor;
  /// Multiplies 9.81 units/s² downwards.
  float gravityModifier = 0.f;
  int maxParticles = 1000;
  /// Particles per second while emitting.
  float rateOverTime = 10.f;
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Point;
  /// Box shape size, centred on the object.
  Vector2 boxSize{1.f, 1.f};
  /// Emission direction in degrees (0 along +x, 90 up), turned with the object.
  float angle = 90.f;
  /// Spread of directions around `angle`, in degrees; 360 is every direction.
  float arc = 360.f;
  /// Multiplies startSize over life.
  std::vector<CurveKey> sizeOverLifetime;
  /// Multiplies startColor over life.
  std::vector<ColorKey> colorOverLifetime;
  ResourcePath texturePath;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  /// Starts emitting from the beginning of a cycle; no effect while already emitting.
  void Play();
  /// Stops emitting; live particles play out their lives.
  void Stop();
  /// Removes every live particle.
  void Clear();
  /// Emits `count` particles now, playing or not (up to maxParticles).
  void Emit(int count);
  /// Advances the simulation; Update calls it with the frame's scaled delta.
  void Simulate(float deltaTime);

  /// Emitting, or a finished cycle whose particles still live; false after Stop.
  bool isPlaying() const;
  bool isEmitting() const { return emitting_; }
  /// Emitting or with live particles.
  bool IsAlive() const { return emitting_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Seconds into the current cycle.
  float time() const { return time_; }

  /// Emits from this mesh's vertices or triangles (not owned); null uses the
  /// MeshRenderer's mesh on the same object.
  void SetShapeMesh(const Mesh* mesh) { shapeMesh_ = mesh; }

 protected:
  bool Prepare(DrawItem& item) override;
  void Emit(RenderQueue& queue, const DrawItem& item) override;

 private:
  void EmitDuring(float from, float to);
  Vector2 ShapePoint(const Mesh* mesh);
  const Mesh* EmissionMesh() const;

  std::vector<Particle> particles_;
  const Mesh* shapeMesh_ = nullptr;
  const Texture* loadedTexture_ = nullptr;
  std::string loadedPath_;
  float time_ = 0.f;
  float rateCarry_ = 0.f;
  bool emitting_ = false;
  bool playing_ = false;
};

}  // namespace engine
