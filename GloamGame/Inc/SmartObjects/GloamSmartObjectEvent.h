// What happens to a smart object reaches its logic as an event record, and the logic answers with
// a request result. Records are plain native records owned by whoever made them; the component
// probes one on the caller's stack and queues heap copies for the real pass.
#pragma once

#include "GloamHitReactionSystemInterface.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObjBase.h"
#include "UnString.h"

class UObject;

// The answer of requests and of the logic implementor's event operations.
struct FGloamSORequestResult {
  // 3: nobody answered yet.
  BYTE mResultCode = 3;
  // 0 accepted, 2 not handled, 4 refused, 6 empty, 7 the behaviour-tree implementor's default.
  BYTE mStatus = 6;
  INT mValue = 0;
  UObject* mObject = nullptr;
  // The interaction ticket the answer concerns.
  NOT_REFLECTED QWORD mTicket = 0;

  void InitRequestResult(BYTE _Code, BYTE _Status, UObject* _Object, QWORD _Ticket, INT _Value);
  void ResetRequestResult();
  UBOOL IsResultUsable() const { return mStatus != 6 && mResultCode != 3; }
  // Mode 0: accepted; mode 1: accepted or not handled; any other mode never holds.
  UBOOL ResultMatchesMode(INT _Mode) const;
};
DECLARE_STRUCT(FGloamSORequestResult)

// Values of the script enum "SOEventType" (mType while bIsEventType is 1).
enum SOEventType : BYTE {
  SOET_Cancel = 0,
  SOET_AIEvent = 1,
  SOET_Hit = 2,
  SOET_GroupEvent = 3,
  SOET_AIKismetEvent = 4,
  SOET_CustomBTEvent = 5,
  SOET_SubAction = 6,
};
DECLARE_ENUM(SOEventType)

// Values of the script enum "SOActionEventType" (mType while bIsEventType is 0). Only 1 and 5
// count as coming from the master object.
enum SOActionEventType : BYTE {
  SOAET_Init = 0,
  SOAET_MasterAction = 1,
  SOAET_ShouldHighlight = 2,
  SOAET_Request = 3,
  SOAET_Unused = 4,
  SOAET_MasterActionForced = 5,
  SOAET_ChangeState = 6,
  SOAET_CanBeTargeted = 7,
  SOAET_SubActionReposted = 8,
};
DECLARE_ENUM(SOActionEventType)

// Values of the script enum "SOPhysicReaction".
enum SOPhysicReaction : BYTE {
  SOPR_Break = 0,
  SOPR_Push = 1,
  SOPR_Wobble = 2,
  SOPR_Slide = 3,
  SOPR_SlideFast = 4,
};
DECLARE_ENUM(SOPhysicReaction)

// Values of the script enum "SOCancellationType".
enum SOCancellationType : BYTE {
  SOCT_None = 0,
  SOCT_Soft = 1,
  SOCT_Hard = 2,
  SOCT_Immediate = 3,
};
DECLARE_ENUM(SOCancellationType)

// Values of the script enum "SOInteractionMethod"; the component's own events use 3.
enum SOInteractionMethod : BYTE {
  SOIM_Default = 0,
  SOIM_Contextual = 1,
  SOIM_Targeted = 2,
  SOIM_System = 3,
};
DECLARE_ENUM(SOInteractionMethod)

// Event types the behaviour-tree instance tells apart (mType).
enum : BYTE {
  SOEVENT_Interaction = 0,
  SOEVENT_Targeting = 1,
  SOEVENT_Request = 3,
  SOEVENT_Update = 6,
};

// mExecutionMode: 0 probe pass (what the tree started is undone), 1 run now until it rests,
// 2 queued run; a queued record is owned by the flow that runs it and deleted when the flow goes
// back to the pool.
enum : BYTE {
  SOEVENTMODE_OneShot = 0,
  SOEVENTMODE_KeptOnMainFlow = 1,
  SOEVENTMODE_OwnedByFlow = 2,
};

