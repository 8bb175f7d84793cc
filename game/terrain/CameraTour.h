// The sandboxes' camera tour: it holds at each view, then pans to the next with an eased
// start and stop, round and round. The owner keeps the views and the timings (its own
// fields) and moves the camera; unscaled time, so a paused game still tours.
#pragma once

#include <algorithm>
#include <cstddef>

namespace game {

class CameraTour {
 public:
  /// This frame of the tour: a pan from view `from` to view `to`, eased to `blend`
  /// (0 to 1), while `moving`; `arrived` on the frame the pan ends at `to`.
  struct Step {
    size_t from = 0, to = 0;
    float blend = 0.f;
    bool moving = false;
    bool arrived = false;
  };

  /// Holds at view `i` from now on.
  void ArriveAt(size_t i) {
    view_ = i;
    clock_ = 0.f;
    moving_ = false;
  }

  /// Advances by `dt` seconds over `count` views (at least 2).
  Step Advance(float dt, size_t count, float holdSeconds, float panSeconds) {
    Step s{view_, (view_ + 1) % count};
    clock_ += dt;
    if (!moving_) {
      if (clock_ < holdSeconds) return s;
      moving_ = true;
      clock_ = 0.f;
    }
    const float t = std::min(clock_ / std::max(panSeconds, 1e-3f), 1.f);
    s.moving = true;
    s.blend = t * t * (3.f - 2.f * t);
    if (t >= 1.f) {
      ArriveAt(s.to);
      s.arrived = true;
    }
    return s;
  }

 private:
  size_t view_ = 0;
  float clock_ = 0.f;
  bool moving_ = false;
};

}  // namespace game
