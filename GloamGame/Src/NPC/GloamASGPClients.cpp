// The things a positioning manager places NPCs around: the hero, a disturbance and a fixed point.
#include "GloamASGPManager.h"

#include <cmath>

#include "FMemStack.h"
#include "GloamAIDisturbance.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "KynapseEngine.h"
#include "Navigation/GloamASGPAnalyzer.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamASGPClientInterface) {
  PROPERTY(mRangedQuota);
  PROPERTY(mCloseQuota);
  PROPERTY(mCloseFallbackQuota);
  PROPERTY(mFarQuota);
  PROPERTY(mFarFallbackQuota);
  PROPERTY_BOOL(mbPrimaryRingWanted);
  PROPERTY_BOOL(mbSecondaryRingWanted);
}

IMPLEMENT_CLASS(UGloamASGPClientHero) { PROPERTY(mRealCenter, CPF_Transient); }

IMPLEMENT_CLASS(UGloamASGPClientDisturbance) {
  PROPERTY(mDisturbance);
  PROPERTY(mRealCenter, CPF_Transient);
  PROPERTY(mUpdateCount, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamASGPClientGenericPosition) {
  PROPERTY(mCenter);
  PROPERTY(mRealCenter, CPF_Transient);
  PROPERTY(mRotation);
  PROPERTY_INT(mRoomID);
}

// -- The interface's own bodies: a client that does not answer is reported, the manager goes on --

FVector UGloamASGPClientInterface::GetTCADCenter() const {
  ReportPureVirtual(TEXT("GloamASGPClientInterface::GetTCADCenter"), PVS_Error);
  return FVector(0.f, 0.f, 0.f);
}

FVector UGloamASGPClientInterface::GetRealTCADCenter() const {
  ReportPureVirtual(TEXT("GloamASGPClientInterface::GetRealTCADCenter"), PVS_Error);
  return FVector(0.f, 0.f, 0.f);
}

FVector UGloamASGPClientInterface::GetTCADRotation() const {
  ReportPureVirtual(TEXT("GloamASGPClientInterface::GetTCADRotation"), PVS_Error);
  return FVector(0.f, 0.f, 0.f);
}

FVector UGloamASGPClientInterface::GetVelocity() const {
  ReportPureVirtual(TEXT("GloamASGPClientInterface::GetVelocity"), PVS_Error);
  return FVector(0.f, 0.f, 0.f);
}

void UGloamASGPClientInterface::UpdateAnalyzer(FGloamASGPAnalyzer* /*_Analyzer*/, const FVector& /*_Centre*/) {
  ReportPureVirtual(TEXT("GloamASGPClientInterface::UpdateAnalyzer"), PVS_Error);
}

INT UGloamASGPClientInterface::GetRoomID() const {
  ReportPureVirtual(TEXT("GloamASGPClientInterface::GetRoomID"), PVS_Error);
  return -1;
}

FLOAT UGloamASGPClientInterface::GetRangedAttackLimit() const {
  ReportPureVirtual(TEXT("GloamASGPClientInterface::GetRangedAttackLimit"), PVS_Error);
  return 0.f;
}

UBOOL UGloamASGPClientInterface::IsTickable() const {
  ReportPureVirtual(TEXT("GloamASGPClientInterface::IsTickable"), PVS_Error);
  return FALSE;
}

UBOOL UGloamASGPClientInterface::IsGoodPosition(const FVector& /*_NavPosition*/, INT /*_Ring*/) const {
  ReportPureVirtual(TEXT("GloamASGPClientInterface::IsGoodPosition"), PVS_Error);
  return FALSE;
}

// -- Hero ------------------------------------------------------------------------------------------

FVector UGloamASGPClientHero::GetTCADCenter() const {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero) return FVector(0.f, 0.f, 0.f);
  // Before his room was first found he has no room location: his own stands in.
  return Hero->mCurrentRoomId != GLOAMROOM_None ? Hero->mRoomLocation : Hero->Location;
}

FVector UGloamASGPClientHero::GetTCADRotation() const {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  return Hero ? Hero->Rotation.Vector() : FVector(0.f, 0.f, 0.f);
}

FVector UGloamASGPClientHero::GetVelocity() const {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  return Hero ? Hero->Velocity : FVector(0.f, 0.f, 0.f);
}

INT UGloamASGPClientHero::GetRoomID() const {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  return Hero ? Hero->GetCurrentRoomId() : -1;
}

UBOOL UGloamASGPClientHero::IsTickable() const {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  return Hero && !Hero->IsPendingKillActor();
}

void UGloamASGPClientHero::UpdateAnalyzer(FGloamASGPAnalyzer* _Analyzer, const FVector& _Centre) {
  mRealCenter = _Centre;
  if (!_Analyzer) return;
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  UGloamAIManager* Manager = GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr;
  if (Manager && Manager->IsHeroObservedCheck() && Manager->ClassifyHeroRoom() == 1) {
    // Out of bounds the rings reach out the farther the hero stands from the centre.
    const FLOAT DistanceSquared = Hero ? (_Centre - Hero->Location).SizeSquared() : 0.f;
    const FLOAT Scale = DistanceSquared > 422500.f ? 1.5f : DistanceSquared > 250000.f ? 1.2f : 1.f;
    _Analyzer->SetRadii(1.6f, 2.f * Scale, 6.5f * Scale, 12.f * Scale);
    return;
  }
  // A running hero is hard to hem in closely: the inner rings draw in.
  if (Hero && Hero->Velocity.Size() > 280.f) _Analyzer->SetRadii(0.4f, 0.8f, 6.5f, 12.f);
  else _Analyzer->SetRadii(1.6f, 2.f, 6.5f, 12.f);
}

