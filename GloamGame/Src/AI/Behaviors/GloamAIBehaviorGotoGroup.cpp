/*
 * Walks one NPC to its own place in a group move and makes it wait when another member falls too
 * far behind. Each member runs its own copy, and the copies meet through mMembers, the members'
 * positions and the behaviours FindBlocker looks up. Update drives mGroupState from StartMove,
 * which starts a child goto, to Moving and on to Succeeded, with Blocked leading back to
 * StartMove. Failed also passes through Succeeded, so the behaviour completes either way.
 */
#include "Behaviors/GloamAIBehaviorGotoGroup.h"

#include "Behaviors/GloamAIBehaviorGoto.h"
#include "GloamAIController.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorGotoGroup) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamAIBehaviorListener);
  PROPERTY(mMode, CPF_Transient);
  PROPERTY(mGroupState, CPF_Transient);
  PROPERTY(mUrgency, CPF_Transient);
  PROPERTY(mClaimsStimuli, CPF_Transient);
  PROPERTY(mStartContainerID, CPF_Transient);
  PROPERTY(mMembers, CPF_Transient);
  PROPERTY(mDestination, CPF_Transient);
  PROPERTY(mFacing, CPF_Transient);
  PROPERTY_INT(mGroupFlags, CPF_Transient);
  PROPERTY(mColumnSpacing, CPF_Transient);
  PROPERTY(mRowSpacing, CPF_Transient);
  PROPERTY_INT(mMembersPerRow, CPF_Transient);
  PROPERTY(mBlockRadius, CPF_Transient);
  PROPERTY(mBlocker, CPF_Transient);
  PROPERTY(mChildGoto, CPF_Transient);
}

// FindBlocker passes this ID to FindBehaviorByID to find the same behaviour on the other members.
UGloamAIBehaviorGotoGroup::UGloamAIBehaviorGotoGroup() { mBehaviorID = GotoGroupBehaviorID; }

void UGloamAIBehaviorGotoGroup::RequestExtraUpdatePass() {
  if (mController) mController->RequestExtraUpdatePass();
}

// Members fill rows by their index in mMembers, each row mRowSpacing further back. The index
// decides the slot, so the members need the same order in their lists for the slots not to clash.
FVector UGloamAIBehaviorGotoGroup::ComputeFormationSlot() {
  FVector Slot = mDestination;
  if (mMode == GROUP_NoFormation) return Slot;
  const INT Index = mMembers.FindItemIndex(GetPawn());
  if (Index == INDEX_NONE) {
    mGroupState = GROUPSTATE_Failed;
    return Slot;
  }
  const INT Count = mMembers.Num();
  // A row width below 1 would divide by zero: count it as one member a row.
  INT Width = Max(mMembersPerRow, 1);
  const INT Row = Index / Width;
  // A short last row is centred by its own width. With 5 members, 3 a row and a column spacing of
  // 100, indices 0 to 2 get offsets -100, 0 and 100. Indices 3 and 4 fall in row 1, whose width is
  // cut to 2; their remainders 1 and 0 give 50 and -50.
  const INT LastRowCount = Count - Row * Width;
  if (LastRowCount < Width) Width = LastRowCount;
  FLOAT Offset = 0.f;
  if (Width >= 2) {
    const FLOAT RowLength = (Width - 1) * mColumnSpacing;
    Offset = static_cast<FLOAT>(Index % Width) / static_cast<FLOAT>(Width - 1) * RowLength - RowLength / 2.f;
  }
  const FVector Forward = (mGroupFlags & GROUP_UseFacing) ? mFacing.Vector().SafeNormal() : FVector(0.f, 1.f, 0.f);
  return Slot - Forward * (mRowSpacing * Row) + FVector(Forward.Y, -Forward.X, 0.f) * Offset;
}

// A blocker is a straggler: a member more than mBlockRadius away, with no third member closer to
// it than this NPC, and with more ground left to its own destination. With a radius of 300, one
// that is 400 away with 800 to go holds up an NPC with 500 to go. The strict comparison keeps two
// members from waiting for each other.
AGloamPawn_NPC* UGloamAIBehaviorGotoGroup::FindBlocker() const {
  AGloamPawn_NPC* Self = GetPawn();
  if (!Self) return nullptr;
  const FVector P = Self->Location;
  const FLOAT D = FDistSquared(P, mDestination);
  for (AGloamPawn_NPC* Q : mMembers) {
    if (!Q || Q == Self) continue;
    auto* QController = Cast<AGloamAIController>(Q->Controller);
    if (!QController || !QController->mBehaviorManager) continue;
    auto* QGroup = Cast<UGloamAIBehaviorGotoGroup>(QController->mBehaviorManager->FindBehaviorByID(GotoGroupBehaviorID));
    if (!QGroup) continue;
    const FLOAT ToSelf = FDistSquared(Q->Location, P);
    if (ToSelf <= mBlockRadius * mBlockRadius) continue;
    UBOOL bSomeoneCloser = FALSE;
    for (AGloamPawn_NPC* Third : mMembers) {
      if (!Third || Third == Self || Third == Q) continue;
      if (FDistSquared(Third->Location, Q->Location) < ToSelf) {
        bSomeoneCloser = TRUE;
        break;
      }
    }
    if (bSomeoneCloser) continue;
    if (FDistSquared(Q->Location, QGroup->mDestination) > D) return Q;
  }
  return nullptr;
}

void UGloamAIBehaviorGotoGroup::SetIgnoredByOthers(UBOOL _bIgnored) {
  AGloamPawn_NPC* Self = GetPawn();
  if (!Self) return;
  for (AGloamPawn_NPC* Other : mMembers) {
    if (!Other || Other == Self) continue;
    if (_bIgnored) Other->mAvoidanceIgnoreList.AddUniqueItem(Self);
    else Other->mAvoidanceIgnoreList.RemoveItem(Self);
  }
}

