// Shared set-up of the moving track object tests: an engine ticked by hand one fixed
// step per frame, objects configured before they wake, and balls tagged "Player" that
// land on them like a car's wheels.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Random.h"

namespace game {

class TrackObjectTest : public testing::Test {
 protected:
  static constexpr double kStep = 0.02;

  void SetUp() override {
    previousRoot_ = engine::Resources::Root();
    ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES));
    engine::Screen::SetSize(1280, 720);
    engine_ = std::make_unique<engine::Engine>();
    engine::Random::Seed(3);
  }
  void TearDown() override {
    engine_.reset();
    engine::Resources::SetRoot(previousRoot_);
  }

  /// `n` frames of one fixed step each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(kStep);
  }
  /// Frames for `seconds` of game time.
  void Run(double seconds) { Steps(static_cast<int>(seconds / kStep + 0.5)); }

  /// An object at `at` whose component T (and whatever `setup` adds) wakes only after
  /// `setup` has set its fields, as a loaded template would.
  template <class T>
  T* Make(engine::Vector2 at, const std::function<void(engine::GameObject&, T&)>& setup = {},
          std::vector<engine::Vector2> edgePoints = {}) {
    engine::GameObject* go = engine::GameObject::Create(typeid(T).name());
    go->SetActive(false);
    go->transform().SetPosition({at.x, at.y, 0.f});
    if (!edgePoints.empty()) go->AddComponent<engine::EdgeCollider2D>()->SetPoints(std::move(edgePoints));
    T* object = go->AddComponent<T>();
    if (setup) setup(*go, *object);
    go->SetActive(true);
    return object;
  }

  /// A ball tagged "Player" dropped from `at`.
  engine::Rigidbody2D* PlayerBall(engine::Vector2 at, float radius = 0.3f) {
    engine::GameObject* go = engine::GameObject::Create("Car");
    go->SetTag("Player");
    go->transform().SetPosition({at.x, at.y, 0.f});
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
    return body;
  }

  std::unique_ptr<engine::Engine> engine_;
  std::filesystem::path previousRoot_;
};

}  // namespace game
