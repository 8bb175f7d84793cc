// A UI text that shows the text of a localisation key (with parameter keys formatted in)
// and renders afresh when the language setting changes while it is enabled. It drives
// the Text on its own object. Frame clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/catalog/ELanguage.h"

namespace engine {
class Text;
}

namespace game {

enum class ELocalizedType : int32_t { NORMAL = 0, UPPER = 1, LOWER = 2 };

class LocalizedText : public engine::Component {
 public:
  std::string localeKey;
  std::vector<std::string> localeKeyParams;
  bool hasParams = false;
  ELocalizedType type = ELocalizedType::NORMAL;

  void Fields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  const std::string& Text() const { return localeKey; }
  /// A new key is stored and shown; the same key does nothing.
  void SetText(const std::string& key);
  void SetTextParams(const std::vector<std::string>& keys);
  void ClearTextParams();
  /// What it shows now.
  const std::string& rendered() const { return rendered_; }

 private:
  void Render(ELanguage language);
  std::string Apply(const std::string& text) const;

  std::string rendered_;
};

}  // namespace game