void UGloamAIBehaviorGotoGroup::StepStartMove() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (mMembers.Num() == 0 || !Pawn || !mController || !mController->mBehaviorManager) {
    mGroupState = GROUPSTATE_Failed;
    RequestExtraUpdatePass();
    return;
  }
  auto* Goto = ConstructPooledObject<UGloamAIBehaviorGoto>(Pawn);
  Goto->Init(mController);
  const FVector Slot = ComputeFormationSlot();
  // ComputeFormationSlot reports a pawn missing from mMembers through the state, so it is read
  // before the child starts.
  if (mGroupState == GROUPSTATE_Failed) return;
  Goto->SetDestination(Slot, (mGroupFlags & GROUP_DestinationFlag) != 0);
  if (mGroupFlags & GROUP_UseFacing) Goto->SetFinalDirection(mFacing.Vector());
  else Goto->ClearFinalDirection();
  Goto->SetFinalLeg(TRUE);
  Goto->mClaimsStimuli = mClaimsStimuli;
  Goto->mUrgencyParams = mUrgencyParams;
  Goto->mStartContainerID = mStartContainerID;
  Goto->SetUrgency(mUrgency);
  mChildGoto = Goto;
  // Listener and mChildGoto are in place before the start, so a child that ends during it is
  // recognised: OnBehaviorEnded clears mChildGoto and StepMoving then fails for want of a child.
  mController->mBehaviorManager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
  mController->mBehaviorManager->StartChildBehavior(this, Goto);
  mGroupState = GROUPSTATE_Moving;
  RequestExtraUpdatePass();
}

void UGloamAIBehaviorGotoGroup::StepMoving() {
  if (!mChildGoto) {
    mGroupState = GROUPSTATE_Failed;
    return;
  }
  if (mChildGoto->IsEnded()) {
    mGroupState = GROUPSTATE_Failed;
    RequestExtraUpdatePass();
  }
  if (mChildGoto->IsSucceeded()) {
    mGroupState = GROUPSTATE_Succeeded;
    RequestExtraUpdatePass();
  }
  if ((mBlocker = FindBlocker()) != nullptr) {
    mGroupState = GROUPSTATE_Blocked;
    RequestExtraUpdatePass();
  }
  SetIgnoredByOthers(TRUE);
}

void UGloamAIBehaviorGotoGroup::StepBlocked() {
  // The state is already Blocked, so OnBehaviorEnded does not take this end for an arrival.
  if (mChildGoto) mChildGoto->Complete(0);
  AGloamPawn_NPC* Blocker = mBlocker ? mBlocker : FindBlocker();
  // The blocker found by StepMoving serves for one step; later updates search afresh, and once
  // nobody is found StepStartMove builds a new goto.
  mBlocker = nullptr;
  if (!Blocker) {
    mGroupState = GROUPSTATE_StartMove;
    RequestExtraUpdatePass();
    return;
  }
  SetIgnoredByOthers(FALSE);
}

UBOOL UGloamAIBehaviorGotoGroup::Update(FLOAT _DeltaTime) {
  // Each step may hand over to the next state in the same frame; a step that keeps its state ends
  // the frame. The bound keeps a start that fails and restarts at once from spinning.
  for (INT Steps = 0; Steps < 16; ++Steps) {
    const BYTE Before = mGroupState;
    switch (mGroupState) {
      case GROUPSTATE_StartMove: StepStartMove(); break;
      case GROUPSTATE_Moving: StepMoving(); break;
      case GROUPSTATE_Blocked: StepBlocked(); break;
      case GROUPSTATE_Succeeded:
        OnCompleted(0);
        RequestExtraUpdatePass();
        break;
      case GROUPSTATE_Failed:
        mGroupState = GROUPSTATE_Succeeded;
        RequestExtraUpdatePass();
        break;
      default: break;
    }
    if (mGroupState == Before) break;
  }
  return UGloamAIBehavior::Update(_DeltaTime);
}

void UGloamAIBehaviorGotoGroup::ReleaseChild() {
  if (mController && mController->mBehaviorManager) {
    mController->mBehaviorManager->RemoveBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
  }
  if (UGloamAIBehaviorGoto* Child = mChildGoto) {
    // Cleared before Complete, and after the listener is removed, so the child's end cannot come
    // back as a success.
    mChildGoto = nullptr;
    Child->Complete(0);
  }
}

void UGloamAIBehaviorGotoGroup::Complete(INT _Result) {
  SetIgnoredByOthers(FALSE);
  ReleaseChild();
  UGloamAIBehavior::Complete(_Result);
}

void UGloamAIBehaviorGotoGroup::End() {
  SetIgnoredByOthers(FALSE);
  ReleaseChild();
  UGloamAIBehavior::End();
}

void UGloamAIBehaviorGotoGroup::Abort() {
  UGloamAIBehavior::Abort();
  if (mController && !mController->IsPendingKill() && mController->mBehaviorManager) {
    mController->mBehaviorManager->RemoveBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
  }
  if (UGloamAIBehaviorGoto* Child = mChildGoto) {
    mChildGoto = nullptr;
    Child->Complete(0);
  }
}

void UGloamAIBehaviorGotoGroup::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE /*_EndCode*/) {
  if (!_Behavior || _Behavior != mChildGoto) return;
  // An end of the child while moving counts as success whatever its end code.
  if (mGroupState == GROUPSTATE_Moving) {
    mGroupState = GROUPSTATE_Succeeded;
    RequestExtraUpdatePass();
  }
  mChildGoto = nullptr;
}
