#include "GloamTakedownComponent.h"

#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GloamPawn.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_CLASS(UGloamTakedownComponent) {
  CONFIG(Game);
  PROPERTY(mSearchRange);
  PROPERTY(mAboveProbeHeight);
  PROPERTY(mRegularRange);
  PROPERTY(mRegularMinHeight);
  PROPERTY(mRegularMaxHeight);
  PROPERTY(mAboveRange);
  PROPERTY(mAboveMinHeight);
  PROPERTY(mAboveMaxHeight);
  PROPERTY(mTimedHoldTime);
  PROPERTY_BOOL(mbDrawDebug);
}

namespace {

// The range tests allow this many square units beyond the squared range, the height windows 5
// units each way.
constexpr FLOAT RangeSlack = 25.f;
constexpr FLOAT HeightSlack = 5.f;

UBOOL AskBool(AGloamPawn* _Pawn, const TCHAR* _Function) {
  UFunction* Function = _Pawn ? _Pawn->FindFunction(FName(_Function)) : nullptr;
  if (!Function) return FALSE;
  struct {
    UBOOL ReturnValue;
  } Parms{FALSE};
  _Pawn->ProcessEvent(Function, &Parms);
  return Parms.ReturnValue;
}

UBOOL AskBoolOfKind(AGloamPawn* _Pawn, const TCHAR* _Function, BYTE _Kind) {
  UFunction* Function = _Pawn ? _Pawn->FindFunction(FName(_Function)) : nullptr;
  if (!Function) return FALSE;
  struct {
    BYTE Kind;
    UBOOL ReturnValue;
  } Parms{_Kind, FALSE};
  _Pawn->ProcessEvent(Function, &Parms);
  return Parms.ReturnValue;
}

FVector FeetOf(const APawn* _Pawn) {
  const FLOAT HalfHeight = _Pawn->CylinderComponent ? _Pawn->CylinderComponent->CollisionHeight : 0.f;
  return _Pawn->Location - FVector(0.f, 0.f, HalfHeight);
}

}  // namespace

UBOOL UGloamTakedownComponent::CanBeTakenDown(AGloamPawn* _Candidate) const { return AskBool(_Candidate, TEXT("CanBeTakenDown")); }

UBOOL UGloamTakedownComponent::IsTakedownTypeEnabled(AGloamPawn* _Candidate, BYTE _Kind) const {
  return AskBoolOfKind(_Candidate, TEXT("IsTakedownTypeEnabled"), _Kind);
}

UBOOL UGloamTakedownComponent::ShouldUseSimpleTakedown(AGloamPawn* _Candidate) const {
  return AskBool(_Candidate, TEXT("ShouldUseSimpleTakedown"));
}

UBOOL UGloamTakedownComponent::IsTakedownConfigValid(AGloamPawn* _Candidate, BYTE _Kind) const {
  return AskBoolOfKind(_Candidate, TEXT("IsTakedownConfigValid"), _Kind);
}

FVector UGloamTakedownComponent::GetTakedownPoint(AGloamPawn* _Candidate) const { return _Candidate->Location; }

UBOOL UGloamTakedownComponent::IsTargetOnScreen(AGloamPawn* /*_Candidate*/) const { return TRUE; }

UBOOL UGloamTakedownComponent::IsLineClearBut(const FVector& _Start, const FVector& _End, const AActor* _Allowed) const {
  FMemMark Mark(GetThreadMemStack());
  TArray<FCollisionQueryHit> Hits;
  if (!FCollisionQuery::GatherHits(FCollisionQuery::Line(_Start, _End, GCC_BlockingAndWorld), nullptr, Hits)) return TRUE;
  for (const FCollisionQueryHit& Hit : Hits) {
    const AActor* Actor = Hit.Component ? Hit.Component->GetOwner() : nullptr;
    if (Actor == GetOwner()) continue;
    if (Actor != _Allowed) return FALSE;
  }
  return TRUE;
}

UBOOL UGloamTakedownComponent::EvaluateTakedown(BYTE& _OutKind, AGloamPawn* _Candidate) const {
  APawn* Hero = Cast<APawn>(GetOwner());
  if (!Hero || !_Candidate || _Candidate->IsPendingKillActor() || !_Candidate->IsAliveAndWell() ||
      !CanBeTakenDown(_Candidate)) {
    return FALSE;
  }
  const FVector Feet = FeetOf(Hero);
  const FVector Base = FeetOf(_Candidate);
  FVector Horizontal(Base.X - Feet.X, Base.Y - Feet.Y, 0.f);
  const FLOAT DistanceSquared = Horizontal.SizeSquared();
  const FLOAT Height = Base.Z - Feet.Z;
  const FVector Direction = DistanceSquared >= 1e-8f ? Horizontal / appSqrt(DistanceSquared) : FVector(0.f, 0.f, 0.f);
  const UBOOL bInFront = (Direction | Hero->Rotation.Vector()) > 0.f;

  BYTE Kind = TAKEDOWN_None;
  if (IsTakedownTypeEnabled(_Candidate, TAKEDOWN_FromAbove) && !ShouldUseSimpleTakedown(_Candidate) &&
      DistanceSquared <= Square(mAboveRange) + RangeSlack && Height >= mAboveMinHeight - HeightSlack &&
      Height <= mAboveMaxHeight + HeightSlack && (IsOwnerInVerticalNavigation() || bInFront)) {
    const FVector Point = GetTakedownPoint(_Candidate);
    const FVector Raised = Point + FVector(0.f, 0.f, mAboveProbeHeight);
    FVector Eye = Hero->Location;
    FRotator ViewRotation;
    if (Hero->Controller) Hero->Controller->GetPlayerViewPoint(Eye, ViewRotation);
    if (IsLineClearBut(Raised, Point, Hero) && IsLineClearBut(Eye, Raised, _Candidate)) Kind = TAKEDOWN_FromAbove;
  }
  if (Kind == TAKEDOWN_None && IsTakedownTypeEnabled(_Candidate, TAKEDOWN_Regular) && bInFront &&
      DistanceSquared <= Square(mRegularRange) + RangeSlack && Height >= mRegularMinHeight - HeightSlack &&
      Height <= mRegularMaxHeight + HeightSlack && IsLineClearBut(Hero->Location, _Candidate->Location, _Candidate)) {
    Kind = TAKEDOWN_Regular;
  }
  if (!IsTakedownConfigValid(_Candidate, Kind) || !IsTargetOnScreen(_Candidate)) return FALSE;
  _OutKind = Kind;
  return TRUE;
}
