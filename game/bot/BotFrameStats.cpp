/*
 * Turns successive readings of the calling thread's CPU clock into frame times and sums them up as
 * JSON. Frame subtracts the previous reading, adds the difference to the histogram of all frames,
 * and then to the regeneration list or the ordinary histogram. Calls must come from one thread,
 * because the clock counts that thread's work alone.
 */
#include "game/bot/BotFrameStats.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>

#include <unistd.h>

namespace game {

namespace {

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

float Quantile(std::vector<float> v, double q) {
  if (v.empty()) return 0.f;
  // Rounds to the nearest rank: four values at q 0.5 give 1.5 + 0.5, index 2, the upper of the
  // middle two.
  const auto at = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
  return v[at];
}

}  // namespace

void BotFrameStats::Histogram::Add(float ms) {
  const auto bin = static_cast<size_t>(std::clamp(ms / kBinMs, 0.f, static_cast<float>(kBins - 1)));
  ++bins[bin];
  ++count;
  max = std::max(max, ms);
}

float BotFrameStats::Histogram::Quantile(double q) const {
  if (count == 0) return 0.f;
  // The rank counts from 1: for 1000 frames at q 0.5 it is 499 + 1 = 500, and the bin where the
  // running sum reaches 500 answers.
  const auto wanted = static_cast<uint64_t>(q * static_cast<double>(count - 1)) + 1;
  uint64_t seen = 0;
  for (size_t i = 0; i < kBins; ++i)
    if ((seen += bins[i]) >= wanted) return (static_cast<float>(i) + 0.5f) * kBinMs;
  return max;
}

long BotFrameStats::ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BotFrameStats::Frame(double raceSeconds, bool regenerated) {
  const double now = ThreadCpuSeconds();
  // The first call has no earlier reading and just sets the base.
  if (lastCpu_ >= 0.0) {
    const auto ms = static_cast<float>((now - lastCpu_) * 1000.0);
    all_.Add(ms);
    if (regenerated) regen_.push_back(ms);
    else ordinary_.Add(ms);
  }
  lastCpu_ = now;
  if (rssAfterMinute_ == 0 && raceSeconds >= 60.0) rssAfterMinute_ = ResidentKiB();
}

std::string BotFrameStats::Json() const {
  const float regenMax = regen_.empty() ? 0.f : *std::max_element(regen_.begin(), regen_.end());
  char line[512];
  std::snprintf(line, sizeof line,
                "{\"frames\":%llu,\"medianMs\":%.3f,\"p999Ms\":%.3f,\"maxMs\":%.3f,\"regenFrames\":%zu,"
                "\"regenMedianMs\":%.3f,\"regenMaxMs\":%.3f,\"ordinaryMedianMs\":%.3f,\"ordinaryMaxMs\":%.3f,"
                "\"rssAfterMinuteKiB\":%ld,\"rssEndKiB\":%ld}",
                static_cast<unsigned long long>(all_.count), all_.Quantile(0.5), all_.Quantile(0.999), all_.max,
                regen_.size(), Quantile(regen_, 0.5), regenMax, ordinary_.Quantile(0.5), ordinary_.max,
                rssAfterMinute_, ResidentKiB());
  return line;
}

}  // namespace game
