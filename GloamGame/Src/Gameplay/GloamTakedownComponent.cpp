/*
 * Finds the character the hero can take down and the kind of takedown that fits, and owns the
 * state machine that carries it out. FindTakedownTarget prefers the NPC held by the hero's
 * targeting component; without one it passes the NPCs around the hero through EvaluateTakedown and
 * keeps the nearest. The candidate answers for itself what it allows, through functions looked up
 * by name, while distance, height and line of sight are judged here. The states call back into
 * these methods through a shared FTakedownContext, which also carries the chosen target and kind.
 * InitializeTakedown creates both context and machine; before it has run, ticks and events reach
 * no state.
 */
#include "GloamTakedownComponent.h"
#include "GloamTakedownStates.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamMoveState.h"
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GameStateMachineBase.h"
#include "GloamActionMapManager.h"
#include "GloamCamera.h"
#include "GloamHelpers.h"
#include "GloamGameInfo.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "GloamUITimerComponent.h"
#include "GloamVerozada.h"
#include "Targeting/GloamTargetingComponent.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnLentArray.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamTakedownComponent) {
  CONFIG(Game);
  IMPLEMENTS(IGloam3CEventHandler);
  // Bounds the search box and nothing else. FindTakedownTarget takes the largest of mSearchRange,
  // mRegularRange and mAboveRange: with 200, 150 and 300 the box reaches 300, so a small value
  // here cannot cut off a takedown whose own range is longer.
  PROPERTY(mSearchRange);
  PROPERTY(mAboveProbeHeight);
  PROPERTY(mRegularRange);
  PROPERTY(mRegularMinHeight);
  PROPERTY(mRegularMaxHeight);
  PROPERTY(mAboveRange);
  PROPERTY(mAboveMinHeight);
  PROPERTY(mAboveMaxHeight);
  // Seconds the timed action must be held before FGloamTakedownTimedState raises the request. At
  // zero or below the request comes with that state's first PostUpdate.
  PROPERTY(mTimedHoldTime);
  PROPERTY_BOOL(mbDrawDebug);
}

namespace {

// The range tests allow this many square units beyond the squared range, the height windows 5
// units each way.
constexpr FLOAT RangeSlack = 25.f;
// The two slacks scale differently. A range of 100 is tested against 10000 + 25, which reaches
// about 100.12 units, while a range of 0 still reaches 5. A height window of -50 to 50 accepts -55
// to 55 whatever its size.
constexpr FLOAT HeightSlack = 5.f;

// Calls a parameterless function of the pawn by name and returns its answer. A null pawn or a name
// the pawn does not have counts as FALSE, so a misspelt name shows up as a refusal and not as an
// error.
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
  // ProcessEvent reads and writes this block as raw memory, so the order and types of the fields
  // must match the function's declaration: the byte parameter first, the return value after it.
  struct {
    BYTE Kind;
    UBOOL ReturnValue;
  } Parms{_Kind, FALSE};
  _Pawn->ProcessEvent(Function, &Parms);
  return Parms.ReturnValue;
}

// Location is the centre of the collision cylinder and CollisionHeight half its height, so a pawn
// at Z 100 with a CollisionHeight of 90 has its feet at Z 10. Without a cylinder the location
// itself stands for the feet. The pawn must not be null.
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

AGloamPawn* UGloamTakedownComponent::GetTargetedNPC() const {
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(GetOwner());
  const UGloamTargetingComponent* Targeting = Hero ? Hero->mTargetingComponent : nullptr;
  AGloamPawn_NPC* NPC = Targeting ? Cast<AGloamPawn_NPC>(Targeting->mNPCTargetActor) : nullptr;
  // An NPC about to be destroyed counts as no target, which sends FindTakedownTarget on to the
  // search around the hero.
  return NPC && !NPC->IsPendingKillActor() ? NPC : nullptr;
}

