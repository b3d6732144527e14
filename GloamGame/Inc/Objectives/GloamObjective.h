// The objectives of the game: goals hold objectives, objectives hold steps, and side quests are
// objectives of their own classes. These objects carry only their authored data (texts with
// variants and placeholders, flags, children, watched items, rewards); their running state is the
// objective manager's (GloamObjectiveManager.h), which they call for every state change.
#pragma once

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamInventorySystem.h"
#include "GloamTessitId.h"
#include "UnArray.h"
#include "UnErrors.h"
#include "UnHook.h"
#include "UnObject.h"
#include "UnSet.h"
#include "UnString.h"

class AActor;
class UBroadcastSubscriber;
class UGloamObjectiveManager;
class UGloamQuestData;
struct FGloamObjectiveRecord;

// The state of an objective in the running game.
enum EGloamObjectiveState : BYTE {
  GLOAMOBJ_Active = 0,     // started and open
  GLOAMOBJ_Canceled = 1,   // closed, no longer relevant
  GLOAMOBJ_Failed = 2,     // closed, failed
  GLOAMOBJ_Completed = 3,  // closed, achieved
  // Registered but not started; the queries also answer it for an objective that is not
  // registered (and, as a filter, it means every state).
  GLOAMOBJ_Inactive = 4,
  GLOAMOBJ_MAX = 5,
};
DECLARE_ENUM(EGloamObjectiveState)

// The play styles a goal's optional objectives belong to; 4 is none.
enum : INT {
  GLOAMPLAYSTYLE_ClassicGloam = 0,
  GLOAMPLAYSTYLE_Opportunist = 1,
  GLOAMPLAYSTYLE_Predator = 2,
  GLOAMPLAYSTYLE_Hybrid = 3,
  GLOAMPLAYSTYLE_None = 4,
  GLOAMPLAYSTYLE_Count = 4,
};

// Everything objective-like: goals, objectives, steps, side quests and the optional play-style
// objectives. It hears the inventory's item-count messages through mItemSubscriber while it is
// registered and watches at least one item.
class UGloamObjectiveBase : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UGloamObjectiveBase, UObject, 0, GloamGame)

public:
  // The children in order: a goal's objectives, an objective's steps.
  TArray<UGloamObjectiveBase*> mChildren;
  // Started right when registered.
  BITFIELD mActivateWhenAdded : 1 = 0;
  // Completed as soon as one of its children completes.
  BITFIELD mCompleteWithAnyChild : 1 = 0;
  // The default end state when the parent completes first: Completed, else Canceled, else Failed.
  BITFIELD mEndsCompleted : 1 = 0;
  BITFIELD mEndsCanceled : 1 = 0;
  // Readiness counts mRequiredCount children instead of all.
  BITFIELD mUseRequiredCount : 1 = 0;
  // The objective's texts; each also identifies it.
  TArray<FGloamTessitId> mTextVariants;
  // Level-script variables whose values replace "%" followed by the name in the texts.
  TArray<FName> mPlaceholderNames;
  INT mRequiredCount = 0;
  // Inventory items whose pick-up starts the objective.
  TArray<UObject*> mWatchedItems;
  // Their names, while the objective is registered.
  NOT_REFLECTED TSet<FName> mWatchedItemNames;
  // Handed to the hero's inventory when the level script asks for them on completion.
  TArray<FGloamItemStack> mRewards;
  // Set by the class defaults; not owned.
  UBroadcastSubscriber* mItemSubscriber = nullptr;

  // Highlighted in the journal while an update notification about it runs.
  enum : INT { FLAG_Highlight = 1 };
  INT mFlags = 0;

  // -- Virtual operations, in their fixed order ---------------------------------------------------
  // A pick-up (newCount above oldCount) starts the objective silently.
  SCRIPT_NATIVE(void, OnItemCountChanged, (FName _ItemName, INT _OldCount, INT _NewCount, UBOOL _bFlag))
  SCRIPT_NATIVE(void, RegisterInventoryItemCountDelegate, ())
  SCRIPT_NATIVE(void, UnregisterInventoryItemCountDelegate, ())
  virtual void OnAddedToManager();
  virtual void OnRemovedFromManager();
  virtual void OnRestoredFromCheckpoint();
  // Asks the running game's manager for the change; FALSE without a game or when refused.
  virtual UBOOL SetState(BYTE _State, UBOOL _bNotify);
  // The current text, with the captured placeholder values.
  virtual FString GetText() const;
  virtual void SubscribeToItemMessages();
  virtual void UnsubscribeFromItemMessages();
  // A hook for the optional objectives, called for every message while the objective runs.
  virtual UBOOL OnObjectiveMessage(const FBroadcastMessage& _Message);
  // The text of kind _TextKind of variant _VariantIndex, with the record's placeholder values at
  // _ValueIndex (1: at the last capture, 0: before it) when a record is given.
  virtual void FormatText(const FGloamObjectiveRecord* _Record, INT _ValueIndex, INT _VariantIndex, FString& _Text,
                          INT _TextKind) const;

  // -- Receiver interface -------------------------------------------------------------------------
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // -- Non-virtual ----------------------------------------------------------------------------------
  FString GetDescription() const;
  // The texts the journal shows: the current ones, empty for an objective without a record.
  FString GetObjectiveText() const;
  FString GetObjectiveDescription() const;
  // The text of the variant before the last change, with the values before the last capture.
  FString GetPreviousText() const;
  // A copy of the current variant; five empty strings when there is none.
  FGloamTessitId GetCurrentVariant() const;
  // The nearest quest data among the outers; null when none.
  UGloamQuestData* GetQuestData() const;

  // The object itself when it is a goal (an objective), else its nearest outer that is one; null
  // when none is.
  static class UGloamObjectiveGoal* GetObjectiveGoalOf(const UObject* _Object);
  static class UGloamObjective* GetOwningObjective(const UObject* _Object);

  // Appends the live actors the objective's record locates, in order (duplicates kept), then, when
  // recursive, those of its children; an objective that is not Active in the running game
  // collects nothing and does not recurse.
  void CollectTargets(TArray<AActor*>& _Out, UBOOL _bRecursive) const;

  // Tells the journal of an update of the objective (the manager's hook), with the highlight bit.
  void NotifyObjectiveUpdate(INT _State, UBOOL _bFlag);

  void PostInitProperties() override;
  void BeginDestroy() override;
};

