// The base of everything an NPC does: a small pooled script object that the NPC's behaviour
// manager starts, updates every frame and ends. Behaviours nest (a running one may start a
// sub-behaviour) and are recycled through the NPC pawn's behaviour pool, so every operation leaves
// the object reusable.
#pragma once

#include "GloamBarkManager.h"
#include "GloamPawnActionRequestListenerInterface.h"
#include "NPC/GloamPoolableObject.h"
#include "UnName.h"
#include "UnString.h"

class AGloamAIController;
class AGloamPawn_NPC;
class UGloamAIEventOverride;
class UGloamAIEventStimulus;
struct FAnimNotifyEventRecord;
struct FGloamBarkParams;

// A candidate of a bark request: the first member is the object the bark is about (set: someone
// else speaks for it).
struct FGloamAIBarkCandidate {
  UObject* mObject = nullptr;
};
DECLARE_STRUCT(FGloamAIBarkCandidate)

class UGloamAIBehavior : public UGloamPoolableObject,
                         public IGloamBarkListenerInterface,
                         public IGloamPawnActionRequestListenerInterface {
  DECLARE_ABSTRACT_CLASS(UGloamAIBehavior, UGloamPoolableObject, 0, GloamGame)

public:
  // A value of the script enum "EGloamAIBehaviorID"; each concrete behaviour's defaults set it.
  BYTE mBehaviorID = 0;
  // The state flags word: bit 0 started, bit 1 succeeded, bit 2 ended.
  BITFIELD mIsStarted : 1 = 0;
  BITFIELD mIsSucceeded : 1 = 0;
  BITFIELD mIsEnded : 1 = 0;
  // Written by the behaviour manager only: the behaviour that started this one, and the one this
  // one runs now.
  UGloamAIBehavior* mParentBehavior = nullptr;
  UGloamAIBehavior* mSubBehavior = nullptr;
  AGloamAIController* mController = nullptr;
  // The bark this behaviour asked for and listens to.
  UGloamBarkRequestBase* mBarkRequest = nullptr;

  // -- Virtual operations, in slot order -----------------------------------------------------------
  // The record the engine identifies the ended animation's node with, as the controller hears it.
  virtual void OnAnimEnd(const FAnimNotifyEventRecord& /*_Record*/, FLOAT /*_PlayedTime*/, FLOAT /*_ExcessTime*/) {}
  // Always the first call on a fresh or recycled object: clears the three state flags.
  virtual void Init(AGloamAIController* _Controller);
  // TRUE: finished (the manager ends it).
  virtual UBOOL Update(FLOAT _DeltaTime);
  // The behaviour's name as its id's enum value gives it ("Prefix_Name" -> "Name").
  virtual FString GetDescription();
  // 0: no claim; 1: evaluate without a new reaction behaviour; 2: drop it.
  virtual INT HandleStimulusEvent(UGloamAIEventStimulus* /*_Event*/) { return 0; }
  // Whether it keeps the stimulus past the call that handed it over (its sender then makes the
  // next one afresh instead of reusing it).
  virtual UBOOL HoldsStimulus(const UGloamAIEventStimulus* /*_Stimulus*/) const { return FALSE; }
  // 0: no claim; 1: evaluate without a new override behaviour nor the smart-object notice; 2: drop
  // it (the notice is still sent).
  virtual INT HandleOverrideEvent(UGloamAIEventOverride* /*_Event*/) { return 0; }
  // The notification a machine-driven behaviour hands its machine: an object and a 32-bit code.
  virtual void PostHSMEvent(UObject* /*_Object*/, INT /*_Code*/) {}
  // The activity map laid a new search and asks the running behaviours to give up their choices.
  virtual void HandleInterrupt() {}
  virtual void Refresh() {}
  virtual void Start();
  // Once: sets the ended flag, OnCompleted, and asks the controller for one more update pass.
  virtual void Complete(INT _Result);
  virtual UBOOL IsStarted() const { return mIsStarted; }
  // Not while a sub-behaviour runs under it.
  virtual UBOOL IsSucceeded() const { return mIsSucceeded && !mSubBehavior; }
  virtual UBOOL IsEnded() const { return mIsEnded; }
  virtual UBOOL CanStartWhileInteracting() { return FALSE; }
  // Whether the behaviour lets a request of that mindset level and reason take over the NPC (the
  // manager asks with _Ask clear; a behaviour asking its sub-behaviour sets it).
  virtual UBOOL AllowsInterruption(INT /*_Level*/, INT /*_Reason*/, INT /*_Ask*/) { return TRUE; }
  virtual void OnActivated() {}
  virtual void OnDeactivated() {}
  // Back to the pool; leaves a queued or playing bark to finish unheard and cancels any other.
  virtual void End();
  // Back to the pool, the bark untouched (the manager destroys all behaviours).
  virtual void Abort();
  // Subclasses release what they hold here, as the last step of their End and Abort.
  virtual void Cleanup() {}
  virtual void OnCompleted(INT _Result);
  // TRUE: the bark is taken care of (asked for, or nothing to do).
  virtual UBOOL RequestBark(const TArray<FGloamAIBarkCandidate>& _Candidates);
  virtual UBOOL AllowsReplan() { return TRUE; }
  virtual UBOOL TryHandleBark(const FGloamBarkParams& /*_Params*/) { return FALSE; }
  // The fill-in manager offers the NPC fill-ins: TRUE when this behaviour started one of them.
  // Behaviours refuse unless they say otherwise.
  virtual UBOOL StartFillIn(const TArray<struct FGloamAIFillInOption>& /*_Options*/, INT /*_Caps*/) { return FALSE; }

  // -- IGloamBarkListenerInterface -------------------------------------------------------------------
  void OnBarkRequestStarted(UGloamBarkRequestBase* /*_Request*/) override {}
  // The behaviour forgets its bark, which it leaves as it is.
  void OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) override;
  void OnBarkRequestCancelled(UGloamBarkRequestBase* _Request) override;

  // Ends the behaviour without succeeding; asks for one more update pass when it has a controller.
  void MarkEnded();
  // The controller's NPC pawn, or none.
  AGloamPawn_NPC* GetPawn() const;
  // End's bark step: lets the bark go when this behaviour is its listener.
  void ReleaseBarkRequest();
};

// A behaviour of that class for the NPC pawn Outer: the pawn's pooled object of the class, reset
// to its class defaults and marked in use, or a newly constructed one (a class that is not pooled,
// a pawn without the slot, pooling off, or the pooled object still in use). With pooling off, an
// Outer of -1 (INVALID_OBJECT) stands for the transient package. The caller calls Init next.
UGloamAIBehavior* ConstructPooledObject(UObject* _Outer, UClass* _Class);
template <class T> T* ConstructPooledObject(UObject* _Outer) {
  return static_cast<T*>(ConstructPooledObject(_Outer, T::StaticClass()));
}
