/*
 * Ties the hero to the focus mode: a context object holds the meter and the targets, a state
 * machine runs on top of it, and the methods here pick targets, blend highlights and feed the HUD.
 * The context is made by whatever needs it first, be it StartFocusMachine, a checkpoint read or a
 * change to the meter. Tick advances the machine before the highlights and projectiles.
 * UpdateFocusMode refreshes the target list that the selectors search. BeginDestroy takes down the
 * machine, the regions and the context in that order. The input handler reaches action locks
 * through its owner's player controller.
 */
#include "GloamFocusModeComponent.h"
#include "GloamProjectile.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "UnWorld.h"

#include "GloamAudioManager.h"
#include "GloamCamera.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamFocusModeContext.h"
#include "GloamFocusStates.h"
#include "GloamFocusVisionSoundFxManager.h"
#include "GloamActionMapManager.h"
#include "GloamFocusImpactPoint.h"
#include "GloamFocusModeSettings.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSmartObjectCandidates.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "GloamUIGem.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"
#include "UnTemplate.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamFocusModeComponent) {
  CONFIG(Engine);
  PROPERTY(mHero, CPF_Transient);
  PROPERTY(mPlayerController, CPF_Transient);
  PROPERTY(mPublisher, CPF_Transient);
  PROPERTY(mSettings, CPF_Edit);
  PROPERTY(mGemWidget, CPF_Transient);
  PROPERTY_INT(mFocusModeFlags, CPF_Transient);
  PROPERTY(mCrosshairsWidget, CPF_Transient);
  PROPERTY(mFocusHUDWidget, CPF_Transient);
  NATIVE(OnChangeController);
  NATIVE(AddFocusResource);
  NATIVE(OnEmptyFocusResource);
  NATIVE(OnRefillFocusResource);
}

namespace {

constexpr INT FocusStatePageSize = 1024;
constexpr DWORD FocusMachineFlags = 0x400;
// The look stick picks a side only within 30 degrees of horizontal.
constexpr FLOAT StickSideShare = 0.8660254f;

// The component's own settings win; the class default object stands in, so callers need no null
// check.
const UGloamFocusModeSettings* SettingsOf(const UGloamFocusModeComponent* _Component) {
  if (_Component->mSettings) return _Component->mSettings;
  return UGloamFocusModeSettings::StaticClass()->GetDefaultObject<UGloamFocusModeSettings>();
}

// The object cast to T; a failure is logged and gives none.
template <class T> T* CastLogged(UObject* _Object) {
  T* Result = Cast<T>(_Object);
  if (!Result) {
    debugf(NAME_Warning, "Cast of %s to %s failed", _Object ? *_Object->GetName() : "NULL", *T::StaticClass()->GetName());
  }
  return Result;
}

// Unit direction in the horizontal plane. A vector with almost no horizontal part gives zero
// instead of a huge or undefined result, and its dot product with any direction is then 0.
FVector FlatDirection(const FVector& _Vector) {
  const FVector Flat(_Vector.X, _Vector.Y, 0.f);
  const FLOAT SizeSquared = Flat.SizeSquared();
  return SizeSquared < 1e-8f ? FVector(0.f, 0.f, 0.f) : Flat * (1.f / std::sqrt(SizeSquared));
}

// Left squared to save the root; callers must compare it with a squared radius.
FLOAT HorizontalDistanceSquared(const FVector& _A, const FVector& _B) {
  const FLOAT X = _A.X - _B.X, Y = _A.Y - _B.Y;
  return X * X + Y * Y;
}

UBOOL IsLocationOnScreen(const FVector& _Location) {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  const AGloamCamera* Camera = Player ? Cast<AGloamCamera>(Player->PlayerCamera) : nullptr;
  if (!Camera) return FALSE;
  const FVector4 Clip = Camera->GetViewProjectionMatrix().TransformFVector4(FVector4(_Location, 1.f));
  // Clip space test without the divide by W. A point with W 10 and X -8 is inside, one with X 12
  // is outside. W must be positive, since a point behind the camera could otherwise pass after a
  // change of sign. Without a camera nothing counts as on screen.
  return Clip.W > 0.f && Abs(Clip.X) <= Clip.W && Abs(Clip.Y) <= Clip.W && Clip.Z >= 0.f && Clip.Z <= Clip.W;
}

// The last entry moves into the place of the one removed.
template <class T> void RemoveSwap(TArray<T>& _Array, INT _Index) {
  const INT Last = _Array.Num() - 1;
  // Removing index 0 from A, B, C leaves C, B. This avoids shifting the array but loses its order,
  // so a loop that removes must look at the same index again.
  if (_Index != Last) _Array[_Index] = _Array[Last];
  _Array.Remove(Last);
}

}  // namespace

