/*
 * Plays a scripted dialogue between NPC behaviours on one shared clock. Behaviours enter through
 * Join: the first picks the track, each takes the slot of the role that names its dialog action,
 * and the one that fills the last slot starts the track. BuildSchedule then makes one entry per
 * sub-track, and TickSpecial walks the entries and runs due items on the behaviour in the matching
 * slot. Leave frees slots and ends in Reset once nobody is left. The last part gives dialogs
 * placed from level content their own copies of the tracks.
 */
#include "GloamWaypointDialog.h"

#include "ActionLookAtSettings.h"
#include "Behaviors/GloamAIBehaviorDialogCapable.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamHelpers.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"
#include "UnLevelContent.h"
#include "UnPlacedActorReferences.h"
#include "UnSequence.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

namespace {

// A null class is no kind at all. Derived classes match here, unlike in the exact comparison of
// IsInstantKind.
UBOOL IsKindOf(const UClass* _Class, const UClass* _Base) { return _Class && _Class->IsChildOf(_Base); }

}  // namespace

IMPLEMENT_CLASS(UWaypointDialog_Item) {
  PROPERTY_INT(mItemFlags, CPF_Edit);
  PROPERTY(mExtraA);
  PROPERTY(mExtraB);
  PROPERTY(mExtraC);
}

IMPLEMENT_CLASS(UWaypointDialog_Container) { PROPERTY(mItems, CPF_Edit); }

// Finds the first sub-track made for exactly this item class; derived classes do not match. A
// negative start counts as 0, and passing the last hit plus one walks on: with matches at 1 and 4,
// starts of 0, 2 and 5 give 1, 4 and null.
UWaypointDialog_SubTrack* UWaypointDialog_Container::FindSubTrack(UClass* _ItemClass, INT _StartIndex) const {
  for (INT i = Max(_StartIndex, 0); i < mItems.Num(); ++i) {
    auto* SubTrack = Cast<UWaypointDialog_SubTrack>(mItems(i));
    if (SubTrack && SubTrack->mItemClass == _ItemClass) return SubTrack;
  }
  return nullptr;
}

IMPLEMENT_CLASS(UWaypointDialog_Track) {
  PROPERTY(mDialogAction, CPF_Edit);
  PROPERTY(mTrackExtraA);
  PROPERTY(mTrackExtraB);
}

IMPLEMENT_CLASS(UWaypointDialog_SubTrack) {
  PROPERTY_CLASS(mItemClass, UWaypointDialog_TrackItem, CPF_Edit);
  PROPERTY(mSubTrackExtra);
}

// Compares exact classes, so a class derived from one of the four is not instant, nor is a
// sub-track without an item class. When LeaderBehaviour is set, these are the kinds that are still
// scheduled and played.
UBOOL UWaypointDialog_SubTrack::IsInstantKind() const {
  return mItemClass && (mItemClass == UWaypointDialog_TessitItem::StaticClass() ||
                        mItemClass == UWaypointDialog_SoundItem::StaticClass() ||
                        mItemClass == UWaypointDialog_KismetItem::StaticClass() ||
                        mItemClass == UWaypointDialog_VariableItem::StaticClass());
}

IMPLEMENT_CLASS(UWaypointDialog_TrackItem) {
  PROPERTY(mStartTime, CPF_Edit);
  PROPERTY(mDuration, CPF_Edit);
  PROPERTY(mValue, CPF_Edit);
  PROPERTY(mWeight, CPF_Edit);
  PROPERTY_INT(mTrackItemFlags, CPF_Edit);
  PROPERTY(mElapsedTime, CPF_Transient);
  PROPERTY(mScheduleBlocker);
}

// The answer steers PlaySchedule. TRUE moves the sub-track on to its next item; FALSE keeps the
// entry here until the runner reports the item finished, and Execute is called again on the next
// pass if the runner is not playing it by then.
UBOOL UWaypointDialog_TrackItem::Execute(UGloamAIBehaviorDialogCapable* /*_Runner*/) {
  return (mTrackItemFlags & TRACKITEMFLAG_DoneAtOnce) != 0;
}

IMPLEMENT_CLASS(UWaypointDialog_AnimationItem) { PROPERTY(mAnimations, CPF_Edit); }

// The runner's answer is turned round: if it took the item on, the entry has to wait for it. With
// no runner nobody could report the end, so the item counts as done.
UBOOL UWaypointDialog_AnimationItem::Execute(UGloamAIBehaviorDialogCapable* _Runner) {
  return !_Runner || !_Runner->PlayAnimationItem(this);
}

IMPLEMENT_CLASS(UWaypointDialog_InteractionItem) {
  PROPERTY(mInteraction, CPF_Edit);
  PROPERTY(mSmartObject, CPF_Edit);
  PROPERTY(mProgressValue, CPF_Edit);
}

// An interaction that is not playable counts as done, so the sub-track passes over it instead of
// asking again each frame.
UBOOL UWaypointDialog_InteractionItem::Execute(UGloamAIBehaviorDialogCapable* _Runner) {
  return !_Runner || !IsPlayable() || !_Runner->PlayInteractionItem(this);
}

IMPLEMENT_CLASS(UWaypointDialog_SOAnimationItem) {
  PROPERTY_INT(mSOFlags, CPF_Edit);
  PROPERTY(mLinkedInteraction, CPF_Edit);
  PROPERTY(mSOExtraA);
  PROPERTY(mSOExtraB);
}