class UGloamGloamingObjective;

// The top level of a quest: objectives, and one optional objective per play style.
class UGloamObjectiveGoal : public UGloamObjectiveBase {
  DECLARE_CLASS(UGloamObjectiveGoal, UGloamObjectiveBase, 0, GloamGame)

public:
  TArray<class UGloamObjective*> mObjectives;
  // Slot i belongs to play style i.
  UGloamGloamingObjective* mGloamingObjectives[GLOAMPLAYSTYLE_Count] = {};
  // The goal's play style is computed; without it the goal has none (4).
  BITFIELD mRatePlayStyle : 1 = 0;
  // While the goal is active its optional objectives' results are only kept as pending.
  BITFIELD mHoldGloamingResults : 1 = 0;

  // Activation also starts the optional objectives that start when added; completion closes the
  // running ones by the play style achieved.
  UBOOL SetState(BYTE _State, UBOOL _bNotify) override;
  // 0 to 3, or 4 for none.
  INT GetPlayStyle() const;

  // Writes each optional objective's OwnerListIndex from its slot.
  void UpdateGloamingObjectiveIndices();

  void PostLoad() override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
};

class UGloamObjectiveStep;

class UGloamObjective : public UGloamObjectiveBase {
  DECLARE_CLASS(UGloamObjective, UGloamObjectiveBase, 0, GloamGame)

public:
  TArray<UGloamObjectiveStep*> mSteps;
  // Becomes the current objective when activated (for this class exactly).
  BITFIELD mTrackWhenActivated : 1 = 0;
  // The side-quest journal entry this objective belongs to, if any.
  UGloamObjective* mJournalEntry = nullptr;
  // The hints and documents the journal lists for it (inventory item settings), in order.
  TArray<UObject*> mHintItems;

  void PostLoad() override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
};

class UGloamObjectiveStep : public UGloamObjectiveBase {
  DECLARE_CLASS(UGloamObjectiveStep, UGloamObjectiveBase, 0, GloamGame)
};

class UGloamSideQuest : public UGloamObjective {
  DECLARE_CLASS(UGloamSideQuest, UGloamObjective, 0, GloamGame)
};

// The four kinds of side quest share all code; the journal, the map and the scripts tell them
// apart by class.
class UGloamSideQuestActivity : public UGloamSideQuest {
  DECLARE_CLASS(UGloamSideQuestActivity, UGloamSideQuest, 0, GloamGame)
};
class UGloamSideQuestEcho : public UGloamSideQuest {
  DECLARE_CLASS(UGloamSideQuestEcho, UGloamSideQuest, 0, GloamGame)
};
class UGloamSideQuestHunt : public UGloamSideQuest {
  DECLARE_CLASS(UGloamSideQuestHunt, UGloamSideQuest, 0, GloamGame)
};
class UGloamSideQuestSpecialLoot : public UGloamSideQuest {
  DECLARE_CLASS(UGloamSideQuestSpecialLoot, UGloamSideQuest, 0, GloamGame)
};

