// The spatial and state questions behaviours, the planner and the sensors ask of an NPC pawn:
// ranges, where another actor stands, aim offsets, the hero's reach, and the per-frame counters.
#include "GloamPawn_NPC.h"

#include "3C/GloamDreskStressComponent.h"
#include "GloamHelpers.h"
#include "GloamNPCData.h"
#include "GloamPawn_Hero.h"
#include "UnRotator.h"
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GloamHelpers.h"
#include "GloamNPCData.h"
#include "GloamPawn_Hero.h"
#include "UnPrimitiveComponent.h"
#include "UnRotator.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

namespace {
// Engine rotation units to radians.
constexpr FLOAT ROTATION_ToRadians = 9.58738e-5f;
// The band of RANGE_Band, squared: strictly between 200 and 1,400 units.
constexpr FLOAT RANGE_BandMinSquared = 40000.f;
constexpr FLOAT RANGE_BandMaxSquared = 1960000.f;
// cos(30 degrees).
constexpr FLOAT ALIGNED_MinDot = 0.8660254f;
// Not rendered for this long: off screen.
constexpr FLOAT ONSCREEN_RenderTimeout = 0.083333336f;
constexpr FLOAT ONSCREEN_MaxTime = 10.f;
constexpr FLOAT ONSCREEN_MinMovingSpeed = 50.f;
constexpr FLOAT COMBAT_Period = 60.f;

FLOAT WorldTimeOf(const AActor* _Actor) {
  const AWorldInfo* Info = _Actor->GetWorldInfo();
  return Info ? Info->TimeSeconds : 0.f;
}

// Attacks aim at the neck; an actor without a skeletal mesh at its location.
FVector NeckOf(const AActor* _Actor) {
  static const FName NAME_BoneNeck(TEXT("Bone-Neck"));
  const APawn* Pawn = Cast<APawn>(_Actor);
  return Pawn && Pawn->Mesh ? Pawn->Mesh->GetBoneLocation(NAME_BoneNeck) : _Actor->Location;
}

// Which elements an attack line may stop at: never the attacker; a pawn only by its skeletal mesh,
// and only the target or one standing in the way towards the hero; anything else that blocks the
// attacker.
class FAttackLineFilter : public FCollisionQueryFilter {
public:
  FAttackLineFilter(AGloamPawn_NPC* _NPC, AActor* _Target, UBOOL _bLine)
      : NPC(_NPC), Target(_Target), Blocking(FCollisionActorFilter::Variant_LineOrExtent, _NPC, nullptr, TRUE, _bLine) {}

  UBOOL Accept(const FCollisionHashElement& _Element, DWORD _TraceFlags) const override {
    AActor* Owner = _Element.Component ? _Element.Component->GetOwner() : nullptr;
    if (!Owner || Owner == NPC) return FALSE;
    if (const APawn* Pawn = Cast<APawn>(Owner)) {
      return _Element.Component == Pawn->Mesh && (Pawn == Target || NPC->IsHeroFartherAndAligned(Pawn));
    }
    return Blocking.Accept(_Element, _TraceFlags);
  }

private:
  AGloamPawn_NPC* NPC;
  AActor* Target;
  FCollisionActorFilter Blocking;
};
}  // namespace

UBOOL AGloamPawn_NPC::IsWithinRangeByFlags(const FVector& _From, const FVector& _To, DWORD _Flags) {
  static const FLOAT MediumRadius = 500.f;
  static const FLOAT WideRadius = 840.00006f;
  FLOAT Radius = 100.f;
  if (_Flags & RANGE_Short) Radius = 200.f;
  else if (_Flags & RANGE_Long) Radius = 1400.f;
  else if (_Flags & RANGE_Medium) Radius = MediumRadius;
  else if (_Flags & RANGE_Wide) Radius = WideRadius;
  const FVector Delta = _To - _From;
  if (Delta.Size() < Radius) return TRUE;
  const FLOAT DistanceSquared = Delta.SizeSquared();
  return (_Flags & RANGE_Band) && DistanceSquared > RANGE_BandMinSquared && DistanceSquared < RANGE_BandMaxSquared;
}

UBOOL AGloamPawn_NPC::IsWithinRangeOfActor(const AActor* _Actor, DWORD _Flags) const {
  return _Actor && IsWithinRangeByFlags(_Actor->Location, Location, _Flags);
}

BYTE AGloamPawn_NPC::ClassifyPositionOf(const AActor* _Other, UBOOL _bSideOnly, UBOOL _bVerticalOnly) const {
  if (!_Other) return POSITION_Level;
  const FLOAT HalfHeight = _Other->GetCylinderExtent().Z;
  if (Abs(Location.Z - _Other->Location.Z) <= HalfHeight) return POSITION_Level;
  const BYTE Vertical = Location.Z > _Other->Location.Z ? POSITION_Above : POSITION_Below;
  if (_bVerticalOnly && !_bSideOnly) return Vertical;
  const FVector Facing = Rotation.Vector();
  const FVector Axis = FVector(Facing.X, -Facing.Y, 1.f).SafeNormal();
  const FVector Direction = (_Other->Location - Location).SafeNormal();
  const FLOAT Side = Axis.Y * Direction.X + Axis.X * Direction.Y + Axis.Z * Direction.Z;
  const BYTE SideCode = Side >= 0.f ? POSITION_SideA : POSITION_SideB;
  if (_bSideOnly && !_bVerticalOnly) return SideCode;
  if (Vertical == POSITION_Above) return SideCode == POSITION_SideA ? 4 : 6;
  return SideCode == POSITION_SideA ? 2 : 8;
}