// What GetEventKind answers.
enum : INT {
  SOEVENTKIND_Base = 0,
  SOEVENTKIND_Targeting = 1,
  SOEVENTKIND_Hit = 2,
  SOEVENTKIND_PhysicReaction = 3,
  SOEVENTKIND_AI = 4,
  SOEVENTKIND_Custom = 5,
  SOEVENTKIND_Cancel = 6,
  SOEVENTKIND_ActionRequest = 7,
  SOEVENTKIND_SubAction = 8,
  SOEVENTKIND_AIReaction = 9,
  SOEVENTKIND_AIInvestigation = 10,
  SOEVENTKIND_AISleepDisturb = 11,
  SOEVENTKIND_Dialogue = 12,
  SOEVENTKIND_FillIn = 13,
};

struct FGloamSmartObjectEvent {
  BYTE mType = 0;
  BYTE bIsEventType = 0;
  // The requester or originator; equality ignores it.
  UObject* mSource = nullptr;
  FName mActionId;
  BYTE mInteractantType = 0;
  BYTE mInteractionMethod = 0;
  INT mEventValue = 0;
  BYTE mExecutionMode = SOEVENTMODE_OneShot;
  FName mGroupName;
  DWORD bValid : 1 = 1;

  FGloamSmartObjectEvent() = default;
  FGloamSmartObjectEvent(const FGloamSmartObjectEvent&) = default;
  FGloamSmartObjectEvent& operator=(const FGloamSmartObjectEvent&) = default;
  virtual ~FGloamSmartObjectEvent() = default;

  virtual UBOOL IsEqual(const FGloamSmartObjectEvent& _Other) const;
  virtual INT GetEventKind() const { return SOEVENTKIND_Base; }
  virtual void GetTypeName(FString& _Out) const;
  virtual void ToString(FString& _Out) const;
  // Appends what the record references, nulls included, so that the collector keeps it alive
  // while the record waits in a queue.
  virtual void AddReferencedObjects(TArray<UObject*>& _Out) const;

  void InitSmartObjectEvent(BYTE _Type, BYTE _bIsEventType, UObject* _Source, FName _ActionId, BYTE _InteractantType,
                            BYTE _InteractionMethod, BYTE _ExecutionMode, FName _GroupName, INT _EventValue);
  // Re-posts the record under a new action id (action-event type 8); nothing else changes.
  void SetActionEventId(FName _ActionId);

protected:
  // The base fields' test; the source takes no part.
  UBOOL IsBaseEqual(const FGloamSmartObjectEvent& _Other) const;
  // "Type: ..., Source: ..., ActionId: ..., mGroupName: ...".
  FString BaseString() const;
};

// A targeting query ("ShouldHighlight", "CanBeTargeted"); the out fields are filled by the logic.
struct FGloamSmartObjectTargetingEvent : FGloamSmartObjectEvent {
  FName mContextualAction;
  DWORD bRequestOnOwner : 1 = 0;
  // What a targeting query fills: the five selection texts of the interaction being chosen.
  FString mTargetingData[5];

  FGloamSmartObjectTargetingEvent() = default;
  FGloamSmartObjectTargetingEvent(const FGloamSmartObjectTargetingEvent&) = default;
  INT GetEventKind() const override { return SOEVENTKIND_Targeting; }
  void GetTypeName(FString& _Out) const override;
  void ToString(FString& _Out) const override;
};

// Something hit the object.
struct FGloamSmartObjectHitEvent : FGloamSmartObjectEvent {
  FGloamHitDescription mHitDescription;
  // The hit reached the object through its interactant.
  DWORD bForwardedFromInteractant : 1 = 0;

  FGloamSmartObjectHitEvent() = default;
  FGloamSmartObjectHitEvent(const FGloamSmartObjectHitEvent& _Other);
  FGloamSmartObjectHitEvent& operator=(const FGloamSmartObjectHitEvent&) = default;
  UBOOL IsEqual(const FGloamSmartObjectEvent& _Other) const override;
  INT GetEventKind() const override { return SOEVENTKIND_Hit; }
  void GetTypeName(FString& _Out) const override;
  void ToString(FString& _Out) const override;
  void AddReferencedObjects(TArray<UObject*>& _Out) const override;
};

