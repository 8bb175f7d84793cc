// Class-wide UI helpers: showing and hiding objects, alpha and colour changes, timed
// fades and moves (routines on scaled frame time), race-time and duration texts, list
// clean-up and guarded callbacks. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Math.h"
#include "game/common/TextServices.h"

namespace engine {
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

/// The text services (race-time and duration texts, localised texts, the language and its
/// change event) come from TextServices, below the UI, so catalogues and settings reach
/// them too.
class UIUtils : public TextServices {
 public:
  /// Runs `action` if set; an error it raises is logged, not passed on.
  static void RunActionSafe(const std::function<void()>& action);

  static void SetVisibleObject(engine::GameObject* target, bool visible);
  static void SetVisibleObject(engine::Component* target, bool visible);
  static void SetVisibleObject(engine::Transform* target, bool visible);
  static void SetImageSprite(engine::Image* image, const std::string& spritePath);
  /// Alpha ≤ 0 disables the graphic; otherwise enables it with that alpha.
  static void ChangeAlpha(engine::Graphic* graphic, float alpha);
  static void ChangeColor(engine::Graphic* graphic, engine::Color color, float alpha);
  /// Timed routines on scaled frame time; start them on the caller: StartRoutine(UIUtils::…).
  /// The last value applied is that of the last frame before the end, not the end value.
  static engine::Routine ChangeAlphaAsync(engine::Graphic* graphic, float from, float to, float time);
  static engine::Routine ChangeAlphaGroupAsync(engine::CanvasGroup* group, float from, float to, float time);
  static engine::Routine MoveObjectAsync(engine::RectTransform* rect, engine::Vector3 from, engine::Vector3 to, float time);

  /// Clears `list`, then adds the T of each direct child that has one, in child order.
  template <class T>
  static void BuildObjectComponentsList(engine::Transform* parent, std::vector<T*>& list) {
    list.clear();
    if (!parent) return;
    for (size_t i = 0; i < parent->childCount(); ++i)
      if (T* c = parent->GetChild(i)->gameObject()->GetComponent<T>()) list.push_back(c);
  }
  /// Destroys every entry that exists (DestroySelf), then empties the list.
  template <class T>
  static void ClearList(std::vector<T*>& list) {
    for (T*& entry : list) {
      if (entry) entry->DestroySelf();
      entry = nullptr;
    }
    list.clear();
  }
};

}  // namespace game