// == Life ===========================================================================================

void UGloamFocusModeComponent::Attach() {
  Super::Attach();
  mHero = CastLogged<AGloamPawn_Hero>(GetOwner());
  if (UGloamUIComponentManager* UI = GetUIComponentManager()) {
    // A widget of the wrong class is not kept: the typed members are trusted by every caller.
    UGloamUIComponent* Crosshairs = UI->GetComponent(GLOAMUI_MarksmanCrosshairs);
    UGloamUIComponent* Gem = UI->GetComponent(GLOAMUI_HealthGem);
    UGloamUIComponent* FocusHUD = UI->GetComponent(GLOAMUI_FocusMode);
    // Null is tested first because CastLogged also warns about a null object, and a widget that is
    // simply absent should not be logged as a failed cast.
    mCrosshairsWidget = Crosshairs ? CastLogged<UGloamUIMarksmanCrosshairs>(Crosshairs) : nullptr;
    mGemWidget = Gem ? CastLogged<UGloamUIGem>(Gem) : nullptr;
    mFocusHUDWidget = FocusHUD ? CastLogged<UGloamUIFocusModeComponent>(FocusHUD) : nullptr;
  }
}

void UGloamFocusModeComponent::BeginPlay() {
  Super::BeginPlay();
  StartFocusMachine();
}

void UGloamFocusModeComponent::StartFocusMachine() {
  // An existing machine makes a second start harmless: nothing is built or registered twice.
  if (mStateMachine) return;
  // A checkpoint read before play keeps the meter it restored.
  if (!mFocusContext) mFocusContext = new FGloamFocusModeContext(mHero);
  // Templates get no publisher; they are patterns for instances and take no part in play.
  if (!mPublisher && !IsTemplate()) {
    mPublisher = ConstructObject<UBroadcastPublisher>(this);
    mPublisher->SetChannel(BROADCAST_FocusMessages);
  }
  // Must come after the context, which the region set is built with, and before the machine, which
  // is started with the address of the set's description.
  mRegionSet = new FGloamFocusRegionSet(mFocusContext);
  mStateMachine = new FGameStateMachine();
  mStateMachine->Start(FGameStateMachineDesc{GetFocusRootStateFactory(), reinterpret_cast<QWORD>(&mRegionSet->mDesc),
                                             FocusMachineFlags},
                       this, FocusStatePageSize);
  RegisterGameStateMachine(GLOAM_FocusMachineName, mStateMachine);
  UpdateFocusBar(1.f, 0);
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game) Game->FocusHero = mHero;
  if (UGloamFocusVisionSoundFxManager* Sounds = Game ? Game->FocusVisionSoundFxManager : nullptr) Sounds->mHero = mHero;
}

void UGloamFocusModeComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  // The machine goes first, so a state change it makes can already set the highlight target in the
  // same frame.
  if (mStateMachine) mStateMachine->Tick(DeltaSeconds);
  UpdateHighlights(DeltaSeconds);
  NotifyProjectileFlights(DeltaSeconds);
}

void UGloamFocusModeComponent::NotifyProjectileFlights(FLOAT _Time) {
  UWorld* World = mHero ? mHero->GetWorld() : nullptr;
  if (!World) return;
  // The hero's own shots in flight; the list may change under the calls.
  const TArray<AActor*> Registered = World->ActorRegistry;
  for (AActor* Actor : Registered) {
    auto* Projectile = Cast<AGloamProjectile>(Actor);
    // The array is a copy, so an earlier call may have ended a later entry; the pending kill test
    // skips such projectiles.
    if (Projectile && !Projectile->IsPendingKillActor() && Projectile->Owner == mHero) Projectile->NotifyFlight(_Time);
  }
}