UBOOL UGloamTakedownComponent::IsTargetOnScreen(AGloamPawn* _Candidate) const {
  if (!_Candidate) return FALSE;
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  const AGloamCamera* Camera = Player ? Cast<AGloamCamera>(Player->PlayerCamera) : nullptr;
  // Without a view nothing can be told off screen.
  if (!Camera) return TRUE;
  const FMatrix ViewProjection = Camera->GetViewProjectionMatrix();
  const FLOAT HalfHeight = _Candidate->CylinderComponent ? _Candidate->CylinderComponent->CollisionHeight : 0.f;
  // Five points from feet to head are tried, and one inside the view is enough. With a half height
  // of 80 they lie at -80, -40, 0, 40 and 80 from the centre, so a target cut by the screen's edge
  // can still pass.
  for (INT Step = 0; Step <= 4; ++Step) {
    const FVector Point(_Candidate->Location.X, _Candidate->Location.Y,
                        _Candidate->Location.Z - HalfHeight + HalfHeight * 0.5f * Step);
    const FVector4 Clip = ViewProjection.TransformFVector4(FVector4(Point, 1.f));
    // A W of zero or less lies behind the camera and would make the comparisons meaningless. Depth
    // and cover are not looked at; the line tests of EvaluateTakedown deal with obstacles.
    if (Clip.W > 0.f && Abs(Clip.X) <= Clip.W && Abs(Clip.Y) <= Clip.W) return TRUE;
  }
  return FALSE;
}

UBOOL UGloamTakedownComponent::IsLineClearBut(const FVector& _Start, const FVector& _End, const AActor* _Allowed) const {
  // Gives back, when the function returns, what the query took from the thread's memory stack.
  FMemMark Mark(GetThreadMemStack());
  TArray<FCollisionQueryHit> Hits;
  if (!FCollisionQuery::GatherHits(FCollisionQuery::Line(_Start, _End, GCC_BlockingAndWorld), nullptr, Hits)) return TRUE;
  for (const FCollisionQueryHit& Hit : Hits) {
    const AActor* Actor = Hit.Component ? Hit.Component->GetOwner() : nullptr;
    // The owner never blocks, since lines may start inside its own cylinder. Any other actor but
    // _Allowed does, and so does a hit without a component as long as _Allowed is not null.
    if (Actor == GetOwner()) continue;
    if (Actor != _Allowed) return FALSE;
  }
  return TRUE;
}

