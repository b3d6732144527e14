#include "GloamASGPManager.h"

#include "GloamAIDisturbance.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamASGPClientInterface) {}

IMPLEMENT_CLASS(UGloamASGPClientDisturbance) {
  PROPERTY(mDisturbance);
  PROPERTY(mUpdateCount, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamASGPClientHero) {
  PROPERTY(mRangedQuota, CPF_Transient);
  PROPERTY(mCloseQuota, CPF_Transient);
  PROPERTY(mCloseFallbackQuota, CPF_Edit);
  PROPERTY(mFarQuota, CPF_Transient);
  PROPERTY(mFarFallbackQuota, CPF_Edit);
  PROPERTY_BOOL(mbPrimaryRingWanted, CPF_Transient);
  PROPERTY_BOOL(mbSecondaryRingWanted, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamASGPClientLocation) {
  PROPERTY(mLocation);
  PROPERTY_INT(mRoomID);
}

IMPLEMENT_CLASS(UGloamASGPManager) {
  PROPERTY(mClient);
  PROPERTY(mNPCs);
  PROPERTY(mNPCCount);
}

FVector UGloamASGPClientDisturbance::GetTCADCenter() const {
  if (!mDisturbance) return FVector(0.f, 0.f, 0.f);
  return mDisturbance->HasInvestigateLocation() ? mDisturbance->InvestigateLocation : mDisturbance->Location;
}

FVector UGloamASGPClientHero::GetTCADCenter() const {
  // Where his current room was last found.
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  return Hero ? Hero->mRoomLocation : FVector(0.f, 0.f, 0.f);
}

void UGloamASGPManager::AddNPC(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return;
  mNPCs.AddUniqueItem(_NPC);
  _NPC->mPositionManager = this;
  ++mNPCCount;
}

BYTE UGloamASGPManager::RemoveNPC(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return 0;
  mNPCs.RemoveItem(_NPC);
  if (_NPC->mPositionManager == this) _NPC->mPositionManager = nullptr;
  --mNPCCount;
  return _NPC->mPositionKind == 8 ? static_cast<BYTE>(POSITION_FixedPoint) : _NPC->mPositionKind;
}

void UGloamASGPManager::RemoveAllNPCs() {
  while (mNPCs.Num() > 0) RemoveNPC(mNPCs.Last());
}

UBOOL UGloamASGPManager::GetSlotPosition(AGloamPawn_NPC* _NPC, FVector& _OutLocation) {
  if (!_NPC || !mClient || !mNPCs.ContainsItem(_NPC)) return FALSE;
  // Kinds 6 and 7 name no position; every other kind stands at the centre until sectors spread them.
  if (_NPC->mPositionKind == 6 || _NPC->mPositionKind == 7) {
    _NPC->mPositioningFlags |= POSITIONING_Invalid;
    return FALSE;
  }
  _OutLocation = _NPC->mPositionKind == POSITION_ClientCenter ? mClient->GetRealTCADCenter() : mClient->GetTCADCenter();
  return TRUE;
}

UBOOL UGloamASGPManager::ResolveTargetLocation(AGloamPawn_NPC* _NPC, const FGloamNPCTargetDescriptor& /*_Target*/,
                                               FVector& _OutLocation) {
  return GetSlotPosition(_NPC, _OutLocation);
}

void SetPositionKind(AGloamPawn_NPC* _NPC, BYTE _Kind) {
  if (!_NPC) return;
  if (_NPC->mPositionKind != _Kind) _NPC->mPositioningFlags |= UGloamASGPManager::POSITIONING_Invalid;
  _NPC->mPositionKind = _Kind;
}

void SetPositionRing(AGloamPawn_NPC* _NPC, BYTE _Ring) {
  if (!_NPC) return;
  constexpr DWORD Forced = 1u << 1;
  const BYTE Old = _NPC->mPositionRing;
  _NPC->mPositioningFlags &= ~Forced;
  if (Old == _Ring) return;
  _NPC->mPositioningFlags |= UGloamASGPManager::POSITIONING_Invalid;
  _NPC->mPositionRing = _Ring;
  // Moving between the inner rings and the outer one takes a new slot.
  if (_Ring == 3 || ((_Ring == 1 || _Ring == 2) && Old >= 3)) _NPC->mPositioningFlags |= Forced;
}