void UGloamFocusModeComponent::BeginDestroy() {
  Super::BeginDestroy();
  if (mStateMachine) {
    // Sent while the machine still runs, as DispatchFocusEvent drops events once it is stopped.
    DispatchFocusEvent(FGloamFocusShutdownEvent());
    mStateMachine->Stop(TRUE);
    UnregisterGameStateMachine(mStateMachine);
  }
  // The order is the reverse of creation: the machine was started with a pointer into the region
  // set, and the region set was built with the context. Freeing either one earlier would leave a
  // dangling pointer to it.
  delete mStateMachine;
  mStateMachine = nullptr;
  delete mRegionSet;
  mRegionSet = nullptr;
  delete mFocusContext;
  mFocusContext = nullptr;
  mGemWidget = nullptr;
  mCrosshairsWidget = nullptr;
  mFocusHUDWidget = nullptr;
}

// Lists the objects held by the highlight fades and by the context. Neither is declared as a
// property, so the garbage collector has to be told about them here. A new object pointer in the
// context needs a line here too.
void UGloamFocusModeComponent::GatherReferencedActors(TArray<UObject*>& _Out) const {
  for (const FHighlightFade& Entry : mHighlightFades) _Out.AddItem(Entry.mActor);
  if (!mFocusContext) return;
  const FGloamFocusModeContext& C = *mFocusContext;
  for (AActor* Actor : C.HighlightedActors) _Out.AddItem(Actor);
  for (AGloamPawn_NPC* NPC : C.SensingNPCs) _Out.AddItem(NPC);
  for (const FGloamFocusTrackedProjectile& Record : C.TrackedProjectiles) _Out.AddItem(Record.Projectile);
  _Out.AddItem(C.CombatTarget);
  _Out.AddItem(C.SelectedFocusPoint);
  _Out.AddItem(C.TargetNPC);
  _Out.AddItem(C.PickpocketSource);
}

void UGloamFocusModeComponent::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Only reference collectors get the list; for other archives nothing is added to what the base
  // class writes, so the data layout is unaffected.
  if (!Ar.IsObjectReferenceCollector()) return;
  TArray<UObject*> Actors;
  GatherReferencedActors(Actors);
  for (UObject*& Actor : Actors) Ar << Actor;
}

void UGloamFocusModeComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  GatherReferencedActors(ObjectArray);
}

// == The resource ===================================================================================

void UGloamFocusModeComponent::OnChangeController(AController* _Controller) {
  // A null controller clears both members without a warning. A controller of another class is
  // logged and also clears them.
  mPlayerController = _Controller ? CastLogged<AGloamPlayerController>(_Controller) : nullptr;
  mControllerLink = mPlayerController ? static_cast<void*>(mPlayerController->PlayerInput) : nullptr;
}

void UGloamFocusModeComponent::AddFocusResource(FLOAT _Amount) {
  // The meter may be changed before play starts, so the context is made on demand.
  // StartFocusMachine then keeps this one, and the change is not lost.
  if (!mFocusContext) mFocusContext = new FGloamFocusModeContext(mHero);
  mFocusContext->SetFocus(mFocusContext->FocusValue + _Amount, 1);
}

void UGloamFocusModeComponent::OnEmptyFocusResource() {
  if (!mFocusContext) mFocusContext = new FGloamFocusModeContext(mHero);
  mFocusContext->SetFocus(0.f, 1);
}

void UGloamFocusModeComponent::OnRefillFocusResource() {
  if (!mFocusContext) mFocusContext = new FGloamFocusModeContext(mHero);
  mFocusContext->SetFocus(mFocusContext->GetMaxFocus(), 1);
}

// Before a context exists the meter reads as the settings' maximum, so the hero counts as having
// focus from the start.
FLOAT UGloamFocusModeComponent::GetFocusAmount() const {
  return mFocusContext ? mFocusContext->FocusValue : SettingsOf(this)->MaxFocus;
}

FLOAT UGloamFocusModeComponent::GetMaxFocusAmount() const {
  // Builds a short-lived context just to ask it, so the maximum comes from the same calculation
  // before and after the real one exists.
  return mFocusContext ? mFocusContext->GetMaxFocus() : FGloamFocusModeContext(mHero).GetMaxFocus();
}

void UGloamFocusModeComponent::UpdateFocusGauge(INT _Kind) {
  const FLOAT Maximum = GetMaxFocusAmount();
  // Turns the amount into a share for the gem: 30 of 120 gives 0.25. A maximum of zero shows an
  // empty bar instead of dividing by zero.
  UpdateFocusBar(Maximum > 0.f ? GetFocusAmount() / Maximum : 0.f, _Kind);
}

