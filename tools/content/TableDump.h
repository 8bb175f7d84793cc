// Reading a compiled data table back into its readable JSON form: `ridgeline-content dump`
// and the round-trip checks use it. Reads exactly like the game (the same record readers),
// and refuses what the game would refuse: a short table, bytes after the last record, a
// negative count or a repeated id or key. Offline, content tool only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::content {

enum class TableKind { Tracks, Hints, Vehicles, Localization };

/// "tracks", "hints", "vehicles", "localization"; nullopt for anything else.
std::optional<TableKind> TableKindByName(std::string_view name);

/// The records of a table as a JSON array, in file order.
/// @throws game::BinaryTableError (the reader's error) or std::runtime_error for a table
/// the game would refuse; `source` names the table in the messages.
nlohmann::ordered_json DumpTable(std::span<const uint8_t> bytes, TableKind kind, const std::string& source);

/// One record a line, so dumps diff like the sources.
std::string FormatDump(const nlohmann::ordered_json& records);

}  // namespace game::content
