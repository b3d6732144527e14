/*
 * Holds the hero at a goal point around an anchor placed relative to an NPC. A target comes in as
 * an action message or from the lock's move record, and LockOn starts a dash toward a first goal.
 * After that Tick refreshes the anchor, works out a new goal from the hero's position and move
 * input, and hands it to the dash as an offset in the NPC's own space. The order anchor, goal,
 * local offset matters, because each step reads members the one before it has stored.
 */
#include "3C/GloamLockToNPCComponent.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CMessages.h"
#include "3C/Gloam3CHelpers.h"
#include "3C/GloamDashComponent.h"
#include "3C/GloamDefault3CComponent.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "Moves/Gloam3CLockToNPC.h"
#include "Targeting/GloamTargetingComponent.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamLockToNPCSettings) {
  CONFIG(Engine);
  PROPERTY(MinClearance, CPF_Edit | CPF_Config);
  PROPERTY(MaxClearance, CPF_Edit | CPF_Config);
  // In degrees, like BreakAngle. ComputeGoal holds the goal within MoveAngle of the asked bearing
  // and reports a broken lock beyond BreakAngle, so a BreakAngle smaller than MoveAngle would
  // report breaks inside the arc the hero may use.
  PROPERTY(MoveAngle, CPF_Edit | CPF_Config);
  PROPERTY(ApproachTime, CPF_Edit | CPF_Config);
  PROPERTY(BreakAngle, CPF_Edit | CPF_Config);
  PROPERTY(ViewYawRange, CPF_Edit | CPF_Config);
  PROPERTY(ViewPitchMax, CPF_Edit | CPF_Config);
  PROPERTY(ViewPitchMin, CPF_Edit | CPF_Config);
  PROPERTY(OverlapRadius, CPF_Edit | CPF_Config);
  PROPERTY(OverlapTime, CPF_Edit | CPF_Config);
}

IMPLEMENT_CLASS(UGloamLockToNPCComponent) {
  CONFIG(Game);
  IMPLEMENTS(IGloam3CEventHandler);
  PROPERTY(mNPC, CPF_Transient);
  PROPERTY(mAnchor, CPF_Transient);
  PROPERTY(mGoal, CPF_Transient);
  PROPERTY(mAnchorOffset, CPF_Transient);
  PROPERTY(mNPCLocation, CPF_Transient);
  PROPERTY(mNPCRotation, CPF_Transient);
  PROPERTY(mClearance, CPF_Transient);
  PROPERTY(mBearing, CPF_Transient);
  PROPERTY_INT(mLockFlags, CPF_Transient);
  PROPERTY(mSettings, CPF_Edit);
}

namespace {

// A full turn is 65536 units, so 90 degrees gives about 16384; the cast drops the fraction.
INT ToUnits(FLOAT _Degrees) { return (INT)(_Degrees * DEG_TO_UNR_ROT); }

const UGloamLockToNPCSettings* GetSettings(const FGloamLockToNPCMoveData* _Record) {
  // The record's own settings win, then those of the component it points to, then the class
  // defaults. With a null record the defaults are used, so the result needs no null test.
  if (_Record && _Record->mSettings) return _Record->mSettings;
  if (_Record && _Record->mComponent && _Record->mComponent->mSettings) return _Record->mComponent->mSettings;
  return UGloamLockToNPCSettings::StaticClass()->GetDefaultObject<UGloamLockToNPCSettings>();
}

// The rotation of the NPC's mesh, or of the NPC itself without one.
FMatrix GetNPCFrame(const AActor* _NPC) {
  const APawn* Pawn = Cast<APawn>(_NPC);
  if (Pawn && Pawn->Mesh) {
    FMatrix Frame = Pawn->Mesh->LocalToWorld;
    // Without its origin the frame only turns an offset; UpdateAnchor adds the NPC's location
    // itself.
    Frame.SetOrigin(FVector());
    return Frame;
  }
  return FRotationMatrix(_NPC->Rotation);
}

}  // namespace

// The lookup is repeated on each call until it finds a record, then the pointer is kept. Callers
// still have to test for null.
FGloamLockToNPCMoveData* UGloamLockToNPCComponent::GetLockRecord() {
  if (!mLockRecord && Manager) mLockRecord = GetLockToNPCMoveData(Manager->Controller);
  return mLockRecord;
}

