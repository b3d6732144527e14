// The waypoint action that makes an NPC take part in a waypoint dialogue, and the condition bound
// to an object that tells when something is ready (the dialog actor, once every role is filled).
#pragma once

#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "UnArray.h"
#include "UnInterface.h"
#include "UnObject.h"
#include "Navigation/WaypointAnimationActions.h"
#include "Navigation/WaypointAction.h"
#include "Navigation/WaypointCondition.h"

class AGloamPawn_NPC;
class AWaypointDialog;
class UGloamAIBehaviorCustomAnimation;

class UWaypointActionConditionHolder : public UInterface {
  DECLARE_INTERFACE_CLASS(UWaypointActionConditionHolder, UInterface, GloamGame, IWaypointActionConditionHolder)
};

// Something an external condition waits for.
class IWaypointActionConditionHolder {
  DECLARE_NATIVE_INTERFACE(IWaypointActionConditionHolder, UWaypointActionConditionHolder)

  virtual UBOOL IsReady() PURE_VIRTUAL_SEVERITY(IWaypointActionConditionHolder::IsReady, PVS_Error, return FALSE;)
};

// A condition that holds when its holder is ready.
class UWaypointActionExternalCondition : public UWaypointActionCondition {
  DECLARE_CLASS(UWaypointActionExternalCondition, UWaypointActionCondition, 0, GloamGame)

public:
  // Both null when the object does not implement the holder interface.
  UObject* mHolderObject = nullptr;
  NOT_REFLECTED IWaypointActionConditionHolder* mHolder = nullptr;

  void Bind(UObject* _Holder);
  // Always an answer: FALSE without a holder.
  UBOOL GetValue(UBOOL& _OutValue, UActionPathExecutionContext* _Context) override;
};

class UWaypointAction_Dialog : public UWaypointAction_AnimationBase {
  DECLARE_CLASS(UWaypointAction_Dialog, UWaypointAction_AnimationBase, 0, GloamGame)

public:
  enum : DWORD { DIALOGACTIONFLAG_ResumePoint = 1u << 0 };

  AWaypointDialog* mDialog = nullptr;
  TArray<UObject*> mDialogExtra;
  DWORD mDialogActionFlags = 0;

  // The dialog actor: ready once every role of its track is filled.
  UObject* GetConditionHolder() const;
  // The custom animation the NPC plays while it waits for the dialogue to start.
  UGloamAIBehaviorCustomAnimation* CreateCustomAnimationBehavior(AGloamPawn_NPC* _NPC);

  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  UBOOL Update(UActionPathExecutionContext* _Context) override;
  void Finish(UActionPathExecutionContext* /*_Context*/) override {}
  UBOOL CanStart() override;
  UBOOL IsResumePoint() override;
  UBOOL RequiresMovementStop() override;
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;
};
