/*
 * Turns the live race HUD into one JSON object and registers that dump under the name "hud" while
 * statics are initialised. Values come from the widgets and controllers themselves rather than
 * from race state, so the result follows what was last drawn. Missing widgets give false, empty
 * text or zero, which keeps the keys the same for a partly filled window.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/hud/TrackHUDDump.h"
#include "game/hud/TrackHUDItems.h"
#include "game/hud/TrackHUDWindow.h"
#include "game/hud/TrackMessages.h"
#include "game/race/hints/HintController.h"
#include "game/race/hints/TutorialController.h"

namespace game {

struct TrackHUDInspector {
  static nlohmann::json Dump(const TrackHUDWindow& hud) {
    // Visibility counts the parents too: a widget that is itself active under a hidden group
    // reports false.
    auto shown = [](const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); };
    auto shownObject = [](const engine::GameObject* go) { return go && go->activeInHierarchy(); };
    auto text = [](const engine::Text* t) { return t ? t->text : std::string(); };
    // The caption follows the title's own switch, not the control's visibility, so a hidden gas
    // pedal can still report its caption.
    auto control = [&](const DriveHUDControl* c) {
      return nlohmann::json{{"visible", shown(c)}, {"pressed", c && c->IsPressed()},
                            {"caption", c && c->IsTitleShown() ? c->title->text : std::string()}};
    };
    nlohmann::json out;
    out["visible"] = hud.visible();
    out["gas"] = control(hud.gasControl);
    out["brake"] = control(hud.brakeControl);
    out["turnForward"] = control(hud.turnForwardControl);
    out["turnBack"] = control(hud.turnBackControl);
    const TrackVehicleSpeedController* speed = hud.vehicleSpeedController;
    // Text and fill use different scales: at speed 30 of a top speed of 60 the text is "60" and
    // the fill 0.5.
    out["speedometer"] = {{"visible", shown(speed)},
                          {"text", speed ? speed->SpeedText() : std::string()},
                          {"fill", speed ? speed->Fill() : 0.f}};
    const TrackVehicleDistanceController* distance = hud.vehicleDistanceController;
    out["distance"] = {{"visible", shown(distance)}, {"fill", distance ? distance->Fill() : 0.f}};
    out["timer"] = {{"visible", shownObject(hud.timeGroup)},
                    {"text", text(hud.timerLabel)},
                    {"timeIsUp", hud.isTimeUp}};
    out["bestTime"] = {{"visible", shownObject(hud.recordTimeGroup)}, {"text", text(hud.trackRecordTimeLabel)}};
    out["coins"] = text(hud.softCurrencyPanel ? hud.softCurrencyPanel->textLabel : nullptr);
    out["collectables"] = {{"visible", shown(hud.collectablesGroup)},
                           {"text", text(hud.collectablesGroup ? hud.collectablesGroup->textLabel : nullptr)}};
    out["genTrackGoal"] = {{"visible", shownObject(hud.genTrackGoalGroup)}, {"text", text(hud.genTrackGoalLabel)}};
    out["darkScreen"] = hud.DarkScreenAlpha();
    out["sequence"] = hud.sequenceRunning_;
    const HintController* hint = hud.hintController;
    out["hint"] = {{"visible", hint && hint->IsVisibled()},
                   {"kind", hint && hint->IsVisibled() ? ToString(hint->TrackHint()) : ""},
                   {"dismissable", hint && hint->IsCanHidingHint()}};
    // The instance is touched only after IsShowingHint has said yes; 0 stands for no pointer.
    out["pointer"] = TutorialController::IsShowingHint() ? static_cast<int>(TutorialController::instance->CurrentHint()) : 0;
    const TrackMessagesController* messages = hud.messagesController;
    out["queuedMessages"] = messages ? messages->QueuedCount() : size_t{0};
    out["messages"] = messages ? messages->ShownTexts() : std::vector<std::string>{};
    return out;
  }
};

nlohmann::json DumpTrackHUD() {
  // Never creates the window: a dump must not change what it looks at.
  if (!TrackHUDWindow::IsInitialized() || !TrackHUDWindow::instance()) return {{"visible", false}};
  return TrackHUDInspector::Dump(*TrackHUDWindow::instance());
}

namespace {

// The constant exists for its initialiser alone, which runs the registration without a call from
// the game's start-up code.
const bool kRegistered = [] {
  engine::Automation::RegisterDump("hud", DumpTrackHUD);
  return true;
}();

}  // namespace
}  // namespace game
