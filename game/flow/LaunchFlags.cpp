#include "game/flow/LaunchFlags.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/SystemInfo.h"
#include "game/common/FileUtils.h"
#include "game/common/GlobalVersionController.h"
#include "game/profile/GlobalSettingsHolder.h"
#include "game/race/TrackLaunch.h"
#include "game/services/AdsController.h"

namespace game {

namespace {

// The codes of the six languages the texts are written in.
constexpr const char* kLanguageCodes = "en, ru, es, it, de, fr";

void WarnAboutLanguage() {
  if (!engine::CommandLine::Has("language")) return;
  const std::string given = engine::CommandLine::Get("language");
  const std::string code = engine::SystemInfo::LanguageCodeOf(given);
  // Every code but English's own maps to English when the game does not know it.
  if (code == "en" || GlobalSettingsHolder::DefaultLanguageFor(code) != ELanguage::ENGLISH) return;
  engine::Log::Warning("--language " + given + ": not a language of the game (" + kLanguageCodes +
                       "); the texts are shown in English");
}

}  // namespace

std::optional<std::string> LaunchFlags::Check() {
  if (auto error = TrackLaunch::CheckFlag()) return error;
  if (auto error = AdsController::CheckFlag()) return error;
  if (engine::CommandLine::Has("bot-timeout")) {
    double seconds = 0.0;
    if (auto error = engine::CommandLine::GetNonNegative("bot-timeout", seconds)) return error;
  }
  if (engine::CommandLine::Has("campaign")) {
    long long races = 0;
    if (auto error = engine::CommandLine::GetInt("campaign", races)) return error;
    if (races < 1) return "--campaign: expected a number of races of 1 or more, got " + engine::CommandLine::Get("campaign");
    if (!engine::CommandLine::Has("bot")) return std::string("--campaign needs --bot");
    if (engine::CommandLine::Has("track"))
      return std::string("--campaign plays the tracks the game offers; it takes no --track");
    // Its stdout carries the campaign's JSON lines alone, from the first log line on.
    engine::Log::SetStderr(true);
  }
  WarnAboutLanguage();
  return std::nullopt;
}

std::string LaunchFlags::VersionText(const std::string& fallback) {
  try {
    return "Ridgeline " + Version::Parse(FileUtils::LoadTextFromResources("version.xml")).ToString();
  } catch (const std::exception&) {
    return "Ridgeline " + fallback;
  }
}

}  // namespace game
