// The spatial questions behaviours, the planner and the sensors ask of an NPC pawn: ranges, where
// another actor stands, aim offsets, the hero's reach, notice tests, rooms and attack lines; and
// the per-frame counters.
#include "GloamPawn_NPC.h"

#include "3C/GloamDreskStressComponent.h"
#include "CollisionQuery.h"
#include "UnCollisionShapes.h"
#include "FMemStack.h"
#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCData.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "KynapseAIController.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "UnController.h"
#include "UnPrimitiveComponent.h"
#include "UnRotator.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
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
// An inner-ring attacker in the hero's room leaves points alone while the hero is beyond 350 units.
constexpr FLOAT NOTICE_InnerRingHeroDistanceSquared = 122500.f;
// cos(45 degrees): the hero faces the NPC more than this.
constexpr FLOAT NOTICE_HeroFacingDot = 0.70710677f;
// The hero stands this far (squared) when there is none.
constexpr FLOAT NOTICE_NoHeroDistanceSquared = 3.4e38f;
// Bit 0 of the NPC data's notice flags: a defensive NPC notices whatever the distance.
constexpr BYTE NOTICEFLAG_WhileDefensive = 0x1;
// What a pawn without a path has left to walk.
constexpr FLOAT PATH_NoPathLength = 3.4e38f;
// The attack types the type bits of an attack filter let through.
struct FAttackTypeBit {
  DWORD Bit;
  BYTE Type;
};
constexpr FAttackTypeBit ATTACKFILTER_TypeBits[] = {
    {AGloamPawn_NPC::ATTACKFILTER_Type5, 5}, {AGloamPawn_NPC::ATTACKFILTER_Type4, 4},
    {AGloamPawn_NPC::ATTACKFILTER_Type0, 0}, {AGloamPawn_NPC::ATTACKFILTER_Type1, 1},
    {AGloamPawn_NPC::ATTACKFILTER_Type2, 2}, {AGloamPawn_NPC::ATTACKFILTER_Type6, 6},
};

// The NPC data carries no notice flags yet: none are set.
BYTE NoticeFlagsOf(const UGloamNPCDataSet* /*_Data*/) { return 0; }

// The hero's second posture test; the hero does not offer it yet, so it never holds.
UBOOL HeroSecondPostureHolds(const AGloamPawn_Hero* /*_Hero*/) { return FALSE; }

UBOOL IsLiveMoodOn(const UGloamAISchmittTrigger* _Trigger) { return _Trigger && _Trigger->mbOn; }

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

// Which hits an attack line stops at: never the attacker; a pawn only by its skeletal mesh, and
// only the target or one standing in the way towards the hero; anything else that blocks the
// attacker, unless it touches the second actor.
// A pawn's body is its skeletal mesh; a mesh that takes no part in collision (none here has a
// collision shape) leaves the pawn's cylinder to stand for it, or no attack line would reach a pawn.
UBOOL IsPawnBody(const APawn* _Pawn, const UPrimitiveComponent* _Component) {
  if (!_Component) return FALSE;
  if (_Component == _Pawn->Mesh) return TRUE;
  FCollisionShape Shape;
  return _Component == _Pawn->CollisionComponent && (!_Pawn->Mesh || !_Pawn->Mesh->GetCollisionShape(Shape));
}

class AttackLineFilter : public FCollisionQueryFilter {
public:
  AttackLineFilter(AGloamPawn_NPC* _NPC, AActor* _Target, AActor* _SecondActor = nullptr)
      : NPC(_NPC), Target(_Target), SecondActor(_SecondActor) {}

