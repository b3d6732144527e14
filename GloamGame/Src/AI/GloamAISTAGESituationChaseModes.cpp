// The chase's three group modes for a hero who cannot be attacked directly: off the navigation
// mesh, in a flagged room, or hiding in a smart object. One NPC is designated to deal with it
// while the others stand by.
#include "Data/GSOPropertyHandle.h"
#include "GloamAIActivityRecognitionMap.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIManager.h"
#include "GloamAISTAGESituationChase.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"

namespace {

constexpr BYTE ObjectTypeHidingSpot = 14;
// Both ready states qualify an NPC for designation in UpdateReachMode, but only the second is
// turned into standing by once somebody else has been chosen.
constexpr BYTE ReachStateReady1 = 1;
constexpr BYTE ReachStateReady2 = 2;

UBOOL IsPresentInMode(const AGloamPawn_NPC* _Pawn) { return _Pawn && !_Pawn->IsPendingKillActor(); }

}  // namespace

// -- Group moves ------------------------------------------------------------------------------------

void UGloamAISTAGESituationChaseRefactor::MoveToOutOfReachGroup(AGloamPawn_NPC* _Pawn) {
  // An NPC belongs to at most one of the three mode groups, so each move first takes it out of the
  // other two. AddUniqueItem makes a repeated move harmless. _Pawn must not be null, which is why
  // the Enter methods test each slot first.
  mFlaggedRoomGroup.RemoveItem(_Pawn);
  mFlushOutGroup.RemoveItem(_Pawn);
  mOutOfReachGroup.AddUniqueItem(_Pawn);
  _Pawn->SetSituationRole(ROLE_OutOfReach, KIND_Chase);
}

void UGloamAISTAGESituationChaseRefactor::MoveToFlaggedRoomGroup(AGloamPawn_NPC* _Pawn) {
  mOutOfReachGroup.RemoveItem(_Pawn);
  mFlushOutGroup.RemoveItem(_Pawn);
  mFlaggedRoomGroup.AddUniqueItem(_Pawn);
  _Pawn->SetSituationRole(ROLE_FlaggedRoom, KIND_Chase);
}

void UGloamAISTAGESituationChaseRefactor::MoveToFlushOutGroup(AGloamPawn_NPC* _Pawn) {
  mOutOfReachGroup.RemoveItem(_Pawn);
  mFlaggedRoomGroup.RemoveItem(_Pawn);
  mFlushOutGroup.AddUniqueItem(_Pawn);
  _Pawn->SetSituationRole(ROLE_FlushOut, KIND_Chase);
  _Pawn->mFlushOutState = FLUSHOUT_None;
  // The target is read from mHidingSmartObject, so that field has to be set before anyone is moved
  // here. With no hiding object the NPC gets a null target.
  _Pawn->mFlushOutTarget = mHidingSmartObject ? Cast<AGloamSmartObject>(mHidingSmartObject->GetImplementor()) : nullptr;
}

// -- Out of reach and flagged room ------------------------------------------------------------------

void UGloamAISTAGESituationChaseRefactor::EnterOutOfReachMode() {
  // Dropping the done bit matters on re-entry, because UpdateReachMode returns at once while it is
  // set. The flagged room flags are wiped next, so these two modes are never left active together.
  mOutOfReachFlags = (mOutOfReachFlags & ~MODEFLAG_Done) | MODEFLAG_Active;
  mFlaggedRoomFlags &= ~MODEFLAG_All;
  if (mHero) ReportHeroAt(mHero->Location);
  RefreshChaseKnowledge();
  for (INT i = mParticipants.Num() - 1; i >= 0; --i) {
    if (mParticipants(i)) MoveToOutOfReachGroup(mParticipants(i));
  }
}

void UGloamAISTAGESituationChaseRefactor::EnterFlaggedRoomMode() {
  mFlaggedRoomFlags = (mFlaggedRoomFlags & ~MODEFLAG_Done) | MODEFLAG_Active;
  mOutOfReachFlags &= ~MODEFLAG_All;
  if (mHero) ReportHeroAt(mHero->Location);
  RefreshChaseKnowledge();
  for (INT i = mParticipants.Num() - 1; i >= 0; --i) {
    if (mParticipants(i)) MoveToFlaggedRoomGroup(mParticipants(i));
  }
}

void UGloamAISTAGESituationChaseRefactor::UpdateOutOfReachMode() {
  // Both reach modes run through one state machine. The pointer to member picks which state byte
  // of each NPC it reads and writes, so the two modes keep separate progress.
  UpdateReachMode(mOutOfReachFlags, mOutOfReachGroup, &AGloamPawn_NPC::mOutOfReachState);
}

void UGloamAISTAGESituationChaseRefactor::UpdateFlaggedRoomMode() {
  UpdateReachMode(mFlaggedRoomFlags, mFlaggedRoomGroup, &AGloamPawn_NPC::mFlaggedRoomState);
}