// Its physics reacted (a value of "SOPhysicReaction").
struct FGloamSmartObjectPhysicReactionEvent : FGloamSmartObjectEvent {
  BYTE mPhysicReaction = 0;
  FGloamHitDescription mHitDescription;

  FGloamSmartObjectPhysicReactionEvent() = default;
  FGloamSmartObjectPhysicReactionEvent(const FGloamSmartObjectPhysicReactionEvent& _Other);
  FGloamSmartObjectPhysicReactionEvent& operator=(const FGloamSmartObjectPhysicReactionEvent&) = default;
  UBOOL IsEqual(const FGloamSmartObjectEvent& _Other) const override;
  INT GetEventKind() const override { return SOEVENTKIND_PhysicReaction; }
  void GetTypeName(FString& _Out) const override;
  void ToString(FString& _Out) const override;
  void AddReferencedObjects(TArray<UObject*>& _Out) const override;
};

// An AI event object (a UGloamAIEventStimulus or a UGloamAIEventOverride) reached the object.
struct FGloamSmartObjectAIEvent : FGloamSmartObjectEvent {
  UObject* mAIEvent = nullptr;
  DWORD bForwardedFromInteractant : 1 = 0;

  FGloamSmartObjectAIEvent() = default;
  FGloamSmartObjectAIEvent(const FGloamSmartObjectAIEvent&) = default;
  UBOOL IsEqual(const FGloamSmartObjectEvent& _Other) const override;
  INT GetEventKind() const override { return SOEVENTKIND_AI; }
  void GetTypeName(FString& _Out) const override;
  void AddReferencedObjects(TArray<UObject*>& _Out) const override;
};

// A custom behaviour-tree event.
struct FGloamSmartObjectCustomEvent : FGloamSmartObjectEvent {
  FName mEventId;

  FGloamSmartObjectCustomEvent() = default;
  FGloamSmartObjectCustomEvent(const FGloamSmartObjectCustomEvent&) = default;
  UBOOL IsEqual(const FGloamSmartObjectEvent& _Other) const override;
  INT GetEventKind() const override { return SOEVENTKIND_Custom; }
  void GetTypeName(FString& _Out) const override;
  void ToString(FString& _Out) const override;
};

// A cancellation (a value of "SOCancellationType").
struct FGloamSmartObjectCancelEvent : FGloamSmartObjectEvent {
  BYTE mCancelType = 0;

  FGloamSmartObjectCancelEvent() = default;
  FGloamSmartObjectCancelEvent(const FGloamSmartObjectCancelEvent&) = default;
  UBOOL IsEqual(const FGloamSmartObjectEvent& _Other) const override;
  INT GetEventKind() const override { return SOEVENTKIND_Cancel; }
  void GetTypeName(FString& _Out) const override;
  void ToString(FString& _Out) const override;
};

// An interaction request being served.
struct FGloamSmartObjectActionRequestEvent : FGloamSmartObjectEvent {
  UObject* mRequest = nullptr;
  DWORD bStartInAction : 1 = 0;

  FGloamSmartObjectActionRequestEvent() = default;
  FGloamSmartObjectActionRequestEvent(const FGloamSmartObjectActionRequestEvent&) = default;
  UBOOL IsEqual(const FGloamSmartObjectEvent& _Other) const override;
  INT GetEventKind() const override { return SOEVENTKIND_ActionRequest; }
  void GetTypeName(FString& _Out) const override;
  void ToString(FString& _Out) const override;
  void AddReferencedObjects(TArray<UObject*>& _Out) const override;
};

// A sub-action; the kinds below add what their family carries.
struct FGloamSmartObjectSubActionEvent : FGloamSmartObjectEvent {
  FGloamSmartObjectSubActionEvent() = default;
  FGloamSmartObjectSubActionEvent(const FGloamSmartObjectSubActionEvent&) = default;
  INT GetEventKind() const override { return SOEVENTKIND_SubAction; }
  void GetTypeName(FString& _Out) const override;

