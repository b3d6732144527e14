/*
 * Locks the hero's view and movement onto a point on a target while the lock state is active.
 * Target events fill the shared move data and pass it to the component; each update then lets the
 * component write the controller's desired rotation and velocity. Settings must be in the move
 * data before the state is entered, since OnEnter turns them into view limits. A finished check or
 * a broken lock ends in a Cancel request, and OnExit undoes what entry and the events set up.
 */
#include "Moves/Gloam3CLockToNPC.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CHelpers.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamLockToNPCComponent.h"
#include "GloamLockCheck.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"

FGloamLockToNPCMoveData::FGloamLockToNPCMoveData(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller,
                                                 UGloamLockToNPCComponent* _Component)
    : FGloam3CMove(_Pawn, _Controller), mComponent(_Component) {
  mTarget.mHotspotIndex = -1;
}

// The move data owns mCheck: it is deleted here, in ResetLockData and when SetLockCheck replaces
// it.
FGloamLockToNPCMoveData::~FGloamLockToNPCMoveData() { delete mCheck; }

// The address of the static is the type's identity; its value carries no meaning.
const void* FGloamLockToNPCMoveData::StaticTypeTag() {
  static const BYTE Tag = 0;
  return &Tag;
}

void FGloamLockToNPCMoveData::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (mSettings) _Objects.AddItem(mSettings);
  mTarget.AddReferencedObjects(_Objects);
}

// Runs on leaving the state. mComponent is kept, so the same move data can start the component
// again at the next entry.
void FGloamLockToNPCMoveData::ResetLockData() {
  mTarget.ClearTarget();
  mTarget.mHotspotIndex = -1;
  mLockPoint = FVector();
  mYawOffset = 0;
  mSettings = nullptr;
  delete mCheck;
  mCheck = nullptr;
}

FGloamLockCheck* FGloamLockToNPCMoveData::SetLockCheck(const FGloamLockCheck* _Prototype) {
  // Cloning comes before the delete, so the check already held may itself be passed as prototype.
  // A null prototype just clears the check.
  FGloamLockCheck* Copy = _Prototype ? _Prototype->Clone() : nullptr;
  delete mCheck;
  mCheck = Copy;
  return mCheck;
}

FGloamLockToNPCMoveData* GetLockToNPCMoveData(const FGloam3CController* _Controller) {
  return _Controller ? _Controller->FindExtraMove<FGloamLockToNPCMoveData>() : nullptr;
}

// ----------------------------------------------------------------------------------------------

namespace {

// Degrees to rotator units as the lock's limits take them: truncated, not clamped.
INT LockLimitUnits(FLOAT _Degrees) { return (INT)(_Degrees * 182.04445f); }

UGloam3CComponentManager* ManagerOf(const FGloam3CController* _Controller) {
  const AGloamPawn_Hero* Hero = _Controller ? _Controller->Hero : nullptr;
  return Hero ? Hero->m3CComponentManager : nullptr;
}

}  // namespace

void FGloamLockToNPCState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloam3CController* Controller = GetController();
  FGloamLockToNPCMoveData* Data = GetLockData();
  if (Controller) SetAnimInt(Controller->Hero, GLOAM_LockToNPCActiveVariable, 1);
  if (!Data) return;
  if (Data->mComponent) Data->mComponent->Start3C();
  // The pickpocket nodes give the settings before they enter; without them the view keeps the
  // limits it has.
  const UGloamLockToNPCSettings* Settings = Data->mSettings;
  if (!Settings || !Controller) return;
  // One setting gives a symmetric range: 30 degrees become 5461 units (5461.33 truncated), so yaw
  // runs from -5461 to 5461.
  const INT YawRange = LockLimitUnits(Settings->ViewYawRange);
  Controller->ViewLimits[0] = LockLimitUnits(Settings->ViewPitchMin);
  Controller->ViewLimits[1] = LockLimitUnits(Settings->ViewPitchMax);
  Controller->ViewLimits[2] = -YawRange;
  Controller->ViewLimits[3] = YawRange;
  Controller->ViewFlags = 1u;
}

void FGloamLockToNPCState::OnExit() {
  FGloam3CController* Controller = GetController();
  if (Controller) SetAnimInt(Controller->Hero, GLOAM_LockToNPCActiveVariable, 0);
  if (FGloamLockToNPCMoveData* Data = GetLockData()) {
    // The component stops while its target data is still intact; the reset follows.
    if (Data->mComponent) Data->mComponent->Stop3C();
    Data->ResetLockData();
  }
  if (Controller) Controller->ResetViewLimits();
}

INT FGloamLockToNPCState::HandleEvent(const FGameStateEvent& _Event) {
  // The state accepts no input of its own: a filter request gets its (empty) list and stays
  // unanswered, so the states round it are asked too.
  if (const FGloam3CInputFilterRequest* Filter = GameStateEventCast<FGloam3CInputFilterRequest>(_Event)) {
    AppendInputFilterNames(*Filter, AcceptedInputs);
    return 0;
  }
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  const Gloam3CEvent* Event = PawnEvent ? PawnEvent->mEvent : nullptr;
  if (!Event) return 0;
  if (const FGloamLockToNPCTargetEvent* Target = Event->As<FGloamLockToNPCTargetEvent>()) {
    FGloamLockToNPCMoveData* Data = GetLockData();
    if (!Data) return 0;
    // A later target event overwrites the earlier lock, and the component is locked on again with
    // the new values.
    Data->mTarget = Target->mData;
    Data->mLockPoint = Target->mLockPoint;
    if (Data->mComponent) Data->mComponent->LockOn(Data->mTarget, Data->mLockPoint);
    return 1;
  }
  if (Event->As<FGloamLockToNPCBrokenEvent>() || Event->As<FGloamLockToNPCCheckDoneEvent>()) {
    static const FName NameCancel(TEXT("Cancel"));
    if (UGloam3CComponentManager* Manager = ManagerOf(GetController())) Manager->RequestAction(NameCancel);
    // The event counts as handled even when no manager could take the request.
    return 1;
  }
  return 0;
}

void FGloamLockToNPCState::Update(FLOAT _DeltaTime) {
  FGloam3CController* Controller = GetController();
  FGloamLockToNPCMoveData* Data = GetLockData();
  if (!Controller || !Data) return;
  if (Data->mCheck) {
    Data->mCheck->Update(_DeltaTime);
    if (Data->mCheck->IsDone()) {
      if (UGloam3CComponentManager* Manager = ManagerOf(Controller)) {
        FGloamLockToNPCCheckDoneEvent Done(Controller->Hero);
        Done.mFlags |= GLOAM3CEVENT_InnermostFirst;
        // mCheck is not touched after this call, because leaving the state while the event is
        // handled would delete it.
        Manager->HandleEvent(Done);
      }
    }
  }
  if (UGloamLockToNPCComponent* Component = Data->mComponent) {
    Component->GetLockRotation(Controller->DesiredRotation, _DeltaTime);
    Component->GetLockVelocity(Controller->DesiredVelocity);
  }
}

UBOOL IsHeroInLockToNPCState(const AGloamPawn_Hero* _Hero) {
  return InHeroState(_Hero, FGloamLockToNPCState::StaticStateTypeId());
}