void UGloamFocusModeComponent::UpdateFocusBar(FLOAT _Ratio, INT _Notify) {
  if (mGemWidget) mGemWidget->SetFocus(_Ratio, _Notify);
}

FLOAT UGloamFocusModeComponent::GetFocusRate() const {
  if (!mStateMachine || !mStateMachine->IsStarted()) return 0.f;
  // The regions' states: the first that changes the meter gives the rate.
  for (const FGameStateMachine* Region = mStateMachine->GetFirstChildMachine(); Region; Region = Region->GetNextSiblingMachine()) {
    // Walks the region's states until GetState returns null. The cast is not checked at run time,
    // so states used in these regions must derive from FGloamFocusState.
    for (INT Index = 0; const FGameState* State = Region->GetState(Index); ++Index) {
      const FLOAT Rate = static_cast<const FGloamFocusState*>(State)->GetFocusRate();
      // Rates are not added up. If one region reports -2 and a later one 5, the result is -2.
      if (Rate != 0.f) return Rate;
    }
  }
  return 0.f;
}

// The small tolerance absorbs rounding: a meter 0.00005 short counts as full, one 0.01 short does
// not.
UBOOL UGloamFocusModeComponent::IsFocusFull() const { return GetMaxFocusAmount() - GetFocusAmount() < 0.0001f; }

UBOOL UGloamFocusModeComponent::DispatchFocusEvent(const FGameStateEvent& _Event) {
  // Before the start step and after the end there is no machine to offer it to.
  if (!mStateMachine || !mStateMachine->IsStarted()) return FALSE;
  return mStateMachine->DispatchEvent(_Event) != 0;
}

UBOOL UGloamFocusModeComponent::IsFocusModeActive() const { return IsFocusActive(mHero); }
UBOOL UGloamFocusModeComponent::IsInSecondFocusState() const { return IsFocusCombatActive(mHero); }

void UGloamFocusModeComponent::CheckpointWrite(FArchive& Ar) {
  // With a context the whole of it is saved; without one only the amount is written.
  // CheckpointRead hands either form to the context's Load, so the formats have to be changed
  // together.
  if (mFocusContext) {
    mFocusContext->Save(Ar);
    return;
  }
  FLOAT Amount = GetFocusAmount();
  Ar << Amount;
}

void UGloamFocusModeComponent::CheckpointRead(FArchive& Ar) {
  if (!mFocusContext) mFocusContext = new FGloamFocusModeContext(mHero);
  mFocusContext->Load(Ar);
  // After a read error the saved value is not applied to the meter.
  if (!Ar.IsError()) mFocusContext->RestoreSavedFocus();
}

// == Targets ========================================================================================

UBOOL UGloamFocusModeComponent::IsValidFocusTarget(AGloamPawn_NPC* _NPC, FLOAT _MaxDistance, UBOOL _bFullTest) {
  // These conditions and the two range tests below apply to the short test as well; the rest is
  // only for the full one.
  if (!mHero || !IsActorLiveAndReady(_NPC) || _NPC->IsExcludedFromFocus()) return FALSE;
  // With a limit of 1000, an NPC 600 away in X and 700 in Y gives 850000, below 1000000, and
  // passes. Height has its own limit in the next test.
  if (HorizontalDistanceSquared(_NPC->Location, mHero->Location) > _MaxDistance * _MaxDistance) return FALSE;
  if (Abs(_NPC->Location.Z - mHero->Location.Z) > SettingsOf(this)->mCombatTargetMaxHeightDifference) return FALSE;
  if (!_bFullTest) return TRUE;
  if (!(_NPC->mStateFlags & AGloamPawn_NPC::NPCSTATE_FocusTargetable) || _NPC->IsFocusTargetingSuspended() ||
      _NPC->IsFocusTargetingHeld()) {
    return FALSE;
  }
  const INT Behavior = _NPC->GetBehaviorState();
  if (Behavior == 12 || Behavior == 24) return FALSE;
  const AWorldInfo* Info = GetWorld() ? GetWorld()->GetWorldInfo() : nullptr;
  const FLOAT Now = Info ? Info->TimeSeconds : 0.f;
  // Being drawn within the last second is enough. At time 50 an NPC last rendered at 49.5 passes,
  // while one last rendered at 48 must have its location inside the view.
  if (_NPC->LastRenderTime < Now - 1.f && !IsLocationOnScreen(_NPC->Location)) return FALSE;
  for (const UGloamFocusImpactPoint* Point : _NPC->mFocusImpactPoints) {
    // One visible point is enough. An NPC without impact points falls through to FALSE and cannot
    // be a full target.
    if (Point && IsImpactPointVisible(Point)) return TRUE;
  }
  return FALSE;
}

