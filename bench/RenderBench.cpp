// Cost of a frame of 2,000 sprites of 4 textures: draw calls per frame and the CPU time
// of the whole frame (collect, sort, batch, submit). The null backend always; the GL
// backend in a hidden window when a display is available (run it under xvfb-run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace {

using namespace engine;

constexpr int kSprites = 2000;
constexpr int kTextures = 4;
constexpr double kFrame = 0.001;  // short frames: no fixed steps, only the per-frame path

std::vector<std::unique_ptr<Texture>> MakeTextures() {
  std::vector<std::unique_ptr<Texture>> out;
  for (int t = 0; t < kTextures; ++t) {
    std::vector<uint8_t> px(32 * 32 * 4, 255);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = static_cast<uint8_t>(60 * t);
    out.push_back(std::make_unique<Texture>(32, 32, px, TextureWrap::Clamp, std::string(1, static_cast<char>('a' + t))));
  }
  return out;
}

// Sprites scattered over the view, textures mixed, moving every frame so nothing is cached.
void BuildScene(const std::vector<std::unique_ptr<Texture>>& textures, std::vector<Transform*>& moving) {
  auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
  cam->orthographicSize = 12.f;
  for (int i = 0; i < kSprites; ++i) {
    GameObject* go = GameObject::Create("Sprite");
    go->transform().SetPosition({static_cast<float>(i % 50) * 0.8f - 20.f, static_cast<float>(i / 50) * 0.55f - 11.f, 0.f});
    go->transform().SetLocalRotation(static_cast<float>(i * 13 % 360));
    auto* s = go->AddComponent<SpriteRenderer>();
    s->SetSprite(Sprite::Create(textures[static_cast<size_t>((i * 7 + i / 5) % kTextures)].get(), {}, {0.5f, 0.5f}, 64.f));
    moving.push_back(&go->transform());
  }
}

// frame_cpu_us: the engine frame (render hook included, GL submission too); present_us:
// the swap, where a GL driver finishes the frame.
void RunFrames(benchmark::State& state, Engine& engine, std::vector<Transform*>& moving, Window* window) {
  using Clock = std::chrono::steady_clock;
  engine.Frame(kFrame);
  double frameUs = 0.0, presentUs = 0.0;
  for (auto _ : state) {
    for (size_t i = 0; i < moving.size(); i += 7) moving[i]->Rotate(1.f);
    const auto start = Clock::now();
    engine.Frame(kFrame);
    const auto drawn = Clock::now();
    if (window) window->Present();
    frameUs += std::chrono::duration<double, std::micro>(drawn - start).count();
    presentUs += std::chrono::duration<double, std::micro>(Clock::now() - drawn).count();
  }
  const RenderStats& s = Renderer::Current().stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["sprites"] = s.sprites;
  state.counters["triangles"] = s.triangles;
  state.counters["frame_cpu_us"] = benchmark::Counter(frameUs, benchmark::Counter::kAvgIterations);
  if (window) state.counters["present_us"] = benchmark::Counter(presentUs, benchmark::Counter::kAvgIterations);
}

void BM_Sprites2000Null(benchmark::State& state) {
  Log::SetStdout(false);
  Screen::SetSize(1280, 720);
  auto textures = MakeTextures();
  std::vector<Transform*> moving;
  {
    Engine engine;
    Renderer::Install(engine, nullptr);
    BuildScene(textures, moving);
    RunFrames(state, engine, moving, nullptr);
  }
}
BENCHMARK(BM_Sprites2000Null)->Unit(benchmark::kMicrosecond);

void BM_Sprites2000Gl(benchmark::State& state) {
  Log::SetStdout(false);
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display; run under xvfb-run");
    for (auto _ : state) {
    }
    return;
  }
  Window window;
  WindowSettings settings;
  settings.hidden = true;
  if (auto error = window.Open(settings)) {
    state.SkipWithError(error->c_str());
    for (auto _ : state) {
    }
    return;
  }
  auto textures = MakeTextures();
  std::vector<Transform*> moving;
  {
    Engine engine;
    if (Renderer::Install(engine, &window).isNull()) {
      state.SkipWithError("the GL backend did not start");
      for (auto _ : state) {
      }
      return;
    }
    BuildScene(textures, moving);
    RunFrames(state, engine, moving, &window);
  }
}
BENCHMARK(BM_Sprites2000Gl)->Unit(benchmark::kMicrosecond);

}  // namespace
