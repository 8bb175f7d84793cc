/*
 * Looks up the sprite regions named in prefab and scene JSON in the sheets' sidecars and adds a
 * fault for each one not found. The folder overload collects the files, parses each into a
 * SourceFile and hands it to the single-file overload, which walks the tree with a fresh
 * RegionCheck. Sheets are cached in that RegionCheck, so a sidecar is read once per prefab or
 * scene, not once per run.
 */
#include "tools/content/SheetRegionCheck.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/render/SpriteSheet.h"

namespace fs = std::filesystem;

namespace game::content {

namespace {

class RegionCheck {
 public:
  RegionCheck(const SourceFile& file, const fs::path& resources, Diagnostics& d) : file_(file), root_(resources), d_(d) {}

  // Visits the whole tree, so an Image is found at any depth. The JSON pointer is built up
  // alongside because LineOf needs it to place a fault.
  void Walk(const nlohmann::json& node, const std::string& pointer) {
    if (node.is_array()) {
      for (size_t k = 0; k < node.size(); ++k) Walk(node[k], ChildPointer(pointer, k));
      return;
    }
    if (!node.is_object()) return;
    // A node without "type" gives null here, which does not equal "Image"; its children are
    // visited either way.
    if (node.value("type", nlohmann::json()) == "Image") Image(node, pointer);
    for (auto it = node.begin(); it != node.end(); ++it) Walk(*it, ChildPointer(pointer, it.key()));
  }

 private:
  void Image(const nlohmann::json& component, const std::string& pointer) {
    const auto fields = component.find("fields");
    if (fields == component.end() || !fields->is_object()) return;
    const auto region = fields->find("spriteRegion");
    const auto path = fields->find("spritePath");
    // An instance that only renames the region of its template's sheet is not checked here.
    if (region == fields->end() || !region->is_string() || region->get<std::string>().empty() ||
        path == fields->end() || !path->is_string())
      return;
    const std::string name = region->get<std::string>(), sheetPath = path->get<std::string>();
    const engine::SpriteSheet& sheet = Sheet(sheetPath);
    if (sheet.Find(name)) return;
    const int line = file_.LineOf(ChildPointer(ChildPointer(pointer, "fields"), "spriteRegion"));
    d_.Error(file_.Name(), line,
             "Image region \"" + name + "\" is not in the sheet " + sheetPath + ": " +
                 (sheet.error().empty() ? sheetPath + ".json has no such region" : sheet.error()));
  }

  // A sheet that failed to load is cached too, so the next Image does not retry the read. The
  // returned reference survives later inserts because std::map does not move its elements.
  const engine::SpriteSheet& Sheet(const std::string& path) {
    auto it = sheets_.find(path);
    if (it != sheets_.end()) return it->second;
    return sheets_.emplace(path, Read(path)).first->second;
  }
  engine::SpriteSheet Read(const std::string& path) const {
    using engine::SpriteSheet;
    std::string text;
    // The extension is appended, not substituted: spritePath "UI/icons" is read from
    // "UI/icons.json" below the root.
    if (!engine::files::ReadFile(root_ / (path + ".json"), text))
      return SpriteSheet::Unreadable(path, "no sidecar " + path + ".json beside the image");
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return SpriteSheet::Unreadable(path, path + ".json is not valid JSON");
    SpriteSheet sheet = SpriteSheet::Parse(path, json);
    // Image prints error() as it stands, so a parse error is wrapped again with the sidecar's name
    // in front.
    return sheet.error().empty() ? sheet : SpriteSheet::Unreadable(path, path + ".json: " + sheet.error());
  }

  const SourceFile& file_;
  fs::path root_;
  Diagnostics& d_;
  std::map<std::string, engine::SpriteSheet> sheets_;
};

}  // namespace

void CheckSheetRegions(const SourceFile& file, const fs::path& resources, Diagnostics& diagnostics) {
  RegionCheck(file, resources, diagnostics).Walk(file.Root(), "");
}

void CheckSheetRegions(const fs::path& resources, Diagnostics& diagnostics) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(resources, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
    const std::string ext = it->path().extension().string();
    if (it->is_regular_file() && (ext == ".prefab" || ext == ".scene")) files.push_back(it->path());
  }
  // Directory iteration has no set order; sorting keeps the faults in the same order from run to
  // run.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::string text;
    if (!engine::files::ReadFile(f, text)) continue;
    try {
      // The constructor throws on malformed JSON, so the try sits inside the loop and one bad file
      // does not end the check.
      CheckSheetRegions(SourceFile(fs::relative(f, resources).generic_string(), std::move(text)), resources, diagnostics);
    } catch (const std::exception&) {
      // Malformed prefabs are reported, with their place, by the resource check.
    }
  }
}

}  // namespace game::content
