// The sprite-sheet regions prefabs and scenes ask for: an Image whose spriteRegion is not
// a region of its sheet's sidecar (or whose sheet has no readable sidecar) is a fault
// naming the file, the line and the region, so a misspelt name fails the build instead of
// drawing a plain box. Offline, content tool only.
#pragma once

#include <filesystem>

#include "tools/content/SourceFile.h"

namespace game::content {

/// Every .prefab and .scene file below the resource folder `resources`.
void CheckSheetRegions(const std::filesystem::path& resources, Diagnostics& diagnostics);
/// One parsed prefab or scene; sidecars are read below `resources`.
void CheckSheetRegions(const SourceFile& file, const std::filesystem::path& resources, Diagnostics& diagnostics);

}  // namespace game::content
