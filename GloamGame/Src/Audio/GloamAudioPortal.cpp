/*
 * Keeps a portal listed with the running occlusion manager and supplies its centre point. The
 * portal joins the manager's general list before play begins and, if it qualifies, the outside
 * list afterwards. It leaves through RemovePortal when its components are cleared or it is
 * destroyed. Each of these steps is skipped when no manager is running. Editor changes pass
 * through OnPortalEdited before the base class handles them.
 */
#include "GloamAudioPortal.h"

#include "GloamAudioOcclusion.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamAudioPortal) {
  PROPERTY(mOpenOcclusion, CPF_Edit);
  PROPERTY(mOpenObstruction, CPF_Edit);
  PROPERTY(mClosedOcclusion, CPF_Edit);
  PROPERTY(mClosedObstruction, CPF_Edit);
  PROPERTY(mClosedAmount, CPF_Edit);
  PROPERTY_INT(mPortalFlags, CPF_Edit);
  PROPERTY(mDistancePenaltyKind, CPF_Edit);
  PROPERTY(mInnerRadius, CPF_Edit);
  PROPERTY(mOuterRadius, CPF_Edit);
  PROPERTY(mClampRadius, CPF_Edit);
  PROPERTY(mChainScale, CPF_Edit);
}

const FVector& AGloamAudioPortal::GetCentre() {
  if (!(mPortalFlags & PORTAL_CentreComputed)) {
    const FBox Bounds = GetComponentsBoundingBox(TRUE);
    // Worked out once and then served from mCentre while the flag stays set; a box from (0,0,0) to
    // (100,200,300) gives (50,100,150).
    mCentre = Bounds.IsValid ? (Bounds.Min + Bounds.Max) * 0.5f : Location;
    mPortalFlags |= PORTAL_CentreComputed;
  }
  return mCentre;
}

void AGloamAudioPortal::PreBeginPlay() {
  Super::PreBeginPlay();
  if (UGloamAudioOcclusionManager* Manager = UGloamAudioOcclusionManager::GetRunning()) Manager->mPortals.AddItem(this);
}

// The outside room's list is filled once every room and portal has begun play; the engine's own
// step (the script event) is not run here.
void AGloamAudioPortal::PostBeginPlay() {
  UGloamAudioOcclusionManager* Manager = UGloamAudioOcclusionManager::GetRunning();
  // Only a portal with exactly one connection is listed here, and AddUniqueItem prevents a second
  // entry.
  if (Manager && ConnectsOutside() && mConnections.Num() == 1) Manager->mOutsidePortals.AddUniqueItem(this);
}

void AGloamAudioPortal::BeginDestroy() {
  Super::BeginDestroy();
  if (UGloamAudioOcclusionManager* Manager = UGloamAudioOcclusionManager::GetRunning()) {
    if (ConnectsOutside() && mConnections.Num() == 1) Manager->mOutsidePortals.RemoveItem(this);
    Manager->RemovePortal(this);
  }
}

void AGloamAudioPortal::ClearComponents() {
  if (UGloamAudioOcclusionManager* Manager = UGloamAudioOcclusionManager::GetRunning()) Manager->RemovePortal(this);
  Super::ClearComponents();
}

void AGloamAudioPortal::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  OnPortalEdited();
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

void AGloamAudioPortal::PostEditMove(UBOOL bFinished) {
  OnPortalEdited();
  Super::PostEditMove(bFinished);
}
