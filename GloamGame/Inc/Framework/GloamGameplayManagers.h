// Managers of the running game the game info holds whose rules come with their systems: the chase
// state, the shortcut routes and teleports, and the gameplay-events recording.
#pragma once

#include "UnObject.h"

class UGloamChaseManager : public UObject {
  DECLARE_CLASS(UGloamChaseManager, UObject, 0, GloamGame)

public:
  // A chase runs (its situations set it).
  BITFIELD mbChaseModeActive : 1 = 0;
  virtual UBOOL IsChaseModeActive() const { return mbChaseModeActive; }
};

class UGloamShortcutManager : public UObject {
  DECLARE_CLASS(UGloamShortcutManager, UObject, 0, GloamGame)
};

class UGloamGameplayEventsWriter : public UObject {
  DECLARE_CLASS(UGloamGameplayEventsWriter, UObject, 0, GloamGame)

public:
  BITFIELD mbLogging : 1 = 0;

  void BeginLogging() { mbLogging = 1; }
  // The recording ends (the game info goes).
  virtual void EndLogging() { mbLogging = 0; }
};
