// What every behaviour state machine shares: the context root, the six events a machine-driven
// behaviour posts to its machine, and the behaviour-state base that turns those events into calls
// on its states. The machines themselves are game state machines; a state's PreUpdate is the
// machine's Update (empty here), its Update after the transitions is PostUpdate.
#pragma once

#include "GameStateMachineBase.h"
#include "UnMath.h"

class UGloamAIBarkRequest;
class UGloamAIEventOverride;
class UGloamAIEventStimulus;
class UObject;
struct FBehaviorHsmContext;
struct FGloamBarkParams;

// The facing that means "none": every component holds 0x7FFFFFFF (a NaN), tested bit for bit.
FVector GetNoDirectionVector();
UBOOL IsNoDirectionVector(const FVector& _Vector);

// The root of a machine's shared context. Kinds are the addresses of static bytes.
class FHsmContext {
public:
  virtual ~FHsmContext() = default;
  virtual const void* GetContextKind() const = 0;
  virtual UBOOL IsContextKind(const void* /*_Kind*/) const { return FALSE; }
};

// The base of the six events. The behaviour creates each once and re-uses it: it fills the
// payload, clears the result and dispatches; the innermost state is asked first.
class FBehaviorHsmEvent : public FGameStateEvent {
public:
  FBehaviorHsmEvent() : FGameStateEvent(FLAG_InnermostFirst) {}

  const void* mPayload = nullptr;
  // What a handler answers (a pointer or a value, by kind); cleared before each dispatch.
  mutable void* mResultPointer = nullptr;
  mutable INT mResultValue = 0;

  void ResetResult() const {
    mResultPointer = nullptr;
    mResultValue = 0;
  }
};

// Payload: the offered bark parameters. Result: the bark request a state made for them.
class BarkRequestEvent final : public TGameStateEvent<BarkRequestEvent, FBehaviorHsmEvent> {
public:
  const FGloamBarkParams* GetParams() const { return static_cast<const FGloamBarkParams*>(mPayload); }
};
// Payload: the bark request whose state changed (none when it is not an AI bark).
class BarkStateEvent final : public TGameStateEvent<BarkStateEvent, FBehaviorHsmEvent> {
public:
  UGloamAIBarkRequest* GetRequest() const { return static_cast<UGloamAIBarkRequest*>(const_cast<void*>(mPayload)); }
};
// Payload: the AI stimulus event. Result value: the states' decision.
class StimulusEvent final : public TGameStateEvent<StimulusEvent, FBehaviorHsmEvent> {
public:
  UGloamAIEventStimulus* GetStimulus() const {
    return static_cast<UGloamAIEventStimulus*>(const_cast<void*>(mPayload));
  }
};
// Payload: the AI override event. Result value: the states' answer.
class OverrideEvent final : public TGameStateEvent<OverrideEvent, FBehaviorHsmEvent> {
public:
  UGloamAIEventOverride* GetOverride() const {
    return static_cast<UGloamAIEventOverride*>(const_cast<void*>(mPayload));
  }
};
// Payload: the pawn action request that ended, was cancelled or will not play.
class ActionRequestEvent final : public TGameStateEvent<ActionRequestEvent, FBehaviorHsmEvent> {
public:
  UObject* GetRequest() const { return static_cast<UObject*>(const_cast<void*>(mPayload)); }
};
// Payload: the object the behaviour was notified of, with its code.
class NotifyEvent final : public TGameStateEvent<NotifyEvent, FBehaviorHsmEvent> {
public:
  static constexpr INT InitialCode = 4;
  INT mCode = InitialCode;
  UObject* GetObject() const { return static_cast<UObject*>(const_cast<void*>(mPayload)); }
};

// The base of every behaviour-machine state. Built by ConstructGameState from (machine, context
// word); the context word is the machine's context pointer.
class FBehaviorHsmState : public FHsmState {
public:
  FBehaviorHsmState(FGameStateMachine& _Machine, QWORD _Context)
      : FHsmState(_Machine), mContext(reinterpret_cast<FHsmContext*>((UPTRINT)_Context)) {}

  // Routes the six behaviour events to the operations below; anything else is not handled.
  INT HandleEvent(const FGameStateEvent& _Event) override;

  virtual UGloamAIBarkRequest* CreateBarkRequest(const FGloamBarkParams& /*_Params*/) { return nullptr; }
  virtual INT OnBarkStarted(UGloamAIBarkRequest* /*_Request*/) { return 0; }
  virtual INT OnBarkFinished(UGloamAIBarkRequest* /*_Request*/) { return 0; }
  // A bark that stopped without finishing counts as finished unless a state says otherwise.
  virtual INT OnBarkStopped(UGloamAIBarkRequest* _Request) { return OnBarkFinished(_Request); }
  virtual INT OnOverrideRequest(UGloamAIEventOverride* /*_Request*/) { return 0; }
  // Non-zero when the finished pawn action request concerned this state.
  virtual INT OnActionRequestFinished(UObject* /*_Request*/) { return 0; }
  virtual INT OnBehaviorNotify(UObject* /*_Object*/, INT /*_Code*/) { return 0; }
  // 0: not concerned.
  virtual INT EvaluateStimulus(UGloamAIEventStimulus* /*_Stimulus*/) { return 0; }

  FHsmContext* GetContext() const { return mContext; }
  // The context as a behaviour context; null for a machine whose context is not one.
  FBehaviorHsmContext* GetBehaviorContext() const;
  // The context word that hands this state's context to a child or successor.
  QWORD GetContextWord() const { return (QWORD)(UPTRINT)mContext; }

protected:
  // A parent keeps its child while it keeps wanting the same class; another class replaces it.
  template <class C> void ChooseChild(FHsmTransition& _Out) {
    const INT Wanted = C::StaticStateTypeId();
    if (Wanted == mCurrentChildId) {
      _Out = FHsmTransition();
      return;
    }
    mCurrentChildId = Wanted;
    _Out = FHsmTransition::OpenChild(&ConstructGameState<C>, GetContextWord());
  }

  FHsmContext* mContext;
  // The class id of the child last chosen; 0 before any.
  INT mCurrentChildId = 0;
};