// Time left in the linked interaction: a progress value of 10 with 7 elapsed gives 3. No link, or
// a progress value of 0, gives -1, which Execute treats like an interaction that has run past its
// end.
FLOAT UWaypointDialog_SOAnimationItem::GetLinkedProgress() const {
  if (!mLinkedInteraction || mLinkedInteraction->mProgressValue == 0) return -1.f;
  return (FLOAT)mLinkedInteraction->mProgressValue - mLinkedInteraction->mElapsedTime;
}

UBOOL UWaypointDialog_SOAnimationItem::Execute(UGloamAIBehaviorDialogCapable* _Runner) {
  if (!_Runner) return TRUE;
  if (mSOFlags & SOANIMFLAG_WaitForInteraction) {
    // What is left of the linked interaction: past its end the item is over without playing; it
    // plays once the time left has come down to its own value, and is asked again each frame till then.
    const FLOAT Progress = GetLinkedProgress();
    // With a duration of 2 and a linked progress value of 10: at 7 elapsed, 3 are left and the
    // item waits; at 8, the 2 left let it play; past 10 the result is negative and it is dropped
    // unplayed.
    if (Progress < 0.f) return TRUE;
    if (Progress > mDuration) return FALSE;
  }
  // The smart object is the linked interaction's, so the link is needed even by an item that does
  // not wait for it.
  if (!mLinkedInteraction || !mLinkedInteraction->mSmartObject) return TRUE;
  return !_Runner->PlaySOAnimationItem(this);
}

IMPLEMENT_CLASS(UWaypointDialog_SoundItem) { PROPERTY_FORWARD(mSoundEvent, UAkEvent, CPF_Edit); }

UBOOL UWaypointDialog_SoundItem::Execute(UGloamAIBehaviorDialogCapable* _Runner) {
  return !_Runner || !mSoundEvent || !_Runner->PlaySoundItem(this);
}

IMPLEMENT_STRUCT(FWaypointDialogLine, GloamGame) {
  PROPERTY(mContentID, CPF_Edit);
  PROPERTY(mSecondContentID, CPF_Edit);
  PROPERTY(mSpeaker, CPF_Transient);
}

IMPLEMENT_CLASS(UWaypointDialog_TessitItem) {
  PROPERTY(mLines, CPF_Edit);
  PROPERTY_INT(mTessitFlags, CPF_Edit);
}

// One invalid line, or an empty list, makes the whole item unplayable. Execute then reports it
// done, so the dialogue skips it entirely instead of speaking part of it.
UBOOL UWaypointDialog_TessitItem::IsPlayable() const {
  if (mLines.Num() == 0) return FALSE;
  for (const FWaypointDialogLine& Line : mLines) {
    if (!Line.IsValid()) return FALSE;
  }
  return TRUE;
}

UBOOL UWaypointDialog_TessitItem::Execute(UGloamAIBehaviorDialogCapable* _Runner) {
  return !_Runner || !IsPlayable() || !_Runner->PlayTessitItem(this);
}

IMPLEMENT_CLASS(UWaypointDialog_KismetItem) { PROPERTY(mEvent, CPF_Edit); }

// Firing the event is all this item does, so it is done at once whether or not the event accepts
// the activation. The runner's pawn goes along as the instigator, and without a runner nothing
// fires.
UBOOL UWaypointDialog_KismetItem::Execute(UGloamAIBehaviorDialogCapable* _Runner) {
  if (_Runner && mEvent) mEvent->CheckActivate(mEvent->Originator, _Runner->GetPawn());
  return TRUE;
}

IMPLEMENT_CLASS(UWaypointDialog_LookAtItem) { PROPERTY(mLookAt, CPF_Edit); }

UBOOL UWaypointDialog_LookAtItem::Execute(UGloamAIBehaviorDialogCapable* _Runner) {
  return !_Runner || !_Runner->PlayLookAtItem(this);
}

IMPLEMENT_CLASS(UWaypointDialog_VariableItem) {
  PROPERTY_INT(mVariableFlags, CPF_Edit);
  PROPERTY(mIntValue, CPF_Edit);
  PROPERTY(mFloatValue, CPF_Edit);
  PROPERTY(mVariableName, CPF_Edit);
  PROPERTY(mWaypoint, CPF_Edit);
}

UBOOL UWaypointDialog_VariableItem::Execute(UGloamAIBehaviorDialogCapable* _Runner) {
  if (!_Runner || !_Runner->mDialogAction) return TRUE;
  // Without a waypoint of its own the action's waypoint holds the variable.
  UWaypointVariableAttribute* Variable =
      _Runner->mDialogAction->FindWaypointVariable(mVariableName, InterfaceCast<IWaypointInterface>(mWaypoint));
  // The kind of variable found decides which value is written: an integer variable takes mIntValue
  // and ignores the other two. Cast passes null through, so a name that finds nothing falls
  // through all three tests without effect.
  if (auto* Bool = Cast<UWaypointVariableAttributeBool>(Variable)) {
    Bool->mValue = (mVariableFlags & VARFLAG_BoolValue) ? TRUE : FALSE;
  } else if (auto* Int = Cast<UWaypointVariableAttributeInt>(Variable)) {
    Int->mValue = mIntValue;
  } else if (auto* Float = Cast<UWaypointVariableAttributeFloat>(Variable)) {
    Float->mValue = mFloatValue;
  }
  return TRUE;
}

// One selectable track. A role's position in mRoles is also the index of its slot in Participants
// and the mRoleIndex of its schedule entries, so the order must not change while the track plays.
IMPLEMENT_STRUCT(FWaypointDialogTrackEntry, GloamGame) { PROPERTY(mRoles, CPF_Edit); }

