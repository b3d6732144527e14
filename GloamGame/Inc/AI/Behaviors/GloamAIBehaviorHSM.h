// The base of the behaviours driven by a game state machine: it owns the machine and its six
// events, turns every notification the behaviour receives into an event of the machine, steps the
// machine every frame, and offers the states one move sub-behaviour, one interaction sub-behaviour
// and focus requests. The derived class builds the context and starts the machine in
// InitHSMContext.
#pragma once

#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "UnMath.h"
#include "UnName.h"
#include "UnScript.h"

class AActor;
class FGameStateMachine;
class UGloamAIBehaviorGoto;
class UGloamAIBehaviorInteract;
class UGloamPawnARAnimActionRequest;
class UGloamPawn_NPCFocusListener;
struct FBehaviorHsmContext;
class ActionRequestEvent;
class BarkRequestEvent;
class BarkStateEvent;
class StimulusEvent;
class OverrideEvent;
class NotifyEvent;

class UGloamAIBehaviorHSM : public UGloamAIBehavior, public IGloamAIBehaviorListener {
  DECLARE_ABSTRACT_CLASS(UGloamAIBehaviorHSM, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  // Made on first need and registered with the pawn.
  UGloamPawn_NPCFocusListener* mFocusListener = nullptr;
  // The sub-behaviours StartMove and StartInteract started; kept after they end.
  UGloamAIBehaviorGoto* mMoveBehavior = nullptr;
  UGloamAIBehaviorInteract* mInteractBehavior = nullptr;
  // Made by derived classes in InitHSMContext, dropped in DeleteHSMContext.
  UGloamPawnARAnimActionRequest* mActionRequest = nullptr;
  // Exist only when Init found a live pawn; freed by End and Abort.
  NOT_REFLECTED FGameStateMachine* mMachine = nullptr;
  NOT_REFLECTED ActionRequestEvent* mActionRequestEvent = nullptr;
  NOT_REFLECTED BarkRequestEvent* mBarkRequestEvent = nullptr;
  NOT_REFLECTED BarkStateEvent* mBarkStateEvent = nullptr;
  NOT_REFLECTED StimulusEvent* mStimulusEvent = nullptr;
  NOT_REFLECTED OverrideEvent* mOverrideEvent = nullptr;
  NOT_REFLECTED NotifyEvent* mNotifyEvent = nullptr;

  ~UGloamAIBehaviorHSM() override;

  // -- UGloamAIBehavior --------------------------------------------------------------------------
  void Init(AGloamAIController* _Controller) override;
  UBOOL Update(FLOAT _DeltaTime) override;
  // The states' answer to the stimulus (StimulusEvent), 0 without a started machine.
  INT HandleStimulusEvent(UGloamAIEventStimulus* _Event) override;
  // The states' answer to the override (OverrideEvent).
  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  // The behaviour's notification (NotifyEvent with the object and its code).
  void PostHSMEvent(UObject* _Object, INT _Code) override;
  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  // TRUE when a state made a bark request for the parameters (it voices the bark itself).
  UBOOL TryHandleBark(const FGloamBarkParams& _Params) override;

  // -- New virtual operations --------------------------------------------------------------------
  SCRIPT_NATIVE(void, OnFocusReached, (UObject * _FocusControl))
  SCRIPT_NATIVE(void, OnFocusRemoved, (UObject * _FocusControl))
  // Builds the context and starts the machine with the root state, or leaves it not started.
  // Every machine-driven behaviour has its own three; the base only reports the one missing.
  virtual void InitHSMContext(FGameStateMachine& _Machine);
  virtual void DeleteHSMContext();
  virtual FBehaviorHsmContext* GetBaseHSMContext();

  // -- Listener interfaces -----------------------------------------------------------------------
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;
  void OnRequestedActionEnded(UObject* _Request) override;
  void OnRequestedActionCancelled(UObject* _Request) override;
  void OnRequestedActionWillNotPlay(UObject* _Request) override;
  void OnBarkRequestStarted(UGloamBarkRequestBase* _Request) override;
  void OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) override;
  void OnBarkRequestCancelled(UGloamBarkRequestBase* _Request) override;

  // -- Helpers for the states --------------------------------------------------------------------
  UBOOL StartMove(const FVector& _Destination, const FVector& _Facing, INT _SpeedMode, INT _Flag, INT _Value);
  void UpdateMove(const FVector& _Destination, const FVector& _Facing, INT _SpeedMode);
  void StopMove();
  UBOOL StartInteract(UObject* _Target, FName _Value, INT _Code);
  void StopInteract();
  void FocusOnActor(AActor* _Actor);
  void FocusOnLocation(const FVector& _Location);
  // Kinds 0 (head) and 1 (hips), only what this behaviour asked for.
  void ClearFocus(INT _Kind);
  void EnsureFocusListener();
  void FocusOnActorWithNotify(AActor* _Actor, UBOOL _bNotify);

  // The controller's NPC pawn when it is live (not being destroyed, valid); else none.
  AGloamPawn_NPC* GetLivePawn() const;
  // The machine exists and has its root state.
  UBOOL IsMachineStarted() const;
  // One machine step by zero time, so that transitions the handlers asked for happen now.
  void StepMachine();

private:
  void CreateMachine();
  void DestroyMachine();
  void ReleaseFocusListener(AGloamPawn_NPC* _Pawn);
  UGloamAIBehaviorManager* GetBehaviorManager() const;
  void RegisterAsBehaviorListener();
  void UnregisterAsBehaviorListener();
  // Offers a filled event to the states; 0 without a started machine.
  INT Post(const class FBehaviorHsmEvent* _Event, const void* _Payload, UBOOL _bStep);
  void PostActionRequest(UObject* _Request);
  void PostBarkState(UGloamBarkRequestBase* _Request);
};