void UGloamLockToNPCComponent::BeginPlay() {
  Super::BeginPlay();
  if (!HeroPawn) HeroPawn = Cast<AGloamPawn_Hero>(GetOwner());
  if (!Manager && HeroPawn) Manager = HeroPawn->m3CComponentManager;
  mLockRecord = Manager ? GetLockToNPCMoveData(Manager->Controller) : nullptr;
  // Interaction nodes hand the lock its target through the manager.
  if (Manager) Manager->AddEventHandler(this);
}

UBOOL UGloamLockToNPCComponent::Handle3CStateEvent(const FGameStateEvent& _Event) {
  const F3CActionDataMessage* Message = Cast3CMessage<F3CActionDataMessage>(_Event);
  if (!Message) return FALSE;
  // The record is written as well as the lock itself, so that a later Start3C locks on to the same
  // target and point.
  if (FGloamLockToNPCMoveData* Record = GetLockRecord()) {
    Record->mTarget = Message->mData;
    Record->mLockPoint = Message->mOffset;
  }
  LockOn(Message->mData, Message->mOffset);
  return TRUE;
}

// Tick does nothing while this is FALSE. An NPC counts until it is dead, another pawn while it has
// health, and an actor that is no pawn as long as it is not pending kill.
UBOOL UGloamLockToNPCComponent::IsBusy() {
  const AActor* Target = mTarget.mTargetActor;
  if (!AreLinksValid() || !Target || Target->IsPendingKillActor()) return FALSE;
  if (const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Target)) return !NPC->IsDead();
  if (const APawn* Pawn = Cast<APawn>(Target)) return Pawn->Health > 0;
  return TRUE;
}

void UGloamLockToNPCComponent::Start3C() {
  // If the message handler has already locked on to this target, LockOn only refreshes the data
  // and leaves the running dash alone.
  if (FGloamLockToNPCMoveData* Record = GetLockRecord()) LockOn(Record->mTarget, Record->mLockPoint);
}

// Ends the dash and forgets the target, but leaves the move record as it is, so Start3C can take
// the same target up again.
void UGloamLockToNPCComponent::Stop3C() {
  if (HeroPawn && HeroPawn->mDashComponent) HeroPawn->mDashComponent->StopDash();
  mLockFlags &= ~LOCKFLAG_Approaching;
  mTarget.ClearTarget();
  mNPC = nullptr;
  mNPCLocation = FVector();
  mNPCRotation = FRotator();
}

void UGloamLockToNPCComponent::GetLockVelocity(FVector& _OutVelocity) {
  // Zeroed first, so the caller gets no movement when there is no hero or dash component.
  _OutVelocity = FVector();
  if (HeroPawn && HeroPawn->mDashComponent) HeroPawn->mDashComponent->GetDashVelocity(_OutVelocity);
}

void UGloamLockToNPCComponent::GetLockRotation(FRotator& _OutRotation, FLOAT _DeltaTime) {
  if (!HeroPawn) return;
  const FGloamLockToNPCMoveData* Record = GetLockRecord();
  // Degrees per second, with separate rates for the approach and for the held lock. Without a
  // record the rate is 0 and the hero keeps its yaw.
  const FLOAT Rate = !Record ? 0.f : (mLockFlags & LOCKFLAG_Approaching) ? Record->mApproachTurnRate : Record->mLockedTurnRate;
  // The largest turn for this frame: a rate of 180 at 1/60 s gives 32768 / 60, about 546 units or
  // 3 degrees.
  const INT Step = (INT)((FLOAT)ToUnits(Rate) * _DeltaTime);
  const INT Yaw = HeroPawn->Rotation.Yaw;
  const INT Wanted = (mAnchor - HeroPawn->Location).Rotation().Yaw;
  // The delta is taken the short way round, so going from yaw 65000 to 500 turns by +1036 and not
  // back by 64500. Pitch and roll are set to zero.
  _OutRotation = FRotator(0, Yaw + Clamp(FRotator::NormalizedAxisDelta(Wanted, Yaw), -Step, Step), 0);
}

// Only stores the target in the record; the lock itself begins when LockOn runs, for example
// through Start3C. NPCs that are already aware are refused.
UBOOL UGloamLockToNPCComponent::AcquireTargetFromTargeting() {
  const UGloamTargetingComponent* Targeting = HeroPawn ? HeroPawn->GetTargetingComponent() : nullptr;
  FGloamLockToNPCMoveData* Record = GetLockRecord();
  if (!Targeting || !Record || !Targeting->mNPCTarget.IsTargetLive()) return FALSE;
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Targeting->mNPCTarget.mTargetActor);
  if (!NPC || NPC->IsAware()) return FALSE;
  Record->mTarget = Targeting->mNPCTarget;
  return TRUE;
}

