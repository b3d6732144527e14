/*
 * Makes a brush volume act on the element grid and hear of changes there. The volume samples its
 * box into a list of cells, and UpdateRegistration queues the changes for those cells with the
 * element manager. The Registered flags hold what the manager has accepted, so only the difference
 * from the wanted state is queued; a caller therefore sets the flag or kind first and calls
 * UpdateRegistration after. Volumes without a cell list mark their box as dirty instead. Volumes
 * placed from level content wait for a populate hook, and two sequence actions set element kinds
 * and wind.
 */
#include "GloamElementInteractionVolume.h"

#include "GloamGameInfo.h"
#include "GloamGameVolumes.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnLevelContent.h"

IMPLEMENT_CLASS(AGloamElementInteractionVolume) {
  PROPERTY(mCellStep, CPF_Edit);
  PROPERTY(mMaxCells, CPF_Edit);
  PROPERTY_INT(mVolumeFlags, CPF_Edit);
  PROPERTY(mElementKind, CPF_Edit);
  DELEGATE(OnElementChange);
  PROPERTY(mLastState, CPF_Transient);
  PROPERTY(mEditorSprite);
  NATIVE(OnEIVolumeProbeChange);
}

AGloamElementInteractionVolume::AGloamElementInteractionVolume() {
  // Lets zero-extent line checks hit the brush.
  if (BrushComponent) BrushComponent->BlockZeroExtent = 1;
}

void AGloamElementInteractionVolume::SetEnabled(UBOOL _bEnabled) {
  if (!HasCellList()) return;
  if (_bEnabled) mVolumeFlags |= ELEMENTVOLUME_Enabled;
  else mVolumeFlags &= ~ELEMENTVOLUME_Enabled;
  UpdateRegistration();
}

void AGloamElementInteractionVolume::SetElementKind(BYTE _Kind) {
  mElementKind = _Kind;
  if (HasCellList()) {
    UpdateRegistration();
    return;
  }
  if (UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent()) {
    Manager->AddDirtyRegion(GetComponentsBoundingBox(TRUE));
  }
}

void AGloamElementInteractionVolume::SetOnElementChange(UObject* _Object, FName _Function) {
  __OnElementChange__Delegate.Bind(_Object, _Function);
}

void AGloamElementInteractionVolume::UpdateRegistration() {
  if (!HasCellList()) return;
  UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent();
  if (!Manager) return;
  FGloamElementChange Change;
  const UBOOL bEnabled = IsEnabled();
  // Queued only when the state differs, as a second identical node would undo the first.
  if (bEnabled != ((mVolumeFlags & ELEMENTVOLUME_RegisteredEnabled) != 0)) {
    // The same node registers and withdraws the callback.
    static const FName NAME_OnEIVolumeProbeChange(TEXT("OnEIVolumeProbeChange"));
    UGloamElementInteractionManager::MakeListenerChange(Change, FScriptDelegate(this, NAME_OnEIVolumeProbeChange), 0);
  }
  // Counters move by differences: going from kind 1 to kind 2 takes one from the counter of 1 and
  // adds one to that of 2. A kind of 4 or above matches none here and only takes away.
  for (INT Kind = 0; Kind < 4; ++Kind) {
    const UBOOL bRegistered = (mVolumeFlags & (ELEMENTVOLUME_RegisteredKind0 << Kind)) != 0;
    if (!bRegistered && mElementKind == Kind) Change.Counters[KindCounters[Kind]] += 1;
    if (bRegistered && mElementKind != Kind) Change.Counters[KindCounters[Kind]] -= 1;
  }
  // If the manager refuses, the Registered flags stay as they are and the next call works out the
  // same difference again.
  if (!Manager->QueueChange(mCells, Change)) return;
  // The factor 0xF covers the four neighbouring kind bits in one go.
  mVolumeFlags &= ~(ELEMENTVOLUME_RegisteredEnabled | (ELEMENTVOLUME_RegisteredKind0 * 0xF));
  if (bEnabled) mVolumeFlags |= ELEMENTVOLUME_RegisteredEnabled;
  if (mElementKind < 4) mVolumeFlags |= ELEMENTVOLUME_RegisteredKind0 << mElementKind;
}

