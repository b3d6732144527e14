// The game's cheat manager: the debug commands of the player's cheats.
#pragma once

#include "UnArray.h"
#include "UnControllerPlayer.h"
#include "UnMap.h"
#include "UnString.h"
#include "UnVector.h"

class ULevel;

class UGloamCheatManager : public UCheatManager {
  DECLARE_CLASS(UGloamCheatManager, UCheatManager, CLASS_Transient, GloamGame)

public:
  // The pawn ids of a debug command, by level: blank-separated tokens "<id>" (in the persistent
  // level and every loaded streaming level) or "<id>-<level>" (0 the persistent level, n the n-th
  // streaming level's); each id once per level; other tokens are ignored.
  virtual void ParsePawnIDsStringInputPawnsOut(const FString& _Input, TMap<ULevel*, TArray<INT>>& _Out);

  // The player's current view, kept for going back to it (the "StoreCameraRequest" action).
  FVector mStoredCameraLocation;
  FRotator mStoredCameraRotation;
  UBOOL mbCameraStored = FALSE;
  virtual void StoreCamera();

  // Frames longer than the threshold (milliseconds) are written to the log; 0: not reported.
  FLOAT mHitchThresholdMs = 0.f;
  virtual void ReportHitches(FLOAT _ThresholdMs) { mHitchThresholdMs = _ThresholdMs; }
  // TRUE (and a log line) when the frame was a hitch.
  UBOOL CheckHitch(FLOAT _DeltaSeconds);
};
