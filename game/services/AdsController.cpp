#include "game/services/AdsController.h"

#include "engine/core/Fields.h"

namespace game {

RIDGELINE_COMPONENT(AdsController);

void AdsController::Awake() { instance = this; }

void AdsController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AdsController::Initialize() {}
bool AdsController::HasBanner() { return false; }
void AdsController::RequestBanner(AdPosition) {}
void AdsController::ShowBanner() {}
void AdsController::HideBanner() {}
void AdsController::BannerSize(float& width, float& height) { width = height = 0.f; }
void AdsController::DestroyBanner() {}

}  // namespace game