// All or nothing: more than mMaxCells leaves an empty list and the Overflowed flag, which keeps
// PrepareAndRegister from sampling again. Only the list and that flag change here, not what is
// registered.
void AGloamElementInteractionVolume::UpdateCoveredCells() {
  mVolumeFlags &= ~ELEMENTVOLUME_Overflowed;
  mCells.Empty();
  if ((mVolumeFlags & ELEMENTVOLUME_NoCellList) || !BrushComponent) return;
  const FBox Box = GetComponentsBoundingBox(TRUE);
  if (!Box.IsValid) return;
  // Truncated after every step: a step below 1 would never advance.
  const FLOAT Step = Max(mCellStep, 1.f);
  // Samples lie on whole coordinates: from a minimum of 10.6 with a step of 32.5 they are 10, 42
  // and 74.
  for (FLOAT Z = (FLOAT)appTrunc(Box.Min.Z); Z < Box.Max.Z; Z = (FLOAT)appTrunc(Z + Step)) {
    for (FLOAT Y = (FLOAT)appTrunc(Box.Min.Y); Y < Box.Max.Y; Y = (FLOAT)appTrunc(Y + Step)) {
      for (FLOAT X = (FLOAT)appTrunc(Box.Min.X); X < Box.Max.X; X = (FLOAT)appTrunc(X + Step)) {
        const FVector Point(X, Y, Z);
        // The box can be larger than the brush, and truncation can start outside it, so each
        // sample is tested against the shape itself.
        if (!Encompasses(Point) || UGloamElementInteractionManager::IsPointBlocked(Point, 15.f)) continue;
        // Several samples may fall into one cell, which must be listed once or its counters would
        // be raised more than once.
        mCells.AddUniqueItem(UGloamElementInteractionManager::WorldToCell(Point));
        if (mCells.Num() > mMaxCells) {
          mCells.Empty();
          mVolumeFlags |= ELEMENTVOLUME_Overflowed;
          return;
        }
      }
    }
  }
}

void AGloamElementInteractionVolume::OnEIVolumeProbeChange(FGloamElementState _State, INT /*_Probe*/) {
  if (!__OnElementChange__Delegate.IsBound() || _State == mLastState) return;
  const FGloamElementState Old = mLastState;
  // Stored before the delegate runs, so a handler that leads back here is compared with the new
  // state.
  mLastState = _State;
  delegateOnElementChange(Old, _State);
}

void AGloamElementInteractionVolume::PrepareAndRegister() {
  // Levels here carry no prepared cell lists: a volume that should keep one prepares it now.
  if (mCells.Num() == 0 && !(mVolumeFlags & (ELEMENTVOLUME_Overflowed | ELEMENTVOLUME_NoCellList))) UpdateCoveredCells();
  UpdateRegistration();
}

UBOOL AGloamElementInteractionVolume::IsBeingPlacedFromContent() const {
  const UObject* Template = GetArchetype();
  // True for a copy of a template that lives in the level's own package. A volume loaded with the
  // level, or made straight from the class default, registers in PostBeginPlay.
  return !bLoadedWithLevel && Template && !Template->HasAnyFlags(RF_ClassDefaultObject) && GetLevel() &&
         Template->GetOutermost() == GetLevel()->GetOutermost();
}

void AGloamElementInteractionVolume::PostBeginPlay() {
  Super::PostBeginPlay();
  // A level's own volume waits for the rest of the level: the actors placed after it would
  // otherwise not yet stand in its box, and its cells would hang on the order they come in.
  if (IsBeingPlacedFromContent()) return;
  PrepareAndRegister();
}

