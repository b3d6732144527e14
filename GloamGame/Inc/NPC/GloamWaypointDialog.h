// Waypoint dialogues: the dialog actor that stages a conversation between NPCs on their routines,
// its tracks (one per role, cut into sub-tracks of one item kind each) and the timed items they
// hold, and the test by which a track's player takes an item.
#pragma once

#include "GloamNPCWaypoint.h"
#include "UnActor.h"
#include "UnArray.h"
#include "UnObject.h"
#include "Navigation/WaypointDialogAction.h"

class AGloamPawn_NPC;
class UAkEvent;
class UActionLookAtSettings;
class UGloamAIBehaviorDialogCapable;
class UGloamAIEvent;
class UGloamAIEventOverride;
class UGloamAIEventStimulus;
class USequenceEvent;
class UWaypointAction_Dialog;

// The base of every track, sub-track and item of a dialog actor.
class UWaypointDialog_Item : public UObject {
  DECLARE_CLASS(UWaypointDialog_Item, UObject, 0, GloamGame)

public:
  enum : DWORD { ITEMFLAG_Disabled = 1u << 0 };

  DWORD mItemFlags = 0;
  TArray<UObject*> mExtraA;
  TArray<UObject*> mExtraB;
  TArray<UObject*> mExtraC;

  UBOOL IsDisabled() const { return (mItemFlags & ITEMFLAG_Disabled) != 0; }
};

class UWaypointDialog_SubTrack;

class UWaypointDialog_Container : public UWaypointDialog_Item {
  DECLARE_CLASS(UWaypointDialog_Container, UWaypointDialog_Item, 0, GloamGame)

public:
  TArray<UWaypointDialog_Item*> mItems;

  // The first sub-track at or after _StartIndex holding items of _ItemClass; null when none.
  UWaypointDialog_SubTrack* FindSubTrack(UClass* _ItemClass, INT _StartIndex) const;
};

// One role's share of a conversation: its items are sub-tracks.
class UWaypointDialog_Track : public UWaypointDialog_Container {
  DECLARE_CLASS(UWaypointDialog_Track, UWaypointDialog_Container, 0, GloamGame)

public:
  // The dialogue action whose NPC plays the role.
  UWaypointAction_Dialog* mDialogAction = nullptr;
  TArray<UObject*> mTrackExtraA;
  TArray<UObject*> mTrackExtraB;
};

// Items of one kind, ordered by start time.
class UWaypointDialog_SubTrack : public UWaypointDialog_Container {
  DECLARE_CLASS(UWaypointDialog_SubTrack, UWaypointDialog_Container, 0, GloamGame)

public:
  UClass* mItemClass = nullptr;
  TArray<UObject*> mSubTrackExtra;

  // Kinds that play through the actor even while a leading behaviour runs the conversation.
  UBOOL IsInstantKind() const;
};

class UWaypointDialog_TrackItem : public UWaypointDialog_Item {
  DECLARE_CLASS(UWaypointDialog_TrackItem, UWaypointDialog_Item, 0, GloamGame)

public:
  enum : DWORD { TRACKITEMFLAG_DoneAtOnce = 1u << 0 };

  // Seconds from the start of the dialogue.
  FLOAT mStartTime = 0.f;
  // A smart-object animation plays once its linked interaction has this many seconds left; an
  // interaction item runs this long (0: until it ends by itself).
  FLOAT mDuration = 0.f;
  INT mValue = 0;
  FLOAT mWeight = 1.f;
  DWORD mTrackItemFlags = 0;
  // Seconds the item has run for its participant (the participant advances it).
  FLOAT mElapsedTime = 0.f;
  // While set, the schedule skips the item.
  UObject* mScheduleBlocker = nullptr;

  // TRUE when finished at once; FALSE when the participant started it and will report its end.
  virtual UBOOL Execute(UGloamAIBehaviorDialogCapable* _Runner);
};

class UWaypointDialog_AnimationItem : public UWaypointDialog_TrackItem {
  DECLARE_CLASS(UWaypointDialog_AnimationItem, UWaypointDialog_TrackItem, 0, GloamGame)

public:
  TArray<FWaypointAnimationEntry> mAnimations;

  UBOOL Execute(UGloamAIBehaviorDialogCapable* _Runner) override;
};

class UWaypointDialog_InteractionItem : public UWaypointDialog_TrackItem {
  DECLARE_CLASS(UWaypointDialog_InteractionItem, UWaypointDialog_TrackItem, 0, GloamGame)

public:
  // None = no interaction.
  FName mInteraction;
  AActor* mSmartObject = nullptr;
  // Read by the smart-object animations linked to this item.
  INT mProgressValue = 0;

  UBOOL IsPlayable() const { return mSmartObject != nullptr && mInteraction != NAME_None; }
  UBOOL Execute(UGloamAIBehaviorDialogCapable* _Runner) override;
};

class UWaypointDialog_SOAnimationItem : public UWaypointDialog_TrackItem {
  DECLARE_CLASS(UWaypointDialog_SOAnimationItem, UWaypointDialog_TrackItem, 0, GloamGame)

public:
  // Bits of mSOFlags.
  enum : DWORD { SOANIMFLAG_WaitForInteraction = 1u << 0, SOANIMFLAG_Skip = 1u << 5 };