// Decides between the takedown from above and the regular one; the special and simple kinds come
// from FindTakedownTarget alone. _OutKind is written just on success, so callers set their own
// default first.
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
  // Negative when the candidate stands lower: with the hero's feet at 500 and the candidate's at
  // 200 it is -300.
  const FLOAT Height = Base.Z - Feet.Z;
  // With both pawns on the same vertical line there is no direction to normalise. The zero vector
  // then makes bInFront FALSE, which rules out the regular kind and leaves the one from above to a
  // hero in vertical navigation.
  const FVector Direction = DistanceSquared >= 1e-8f ? Horizontal / appSqrt(DistanceSquared) : FVector(0.f, 0.f, 0.f);
  const UBOOL bInFront = (Direction | Hero->Rotation.Vector()) > 0.f;

  BYTE Kind = TAKEDOWN_None;
  // From above is tried first and wins when both kinds would fit. The number tests stand ahead of
  // the line queries, so a candidate out of range costs no collision work.
  if (IsTakedownTypeEnabled(_Candidate, TAKEDOWN_FromAbove) && !ShouldUseSimpleTakedown(_Candidate) &&
      DistanceSquared <= Square(mAboveRange) + RangeSlack && Height >= mAboveMinHeight - HeightSlack &&
      Height <= mAboveMaxHeight + HeightSlack && (IsOwnerInVerticalNavigation() || bInFront)) {
    const FVector Point = GetTakedownPoint(_Candidate);
    const FVector Raised = Point + FVector(0.f, 0.f, mAboveProbeHeight);
    FVector Eye = Hero->Location;
    FRotator ViewRotation;
    if (Hero->Controller) Hero->Controller->GetPlayerViewPoint(Eye, ViewRotation);
    // Two lines must be clear: the drop from mAboveProbeHeight over the takedown point down to it,
    // and the view from the player's eye to the top of that drop. If either fails, the regular
    // kind still gets its chance below.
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

// The check without geometry: it says the pawn may be taken down at all, not that the hero is in
// reach. The states use it on a target that a search has already placed.
UBOOL UGloamTakedownComponent::IsValidTarget(AGloamPawn* _Candidate) const {
  return _Candidate && !_Candidate->IsPendingKillActor() && _Candidate->IsAliveAndWell() && CanBeTakenDown(_Candidate);
}

void UGloamTakedownComponent::UpdateTakedownAvailableType(AGloamPawn* _Candidate) const {
  // The answer is dropped; the call is made for what the pawn's own function does. It must come
  // before the pawn is asked whether the special kind is enabled.
  AskBool(_Candidate, TEXT("UpdateTakedownAvailableType"));
}

void UGloamTakedownComponent::FindTakedownTarget(AGloamPawn*& _OutTarget, BYTE& _OutKind) const {
  _OutTarget = nullptr;
  _OutKind = TAKEDOWN_None;
  APawn* Hero = Cast<APawn>(GetOwner());
  if (!Hero) return;
  const FVector Feet = FeetOf(Hero);
  // A targeted NPC settles the matter: if neither simple nor special fits, the function returns
  // with no target and does not look for another one nearby. The simple kind skips the config and
  // screen checks that the special one has to pass.
  if (AGloamPawn* Targeted = GetTargetedNPC()) {
    UpdateTakedownAvailableType(Targeted);
    const FLOAT Height = Feet.Z - FeetOf(Targeted).Z;
    if (IsTakedownTypeEnabled(Targeted, TAKEDOWN_Special) && Height >= mRegularMinHeight - HeightSlack &&
        Height <= mRegularMaxHeight + HeightSlack) {
      if (ShouldUseSimpleTakedown(Targeted)) {
        _OutTarget = Targeted;
        _OutKind = TAKEDOWN_Simple;
      } else if (IsTakedownConfigValid(Targeted, TAKEDOWN_Special) && IsTargetOnScreen(Targeted)) {
        _OutTarget = Targeted;
        _OutKind = TAKEDOWN_Special;
      }
    }
    return;
  }
  // The search box: half size the largest range, its bottom lowered to the lowest height of the
  // takedown from above when that is lower.
  const FLOAT Half = Max(mSearchRange, Max(mRegularRange, mAboveRange));
  FVector Min = Hero->Location - FVector(Half, Half, Half);
  const FVector MaxCorner = Hero->Location + FVector(Half, Half, Half);
  // Example: hero at Z 100, feet at 10, Half 300 and mAboveMinHeight -500. The cube would end at Z
  // -200, but the lowest victim may stand at -490, so the bottom goes down to there.
  Min.Z = ::Min(Min.Z, Feet.Z + mAboveMinHeight);
  const FBox SearchBox(Min, MaxCorner);
  FLOAT BestDistance = BIG_NUMBER;
  // Lent from a store kept per thread: the search runs every frame.
  static thread_local TArray<AGloamPawn*> SeenStore;
  TLentArray<AGloamPawn*> LentSeen(SeenStore);
  TArray<AGloamPawn*>& Seen = *LentSeen;
  for (FActorIterator It(GetOwner()->GetWorld() ? GetOwner()->GetWorld() : GWorld); It; ++It) {
    AGloamPawn_NPC* Candidate = Cast<AGloamPawn_NPC>(*It);
    if (!Candidate || Seen.ContainsItem(Candidate) || !IsValidTarget(Candidate)) continue;
    Seen.AddItem(Candidate);
    const FLOAT Radius = Candidate->CylinderComponent ? Candidate->CylinderComponent->CollisionRadius : 0.f;
    const FLOAT HalfHeight = Candidate->CylinderComponent ? Candidate->CylinderComponent->CollisionHeight : 0.f;
    const FBox Bounds(Candidate->Location - FVector(Radius, Radius, HalfHeight),
                      Candidate->Location + FVector(Radius, Radius, HalfHeight));
    // Drops distant candidates by their bounding box before EvaluateTakedown spends line queries
    // on them.
    if (!SearchBox.Intersect(Bounds)) continue;
    BYTE Kind = TAKEDOWN_None;
    if (!EvaluateTakedown(Kind, Candidate)) continue;
    const FLOAT Distance = (Candidate->Location - Hero->Location).SizeSquared();
    // Compares squared distances between centres. The strict test keeps the first of two equally
    // near candidates.
    if (Distance < BestDistance) {
      BestDistance = Distance;
      _OutTarget = Candidate;
      _OutKind = Kind;
    }
  }
}

// Tells whether the pawn, given this radius, would hit something at _Point or on the way there.
// The Z of _Point is ignored: the cylinder keeps the pawn's present height, so the test suits
// moves on level ground. A null pawn is never blocked.
UBOOL UGloamTakedownComponent::IsPlacementBlocked(const FVector& _Point, APawn* _Pawn, FLOAT _Radius) const {
  if (!_Pawn) return FALSE;
  FMemMark Mark(GetThreadMemStack());
  const FVector Feet = FeetOf(_Pawn);
  const FLOAT Top = _Pawn->Location.Z + (_Pawn->CylinderComponent ? _Pawn->CylinderComponent->CollisionHeight : 0.f);
  const FLOAT HalfHeight = Max(0.f, (Top - Feet.Z) * 0.5f);
  const FVector Center(_Point.X, _Point.Y, Feet.Z + HalfHeight);
  const FGJKGeomExtentCylinder Shape(Center, _Radius, HalfHeight);
  TArray<FCollisionQueryHit> Hits;
  if (FCollisionQuery::GatherHitsFor(FCollisionQuery::ShapeOverlap(Shape, GCC_BlockingAndWorld), _Pawn, Hits)) return TRUE;
  // A free end position is not enough, as a thin wall may stand between. The same cylinder is
  // therefore swept from where the pawn is now.
  const FVector Start(Feet.X, Feet.Y, Feet.Z + HalfHeight);
  const FGJKGeomExtentCylinder Moving(Start, _Radius, HalfHeight);
  return FCollisionQuery::GatherHitsFor(FCollisionQuery::ShapeSweep(Start, Center, Moving, GCC_BlockingAndWorld), _Pawn,
                                        Hits);
}

UBOOL UGloamTakedownComponent::IsActionLocked(FName _Action) const {
  const APawn* Hero = Cast<APawn>(GetOwner());
  AGloamPlayerController* Player = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
  return Player && Player->mActionMapManager && Player->mActionMapManager->IsActionLocked(_Action);
}

UBOOL UGloamTakedownComponent::IsDragForbidden() const {
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(GetOwner());
  // Without a hero the drag counts as forbidden, so the search state leaves the drag input
  // unhandled.
  return !Hero || Hero->mDragMode == 0;
}

UBOOL UGloamTakedownComponent::IsHeroInCinematicState() const {
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(GetOwner());
  const UGloam3CComponentManager* Manager = Hero ? Hero->m3CComponentManager : nullptr;
  // Asks the state machine of the hero's 3C manager, not the one owned here.
  return Manager && Manager->StateMachine && Manager->StateMachine->IsInState(FGloam3CPassiveState::StaticStateTypeId());
}

// TRUE means the mode was passed on to the manager, not that the hero has reached it.
// FGloamTakedownSimpleState therefore keeps polling IsHeroInCinematicState after asking.
UBOOL UGloamTakedownComponent::SetHero3CMode(FName _Mode) const {
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(GetOwner());
  if (!Hero || !Hero->m3CComponentManager) return FALSE;
  Hero->m3CComponentManager->SetMode(_Mode);
  return TRUE;
}

UBOOL UGloamTakedownComponent::IsBossTarget(AGloamPawn* _Target) const {
  static const FName NAME_Boss(TEXT("GloamPawn_RVK"));
  // Walks up the class chain comparing names, so classes derived from the boss class count as
  // well.
  for (const UClass* Class = _Target ? _Target->GetClass() : nullptr; Class; Class = Class->GetSuperClass()) {
    if (Class->GetFName() == NAME_Boss) return TRUE;
  }
  return FALSE;
}

void UGloamTakedownComponent::ShowTakedownPrompt() {
  UGloamUIComponentManager* UI = GCurrentGameInfo ? GCurrentGameInfo->UIComponentManager : nullptr;
  auto* Actions = UI ? UI->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions) : nullptr;
  // No prompt while the timed takedown runs, as that state shows its own timer widget.
  if (!Actions || IsInTakedownState(TakedownTimedStateTypeId())) return;
  AGloamPawn* Target = mContext ? mContext->Target : nullptr;
  if (!Target) return;
  const FName Action = IsBossTarget(Target) ? CONTEXTUALACTION_TakedownBoss : CONTEXTUALACTION_Takedown;
  Actions->SetActionState(Action, 0);
  // Over the target's head.
  Actions->SetActionAnchor(Action, Target, FName(TEXT("Bone-Head")), UIANCHOR_Bone, FVector2D(0.f, 0.f));
  Actions->AddAction(Action, CAKIND_Fade);
}

