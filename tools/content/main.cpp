// ridgeline-content: turns content/ into the runtime resources and checks them.
//   build SRC OUT   copy SRC/resources into OUT (stale files removed), compile the tables
//                   of SRC/data into OUT/Data, then check OUT
//   check DIR       load every prefab and scene of a resource folder and report faults
#include <cstdio>
#include <set>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/flow/BinaryTable.h"

namespace fs = std::filesystem;

namespace {

// Outputs the compiler writes, which the mirror of content/resources leaves alone.
constexpr const char* kCompiledLocalization = "Data/Localization.bytes";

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
    if (it->is_regular_file() && !fs::exists(from / fs::relative(it->path(), out)) &&
        fs::relative(it->path(), out) != fs::path(kCompiledLocalization))
      stale.push_back(it->path());
  for (const fs::path& p : stale) removed += fs::remove(p, ec) ? 1 : 0;
  std::printf("ridgeline-content: %zu files copied, %zu removed\n", copied, removed);
  return 0;
}

// content/data/Localization.json: [{"key", "ru", "en", "es", "it", "de", "fr"}, ...] in table order.
int CompileLocalization(const fs::path& source, const fs::path& out) {
  std::string text;
  if (!engine::files::ReadFile(source, text)) return 0;  // no table yet
  try {
    nlohmann::json rows = engine::ParseJson(text, source.string());
    if (!rows.is_array()) throw engine::ContentError(source.string() + ": expected an array of texts");
    std::vector<game::LocaleEntry> entries;
    std::set<std::string> keys;
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto& row = rows[i];
      std::string where = source.string() + ": [" + std::to_string(i) + "]";
      if (!row.is_object()) throw engine::ContentError(where + ": expected an object");
      auto field = [&](const char* name) {
        auto it = row.find(name);
        if (it == row.end()) return std::string();
        if (!it->is_string()) throw engine::ContentError(where + ": \"" + name + "\" must be a string");
        return it->get<std::string>();
      };
      for (auto it = row.begin(); it != row.end(); ++it)
        if (std::string k = it.key(); k != "key" && k != "ru" && k != "en" && k != "es" && k != "it" && k != "de" && k != "fr")
          throw engine::ContentError(where + ": unknown column \"" + k + "\"");
      game::LocaleEntry e{field("key"), field("ru"), field("en"), field("es"), field("it"), field("de"), field("fr")};
      if (e.Key.empty()) throw engine::ContentError(where + ": a text needs a \"key\"");
      if (!keys.insert(e.Key).second) throw engine::ContentError(where + ": the key \"" + e.Key + "\" appears twice");
      entries.push_back(std::move(e));
    }
    game::BinaryTableWriter writer;
    game::LocalizedAssets::Write(entries, writer);
    const auto& bytes = writer.Bytes();
    engine::files::WriteFileAtomic(out, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::printf("ridgeline-content: %zu texts compiled into %s\n", entries.size(), out.filename().c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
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
    if (rc == 0) rc = CompileLocalization(fs::path(args[1]) / "data/Localization.json", fs::path(args[2]) / kCompiledLocalization);
    return rc != 0 ? rc : Check(args[2]);
  }
  if (args.size() == 2 && args[0] == "check") return Check(args[1]);
  return Usage();
}