namespace {
// Which hits of the hero's sight trace count: of the pawns only the hero's own collision; any other
// actor as the engine's rule between it and the hero decides.
UBOOL HeroTraceFilter(const AGloamPawn_Hero* _Hero, const FCheckResult& _Hit, DWORD _TraceFlags) {
  AActor* Actor = _Hit.Actor;
  if (!Actor) return TRUE;
  if (Actor->IsA(APawn::StaticClass())) return Actor == _Hero && _Hit.Component == _Hero->CollisionComponent;
  return Actor->ShouldTrace(_Hit.Component, const_cast<AGloamPawn_Hero*>(_Hero), _TraceFlags);
}
}  // namespace

UBOOL UGloamASGPClientHero::IsGoodPosition(const FVector& _NavPosition, INT /*_Ring*/) const {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero || !GWorld) return FALSE;
  static const FName NeckSocket(TEXT("Bone-Neck"));
  FVector Neck = Hero->Location;
  if (Hero->Mesh) Hero->Mesh->GetSocketWorldLocationAndRotation(NeckSocket, Neck);
  const FVector Start = KyKitToEngine(_NavPosition) + FVector(0.f, 0.f, 140.f);
  const FVector Extent(20.f, 20.f, 20.f);
  constexpr DWORD TraceFlags = TRACE_AllBlocking;
  // The first hit the filter lets count decides: the hero himself, or what stands in the way.
  FMemMark Mark(GMainThreadMemStack);
  UBOOL bGood = FALSE;
  if (UWorld::UsesGameShapeForExtentCheck(nullptr, TraceFlags, Extent)) {
    for (FCheckResult* Hit = GWorld->MultiLineCheck(GMainThreadMemStack, Neck, Start, Extent, TraceFlags, nullptr); Hit;
         Hit = Hit->Next) {
      if (!HeroTraceFilter(Hero, *Hit, TraceFlags)) continue;
      bGood = Hit->Actor == Hero;
      break;
    }
  } else {
    // The whole check's list is the levels' hit among the actors' ones. Never the hero, the levels'
    // hit can only take his place: their geometry is swept only when his hit comes first of the
    // actors' that count (most candidates are hidden from him by something else).
    const FCheckResult* First = nullptr;
    for (const FCheckResult* Hit = GWorld->MultiLineCheckActors(GMainThreadMemStack, Neck, Start, Extent, TraceFlags,
                                                                nullptr);
         Hit; Hit = Hit->Next) {
      if (!HeroTraceFilter(Hero, *Hit, TraceFlags)) continue;
      First = Hit;
      break;
    }
    if (First && First->Actor == Hero) {
      FCheckResult LevelHit(1.f);
      // The levels' hit goes first at an equal time.
      bGood = GWorld->LineCheckLevelGeometry(LevelHit, Neck, Start, Extent, TraceFlags) || LevelHit.Time > First->Time ||
              !HeroTraceFilter(Hero, LevelHit, TraceFlags);
    }
  }
  Mark.Pop();
  return bGood;
}

// -- Disturbance -----------------------------------------------------------------------------------

FVector UGloamASGPClientDisturbance::GetTCADCenter() const {
  if (!mDisturbance) return FVector(0.f, 0.f, 0.f);
  return mDisturbance->HasInvestigateLocation() ? mDisturbance->InvestigateLocation : mDisturbance->Location;
}

INT UGloamASGPClientDisturbance::GetRoomID() const { return mDisturbance ? mDisturbance->Room : -1; }

void UGloamASGPClientDisturbance::UpdateAnalyzer(FGloamASGPAnalyzer* _Analyzer, const FVector& _Centre) {
  mRealCenter = _Centre;
  if (!_Analyzer) return;
  // The first ring draws in the farther the last analysis stood from where the disturbance began.
  const FGloamASGPPoint& Last = _Analyzer->WorldCentre;
  const UBOOL bFirst = std::fabs(Last.X) < 0.0001f && std::fabs(Last.Y) < 0.0001f && std::fabs(Last.Z) < 0.0001f;
  FLOAT Inner = 1.f;
  if (!bFirst && mDisturbance) {
    const FLOAT DX = Last.X - mDisturbance->SourceLocation.X, DY = Last.Y - mDisturbance->SourceLocation.Y;
    Inner = std::max(0.f, 1.f - 0.01f * std::sqrt(DX * DX + DY * DY));
  }
  _Analyzer->SetRadii(Inner, 2.f, 4.f, 6.f);
}

// -- Generic position ------------------------------------------------------------------------------

void UGloamASGPClientGenericPosition::UpdateAnalyzer(FGloamASGPAnalyzer* _Analyzer, const FVector& _Centre) {
  mRealCenter = _Centre;
  if (_Analyzer) _Analyzer->SetRadii(1.f, 1.5f, 2.5f, 6.f);
}
