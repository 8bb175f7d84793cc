/*
 * Indexes the files under a root folder by relative path without extension, then answers each
 * request by looking the path up and reading the file found. The root, the index and the parsed
 * templates sit in one process-wide state, so lookups find nothing until SetRoot has run. Text,
 * bytes and assets are read from disk on every call, while templates are parsed once and kept
 * until the root changes or the cache is cleared.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <system_error>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Files that differ only in extension share one key: Data/A.json and Data/A.txt are two entries
// under "Data/A".
struct Entry {
  fs::path file;
  std::string extension;  // lower case, with the dot; empty for none
};

struct ResourceState {
  fs::path root;
  // std::less<> lets a string_view be searched for without first building a std::string.
  std::map<std::string, std::vector<Entry>, std::less<>> index;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
};

ResourceState& State() {
  static ResourceState state;
  return state;
}

// The order is the preference: when both A.json and A.txt exist, Text picks the .json file.
const std::vector<const char*>& Extensions(ResourceKind kind) {
  static const std::vector<const char*> text{".json", ".txt", ".xml", ""};
  static const std::vector<const char*> bytes{".bytes", ".bin", ".json", ".txt", ".xml", ""};
  static const std::vector<const char*> templ{".prefab"};
  static const std::vector<const char*> scene{".scene"};
  static const std::vector<const char*> image{".png", ".svg"};
  static const std::vector<const char*> sound{".wav", ".ogg"};
  static const std::vector<const char*> font{".ttf", ".otf"};
  switch (kind) {
    case ResourceKind::Text: return text;
    case ResourceKind::Bytes: return bytes;
    case ResourceKind::Template: return templ;
    case ResourceKind::Scene: return scene;
    case ResourceKind::Image: return image;
    case ResourceKind::Sound: return sound;
    case ResourceKind::Font: return font;
  }
  return text;
}

// Turns "\UI\Pause" into "UI/Pause". Only leading slashes are dropped; doubled or trailing ones
// stay and will not match a key.
std::string Normalise(std::string_view path) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  while (!p.empty() && p.front() == '/') p.erase(p.begin());
  return p;
}

const Entry* Lookup(std::string_view path, ResourceKind kind) {
  auto& index = State().index;
  // Most paths are already in index form; only others pay for a normalised copy.
  std::string normalised;
  if (path.find('\\') != std::string_view::npos || (!path.empty() && path.front() == '/')) {
    normalised = Normalise(path);
    // `path` now views `normalised`, which is declared outside this block so that it outlives the
    // search below.
    path = normalised;
  }
  auto it = index.find(path);
  if (it == index.end()) return nullptr;
  for (const char* ext : Extensions(kind))
    for (const Entry& e : it->second)
      if (e.extension == ext) return &e;
  return nullptr;
}

bool ReadAll(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

// The old index and templates go before the folder check, so even a failed call invalidates
// pointers obtained from LoadTemplate.
bool Resources::SetRoot(const fs::path& root) {
  ResourceState& s = State();
  s.root = root;
  s.index.clear();
  s.templates.clear();
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return false;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // The iterator's paths start with root as given, so no file system look-up is needed.
    fs::path rel = it->path().lexically_relative(root);
    std::string ext = rel.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    // Only the last extension is cut off: UI/a.b.png gets the key "UI/a.b" and the extension
    // ".png".
    std::string key = (rel.parent_path() / rel.stem()).generic_string();
    s.index[key].push_back({it->path(), ext});
  }
  return true;
}

const fs::path& Resources::Root() { return State().root; }

fs::path Resources::DefaultRoot() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // Without the link to the running binary, the folder is taken relative to the working directory.
  if (ec) return "resources";
  return exe.parent_path() / "resources";
}

bool Resources::Exists(std::string_view path, ResourceKind kind) { return Lookup(path, kind) != nullptr; }

fs::path Resources::FindFile(std::string_view path, ResourceKind kind) {
  const Entry* e = Lookup(path, kind);
  return e ? e->file : fs::path();
}

std::string Resources::SourceName(std::string_view path, ResourceKind kind) {
  const Entry* e = Lookup(path, kind);
  if (!e) return std::string(path);
  std::error_code ec;
  fs::path rel = fs::relative(e->file, State().root, ec);
  return ec ? e->file.string() : rel.generic_string();
}

// Missing and unreadable files both give an empty string, but only the unreadable one logs a
// warning.
std::string Resources::LoadText(std::string_view path, ResourceKind kind) {
  const Entry* e = Lookup(path, kind);
  std::string text;
  if (e && !ReadAll(e->file, text)) Log::Warning("Resources: cannot read " + e->file.string());
  return text;
}

std::vector<uint8_t> Resources::LoadBytes(std::string_view path) {
  std::string text = LoadText(path, ResourceKind::Bytes);
  return {text.begin(), text.end()};
}

nlohmann::json Resources::LoadJson(std::string_view path) {
  std::string text = LoadText(path, ResourceKind::Text);
  // An empty file counts as missing here instead of reaching the parser as a syntax error.
  if (text.empty()) return nullptr;
  return ParseJson(text, SourceName(path, ResourceKind::Text));
}

// The cache owns the result, which stays valid until SetRoot or ClearCache. Keys are normalised,
// so "/Prefabs/A" and "Prefabs\A" share one template. A missing file or a failed parse leaves
// nothing in the cache, so the next call tries again.
const Template* Resources::LoadTemplate(std::string_view path) {
  ResourceState& s = State();
  std::string key = Normalise(path);
  if (auto it = s.templates.find(key); it != s.templates.end()) return it->second.get();
  const Entry* e = Lookup(key, ResourceKind::Template);
  if (!e) return nullptr;
  std::string text;
  if (!ReadAll(e->file, text)) throw ContentError(SourceName(key, ResourceKind::Template) + ": cannot be read");
  auto t = Template::Parse(text, SourceName(key, ResourceKind::Template));
  t->SetResourcePath(key);
  const Template* raw = t.get();
  s.templates.emplace(key, std::move(t));
  return raw;
}

Resources::Asset Resources::LoadAsset(std::string_view path, ResourceKind kind) {
  Asset asset;
  const Entry* e = Lookup(path, kind);
  if (!e) return asset;
  std::string data;
  if (!ReadAll(e->file, data)) return asset;
  asset.bytes.assign(data.begin(), data.end());
  asset.extension = e->extension;
  return asset;
}

std::vector<std::string> Resources::List(std::string_view folder, ResourceKind kind) {
  std::string prefix = Normalise(folder);
  // The added slash keeps "UI" from also matching "UIExtra/Icon".
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  std::vector<std::string> out;
  // The map iterates in key order, which is what makes the result sorted.
  for (auto& [key, entries] : State().index) {
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    if (Lookup(key, kind)) out.push_back(key);
  }
  return out;
}

void Resources::ClearCache() { State().templates.clear(); }

}  // namespace engine
