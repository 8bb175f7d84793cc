// ridgeline-content: turns content/ into the runtime resources, checks them, and shows
// compiled tables in readable form.
//   build SRC OUT [options]   copy SRC/resources into OUT (stale files removed), check and
//                             compile the tables of SRC/data into OUT, write OUT/version.xml,
//                             then check the constants and every prefab and scene of OUT
//   check DIR                 read the constants as the game does and load every prefab
//                             and scene of a resource folder
//   dump FILE --table KIND    print a compiled table as JSON (tracks|hints|vehicles|localization)
//   track FILE DATA [--scene OUT]  compile one track source against the catalogue of the
//                             data folder DATA; print its figures, or write its scene
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "tools/content/ContentBuild.h"
#include "tools/content/TableDump.h"
#include "tools/content/TrackCompiler.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: ridgeline-content build SRC OUT [--code DIR]... [--version-major TEXT]\n"
               "                               [--build-number N | --build-number-file FILE] [--debug] [--ads-test]\n"
               "       ridgeline-content check DIR\n"
               "       ridgeline-content dump FILE --table tracks|hints|vehicles|localization\n"
               "       ridgeline-content track FILE.track DATA [--scene OUT]\n"
               "       ridgeline-content paths CONTENT [--tracks OUT]\n");
  return 2;
}

bool ParseNumber(const std::string& text, int32_t& out) {
  try {
    size_t used = 0;
    long value = std::stol(text, &used);
    if (used != text.size() || value < 0 || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int RunBuild(const std::vector<std::string>& args) {
  game::content::BuildOptions options;
  options.source = args[1];
  options.output = args[2];
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--debug") {
      options.debug = true;
    } else if (a == "--ads-test") {
      options.videoAdsTest = true;
    } else if (a == "--code" && hasValue) {
      options.codeFolders.emplace_back(args[++i]);
    } else if (a == "--version-major" && hasValue) {
      options.versionMajor = args[++i];
    } else if (a == "--build-number" && hasValue) {
      if (!ParseNumber(args[++i], options.buildNumber)) {
        std::fprintf(stderr, "ridgeline-content: --build-number needs a whole number, got \"%s\"\n", args[i].c_str());
        return 2;
      }
    } else if (a == "--build-number-file" && hasValue) {
      std::string text;
      const std::string& file = args[++i];
      if (!engine::files::ReadFile(file, text)) {
        std::fprintf(stderr, "ridgeline-content: cannot read the build number file %s\n", file.c_str());
        return 1;
      }
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
      if (!ParseNumber(text, options.buildNumber)) {
        std::fprintf(stderr, "%s: expected a whole number, got \"%s\"\n", file.c_str(), text.c_str());
        return 1;
      }
    } else {
      return Usage();
    }
  }
  return game::content::Build(options);
}

int RunDump(const std::vector<std::string>& args) {
  std::string file, table;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--table" && i + 1 < args.size())
      table = args[++i];
    else if (file.empty())
      file = args[i];
    else
      return Usage();
  }
  auto kind = game::content::TableKindByName(table);
  if (file.empty() || !kind) return Usage();
  std::string bytes;
  if (!engine::files::ReadFile(file, bytes)) {
    std::fprintf(stderr, "%s: missing or unreadable\n", file.c_str());
    return 1;
  }
  try {
    auto records = game::content::DumpTable(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), *kind, file);
    std::fputs(game::content::FormatDump(records).c_str(), stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

int RunTrack(const std::vector<std::string>& args) {
  if (args.size() != 3 && !(args.size() == 5 && args[3] == "--scene")) return Usage();
  game::content::Diagnostics diagnostics;
  game::content::ContentSet content = game::content::ReadContent(args[2], diagnostics);
  std::string text;
  if (!engine::files::ReadFile(args[1], text)) {
    std::fprintf(stderr, "%s: missing or unreadable\n", args[1].c_str());
    return 1;
  }
  const std::string stem = fs::path(args[1]).stem().string();
  game::content::TrackRecordInfo info;
  for (const auto& row : content.tracks)
    if (row.value.SceneName == stem)
      info = {row.value.Id, row.value.Pack, row.value.SceneName, row.value.Pack >= 1 && row.value.Pack <= 3};
  if (!info.id) diagnostics.Error(args[1], 1, "no track record has the scene " + stem);
  auto source = game::content::ParseTrack(text, args[1], diagnostics);
  std::optional<game::content::CompiledTrack> track;
  if (source && info.id) track = game::content::CompileTrack(*source, info, diagnostics);
  if (!diagnostics.Empty() || !track) {
    diagnostics.Print();
    return 1;
  }
  const game::content::TrackGeometry g = game::content::BuildGeometry(*source);
  std::printf("%s: road %.0f to %.0f, start %.1f, finish %.1f, %zu pits, %d checkpoints, %zu objects\n", stem.c_str(),
              g.StartX(), g.EndX(), track->startX, track->finishX, g.pits.size(), track->checkpoints,
              source->objects.size());
  if (args.size() == 5) engine::files::WriteFileAtomic(args[4], track->scene.dump(1) + "\n");
  return 0;
}

// Every path of CONTENT/paths with its figures, then the heights of one cycle of play;
// with --tracks, each path laid on a small track of its own (OUT/GeneratedPath<N>.scene),
// to drive one path alone in the game in place of a track's scene.
int RunPaths(const std::vector<std::string>& args) {
  if (args.size() != 2 && !(args.size() == 4 && args[2] == "--tracks")) return Usage();
  const fs::path content = args[1];
  game::content::Diagnostics diagnostics;
  const game::content::ContentSet set = game::content::ReadContent(content / "data", diagnostics);
  const auto paths = game::content::CompilePathFolder(content / "paths", set, diagnostics);
  if (!diagnostics.Empty()) {
    diagnostics.Print();
    return 1;
  }
  float cycle = 0.f;
  for (const auto& p : paths) {
    std::printf("%s/%s: %s, %s, road %.1f, rise %+.1f, %d pits, %zu objects\n", p.info.folder.c_str(),
                p.info.Name().c_str(), p.source.theme.c_str(), p.source.difficulty.c_str(), p.length, p.rise, p.pits,
                p.source.objects.size());
    if (p.info.folder == game::content::kPathFolders[0]) cycle += p.rise;
    if (args.size() == 4) {
      constexpr float kLeadIn = 40.f;
      const auto track = game::content::PathAsTrack(p.source, kLeadIn, p.length);
      fs::create_directories(args[3]);
      engine::files::WriteFileAtomic(fs::path(args[3]) / (p.info.Name() + ".scene"), track.scene.dump(1) + "\n");
    }
  }
  std::printf("one cycle of %s rises %+.1f\n", game::content::kPathFolders[0], cycle);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 3 && args[0] == "build") return RunBuild(args);
  if (args.size() == 2 && args[0] == "check") return game::content::CheckResources(args[1]);
  if (args.size() >= 2 && args[0] == "dump") return RunDump(args);
  if (args.size() >= 3 && args[0] == "track") return RunTrack(args);
  if (args.size() >= 2 && args[0] == "paths") return RunPaths(args);
  return Usage();
}
