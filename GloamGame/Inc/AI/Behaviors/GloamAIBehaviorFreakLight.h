// What a freak does when light reaches it: it crouches, runs out of the light to the nearest dark
// point it can reach, then hides. The run is a behaviour of its own that moves the freak with a
// direct move request and ends when the pawn's navigation reports the move done.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"
#include "UnScript.h"
#include "UnVector.h"

class UGloamPawn_NPCNavigationListener;

class UGloamAIBehaviorFreakExposedToLight : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorFreakExposedToLight, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT { EXPOSED_Crouch = 0, EXPOSED_FleeLight = 1, EXPOSED_Hide = 2, EXPOSED_Done = 3 };
  // The override state the freak holds while it runs from the light, and the stance it crouches in.
  static constexpr BYTE ExposedOverrideState = 19;
  static constexpr BYTE CrouchStance = 3;

  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

private:
  // The child of a state, Init-ed and started; FALSE when there is none to start.
  UBOOL StartStateChild(INT _State);
};

class UGloamAIBehaviorFleeLight : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIBehaviorFleeLight, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  // Steps along the dark region's outline, navigation units.
  static constexpr FLOAT OutlineStep = 0.15f;

  // Out of the light; the freak's own location until a search finds better.
  FVector Destination;
  UGloamPawn_NPCNavigationListener* NavigationListener = nullptr;

  UBOOL Update(FLOAT _DeltaTime) override;
  static const TCHAR* Update_ParmNames() { return TEXT("(FLOAT _DeltaTime)"); }
  static void execUpdate(UObject* Context, FFrame& Stack, RESULT_DECL) {
    TNativeThunk<&ThisClass::Update>::Call(Context, Stack, Result);
  }
  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  void Cleanup() override;
  SCRIPT_NATIVE(void, OnPathNotFound, (INT _RequestID, INT _Arg, INT _Reason))
  SCRIPT_NATIVE(void, OnNavigationCompleted, (INT _RequestID))
  // TRUE when the freak stands somewhere the search could start from (Destination is refreshed).
  virtual UBOOL FindDarkDestination();

private:
  // The id of the freak's current move request, or -1.
  INT CurrentRequestId() const;
  NOT_REFLECTED UBOOL bOwnsMove = FALSE;
};
