// The small reusable pieces windows are built from: the base of every list entry and
// widget, the tap-versus-scroll aware list entry, text and currency panels, image
// switches, a check box, press-scaling buttons, a spinning decoration and a shader
// glint. Frame clock; each reacts to the UI event system's pointer events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Button;
class Image;
class Material;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

class AbstractUIItem : public engine::Component {
 public:
  void Awake() final;
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

  engine::RectTransform* RectTransform() const { return rectTransform_; }
  /// Under `parent`, keeping the world place, then at its origin with identity rotation and scale.
  void SetupRect(engine::Transform* parent);
  void DestroySelf();

 protected:
  virtual void OnItemAwake() {}
  virtual void OnItemDestroy() {}
  virtual void OnItemEnable() {}
  /// Texts are refreshed here: at every enable and at each language change while enabled.
  virtual void OnLanguageChanged(int32_t /*language*/) {}

 private:
  engine::RectTransform* rectTransform_ = nullptr;
};

/// A list entry that reacts to a tap but not to the release of a scroll gesture.
class BaseScrollItem : public AbstractUIItem,
                       public engine::IPointerClickHandler,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerExitHandler,
                       public engine::IBeginDragHandler,
                       public engine::IEndDragHandler {
 public:
  bool wasPointerDrag = false;

  void OnPointerClick(engine::PointerEventData&) final;
  void OnPointerDown(engine::PointerEventData&) final { OnItemPointerDown(); }
  void OnPointerUp(engine::PointerEventData&) final { OnItemPointerUp(); }
  void OnPointerExit(engine::PointerEventData&) final { OnItemPointerExit(); }
  void OnBeginDrag(engine::PointerEventData&) final;
  void OnEndDrag(engine::PointerEventData&) final;

 protected:
  virtual void OnClicked() {}
  virtual void OnItemPointerDown() {}
  virtual void OnItemPointerUp() {}
  virtual void OnItemPointerExit() {}
  virtual void OnItemBeginDrag() {}
  virtual void OnItemEndDrag() {}
};

class TextPanel : public engine::Component {
 public:
  engine::Text* textLabel = nullptr;
  void Fields(engine::FieldVisitor& v) override;
  void SetText(const std::string& value);
  void SetAmount(int value) { SetText(std::to_string(value)); }
};

class CurrencyPanel : public TextPanel {
 public:
  engine::Image* icon = nullptr;
  void Fields(engine::FieldVisitor& v) override;
  engine::Transform* GetIconTransform() const;
  /// Where flying pickups aim; the origin without an icon.
  engine::Vector3 GetIconPosition() const;
};

class CurrencyPanelButton : public TextPanel {
 public:
  /// The store window listens; it opens when the player taps a currency panel.
  static inline engine::Event<> onOpenStore;
  void ToStore() { onOpenStore.Raise(); }
};

/// A picture for an Image: an image resource, or a named region of a sprite sheet.
struct SheetSprite {
  engine::ResourcePath sprite;
  std::string region;
  void Fields(engine::FieldVisitor& v) {
    v("sprite", sprite);
    v("region", region);
  }
  bool empty() const { return sprite.empty(); }
  /// Puts the picture on `image` (an empty one clears it).
  void ApplyTo(engine::Image* image) const;
};

class SimpleImageItem : public AbstractUIItem {
 public:
  engine::Image* img = nullptr;
  void Fields(engine::FieldVisitor& v) override;
  void SetImage(const std::string& spritePath);
  void SetImage(const SheetSprite& sprite) { sprite.ApplyTo(img); }
  void SetMaterial(engine::Material* material);
};

class SwitchImageItem : public SimpleImageItem {
 public:
  engine::ResourcePath activeIcon;
  engine::ResourcePath inactiveIcon;
  /// Regions of a sprite sheet: when set, the icon path is the sheet.
  std::string activeRegion;
  std::string inactiveRegion;
  void Fields(engine::FieldVisitor& v) override;
  void SetActive(bool isActive) {
    SetImage(SheetSprite{isActive ? activeIcon : inactiveIcon, isActive ? activeRegion : inactiveRegion});
  }
};

class CheckboxButton : public engine::Component {
 public:
  engine::RectTransform* activeState = nullptr;
  engine::RectTransform* passiveState = nullptr;
  bool isActive = true;
  void Fields(engine::FieldVisitor& v) override;
  void Awake() override { UpdateState(); }
  void SetValue(bool active);
  void Switch() { SetValue(!isActive); }
  void UpdateState();
};

/// Shrinks while pressed and springs back on release or exit.
class ScalableButton : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerExitHandler {
 public:
  engine::Button* targetButton = nullptr;
  engine::RectTransform* scaleTarget = nullptr;
  float defaultScale = 1.f;
  float pressedScale = 0.92f;

  void Fields(engine::FieldVisitor& v) override;
  void OnPointerDown(engine::PointerEventData&) override { SetScale(pressedScale, false); }
  void OnPointerUp(engine::PointerEventData&) override { SetScale(defaultScale, true); }
  void OnPointerExit(engine::PointerEventData&) override { SetScale(defaultScale, true); }
  /// A non-interactable button does not shrink, but always returns to its default.
  void SetScale(float scale, bool immediately);
};

class RotationItem : public engine::Component {
 public:
  engine::RectTransform* rotationTarget = nullptr;
  float rotationSpeed = 10.f;  ///< degrees per second
  void Fields(engine::FieldVisitor& v) override;
  void Update() override;
};

/// Drives the glint material's offsets: its own copy of the image's material, swept by
/// (XOffset, YOffset) over `duration` seconds of frame time while playing.
class UIGlintEffectController : public engine::Component {
 public:
  engine::Image* image = nullptr;
  bool PlayAutomatically = true;
  float XOffset = 1.f;
  float YOffset = 0.f;
  /// One sweep of the highlight, x from -1 to 1, then a pause; our stand-in for an animation clip.
  float duration = 1.2f;
  float pause = 1.5f;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void Play();
  void Stop();
  engine::Material* GetImageMaterial() const { return imageMaterial_; }
  bool isPlaying() const { return isAnimationPlaying; }

 private:
  void Initialize();
  void Apply(float x, float y);

  std::unique_ptr<engine::Material> ownMaterial_;
  engine::Material* imageMaterial_ = nullptr;
  bool isAnimationPlaying = false;
  bool wasInitilized = false;
  bool playedBefore_ = false;
  float clock_ = 0.f;
};

}  // namespace game
