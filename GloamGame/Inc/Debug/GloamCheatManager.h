// The game's cheat manager: the debug commands of the player's cheats.
#pragma once

#include "UnArray.h"
#include "UnColor.h"
#include "UnControllerPlayer.h"
#include "UnMap.h"
#include "UnScript.h"
#include "UnString.h"
#include "UnVector.h"

class AActor;
class APawn;
class ULevel;
class ULightComponent;

// The frame whose light tests ListExpensiveLights writes to the log (armed, the first frame from
// this one on that tests a light); -1 when none was asked for.
extern INT ExpensiveLightsCaptureFrame;
// What the listing writes of a light tested on the capture frame: " numVolumes=%d" for a light
// bounded by volumes, then " radius=%.2f" for a point light.
FString DescribeExpensiveLight(const ULightComponent* _Light);

class UGloamCheatManager : public UCheatManager {
  DECLARE_CLASS(UGloamCheatManager, UCheatManager, CLASS_Transient, GloamGame)

public:
  // The pawn ids of a debug command, by level: blank-separated tokens "<id>" (in the persistent
  // level and every loaded streaming level) or "<id>-<level>" (0 the persistent level, n the n-th
  // streaming level's); each id once per level; other tokens are ignored.
  virtual void ParsePawnIDsString(const FString& _Input, TMap<ULevel*, TArray<INT>>& _Out);

  // The player's current view, kept for going back to it (the "StoreCameraRequest" action and
  // the engine's "StoreCamera" command).
  FVector mStoredCameraLocation;
  FRotator mStoredCameraRotation;
  UBOOL mbCameraStored = FALSE;
  virtual void StoreCamera();

  // Frames longer than the threshold (milliseconds) are written to the log; 0: not reported.
  FLOAT mHitchThresholdMs = 0.f;
  virtual void ReportHitches(FLOAT _ThresholdMs) { mHitchThresholdMs = _ThresholdMs; }
  // TRUE (and a log line) when the frame was a hitch.
  UBOOL CheckHitch(FLOAT _DeltaSeconds);
  // The meshes of the bone trails.
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // -- Console commands -------------------------------------------------------------------------
  // A hit of the kind on the target, from the local hero, along the target's facing.
  SCRIPT_NATIVE(void, SimulHitReceived, (UObject * _Unused, AActor* _Target, INT _HitKind))
  SCRIPT_NATIVE(void, DumpSpatializationInfo, ())
  // The point-of-interest debug display of the local hero, on or off.
  SCRIPT_NATIVE(void, TogglePOIDebugDisplay, ())
  // The debug display of every smart object whose name is the filter (case ignored; empty: all).
  SCRIPT_NATIVE(void, ShowSODebugDisplay, (const FString& _Filter))
  SCRIPT_NATIVE(void, HideSODebugDisplay, (const FString& _Filter))
  // The lights tested on the next frame go to the log.
  SCRIPT_NATIVE(void, ListExpensiveLights, ())
  // The engine's "StoreCamera".
  SCRIPT_NATIVE(void, StoreCameraFile, ())
  SCRIPT_NATIVE(void, LoadCameraFile, (const FString& _FileName))
  // Appends every registered NPC whose name ends in a number the id list gives for its level.
  SCRIPT_NATIVE(void, ParsePawnIDsStringInputPawnsOut, (const FString& _Ids, TArray<APawn*>& _Pawns))
  SCRIPT_NATIVE(void, EnableScreenMessages, (UBOOL _bEnable))
  // Marks the bone of the pawn's mesh in the debug bone display (duration 0: until cleared), in
  // a colour of its own for each pawn and bone.
  SCRIPT_NATIVE(void, DisplayCurveBoneByID, (APawn * _Pawn, INT _BoneIndex, FLOAT _Duration))
  SCRIPT_NATIVE(void, ClearCurveBone, ())
  SCRIPT_NATIVE(void, StatTicking, ())
  SCRIPT_NATIVE(void, StatTickingLog, ())
  SCRIPT_NATIVE(void, UnlockAchievement, (FName _Achievement))
  SCRIPT_NATIVE(void, UnlockAllAchievements, ())
  // Unlocks the group at the lock level whose display name ends with the text (case ignored).
  SCRIPT_NATIVE(void, UnlockActionGroup, (FName _Group, const FString& _LockLevel))
  SCRIPT_NATIVE(void, DebugAnim2D, ())
  SCRIPT_NATIVE(void, DebugAnim2DWithHistory, ())
  SCRIPT_NATIVE(void, DebugAnim3D, ())
  SCRIPT_NATIVE(void, DebugAnimInput, ())
  // The player's camera runs its free debug camera.
  UBOOL IsDebuggingCamera();
  UBOOL ShouldEnableScreenMessages() { return !IsDebuggingCamera(); }
};

// The value of the lock level whose display name (else its name) ends with the text, case
// ignored; -1 when none does or the text is empty.
INT FindLockLevelBySuffix(const FString& _Text);

// The colour DisplayCurveBoneByID gives the pawn's bone.
FColor GetCurveBoneColour(const APawn* _Pawn, INT _BoneIndex);
