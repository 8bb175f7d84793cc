/*
 * Looks the preset up by name in WindowsSounds and plays the result on the window's own source,
 * passing the audio controller's return value straight back.
 */
#include "game/ui/WindowSoundPlayer.h"

#include "game/audio/GlobalAudioController.h"
#include "game/audio/WindowsSounds.h"
#include "game/ui/AbstractWindow.h"

namespace game {

float WindowSoundPlayer::Play(AbstractWindow& window, const std::string& preset) {
  return GlobalAudioController::PlaySound(window.audioSource, WindowsSounds::Find(preset));
}

}  // namespace game
