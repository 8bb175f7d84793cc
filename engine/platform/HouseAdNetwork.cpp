/*
 * Builds banners from ordinary UI objects, with the content supplied by a callback after a set
 * delay. The View constructor makes a root object with its canvas off; LoadAd starts the countdown
 * in HouseBannerPlate, which calls FinishLoading to fetch the creative, build the plate and report
 * the outcome. Show and Hide only switch the canvas, so they work independently of loading. Clicks
 * run from the Button through the plate to the View, and Destroy cuts that path before the object
 * goes.
 */
#include "engine/platform/HouseAdNetwork.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Counts the load delay down on the unscaled clock and hands the click over; lives on the
// banner's object, which stays active while hidden (only its canvas goes off), so a hidden
// banner still finishes loading.
// Both callbacks are cleared when the banner goes: its object lives to the end of the frame,
// its view may not.
class HouseBannerPlate : public Component {
 public:
  std::function<void()> onLoadDue;
  std::function<void()> onClick;
  // Negative means no load is running. A delay of 0 fires on the next Update, while a negative
  // delay does not fire at all.
  double remaining = -1.0;

  // A copy runs: the click may end the banner, which clears the callback.
  void Click() {
    if (std::function<void()> click = onClick) click();
  }

  void Update() override {
    if (remaining < 0.0) return;
    remaining -= Time::unscaledDeltaTime();
    if (remaining > 0.0) return;
    // Reset before the callback, so it fires once per load and the callback may start another.
    remaining = -1.0;
    if (onLoadDue) onLoadDue();
  }
};

RectTransform* AddRect(GameObject* object, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot) {
  auto* rect = object->AddComponent<RectTransform>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->pivot = pivot;
  return rect;
}

Text* AddText(GameObject* parent, const char* name, const std::string& content, int size, bool bold, Color color,
              float top, float bottom, float left) {
  GameObject* object = GameObject::Create(name, &parent->transform());
  RectTransform* rect = AddRect(object, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f});
  rect->SetOffsetMin({left, bottom});
  // The texts stretch with the plate: `left`, `bottom`, `top` and a fixed 28 on the right are
  // insets from its edges, hence the minus signs here.
  rect->SetOffsetMax({-28.f, -top});
  auto* text = object->AddComponent<Text>();
  text->text = content;
  text->fontSize = size;
  text->bold = bold;
  text->wrap = false;
  text->glyphAtlas = true;
  text->alignment = TextAnchor::MiddleLeft;
  text->color = color;
  // Texts and icon ignore the pointer, so a click on them reaches the plate's button.
  text->raycastTarget = false;
  return text;
}

}  // namespace

