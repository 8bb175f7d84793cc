/*
 * Moves a set of keyed settings between memory and one of three stores: the preferences, a binary
 * file or an XML file. The holder keeps the values by key and saves the whole set through its
 * loader whenever one of them changes. A loader lets each value read itself, then writes the set
 * back if the store was absent or unreadable, or if a default had to replace a bad value. Until a
 * loader is installed, Load and Save do nothing and changes live in memory only.
 */
#include "game/profile/GlobalSettingsHolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SystemInfo.h"

namespace game {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative char values other
// than EOF.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The end is cut first, so a string of blanks is already empty when the start is searched and the
// result is an empty string.
std::string Trim(std::string s) {
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && space(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t start = 0;
  while (start < s.size() && space(static_cast<unsigned char>(s[start]))) ++start;
  return s.substr(start);
}

// An unreadable settings file is kept aside before the defaults replace it.
void KeepAside(const std::string& path, GameLog& logger) {
  std::filesystem::path kept = engine::files::MoveAside(path, "unreadable");
  if (!kept.empty()) logger.Warning("Load: the unreadable file is kept as " + kept.string());
}

// Whether a load took a default in place of a stored value the setting cannot hold; each
// such setting is named. The caller writes the defaults back, as for an unreadable file.
bool AnyRepaired(GlobalSettingsHolder& holder, GameLog& logger) {
  bool any = false;
  for (ISettingValue* v : holder.values()) {
    if (!v->TakeRepaired()) continue;
    logger.Warning("Load: the stored " + v->key() + " is not a value of the setting; its default is used and saved");
    any = true;
  }
  return any;
}

}  // namespace

// ---- values ----

bool BoolSettingsValue::OnLoad(BinaryTableReader& reader) { return reader.ReadBoolean(); }
void BoolSettingsValue::OnSave(BinaryTableWriter& writer) { writer.WriteBoolean(value); }
// Only a stored 1 reads as true; any other number is false.
bool BoolSettingsValue::OnLoadFromStore(const std::string& storeKey) { return engine::Prefs::GetInt(storeKey) == 1; }
void BoolSettingsValue::OnSaveToStore(const std::string& storeKey) { engine::Prefs::SetInt(storeKey, value ? 1 : 0); }
// Case and surrounding blanks do not matter, so " TRUE " is true; any other text, an empty element
// included, is false.
bool BoolSettingsValue::OnLoad(pugi::xml_node element) { return Lower(Trim(element.text().get())) == "true"; }
void BoolSettingsValue::OnSave(pugi::xml_node element) { element.text().set(value ? "True" : "False"); }

// The cast accepts any number; Holds is the check that tells whether it is a language.
ELanguage LanguageSettingsValue::OnLoad(BinaryTableReader& reader) { return static_cast<ELanguage>(reader.ReadInt32()); }
void LanguageSettingsValue::OnSave(BinaryTableWriter& writer) { writer.WriteInt32(static_cast<int32_t>(value)); }
ELanguage LanguageSettingsValue::OnLoadFromStore(const std::string& storeKey) {
  return static_cast<ELanguage>(engine::Prefs::GetInt(storeKey));
}
void LanguageSettingsValue::OnSaveToStore(const std::string& storeKey) {
  engine::Prefs::SetInt(storeKey, static_cast<int32_t>(value));
}
// XML stores the language by name, where the other two stores keep its number. A name that does
// not parse becomes defaultValue right here.
ELanguage LanguageSettingsValue::OnLoad(pugi::xml_node element) {
  return ParseLanguageName(Trim(element.text().get())).value_or(defaultValue);
}
void LanguageSettingsValue::OnSave(pugi::xml_node element) {
  element.text().set(std::string(LanguageName(value)).c_str());
}
// Accepts 0 to LANGUAGE_COUNT - 1. This relies on the languages being numbered from 0 without
// gaps, and since those numbers are stored, renumbering them would change what existing saves
// mean.
bool LanguageSettingsValue::Holds(const ELanguage& loaded) const {
  const auto number = static_cast<int32_t>(loaded);
  return number >= 0 && number < LANGUAGE_COUNT;
}

// ---- loaders ----

GameLog& AbstractSettingsLoader::Logger() {
  // Looked up on first use, not in a constructor: while the base is being constructed,
  // typeid(*this) would name the base class instead of the concrete loader.
  if (!logger_) logger_ = &GameLog::GetLogger(engine::ShortTypeName(typeid(*this).name()));
  return *logger_;
}

void PlayerPrefsSettingsLoader::Load(GlobalSettingsHolder& holder) {
  // Stays false only if none of the settings has a stored key, which is what marks a first start.
  bool any = false;
  for (ISettingValue* v : holder.values()) {
    // With the prefix "QVT_SETTINGS_" the key "Music" is stored as "QVT_SETTINGS_Music".
    std::string storeKey = prefix_ + v->key();
    // A setting without a stored key keeps the value it has, so a partly filled store still loads.
    if (!engine::Prefs::HasKey(storeKey)) continue;
    v->LoadFromStore(storeKey);
    any = true;
  }
  // First start: the defaults are written; so is the default that replaced a bad value.
  if (AnyRepaired(holder, Logger()) || !any) Save(holder);
}

void PlayerPrefsSettingsLoader::Save(GlobalSettingsHolder& holder) {
  for (ISettingValue* v : holder.values()) v->SaveToStore(prefix_ + v->key());
  engine::Prefs::Save();
}

void BinarySettingsLoader::Load(GlobalSettingsHolder& holder) {
  std::string bytes;
  if (!engine::files::ReadFile(path_, bytes)) {
    // The file is created from the holder's present values, which are the defaults if nothing has
    // changed them yet.
    Save(holder);
    Logger().Debug("Load: file at path=" + path_ + " not found. Creating file with default settings.");
    return;
  }
  try {
    // The span only views `bytes`, so that string must stay alive and unchanged while the reader
    // works.
    std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    BinaryTableReader reader(data, path_);
    // Save walks values() in the same way, so values are read in the order they were written.
    for (ISettingValue* v : holder.values()) v->Load(reader);
    if (AnyRepaired(holder, Logger())) Save(holder);
  } catch (const std::exception&) {
    Logger().Error("Load: file at path=" + path_ + " exist, but not readable. Override file with default settings.");
    KeepAside(path_, Logger());
    Save(holder);
  }
}

void BinarySettingsLoader::Save(GlobalSettingsHolder& holder) {
  BinaryTableWriter writer;
  for (ISettingValue* v : holder.values()) v->Save(writer);
  const auto& bytes = writer.Bytes();
  // A failed write is logged and goes no further, so a setting's change, which triggers Save, does
  // not throw for it. The new value then holds in memory only.
  try {
    engine::files::WriteFileAtomic(path_, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const std::exception& e) {
    Logger().Error(std::string("Save: ") + e.what());
  }
}

void XmlSettingsLoader::Load(GlobalSettingsHolder& holder) {
  std::string text;
  if (!engine::files::ReadFile(path_, text)) {
    Save(holder);
    Logger().Debug("Load: file at path=" + path_ + " not found. Creating file with default settings.");
    return;
  }
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
  // pugixml reports a malformed document through this result, not by an exception, hence no try
  // block as in the binary loader.
  if (!parsed) {
    Logger().Error("Load: file at path=" + path_ + " exist, but not readable. Override file with default settings.");
    KeepAside(path_, Logger());
    Save(holder);
    return;
  }
  for (pugi::xml_node element : doc.document_element().children()) {
    // Text between elements is a child node too, and only elements name a setting.
    if (element.type() != pugi::node_element) continue;
    // Elements are matched by name, so their order is free and unknown ones are ignored. A setting
    // without an element keeps its value; of two elements with the same name the later one wins.
    if (ISettingValue* v = holder.GetSettingValueByKey(element.name())) v->Load(element);
  }
  if (AnyRepaired(holder, Logger())) Save(holder);
}

void XmlSettingsLoader::Save(GlobalSettingsHolder& holder) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  // Load takes whatever the root element is, so this name is not checked on reading.
  pugi::xml_node root = doc.append_child("head");
  for (ISettingValue* v : holder.values()) v->Save(root.append_child(v->key().c_str()));
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  try {
    engine::files::WriteFileAtomic(path_, out.str());
  } catch (const std::exception& e) {
    Logger().Error(std::string("Save: ") + e.what());
  }
}

// ---- holder ----

GlobalSettingsHolder::GlobalSettingsHolder()
    : Language(*this, "Language", GetDefaultLanguage()),
      Music(*this, "Music", true),
      Sound(*this, "Sound", true),
      Analytics(*this, "Analytics", true) {}

// The first value registered under a key wins; a second one gets no listener and is neither loaded
// nor saved. The holder stores plain pointers and the listener captures `this`, so neither the
// values nor the holder may move.
void GlobalSettingsHolder::RegisterValue(ISettingValue* value) {
  if (settingsDict.count(value->key())) return;
  value->onChanged().Add(this, [this] { Save(); });
  settingsValues.push_back(value);
  settingsDict.emplace(value->key(), value);
}

ISettingValue* GlobalSettingsHolder::GetSettingValueByKey(std::string_view key) const {
  auto it = settingsDict.find(key);
  return it == settingsDict.end() ? nullptr : it->second;
}

void GlobalSettingsHolder::Load() {
  if (settingsLoader_) settingsLoader_->Load(*this);
}

void GlobalSettingsHolder::Save() {
  if (settingsLoader_) settingsLoader_->Save(*this);
}

// Codes are compared whole and by case: "fr" gives FRENCH, while "fr-CA" or "FR" falls through to
// ENGLISH.
ELanguage GlobalSettingsHolder::DefaultLanguageFor(std::string_view iso) {
  if (iso == "ru" || iso == "be" || iso == "uk") return ELanguage::RUSSIAN;
  if (iso == "it") return ELanguage::ITALIAN;
  if (iso == "es") return ELanguage::SPANISH;
  if (iso == "fr") return ELanguage::FRENCH;
  if (iso == "de") return ELanguage::GERMAN;
  return ELanguage::ENGLISH;
}

// Called by the holder's constructor, so the system's language is the default before any loader
// looks for a stored one.
ELanguage GlobalSettingsHolder::GetDefaultLanguage() { return DefaultLanguageFor(engine::SystemInfo::Language()); }

}  // namespace game