  DWORD mSOFlags = 0;
  UWaypointDialog_InteractionItem* mLinkedInteraction = nullptr;
  TArray<UObject*> mSOExtraA;
  TArray<UObject*> mSOExtraB;

  // The seconds the linked interaction has left (its value less the time it ran); -1 without one
  // (or while its value is 0).
  FLOAT GetLinkedProgress() const;
  UBOOL Execute(UGloamAIBehaviorDialogCapable* _Runner) override;
};

class UWaypointDialog_SoundItem : public UWaypointDialog_TrackItem {
  DECLARE_CLASS(UWaypointDialog_SoundItem, UWaypointDialog_TrackItem, 0, GloamGame)

public:
  UAkEvent* mSoundEvent = nullptr;

  UBOOL Execute(UGloamAIBehaviorDialogCapable* _Runner) override;
};

// One spoken line: two content identifiers (valid from 2) and the NPC who speaks it.
struct FWaypointDialogLine {
  INT mContentID = 0;
  INT mSecondContentID = 0;
  AGloamPawn_NPC* mSpeaker = nullptr;

  UBOOL IsValid() const { return mContentID >= 2 && mSecondContentID >= 2; }
};
DECLARE_STRUCT(FWaypointDialogLine)

class UWaypointDialog_TessitItem : public UWaypointDialog_TrackItem {
  DECLARE_CLASS(UWaypointDialog_TessitItem, UWaypointDialog_TrackItem, 0, GloamGame)

public:
  // Bit 1 goes with the request to the dialogue.
  enum : DWORD { TESSITFLAG_PassOn = 1u << 1 };

  TArray<FWaypointDialogLine> mLines;
  DWORD mTessitFlags = 0;

  UBOOL IsPlayable() const;
  UBOOL Execute(UGloamAIBehaviorDialogCapable* _Runner) override;
};

class UWaypointDialog_KismetItem : public UWaypointDialog_TrackItem {
  DECLARE_CLASS(UWaypointDialog_KismetItem, UWaypointDialog_TrackItem, 0, GloamGame)

public:
  USequenceEvent* mEvent = nullptr;

  UBOOL Execute(UGloamAIBehaviorDialogCapable* _Runner) override;
};

class UWaypointDialog_LookAtItem : public UWaypointDialog_TrackItem {
  DECLARE_CLASS(UWaypointDialog_LookAtItem, UWaypointDialog_TrackItem, 0, GloamGame)

public:
  // What the head turns to and for how long.
  UActionLookAtSettings* mLookAt = nullptr;

  UBOOL Execute(UGloamAIBehaviorDialogCapable* _Runner) override;
};

class UWaypointDialog_VariableItem : public UWaypointDialog_TrackItem {
  DECLARE_CLASS(UWaypointDialog_VariableItem, UWaypointDialog_TrackItem, 0, GloamGame)

public:
  enum : DWORD { VARFLAG_BoolValue = 1u << 4 };

  DWORD mVariableFlags = 0;
  INT mIntValue = 0;
  FLOAT mFloatValue = 0.f;
  FName mVariableName;
  // Null: the dialogue action's own waypoint.
  UObject* mWaypoint = nullptr;

  UBOOL Execute(UGloamAIBehaviorDialogCapable* _Runner) override;
};

// The role tracks of one conversation.
struct FWaypointDialogTrackEntry {
  TArray<UWaypointDialog_Track*> mRoles;
};
DECLARE_STRUCT(FWaypointDialogTrackEntry)

struct FWaypointDialogPhaseMark {
  INT mReservedA = 0;
  INT mReservedB = 0;
  // Seconds into the track.
  FLOAT mTime = 0.f;
};
DECLARE_STRUCT(FWaypointDialogPhaseMark)

// An item still to play: the item within its sub-track of a role track.
struct FWaypointDialogScheduleEntry {
  INT mItemIndex = 0;
  BYTE mTrackIndex = 0;
  BYTE mSubTrackIndex = 0;
  BYTE mRoleIndex = 0;
};

// A level actor that stages a conversation between NPCs: each reaches a waypoint whose dialogue
// action names it and joins; once every role of the chosen track is filled the track plays.
class AWaypointDialog : public AActor, public IWaypointActionConditionHolder {
  DECLARE_CLASS(AWaypointDialog, AActor, CLASS_Placeable, GloamGame)

public:
  // Bits of DialogFlags.
  enum : DWORD {
    DIALOGFLAG_Designer = 1u << 0,
    DIALOGFLAG_AnimatedSubTracks = 1u << 1,
    // The phase has ended; every participant is done (and dropped with the last one to leave).
    DIALOGFLAG_PhaseEnded = 1u << 2,
    DIALOGFLAG_Running = 1u << 3,
    DIALOGFLAG_InterruptionBroadcast = 1u << 4,
    // A repeated line only clears the talking mark, it does not leave and join again.
    DIALOGFLAG_RepeatInPlace = 1u << 5,
    DIALOGFLAG_Removing = 1u << 6,
    DIALOGFLAG_FirstTrackNext = 1u << 7,
  };
  enum : BYTE { DIALOGMODE_Animated = 0, DIALOGMODE_Still = 1, DIALOGMODE_Phases = 2 };
  enum : BYTE { TRACKSELECT_Random = 1, TRACKSELECT_InOrder = 2 };
  enum : BYTE { LOOP_Counted = 1, LOOP_Endless = 2 };

