// ridgeline-synth: makes the game's sounds from the recipes in content/sounds/.
//   build RECIPES OUT   render every *.json recipe below RECIPES into OUT/<out>.wav,
//                       rewriting only clips whose bytes changed and removing clips no
//                       recipe makes any more
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/synth/Synth.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::fprintf(stderr, "usage: ridgeline-synth build RECIPES OUT   render the sound recipes of RECIPES into OUT\n");
  // Exit status 2 marks a bad command line; a build that fails returns 1.
  return 2;
}

// A file that can't be opened counts as different, so a clip that doesn't exist yet gets written.
bool SameBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return old == bytes;
}

// Writes to a sibling ".tmp" file and renames it over the target, so a failed write leaves the old
// clip as it was. Returns false if the write or the rename fails.
bool WriteAtomic(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  fs::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out errors still hidden in the buffer before the rename; the enclosing
    // block then closes the stream.
    if (!out.flush()) return false;
  }
  fs::rename(temp, file, ec);
  return !ec;
}

int Build(const fs::path& recipes, const fs::path& out) {
  auto began = std::chrono::steady_clock::now();
  std::error_code ec;
  if (!fs::is_directory(recipes, ec)) {
    std::fprintf(stderr, "ridgeline-synth: %s is not a folder\n", recipes.c_str());
    return 1;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(recipes))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory iteration has no specified order; sorting fixes which recipe runs first and so which
  // one a duplicate message blames.
  std::sort(files.begin(), files.end());

  std::map<std::string, std::string> madeBy;  // clip → recipe, to catch two recipes writing one clip
  size_t clips = 0, written = 0;
  for (const fs::path& file : files) {
    try {
      std::ifstream in(file);
      // The last two arguments make the parser throw on bad JSON and accept comments in recipes.
      nlohmann::json json = nlohmann::json::parse(in, nullptr, true, true);
      synth::Recipe recipe = synth::ParseRecipe(json, file.string());
      for (const synth::Variant& v : recipe.variants) {
        // emplace keeps an existing entry, so on a clash `it->second` is still the recipe that
        // claimed the name first, which may be this same file.
        auto [it, fresh] = madeBy.emplace(v.out, file.string());
        if (!fresh) throw std::runtime_error(file.string() + ": \"" + v.out + "\" is made by " + it->second + " too");
        std::vector<uint8_t> bytes = synth::EncodeWav(synth::ToPcm16(synth::Render(recipe, v)), recipe.rate);
        fs::path target = out / (v.out + ".wav");
        ++clips;
        if (SameBytes(target, bytes)) continue;
        if (!WriteAtomic(target, bytes)) throw std::runtime_error("cannot write " + target.string());
        ++written;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "ridgeline-synth: %s\n", e.what());
      return 1;
    }
  }
  // Reached only when every recipe succeeded, since a failure returns above; otherwise madeBy
  // would be incomplete and good clips would be deleted.
  size_t removed = 0;
  if (fs::is_directory(out, ec)) {
    // Paths are gathered first because deleting while iterating could disturb the directory walk.
    std::vector<fs::path> stale;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
      if (!entry.is_regular_file()) continue;
      // Turns a path back into a madeBy key: OUT/engine/idle.wav becomes "engine/idle".
      std::string rel = fs::relative(entry.path(), out).replace_extension().generic_string();
      // Files of other types go as well, leftover ".tmp" files included, so OUT must hold nothing
      // but this tool's clips.
      if (entry.path().extension() != ".wav" || !madeBy.count(rel)) stale.push_back(entry.path());
    }
    for (const fs::path& p : stale) removed += fs::remove(p, ec) ? 1 : 0;
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
  std::printf("ridgeline-synth: %zu recipes, %zu clips (%zu written, %zu removed) in %lld ms\n", files.size(), clips,
              written, removed, static_cast<long long>(ms));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
  return Usage();
}