IMPLEMENT_STRUCT(FWaypointDialogPhaseMark, GloamGame) {
  PROPERTY(mReservedA, CPF_Edit);
  PROPERTY(mReservedB, CPF_Edit);
  PROPERTY(mTime, CPF_Edit);
}

// Participants holds the behaviours by role, with null in an open slot; ReleasedPawns holds pawns
// that left during the present run, and PendingParticipants the behaviours waiting to come back
// in. These three and Clock are transient: they belong to a run, not to the authored content.
IMPLEMENT_CLASS(AWaypointDialog) {
  IMPLEMENTS(IWaypointActionConditionHolder);
  PROPERTY(DialogMode, CPF_Edit);
  PROPERTY(TrackSelection, CPF_Edit);
  PROPERTY(ParticipantStateRule, CPF_Edit);
  PROPERTY(mExtraA);
  PROPERTY(mExtraB);
  PROPERTY(mExtraC);
  PROPERTY(Tracks, CPF_Edit);
  PROPERTY_INT(DialogFlags, CPF_Edit);
  PROPERTY(PhaseMarks, CPF_Edit);
  PROPERTY(NextPhaseMark);
  PROPERTY(ResumeTime);
  PROPERTY(LeaderBehaviour, CPF_Transient);
  PROPERTY(ParticipantSources, CPF_Edit);
  PROPERTY_FORWARD(Participants, UGloamAIBehaviorDialogCapable, CPF_Transient);
  PROPERTY(ReleasedPawns, CPF_Transient);
  PROPERTY_FORWARD(PendingParticipants, UGloamAIBehaviorDialogCapable, CPF_Transient);
  PROPERTY(CurrentTrack);
  PROPERTY(Clock, CPF_Transient);
  PROPERTY_FORWARD(InterruptOverride, UGloamAIEventOverride, CPF_Transient);
  PROPERTY_FORWARD(InterruptStimulus, UGloamAIEventStimulus, CPF_Transient);
  PROPERTY(LoopMode, CPF_Edit);
  PROPERTY(LoopLimit, CPF_Edit);
  PROPERTY(LinkedConversation, CPF_Edit);
}

// Counts places in the list, disabled roles included, because Participants is sized by it.
// SelectTrack leaves CurrentTrack at 0 even when there are no tracks, hence the index test.
INT AWaypointDialog::GetRoleCount() const {
  return Tracks.IsValidIndex(CurrentTrack) ? Tracks(CurrentTrack).mRoles.Num() : 0;
}

// Participants keeps its length during a run and vacated slots turn null, so its size does not
// tell how many are present.
INT AWaypointDialog::CountFilledSlots() const {
  INT Filled = 0;
  for (const UGloamAIBehaviorDialogCapable* Participant : Participants) {
    if (Participant) ++Filled;
  }
  return Filled;
}

UBOOL AWaypointDialog::IsReady() {
  // Without a track no role can be filled.
  const INT Roles = GetRoleCount();
  return Roles > 0 && CountFilledSlots() == Roles;
}

// Null is turned away first because open slots hold null: searching for it would hit one and
// return a real index.
INT AWaypointDialog::FindSlot(const UGloamAIBehaviorDialogCapable* _Behavior) const {
  return _Behavior ? Participants.FindItemIndex(const_cast<UGloamAIBehaviorDialogCapable*>(_Behavior)) : INDEX_NONE;
}

UBOOL AWaypointDialog::IsParticipant(const UGloamAIBehaviorDialogCapable* _Behavior) const {
  return FindSlot(_Behavior) != INDEX_NONE;
}

UBOOL AWaypointDialog::IsDoneFor(const UGloamAIBehaviorDialogCapable* _Behavior) const {
  // At a phase mark the phase is over for everybody, whatever entries are still in Schedule.
  if (DialogFlags & DIALOGFLAG_PhaseEnded) return TRUE;
  if (!_Behavior) return IsRunning() && Schedule.Num() == 0;
  // One that left to repeat its line waits here for the others: its line is still to come.
  if (PendingParticipants.ContainsItem(const_cast<UGloamAIBehaviorDialogCapable*>(_Behavior))) return FALSE;
  // An empty schedule means finished only once the track runs; while the roles are still filling
  // it is empty too, and nothing has been played yet.
  if (Schedule.Num() == 0) return IsRunning();
  const INT Slot = FindSlot(_Behavior);
  // Done once no entry carries its slot: if the entries left both belong to role 0, the behaviour
  // in slot 1 is done and the one in slot 0 is not. A behaviour without a slot is done as well.
  for (const FWaypointDialogScheduleEntry& Entry : Schedule) {
    if (Slot != INDEX_NONE && Entry.mRoleIndex == Slot) return FALSE;
  }
  return TRUE;
}

