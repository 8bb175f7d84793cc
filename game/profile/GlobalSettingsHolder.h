// The player's settings (language, music, sound, analytics): typed values with a key, a default and
// change events, read and written as a whole by a pluggable loader. The game installs
// the preference-store loader; binary-file and XML-file loaders speak the same interface.
// Every change is written back at once. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/Event.h"
#include "game/catalog/ELanguage.h"
#include "game/common/BinaryTable.h"
#include "game/common/GameLog.h"

namespace game {

class GlobalSettingsHolder;

/// What the holder and its loaders see of every setting value.
class ISettingValue {
 public:
  virtual ~ISettingValue() = default;
  virtual const std::string& key() const = 0;
  virtual engine::Event<>& onChanged() = 0;
  virtual void Load(BinaryTableReader& reader) = 0;
  virtual void Save(BinaryTableWriter& writer) = 0;
  virtual void Load(pugi::xml_node element) = 0;
  virtual void Save(pugi::xml_node element) = 0;
  virtual void LoadFromStore(const std::string& storeKey) = 0;
  virtual void SaveToStore(const std::string& storeKey) = 0;
  /// True once after a load met a stored value the setting cannot hold and took the
  /// default instead; the loader then writes the default back.
  virtual bool TakeRepaired() = 0;
};

template <class T>
class AbstractSettingValue : public ISettingValue {
 public:
  T value;
  T defaultValue;
  engine::Event<T> onValueChanged;

  const std::string& key() const override { return key_; }
  engine::Event<>& onChanged() override { return onChanged_; }

  /// Nothing happens for the current value; otherwise onChanged (the holder saves), then onValueChanged.
  void ChangeValue(T newValue) {
    if (newValue == value) return;
    value = newValue;
    onChanged_.Raise();
    onValueChanged.Raise(newValue);
  }

  // Loads set the value without raising events; saves write it.
  void Load(BinaryTableReader& reader) override { Accept(OnLoad(reader)); }
  void Save(BinaryTableWriter& writer) override { OnSave(writer); }
  void Load(pugi::xml_node element) override { Accept(OnLoad(element)); }
  void Save(pugi::xml_node element) override { OnSave(element); }
  void LoadFromStore(const std::string& storeKey) override { Accept(OnLoadFromStore(storeKey)); }
  void SaveToStore(const std::string& storeKey) override { OnSaveToStore(storeKey); }
  bool TakeRepaired() override { return std::exchange(repaired_, false); }

 protected:
  AbstractSettingValue(GlobalSettingsHolder& holder, std::string key, T defaultValue);

  virtual T OnLoad(BinaryTableReader& reader) = 0;
  virtual void OnSave(BinaryTableWriter& writer) = 0;
  virtual T OnLoadFromStore(const std::string& storeKey) = 0;
  virtual void OnSaveToStore(const std::string& storeKey) = 0;
  virtual T OnLoad(pugi::xml_node element) = 0;
  virtual void OnSave(pugi::xml_node element) = 0;
  /// Whether a loaded value is one the setting can hold.
  virtual bool Holds(const T& /*loaded*/) const { return true; }

 private:
  void Accept(T loaded) {
    repaired_ = !Holds(loaded);
    value = repaired_ ? defaultValue : loaded;
  }

  std::string key_;
  engine::Event<> onChanged_;
  bool repaired_ = false;
};

class BoolSettingsValue final : public AbstractSettingValue<bool> {
 public:
  BoolSettingsValue(GlobalSettingsHolder& holder, std::string key, bool defaultValue)
      : AbstractSettingValue(holder, std::move(key), defaultValue) {}

 protected:
  bool OnLoad(BinaryTableReader& reader) override;
  void OnSave(BinaryTableWriter& writer) override;
  bool OnLoadFromStore(const std::string& storeKey) override;
  void OnSaveToStore(const std::string& storeKey) override;
  bool OnLoad(pugi::xml_node element) override;
  void OnSave(pugi::xml_node element) override;
};

class LanguageSettingsValue final : public AbstractSettingValue<ELanguage> {
 public:
  LanguageSettingsValue(GlobalSettingsHolder& holder, std::string key, ELanguage defaultValue)
      : AbstractSettingValue(holder, std::move(key), defaultValue) {}