void UGloamLockToNPCComponent::LockOn(const FGloam3CActionData& _Target, const FVector& _AnchorOffset) {
  // Compared before mTarget is overwritten. A repeated request for the same target must not
  // restart the dash, yet it still updates the stored target and anchor offset.
  const UBOOL bSame = mTarget.IsSameTarget(_Target) && mTarget.mFlags == _Target.mFlags &&
                      mTarget.mBoneIndex == _Target.mBoneIndex;
  mTarget = _Target;
  mNPC = Cast<AGloamPawn_NPC>(_Target.mTargetActor);
  mAnchorOffset = _AnchorOffset;
  if (bSame || !mNPC || !HeroPawn) return;
  UpdateAnchor();
  // With a time step of zero the move input has no effect, so the first goal is based on where the
  // hero stands now.
  ComputeGoal(0.f);
  mLockFlags |= LOCKFLAG_Approaching;
  if (UGloamDashComponent* Dash = HeroPawn->mDashComponent) {
    Dash->StartDash(mNPC, GetLocalGoalOffset(), mNPC->Velocity, FALSE, GetApproachDuration());
  }
}

void UGloamLockToNPCComponent::UpdateAnchor() {
  if (!mNPC) return;
  mNPCLocation = mNPC->Location;
  mNPCRotation = mNPC->Rotation;
  // A socket found under the hotspot name replaces the recorded NPC location and rotation. The
  // anchor does not follow it: that is built from the NPC's own location and mesh frame.
  if (mTarget.mHotspotName != NAME_None && mNPC->Mesh) {
    FVector Location;
    FRotator Rotation;
    if (mNPC->Mesh->GetSocketWorldLocationAndRotation(mTarget.mHotspotName, Location, &Rotation)) {
      mNPCLocation = Location;
      mNPCRotation = Rotation;
    }
  }
  mAnchor = mNPC->Location + GetNPCFrame(mNPC).TransformNormal(mAnchorOffset);
}

// Measures on the ground plane from the anchor. The clearance is what remains of the distance
// after the stretch up to the NPC's circle edge and the hero's radius are taken off, and it never
// drops below zero.
void UGloamLockToNPCComponent::GetRingDistances(const FVector& _Point, FLOAT& _OutDistance, FLOAT& _OutClearance) const {
  const FVector ToPoint = Flat(_Point - mAnchor);
  const FLOAT Distance = ToPoint.Size();
  FLOAT Inside = 0.f;
  const UCylinderComponent* NPCCylinder = mNPC ? mNPC->CylinderComponent : nullptr;
  if (NPCCylinder && Distance > 1e-4f) {
    // Where the way out from the anchor leaves the NPC's circle, nearer the point.
    const FVector Dir = ToPoint / Distance;
    const FVector FromCenter = Flat(mAnchor - mNPC->Location);
    const FLOAT R = NPCCylinder->CollisionRadius;
    // Solves t*t + 2*B*t + C = 0 for the distance t at which the ray crosses the circle. With
    // radius 40 and the anchor 10 off centre toward the point, B is 10, C is -1500 and the root is
    // 40, so the ray leaves the circle at 30.
    const FLOAT B = FromCenter | Dir;
    const FLOAT C = FromCenter.SizeSquared() - R * R;
    const FLOAT Disc = B * B - C;
    if (Disc >= 0.f) {
      const FLOAT Root = std::sqrt(Disc);
      const FLOAT Far = -B + Root;
      const FLOAT Near = -B - Root;
      // Skips a circle that lies wholly behind the anchor or wholly beyond the point. For a point
      // inside the circle the clamp makes Inside equal to the distance, which leaves no clearance.
      if (Far >= 0.f && Near <= Distance) Inside = Clamp(Far, 0.f, Distance);
    }
  }
  const FLOAT HeroRadius = HeroPawn && HeroPawn->CylinderComponent ? HeroPawn->CylinderComponent->CollisionRadius : 0.f;
  _OutDistance = Distance;
  _OutClearance = Max(Distance - (Inside + HeroRadius), 0.f);
}