namespace {
// Once a level from content is placed whole, its volumes sample their boxes, as the editor would
// have with every actor there.
void PreparePlacedElementVolumes(UWorld* /*_World*/, ULevel* /*_Level*/, const TArray<AActor*>& /*_Templates*/,
                                 const TArray<AActor*>& _Placed) {
  for (AActor* Actor : _Placed) {
    auto* Volume = Cast<AGloamElementInteractionVolume>(Actor);
    // Volumes being destroyed or not yet in play are left unregistered.
    if (Volume && !Volume->IsPendingKillActor() && Volume->bHasBegunPlay) Volume->PrepareAndRegister();
  }
}
}  // namespace

// Has to run before a level is filled from content: PostBeginPlay leaves such volumes unregistered
// and relies on this hook.
void RegisterPlacedElementVolumes() { GPopulateLevelHook.AddPermanent(&PreparePlacedElementVolumes); }

void AGloamElementInteractionVolume::Withdraw() {
  if (HasCellList()) {
    // Both wanted values are cleared in turn, so UpdateRegistration sees a difference and queues
    // the removal of the callback and then of the kind.
    mVolumeFlags &= ~ELEMENTVOLUME_Enabled;
    UpdateRegistration();
    mElementKind = ELEMENTKIND_None;
    UpdateRegistration();
  } else if (UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent()) {
    Manager->AddDirtyRegion(GetComponentsBoundingBox(TRUE));
  }
}

void AGloamElementInteractionVolume::PostScriptDestroyed() {
  // Withdraw clears the enabled flag and the kind. Both are put back afterwards, while the
  // Registered flags are not, since they must go on matching the manager.
  const BYTE Kind = mElementKind;
  const DWORD Enabled = mVolumeFlags & ELEMENTVOLUME_Enabled;
  Withdraw();
  mElementKind = Kind;
  mVolumeFlags = (mVolumeFlags & ~ELEMENTVOLUME_Enabled) | Enabled;
  Super::PostScriptDestroyed();
}

void AGloamElementInteractionVolume::BeginDestroy() {
  if (!HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) Withdraw();
  Super::BeginDestroy();
}

void AGloamElementInteractionVolume::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  if (!GIsEditor || HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) return;
  UpdateCoveredCells();
  if (BrushComponent) {
    const UBOOL bShown = (mVolumeFlags & ELEMENTVOLUME_ShowInEditor) && mEditorSprite && mElementKind != ELEMENTKIND_None;
    BrushComponent->HiddenEditor = bShown ? 0 : 1;
  }
}

// == Level-script actions ============================================================================

IMPLEMENT_CLASS(UGloamSeqAct_SetElementalVolume) { PROPERTY(mElementKind, CPF_Edit); }

void UGloamSeqAct_SetElementalVolume::Activated() {
  // Only the first input acts.
  if (!InputLinks.IsValidIndex(0) || !InputLinks(0).bHasImpulse) return;
  for (UObject* Target : Targets) {
    if (auto* Volume = Cast<AGloamElementInteractionVolume>(Target)) Volume->SetElementKind(mElementKind);
  }
}

IMPLEMENT_CLASS(UGloamSeqAct_SetWindVelocity) {
  PROPERTY(mWindVelocity, CPF_Edit);
  PROPERTY(mWindEffect, CPF_Edit);
}

void UGloamSeqAct_SetWindVelocity::Activated() {
  if (!InputLinks.IsValidIndex(0) || !InputLinks(0).bHasImpulse) return;
  // The wind volume takes the effect as three floats in X, Y, Z order.
  const FLOAT Effect[3] = {mWindEffect.X, mWindEffect.Y, mWindEffect.Z};
  for (UObject* Target : Targets) {
    if (auto* Wind = Cast<AGloamWindVolume>(Target)) Wind->SetWindVelocity(mWindVelocity, Effect);
  }
}