void UGloamTakedownComponent::HideTakedownPrompt(UBOOL _bAtOnce) {
  UGloamUIComponentManager* UI = GCurrentGameInfo ? GCurrentGameInfo->UIComponentManager : nullptr;
  auto* Actions = UI ? UI->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions) : nullptr;
  if (!Actions) return;
  // Used at once: the prompt's completion plays.
  Actions->RemoveAction(CONTEXTUALACTION_TakedownBoss, _bAtOnce ? CAKIND_Label : CAKIND_Fade);
  Actions->RemoveAction(CONTEXTUALACTION_Takedown, _bAtOnce ? CAKIND_Label : CAKIND_Fade);
}

// -- The machine --------------------------------------------------------------------------------

void UGloamTakedownComponent::InitializeTakedown() {
  // A second call does nothing, and a template object gets no machine.
  if (mStateMachine || IsTemplate()) return;
  mContext = new FTakedownContext();
  mContext->Hero = Cast<AGloamPawn_Hero>(GetOwner());
  mContext->Component = this;
  mStateMachine = new FGameStateMachine();
  // The machine carries the context as a plain integer and the states work on that same object, so
  // it must outlive the machine.
  mStateMachine->Start(FGameStateMachineDesc{&CreateTakedownRootState, reinterpret_cast<QWORD>(mContext),
                                             static_cast<DWORD>(TakedownRootStateTypeId())},
                       this, 1024);
  if (mContext->Hero && mContext->Hero->m3CComponentManager) mContext->Hero->m3CComponentManager->AddEventHandler(this);
}

