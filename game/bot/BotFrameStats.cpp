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
  const auto at = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
  return v[at];
}

}  // namespace

long BotFrameStats::ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BotFrameStats::Frame(double raceSeconds, bool regenerated) {
  const double now = ThreadCpuSeconds();
  if (lastCpu_ >= 0.0) {
    if (regenerated) regenFrames_.push_back(frames_.size());
    frames_.push_back(static_cast<float>((now - lastCpu_) * 1000.0));
  }
  lastCpu_ = now;
  if (rssAfterMinute_ == 0 && raceSeconds >= 60.0) rssAfterMinute_ = ResidentKiB();
}

std::string BotFrameStats::Json() const {
  std::vector<float> regen, ordinary;
  size_t next = 0;
  for (size_t i = 0; i < frames_.size(); ++i) {
    const bool isRegen = next < regenFrames_.size() && regenFrames_[next] == i;
    (isRegen ? regen : ordinary).push_back(frames_[i]);
    if (isRegen) ++next;
  }
  const float maxMs = frames_.empty() ? 0.f : *std::max_element(frames_.begin(), frames_.end());
  const float regenMax = regen.empty() ? 0.f : *std::max_element(regen.begin(), regen.end());
  char line[512];
  std::snprintf(line, sizeof line,
                "{\"frames\":%zu,\"medianMs\":%.3f,\"p999Ms\":%.3f,\"maxMs\":%.3f,\"regenFrames\":%zu,"
                "\"regenMedianMs\":%.3f,\"regenMaxMs\":%.3f,\"ordinaryMedianMs\":%.3f,\"ordinaryMaxMs\":%.3f,"
                "\"rssAfterMinuteKiB\":%ld,\"rssEndKiB\":%ld}",
                frames_.size(), Quantile(frames_, 0.5), Quantile(frames_, 0.999), maxMs, regen.size(),
                Quantile(regen, 0.5), regenMax, Quantile(ordinary, 0.5),
                ordinary.empty() ? 0.f : *std::max_element(ordinary.begin(), ordinary.end()), rssAfterMinute_,
                ResidentKiB());
  return line;
}

}  // namespace game
