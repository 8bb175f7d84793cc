// One registered implementation of an interface that lower folders call through a
// class-level facade (the race for the car and the track objects, the goals, the
// recorder, the flow, the profile's progress). The facade derives from
// Registration<Interface> and gets Current, SetCurrent and ClearCurrent. Main thread.
#pragma once

namespace game {

template <class Interface>
class Registration {
 public:
  static Interface* Current() { return current; }
  static void SetCurrent(Interface* implementation) { current = implementation; }
  /// Clears the registration only when `implementation` is the registered one.
  static void ClearCurrent(const Interface* implementation) {
    if (current == implementation) current = nullptr;
  }

 protected:
  static inline Interface* current = nullptr;
};

}  // namespace game
