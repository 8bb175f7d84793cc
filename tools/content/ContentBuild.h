// One content build: mirror content/resources into the output folder, read and check the
// readable tables of content/data against the resources and the game's code, write the
// runtime tables and version.xml, then load every prefab and scene. Offline, content tool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/content/ContentValidation.h"

namespace game::content {

struct BuildOptions {
  std::filesystem::path source;  ///< the content folder: resources/ and data/
  std::filesystem::path output;  ///< the runtime resource folder
  /// Folders of game code whose key-like literals must have localisation rows.
  std::vector<std::filesystem::path> codeFolders;
  std::string versionMajor = "0";
  int32_t buildNumber = 0;
  bool debug = false;
  bool videoAdsTest = false;
};

/// The runtime resources the build writes from content/data (resource names, with the
/// file each is written to).
struct CompiledOutput {
  const char* resource;
  const char* file;
};
const std::vector<CompiledOutput>& CompiledOutputs();

/// Reads every table source below `dataFolder`: Tracks.json, TrackHints.json,
/// Vehicles.json, Constants.json, and the localisation rows of Localization.json followed
/// by Localization/*.json in name order.
ContentSet ReadContent(const std::filesystem::path& dataFolder, Diagnostics& diagnostics);

/// The bytes of each compiled resource, in the order of CompiledOutputs().
std::vector<std::string> CompileContent(const ContentSet& content, const BuildOptions& options);

/// The version document: major text, build number, debug and advertising-test flags.
std::string VersionXml(const std::string& major, int32_t buildNumber, bool debug, bool videoAdsTest);

/// The whole build; prints what it did and every fault; returns the exit code.
int Build(const BuildOptions& options);
/// Reads the constants record with the game's reader and loads every prefab and scene of a
/// resource folder; prints each fault; returns the exit code.
int CheckResources(const std::filesystem::path& folder);

}  // namespace game::content
