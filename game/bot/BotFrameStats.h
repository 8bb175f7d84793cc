// `--bot-frame-stats`: the main thread's CPU time of every frame of a bot run, with the
// frames in which the generated track regenerated marked, and the process's resident
// memory after the first minute of race and at the end. Printed as one JSON line when
// the run ends. The frames go into fixed histograms (5 µs bins), so the measuring does
// not grow the memory it measures. Frame clock; main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

class BotFrameStats {
 public:
  /// Once per frame: closes the frame that ended now. `regenerated` marks it.
  void Frame(double raceSeconds, bool regenerated);
  /// {"frames":N,"medianMs":..,"maxMs":..,"p999Ms":..,"regenFrames":K,"regenMedianMs":..,
  ///  "regenMaxMs":..,"ordinaryMedianMs":..,"rssAfterMinuteKiB":..,"rssEndKiB":..}
  std::string Json() const;

  /// The process's resident set in KiB (Linux), 0 where it cannot be read.
  static long ResidentKiB();

 private:
  struct Histogram {
    static constexpr float kBinMs = 0.005f;
    static constexpr size_t kBins = 20000;  // up to 100 ms; slower frames count in the last bin
    std::array<uint32_t, kBins> bins{};
    uint64_t count = 0;
    float max = 0.f;
    void Add(float ms);
    /// The bin's middle at quantile q of the frames added.
    float Quantile(double q) const;
  };

  double lastCpu_ = -1.0;
  Histogram all_, ordinary_;
  std::vector<float> regen_;  ///< few: one a regeneration
  long rssAfterMinute_ = 0;
};

}  // namespace game