  UBOOL Accept(const FCollisionHashElement& _Element, DWORD /*_TraceFlags*/) const override {
    AActor* Owner = _Element.Component ? _Element.Component->GetOwner() : _Element.Actor;
    if (!Owner || Owner == NPC) return FALSE;
    if (const APawn* Pawn = Cast<APawn>(Owner)) {
      return IsPawnBody(Pawn, _Element.Component) && (Pawn == Target || NPC->IsHeroFartherAndAligned(Pawn));
    }
    if (SecondActor && SecondActor->GetComponentsBoundingBox(TRUE).Intersect(Owner->GetComponentsBoundingBox(TRUE))) {
      return FALSE;
    }
    return NPC->IsBlockedBy(Owner, _Element.Component);
  }

private:
  AGloamPawn_NPC* NPC;
  AActor* Target;
  AActor* SecondActor;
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

UBOOL AGloamPawn_NPC::CanAttackReach(BYTE _Family, FLOAT _Radius, AActor* _Target, AActor*& _OutHitActor, AActor* _IgnoredActor) {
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
  const AttackLineFilter Filter(this, _Target, _IgnoredActor);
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

UBOOL AGloamPawn_NPC::ShouldNoticePoint(const FVector& _Point, UBOOL _bStrict) {
  const UGloamNPCDataSet* Data = GetNPCData();
  const FLOAT Range = mNoticeRange;
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  const FLOAT HeroDistanceSquared = Hero ? (Hero->Location - Location).SizeSquared() : NOTICE_NoHeroDistanceSquared;
  if (IsInnerRingAttacker() && (mNPCFlags & NPCFLAG_InHeroRoom) && HeroDistanceSquared > NOTICE_InnerRingHeroDistanceSquared &&
      mTargetDescriptor.mKind != FGloamNPCTargetDescriptor::KIND_Hero) {
    return FALSE;
  }
  UBOOL bNear = (_Point - Location).SizeSquared() < Range * Range;
  const UBOOL bFar = HeroDistanceSquared >= 4.f * Range * Range;
  if (!bNear) {
    const UBOOL bDefensive = (NoticeFlagsOf(Data) & NOTICEFLAG_WhileDefensive) && IsLiveMoodOn(mDefensiveMoodTrigger);
    bNear = _bStrict ? (!bFar || bDefensive) : bDefensive;
  }
  if (!_bStrict) return bNear;
  if (Hero && HeroSecondPostureHolds(Hero)) {
    const FLOAT Facing = Hero->Rotation.Vector() | (Location - Hero->Location).SafeNormal();
    if (Facing < NOTICE_HeroFacingDot && bNear) return Facing > 0.f && !bFar;
  }
  return bNear;
}

UBOOL AGloamPawn_NPC::ResolveTargetLocation(IGloamNPCTargetResolver* _Resolver, FVector& _OutLocation) {
  if (mTargetDescriptor.mKind == FGloamNPCTargetDescriptor::KIND_None) return FALSE;
  if (_Resolver && _Resolver->ResolveTargetLocation(this, mTargetDescriptor, _OutLocation)) return TRUE;
  mTargetStatus |= TARGETSTATUS_ResolveFailed;
  return FALSE;
}

UBOOL AGloamPawn_NPC::IsPawnInRoomObject(const AGloamKynapseRoom* _Room) const {
  if (!_Room) return FALSE;
  // The pawn's own room id answers at once (asked every frame by the machines); rooms also list
  // what stands in them: the pawn, or the controller that drives it.
  if (GetCurrentRoomId() == (INT)_Room->mRoomId) return TRUE;
  if (_Room->mActors.ContainsItem(const_cast<AGloamPawn_NPC*>(this))) return TRUE;
  return Controller && _Room->mActors.ContainsItem(static_cast<AActor*>(Controller));
}

void AGloamPawn_NPC::CollectAreaRooms(TArray<AGloamKynapseRoom*>& _OutRooms) const {
  const INT RoomID = GetCurrentRoomId();
  if (RoomID < 0 || !GWorld) return;
  const DWORD Area = (DWORD)RoomID >> 24;
  for (TActorIterator<AGloamKynapseRoom> It(GWorld); It; ++It) {
    AGloamKynapseRoom* Room = *It;
    if (Room && !Room->IsPendingKillActor() && (Room->mRoomId >> 24) == Area) _OutRooms.AddUniqueItem(Room);
  }
}

UGloamNPCAttackInstance* AGloamPawn_NPC::SelectAttack(const FVector& _Location, DWORD _Filter) {
  for (UGloamNPCAttackInstance* Attack : mAttacks) {
    const UGloamNPCAttack* Definition = Attack ? Attack->mAttack : nullptr;
    if (!Definition) continue;
    const BYTE Type = Definition->mAttackType;
    if (Definition->IsRangedType() && (_Filter & ATTACKFILTER_NoRanged)) continue;
    UBOOL bAccepted = FALSE;
    if (_Filter & ATTACKFILTER_RangedOnly) {
      // Every type but the close ones named by the type bits.
      bAccepted = TRUE;
      for (const FAttackTypeBit& Entry : ATTACKFILTER_TypeBits) {
        if (Type == Entry.Type) bAccepted = FALSE;
      }
    } else {
      for (const FAttackTypeBit& Entry : ATTACKFILTER_TypeBits) {
        if ((_Filter & Entry.Bit) && Type == Entry.Type) bAccepted = TRUE;
      }
    }
    if (!bAccepted || !Attack->IsUsableAt(Location, _Location)) continue;
    if (_Filter & ATTACKFILTER_NoTrace) return Attack;
    AActor* HitActor = nullptr;
    if (TraceAttack(Attack, Definition->mSweepRadius, GetHeroPawn(), nullptr, HitActor)) return Attack;
  }
  return nullptr;
}

UBOOL AGloamPawn_NPC::TraceAttack(UGloamNPCAttackInstance* _Attack, FLOAT _Radius, AActor* _Target, AActor* _IgnoredActor,
                                  AActor*& _OutHitActor) {
  if (!_Attack || !_Attack->mAttack) return FALSE;
  const BYTE Family = _Attack->IsRangedType() ? ATTACKFAMILY_First : ATTACKFAMILY_Second;
  return CanAttackReach(Family, _Radius, _Target, _OutHitActor, _IgnoredActor);
}

AGloamPawn_NPC* AGloamPawn_NPC::FindNPCInLineOfFire(UGloamNPCAttackInstance* _Attack, FLOAT _Radius, AActor* _Target) {
  if (!_Attack || !_Target || !GWorld) return nullptr;
  const UBOOL bFromNeck = _Attack->IsRangedType();
  const FVector Start = bFromNeck ? NeckOf(this) : Location;
  const FVector End = bFromNeck ? NeckOf(_Target) : _Target->Location;
  const FVector Line = End - Start;
  const FLOAT LengthSquared = Line.SizeSquared();
  if (LengthSquared <= 0.f) return nullptr;
  AGloamPawn_NPC* Nearest = nullptr;
  FLOAT NearestAlong = 0.f;
  for (TActorIterator<AGloamPawn_NPC> It(GWorld); It; ++It) {
    AGloamPawn_NPC* Other = *It;
    if (!Other || Other == this || Other == _Target || Other->bDeleteMe || Other->IsPendingKillActor() || Other->IsDead()) continue;
    const FVector Point = Other->Mesh ? Other->Mesh->GetOrigin() : Other->Location;
    const FLOAT Along = ((Point - Start) | Line) / LengthSquared;
    // Only what stands ahead of the shooter is in the way.
    if (Along <= 0.f) continue;
    if ((Point - (Start + Line * Along)).Size() >= _Radius) continue;
    if (!Nearest || Along < NearestAlong) {
      Nearest = Other;
      NearestAlong = Along;
    }
  }
  return Nearest;
}

void AGloamPawn_NPC::ResetAttackRecords() {
  for (UGloamNPCAttackInstance* Attack : mAttacks) {
    if (Attack) Attack->mUseCount = 0;
  }
}

namespace {
// A missing, removed or dead NPC ranks last.
UBOOL IsRankable(const AGloamPawn_NPC* _NPC) { return _NPC && !_NPC->IsPendingKillActor() && !_NPC->bDeleteMe && !_NPC->IsDead(); }

template <class TKey> INT CompareRanked(AGloamPawn_NPC* _A, AGloamPawn_NPC* _B, TKey _Key) {
  if (!IsRankable(_A)) return 1;
  if (!IsRankable(_B)) return -1;
  return _Key(_A) >= _Key(_B) ? 1 : -1;
}
}  // namespace

INT AGloamPawn_NPC::CompareByHeroDistance(AGloamPawn_NPC* _A, AGloamPawn_NPC* _B) {
  if (!IsRankable(_A)) return 1;
  if (!IsRankable(_B)) return -1;
  const AGloamPawn_Hero* HeroA = _A->mHero;
  const AGloamPawn_Hero* HeroB = _B->mHero;
  if (!HeroA || !HeroB) return -1;
  return (HeroA->Location - _A->Location).SizeSquared() >= (HeroB->Location - _B->Location).SizeSquared() ? 1 : -1;
}

INT AGloamPawn_NPC::CompareByRankingMargin(AGloamPawn_NPC* _A, AGloamPawn_NPC* _B) {
  return CompareRanked(_A, _B, [](const AGloamPawn_NPC* _NPC) { return _NPC->mRankingValues[0] - _NPC->mRankingValues[1]; });
}

INT AGloamPawn_NPC::CompareByRankingSum(AGloamPawn_NPC* _A, AGloamPawn_NPC* _B) {
  return CompareRanked(_A, _B, [](const AGloamPawn_NPC* _NPC) {
    return _NPC->mRankingValues[0] + _NPC->mRankingValues[1] + _NPC->mRankingValues[2];
  });
}

FLOAT AGloamPawn_NPC::GetRemainingPathLength() const {
  const UKynapseBotHandle* Handle = FindKynapseBotHandle(this);
  const KynapseBot* Bot = Handle ? Handle->GetBot() : nullptr;
  const Ky::Brain* Brain = Bot ? Bot->GetBrain() : nullptr;
  if (!Brain || Brain->GetPath().IsEmpty()) return PATH_NoPathLength;
  // The path is in the kit's units and axes; the length is measured on the ground, in ours.
  FLOAT Length = 0.f;
  FVector Previous = Location;
  for (const Ky::Vec3& Node : Brain->GetPath().Nodes) {
    const FVector Point = KyKitToEngine(FVector(Node.X, Node.Y, Node.Z));
    Length += (Point - Previous).Size2D();
    Previous = Point;
  }
  return Length;
}

UBOOL AGloamPawn_NPC::CanReachLocation(const FVector& _Location) const {
  const UKynapseBotHandle* Handle = FindKynapseBotHandle(this);
  const KynapseBot* Bot = Handle ? Handle->GetBot() : nullptr;
  const Ky::Brain* Brain = Bot ? Bot->GetBrain() : nullptr;
  const Ky::Database* Database = Brain ? Brain->GetDatabase() : nullptr;
  if (!Database) return FALSE;
  const FVector From = KyEngineToKit(Location);
  const FVector To = KyEngineToKit(_Location);
  Ky::PathQuery Query;
  Query.Start = Ky::Vec3(From.X, From.Y, From.Z);
  Query.End = Ky::Vec3(To.X, To.Y, To.Z);
  Ky::Path Path;
  return Database->ComputePath(Query, Path) == Ky::Ok && !Path.IsEmpty();
}

UBOOL AGloamPawn_NPC::NavRaycast(const FVector& _From, const FVector& _To, FVector& _OutReached) const {
  const UKynapseBotHandle* Handle = FindKynapseBotHandle(this);
  const KynapseBot* Bot = Handle ? Handle->GetBot() : nullptr;
  const Ky::Brain* Brain = Bot ? Bot->GetBrain() : nullptr;
  const Ky::Database* Database = Brain ? Brain->GetDatabase() : nullptr;
  _OutReached = _From;
  if (!Database) return FALSE;
  const FVector From = KyEngineToKit(_From);
  const FVector To = KyEngineToKit(_To);
  Ky::Vec3 Hit(From.X, From.Y, From.Z);
  if (Database->RayCast(Ky::Vec3(From.X, From.Y, From.Z), Ky::Vec3(To.X, To.Y, To.Z), 0xFFFFFFFFu, &Hit)) {
    _OutReached = _To;
    return TRUE;
  }
  _OutReached = KyKitToEngine(FVector(Hit.X, Hit.Y, Hit.Z));
  return FALSE;
}
