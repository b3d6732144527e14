// A developer's hand on one NPC while the game runs: pick an NPC, steer a cursor over the ground
// with the pad, and send the NPC there, make it look at the cursor, knock it back from it or
// teleport it. It reads the "AIDebug" action group of the player's action map, remembers the
// behaviours it started until they end, and draws the cursor and its NPC with the debug lines.
#pragma once

#include "GloamAIBehaviorManager.h"
#include "UnArray.h"
#include "UnMath.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnTick.h"

class AGloamPawn_NPC;
class APawn;
class UGloamAIBehavior;
class UGloamFocusControl;

// What "DebugMenuSelect1" does (the cursor label shows the value's name).
enum GloamAIDebugToolMode : BYTE {
  AIDEBUGMODE_Goto = 0,
  AIDEBUGMODE_GotoCalm = 1,
  AIDEBUGMODE_GotoCalmB = 2,
  AIDEBUGMODE_GotoUrgent = 3,
  AIDEBUGMODE_GotoCalmC = 4,
  AIDEBUGMODE_GotoFlagged = 5,
  AIDEBUGMODE_KnockBack = 6,
  AIDEBUGMODE_Teleport = 7,
  AIDEBUGMODE_HipsFocus = 8,
  AIDEBUGMODE_HeadFocus = 9,
  AIDEBUGMODE_StopFocus = 10,
  AIDEBUGMODE_MAX = 11,
};
DECLARE_ENUM(GloamAIDebugToolMode)

class UGloamAIDebugTool : public UObject, public IGloamAIBehaviorListener, public FTickableObject {
  DECLARE_CLASS(UGloamAIDebugTool, UObject, CLASS_Config, GloamGame)

public:
  static constexpr FLOAT CursorSpeed = 300.f;
  static constexpr FLOAT TurnSpeed = PI;
  static constexpr FLOAT RadiansToRotator = 10430.21875f;
  static constexpr FLOAT CursorRadius = 5.f;
  static constexpr FLOAT PawnMarkerRadius = 10.f;
  static constexpr FLOAT PawnMarkerLift = 10.f;
  static constexpr FLOAT PawnNameOffset = 10.f;
  static constexpr FLOAT CursorLabelOffset = 15.f;
  static constexpr FLOAT FacingLineLength = 40.f;
  static constexpr FLOAT FocusDuration = -1.f;

  AGloamPawn_NPC* mDebugPawn = nullptr;
  FVector mCursorLocation;
  // Radians, kept in [-pi, pi].
  FLOAT mCursorYaw = 0.f;
  BITFIELD mUseFinalDirection : 1 = 0;
  BITFIELD mIsEnabled : 1 = 0;
  BITFIELD mAreControlsEnabled : 1 = 0;
  BYTE mMode = AIDEBUGMODE_Goto;
  UGloamAIBehaviorListener* mBehaviorListener = nullptr;
  // The head or hips focus modes 8 and 9 started.
  UGloamFocusControl* mFocusControl = nullptr;
  // Started here and not yet ended.
  TArray<UGloamAIBehavior*> mDebugBehaviors;

  // Script's switch; the controls follow it.
  SCRIPT_NATIVE(void, SetEnabled, (UBOOL _bEnabled))

  // Needs the local player: unlocks or locks the "AIDebug" group and tells the player.
  void SetControlsEnabled(UBOOL _bEnabled);
  // The next (or previous) NPC of the AI manager's register, wrapping at both ends.
  void CycleDebugPawn(UBOOL _bForward);
  // Replaces everything the driven NPC does by the behaviour and watches for its end.
  void StartDebugBehavior(UGloamAIBehavior* _Behavior);
  // Stops listening to the pawn's behaviours unless one of ours still runs there.
  void StopWatchingPawn(APawn* _Pawn);
  // The next and previous mode, wrapping.
  static BYTE NextMode(BYTE _Mode) { return _Mode >= AIDEBUGMODE_MAX - 1 ? 0 : _Mode + 1; }
  static BYTE PreviousMode(BYTE _Mode) { return _Mode == 0 || _Mode >= AIDEBUGMODE_MAX ? AIDEBUGMODE_MAX - 1 : _Mode - 1; }

  // -- IGloamAIBehaviorListener (also the script listener's delegate target) -----------------------
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;
  static const TCHAR* OnBehaviorEnded_ParmNames() { return TEXT("(UGloamAIBehavior* _Behavior, BYTE _EndCode)"); }
  static void execOnBehaviorEnded(UObject* Context, FFrame& Stack, RESULT_DECL) {
    TNativeThunk<&ThisClass::OnBehaviorEnded>::Call(Context, Stack, Result);
  }

  // -- FTickableObject -------------------------------------------------------------------------------
  void Tick(FLOAT _DeltaTime) override;
  UBOOL IsTickable() const override;
  UBOOL IsTickableWhenPaused() const override { return TRUE; }

private:
  void ReadControls(class AGloamPlayerController* _Player, FLOAT _DeltaTime);
  void RunModeAction();
  void StartGoto(BYTE _Urgency, UBOOL _bRequestFlagA);
  void SendKnockBack();
  void StartFocus(UBOOL _bHead);
  void StopFocusControl(AGloamPawn_NPC* _Pawn);
  FRotator GetCursorRotation() const;
  void Draw() const;
};

// The names of the array's objects as lines of debug text, _NamesPerLine to a line, each line
// indented three spaces per _Indent, the position stepping down 1.5 line steps a line.
void DrawObjectNameList(const TArray<UObject*>& _Objects, INT _NamesPerLine, INT _Indent, FVector2D& _Position,
                        FLOAT _LineStep);