void UGloamFocusModeComponent::GatherFocusTargets(TArray<AGloamPawn_NPC*>& _Out, FLOAT _MaxDistance, INT _GuidanceIndex,
                                                  UBOOL _bFullTest) {
  if (!mHero) return;
  TArray<FGloamSmartObjectCandidate> Candidates;
  // Without a probe the candidate list stays empty and nothing is added. Results are appended to
  // _Out, which is not cleared here.
  if (mHero->mEnvironmentProbe) mHero->mEnvironmentProbe->GetTargetCandidates(_GuidanceIndex == 0, Candidates);
  TArray<UClass*> Classes;
  Classes.AddItem(AGloamPawn_NPC::StaticClass());
  RemoveEntriesUnlessClassListed(Candidates, Classes);
  for (const FGloamSmartObjectCandidate& Candidate : Candidates) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Candidate.mActor);
    if (NPC && IsValidFocusTarget(NPC, _MaxDistance, _bFullTest)) _Out.AddItem(NPC);
  }
}

void UGloamFocusModeComponent::RefreshFocusTargets() {
  if (!mFocusContext) return;
  const UGloamFocusModeSettings* Settings = SettingsOf(this);
  TArray<AGloamPawn_NPC*> Fresh;
  // New targets must be within the gather radius, listed ones only within the keep radius. With
  // 1000 and 1500, an NPC at 1200 stays if it is listed but is not added, which stops targets from
  // flickering at the edge.
  GatherFocusTargets(Fresh, Settings->mCombatTargetGatherRadius, 0, TRUE);
  TArray<AActor*>& Targets = mFocusContext->HighlightedActors;
  for (INT Index = 0; Index < Targets.Num();) {
    AGloamPawn_NPC* Target = Cast<AGloamPawn_NPC>(Targets[Index]);
    if (IsValidFocusTarget(Target, Settings->mCombatTargetKeepRadius, TRUE)) {
      const INT FreshIndex = Fresh.FindItemIndex(Target);
      // Taken out of the fresh list because it is already a target; whatever remains there is new
      // and is added at the end.
      if (FreshIndex != INDEX_NONE) RemoveSwap(Fresh, FreshIndex);
      ++Index;
      continue;
    }
    // The selected NPC must not outlive its place in the list, so it is cleared together with the
    // entry.
    if (Target && Target == mFocusContext->TargetNPC) mFocusContext->TargetNPC = nullptr;
    // Has to come before the removal, which overwrites this slot. The index then stays put, since
    // the slot now holds the former last entry, not yet tested.
    UnhighlightActor(Targets[Index]);
    RemoveSwap(Targets, Index);
  }
  for (AGloamPawn_NPC* NPC : Fresh) {
    Targets.AddItem(NPC);
    NPC->SetFocusTargetMark(TRUE);
  }
}

FVector2D UGloamFocusModeComponent::GetLookStickDeflection() const {
  const UPlayerInput* Input = mPlayerController ? mPlayerController->PlayerInput : nullptr;
  return Input ? FVector2D(Input->aTurn, Input->aLookUp) : FVector2D(0.f, 0.f);
}

