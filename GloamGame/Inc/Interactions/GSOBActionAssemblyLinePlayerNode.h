// The assembly line: the hero rides on a bone of the object's animated mesh, lit and shadowed with
// it, looks round within 45 degrees and may drop off with "Cancel" except where the line's path
// forbids it. The flow ends it; it never completes itself.
#pragma once

#include "GSOBActionComplexInteractionNodeBase.h"
#include "Interactions/GSOHidingSpotFrames.h"

// The bone or socket of the object's mesh the hero rides on.
inline constexpr const TCHAR* GSOASSEMBLY_AttachPoint = TEXT("AttachPoint01");
// "Cancel" is locked at this level while the line starts inside the no-drop box.
inline constexpr BYTE GSOASSEMBLY_CancelLockLevel = 3;

class UGSOBActionAssemblyLinePlayerNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionAssemblyLinePlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_AssemblyLine; }
  UBOOL ProvidesViewRotation() const override { return TRUE; }
  UBOOL ProvidesViewLimits() const override { return TRUE; }
  UBOOL AllowsFreeLook() const override { return FALSE; }
  UBOOL UsesAnimListener() const override { return FALSE; }
  UBOOL IsInProgress(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) const override {
    (void)_Instance, (void)_Stack;
    return FALSE;
  }
  UBOOL GetCheckpointResumeFlag() const override { return FALSE; }
  // The hero's own rotation: the line carries him.
  FRotator GetViewRotation(FRotator& _OutRotation, FLOAT _DeltaTime, FRotator& _HeroRotation, AGloamPawn_Hero* _Hero) override;
  void GetViewLimits(FViewLimits& _OutLimits) const override;

  // Whether a start at that point locks "Cancel" (strictly inside the no-drop box).
  static UBOOL IsInNoDropBox(const FVector& _Location);

protected:
  void OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame) override;
  void OnPlayerUpdate(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame,
                      FLOAT _DeltaTime) override;
  void OnPlayerExit(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Frame) override;
};
