// `--bot-frame-stats`: the main thread's CPU time of every frame of a bot run, with the
// frames in which the generated track regenerated marked, and the process's resident
// memory after the first minute of race and at the end. Printed as one JSON line when
// the run ends. Frame clock; main thread.
#pragma once

#include <cstddef>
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
  double lastCpu_ = -1.0;
  std::vector<float> frames_;
  std::vector<size_t> regenFrames_;
  long rssAfterMinute_ = 0;
};

}  // namespace game