// Picks the next target around the hero on the side the look stick points to. Gives null when the
// stick is centred or too steep, or when the current target is the only one.
AGloamPawn_NPC* UGloamFocusModeComponent::SelectTargetByStick() {
  if (!mFocusContext || !mHero) return nullptr;
  const FVector2D Stick = GetLookStickDeflection();
  const FLOAT SizeSquared = Stick.X * Stick.X + Stick.Y * Stick.Y;
  // The horizontal share of the deflection. A stick at (0.9, 0.3) gives about 0.95 and picks the
  // positive side; (0.6, 0.5) gives about 0.77 and picks none. The size test avoids dividing by
  // zero for a centred stick.
  const FLOAT Share = SizeSquared <= 1e-8f ? 0.f : Stick.X / std::sqrt(SizeSquared);
  FLOAT Side;
  if (Share > StickSideShare) Side = 1.f;
  else if (Share < -StickSideShare) Side = -1.f;
  else return nullptr;
  const FVector LocalSide(0.f, Side, 0.f);
  const FVector SideAxis = mHero->Mesh ? mHero->Mesh->LocalToWorld.TransformNormal(LocalSide)
                                       : FRotationMatrix(mHero->Rotation).TransformNormal(LocalSide);
  const FVector Facing = mHero->Rotation.Vector();
  AGloamPawn_NPC* Best = nullptr;
  FLOAT BestScore = 0.f;
  for (AActor* Actor : mFocusContext->HighlightedActors) {
    AGloamPawn_NPC* Target = Cast<AGloamPawn_NPC>(Actor);
    if (!Target || Target == mFocusContext->TargetNPC) continue;
    const FVector Direction = FlatDirection(Target->Location - mHero->Location);
    FLOAT Score = Direction | Facing;
    // Targets on the wanted side score from 1 ahead to -1 behind. The other side is mapped to -1
    // behind down to -3 ahead, so the order runs around the hero, starting ahead on the wanted
    // side. On the wrong side, a target nearly behind (-0.9) scores -1.1 and beats one nearly
    // ahead (0.9), which scores -2.9.
    if ((Direction | SideAxis) < 0.f) Score = -2.f - Score;
    // Scores can be below zero, so the first candidate is taken whatever its score.
    if (!Best || Score > BestScore) {
      Best = Target;
      BestScore = Score;
    }
  }
  return Best;
}

AGloamPawn_NPC* UGloamFocusModeComponent::SelectTargetInDirection(const FVector& _Direction) {
  if (!mFocusContext || !mHero) return nullptr;
  const FVector Wanted = FlatDirection(_Direction);
  AGloamPawn_NPC* Best = nullptr;
  FLOAT BestScore = 0.f;
  for (AActor* Actor : mFocusContext->HighlightedActors) {
    AGloamPawn_NPC* Target = Cast<AGloamPawn_NPC>(Actor);
    if (!Target) continue;
    const FLOAT Score = FlatDirection(Target->Location - mHero->Location) | Wanted;
    // The best score starts at 0, so a target must lie less than 90 degrees from the wanted
    // direction. Sideways and rearward ones are never chosen, and the result may be null.
    if (Score > BestScore) {
      Best = Target;
      BestScore = Score;
    }
  }
  return Best;
}

// == Highlights and sound ===========================================================================

void UGloamFocusModeComponent::UpdateHighlights(FLOAT _DeltaTime) {
  if (mHighlightFades.Num() == 0) return;
  const UGloamFocusModeSettings* Settings = SettingsOf(this);
  // The second focus state uses the default intensity and blend time, just as when focus is off.
  const UBOOL bInFocus = IsFocusModeActive() && !IsInSecondFocusState();
  const FLOAT Target = bInFocus ? Settings->mInFocusHighlightIntensity : 1.f;
  const FLOAT Time = bInFocus ? Settings->mInFocusHighlightBlendTime : Settings->mDefaultHighlightBlendTime;
  TArray<FHighlightFade>& Highlights = mHighlightFades;
  // Runs backwards so that removing an entry shifts only those already handled.
  for (INT Index = Highlights.Num() - 1; Index >= 0; --Index) {
    FHighlightFade& Entry = Highlights[Index];
    if (!IsActorLiveAndReady(Entry.mActor)) {
      Highlights.Remove(Index);
      continue;
    }
    // A blend is started only if its goal changed or if it ended away from the goal. Starting it
    // on each tick would reset its time and it would never finish. It begins at the present value,
    // so a change midway does not jump.
    if (Entry.mBlend.Target != Target || (!Entry.mBlend.bRunning && Entry.mBlend.Value != Target)) {
      Entry.mBlend.Start(Entry.mBlend.Value, Target, Time);
    }
    Entry.mBlend.Advance(_DeltaTime);
  }
}

void UGloamFocusModeComponent::SetFocusSoundState(UBOOL _bOn) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAudioManager* Audio = Game ? Game->AudioManager : nullptr;
  if (!Audio) return;
  // The audio mode is entered and left as a pair, so calls with TRUE and FALSE should alternate.
  if (_bOn) Audio->EnterAudioMode(UGloamAudioManager::AUDIOMODE_Focus);
  else Audio->LeaveAudioMode();
  PostFocusSound(_bOn ? FOCUSSOUND_On : FOCUSSOUND_Off, mHero);
}