  BYTE DialogMode = DIALOGMODE_Animated;
  BYTE TrackSelection = 0;
  BYTE ParticipantStateRule = 0;
  TArray<UObject*> mExtraA;
  TArray<UObject*> mExtraB;
  TArray<UObject*> mExtraC;
  TArray<FWaypointDialogTrackEntry> Tracks;
  DWORD DialogFlags = 0;
  TArray<FWaypointDialogPhaseMark> PhaseMarks;
  INT NextPhaseMark = 0;
  // Seconds; 0 = the next run starts from the beginning.
  FLOAT ResumeTime = 0.f;
  UObject* LeaderBehaviour = nullptr;
  // Waypoints or NPC spawner waypoints, one per participant.
  TArray<AActor*> ParticipantSources;
  // One slot per role of the current track (null = empty).
  TArray<UGloamAIBehaviorDialogCapable*> Participants;
  TArray<AGloamPawn_NPC*> ReleasedPawns;
  TArray<UGloamAIBehaviorDialogCapable*> PendingParticipants;
  INT CurrentTrack = 0;
  FLOAT Clock = 0.f;
  NOT_REFLECTED TArray<FWaypointDialogScheduleEntry> Schedule;
  UGloamAIEventOverride* InterruptOverride = nullptr;
  UGloamAIEventStimulus* InterruptStimulus = nullptr;
  // How a participant's line repeats: 1 counted up to LoopLimit plays, 2 endless, else never.
  BYTE LoopMode = 0;
  INT LoopLimit = 0;
  // A conversation object the participants' pawns are linked to while they talk.
  UObject* LinkedConversation = nullptr;

  // -- IWaypointActionConditionHolder --
  UBOOL IsReady() override;

  // Admits a participant; FALSE when refused.
  UBOOL Join(UGloamAIBehaviorDialogCapable* _Behavior);
  // Leaves and joins again while running; FALSE otherwise.
  UBOOL Rejoin(UGloamAIBehaviorDialogCapable* _Behavior);
  // Null stops the dialogue for everyone.
  void Leave(UGloamAIBehaviorDialogCapable* _Behavior, UBOOL _bNotifyOthers);
  UBOOL IsParticipant(const UGloamAIBehaviorDialogCapable* _Behavior) const;
  // No item is left to play for the participant (null: for anyone).
  UBOOL IsDoneFor(const UGloamAIBehaviorDialogCapable* _Behavior) const;
  // Every source's last spawned pawn is alive and in the state the rule asks.
  UBOOL ParticipantsAvailable();
  // Keeps the event that interrupted the dialogue.
  void OnInterrupted(UGloamAIEvent* _Event);

  // -- AActor --
  void TickSpecial(FLOAT _DeltaSeconds) override;
  void PostBeginPlay() override;

  UBOOL IsRunning() const { return (DialogFlags & DIALOGFLAG_Running) != 0; }
  INT GetRoleCount() const;
  // Whether the sub-track's items play through the actor now: the track player's rule (animated
  // kinds only with the animated sub-tracks on), and only the instant kinds under a leader.
  UBOOL SubTrackPlays(const UWaypointDialog_SubTrack* _SubTrack) const;

  void SelectTrack();
  void StartTrack();
  void BuildSchedule(FLOAT _StartTime);
  void Reset();
  void AdmitPending();
  void BroadcastInterruption(AGloamPawn_NPC* _LeavingPawn);

private:
  INT FindSlot(const UGloamAIBehaviorDialogCapable* _Behavior) const;
  INT CountFilledSlots() const;
  // Hands each scheduled item whose time has come to its participant.
  void PlaySchedule();
  // Join's checks of the behaviour, its controller and the participants' pawns.
  UBOOL CanJoin(UGloamAIBehaviorDialogCapable* _Behavior);
  UBOOL PlaceParticipant(UGloamAIBehaviorDialogCapable* _Behavior);
  // Moves the entry to its sub-track's next enabled item; FALSE (entry removed) when none is left.
  UBOOL AdvanceEntry(INT _EntryIndex);
  UWaypointDialog_SubTrack* GetSubTrack(const FWaypointDialogScheduleEntry& _Entry) const;
  UWaypointDialog_TrackItem* GetItem(const FWaypointDialogScheduleEntry& _Entry) const;
};

// Placed dialog actors take their own copies of their tracks (registered at start-up).
void RegisterPlacedWaypointDialogs();

struct FWaypointDialogTrackPlayer {
  // The track's own accept-all flag.
  UBOOL mbAcceptAll = FALSE;

  // Interaction and animation items are played by the participants themselves, so the player
  // takes every other kind (or all of them with the flag).
  UBOOL AcceptsItem(const UClass* _ItemKind) const;
};
