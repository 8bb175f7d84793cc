/*
 * Reads the version record from a text resource and keeps it on the live component, which the
 * static functions reach through the instance pointer. Awake has to run before Load, because Load
 * throws without an instance. Callbacks that arrive before a version is held wait in a static
 * event; Load and UseVersion store the version first, then raise the event and clear it.
 */
#include "game/common/GlobalVersionController.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include <pugixml.hpp>

#include "engine/core/Fields.h"
#include "game/common/FileUtils.h"
#include "game/common/GameLog.h"

namespace game {

RIDGELINE_COMPONENT(GlobalVersionController);

namespace {

bool ParseBool(std::string text, const char* element) {
  // Works on its own copy, so "True" matches and the error text quotes the lower-cased value. The
  // unsigned char parameter matters: tolower is undefined for negative char values.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  if (text == "true") return true;
  if (text == "false") return false;
  throw std::runtime_error(std::string("version.xml: <") + element + "> must be True or False, got \"" + text + "\"");
}

}  // namespace

std::string Version::ToString() const {
  std::string s = major + " (" + std::to_string(minor) + ")";
  if (debug) s += " (DEBUG)";
  if (videoAdsTest) s += " (ADS TEST)";
  return s;
}

Version Version::Parse(std::string_view xml) {
  pugi::xml_document doc;
  pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
  if (!result)
    throw std::runtime_error(std::string("version.xml: ") + result.description() + " at offset " +
                             std::to_string(result.offset));
  // Absent elements keep the defaults, unknown names are ignored, and a repeated element
  // overwrites the earlier one.
  Version v;
  for (pugi::xml_node e : doc.document_element().children()) {
    if (e.type() != pugi::node_element) continue;
    std::string_view name = e.name();
    std::string text = e.text().get();
    if (name == "major") {
      v.major = text;
    } else if (name == "minor") {
      int32_t n = 0;
      auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
      // from_chars stops at the first character that does not fit: "12a" yields 12 with p on the
      // "a", so p must also have reached the end. An out-of-range number is caught through ec.
      if (ec != std::errc() || p != text.data() + text.size() || text.empty())
        throw std::runtime_error("version.xml: <minor> must be a whole number, got \"" + text + "\"");
      v.minor = n;
    } else if (name == "debug") {
      v.debug = ParseBool(text, "debug");
    } else if (name == "videoAdsTest") {
      v.videoAdsTest = ParseBool(text, "videoAdsTest");
    }
  }
  return v;
}

void GlobalVersionController::Awake() { instance = this; }

void GlobalVersionController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

const Version* GlobalVersionController::CurrentVersion() {
  static const Version empty;
  if (!instance) return &empty;
  // The pointer leads into the component, so it must not be kept after the controller is
  // destroyed.
  return instance->currentVersion ? &*instance->currentVersion : nullptr;
}

void GlobalVersionController::RunAfterInitialize(std::function<void()> action) {
  if (!action) return;
  if (instance && instance->currentVersion) {
    action();
    return;
  }
  onInitialized.Add(&onInitialized, std::move(action));
}

void GlobalVersionController::Load() {
  if (!instance) throw std::runtime_error("instance is null");
  std::string text = FileUtils::LoadTextFromResources("version.xml");
  if (text.empty()) throw std::runtime_error("empty xml file in resource path version.xml");
  GameLog& log = GameLog::GetLogger<GlobalVersionController>();
  try {
    // A parse error leaves the previous version in place, since the assignment happens only after
    // Parse returns.
    instance->currentVersion = Version::Parse(text);
    onInitialized.Raise();
    onInitialized.Clear();
  } catch (...) {
    // Logs whatever is held now: the old version or nothing after a parse error, the new one when
    // a callback threw.
    log.Info("Load: version " + (instance->currentVersion ? instance->currentVersion->ToString() : std::string()));
    throw;
  }
  log.Info("Load: version " + instance->currentVersion->ToString());
}

void GlobalVersionController::UseVersion(const Version& version) {
  if (!instance) return;
  instance->currentVersion = version;
  onInitialized.Raise();
  onInitialized.Clear();
}

}  // namespace game
