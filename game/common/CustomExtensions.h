// Two generic helpers the game uses everywhere: fetching-or-adding a component on a
// scene object, and the in-place shuffle behind the generated track's path order and
// the vehicle roulette. The shuffle draws from the engine's one shared generator, so a
// seeded run shuffles the same way every time. Main thread only; no clock.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Random.h"

namespace game {

class CustomExtensions {
 public:
  /// `go`'s component of type T, adding a new one when it has none; null for a null object.
  template <class T>
  static T* GetOrAddComponent(engine::GameObject* go) {
    if (!go) {
      engine::Log::Error("GetOrAddComponent: no object to look on");
      return nullptr;
    }
    if (T* component = go->GetComponent<T>()) return component;
    return go->AddComponent<T>();
  }

  /// Fisher–Yates from the back. The order of draws is part of the game's determinism
  /// (replays and seeded runs rebuild the same track), so this loop must not change.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    auto n = static_cast<int>(list.size());
    while (n > 1) {
      const int k = engine::Random::Range(0, n);
      n = n - 1;
      using std::swap;
      swap(list[k], list[n]);
    }
  }
};

}  // namespace game
