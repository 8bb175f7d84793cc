// The pieces of the race HUD: a driving control's image with its pressed state and
// caption, the speedometer, the distance-to-finish bar, and the pickup icons that fly
// from the pickup's place on screen to their counter. Each only shows what the HUD
// window tells it; none reads input. Frame clock (the flying icons on scaled time).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "game/ui/UIItems.h"

namespace engine {
class Canvas;
class Image;
class RectTransform;
class Text;
class Camera;
}  // namespace engine

namespace game {

class DriveHUDControl : public AbstractUIItem {
 public:
  SwitchImageItem* driveControl = nullptr;
  engine::Text* title = nullptr;
  /// The localisation key of the caption ("UI/TrackHUDWindow/Control/Gas").
  std::string titleKey;
  /// The pedal whose keys and gamepad controls the caption names ("gas" / "brake").
  std::string pedal;

  void Fields(engine::FieldVisitor& v) override;
  /// Shows or hides the caption.
  void Setup(bool isNeedTitle);
  void SetPressedControl(bool pressed);
  bool IsPressed() const { return pressed_; }
  bool IsTitleShown() const;
  /// The caption's text: the localised name, then the bound keys and gamepad controls.
  std::string CaptionText() const;

 protected:
  void OnLanguageChanged(int32_t language) override;

 private:
  bool pressed_ = false;
};

class TrackVehicleSpeedController : public AbstractUIItem {
 public:
  engine::Image* vehicleSpeed = nullptr;
  engine::Text* vehicleSpeedLabel = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  /// Text = speed × 2, fill = speed ÷ maxSpeed (0 without a top speed).
  void SetSpeed(int speed, float maxSpeed);
  const std::string& SpeedText() const { return text_; }
  float Fill() const { return fill_; }

 private:
  std::string text_ = "0";
  float fill_ = 0.f;
  int shownSpeed_ = -1;
};

class TrackVehicleDistanceController : public AbstractUIItem {
 public:
  engine::Image* distanceLine = nullptr;
  engine::RectTransform* startPoint = nullptr;
  engine::Image* finishPoint = nullptr;
  engine::RectTransform* carMarker = nullptr;
  SheetSprite finishPointTrackSprite;
  SheetSprite finishPointTrackCompletedSprite;

  void Fields(engine::FieldVisitor& v) override;
  /// p: the car's progress from the start (0) to the finish (1).
  void DistanceChanged(float p);
  float Fill() const { return fill_; }

 private:
  float fill_ = 0.f;
};

class CurrencyPanel;

class CurrencyFlyingController : public engine::Component {
 public:
  /// Seconds an icon takes from the pickup to its counter.
  static constexpr float FLIGHT_SECONDS = 1.f;

  /// The icon's template: a SimpleImageItem.
  engine::ResourcePath iconTemplate;
  CurrencyPanel* softCurrencyPanel = nullptr;
  CurrencyPanel* collectableObjectPanel = nullptr;
  engine::Canvas* canvasContainer = nullptr;
  engine::RectTransform* currencyGroup = nullptr;
  /// The icon drawn when the pickup's sprite is not an image resource (sheet region).
  SheetSprite softCurrencyIcon;
  SheetSprite collectableIcon;

  void Fields(engine::FieldVisitor& v) override;
  void Update() override;
  void OnDisable() override;

  /// A flying icon from the screen point of `world` (seen by `camera`) to the panel's icon.
  void FlySoftCurrency(engine::Vector3 world, const engine::Camera* camera);
  void FlyCollectable(engine::Vector3 world, const engine::Camera* camera);
  /// Removes every icon in flight.
  void Clear();
  int FlyingCount() const { return static_cast<int>(flying_.size()); }

 private:
  struct Flight {
    SimpleImageItem* item = nullptr;
    engine::Vector2 from, to;  // canvas pixels of currencyGroup's rect
    float t = 0.f;
  };
  void Fly(engine::Vector3 world, const engine::Camera* camera, CurrencyPanel* target, const SheetSprite& icon);
  void Place(Flight& f);

  std::vector<Flight> flying_;
};

}  // namespace game
