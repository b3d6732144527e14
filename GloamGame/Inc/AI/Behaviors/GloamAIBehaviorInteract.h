// The behaviour that has an NPC use a smart object: it reserves the object's interaction slot,
// walks there with a Goto, snaps onto the slot, runs the interaction as the pawn's interaction
// request (or, inside an interaction already, as a sub-action of the current object), turns the
// hips toward the object while it lasts, releases the slot and finishes. While it runs it screens
// the stimuli the NPC receives.
#pragma once

#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamSmartObjectInterface.h"
#include "UnInterface.h"
#include "UnScript.h"

class UGloamAIBehaviorGoto;
class UGloamAIBehaviorChangeStance;
class UGloamFocusControlHips;
class UGloamPawn_NPCSOSubActionListener;
class UGSOInteractionSlotTicket;

class UGloamAIBehaviorInteract : public UGloamAIBehavior, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UGloamAIBehaviorInteract, UGloamAIBehavior, 0, GloamGame)

public:
  enum : BYTE {
    INTERACT_Walk = 1,
    INTERACT_Walking = 2,
    INTERACT_StanceBefore = 3,
    INTERACT_ChangingStance = 4,
    INTERACT_StartRequest = 5,
    INTERACT_StartSubAction = 6,
    INTERACT_Interacting = 7,
    INTERACT_Finish = 8,
    INTERACT_StanceAfter = 9,
    INTERACT_ChangingStanceBack = 10,
    INTERACT_FinishFailed = 11,
    INTERACT_Leaving = 13,
  };
  enum : BYTE {
    // Bits of mInteractFlags.
    INTERACTFLAG_SkipWalkNearSlot = 1u << 0,
    INTERACTFLAG_DestinationFromBones = 1u << 1,
    INTERACTFLAG_StimulusRefused = 1u << 2,
    INTERACTFLAG_Prop0InHand = 1u << 3,
    INTERACTFLAG_Prop1InHand = 1u << 4,
  };
  // Closer than this (3-D) to the slot, an NPC allowed to skip the walk snaps onto it.
  static constexpr FLOAT SkipWalkDistance = 100.f;
  // An arrival farther than this (2-D) from the approach point is put right.
  static constexpr FLOAT ArrivalTolerance = 10.f;
  // The Goto heads this much above the slot.
  static constexpr FLOAT DestinationRaise = 50.f;

  TScriptInterface<IGloamSmartObjectInterface> mSmartObject;
  // The walk to the slot and the stance change, while they run.
  UGloamAIBehavior* mGotoBehavior = nullptr;
  UGloamAIBehavior* mChangeStanceBehavior = nullptr;
  UGloamPawn_NPCSOSubActionListener* mSubActionListener = nullptr;
  UGloamAIBehavior* mFillinBehavior = nullptr;
  UGloamFocusControlHips* mHipsFocus = nullptr;
  // The interaction to request ("Sleep", "Occupy", "Investigate", "Secure" and others of the
  // object's definition).
  FName mInteractionName;
  BYTE mInteractState = 0;
  // The controller's AI container as it started (kept for script).
  BYTE mStartContainer = 0;
  BYTE mGotoUrgency = 0;
  // The pawn's placement byte as it started: 1 snaps onto the slot without walking; 0 snaps when
  // the pawn asks for it (its snap bit), else walks.
  BYTE mPlacementMode = 0;
  BYTE mInteractFlags = 0;

  // -- UGloamAIBehavior ----------------------------------------------------------------------------
  UBOOL Update(FLOAT _DeltaTime) override;
  INT HandleStimulusEvent(UGloamAIEventStimulus* _Event) override;
  void Start() override;
  // Does not succeed by itself: the states finish it.
  void Complete(INT _Result) override;
  UBOOL CanStartWhileInteracting() override { return TRUE; }
  void End() override;
  UBOOL RequestBark(const TArray<FGloamAIBarkCandidate>& _Candidates) override;
  // The smart object's fill-in sub-action ended.
  SCRIPT_NATIVE(void, OnSOSubActionDone, ())

  // -- IGloamPawnActionRequestListenerInterface ----------------------------------------------------
  void OnRequestedActionEnded(UObject* _Request) override;
  void OnRequestedActionCancelled(UObject* _Request) override;
  void OnRequestedActionWillNotPlay(UObject* _Request) override;
  // -- IGloamAIBehaviorListener --------------------------------------------------------------------
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  // On its way, or in a resting interaction.
  UBOOL IsWalkingOrResting() const;

private:
  // The conditions under which the pawn is put onto the slot at once rather than walking there.
  UBOOL ShouldSnap(const AGloamPawn_NPC* _Pawn) const;
  // Puts the pawn where the object wants it for the interaction, raised by its half-height.
  void SnapOntoSlot(AGloamPawn_NPC* _Pawn);
  void UpdateWalk(AGloamPawn_NPC* _Pawn);
  // Starts a change-stance sub-behaviour toward the stance the controller wants in that container;
  // FALSE (nothing started) when the pawn stands so already.
  UBOOL StartStanceChange(AGloamPawn_NPC* _Pawn, BYTE _ContainerID, UBOOL _bRecordProps);
  void StartInteractionRequest(AGloamPawn_NPC* _Pawn);
  // The pawn's knowledge of the object, brought up to what the object holds now.
  void RefreshObjectKnowledge(AGloamPawn_NPC* _Pawn);
  void FinishInteraction(AGloamPawn_NPC* _Pawn);
  IGloamSmartObjectInterface* GetSmartObjectInterface() const;
  // The object's own actor, when it still stands in the world.
  AActor* GetLiveImplementor() const;
  UGloamAIBehaviorManager* GetBehaviorManager() const;
  void RegisterAsBehaviorListener();
  void UnregisterAsBehaviorListener();
  UBOOL StartSubBehavior(UGloamAIBehavior* _Child);
};