// A source that cannot be traced to a live spawned pawn is passed over and does not block. A dead
// pawn, or one whose status bit disagrees with the rule, refuses the dialogue for everybody.
UBOOL AWaypointDialog::ParticipantsAvailable() {
  for (AActor* Source : ParticipantSources) {
    if (!IsLiveActor(Source)) continue;
    // A plain waypoint's NPC is the one its duty names the spawner of.
    AWaypointNPCSpawnerBase* Spawner = Cast<AWaypointNPCSpawnerBase>(Source);
    if (!Spawner) {
      IWaypointInterface* Waypoint = InterfaceCast<IWaypointInterface>(Source);
      auto* Duty = Waypoint ? Cast<UWaypointAttribute_Duty>(Waypoint->GetDutyTarget()) : nullptr;
      Spawner = Duty ? Duty->mDutySpawner : nullptr;
    }
    if (!Spawner || Spawner->mSpawnedNPCs.Num() == 0) continue;
    AGloamPawn_NPC* Pawn = Spawner->mSpawnedNPCs.Last();
    if (!IsLiveActor(Pawn)) continue;
    if (Pawn->IsDead()) return FALSE;
    const UBOOL bStatus = (Pawn->mWaypointStatusFlags & 1u) != 0;
    // Rule 1 wants the status bit set and any other value wants it clear, so under rule 0 a single
    // pawn with the bit is enough to refuse.
    if (bStatus != (ParticipantStateRule == 1)) return FALSE;
  }
  return TRUE;
}

UBOOL AWaypointDialog::CanJoin(UGloamAIBehaviorDialogCapable* _Behavior) {
  if (!_Behavior || _Behavior->IsPendingKill()) return FALSE;
  AGloamAIController* Controller = _Behavior->mController;
  if (!IsLiveActor(Controller)) return FALSE;
  if (!_Behavior->mDialogAction) return FALSE;
  return ParticipantsAvailable();
}

UBOOL AWaypointDialog::Join(UGloamAIBehaviorDialogCapable* _Behavior) {
  if (!CanJoin(_Behavior)) return FALSE;
  return PlaceParticipant(_Behavior);
}

// TRUE means taken in, which can be a slot or just a place among the pending ones. The behaviour
// must not be null; Join and AdmitPending both run CanJoin first.
UBOOL AWaypointDialog::PlaceParticipant(UGloamAIBehaviorDialogCapable* _Behavior) {
  AGloamPawn_NPC* Pawn = _Behavior->GetPawn();
  // Remembered so that a refusal can put the pawn back as it was, including a talk it may already
  // be having in another dialog.
  const UBOOL bWasMarked = Pawn && (Pawn->mDialogStatusFlags & AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog);
  AWaypointDialog* const OldDialog = Pawn ? Pawn->mWaypointDialog : nullptr;
  if (Pawn) {
    Pawn->mDialogStatusFlags |= AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog;
    Pawn->mWaypointDialog = this;
  }
  const UBOOL bFirst = CountFilledSlots() == 0;
  // With no slot filled this is a new run. The track has to be chosen before the slots are sized
  // below, since the number of roles can differ between tracks.
  if (bFirst) SelectTrack();
  _Behavior->mLineIndex = CurrentTrack;
  // A pawn that already left this run does not get its slot back while others still play; it waits
  // for Reset or AdmitPending. The first one in is exempt, as there is nobody to wait for.
  if (!bFirst && Pawn && ReleasedPawns.ContainsItem(Pawn)) {
    PendingParticipants.AddUniqueItem(_Behavior);
    return TRUE;
  }
  if (bFirst) Participants.Init(nullptr, GetRoleCount());
  INT Slot = INDEX_NONE;
  if (Tracks.IsValidIndex(CurrentTrack)) {
    const TArray<UWaypointDialog_Track*>& Roles = Tracks(CurrentTrack).mRoles;
    for (INT i = 0; i < Roles.Num() && Slot == INDEX_NONE; ++i) {
      // Roles are matched by the action object itself, so the track and the NPC's behaviour must
      // name the same instance. TakePlacedDialogTracks arranges that for placed dialogs.
      if (Roles(i) && Roles(i)->mDialogAction == _Behavior->mDialogAction) Slot = i;
    }
  }
  if (Slot == INDEX_NONE || Slot >= Participants.Num()) {
    // Refused: the pawn is not left marked as talking in a dialogue it is no part of.
    if (Pawn) {
      if (!bWasMarked) Pawn->mDialogStatusFlags &= ~AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog;
      Pawn->mWaypointDialog = OldDialog;
    }
    return FALSE;
  }
  Participants(Slot) = _Behavior;
  if (IsReady()) StartTrack();
  return TRUE;
}

// Gives up the slot and asks for one again. With two roles, the first to do so ends up pending
// while the other plays on. When the second follows, Leave empties the dialogue, Reset joins the
// first one again as the opener of a new run, and the Join here fills the last slot and starts it.
UBOOL AWaypointDialog::Rejoin(UGloamAIBehaviorDialogCapable* _Behavior) {
  if (!IsRunning() || !IsParticipant(_Behavior)) return FALSE;
  Leave(_Behavior, FALSE);
  return Join(_Behavior);
}

