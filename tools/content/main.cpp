// ridgeline-content: turns content/ into the runtime resources and checks them.
//   build SRC OUT   copy SRC/resources into OUT (stale files removed), then check OUT
//   check DIR       load every prefab and scene of a resource folder and report faults
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: ridgeline-content build SRC OUT   compile content folder SRC into resource folder OUT\n"
               "       ridgeline-content check DIR       check every prefab and scene of a resource folder\n");
  return 2;
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (!fs::exists(b, ec) || fs::file_size(a, ec) != fs::file_size(b, ec)) return false;
  return fs::last_write_time(a, ec) <= fs::last_write_time(b, ec);
}

// Mirrors SRC/resources into OUT: copies new and changed files, removes files gone from SRC.
int Build(const fs::path& src, const fs::path& out) {
  fs::path from = src / "resources";
  std::error_code ec;
  if (!fs::is_directory(from, ec)) {
    std::fprintf(stderr, "ridgeline-content: %s is not a folder\n", from.c_str());
    return 1;
  }
  fs::create_directories(out, ec);
  size_t copied = 0, removed = 0;
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
    fs::path rel = fs::relative(it->path(), from);
    fs::path target = out / rel;
    if (it->is_directory()) {
      fs::create_directories(target, ec);
      continue;
    }
    if (SameFile(it->path(), target)) continue;
    fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "ridgeline-content: cannot copy %s: %s\n", it->path().c_str(), ec.message().c_str());
      return 1;
    }
    ++copied;
  }
  std::vector<fs::path> stale;
  for (auto it = fs::recursive_directory_iterator(out); it != fs::recursive_directory_iterator(); ++it)
    if (it->is_regular_file() && !fs::exists(from / fs::relative(it->path(), out))) stale.push_back(it->path());
  for (const fs::path& p : stale) removed += fs::remove(p, ec) ? 1 : 0;
  std::printf("ridgeline-content: %zu files copied, %zu removed\n", copied, removed);
  return 0;
}

int Check(const fs::path& dir) {
  if (!engine::Resources::SetRoot(dir)) {
    std::fprintf(stderr, "ridgeline-content: %s is not a folder\n", dir.c_str());
    return 1;
  }
  engine::Log::SetMinLevel(engine::LogLevel::Warning);
  engine::Engine engine;
  int faults = 0;
  size_t checked = 0;
  for (const std::string& path : engine::Resources::List("", engine::ResourceKind::Template)) {
    try {
      const engine::Template* t = engine::Resources::LoadTemplate(path);
      if (t) engine::ValidateTemplate(*t);
      ++checked;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ++faults;
    }
  }
  for (const std::string& path : engine::Resources::List("Scenes", engine::ResourceKind::Scene)) {
    try {
      std::string source = engine::Resources::SourceName(path, engine::ResourceKind::Scene);
      auto file = engine::ParseJson(engine::Resources::LoadText(path, engine::ResourceKind::Scene), source);
      engine::BuildScene(path, file, source);
      ++checked;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ++faults;
    }
  }
  if (faults) {
    std::fprintf(stderr, "ridgeline-content: %d faulty file(s)\n", faults);
    return 1;
  }
  std::printf("ridgeline-content: %zu prefabs and scenes checked\n", checked);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "build") {
    int rc = Build(args[1], args[2]);
    return rc != 0 ? rc : Check(args[2]);
  }
  if (args.size() == 2 && args[0] == "check") return Check(args[1]);
  return Usage();
}