// Zero means straight behind the NPC, and half a turn means in front of it. With the NPC at yaw 0,
// a point in direction 16384 has bearing -16384.
INT UGloamLockToNPCComponent::GetBearing(const FVector& _Point) const {
  const INT NPCYaw = mNPC ? mNPC->Rotation.Yaw : 0;
  return FRotator::NormalizeAxis((_Point - mAnchor).Rotation().Yaw - (NPCYaw + 32768));
}

void UGloamLockToNPCComponent::ComputeGoal(FLOAT _DeltaTime) {
  if (!HeroPawn || !mNPC) return;
  const UGloamLockToNPCSettings* Settings = GetSettings(GetLockRecord());
  const INT Asked = GetLockRecord() ? GetLockRecord()->mYawOffset : 0;
  FVector Move;
  if (HeroPawn->mDefault3CComponent) HeroPawn->mDefault3CComponent->GetMoveVector(Move);
  // Where the move input would take the hero this frame. The goal is built from this point, while
  // mClearance and mBearing describe the hero's present location.
  const FVector P = HeroPawn->Location + Move * _DeltaTime;
  FLOAT D0 = 0.f;
  GetRingDistances(HeroPawn->Location, D0, mClearance);
  FLOAT D1 = 0.f;
  FLOAT C1 = 0.f;
  GetRingDistances(P, D1, C1);
  mBearing = GetBearing(HeroPawn->Location);
  // Bearings compare the short way round, so a lock asked in front of the NPC holds too.
  if (Abs(FRotator::NormalizedAxisDelta(Asked, mBearing)) > ToUnits(Settings->BreakAngle) && Manager) {
    FGloamLockToNPCBrokenEvent Broken(HeroPawn);
    Manager->HandleEvent(Broken);
  }
  // The minimum is applied last, so it wins if the two limits are set the wrong way round.
  const FLOAT C = Max(Min(C1, Settings->MaxClearance), Settings->MinClearance);
  const INT Window = Max(ToUnits(Settings->MoveAngle) - 5, 0);
  const INT B = Asked + Clamp(FRotator::NormalizedAxisDelta(GetBearing(P), Asked), -Window, Window);
  // Undoes GetBearing: the half turn and the NPC's yaw are added back to get a world direction.
  const INT Yaw = FRotator::NormalizeAxis(B + mNPC->Rotation.Yaw + 32768);
  // D1 - C1 is the part of the distance taken up by the two radii. With D1 200, C1 130 and a
  // maximum clearance of 100, the goal lies 70 + 100 = 170 from the anchor.
  mGoal = mAnchor + FRotator(0, Yaw, 0).Vector() * (D1 - C1 + C);
}

void UGloamLockToNPCComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  if (!IsBusy()) return;
  UpdateAnchor();
  ComputeGoal(DeltaSeconds);
  if (UGloamDashComponent* Dash = HeroPawn->mDashComponent) {
    const FVector Local = GetLocalGoalOffset();
    Dash->SetDashTargetOffset2D(Local.X, Local.Y);
    // Set again each tick because the world's time dilation can change during the approach.
    Dash->DashMotion.Duration = GetApproachDuration();
  }
  // The approach ends once the hero leaves the scripted move state; from then on GetLockRotation
  // uses the locked turn rate.
  if ((mLockFlags & LOCKFLAG_Approaching) && !IsHeroInScriptedMoveState(HeroPawn)) mLockFlags &= ~LOCKFLAG_Approaching;
}

FLOAT UGloamLockToNPCComponent::GetApproachDuration() const {
  const AWorldInfo* Info = HeroPawn ? HeroPawn->GetWorldInfo() : nullptr;
  const FLOAT Dilation = Info ? Info->TimeDilation : 1.f;
  // Scaling by the dilation keeps the real time constant: at dilation 0.5 an ApproachTime of 0.4
  // becomes 0.2 dilated seconds, which still last 0.4 real ones.
  return Dilation * GetSettings(mLockRecord)->ApproachTime;
}

FVector UGloamLockToNPCComponent::GetLocalGoalOffset() const {
  if (!mNPC) return FVector();
  // The dash turns its offset with the NPC's rotation: the offset is taken back the same way.
  return FRotationMatrix(mNPC->Rotation).InverseTransformNormal(Flat(mGoal - mNPC->Location));
}

void UGloamLockToNPCComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  mTarget.AddReferencedObjects(ObjectArray);
  // Reports the cached NPC to the garbage collector along with what the target itself holds.
  if (mNPC) ObjectArray.AddItem(mNPC);
}