// While the dialogue runs, a null behaviour sends everybody off and writes each one's
// mDialogResult; a named one leaves alone. DIALOGFLAG_Removing stays up for the whole call, so
// OnInterrupted records nothing new until the stored causes have been used and cleared.
void AWaypointDialog::Leave(UGloamAIBehaviorDialogCapable* _Behavior, UBOOL _bNotifyOthers) {
  DialogFlags |= DIALOGFLAG_Removing;
  if (IsRunning()) {
    TArray<UGloamAIBehaviorDialogCapable*> Leaving;
    if (_Behavior) {
      Leaving.AddItem(_Behavior);
    } else {
      for (UGloamAIBehaviorDialogCapable* Participant : Participants) {
        if (Participant) Leaving.AddItem(Participant);
      }
    }
    AGloamPawn_NPC* LeavingPawn = nullptr;
    for (UGloamAIBehaviorDialogCapable* Participant : Leaving) {
      AGloamPawn_NPC* Pawn = Participant->GetPawn();
      const UBOOL bValid = IsLiveActor(Pawn);
      // Just the mark goes here; mWaypointDialog keeps naming this dialog until Reset works
      // through ReleasedPawns.
      if (bValid) Pawn->mDialogStatusFlags &= ~AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog;
      if (!_Behavior) Participant->mDialogResult = (DialogFlags & DIALOGFLAG_AnimatedSubTracks) ? 1 : 2;
      const INT Slot = FindSlot(Participant);
      if (Slot == INDEX_NONE) continue;
      // Runs backwards so that a removal does not shift entries still to be looked at.
      for (INT i = Schedule.Num() - 1; i >= 0; --i) {
        if (Schedule(i).mRoleIndex == Slot) Schedule.Remove(i);
      }
      // The slot is blanked, not removed, because the schedule entries of the others refer to
      // their slots by index.
      Participants(Slot) = nullptr;
      if (bValid) {
        ReleasedPawns.AddUniqueItem(Pawn);
        LeavingPawn = Pawn;
      }
    }
    if (CountFilledSlots() == 0) {
      Reset();
    } else if (LeavingPawn) {
      // A recorded cause outranks _bNotifyOthers: the others then get a stimulus about it instead
      // of being completed.
      if (InterruptOverride || InterruptStimulus) {
        BroadcastInterruption(LeavingPawn);
      } else if (_bNotifyOthers) {
        // Completing one may make it leave in turn: work on a copy.
        const TArray<UGloamAIBehaviorDialogCapable*> Remaining = Participants;
        for (UGloamAIBehaviorDialogCapable* Participant : Remaining) {
          // Membership is tested again on each turn, since an earlier Complete may already have
          // taken this one out of its slot.
          if (Participant && IsParticipant(Participant)) Participant->Complete(0);
        }
      }
    }
  } else {
    // Before the track starts, a departure calls off the gathering: Reset empties the remaining
    // slots too.
    const INT Slot = FindSlot(_Behavior);
    if (Slot != INDEX_NONE) {
      Participants(Slot) = nullptr;
      AGloamPawn_NPC* Pawn = _Behavior->GetPawn();
      if (IsLiveActor(Pawn)) ReleasedPawns.AddUniqueItem(Pawn);
    }
    Reset();
  }
  InterruptOverride = nullptr;
  InterruptStimulus = nullptr;
  DialogFlags &= ~DIALOGFLAG_Removing;
}

// Stores the cause for the next Leave, so it has to be called before that. One override and one
// stimulus can be held side by side; a later event of the same kind replaces the earlier one.
void AWaypointDialog::OnInterrupted(UGloamAIEvent* _Event) {
  if ((DialogFlags & DIALOGFLAG_Removing) || !_Event) return;
  if (auto* Override = Cast<UGloamAIEventOverride>(_Event)) {
    InterruptOverride = Override;
  } else if (auto* Stimulus = Cast<UGloamAIEventStimulus>(_Event)) {
    InterruptStimulus = Stimulus;
  }
}

void AWaypointDialog::SelectTrack() {
  const INT Count = Tracks.Num();
  if (Count == 0) {
    CurrentTrack = 0;
    return;
  }
  if (TrackSelection == TRACKSELECT_Random) {
    // With 3 tracks and track 2 played last, a draw of 2 becomes (2 + 1) % 3 = 0. A lone track is
    // allowed to repeat.
    INT Track = appRand() % Count;
    // Never the same track twice in a row.
    if (Count >= 2 && Track == CurrentTrack) Track = (Track + 1) % Count;
    CurrentTrack = Track;
  } else if (TrackSelection == TRACKSELECT_InOrder) {
    // Stepping on from 0 would give track 1, so the flag makes one selection land on track 0.
    // After that 3 tracks follow as 1, 2, 0 and round again.
    if (DialogFlags & DIALOGFLAG_FirstTrackNext) {
      DialogFlags &= ~DIALOGFLAG_FirstTrackNext;
      CurrentTrack = 0;
    } else {
      CurrentTrack = (CurrentTrack + 1) % Count;
    }
  } else {
    CurrentTrack = 0;
  }
}

void AWaypointDialog::StartTrack() {
  DialogFlags &= ~DIALOGFLAG_PhaseEnded;
  // A ResumeTime of 0 means a fresh start. Otherwise it is the clock value TickSpecial stored at a
  // phase mark, and NextPhaseMark and the animated flag must stay as that tick left them.
  if (ResumeTime == 0.f) {
    NextPhaseMark = 0;
    UBOOL bAnimated = DialogMode != DIALOGMODE_Still;
    // In phase mode the designer flag decides whether the first phase is animated; the marks flip
    // the state from there.
    if (DialogMode == DIALOGMODE_Phases) bAnimated = (DialogFlags & DIALOGFLAG_Designer) != 0;
    if (bAnimated) {
      DialogFlags |= DIALOGFLAG_AnimatedSubTracks;
    } else {
      DialogFlags &= ~DIALOGFLAG_AnimatedSubTracks;
    }
  }
  DialogFlags |= DIALOGFLAG_Running;
  for (UGloamAIBehaviorDialogCapable* Participant : Participants) {
    if (Participant) Participant->mDialogFlags |= UGloamAIBehaviorDialogCapable::DIALOGFLAG_Running;
  }
  DialogFlags &= ~DIALOGFLAG_InterruptionBroadcast;
  if (bTickIsDisabled) SetTickIsDisabled(FALSE);
  // Passed by value: BuildSchedule sets the clock from it and then clears ResumeTime, so the next
  // start is a fresh one unless another mark is reached.
  BuildSchedule(ResumeTime);
  AdmitPending();
}

