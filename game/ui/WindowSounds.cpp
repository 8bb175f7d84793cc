/*
 * Passes a window's sound request to one replaceable player function, held in a function-local
 * static so that it exists at first use, whatever the order of static initialisation.
 */
#include "game/ui/WindowSounds.h"

#include "game/ui/AbstractWindow.h"

namespace game {
namespace {

WindowSounds::Player& CurrentPlayer() {
  static WindowSounds::Player player;
  return player;
}

}  // namespace

void WindowSounds::SetPlayer(Player player) { CurrentPlayer() = std::move(player); }

float WindowSounds::Play(AbstractWindow& window, const std::string& preset) {
  auto& player = CurrentPlayer();
  // Calling an empty std::function would throw, so the player is tested first.
  if (!player || !window.audioSource || preset.empty()) return 0.f;
  return player(*window.audioSource, preset);
}

}  // namespace game
