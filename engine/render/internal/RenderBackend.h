// Private to engine/render: what a drawing backend does with a frame. The OpenGL 3.3
// backend draws into the window; the null backend, for headless runs and tests, draws
// nothing and reads nothing. Sorting, batching and counting happen before either sees
// the frame, so both report identical figures. Frame clock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class RenderQueue;
class Texture;
class Window;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool isNull() const = 0;
  /// Starts the frame: viewport of `width`×`height` pixels cleared to `clear`.
  virtual void BeginFrame(int width, int height, Color clear) = 0;
  /// Draws every batch of the queue; `viewProjection` is a column-major 4×4 matrix.
  virtual void Draw(const float viewProjection[16], const RenderQueue& queue) = 0;
  /// Called by a texture being destroyed that this backend uploaded.
  virtual void ForgetTexture(const Texture& texture) = 0;
  /// The frame drawn so far, RGBA rows from the top; false when there is no picture.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
};

std::unique_ptr<RenderBackend> MakeNullBackend();
/// Null with an error logged when the context cannot run the shaders.
std::unique_ptr<RenderBackend> MakeGlBackend(Window& window);

}  // namespace engine