void AGloamPawn_NPC::SetAimOffsetTowards(const AActor* _Actor) {
  if (!_Actor) return;
  const FRotator Offset = ((_Actor->Location - Location).Rotation() - Rotation).GetNormalized();
  mAimPitchOffset = -(FLOAT)Offset.Pitch * ROTATION_ToRadians;
  mAimYawOffset = -(FLOAT)Offset.Yaw * ROTATION_ToRadians;
}

UBOOL AGloamPawn_NPC::IsYawWithin(const FVector& _Point, INT _MaxDiff) const {
  const INT Yaw = (_Point - Location).Rotation().Yaw;
  return Abs(FRotator::NormalizedAxisDelta(Yaw, mYawReference)) < _MaxDiff;
}

UBOOL AGloamPawn_NPC::IsHeroFartherAndAligned(const AActor* _Other) const {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero || !_Other) return FALSE;
  const FVector ToHero = Hero->Location - Location;
  const FVector ToOther = _Other->Location - Location;
  if (ToHero.SizeSquared() <= ToOther.SizeSquared()) return FALSE;
  return (ToHero.SafeNormal() | ToOther.SafeNormal()) > ALIGNED_MinDot;
}

UBOOL AGloamPawn_NPC::IsHeroWithinReach() const {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero) return TRUE;
  const UGloamNPCDataSet* Data = GetNPCData();
  const FLOAT Reach = Data ? Data->mReachDistance : 0.f;
  return (Hero->Location - Location).Size() <= Reach;
}

UBOOL AGloamPawn_NPC::CanAttackReach(BYTE _Family, FLOAT _Radius, AActor* _Target, AActor*& _OutHitActor) {
  if (!_Target) return FALSE;
  FVector Start;
  switch (_Family) {
    case ATTACKFAMILY_First:
      Start = NeckOf(this);
      break;
    case ATTACKFAMILY_Second:
    case ATTACKFAMILY_Third:
      Start = Location;
      break;
    default:
      // No family, no line: sweeping from an unset point would answer for a line nobody asked about.
      return FALSE;
  }
  const FVector End = NeckOf(_Target);
  const DWORD Channels = WideSightChannels | SightChannels;
  // A ball sweeps as the box around it, as the query layer sweeps every shape.
  const UBOOL bLine = _Radius <= 2.f;
  const FCollisionQuery Query = bLine ? FCollisionQuery::Line(Start, End, Channels)
                                      : FCollisionQuery::SweptBox(Start, End, FVector(_Radius, _Radius, _Radius), Channels);
  FMemMark Mark(GetThreadMemStack());
  TArray<FCollisionQueryHit> Hits;
  const FAttackLineFilter Filter(this, _Target, bLine);
  if (!FCollisionQuery::GatherHits(Query, &Filter, Hits)) return FALSE;
  const FCollisionQueryHit& First = Hits(0);
  AActor* HitActor = First.Component ? First.Component->GetOwner() : GetWorldInfo();
  _OutHitActor = HitActor;
  return HitActor == _Target;
}

void AGloamPawn_NPC::UpdateOnScreenTimers(FLOAT _DeltaSeconds) {
  if (IsDead()) return;
  if (mNPCFlags & NPCFLAG_Attacking) mCombatTime += _DeltaSeconds;
  mTimerTotal += _DeltaSeconds;
  if (mTimerTotal > COMBAT_Period) {
    mTimerTotal = 0.f;
    mCombatTime *= 0.5f;
  }
  if (WorldTimeOf(this) - LastRenderTime >= ONSCREEN_RenderTimeout) {
    mOnScreenTime = 0.f;
    mOnScreenMovingTime = 0.f;
    return;
  }
  mOnScreenTime = Min(mOnScreenTime + _DeltaSeconds, ONSCREEN_MaxTime);
  if (Physics == PHYS_Walking && Velocity.Size() > ONSCREEN_MinMovingSpeed) {
    mOnScreenMovingTime = Min(mOnScreenMovingTime + _DeltaSeconds, ONSCREEN_MaxTime);
  }
}

FLOAT AGloamPawn_NPC::GetOnScreenRatio() const { return Min(mOnScreenTime * 0.1f, 1.f); }

FLOAT AGloamPawn_NPC::GetOnScreenMovingRatio() const { return Min(mOnScreenMovingTime * 0.1f, 1.f); }

FLOAT AGloamPawn_NPC::GetCombatMinutes() const { return mCombatTime * 0.016666668f; }

void AGloamPawn_NPC::ResetTimers() {
  mOnScreenTime = 0.f;
  mOnScreenMovingTime = 0.f;
  mCombatTime = 0.f;
  mTimerTotal = 0.f;
}

FLOAT AGloamPawn_NPC::GetTimeSinceStateChange() const { return WorldTimeOf(this) - mStateTime; }

FLOAT AGloamPawn_NPC::GetHeroStressFactor() const {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  const UGloamNPCDataSet* Data = GetNPCData();
  if (!Hero || !Hero->mStressComponent || !Data) return 0.f;
  return Clamp(Data->mStressWeight * Hero->mStressComponent->GetStressLevel(), 0.f, 1.f);
}

void AGloamPawn_NPC::SetScriptingPathMark(const FString& _Name) {
  mScriptingPathMark.mFlags |= 0x1;
  mScriptingPathMark.mName = _Name;
}

void AGloamPawn_NPC::ClearScriptingPathMark() { mScriptingPathMark.mFlags &= ~0x1u; }