// Two separate limits apply. Without the animated flag, interaction and animation sub-tracks stay
// silent; with a LeaderBehaviour, the instant kinds alone play. PlaySchedule asks on each pass, so
// the answer follows the flags of the moment.
UBOOL AWaypointDialog::SubTrackPlays(const UWaypointDialog_SubTrack* _SubTrack) const {
  if (!_SubTrack) return FALSE;
  FWaypointDialogTrackPlayer Player;
  Player.mbAcceptAll = (DialogFlags & DIALOGFLAG_AnimatedSubTracks) != 0;
  return Player.AcceptsItem(_SubTrack->mItemClass) && (!LeaderBehaviour || _SubTrack->IsInstantKind());
}

void AWaypointDialog::BuildSchedule(FLOAT _StartTime) {
  Clock = _StartTime;
  ResumeTime = 0.f;
  Schedule.Empty();
  if (!Tracks.IsValidIndex(CurrentTrack)) return;
  const TArray<UWaypointDialog_Track*>& Roles = Tracks(CurrentTrack).mRoles;
  INT SubTrackCount = 0;
  for (const UWaypointDialog_Track* Role : Roles) {
    if (Role) SubTrackCount += Role->mItems.Num();
  }
  Schedule.Reserve(SubTrackCount);
  // A phase run with the animated sub-tracks off still schedules them: a later phase turns them on.
  const UBOOL bKeepAnimated = DialogMode == DIALOGMODE_Phases && !(DialogFlags & DIALOGFLAG_AnimatedSubTracks);
  for (INT RoleIndex = 0; RoleIndex < Roles.Num(); ++RoleIndex) {
    const UWaypointDialog_Track* Role = Roles(RoleIndex);
    if (!Role || Role->IsDisabled()) continue;
    for (INT SubIndex = 0; SubIndex < Role->mItems.Num(); ++SubIndex) {
      const auto* SubTrack = Cast<UWaypointDialog_SubTrack>(Role->mItems(SubIndex));
      if (!SubTrack || SubTrack->IsDisabled()) continue;
      if (!bKeepAnimated && !SubTrackPlays(SubTrack)) continue;
      if (bKeepAnimated && LeaderBehaviour && !SubTrack->IsInstantKind()) continue;
      for (INT ItemIndex = 0; ItemIndex < SubTrack->mItems.Num(); ++ItemIndex) {
        const auto* Item = Cast<UWaypointDialog_TrackItem>(SubTrack->mItems(ItemIndex));
        // The first usable item at or after the start time becomes the sub-track's entry. Starting
        // at 3 with items at 0, 2.5 and 6 gives item index 2; an item that began before that point
        // is not taken up again.
        if (!Item || Item->IsDisabled() || Item->mScheduleBlocker || Item->mStartTime < _StartTime) continue;
        FWaypointDialogScheduleEntry Entry;
        Entry.mItemIndex = ItemIndex;
        // A BYTE holds 0 to 255, which limits content to 256 tracks, 256 roles in a track and 256
        // sub-tracks in a role.
        Entry.mTrackIndex = (BYTE)CurrentTrack;
        Entry.mSubTrackIndex = (BYTE)SubIndex;
        Entry.mRoleIndex = (BYTE)RoleIndex;
        Schedule.AddItem(Entry);
        break;
      }
    }
  }
}

// The entry stores numbers, not pointers, so each level is checked on the way down. A null result
// makes PlaySchedule drop the entry.
UWaypointDialog_SubTrack* AWaypointDialog::GetSubTrack(const FWaypointDialogScheduleEntry& _Entry) const {
  if (!Tracks.IsValidIndex(_Entry.mTrackIndex)) return nullptr;
  const TArray<UWaypointDialog_Track*>& Roles = Tracks(_Entry.mTrackIndex).mRoles;
  if (!Roles.IsValidIndex(_Entry.mRoleIndex) || !Roles(_Entry.mRoleIndex)) return nullptr;
  const TArray<UWaypointDialog_Item*>& SubTracks = Roles(_Entry.mRoleIndex)->mItems;
  return SubTracks.IsValidIndex(_Entry.mSubTrackIndex) ? Cast<UWaypointDialog_SubTrack>(SubTracks(_Entry.mSubTrackIndex))
                                                       : nullptr;
}

UWaypointDialog_TrackItem* AWaypointDialog::GetItem(const FWaypointDialogScheduleEntry& _Entry) const {
  const UWaypointDialog_SubTrack* SubTrack = GetSubTrack(_Entry);
  if (!SubTrack || !SubTrack->mItems.IsValidIndex(_Entry.mItemIndex)) return nullptr;
  return Cast<UWaypointDialog_TrackItem>(SubTrack->mItems(_Entry.mItemIndex));
}

// Steps to the next item that is not disabled: from 0 over a disabled 1 to 2. Past the last item
// the entry itself is removed and the answer is FALSE; the following entry then sits at the same
// index, so the caller must not count up.
UBOOL AWaypointDialog::AdvanceEntry(INT _EntryIndex) {
  FWaypointDialogScheduleEntry& Entry = Schedule(_EntryIndex);
  const UWaypointDialog_SubTrack* SubTrack = GetSubTrack(Entry);
  if (SubTrack) {
    for (INT i = Entry.mItemIndex + 1; i < SubTrack->mItems.Num(); ++i) {
      const auto* Item = Cast<UWaypointDialog_TrackItem>(SubTrack->mItems(i));
      if (Item && !Item->IsDisabled()) {
        Entry.mItemIndex = i;
        return TRUE;
      }
    }
  }
  Schedule.Remove(_EntryIndex);
  return FALSE;
}