class HouseAdNetwork::View : public BannerView {
 public:
  View(const HouseAdStyle& style, const CreativeSource& source, double delay, AdScreenPosition position)
      : style_(style), source_(source), delay_(delay) {
    GameObject* root = GameObject::Create(OBJECT_NAME);
    // The root outlives scene changes, so the banner stays until Destroy is called or the View
    // ends.
    DontDestroyOnLoad(root);
    RectTransform* rect = AddRect(root, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f});
    rect->sizeDelta = {0.f, 0.f};
    canvas_ = root->AddComponent<Canvas>();
    canvas_->referenceResolution = {1920.f, 1080.f};
    canvas_->matchWidthOrHeight = 0.5f;
    canvas_->sortingOrder = style.sortingOrder;
    // Stays off until Show; a finished load alone puts nothing on screen.
    canvas_->SetEnabled(false);
    plate_ = root->AddComponent<HouseBannerPlate>();
    plate_->onLoadDue = [this] { FinishLoading(); };
    plate_->onClick = [this] { Click(); };
    top_ = position == AdScreenPosition::Top;
    root_ = root;
  }

  // Ends the object even when the caller did not. After an explicit Destroy this does nothing, as
  // root_ is empty.
  ~View() override { Destroy(); }

  void LoadAd() override {
    // Calling it again during a countdown starts the delay over; after Destroy it has no effect.
    if (HouseBannerPlate* plate = Plate()) plate->remaining = delay_;
  }

  void Show() override { SetShown(true); }
  void Hide() override { SetShown(false); }

  // Counts the margin on both sides, in screen pixels: width 800 with margin 20 at scale 0.5 gives
  // 420. It is 0 once the banner is destroyed.
  float GetWidthInPixels() const override { return (style_.size.x + 2.f * style_.margin) * ScaleFactor(); }
  float GetHeightInPixels() const override { return (style_.size.y + 2.f * style_.margin) * ScaleFactor(); }

  void Destroy() override {
    if (GameObject* root = root_.Get()) {
      plate_->onLoadDue = nullptr;
      plate_->onClick = nullptr;
      plate_->remaining = -1.0;
      // Qualified, because the member Destroy hides the engine's function of that name.
      engine::Destroy(root);
    }
    root_ = nullptr;
  }

 private:
  // canvas_ and plate_ are raw pointers into the root object, so code outside the build steps asks
  // here first. An object already marked as destroyed counts as gone.
  HouseBannerPlate* Plate() const {
    GameObject* root = root_.Get();
    return root && !root->IsDestroyed() ? plate_ : nullptr;
  }

  float ScaleFactor() const { return Plate() ? canvas_->scaleFactor() : 0.f; }

  void SetShown(bool shown) {
    if (Plate()) canvas_->SetEnabled(shown);
  }

  void FinishLoading() {
    // Asked when the delay ends, not when LoadAd is called. A missing source and a source with
    // nothing to offer both end as NO_CREATIVE.
    std::optional<HouseAdCreative> creative = source_ ? source_() : std::nullopt;
    if (!creative) {
      ReportFailedToLoad(NO_CREATIVE);
      return;
    }
    creative_ = std::move(*creative);
    // Built before the report, so a listener that calls Show at once has a complete plate.
    Build();
    ReportLoaded();
  }

  void Build() {
    GameObject* root = root_.Get();
    const float h = style_.size.y;
    GameObject* plate = GameObject::Create("Plate", &root->transform());
    // One value serves as anchor and pivot, which sets the plate against the top (1) or bottom (0)
    // edge; the margin then pushes it inwards, downwards at the top.
    const float edge = top_ ? 1.f : 0.f;
    RectTransform* rect = AddRect(plate, {0.5f, edge}, {0.5f, edge}, {0.5f, edge});
    rect->sizeDelta = style_.size;
    rect->anchoredPosition = {0.f, top_ ? -style_.margin : style_.margin};
    auto* frame = plate->AddComponent<Image>();
    frame->spritePath = {style_.framePath};
    frame->spriteRegion = style_.frameRegion;
    frame->type = ImageType::Sliced;
    frame->border = {style_.frameBorder, style_.frameBorder, style_.frameBorder, style_.frameBorder};
    auto* button = plate->AddComponent<Button>();
    button->onClick.Add(plate_, [plate = plate_] { plate->Click(); });

    GameObject* icon = GameObject::Create("Icon", &plate->transform());
    RectTransform* iconRect = AddRect(icon, {0.f, 0.5f}, {0.f, 0.5f}, {0.5f, 0.5f});
    // The icon is a square with 14 free above and below, starting 24 from the left. For h = 120
    // its side is 92 and its centre 70, so it ends at 116 and the text starts at 144.
    iconRect->anchoredPosition = {24.f + (h - 28.f) * 0.5f, 0.f};
    iconRect->sizeDelta = {h - 28.f, h - 28.f};
    auto* iconImage = icon->AddComponent<Image>();
    iconImage->spritePath = {creative_.iconPath};
    iconImage->spriteRegion = creative_.iconRegion;
    iconImage->preserveAspect = true;
    iconImage->raycastTarget = false;

    const float textLeft = h + 24.f;
    // The title fills the upper half and the line the lower one: for h = 120 they span 60 to 108
    // and 12 to 60 from the bottom.
    AddText(plate, "Title", creative_.title, 34, true, style_.titleColor, 12.f, h * 0.5f, textLeft);
    AddText(plate, "Line", creative_.line, 28, false, style_.lineColor, h * 0.5f, 12.f, textLeft);
  }

  void Click() {
    // Reported before the action runs, since the view may be gone afterwards.
    ReportOpening();
    // The action may destroy this banner (a window that loads a scene): keep a copy.
    if (std::function<void()> open = creative_.open) open();
  }

  HouseAdStyle style_;
  CreativeSource source_;
  double delay_;
  bool top_ = true;
  Ref<GameObject> root_;
  Canvas* canvas_ = nullptr;
  HouseBannerPlate* plate_ = nullptr;
  HouseAdCreative creative_;
};

HouseAdNetwork::HouseAdNetwork(HouseAdStyle style, CreativeSource source, double loadDelaySeconds)
    : style_(std::move(style)), source_(std::move(source)), loadDelay_(loadDelaySeconds) {}

// Defined here because destroying view_ needs the complete View class.
HouseAdNetwork::~HouseAdNetwork() = default;

// The network owns the view: the returned pointer ends with the next CreateBanner or with the
// network. The new view is built before the old one is destroyed, so both exist for a moment. The
// first argument is ignored.
BannerView* HouseAdNetwork::CreateBanner(const std::string&, AdScreenPosition position) {
  // One banner at a time: a new one replaces the view (and the object) of the last.
  view_ = std::make_unique<View>(style_, source_, loadDelay_, position);
  return view_.get();
}

std::unique_ptr<FullScreenAd> HouseAdNetwork::CreateRewardedAd(const std::string&) {
  return MakeUnloadedFullScreenAd();
}

std::unique_ptr<FullScreenAd> HouseAdNetwork::CreateInterstitialAd(const std::string&) {
  return MakeUnloadedFullScreenAd();
}

}  // namespace engine