void UGloamTakedownComponent::BeginPlay() {
  Super::BeginPlay();
  InitializeTakedown();
}

void UGloamTakedownComponent::Tick(FLOAT _DeltaTime) {
  Super::Tick(_DeltaTime);
  if (mStateMachine) mStateMachine->Tick(_DeltaTime);
}

void UGloamTakedownComponent::BeginDestroy() {
  Super::BeginDestroy();
  if (mStateMachine) {
    // The machine goes before the context its states point to. Clearing both pointers lets late
    // calls to HandleEvent or the queries below fall through their null checks.
    mStateMachine->Stop(FALSE);
    delete mStateMachine;
    mStateMachine = nullptr;
  }
  delete mContext;
  mContext = nullptr;
}

void UGloamTakedownComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // The context is no UObject, so the garbage collector would not learn of its Target without
  // this.
  if (mContext && mContext->Target) ObjectArray.AddItem(mContext->Target);
}

INT UGloamTakedownComponent::HandleEvent(const FGameStateEvent& _Event) {
  return mStateMachine ? mStateMachine->DispatchEvent(_Event) : 0;
}

// Wraps the hero's event so that it can travel through the takedown machine; IsHeroInterruption
// unwraps it again. Any nonzero result from the states counts as handled.
UBOOL UGloamTakedownComponent::Handle3CEvent(Gloam3CEvent& _Event) { return HandleEvent(FGloam3CPawnEvent(_Event)) != 0; }

UBOOL UGloamTakedownComponent::IsInTakedownState(INT _StateTypeId) const {
  return mStateMachine && mStateMachine->IsInState(_StateTypeId);
}

UBOOL UGloamTakedownComponent::IsTakedownInProgress() const {
  // The strike is not listed because it runs as a child of the simple state. The timed hold is
  // left out too, since it can still be abandoned.
  return IsInTakedownState(FGloamTakedownChosenState::StaticStateTypeId()) ||
         IsInTakedownState(FGloamTakedownCinematicState::StaticStateTypeId()) ||
         IsInTakedownState(FGloamTakedownSimpleState::StaticStateTypeId());
}

UBOOL UGloamTakedownComponent::IsTimedTakedownRunning() const {
  return IsInTakedownState(FGloamTakedownTimedState::StaticStateTypeId());
}

UBOOL UGloamTakedownComponent::HasNonRegularTakedownTarget() const {
  // Covers every kind but the regular one. The search state refreshes target and kind, so this can
  // be TRUE before the player has asked for anything.
  return mContext && mContext->Target && mContext->Kind != TAKEDOWN_Regular;
}

UBOOL UGloamTakedownComponent::HasRegularTakedownTarget() const {
  return mContext && mContext->Target && mContext->Kind == TAKEDOWN_Regular;
}