void AWaypointDialog::PlaySchedule() {
  for (INT i = 0; i < Schedule.Num();) {
    UWaypointDialog_SubTrack* SubTrack = GetSubTrack(Schedule(i));
    UWaypointDialog_TrackItem* Item = GetItem(Schedule(i));
    if (!SubTrack || !Item) {
      Schedule.Remove(i);
      continue;
    }
    // An entry that cannot play now stays in the list: either its start is still ahead, or its
    // kind is switched off until a later phase.
    if (!SubTrackPlays(SubTrack) || Item->mStartTime > Clock) {
      ++i;
      continue;
    }
    const INT Role = Schedule(i).mRoleIndex;
    UGloamAIBehaviorDialogCapable* Runner = Participants.IsValidIndex(Role) ? Participants(Role) : nullptr;
    // A finished item gives way within the same pass: at clock 4, a follower that starts at 3.5 is
    // run right below, while one at 5 waits.
    if (Runner && Runner->IsItemFinished(Item)) {
      if (!AdvanceEntry(i)) continue;
      Item = GetItem(Schedule(i));
    }
    // Item may just have changed, so its start time is tested afresh. IsItemPlaying keeps a
    // running item from being started over each frame. After an item that is done at once, its
    // follower waits for the next pass even if it is already due.
    if (Item && Item->mStartTime <= Clock && !(Runner && Runner->IsItemPlaying(Item))) {
      // Done at once: the sub-track goes on with its next item.
      if (Item->Execute(Runner) && !AdvanceEntry(i)) continue;
    }
    ++i;
  }
}

void AWaypointDialog::TickSpecial(FLOAT _DeltaSeconds) {
  Super::TickSpecial(_DeltaSeconds);
  // Checked before playing, so no item starts in the tick that ends a phase. With marks at 4 and 9
  // and a still first phase, the flip turns animation on at 4 and off again at 9.
  if (DialogMode == DIALOGMODE_Phases && PhaseMarks.IsValidIndex(NextPhaseMark) &&
      Clock >= PhaseMarks(NextPhaseMark).mTime) {
    ResumeTime = Clock;
    DialogFlags |= DIALOGFLAG_PhaseEnded;
    DialogFlags ^= DIALOGFLAG_AnimatedSubTracks;
    ++NextPhaseMark;
  }
  // Nothing plays after a mark until StartTrack clears the flag. The clock moves on last, so the
  // first tick of a track still sees the start time itself and runs items placed at 0.
  if (!(DialogFlags & DIALOGFLAG_PhaseEnded)) PlaySchedule();
  Clock += _DeltaSeconds;
}

void AWaypointDialog::PostBeginPlay() {
  Super::PostBeginPlay();
  // It ticks only while a track plays.
  SetTickIsDisabled(TRUE);
}

void AWaypointDialog::Reset() {
  DialogFlags &= ~DIALOGFLAG_Running;
  Schedule.Empty();
  Participants.Empty();
  SetTickIsDisabled(TRUE);
  for (AGloamPawn_NPC* Pawn : ReleasedPawns) {
    if (!IsLiveActor(Pawn)) continue;
    Pawn->mDialogStatusFlags &= ~AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog;
    // The pawn may have been taken into another dialog since; that link is not this dialog's to
    // clear.
    if (Pawn->mWaypointDialog == this) Pawn->mWaypointDialog = nullptr;
  }
  // Both lists are emptied before the waiting ones join: a join must not find its pawn released
  // again, nor land in a list about to be dropped.
  const TArray<UGloamAIBehaviorDialogCapable*> Pending = PendingParticipants;
  PendingParticipants.Empty();
  ReleasedPawns.Empty();
  // These open a new run: the first finds no filled slot and so picks the track for those after
  // it. The first refusal ends the round.
  for (UGloamAIBehaviorDialogCapable* Behavior : Pending) {
    if (!Join(Behavior)) break;
  }
}

void AWaypointDialog::AdmitPending() {
  // A single waiting behaviour is left for Reset to take in.
  if (PendingParticipants.Num() < 2) return;
  const TArray<UGloamAIBehaviorDialogCapable*> Pending = PendingParticipants;
  for (UGloamAIBehaviorDialogCapable* Behavior : Pending) {
    // Placing one can start a track, which calls this method again, so the list may have shrunk
    // since the copy was taken.
    if (!PendingParticipants.ContainsItem(Behavior)) continue;
    if (!Behavior || !IsLiveActor(Behavior->mController) || !IsLiveActor(Behavior->GetPawn())) continue;
    if (!CanJoin(Behavior)) break;
    AGloamPawn_NPC* Pawn = Behavior->GetPawn();
    // Still released while others play: it keeps waiting.
    if (CountFilledSlots() > 0 && ReleasedPawns.ContainsItem(Pawn)) continue;
    // Taken off the list before it is placed, so that a nested pass does not find it there and
    // place it a second time.
    PendingParticipants.RemoveItem(Behavior);
    PlaceParticipant(Behavior);
  }
}