// == What the focus states ask ======================================================================

void UGloamFocusModeComponent::UpdateFocusMode(FLOAT /*_DeltaTime*/) { RefreshFocusTargets(); }

void UGloamFocusModeComponent::GatherNPCsWithinRadius(FLOAT _Radius, TArray<AGloamPawn_NPC*>& _Out) const {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!Game || !mHero) return;
  for (APawn* Pawn : Game->mRegisteredPawns) {
    auto* NPC = Cast<AGloamPawn_NPC>(Pawn);
    // Unlike the target test, this distance includes height, so an NPC directly above the hero can
    // be out of range.
    if (!NPC || !NPC->IsLiveNPC() || (NPC->Location - mHero->Location).SizeSquared() > _Radius * _Radius) continue;
    _Out.AddItem(NPC);
  }
  SortByHeroDistance(_Out, mHero);
}

AGloamPawn_NPC* UGloamFocusModeComponent::FindBestNPCAhead(const FVector& _Origin, const FVector& _Direction, FLOAT _Range) const {
  if (!mFocusContext) return nullptr;
  const FVector Wanted = FlatDirection(_Direction);
  AGloamPawn_NPC* Best = nullptr;
  // Lower than any possible dot product, so a live NPC in range is found even if it is behind the
  // origin. SelectTargetInDirection starts at 0 and rejects those.
  FLOAT BestScore = -2.f;
  for (AActor* Actor : mFocusContext->HighlightedActors) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Actor);
    if (!NPC || !NPC->IsLiveNPC() || (NPC->Location - _Origin).SizeSquared() > _Range * _Range) continue;
    const FLOAT Score = FlatDirection(NPC->Location - _Origin) | Wanted;
    if (Score > BestScore) {
      Best = NPC;
      BestScore = Score;
    }
  }
  return Best;
}

// Drops the indicators and charges of the NPC's points and clears its mark. It does not touch the
// target list; RefreshFocusTargets removes the entry itself.
void UGloamFocusModeComponent::UnhighlightActor(AActor* _Actor) {
  auto* NPC = Cast<AGloamPawn_NPC>(_Actor);
  if (!NPC) return;
  for (UGloamFocusImpactPoint* Point : NPC->mFocusImpactPoints) {
    if (Point) Point->ResetPoint();
  }
  NPC->SetFocusTargetMark(FALSE);
}

AGloamPlayerController* UGloamFocusModeComponent::GetHeroPlayerController() const {
  // The stored controller comes first; the hero's current one covers the time before
  // OnChangeController has been called.
  if (mPlayerController) return mPlayerController;
  return mHero ? Cast<AGloamPlayerController>(mHero->Controller) : nullptr;
}

// == The focus input handler ========================================================================

UGloamActionMapManager* FGloamFocusInputHandler::GetActionMap() const {
  // Looked up on each call rather than stored, so a change of controller takes effect at once. A
  // null at any step gives null.
  const AGloamPlayerController* Controller = mOwner ? mOwner->GetHeroPlayerController() : nullptr;
  return Controller ? Controller->mActionMapManager : nullptr;
}

void FGloamFocusInputHandler::LockAction(FName _Action, BYTE _Level) const {
  // Without a map the lock is dropped, not remembered, so a controller that arrives later starts
  // without it.
  if (UGloamActionMapManager* Map = GetActionMap()) Map->LockAction(_Action, _Level);
}

void FGloamFocusInputHandler::UnlockAction(FName _Action, BYTE _Level) const {
  if (UGloamActionMapManager* Map = GetActionMap()) Map->UnlockAction(_Action, _Level);
}

void FGloamFocusInputHandler::LockActions(const TArray<FName>& _Actions, BYTE _Level) const {
  if (UGloamActionMapManager* Map = GetActionMap()) Map->LockActions(_Actions, _Level);
}

void FGloamFocusInputHandler::UnlockActions(const TArray<FName>& _Actions, BYTE _Level) const {
  if (UGloamActionMapManager* Map = GetActionMap()) Map->UnlockActions(_Actions, _Level);
}

UBOOL FGloamFocusInputHandler::WasPressed(FName _Action) const {
  UGloamActionMapManager* Map = GetActionMap();
  // No map reads as not pressed, so callers can poll without a controller.
  return Map && Map->IsActionRequested(_Action);
}