 protected:
  ELanguage OnLoad(BinaryTableReader& reader) override;
  void OnSave(BinaryTableWriter& writer) override;
  ELanguage OnLoadFromStore(const std::string& storeKey) override;
  void OnSaveToStore(const std::string& storeKey) override;
  ELanguage OnLoad(pugi::xml_node element) override;
  void OnSave(pugi::xml_node element) override;
  /// One of the six languages: any other number would turn every text into its key.
  bool Holds(const ELanguage& loaded) const override;
};

class ISettingsLoader {
 public:
  virtual ~ISettingsLoader() = default;
  virtual void Load(GlobalSettingsHolder& holder) = 0;
  virtual void Save(GlobalSettingsHolder& holder) = 0;
};

class AbstractSettingsLoader : public ISettingsLoader {
 public:
  virtual void Auto(GlobalSettingsHolder&) {}

 protected:
  /// The concrete loader's own logger.
  GameLog& Logger();

 private:
  GameLog* logger_ = nullptr;
};

/// The engine's preference store, one integer per setting under `prefix` + key.
class PlayerPrefsSettingsLoader final : public AbstractSettingsLoader {
 public:
  explicit PlayerPrefsSettingsLoader(std::string prefix) : prefix_(std::move(prefix)) {}
  void Load(GlobalSettingsHolder& holder) override;
  void Save(GlobalSettingsHolder& holder) override;

 private:
  std::string prefix_;
};

/// A binary file of the values in order (int32 language, a bool byte each for the others).
class BinarySettingsLoader final : public AbstractSettingsLoader {
 public:
  explicit BinarySettingsLoader(std::string path) : path_(std::move(path)) {}
  void Load(GlobalSettingsHolder& holder) override;
  void Save(GlobalSettingsHolder& holder) override;

 private:
  std::string path_;
};

/// An XML file: root "head", one element per setting named by its key.
class XmlSettingsLoader final : public AbstractSettingsLoader {
 public:
  explicit XmlSettingsLoader(std::string path) : path_(std::move(path)) {}
  void Load(GlobalSettingsHolder& holder) override;
  void Save(GlobalSettingsHolder& holder) override;

 private:
  std::string path_;
};

class GlobalSettingsHolder {
  // Declared before the values: their constructors register into these.
  std::map<std::string, ISettingValue*, std::less<>> settingsDict;
  std::vector<ISettingValue*> settingsValues;
  std::unique_ptr<ISettingsLoader> settingsLoader_;

 public:
  GlobalSettingsHolder();
  GlobalSettingsHolder(const GlobalSettingsHolder&) = delete;
  GlobalSettingsHolder& operator=(const GlobalSettingsHolder&) = delete;

  /// Registered in this order, which is the order of every file and store write.
  LanguageSettingsValue Language;
  BoolSettingsValue Music;
  BoolSettingsValue Sound;
  /// Whether events go to the analytics services (the local play-time count goes on either way).
  BoolSettingsValue Analytics;

  const std::vector<ISettingValue*>& values() const { return settingsValues; }
  ISettingsLoader* settingsLoader() const { return settingsLoader_.get(); }
  void SetLoader(std::unique_ptr<ISettingsLoader> loader) { settingsLoader_ = std::move(loader); }
  void Load();
  void Save();
  void RegisterValue(ISettingValue* value);
  ISettingValue* GetSettingValueByKey(std::string_view key) const;
  /// From the system language: Russian, Belarusian, Ukrainian → RUSSIAN; Italian, Spanish,
  /// French, German → their own; everything else ENGLISH.
  static ELanguage GetDefaultLanguage();
  static ELanguage DefaultLanguageFor(std::string_view isoCode);
};

template <class T>
AbstractSettingValue<T>::AbstractSettingValue(GlobalSettingsHolder& holder, std::string key, T defaultValue_)
    : value(defaultValue_), defaultValue(defaultValue_), key_(std::move(key)) {
  holder.RegisterValue(this);
}

}  // namespace game