  void InitSmartObjectSubActionEvent(FName _ActionId, BYTE _InteractantType, BYTE _InteractionMethod, UObject* _Source);
  // A sub-action raised for an NPC (sleep disturbance, investigation and the like).
  void InitSmartObjectAIEvent(FName _ActionId, UObject* _NPC);
};

struct FGloamSmartObjectAIReactionSubActionEvent : FGloamSmartObjectSubActionEvent {
  // The NPC's reaction, and the object holding where it takes place.
  BYTE mReactionType = 0;
  UObject* mReactionObject = nullptr;

  FGloamSmartObjectAIReactionSubActionEvent() = default;
  FGloamSmartObjectAIReactionSubActionEvent(const FGloamSmartObjectAIReactionSubActionEvent&) = default;
  UBOOL IsEqual(const FGloamSmartObjectEvent& _Other) const override;
  INT GetEventKind() const override { return SOEVENTKIND_AIReaction; }
  void GetTypeName(FString& _Out) const override;

  void InitSmartObjectAIReactionEvent(FName _ActionId, UObject* _ReactionObject, BYTE _ReactionType, UObject* _NPC);
};

struct FGloamSmartObjectAIInvestigationSubActionEvent : FGloamSmartObjectSubActionEvent {
  FGloamSmartObjectAIInvestigationSubActionEvent() = default;
  FGloamSmartObjectAIInvestigationSubActionEvent(const FGloamSmartObjectAIInvestigationSubActionEvent&) = default;
  INT GetEventKind() const override { return SOEVENTKIND_AIInvestigation; }
  void GetTypeName(FString& _Out) const override;
};

struct FGloamSmartObjectAISleepDisturbSubActionEvent : FGloamSmartObjectSubActionEvent {
  FGloamSmartObjectAISleepDisturbSubActionEvent() = default;
  FGloamSmartObjectAISleepDisturbSubActionEvent(const FGloamSmartObjectAISleepDisturbSubActionEvent&) = default;
  INT GetEventKind() const override { return SOEVENTKIND_AISleepDisturb; }
  void GetTypeName(FString& _Out) const override;
};

struct FGloamSmartObjectDialogueSubActionEvent : FGloamSmartObjectSubActionEvent {
  TArray<UObject*> mParticipants;
  QWORD mDialogueData = 0;
  INT mDialogueIndex = 0;

  FGloamSmartObjectDialogueSubActionEvent() = default;
  // Participants are copied into an array of its own.
  FGloamSmartObjectDialogueSubActionEvent(const FGloamSmartObjectDialogueSubActionEvent& _Other);
  FGloamSmartObjectDialogueSubActionEvent& operator=(const FGloamSmartObjectDialogueSubActionEvent&) = default;
  UBOOL IsEqual(const FGloamSmartObjectEvent& _Other) const override;
  INT GetEventKind() const override { return SOEVENTKIND_Dialogue; }
  void GetTypeName(FString& _Out) const override;
};

// A fill-in carries what a dialogue does; it compares by the base fields alone.
struct FGloamSmartObjectFillInSubActionEvent : FGloamSmartObjectSubActionEvent {
  TArray<UObject*> mParticipants;
  QWORD mDialogueData = 0;
  INT mDialogueIndex = 0;

  FGloamSmartObjectFillInSubActionEvent() = default;
  FGloamSmartObjectFillInSubActionEvent(const FGloamSmartObjectFillInSubActionEvent& _Other);
  FGloamSmartObjectFillInSubActionEvent& operator=(const FGloamSmartObjectFillInSubActionEvent&) = default;
  INT GetEventKind() const override { return SOEVENTKIND_FillIn; }
  void GetTypeName(FString& _Out) const override;
};

// The value's name in the script enum of that name; "None" past its values or without the enum.
FString SOEventEnumValueName(const TCHAR* _EnumName, INT _Value);

// Copies a hit description whole into another.
void CopyHitDescription(FGloamHitDescription& _To, const FGloamHitDescription& _From);

// A heap copy of a record of any kind, by its kind's copy constructor; the caller owns it.
FGloamSmartObjectEvent* CopySmartObjectEvent(const FGloamSmartObjectEvent& _Event);
