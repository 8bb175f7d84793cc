/*
 * Turns stage types and statuses into their enumerator names, as string literals the caller must
 * not free.
 */
#include "game/common/GameFlow.h"

namespace game {

const char* ToString(EGlobalStageType type) {
  switch (type) {
    case EGlobalStageType::UNDEFINED: return "UNDEFINED";
    case EGlobalStageType::PRELOADER: return "PRELOADER";
    case EGlobalStageType::TRAILER: return "TRAILER";
    case EGlobalStageType::LOBBY: return "LOBBY";
    case EGlobalStageType::TRACK: return "TRACK";
    case EGlobalStageType::GENERATED_TRACK: return "GENERATED_TRACK";
    case EGlobalStageType::LOADING: return "LOADING";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer. With no
  // default label, compilers can warn when a new enumerator lacks a case.
  return "UNDEFINED";
}

const char* ToString(EGlobalStageStatus status) {
  switch (status) {
    case EGlobalStageStatus::ACTIVE: return "ACTIVE";
    case EGlobalStageStatus::ACTIVATING: return "ACTIVATING";
    case EGlobalStageStatus::DEACTIVE: return "DEACTIVE";
    case EGlobalStageStatus::DEACTIVATING: return "DEACTIVATING";
  }
  return "DEACTIVE";
}

}  // namespace game