// The optional play-style objectives of a goal (the gloaming objectives): each listens to the bus
// through its own subscriber while it is tracked, judges the messages of its channels while it is
// active, and asks the manager to complete or fail it by itself. The family lives in
// GloamGloamingObjectives.h.
class UGloamGloamingObjective : public UGloamObjectiveBase {
  DECLARE_CLASS(UGloamGloamingObjective, UGloamObjectiveBase, 0, GloamGame)

public:
  // The objective's type text: the frame of the UI's objective icon that shows it.
  FString mIconLabel;
  // Hears the channels the class judges (made by the class defaults); the objective is one of its
  // receivers while it listens.
  UBroadcastSubscriber* Subscriber = nullptr;
  // Its slot in its goal's mGloamingObjectives, which is also its play style (0 to 3); written by
  // the goal.
  BYTE OwnerListIndex = 0;

  // The state the journal's recaps show in place of the running one; 4 when there is none.
  virtual BYTE GetAlternativeState() const { return GLOAMOBJ_Inactive; }

  // Results are held as pending while the owning goal is active and holds them back.
  UBOOL SetState(BYTE _State, UBOOL _bNotify) override;
  void SubscribeToItemMessages() override;
  void UnsubscribeFromItemMessages() override;
  // Texts come from the UI's string table first.
  void FormatText(const FGloamObjectiveRecord* _Record, INT _ValueIndex, INT _VariantIndex, FString& _Text,
                  INT _TextKind) const override;

  // The first outer that is a goal; null when none.
  UGloamObjectiveGoal* GetOwningGoal() const;

  void PostInitProperties() override;
};

struct FObjectiveProgress;
struct FLootTally;

// Counted optional objectives: a count towards a total, in the manager's progress record.
class UGloamGloamingObjective_Quantitative : public UGloamGloamingObjective {
  DECLARE_CLASS(UGloamGloamingObjective_Quantitative, UGloamGloamingObjective, 0, GloamGame)

public:
  // The progress is shown in percent of the total (GetDisplayProgress).
  BITFIELD bShowAsPercentage : 1 = 0;

  // Tracking also makes the progress record.
  void OnAddedToManager() override;
  // A completion the count does not reach is a failure; activation fixes the total.
  UBOOL SetState(BYTE _State, UBOOL _bNotify) override;
  // The text with the total in place of its "%d".
  FString GetText() const override;
  // The value that completes the objective.
  virtual INT GetTotalValue() const PURE_VIRTUAL_SEVERITY(UGloamGloamingObjective_Quantitative::GetTotalValue, PVS_Error, return 0;)

  // The count and the total to show: 1 of 1 without a record, in percent (of 100) when asked and
  // the total is not 0.
  void GetDisplayProgress(INT& _OutCurrent, INT& _OutTotal) const;
  // The count before the last change; 0 without a record.
  INT GetPreviousCount() const;

protected:
  // The running game's record of the objective; null without one (never made here).
  FObjectiveProgress* FindProgress() const;
  // Counts _Amount more. At the total (the threshold's, else the record's) it completes; else its
  // text is refreshed, shown for a threshold and for loot that moved on by _NotifyFraction of the
  // total since the last shown count, quiet otherwise.
  void CountUp(INT _Amount, UBOOL _bToThreshold, FLOAT _NotifyFraction);
};

// -- Queries on the running game's manager (without a game: as for an unregistered objective) -----
FGloamObjectiveRecord* FindObjectiveRecord(const UGloamObjectiveBase* _Objective);
BYTE GetObjectiveState(const UGloamObjectiveBase* _Objective);
UBOOL IsObjectiveActive(const UGloamObjectiveBase* _Objective);
UBOOL IsObjectiveCanceled(const UGloamObjectiveBase* _Objective);
UBOOL IsObjectiveCompleted(const UGloamObjectiveBase* _Objective);
// The live target actors of an active objective (not its children's); nothing for one not active.
void GetObjectiveTargets(const UGloamObjectiveBase* _Objective, TArray<AActor*>& _OutTargets);
BYTE GetObjectiveEndState(const UGloamObjectiveBase* _Objective);
void SetObjectiveEndState(const UGloamObjectiveBase* _Objective, BYTE _State);
// The stored end state when set, else the objective's own default from its flags.
BYTE GetDefaultEndState(const UGloamObjectiveBase* _Objective);
// Whether the objective of one of the objects is the current one.
UBOOL IsCurrentObjectiveAmong(const TArray<UObject*>& _Objects);
// The running game's manager; null without one.
UGloamObjectiveManager* GetObjectiveManager();
// The registered objective whose hint list holds the document; null without a game or a match.
UGloamObjective* FindObjectiveOwningDocument(const UObject* _Document);