void AWaypointDialog::BroadcastInterruption(AGloamPawn_NPC* _LeavingPawn) {
  DialogFlags |= DIALOGFLAG_InterruptionBroadcast;
  // With both causes held, the type is the override's, while place and source come from the
  // stimulus. With one cause, Examined and Source are the same event.
  UGloamAIEvent* const Examined = InterruptOverride ? (UGloamAIEvent*)InterruptOverride : (UGloamAIEvent*)InterruptStimulus;
  if (!Examined) return;
  const BYTE Type = Examined->mType;
  // Types outside 58 to 76, and six within that range, reach the others unchanged: 40 and 66 are
  // passed on, while 60 is replaced below by type 26 at the leaver's position.
  const UBOOL bPassOn = Type < 58 || Type > 76 || Type == 66 || Type == 69 || Type == 70 || Type == 71 ||
                        Type == 72 || Type == 75;
  UGloamAIEvent* const Source = InterruptStimulus ? (UGloamAIEvent*)InterruptStimulus : (UGloamAIEvent*)InterruptOverride;
  const TArray<UGloamAIBehaviorDialogCapable*> Remaining = Participants;
  for (UGloamAIBehaviorDialogCapable* Participant : Remaining) {
    if (!Participant || !IsLiveActor(Participant->mController)) continue;
    AGloamPawn_NPC* Pawn = Participant->GetPawn();
    if (!IsLiveActor(Pawn)) continue;
    auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(Pawn);
    Stimulus->mReceiver = Pawn;
    if (bPassOn) {
      Stimulus->mType = Type;
      Stimulus->mLocation = Source->mLocation;
      Stimulus->mSource = Source->mSource;
      if (InterruptStimulus) Stimulus->mInstigator = InterruptStimulus->mInstigator;
    } else {
      Stimulus->mType = 26;
      Stimulus->mLocation = _LeavingPawn ? _LeavingPawn->Location : FVector();
    }
    // One of the two causes is set here, or the null test on Examined would have ended the method,
    // so without an override the stimulus can be read.
    Stimulus->mSeverity = InterruptOverride ? 2 : InterruptStimulus->mSeverity;
    Pawn->SendStimulusEvent(Stimulus);
  }
}

// -- Placed from a level's content ---------------------------------------------------------------

namespace {

// A placed dialog actor shares its content's tracks until it takes copies of its own; their
// actions and targets then name the placed waypoints' copies, the ones the guards' routines run,
// and their level-script events the level's copies.
void TakePlacedDialogTracks(UWorld* /*_World*/, ULevel* _Level, const TArray<AActor*>& _Templates,
                            const TArray<AActor*>& _Placed) {
  // The order matters. The map is first filled with level-script events, waypoint actions and the
  // tracks of each dialog; then the references are rewritten in one sweep, so a track may name
  // something that was copied after it.
  TArray<AWaypointDialog*> Dialogs;
  for (AActor* Actor : _Placed) {
    if (auto* Dialog = Cast<AWaypointDialog>(Actor)) Dialogs.AddItem(Dialog);
  }
  if (Dialogs.Num() == 0) return;
  FPlacedActorReferences Copies(_Templates, _Placed);
  // Level-script items fire the level's copies of their events.
  AddLevelScriptCopies(_Level, Copies);
  for (AActor* Actor : _Placed) {
    auto* Waypoint = Cast<AWaypoint>(Actor);
    UObject* Template = Waypoint ? Waypoint->GetArchetype() : nullptr;
    if (!Template || Template == Waypoint) continue;
    for (UWaypointAction* Action : Waypoint->mActions) {
      // An action the waypoint does not own has no copy to map. An owned one is paired with its
      // original by class and name inside the archetype.
      if (!Action || Action->GetOuter() != Waypoint) continue;
      if (UObject* Original = UObject::StaticFindObjectFast(Action->GetClass(), Template, Action->GetFName())) {
        Copies.Add(Original, Action);
      }
    }
  }
  for (AWaypointDialog* Dialog : Dialogs) {
    UObject* Template = Dialog->GetArchetype();
    if (!Template || Template == Dialog) continue;
    for (FWaypointDialogTrackEntry& Entry : Dialog->Tracks) {
      // Taken by reference, so that the array slot itself is switched to the copy. A role the
      // archetype does not own is left as it is.
      for (UWaypointDialog_Track*& Role : Entry.mRoles) {
        if (!Role || Role->GetOuter() != Template) continue;
        if (auto* Copy = Cast<UWaypointDialog_Track>(UObject::StaticDuplicateObject(Role, Dialog, *Role->GetName()))) {
          Copies.Add(Role, Copy);
          Role = Copy;
        }
      }
    }
  }
  // IsIn follows the chain of outers, so sub-tracks and items nested in the copied tracks are
  // reached too.
  for (FObjectIterator It; It; ++It) {
    for (AWaypointDialog* Dialog : Dialogs) {
      if (It->IsIn(Dialog)) {
        It->Serialize(Copies);
        break;
      }
    }
  }
}

}  // namespace

// After the placed waypoints took their own actions.
void RegisterPlacedWaypointDialogs() { GPopulateLevelHook.AddPermanent(&TakePlacedDialogTracks, 2); }

// With mbAcceptAll off, interaction and animation kinds are refused, derived classes included, and
// so is a null class. With it on even null is accepted.
UBOOL FWaypointDialogTrackPlayer::AcceptsItem(const UClass* _ItemKind) const {
  if (mbAcceptAll) return TRUE;
  return _ItemKind && !IsKindOf(_ItemKind, UWaypointDialog_InteractionItem::StaticClass()) &&
         !IsKindOf(_ItemKind, UWaypointDialog_AnimationItem::StaticClass());
}