void UGloamAISTAGESituationChaseRefactor::UpdateReachMode(DWORD& _Flags, TArray<AGloamPawn_NPC*>& _Group,
                                                          BYTE AGloamPawn_NPC::*_State) {
  // A finished mode stays active: the role tick keeps its mode rules until the hero comes back.
  if (_Flags & MODEFLAG_Done) return;
  UGloamAIActivityRecognitionMap* Map = GetActivityMap();
  // A FALSE room check ends the mode: every participant's state is reset and all mode bits go,
  // including the designation. If the game info, manager or map is missing, the check is skipped
  // and the mode carries on.
  if (GCurrentGameInfo && GetManager() && Map && !Map->CheckHeroRoomState()) {
    for (AGloamPawn_NPC* Pawn : mParticipants) {
      if (Pawn) Pawn->*_State = MODESTATE_None;
    }
    _Flags &= ~MODEFLAG_All;
    return;
  }
  // After designation the only exits are the finished state, which ends the work for all, and the
  // room check above. An NPC that reaches the second ready state too late is parked as standing
  // by.
  if (_Flags & MODEFLAG_Designated) {
    for (AGloamPawn_NPC* Pawn : _Group) {
      if (!Pawn) continue;
      if (Pawn->*_State == MODESTATE_Finished) {
        _Flags |= MODEFLAG_Done;
        // The news goes to all participants and not just the group, and the states are reset so
        // that no old finished state is found on a later entry.
        for (AGloamPawn_NPC* Participant : mParticipants) {
          if (!Participant) continue;
          Participant->SetBoolKnowledge(FName(NAME_AreaCleared), TRUE);
          Participant->*_State = MODESTATE_None;
        }
        return;
      }
      if (Pawn->*_State == ReachStateReady2) Pawn->*_State = MODESTATE_StandingBy;
    }
    return;
  }
  // The first ready NPC in group order gets the job, whatever its distance. Returning straight
  // away keeps it to one; if nobody is ready, the next update tries again.
  for (AGloamPawn_NPC* Pawn : _Group) {
    if (Pawn && (Pawn->*_State == ReachStateReady2 || Pawn->*_State == ReachStateReady1)) {
      Pawn->*_State = MODESTATE_Designated;
      _Flags |= MODEFLAG_Designated;
      return;
    }
  }
}

// -- Flush-out ----------------------------------------------------------------------------------------

UBOOL UGloamAISTAGESituationChaseRefactor::IsTargetSensedByAnyone() const {
  const UGloamAIActivityRecognitionMap* Map = GetActivityMap();
  // Sensing the target counts only while the map says the hero is hiding, so an ordinary sighting
  // does not start the flush-out.
  if (!Map || !Map->mIsHeroHiding) return FALSE;
  for (AGloamPawn_NPC* Pawn : mParticipants) {
    AActor* Target = IsPresentInMode(Pawn) ? GetCombatTarget(Pawn) : nullptr;
    if (Target && Pawn->FindSensorSensing(Target)) return TRUE;
  }
  return FALSE;
}

void UGloamAISTAGESituationChaseRefactor::CheckFlushOutMode() {
  if (IsFlushOutModeActive()) {
    // The mode lasts as long as the hero is interacting with some smart object. Once that stops,
    // or the hero is gone, the flags, the remembered object and all flush-out states are cleared
    // together.
    if (mHero && mHero->GetInteractingSmartObject()) return;
    mFlushOutFlags &= ~MODEFLAG_All;
    mHidingSmartObject = nullptr;
    for (AGloamPawn_NPC* Pawn : mParticipants) {
      if (Pawn) Pawn->mFlushOutState = FLUSHOUT_None;
    }
    return;
  }
  if (IsTargetSensedByAnyone()) EnterFlushOutMode();
}

void UGloamAISTAGESituationChaseRefactor::EnterFlushOutMode() {
  mFlushOutFlags = (mFlushOutFlags & ~MODEFLAG_Done) | MODEFLAG_Active;
  // This has to come before the moves below, since MoveToFlushOutGroup derives each NPC's target
  // from it. The flags of the other two modes are left alone here.
  mHidingSmartObject = mHero ? mHero->GetInteractingSmartObject() : nullptr;
  for (INT i = mParticipants.Num() - 1; i >= 0; --i) {
    if (mParticipants(i)) MoveToFlushOutGroup(mParticipants(i));
  }
}

void UGloamAISTAGESituationChaseRefactor::UpdateFlushOutMode() {
  static const FName HideStartName(TEXT("mIsHideStart"));
  static const FName DefaultGroup(TEXT("Default"));
  AGloamSmartObject* Used = mHero ? mHero->GetInteractingSmartObject() : nullptr;
  FGSOPropertyHandle Handle;
  // The property only has to exist; its value is not read. Without a hiding spot that has it,
  // nobody is designated and no completion is noticed.
  if (!Used || !Used->IsObjectTypeSupported(ObjectTypeHidingSpot) || !Used->FindProperty(Handle, HideStartName, DefaultGroup)) return;
  if (mFlushOutFlags & MODEFLAG_Designated) {
    for (AGloamPawn_NPC* Pawn : mFlushOutGroup) {
      if (Pawn && Pawn->mFlushOutState == FLUSHOUT_Done) {
        // The designated bit stays set next to the done bit. Later updates therefore still enter
        // this branch, find every state reset and return without choosing a second NPC.
        mFlushOutFlags |= MODEFLAG_Done;
        for (AGloamPawn_NPC* Participant : mParticipants) {
          if (Participant) Participant->mFlushOutState = FLUSHOUT_None;
        }
        return;
      }
    }
    return;
  }
  // The sort reorders the group itself, and the NPC it leaves at index 0 is designated. This
  // happens once per activation, so later changes in distance do not move the job to another NPC.
  UGloamAISTAGE::SortByDistanceToTarget(mFlushOutGroup);
  for (INT i = 0; i < mFlushOutGroup.Num(); ++i) {
    if (mFlushOutGroup(i)) mFlushOutGroup(i)->mFlushOutState = i == 0 ? FLUSHOUT_Designated : FLUSHOUT_None;
  }
  if (mFlushOutGroup.Num() > 0) mFlushOutFlags |= MODEFLAG_Designated;
}
