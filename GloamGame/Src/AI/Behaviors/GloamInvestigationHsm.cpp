/*
 * Runs an NPC's investigations, of a disturbance, of a waypoint, and from within a smart object.
 * The disturbance one is a hierarchical state machine: the root picks notice or recheck by the
 * knowledge's stage, recheck leads through a decision to approaching or using an object, and a
 * search ends it. States share FInvestigationHsmContext, whose bConcluded tells the root to close
 * or finish. Child behaviours are linked by pointers on the owner; OnBehaviorEnded clears them,
 * and the states wait for that. The waypoint one is a flat state machine, and the smart object one
 * waits for the object's answer.
 */
#include "Behaviors/GloamInvestigationHsm.h"

#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorInteract.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Behaviors/GloamAIBehaviorRVKFireExplosiveArrow.h"
#include "Behaviors/GloamDelayNpcHsm.h"
#include "GSODoor.h"
#include "Data/GSOPropertyHandle.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkManager.h"
#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSocketTransforms.h"
#include "Navigation/WaypointPlayAnimAction.h"
#include "UnClassBuilder.h"
#include "3C/Gloam3CHelpers.h"
#include "UnConfig.h"
#include "UnMath.h"
#include "UnMatrix.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "Waypoint.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamAIBehaviorInvestigateDisturbance) {
  CONFIG(Engine);
  PROPERTY_INT(mFlags);
  PROPERTY(mKnowledge, CPF_Transient);
  PROPERTY(mDelayBehavior, CPF_Transient);
  PROPERTY(mBossArrowBehavior, CPF_Transient);
}

namespace {
constexpr BYTE InvestigatorBossKind = 8;
constexpr BYTE HeroDisturbanceType = 1;
constexpr BYTE ActorDisturbanceType = 2;
constexpr BYTE BodyDisturbanceType = 6;
constexpr BYTE DoorDisturbanceType = 7;
constexpr BYTE VisualContactDisturbanceType = 12;
// Within it (squared, in the plane or in space as the rule says) the NPC counts as at the spot.
constexpr FLOAT AtSpotDistanceSquared = 100.f * 100.f;
constexpr FLOAT NearPointDistanceSquared = 200.f * 200.f;
constexpr FLOAT FacingDistanceSquared = 5.f * 5.f;
// Within the investigation range (the disturbance gives it squared) the NPC stops to look.
const FLOAT InvestigationRange = std::sqrt(UGloamAIDisturbance::GetInvestigationRangeSquared());
// Rotator units per degree: 65536 / 360 = 182.04445.
constexpr FLOAT RotationUnitsPerDegree = 182.04445f;
// The turn toward the spot ends the search: the shared request's code and sub-values.
constexpr INT SearchTurnCode = 9;
constexpr BYTE DeadBodyStateA = 3;
constexpr BYTE DeadBodyStateB = 4;
constexpr BYTE DraggedOverrideState = 10;
// Action kinds of the machine's requests.
constexpr INT LookActionKind = 3;
constexpr INT OneShotActionKind = 1;
constexpr INT CloseActionKind = 0;

FName InvestigatedGroupName() {
  static const FName Name(TEXT("AI"));
  return Name;
}

// The subtypes for which FindSmartObjectToUse looks around the room for an object to use.
UBOOL IsSearchedSubtype(BYTE _Subtype) {
  switch (_Subtype) {
    case 2: case 3: case 5: case 6: case 8: case 9: case 10:
    case 13: case 14: case 15: case 16: case 17: case 18:
    case 28: case 30: case 47:
      return TRUE;
    default:
      return FALSE;
  }
}

// The stimulus types that may send the NPC on to the hero's latest place, see
// InvestigationRootState::EvaluateStimulus.
UBOOL IsRepathStimulusType(BYTE _Type) {
  return (_Type >= 8 && _Type <= 10) || (_Type >= 13 && _Type <= 18) || (_Type >= 28 && _Type <= 32);
}

FLOAT Distance2DSquared(const FVector& _A, const FVector& _B) {
  const FLOAT DX = _A.X - _B.X;
  const FLOAT DY = _A.Y - _B.Y;
  return DX * DX + DY * DY;
}

INT ActionModeFor(const AGloamPawn_NPC* _Pawn) { return GetNPCAwareness(_Pawn) == 2 ? 2 : 1; }

// A missing or refused request also clears the behaviour's bark, so no earlier bark remains
// linked.
UBOOL SubmitAsOwnBark(FInvestigationHsmContext& _Context, UGloamAIBarkRequest* _Request) {
  const UBOOL bQueued = _Request && _Request->Submit();
  _Context.SetBehaviorBark(bQueued ? _Request : nullptr);
  return bQueued;
}

// Submitted, or none.
UGloamAIBarkRequest* Submitted(UGloamAIBarkRequest* _Request) { return _Request && _Request->Submit() ? _Request : nullptr; }
}  // namespace

// Compares plain lengths, which is why InvestigationRange holds the root of the squared range. A
// path of exactly that length counts as within.
UBOOL IsPathWithinInvestigationRange(FLOAT _RemainingPathLength) { return _RemainingPathLength <= InvestigationRange; }

// -- The context -------------------------------------------------------------------------------------

UGloamAIDisturbance* FInvestigationHsmContext::GetDisturbance() const {
  return Knowledge ? Knowledge->mDisturbance : nullptr;
}

AActor* FInvestigationHsmContext::GetSubject() const { return Knowledge ? Knowledge->GetMarker() : nullptr; }

// Without knowledge the stage is 0, the one that leads the root to InvestigationNoticeState.
INT FInvestigationHsmContext::GetStage() const { return Knowledge ? Knowledge->GetReachableKind() : 0; }

UBOOL FInvestigationHsmContext::IsBoss() const { return Pawn && Pawn->mNPCKind == InvestigatorBossKind; }

void FInvestigationHsmContext::SetPhase(BYTE _Phase) const {
  if (Pawn) Pawn->mInvestigationPhase = _Phase;
}

// How long the NPC looks, from the AI settings. The stage matters only as zero or not, a missing
// disturbance counts as type 0, and without settings the time is 0, which ends a look at once.
FLOAT FInvestigationHsmContext::LookDuration() const {
  const UGloamAIManager* Manager = GetRunningAIManager();
  const UGloamAISettings* Settings = Manager ? Manager->Settings : nullptr;
  const UGloamAIDisturbance* Disturbance = GetDisturbance();
  if (!Settings) return 0.f;
  return Settings->GetNoticeLookTime(Disturbance ? Disturbance->Type : 0, GetStage() != 0);
}

UBOOL FInvestigationHsmContext::ReadStopOnVisualContact() const {
  const UGloamAIDisturbance* Disturbance = GetDisturbance();
  // Stays FALSE when there is no config or the key is missing. Even when switched on it applies to
  // disturbances of type 12 alone.
  UBOOL bStop = FALSE;
  const FString Ini = UObject::GetConfigFilename(UGloamAISettings::StaticClass());
  if (GConfig && !Ini.IsEmpty()) GConfig->GetBool(TEXT("AI.Behaviors"), TEXT("StopOnVisualContact"), bStop, *Ini);
  return bStop && Disturbance && Disturbance->Type == VisualContactDisturbanceType;
}

// Moves the point to the nearer side of a door. The caller's point is left as it is if the
// disturbance is not a door, or if the pawn, the mesh or either socket is missing; with equal
// distances the front wins.
void FInvestigationHsmContext::DoorSideFor(FVector& _Point) const {
  const UGloamAIDisturbance* Disturbance = GetDisturbance();
  AGSODoor* Door = Disturbance && Disturbance->Type == DoorDisturbanceType ? Cast<AGSODoor>(Disturbance->Source) : nullptr;
  if (!Door || !Pawn) return;
  static const FName Front(TEXT("OpenFront"));
  static const FName Back(TEXT("OpenBack"));
  UPrimitiveComponent* Mesh = Door->GetMainMesh();
  FVector FrontLocation, BackLocation, Scale;
  FRotator Rotation;
  if (!Mesh || !GetSocketWorldTransform(Front, Mesh, FrontLocation, Rotation, Scale) ||
      !GetSocketWorldTransform(Back, Mesh, BackLocation, Rotation, Scale)) {
    return;
  }
  _Point = (FrontLocation - Pawn->Location).SizeSquared() <= (BackLocation - Pawn->Location).SizeSquared() ? FrontLocation
                                                                                                         : BackLocation;
}

// Sets up the look at the source of the disturbance. Within 100 units of the investigation spot,
// height included, it is a one-shot action without a duration; farther away it is a look that
// lasts the given time.
void FInvestigationHsmContext::ReactAction(FLOAT _Duration, INT _Flag) {
  const UGloamAIDisturbance* Disturbance = GetDisturbance();
  if (!Pawn || !Disturbance) return;
  if ((Pawn->Location - Disturbance->InvestigateLocation).SizeSquared() <= AtSpotDistanceSquared) {
    SetLookGoal(OneShotActionKind, ActionModeFor(Pawn), -1.f, Disturbance->SourceLocation, _Flag);
  } else {
    SetLookGoal(LookActionKind, 1, _Duration, Disturbance->SourceLocation, _Flag);
  }
  SetPhase(4);
}

UBOOL FInvestigationHsmContext::IsOutsideLookCone(const FVector& _Point) const {
  if (!Pawn) return FALSE;
  const FVector Toward = _Point - Pawn->Location;
  // A point straight above or below has no yaw, so it counts as inside the cone.
  if (Toward.X == 0.f && Toward.Y == 0.f) return FALSE;
  // From radians to rotator units, where half a turn is 32768.
  const INT TowardYaw = (INT)(std::atan2(Toward.Y, Toward.X) * (32768.f / (FLOAT)PI));
  // The cast to a signed 16-bit value takes the short way round. Toward 500 with a pawn yaw of
  // 65000 gives -64500, masked to 1036, so the point lies about 6 degrees off and not almost a
  // full turn.
  const INT Difference = (SWORD)(WORD)((TowardYaw - Pawn->Rotation.Yaw) & 0xFFFF);
  // A cone value of 60 degrees makes the limit 10922 units; a point at exactly the limit is
  // outside.
  return Abs(Difference) >= (INT)(GetLookConeDegrees() * RotationUnitsPerDegree);
}

UBOOL FInvestigationHsmContext::SensesHero() const {
  AGloamPawn_Hero* Hero = GetHeroPawn();
  return Pawn && Hero && Pawn->FindSensorSensing(Hero) != nullptr;
}

// Builds and submits the answer to a bark asked of this NPC. Kinds 3, 8 and 9 are known, each with
// its accepted exchange roles; anything else gets null. The result is already queued, so the
// caller must not submit it again.
UGloamAIBarkRequest* FInvestigationHsmContext::MakeBarkRequest(const FGloamBarkParams& _Params) const {
  if (!Pawn) return nullptr;
  UGloamAIDisturbance* Disturbance = GetDisturbance();
  const INT Awareness = GetNPCAwareness(Pawn);
  const UGloamAIManager* Manager = GetRunningAIManager();
  const BYTE AlertLevel = Manager ? (BYTE)Manager->mAlertLevel : 0;
  FGloamBarkParams Params;
  switch (_Params.FeedbackType) {
    case 3:
      if (_Params.ExchangeRole == 1) {
        UGloamAIDisturbance* Current = Pawn->GetDisturbanceObject();
        // The NPC stays silent about a body, and when it has no disturbance of its own.
        if (!Current || Current->Type == BodyDisturbanceType) return nullptr;
        Params.SetDisturbanceBark(Pawn);
        Params.PriorityType = 3;
        Params.TimingType = 1;
        return Submitted(CreateNPCBarkRequest(Params, Pawn, Behavior));
      } else {
        UGloamAIDisturbance* Current = Pawn->GetDisturbanceObject();
        // The second argument is 1 if the NPC has a disturbance whose entry for it isn't flagged,
        // else 0.
        Params.CopyForNPC(_Params, Current && !Current->IsActorEntryFlagged(Pawn) ? 1 : 0);
      }
      break;
    case 8:
      if (_Params.ExchangeRole != 1) return nullptr;
      Params.SetKindEight((BYTE)Awareness, Disturbance ? (BYTE)Disturbance->GetReactionCategory(Pawn) : 0, AlertLevel);
      break;
    case 9:
      if (_Params.ExchangeRole == 1) {
        Params.SetKindNine((BYTE)Awareness, 0, 0, AlertLevel);
        Params.PriorityType = 3;
        Params.TimingType = 1;
        return Submitted(CreateNPCBarkRequest(Params, Pawn, Behavior));
      }
      if (_Params.ExchangeRole != 2) return nullptr;
      Params.Copy(_Params);
      break;
    default:
      return nullptr;
  }
  // Shared by the cases that break out of the switch; the two that return early set the same
  // values themselves.
  Params.PriorityType = 3;
  Params.TimingType = 1;
  return Submitted(Awareness == 4 ? CreateNPCBarkRequest(Params, Pawn, Behavior)
                                  : FGloamBarkParams::CreateBarkRequest(Params, Pawn, Behavior));
}

UGloamAIBarkRequest* FInvestigationState::CreateBarkRequest(const FGloamBarkParams& _Params) {
  FInvestigationHsmContext* Context = Ctx();
  return Context ? Context->MakeBarkRequest(_Params) : nullptr;
}

namespace {
// Gives the name if the id belongs to TState, else null, so that the macro below can test one
// state after another.
template <class TState>
const TCHAR* InvestigationStateNameIf(INT _TypeId, const TCHAR* _Name) {
  return _TypeId == TState::StaticStateTypeId() ? _Name : nullptr;
}

// Turns a state's type id into its class name for the debug lines. The macro writes one test per
// state, so a new state needs its own line here or it stays without a name.
const TCHAR* InvestigationStateName(INT _TypeId) {
#define INVESTIGATION_STATE_NAME(TState) \
  if (const TCHAR* Name = InvestigationStateNameIf<TState>(_TypeId, TEXT(#TState))) return Name;
  INVESTIGATION_STATE_NAME(InvestigationRootState)
  INVESTIGATION_STATE_NAME(InvestigationNoticeState)
  INVESTIGATION_STATE_NAME(InvestigationReactState)
  INVESTIGATION_STATE_NAME(InvestigationRecheckState)
  INVESTIGATION_STATE_NAME(InvestigationDecideState)
  INVESTIGATION_STATE_NAME(InvestigationApproachState)
  INVESTIGATION_STATE_NAME(InvestigationInteractState)
  INVESTIGATION_STATE_NAME(InvestigationSearchState)
  INVESTIGATION_STATE_NAME(InvestigationDelayState)
  INVESTIGATION_STATE_NAME(InvestigationBossArrowState)
  INVESTIGATION_STATE_NAME(InvestigationCloseState)
  INVESTIGATION_STATE_NAME(InvestigationFinishState)
#undef INVESTIGATION_STATE_NAME
  return nullptr;
}
}  // namespace

void FInvestigationState::AppendDebugLines(TArray<FString>& _Lines) const {
  if (const TCHAR* Name = InvestigationStateName(GetStateTypeId())) _Lines.AddItem(FString(Name));
}

// -- Root ----------------------------------------------------------------------------------------------

void InvestigationRootState::OnEnter() {
  FInvestigationHsmContext* Context = Ctx();
  if (!Context) return;
  // The flags that CheckTransition reads are reset first, so that a re-entered root does not
  // conclude or delay on old values.
  Context->bConcluded = 0;
  Context->bDelaying = 0;
  Context->bWasDelayed = 0;
  Context->SetPhase(2);
  MarkDeadBodiesAround();
  UGloamAIDisturbance* Disturbance = Context->GetDisturbance();
  AGloamPawn_Hero* Hero = GetHeroPawn();
  // Without a hero, or when the NPC needn't be held back, the investigation goes straight on.
  if (!Hero || !ShouldDelayNpc(Context->Pawn, Hero->Location)) return;
  Context->bDelaying = 1;
  Context->bWasDelayed = 1;
  // A delayed NPC is pointed at the hero instead: the disturbance takes over his location and room
  // as they are now, and the NPC investigates there after the delay. A disturbance of type 1 keeps
  // its own data.
  if (Disturbance && Disturbance->Type != HeroDisturbanceType) {
    UBOOL bFound = FALSE;
    FVector OnMesh;
    const INT HeroRoom = GetRoomIDAtLocation(Hero->Location, bFound, OnMesh);
    Disturbance->SetLocation(Hero->Location, Hero->Location, HeroRoom);
    Disturbance->SourceLocation = Hero->Location;
  }
}

// A dead NPC's disturbance: every other dead NPC lying in its room counts as looked at too.
void InvestigationRootState::MarkDeadBodiesAround() {
  FInvestigationHsmContext* Context = Ctx();
  UGloamAIDisturbance* Disturbance = Context ? Context->GetDisturbance() : nullptr;
  AGloamPawn_NPC* Dead = Disturbance ? Cast<AGloamPawn_NPC>(Disturbance->Source) : nullptr;
  if (!Dead || !Dead->IsDead()) return;
  const UGloamAIManager* Manager = GetRunningAIManager();
  const UGloamRoomSystem* Rooms = Manager ? Manager->GetRoomLookup() : nullptr;
  if (!Rooms) return;
  UBOOL bFound = FALSE;
  FVector OnMesh;
  const INT Room = GetRoomIDAtLocation(Dead->Location, bFound, OnMesh);
  TArray<FGloamGatheredActor> Found;
  // BIG_NUMBER as the radius, so that the room alone limits the search.
  Rooms->GatherRoomActorsOfClass(Room, AGloamPawn_NPC::StaticClass(), Dead->Location, BIG_NUMBER, Found);
  UBOOL bMetOther = FALSE;
  for (const FGloamGatheredActor& Entry : Found) {
    AGloamPawn_NPC* Other = Cast<AGloamPawn_NPC>(Entry.Actor);
    // Skips the body that caused the disturbance, as well as NPCs that are alive or no longer
    // valid pawns.
    if (!Other || Other == Dead || !Other->IsLivePawn() || !Other->IsDead()) continue;
    bMetOther = TRUE;
    FGSOPropertyHandle Investigated;
    if (Other->FindProperty(Investigated, FName(TEXT("mIsInvestigated")), InvestigatedGroupName())) Investigated.SetIntValue(1, TRUE);
  }
  // Touched only if at least one other body was met; a lone body leaves the knowledge as it was.
  if (bMetOther && Context->Knowledge) Context->Knowledge->mKind = 0;
}

// The order of the tests is the priority: an ended behaviour or a lost disturbance finishes at
// once, then a delay holds everything else back, then comes the conclusion, and last the stage
// picks the working state.
void InvestigationRootState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  FInvestigationHsmContext* Context = Ctx();
  if (!Context || Context->IsBehaviorEnded() || !Context->GetDisturbance()) {
    _Out = FHsmTransition::Replace(&ConstructGameState<InvestigationFinishState>, GetContextWord());
    return;
  }
  if (Context->bDelaying) {
    ChooseChild<InvestigationDelayState>(_Out);
    return;
  }
  AGloamPawn_NPC* Pawn = Context->Pawn;
  static const FName MustEnd(TEXT("MustEndDisturbanceInvestigation"));
  // The investigation can be stopped from outside through this knowledge flag or from inside
  // through bConcluded. Start resets the flag, so an old request does not end a new run.
  if ((Pawn && Pawn->GetBoolKnowledge(MustEnd)) || Context->bConcluded) {
    // With a closing bark wanted the close state speaks it. Otherwise the root waits, choosing
    // nothing new, until a bark that still plays is over.
    if (Context->bCloseWithBark) {
      _Out = FHsmTransition::Replace(&ConstructGameState<InvestigationCloseState>, GetContextWord());
    } else if (!(Pawn && Pawn->IsBarkPlaying())) {
      _Out = FHsmTransition::Replace(&ConstructGameState<InvestigationFinishState>, GetContextWord());
    }
    return;
  }
  const INT Stage = Context->GetStage();
  // A boss goes to the notice state at any stage, as that is where his arrow state is chosen.
  if (Stage == 0 || Context->IsBoss()) {
    ChooseChild<InvestigationNoticeState>(_Out);
  } else if (Stage == 1) {
    ChooseChild<InvestigationRecheckState>(_Out);
  } else {
    _Out = FHsmTransition::Replace(&ConstructGameState<InvestigationFinishState>, GetContextWord());
  }
}

// While the NPC investigates the hero, a fitting stimulus redirects its walk to the newest known
// place of the hero. Returns 1 if the walk was redirected, and 0 if the stimulus changes nothing.
INT InvestigationRootState::EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) {
  FInvestigationHsmContext* Context = Ctx();
  const UGloamAIDisturbance* Disturbance = Context ? Context->GetDisturbance() : nullptr;
  if (!_Stimulus || !Disturbance || Disturbance->Type != HeroDisturbanceType || !IsRepathStimulusType(_Stimulus->mType)) {
    return 0;
  }
  const UGloamAIManager* Manager = GetRunningAIManager();
  const UGloamAIGlobalDisturbancesManager* Global = Manager ? Manager->mGlobalDisturbancesManager : nullptr;
  if (!Global) return 0;
  const UGloamAIDisturbance* Latest = nullptr;
  // Starts at the end of the list and stops at the first disturbance of the hero's type.
  for (INT i = Global->mDisturbances.Num() - 1; i >= 0 && !Latest; --i) {
    const UGloamAIDisturbance* Candidate = Global->mDisturbances(i);
    if (Candidate && Candidate->Type == HeroDisturbanceType) Latest = Candidate;
  }
  // The NPCs have no paired state yet: the level test is the unpaired one.
  if (!Latest || Latest->RepeatTimer <= 0.f || _Stimulus->mSeverity == 3) return 0;
  // The no-direction vector leaves the facing at the goal open.
  Context->SetMoveTarget(Latest->InvestigateLocation, GetNoDirectionVector(), 0, 0, 0);
  Context->MoveToTarget();
  return 1;
}

// -- Notice --------------------------------------------------------------------------------------------

void InvestigationNoticeState::OnEnter() {
  FInvestigationHsmContext* Context = Ctx();
  if (!Context) return;
  Context->SetPhase(4);
  Context->FocusActor = Context->GetSubject();
  const UGloamAIDisturbance* Disturbance = Context->GetDisturbance();
  // A boss looks first in any case, and a disturbance of the hero's type doesn't need it, as
  // CheckTransition keeps the look on for that one. For the others it depends on whether the
  // source lies outside the look cone.
  if (Context->IsBoss()) {
    bLookFirst = 1;
  } else if (!Disturbance || Disturbance->Type == HeroDisturbanceType) {
    bLookFirst = 0;
  } else {
    bLookFirst = Context->IsOutsideLookCone(Disturbance->SourceLocation) ? 1 : 0;
  }
  Context->bNotifyLook = bLookFirst;
  LookTimer = Context->LookDuration();
  SenseWindow = SenseWindowSeconds;
}

void InvestigationNoticeState::OnExit() {
  // The focus set on entry belongs to this state alone; left in place it would carry over into the
  // next one.
  if (FInvestigationHsmContext* Context = Ctx()) Context->FocusActor = nullptr;
}

void InvestigationNoticeState::PostUpdate(FLOAT _DeltaTime) {
  FInvestigationHsmContext* Context = Ctx();
  if (!Context) return;
  const UGloamAIDisturbance* Disturbance = Context->GetDisturbance();
  // A hero seen again keeps the NPC looking, but only for a while.
  if (Disturbance && Disturbance->Type == HeroDisturbanceType && Context->SensesHero()) {
    // Sensing the hero refills the look time, which alone could hold the NPC here for ever.
    // SenseWindow runs down only while he is sensed: with a window of 5 s and the hero in view
    // throughout, the look ends after about 5 s.
    LookTimer = Context->LookDuration();
    SenseWindow -= _DeltaTime;
  }
  if (LookTimer > 0.f) LookTimer -= _DeltaTime;
  if (SenseWindow < 0.f) LookTimer = 0.f;
  // A boss does not conclude by the timer; his arrow state sets bConcluded instead.
  if ((!Context->IsBoss() && LookTimer <= 0.f) || Context->bConcluded) {
    Context->bConcluded = 1;
    Context->SetPhase(5);
  }
}

void InvestigationNoticeState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  FInvestigationHsmContext* Context = Ctx();
  if (!Context) return;
  const UGloamAIDisturbance* Disturbance = Context->GetDisturbance();
  // Two reasons to look: an opening look lasts until bLookDone, and a disturbance of the hero's
  // type is watched until PostUpdate concludes the state.
  const UBOOL bLookOn = bLookFirst ? !Context->bLookDone
                                   : (!Context->IsBoss() && Disturbance && Disturbance->Type == HeroDisturbanceType);
  if (bLookOn) {
    ChooseChild<LookAtTargetState>(_Out);
    return;
  }
  // Cleared for good, so that a later change of bLookDone can't bring the opening look back.
  bLookFirst = 0;
  if (Context->IsBoss()) {
    ChooseChild<InvestigationBossArrowState>(_Out);
  } else {
    ChooseChild<InvestigationReactState>(_Out);
  }
}

// -- React ---------------------------------------------------------------------------------------------

void InvestigationReactState::OnEnter() {
  // The goal has to be set on entry, before ExecuteActionState, the only child chosen below,
  // carries it out.
  if (FInvestigationHsmContext* Context = Ctx()) Context->ReactAction(Context->LookDuration(), 1);
}

void InvestigationReactState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  ChooseChild<ExecuteActionState>(_Out);
}

// -- Recheck -------------------------------------------------------------------------------------------

void InvestigationRecheckState::OnEnter() {
  FInvestigationHsmContext* Context = Ctx();
  if (!Context) return;
  const UGloamAIDisturbance* Disturbance = Context->GetDisturbance();
  // The NPC turns first only if the source lies outside its look cone; otherwise it goes straight
  // to the decision.
  bTurnFirst = Disturbance && Context->IsOutsideLookCone(Disturbance->SourceLocation) ? 1 : 0;
  Context->FocusActor = Context->GetSubject();
  Context->bNotifyLook = 1;
}

void InvestigationRecheckState::OnExit() {
  if (FInvestigationHsmContext* Context = Ctx()) Context->FocusActor = nullptr;
}

void InvestigationRecheckState::PostUpdate(FLOAT /*_DeltaTime*/) {
  FInvestigationHsmContext* Context = Ctx();
  if (!Context) return;
  if (Context->bLookDone) {
    // From here on CheckTransition picks the decide state.
    bTurnFirst = 0;
    return;
  }
  // A turn that ended without telling us leaves no body focus behind.
  if (bTurnFirst && Context->Pawn && !Context->Pawn->GetFocusComponent(NPCFOCUS_Body)) {
    bTurnFirst = 0;
    // Marks the look as done for the rest of the machine too, as if the turn had reported its end.
    Context->bLookDone = 1;
  }
}

void InvestigationRecheckState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  if (bTurnFirst) {
    ChooseChild<LookAtTargetState>(_Out);
  } else {
    ChooseChild<InvestigationDecideState>(_Out);
  }
}

INT InvestigationRecheckState::OnOverrideRequest(UGloamAIEventOverride* /*_Request*/) {
  // A hurt boss would be told to react here; bosses have no such reaction yet.
  return 0;
}

// -- Decide --------------------------------------------------------------------------------------------

void InvestigationDecideState::OnEnter() {
  FInvestigationHsmContext* Context = Ctx();
  if (!Context) return;
  // Just an NPC of awareness 2 acts out a reaction before it decides; others choose their way at
  // the first transition.
  bWaitAction = GetNPCAwareness(Context->Pawn) == 2 ? 1 : 0;
  if (bWaitAction) Context->ReactAction(Context->LookDuration(), 2);
}

void InvestigationDecideState::PostUpdate(FLOAT /*_DeltaTime*/) {
  FInvestigationHsmContext* Context = Ctx();
  // The flag is tested before it is written, so once the action is done the wait does not start
  // again.
  if (Context && bWaitAction) bWaitAction = !Context->bActionDone;
}

void InvestigationDecideState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  if (bWaitAction) {
    ChooseChild<ExecuteActionState>(_Out);
    return;
  }
  // The search has a side effect the next state relies on: it may replace the disturbance's source
  // by the object it found, and InvestigationInteractState then uses that source.
  if (FindSmartObjectToUse()) {
    _Out = FHsmTransition::Replace(&ConstructGameState<InvestigationInteractState>, GetContextWord());
  } else {
    _Out = FHsmTransition::Replace(&ConstructGameState<InvestigationApproachState>, GetContextWord());
  }
}

// Looks for an object to use instead of walking to the spot: first the source itself, then, for
// certain subtypes, one near the disturbance.
UBOOL InvestigationDecideState::FindSmartObjectToUse() const {
  FInvestigationHsmContext* Context = Ctx();
  UGloamAIDisturbance* Disturbance = Context ? Context->GetDisturbance() : nullptr;
  if (!Disturbance || !Context->Pawn) return FALSE;
  AActor* Source = Disturbance->Source;
  // Doors are left to the approach state, which picks the side to stand on.
  if (Cast<AGSODoor>(Source)) return FALSE;
  if (Source && Source != Context->Pawn && Disturbance->Subtype != 26 && Disturbance->Type != BodyDisturbanceType &&
      Disturbance->Type != ActorDisturbanceType && InterfaceCast<IGloamSmartObjectInterface>(Source)) {
    return TRUE;
  }
  const UGloamAIManager* Manager = GetRunningAIManager();
  if (!Manager || !Manager->mbSmartObjectSearch || !IsSearchedSubtype(Disturbance->Subtype)) return FALSE;
  // The room is searched only while the NPC is farther from the disturbance than the search
  // distance. With a distance of 300, an NPC 250 away gets FALSE and approaches on foot.
  if ((Context->Pawn->Location - Disturbance->Location).SizeSquared() <=
      Manager->mSmartObjectSearchDistance * Manager->mSmartObjectSearchDistance) {
    return FALSE;
  }
  const UGloamRoomSystem* Rooms = Manager->GetRoomLookup();
  if (!Rooms) return FALSE;
  AActor* Found = nullptr;
  Rooms->VisitRoomActorsOfClass(
      Disturbance->Room, AGloamSmartObject::StaticClass(), Disturbance->Location, Manager->mSmartObjectSearchRadius,
      [&Found](AActor* _Actor, FLOAT) {
        IGloamSmartObjectInterface* Object = InterfaceCast<IGloamSmartObjectInterface>(_Actor);
        if (!Object) return FALSE;
        // One of the types 4, 3 and 14 is enough; an object that supports none of them is passed
        // over.
        if (!Object->IsObjectTypeSupported(4) && !Object->IsObjectTypeSupported(3) && !Object->IsObjectTypeSupported(14)) {
          return FALSE;
        }
        Found = _Actor;
        return TRUE;
      });
  if (!Found) return FALSE;
  // Written only on success, so a search that fails leaves the disturbance as it was.
  Disturbance->Source = Found;
  return TRUE;
}

// -- Approach ------------------------------------------------------------------------------------------

void InvestigationApproachState::OnEnter() {
  FInvestigationHsmContext* Context = Ctx();
  if (!Context || !Context->Pawn) return;
  bWatchPath = 1;
  PathLimit = 10.f;
  NearCount = 0;
  Phase = 0;
  // A move that finished earlier would otherwise end this state at the first transition.
  Context->bMoveDone = 0;
  // The first goal is the NPC's own place. The real one is worked out in PostUpdate, once a move
  // behaviour exists.
  Point = Context->Pawn->Location;
  Context->SetMoveTarget(Point, Context->Pawn->Rotation.Vector(), Context->bWasDelayed ? 3 : 2,
                         Context->ReadStopOnVisualContact(), 1);
  Context->SetPhase(3);
}

void InvestigationApproachState::OnExit() {
  if (FInvestigationHsmContext* Context = Ctx()) {
    Context->bMoveDone = 0;
    Context->ClearLook();
  }
}

// Says whether a new goal may be given. It takes a move behaviour to redirect, and after phase 3
// no further leg follows.
UBOOL InvestigationApproachState::IsReadyForNextLeg() const {
  FInvestigationHsmContext* Context = Ctx();
  if (!Context || !Context->Behavior || !Context->Behavior->mMoveBehavior) return FALSE;
  switch (Phase) {
    case 0:
    case 1:
      return TRUE;
    case 2:
      return Context->Pawn && IsPathWithinInvestigationRange(Context->Pawn->GetRemainingPathLength());
    default:
      return FALSE;
  }
}

// Picks the next goal and advances the phase. Phase 0 heads for the investigation location; phase
// 1 waits until that path is used up; phase 2 takes the final position and leaves phase 3 behind.
// A single call can run through several phases, as the blocks below follow on from each other. The
// caller has checked the disturbance and the pawn.
FVector InvestigationApproachState::NextPoint() {
  FInvestigationHsmContext* Context = Ctx();
  UGloamAIDisturbance* Disturbance = Context->GetDisturbance();
  AGloamPawn_NPC* Pawn = Context->Pawn;
  // Within 100 units of the disturbance in the plane the NPC stays where it is, and the phase does
  // not advance.
  if (Distance2DSquared(Pawn->Location, Disturbance->Location) <= AtSpotDistanceSquared) return Pawn->Location;
  FVector Candidate = Point;
  if (Phase == 0) {
    Phase = 1;
    Candidate = Disturbance->InvestigateLocation;
    Context->DoorSideFor(Candidate);
    // Too far for the final position: an unreachable spot, or one more than 200 units away, is
    // walked to first, with the far-path flag set.
    if (!Pawn->CanReachLocation(Candidate) || Distance2DSquared(Pawn->Location, Candidate) > NearPointDistanceSquared) {
      Pawn->mNavigationFlags |= AGloamPawn_NPC::NPCNAV_FarPath;
      return Candidate;
    }
    Phase = 2;
    Candidate = Pawn->Location;
  } else if (Phase == 1) {
    // The path is still in use, so the goal stays the same.
    if (Pawn->HasNavigationPath()) return Point;
    // An NPC already within the investigation range stops where it stands instead of walking the
    // rest.
    Candidate = IsPathWithinInvestigationRange(Pawn->GetRemainingPathLength()) ? Pawn->Location : Point;
    Phase = 2;
    // The flag belongs to the long leg only and is taken off when that ends.
    Pawn->mNavigationFlags &= ~AGloamPawn_NPC::NPCNAV_FarPath;
  }
  if (Phase == 2) {
    Phase = 3;
    Candidate = Disturbance->GetInvestigatePosition(Pawn, FALSE);
    // A final position that is reachable and at most 200 units away isn't worth the steps: the NPC
    // stays put. For a door source the reachability is not asked.
    if ((Cast<AGSODoor>(Disturbance->Source) || Pawn->CanReachLocation(Candidate)) &&
        Distance2DSquared(Pawn->Location, Candidate) <= NearPointDistanceSquared) {
      Candidate = Pawn->Location;
    }
  }
  return Candidate;
}

void InvestigationApproachState::PostUpdate(FLOAT /*_DeltaTime*/) {
  FInvestigationHsmContext* Context = Ctx();
  UGloamAIDisturbance* Disturbance = Context ? Context->GetDisturbance() : nullptr;
  if (!Disturbance || !Context->Pawn) return;
  if (Disturbance->Type == HeroDisturbanceType) {
    // The NPC turns its look to the hero's place when little path is left. It takes four updates
    // in a row below the limit of 10, and a longer path sets the count back to 0, so a path that
    // is briefly short does not trigger the look.
    if (bWatchPath && Context->Pawn->GetRemainingPathLength() >= PathLimit) {
      NearCount = 0;
      Context->ClearLook();
    } else if (++NearCount > 3) {
      Context->LookAt(Disturbance->SourceLocation);
    }
  }
  if (!IsReadyForNextLeg()) return;
  Point = NextPoint();
  // The NPC arrives facing the source. Within 5 units of it the direction would mean little, so
  // none is given.
  const FVector Facing = Distance2DSquared(Point, Disturbance->SourceLocation) > FacingDistanceSquared
                             ? (Disturbance->SourceLocation - Point).SafeNormal()
                             : GetNoDirectionVector();
  Context->SetMoveTarget(Point, Facing, 0, Context->ReadStopOnVisualContact(), 1);
  Context->MoveToTarget();
}

void InvestigationApproachState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  FInvestigationHsmContext* Context = Ctx();
  if (!Context) return;
  // On arrival an NPC that senses the hero starts over by noticing him; otherwise it searches the
  // spot.
  if (Context->bMoveDone) {
    if (Context->SensesHero()) {
      _Out = FHsmTransition::Replace(&ConstructGameState<InvestigationNoticeState>, GetContextWord());
    } else {
      _Out = FHsmTransition::Replace(&ConstructGameState<InvestigationSearchState>, GetContextWord());
    }
    return;
  }
  ChooseChild<GotoMoveTargetState>(_Out);
}

// -- Interact ------------------------------------------------------------------------------------------

void InvestigationInteractState::OnEnter() {
  FInvestigationHsmContext* Context = Ctx();
  if (!Context) return;
  // Every early return below leaves it 0, and CheckTransition then turns to the approach state
  // instead.
  bUse = 0;
  Context->bInteractionDone = 0;
  Context->SetPhase(4);
  UGloamAIDisturbance* Disturbance = Context->GetDisturbance();
  if (!Disturbance || !Disturbance->GetSourceSmartObject()) return;
  if (const AGloamPawn_NPC* Body = Cast<AGloamPawn_NPC>(Disturbance->Source)) {
    // A body in one of these states is not interacted with; the NPC walks up to it instead.
    if (Body->mBodyState == DeadBodyStateA || Body->mBodyState == DeadBodyStateB ||
        Body->mOverrideState == DraggedOverrideState) {
      return;
    }
  }
  // An interaction that can't be set up also falls back to the approach.
  bUse = Context->SetInteraction(FName(), Disturbance->Source, 2) ? 1 : 0;
}

void InvestigationInteractState::OnExit() {
  if (FInvestigationHsmContext* Context = Ctx()) Context->bInteractionDone = 0;
}

void InvestigationInteractState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  FInvestigationHsmContext* Context = Ctx();
  if (!bUse) {
    _Out = FHsmTransition::Replace(&ConstructGameState<InvestigationApproachState>, GetContextWord());
  } else if (Context && Context->bInteractionDone) {
    _Out = FHsmTransition::Replace(&ConstructGameState<InvestigationSearchState>, GetContextWord());
  } else {
    ChooseChild<InteractTargetState>(_Out);
  }
}

// -- Search --------------------------------------------------------------------------------------------

void InvestigationSearchState::OnEnter() {
  FInvestigationHsmContext* Context = Ctx();
  if (!Context) return;
  bBarked = 0;
  Context->SetPhase(4);
  TurnTimer = TurnSeconds;
  // Set before the early return: without a disturbance there is no action to wait for, and
  // PostUpdate can conclude as soon as no bark plays.
  Context->bActionDone = 1;
  SearchTimer = SearchSeconds;
  BarkParams = FGloamBarkParams();
  UGloamAIDisturbance* Disturbance = Context->GetDisturbance();
  if (!Disturbance) return;
  Context->SetLookGoal(OneShotActionKind, ActionModeFor(Context->Pawn), -1.f, Disturbance->SourceLocation, 0);
  const INT Awareness = GetNPCAwareness(Context->Pawn);
  // Other cases leave the parameters as freshly built, and SpeakSearchBark keeps silent when the
  // kind is 0.
  if (Awareness == 2 && Disturbance->Type != VisualContactDisturbanceType) {
    BarkParams.SetKindFive((BYTE)Awareness, (BYTE)Disturbance->GetReactionCategory(Context->Pawn));
  }
  BarkParams.PriorityType = 3;
  BarkParams.TimingType = 1;
}

void InvestigationSearchState::OnExit() {
  FInvestigationHsmContext* Context = Ctx();
  if (!Context) return;
  Context->SetPhase(5);
  // An action still running is cut off only if the behaviour itself has ended.
  if (Context->IsBehaviorEnded()) Context->AbortActionRequest();
}

UBOOL InvestigationSearchState::SpeakSearchBark() {
  FInvestigationHsmContext* Context = Ctx();
  if (BarkParams.FeedbackType == 0 || !Context->Pawn) return FALSE;
  return SubmitAsOwnBark(*Context, CreateNPCBarkRequest(BarkParams, Context->Pawn, Context->Behavior));
}

// Brings the turn toward the spot when TurnTimer runs out. It fires once: later calls stop at the
// first test, since the timer is no longer above 0.
void InvestigationSearchState::TurnStep(FLOAT _DeltaTime) {
  FInvestigationHsmContext* Context = Ctx();
  if (Context->ActionKind != OneShotActionKind || TurnTimer <= 0.f) return;
  TurnTimer -= _DeltaTime;
  if (TurnTimer > 0.f) return;
  AGloamPawn_NPC* Pawn = Context->Pawn;
  const UGloamAIDisturbance* Disturbance = Context->GetDisturbance();
  FGloamNPCSharedRequest* Shared = Pawn ? NPCAnimGetSharedRequest(Pawn->mAnimComponent) : nullptr;
  if (!Shared || !Disturbance) return;
  // A source below the NPC's eye height gets the value 0; otherwise a larger value is brought down
  // to 1.
  const UBOOL bBelowEyes = Disturbance->SourceLocation.Z < Pawn->Location.Z + Pawn->BaseEyeHeight;
  Shared->mCode = SearchTurnCode;
  if (bBelowEyes) {
    Shared->mValue = 0;
  } else if (Shared->mValue > 1) {
    Shared->mValue = 1;
  }
  // Stopped and then run again, so that the request starts anew with the changed code and value.
  Shared->Stop();
  RunNPCAnimRequest(Pawn->mAnimComponent, *Shared);
}

void InvestigationSearchState::PostUpdate(FLOAT _DeltaTime) {
  FInvestigationHsmContext* Context = Ctx();
  if (!Context) return;
  const UGloamAIDisturbance* Disturbance = Context->GetDisturbance();
  // bBarked takes the result, so a refused bark is tried again at the next update and an accepted
  // one is not repeated.
  if (Disturbance && (Disturbance->StateFlags & UGloamAIDisturbance::STATE_Announced) && !bBarked) bBarked = SpeakSearchBark();
  if (SearchTimer > 0.f) SearchTimer -= _DeltaTime;
  // The timer limits the search. Until then the state waits for both the action and the bark to
  // finish before it concludes.
  if (SearchTimer < 0.f) {
    Context->AbortActionRequest();
  } else if (!Context->bActionDone || (Context->Pawn && Context->Pawn->IsBarkPlaying())) {
    TurnStep(_DeltaTime);
    return;
  }
  Context->SetPhase(5);
  Context->bConcluded = 1;
  TurnStep(_DeltaTime);
}

void InvestigationSearchState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  ChooseChild<ExecuteActionState>(_Out);
}

// -- Delay ---------------------------------------------------------------------------------------------

void InvestigationDelayState::OnEnter() {
  FInvestigationHsmContext* Context = Ctx();
  if (!Context) return;
  // Cleared first and set again once a delay behaviour exists, so that an early return lets the
  // root go on with the ordinary investigation.
  Context->bDelaying = 0;
  auto* Owner = static_cast<UGloamAIBehaviorInvestigateDisturbance*>(Context->Behavior);
  AGloamPawn_Hero* Hero = GetHeroPawn();
  AGloamPawn_NPC* Pawn = Owner ? Owner->GetLivePawn() : nullptr;
  if (!Hero || !Pawn || Owner->IsEnded() || !Owner->mController) return;
  auto* Delay = Cast<UGloamAIBehaviorDelayNpc>(ConstructPooledObject(Pawn, UGloamAIBehaviorDelayNpc::StaticClass()));
  UGloamAIBehaviorManager* Manager = Owner->mController->mBehaviorManager;
  if (!Delay || !Manager) return;
  Context->bDelaying = 1;
  Delay->Init(Owner->mController);
  // Has to follow Init: the delay target is stored in the delay's own context and is dropped while
  // there is none.
  Delay->SetDelayTarget(Hero->Location);
  // Linked before the start, so that OnBehaviorEnded recognises the delay if it ends right away.
  Owner->mDelayBehavior = Delay;
  Manager->StartChildBehavior(Owner, Delay);
}

void InvestigationDelayState::PostUpdate(FLOAT /*_DeltaTime*/) {
  FInvestigationHsmContext* Context = Ctx();
  auto* Owner = Context ? static_cast<UGloamAIBehaviorInvestigateDisturbance*>(Context->Behavior) : nullptr;
  // The link is cleared by the owner's OnBehaviorEnded, which is how this state learns that the
  // delay is over.
  if (Owner && !Owner->mDelayBehavior) Context->bDelaying = 0;
}

void InvestigationDelayState::OnExit() {
  FInvestigationHsmContext* Context = Ctx();
  auto* Owner = Context ? static_cast<UGloamAIBehaviorInvestigateDisturbance*>(Context->Behavior) : nullptr;
  if (!Owner || !Owner->mDelayBehavior) return;
  UGloamAIBehaviorDelayNpc* Delay = Owner->mDelayBehavior;
  // Unlinked before it is told to complete, so that the end it reports no longer matches
  // mDelayBehavior.
  Owner->mDelayBehavior = nullptr;
  if (!Delay->IsSucceeded()) Delay->Complete(0);
}

// -- Boss arrow ----------------------------------------------------------------------------------------

void InvestigationBossArrowState::OnEnter() {
  FInvestigationHsmContext* Context = Ctx();
  if (!Context) return;
  auto* Owner = static_cast<UGloamAIBehaviorInvestigateDisturbance*>(Context->Behavior);
  AActor* Subject = Context->GetSubject();
  AGloamPawn_NPC* Pawn = Owner ? Owner->GetLivePawn() : nullptr;
  UGloamAIBehaviorManager* Manager = Owner && Owner->mController ? Owner->mController->mBehaviorManager : nullptr;
  // The boss carries no arrow range yet: every subject away from him is out of it.
  constexpr FLOAT BossArrowRangeSquared = 0.f;
  if (Subject && Pawn && Manager && (Subject->Location - Pawn->Location).SizeSquared() > BossArrowRangeSquared) {
    auto* Arrow = Cast<UGloamAIBehaviorRVKFireExplosiveArrow>(
        ConstructPooledObject(Pawn, UGloamAIBehaviorRVKFireExplosiveArrow::StaticClass()));
    if (Arrow) {
      Arrow->Init(Owner->mController);
      Arrow->mTarget = Subject;
      // Linked first for the same reason as the delay; a refused start undoes the link and gives
      // the pooled object back.
      Owner->mBossArrowBehavior = Arrow;
      if (Manager->StartChildBehavior(Owner, Arrow)) return;
      Owner->mBossArrowBehavior = nullptr;
      Arrow->SetInUse(FALSE);
    }
  }
  // Reached when no arrow was started: there is nothing to wait for, and the investigation
  // concludes.
  Context->bConcluded = 1;
  Context->SetPhase(5);
}

void InvestigationBossArrowState::PostUpdate(FLOAT /*_DeltaTime*/) {
  FInvestigationHsmContext* Context = Ctx();
  auto* Owner = Context ? static_cast<UGloamAIBehaviorInvestigateDisturbance*>(Context->Behavior) : nullptr;
  // An empty link means the arrow behaviour has ended.
  if (Owner && !Owner->mBossArrowBehavior) {
    Context->bConcluded = 1;
    Context->SetPhase(5);
  }
}

void InvestigationBossArrowState::OnExit() {
  FInvestigationHsmContext* Context = Ctx();
  auto* Owner = Context ? static_cast<UGloamAIBehaviorInvestigateDisturbance*>(Context->Behavior) : nullptr;
  if (!Owner || !Owner->mBossArrowBehavior) return;
  UGloamAIBehavior* Arrow = Owner->mBossArrowBehavior;
  // As with the delay, the link goes before the request to complete.
  Owner->mBossArrowBehavior = nullptr;
  if (!Arrow->IsSucceeded()) Arrow->Complete(0);
}

// -- Close and finish ----------------------------------------------------------------------------------

void InvestigationCloseState::OnEnter() {
  FInvestigationHsmContext* Context = Ctx();
  if (!Context) return;
  Context->SetLookGoal(CloseActionKind, 1, -1.f, FVector(0.f, 0.f, 0.f), 1);
  const UGloamAIDisturbance* Disturbance = Context->GetDisturbance();
  FGloamBarkParams Params;
  Params.SetKindSix((BYTE)GetNPCAwareness(Context->Pawn),
                    Disturbance ? (BYTE)Disturbance->GetReactionCategory(Context->Pawn) : 0);
  Params.PriorityType = 3;
  Params.TimingType = 0;
  // Without a pawn null is passed, which clears the behaviour's bark.
  SubmitAsOwnBark(*Context, Context->Pawn ? FGloamBarkParams::CreateBarkRequest(Params, Context->Pawn, Context->Behavior)
                                          : nullptr);
}

void InvestigationCloseState::OnExit() {
  FInvestigationHsmContext* Context = Ctx();
  if (Context && Context->IsBehaviorEnded()) Context->AbortActionRequest();
}

void InvestigationCloseState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  FInvestigationHsmContext* Context = Ctx();
  // The closing action decides how long this state lasts; the bark is not waited for here.
  if (!Context || Context->IsBehaviorEnded() || Context->bActionDone) {
    _Out = FHsmTransition::Replace(&ConstructGameState<InvestigationFinishState>, GetContextWord());
    return;
  }
  ChooseChild<ExecuteActionState>(_Out);
}

void InvestigationFinishState::PostUpdate(FLOAT /*_DeltaTime*/) {
  FInvestigationHsmContext* Context = Ctx();
  auto* Owner = Context ? static_cast<UGloamAIBehaviorInvestigateDisturbance*>(Context->Behavior) : nullptr;
  // This state may be updated again after success, and the result must be reported once.
  if (!Owner || Owner->IsSucceeded()) return;
  // A sub-behaviour still at work is left to finish first.
  if (Owner->mSubBehavior && !Owner->mSubBehavior->IsSucceeded()) return;
  Owner->OnInvestigationSucceeded();
}

// -- The behaviour -------------------------------------------------------------------------------------

void UGloamAIBehaviorInvestigateDisturbance::Start() {
  // The behaviour listens to the manager so that it hears of the end of its child behaviours. End
  // and Abort take the listener off again.
  if (mController && mController->mBehaviorManager) mController->mBehaviorManager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    // A stop request left from an earlier investigation would make the root conclude at once.
    Pawn->SetBoolKnowledge(FName(TEXT("MustEndDisturbanceInvestigation")), FALSE);
    Pawn->mInvestigationPhase = 0;
  }
  UGloamAIBehaviorHSM::Start();
}

void UGloamAIBehaviorInvestigateDisturbance::End() {
  if (mController && mController->mBehaviorManager) mController->mBehaviorManager->RemoveBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
  UGloamAIBehaviorHSM::End();
}

void UGloamAIBehaviorInvestigateDisturbance::Abort() {
  UGloamAIBehaviorHSM::Abort();
  if (mController && mController->mBehaviorManager) mController->mBehaviorManager->RemoveBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
}

void UGloamAIBehaviorInvestigateDisturbance::Cleanup() {
  End();
  mKnowledge = nullptr;
}

void UGloamAIBehaviorInvestigateDisturbance::InitHSMContext(FGameStateMachine& _Machine) {
  // Without knowledge no context is made and no machine started. The knowledge has to be set
  // before this runs.
  if (!mKnowledge) return;
  mActionRequest = ConstructObject<UGloamPawnARAnimActionRequest>(this);
  // Owned here and deleted in DeleteHSMContext. The flags and the knowledge are filled in before
  // the machine starts, as the root reads them on entry.
  mContext = new FInvestigationHsmContext(this);
  mContext->bCloseWithBark = (mFlags & INVESTIGATE_CloseWithBark) ? 1 : 0;
  mContext->bFlagB = (mFlags & INVESTIGATE_FlagB) ? 1 : 0;
  mContext->Knowledge = mKnowledge;
  _Machine.Start(FGameStateMachineDesc{&ConstructGameState<InvestigationRootState>, (QWORD)(UPTRINT)mContext,
                                       (DWORD)InvestigationRootState::StaticStateTypeId()},
                 this, 1024);
  RegisterGameStateMachine(TEXT("Investigation HSM"), &_Machine);
}

void UGloamAIBehaviorInvestigateDisturbance::DeleteHSMContext() {
  delete mContext;
  mContext = nullptr;
  mActionRequest = nullptr;
  // Both links are copied and cleared before the children are told to complete, so that an end
  // reported meanwhile finds nothing to match.
  UGloamAIBehavior* const Delay = mDelayBehavior;
  UGloamAIBehavior* const Arrow = mBossArrowBehavior;
  mDelayBehavior = nullptr;
  mBossArrowBehavior = nullptr;
  for (UGloamAIBehavior* Running : {Delay, Arrow}) {
    if (Running && !Running->IsSucceeded()) Running->Complete(0);
  }
}

void UGloamAIBehaviorInvestigateDisturbance::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  // Its own end also comes through the listener and drops both child links.
  if (_Behavior == this) {
    Complete(0);
    mDelayBehavior = nullptr;
    mBossArrowBehavior = nullptr;
  }
  // Emptying these links is the signal that the delay and arrow states wait for.
  if (_Behavior && _Behavior == static_cast<UGloamAIBehavior*>(mDelayBehavior)) mDelayBehavior = nullptr;
  if (_Behavior && _Behavior == mBossArrowBehavior) mBossArrowBehavior = nullptr;
  UGloamAIBehaviorHSM::OnBehaviorEnded(_Behavior, _EndCode);
}

void UGloamAIBehaviorInvestigateDisturbance::OnInvestigationSucceeded() {
  // An investigation that was told to end early still succeeds, but it neither declares the area
  // cleared nor marks the disturbance as investigated.
  if (!IsEnded()) {
    AGloamPawn_NPC* Pawn = GetPawn();
    if (Pawn && (mFlags & INVESTIGATE_AreaCleared)) Pawn->SetBoolKnowledge(FName(TEXT("AreaCleared")), TRUE);
    if (UGloamAIDisturbance* Disturbance = mKnowledge ? mKnowledge->mDisturbance : nullptr) Disturbance->MarkInvestigated();
  }
  OnCompleted(0);
}

// Sends an NPC to a waypoint: it walks there, plays one of the waypoint's animations, speaks a
// bark and finishes. mWaypoint->mInvestigator is the claim on the waypoint; an NPC that no longer
// holds it on arrival goes straight to the finish. Each step waits until the links to its child
// behaviours are empty.
IMPLEMENT_CLASS(UGloamAIBehaviorInvestigateWaypoint) {
  CONFIG(AI);
  PROPERTY(mMoveBehavior, CPF_Transient);
  PROPERTY(mAnimBehavior, CPF_Transient);
  PROPERTY(mInteractBehavior, CPF_Transient);
  PROPERTY(mActionBehavior, CPF_Transient);
  PROPERTY(mSpeedMode);
  PROPERTY(mWaypoint);
}

namespace {
// The waypoint's flag that makes the NPC take its facing on arrival.
constexpr INT WaypointFaceOnArrival = 1 << 2;
constexpr BYTE WaypointBarkPriority = 3;
}  // namespace

// The waypoint may have been given to another NPC meanwhile, so this is asked anew at each use.
UBOOL UGloamAIBehaviorInvestigateWaypoint::IsInvestigator() const {
  AGloamPawn_NPC* Pawn = GetPawn();
  return mWaypoint && Pawn && mWaypoint->mInvestigator == Pawn;
}

void UGloamAIBehaviorInvestigateWaypoint::Start() {
  GoTo(mWaypoint ? INVESTWP_Choose : INVESTWP_NoWaypoint);
  UGloamAIBehaviorFSM::Start();
}

void UGloamAIBehaviorInvestigateWaypoint::HandleInterrupt() {
  // Only the walk can be interrupted; later steps run to their end.
  if (GetState() == INVESTWP_Walk) Complete(0);
}

void UGloamAIBehaviorInvestigateWaypoint::Complete(INT /*_Result*/) {
  // Entering INVESTWP_Abort calls Complete for a behaviour that has not ended, so this test and
  // the early MarkEnded keep the two from calling each other in a circle.
  if (IsEnded()) return;
  MarkEnded();
  if (mSubBehavior) mSubBehavior->Complete(0);
  GoTo(INVESTWP_Abort);
  // Another update pass lets the abort state move on to the finish soon.
  if (mController) mController->RequestExtraUpdatePass();
  if (mAnimBehavior) {
    mAnimBehavior->Complete(0);
    // An animation that needs time to end stays linked until OnBehaviorEnded reports it.
    if (mAnimBehavior->IsSucceeded()) mAnimBehavior = nullptr;
  }
}

void UGloamAIBehaviorInvestigateWaypoint::Cleanup() { mAnimBehavior = nullptr; }

void UGloamAIBehaviorInvestigateWaypoint::StopAnim() {
  if (mAnimBehavior) mAnimBehavior->Complete(0);
  mAnimBehavior = nullptr;
}

void UGloamAIBehaviorInvestigateWaypoint::StartWalk() {
  // An earlier walk is ended and unlinked first, so that two moves don't steer the NPC.
  if (mMoveBehavior) mMoveBehavior->Complete(0);
  mMoveBehavior = nullptr;
  if (!mWaypoint) return;
  auto* Move = Cast<UGloamAIBehaviorGoto>(MakePooledBehavior(UGloamAIBehaviorGoto::StaticClass()));
  if (!Move) return;
  Move->Init(mController);
  Move->SetUrgency(mSpeedMode);
  Move->mGotoFlags &= ~(UGloamAIBehaviorGoto::GOTO_ScanWithHead | UGloamAIBehaviorGoto::GOTO_PawnMovementFlagAtStart);
  Move->SetDestination(mWaypoint->Location, FALSE);
  // Without the flag any facing left in the pooled move is cleared.
  if (mWaypoint->mFlags & WaypointFaceOnArrival) {
    Move->SetFinalDirection(mWaypoint->Rotation.Vector());
  } else {
    Move->ClearFinalDirection();
  }
  UGloamAIBehaviorManager* Manager = GetBehaviorManager();
  // The link is set only after a successful start. On a refusal the move goes back to the pool,
  // and the empty link lets the walk step end at its next tick.
  if (Manager && Manager->StartChildBehavior(this, Move)) {
    mMoveBehavior = Move;
  } else {
    Move->SetInUse(FALSE);
  }
}

void UGloamAIBehaviorInvestigateWaypoint::EnterAct() {
  for (UGloamAIBehavior** Slot : {reinterpret_cast<UGloamAIBehavior**>(&mAnimBehavior),
                                  reinterpret_cast<UGloamAIBehavior**>(&mInteractBehavior), &mActionBehavior}) {
    if (*Slot) (*Slot)->Complete(0);
    *Slot = nullptr;
  }
  // The first of the waypoint's play-animation actions that suits the NPC plays once through.
  if (UGloamAIBehaviorCustomAnimation* Custom = CreateWaypointAnimation()) {
    if (StartSubBehavior(Custom)) {
      mActionBehavior = Custom;
      return;
    }
    // A custom animation that could not start is given back before the plain play step is tried.
    Custom->SetInUse(FALSE);
  }
  // The waypoint's interact actions are not modelled yet, nor the NPC's investigation animation:
  // without a suitable action the play step starts without one and ends at once.
  auto* Play = Cast<UGloamAIBehaviorPlayAnim>(MakePooledBehavior(UGloamAIBehaviorPlayAnim::StaticClass()));
  if (Play && StartSubBehavior(Play)) mAnimBehavior = Play;
}

UGloamAIBehaviorCustomAnimation* UGloamAIBehaviorInvestigateWaypoint::CreateWaypointAnimation() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || !mWaypoint) return nullptr;
  TArray<UWaypointAction*> Actions;
  mWaypoint->FindAllActions(UWaypointAction_PlayAnim::StaticClass(), Actions);
  const BYTE SkinningType = Pawn->GetNPCSkinningDefinitionType();
  const UBOOL bInSmartObject = Pawn->IsInteracting();
  for (UWaypointAction* Action : Actions) {
    auto* PlayAnim = Cast<UWaypointAction_PlayAnim>(Action);
    // Actions that don't suit the NPC's skinning type, or whether it is in a smart object, are
    // passed over.
    if (!PlayAnim || !PlayAnim->AcceptsNPC(SkinningType, bInSmartObject)) continue;
    UGloamAIBehaviorCustomAnimation* Custom = PlayAnim->CreateAnimationBehaviour(nullptr, Pawn, FALSE, nullptr);
    // Ends the animation with its list instead of letting it go on, since the act step waits for
    // its end.
    if (Custom) Custom->mFlags |= UGloamAIBehaviorCustomAnimation::CANIM_StopAtListEnd;
    return Custom;
  }
  return nullptr;
}

// Returns FALSE when there is no pawn or the bark is refused; the caller then skips to the finish.
UBOOL UGloamAIBehaviorInvestigateWaypoint::EnterBark() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return FALSE;
  FGloamBarkParams Params;
  const UGloamAIManager* Manager = GetRunningAIManager();
  Params.SetKindTen(Manager ? Manager->mAlertLevel : 0, 1, 0);
  Params.PriorityType = WaypointBarkPriority;
  Params.TimingType = 1;
  UGloamAIBarkRequest* Request = CreateNPCBarkRequest(Params, Pawn, this);
  // Linked before it is submitted, and unlinked again below if the submission fails.
  mBarkRequest = Request;
  if (Request && Request->Submit()) return TRUE;
  mBarkRequest = nullptr;
  return FALSE;
}

void UGloamAIBehaviorInvestigateWaypoint::EnterFinish() {
  if (IsInvestigator()) {
    // The cool-down starts only after a full visit. The claim on the waypoint is released either
    // way, so that another NPC can have it.
    if (!IsEnded()) mWaypoint->StartCoolDown();
    mWaypoint->mInvestigator = nullptr;
  }
  StopAnim();
}

UBOOL UGloamAIBehaviorInvestigateWaypoint::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  // Local names for the three call kinds: entering, updating and leaving a state.
  constexpr BYTE Enter = 0, Tick = 1, Exit = 2;
  switch (_State) {
    case INVESTWP_Choose:
      if (_Kind != Enter) return FALSE;
      if (AGloamPawn_NPC* Pawn = GetPawn()) {
        Pawn->ResetFocusChannel(0);
        Pawn->ResetFocusChannel(1);
      }
      // Without modelled waypoint actions no waypoint starts with an interact action.
      GoTo(INVESTWP_Walk);
      return TRUE;
    case INVESTWP_Walk:
      if (_Kind == Enter) {
        StartWalk();
      } else if (_Kind == Tick) {
        // The link is empty when the walk has ended, and also when it could not start. Whether the
        // NPC still holds the waypoint decides between acting and finishing.
        if (!mMoveBehavior) GoTo(IsInvestigator() ? INVESTWP_Act : INVESTWP_Finish);
      } else {
        return FALSE;
      }
      return TRUE;
    case INVESTWP_Act:
      if (_Kind == Enter) {
        EnterAct();
      } else if (_Kind == Tick) {
        // All three links must be empty, as any one of them may be the step that is playing.
        if (!mAnimBehavior && !mInteractBehavior && !mActionBehavior) GoTo(INVESTWP_Bark);
      } else {
        return FALSE;
      }
      return TRUE;
    case INVESTWP_Bark:
      if (_Kind == Enter) {
        if (!EnterBark()) GoTo(INVESTWP_Finish);
      } else if (_Kind == Tick) {
        // Nothing left to wait for: the bark is gone, or it has reached one of its three final
        // states.
        if (!mBarkRequest || mBarkRequest->mState == UGloamBarkRequestBase::BARKSTATE_Completed ||
            mBarkRequest->mState == UGloamBarkRequestBase::BARKSTATE_Cancelled ||
            mBarkRequest->mState == UGloamBarkRequestBase::BARKSTATE_Failed)
          GoTo(INVESTWP_Finish);
      } else if (_Kind == Exit) {
        // Runs however the state is left, so a bark that still plays is cut off by an abort too.
        if (mBarkRequest) mBarkRequest->Cancel(TRUE);
        mBarkRequest = nullptr;
      }
      return TRUE;
    case INVESTWP_Abort:
      if (_Kind == Enter) {
        if (!IsEnded()) Complete(0);
      } else if (_Kind == Tick) {
        GoTo(INVESTWP_Finish);
      } else {
        return FALSE;
      }
      return TRUE;
    case INVESTWP_Finish:
      if (_Kind == Enter) {
        EnterFinish();
      } else if (_Kind == Tick) {
        OnCompleted(0);
      } else {
        return FALSE;
      }
      return TRUE;
    case INVESTWP_NoWaypoint:
      if (_Kind != Tick) return FALSE;
      GoTo(INVESTWP_Finish);
      return TRUE;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}

// Empties the link of the child that ended; the ticks in UpdateFSM read these links to go on.
void UGloamAIBehaviorInvestigateWaypoint::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  if (!_Behavior) return;
  if (_Behavior == mMoveBehavior) {
    // The NPC's unreachable-destination record is not modelled; the waypoint is given up.
    if (_EndCode == GotoEndUnreachable) Complete(0);
    mMoveBehavior = nullptr;
  }
  if (_Behavior == mAnimBehavior) mAnimBehavior = nullptr;
  if (_Behavior == mActionBehavior) mActionBehavior = nullptr;
  if (_Behavior == mInteractBehavior) mInteractBehavior = nullptr;
  // Asks for another update pass, in which the tick can see the emptied link.
  if (mController) mController->RequestExtraUpdatePass();
}

UBOOL UGloamAIBehaviorInvestigateWaypoint::TryHandleBark(const FGloamBarkParams& _Params) {
  if (_Params.FeedbackType != 10 || _Params.ExtraFlag != 0 || _Params.ExchangeRole != 1) return FALSE;
  // A bark is answered only while the NPC walks or plays something for this waypoint.
  if (!mMoveBehavior && !mActionBehavior && !mAnimBehavior) return FALSE;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return FALSE;
  // A copy, as the incoming parameters are const and the answer changes its kind and timing.
  FGloamBarkParams Params = _Params;
  Params.SetKindTen(4, 0, 0);
  Params.TimingType = 1;
  UGloamAIBarkRequest* Request = CreateNPCBarkRequest(Params, Pawn, this);
  if (Request && Request->Submit()) mBarkRequest = Request;
  return mBarkRequest != nullptr;
}

// Investigates without leaving the smart object the NPC is using. The object is sent an
// "Investigate" event, and the behaviour waits in Update until the NPC has left the object or
// INVESTSO_Done is set by the listener, by an ended action request or by Complete.
// mbInteractionStarted records whether the object took the event at all.
IMPLEMENT_CLASS(UGloamAIBehaviorInvestigateFromSO) {
  CONFIG(AI);
  PROPERTY(mbInteractionStarted, CPF_Transient);
  PROPERTY(mKnowledge, CPF_Transient);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY(mSubActionListener, CPF_Transient);
  NATIVE(OnSOSubActionDone);
}

namespace {
// Bits of the NPC's AI state word: it has left its smart object (21); it stays in its smart object
// after the investigation (24).
constexpr DWORD InvestSOLeftSmartObject = 1u << 21;
constexpr DWORD InvestSOStays = AGloamPawn_NPC::NPCAI_ReactionInSmartObject;
// The sub-action result that ends the wait.
constexpr UBOOL InvestSODoneResult = FALSE;

const FName& InvestigateEventName() {
  static const FName Name(TEXT("Investigate"));
  return Name;
}
}  // namespace

// Asks the object whether it could take the same event that PrepareInvestigation sends later,
// without requesting it.
UBOOL UGloamAIBehaviorInvestigateFromSO::CanInvestigateFromSO(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn || !_Pawn->IsInOccupyOrSleep()) return FALSE;
  IGloamSmartObjectInterface* Object = _Pawn->mInteractingSmartObject;
  if (!Object) return FALSE;
  FGloamSmartObjectAIInvestigationSubActionEvent Event;
  Event.InitSmartObjectAIEvent(InvestigateEventName(), _Pawn);
  return Object->CanExecuteSubActionEvent(Event);
}

void UGloamAIBehaviorInvestigateFromSO::Start() {
  PrepareInvestigation();
  UGloamAIBehavior::Start();
}

void UGloamAIBehaviorInvestigateFromSO::PrepareInvestigation() {
  // The object is pooled, so the state of its last run has to be cleared before the listeners can
  // set it again.
  mFlags &= ~INVESTSO_Done;
  mbInteractionStarted = 0;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  // The base End and Abort take it off again.
  Pawn->AddActionRequestListenerPair(this, this);
  // Without knowledge the point of interest lies LookAheadDistance straight ahead of the NPC.
  const FVector Point =
      mKnowledge ? mKnowledge->GetLocation() : Pawn->Location + Pawn->Rotation.Vector() * LookAheadDistance;
  Pawn->mInterestPoint = Point;
  IGloamSmartObjectInterface* Object = Pawn->mInteractingSmartObject;
  if (!Object) return;
  FGloamSmartObjectAIInvestigationSubActionEvent Event;
  Event.InitSmartObjectAIEvent(InvestigateEventName(), Pawn);
  const FGloamSORequestResult Answer = Object->RequestSubActionEvent(Event);
  // A refusing smart object leaves the behaviour waiting: the manager or the planner ends it.
  if (!Answer.ResultMatchesMode(0)) return;
  if (!mSubActionListener) {
    mSubActionListener = ConstructObject<UGloamPawn_NPCSOSubActionListener>(Pawn);
    mSubActionListener->__OnSOSubActionDone__Delegate = FScriptDelegate(this, FName(TEXT("OnSOSubActionDone")));
    Pawn->AddTrackedObject(mSubActionListener);
  }
  Pawn->AddSOSubActionListener(mSubActionListener);
  // The animation is told the signed angle to the point, so left and right differ.
  SetAnimFloat(Pawn, TEXT("SOInvestigation_fAngle"), SignedAngleTo(Pawn, Point));
  mbInteractionStarted = 1;
}

UBOOL UGloamAIBehaviorInvestigateFromSO::Update(FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  // Also waits for mBarkRequest to be empty, so the behaviour does not succeed while it still has
  // a bark.
  if (Pawn && mbInteractionStarted && ((Pawn->mAIFlags & InvestSOLeftSmartObject) || (mFlags & INVESTSO_Done)) &&
      !mBarkRequest && !IsSucceeded()) {
    // An investigation told to end early succeeds without declaring the area cleared.
    if (!IsEnded()) Pawn->SetBoolKnowledge(FName(TEXT("AreaCleared")), TRUE);
    Pawn->mAIFlags |= InvestSOStays;
    OnCompleted(0);
  }
  return UGloamAIBehavior::Update(_DeltaTime);
}

void UGloamAIBehaviorInvestigateFromSO::Complete(INT /*_Result*/) {
  if (IsEnded()) return;
  MarkEnded();
  // Update sees the flag at its next call and reports success, if the object had taken the event.
  mFlags |= INVESTSO_Done;
  // A smart object that never took the event leaves nothing to wait for: without this the ended
  // behaviour would never succeed and the manager would keep it for ever.
  if (!mbInteractionStarted) OnCompleted(0);
  if (mController) mController->RequestExtraUpdatePass();
}

// The pooled object runs again later: a listener left with the NPC would let a late answer of
// this smart object end that run.
void UGloamAIBehaviorInvestigateFromSO::ReleaseSubActionListener() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || !mSubActionListener) return;
  Pawn->RemoveSOSubActionListener(mSubActionListener);
  Pawn->RemoveTrackedObject(mSubActionListener);
}

void UGloamAIBehaviorInvestigateFromSO::End() {
  // Comes before the base End, while the pawn can still be asked for.
  ReleaseSubActionListener();
  UGloamAIBehavior::End();
}

void UGloamAIBehaviorInvestigateFromSO::Abort() {
  UGloamAIBehavior::Abort();
  // A pawn about to be destroyed is left alone.
  if (AGloamPawn_NPC* Pawn = GetPawn(); Pawn && !Pawn->IsPendingKillActor()) ReleaseSubActionListener();
}

void UGloamAIBehaviorInvestigateFromSO::Cleanup() {
  UGloamAIBehavior::End();
  mKnowledge = nullptr;
}

void UGloamAIBehaviorInvestigateFromSO::OnSOSubActionDone(AGloamPawn_NPC* /*_NPC*/, UBOOL _bSucceeded) {
  // Only the answer FALSE ends the wait. After TRUE the listener stays on for a later answer.
  if (_bSucceeded != InvestSODoneResult) return;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && mSubActionListener) {
    Pawn->RemoveTrackedObject(mSubActionListener);
    Pawn->RemoveSOSubActionListener(mSubActionListener);
  }
  mFlags |= INVESTSO_Done;
}

// The end of a requested action counts as the object's answer, whichever request it was.
void UGloamAIBehaviorInvestigateFromSO::OnRequestedActionEnded(UObject* /*_Request*/) { mFlags |= INVESTSO_Done; }

UBOOL UGloamAIBehaviorInvestigateFromSO::TryHandleBark(const FGloamBarkParams& _Params) {
  // Only an answer to another NPC's alert bark.
  if (_Params.FeedbackType != 3 || _Params.ExchangeRole != 2) return FALSE;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return FALSE;
  const UGloamAIDisturbance* Disturbance = Pawn->GetDisturbanceObject();
  // 1 if the NPC has a disturbance whose entry for it isn't flagged, else 0.
  const BYTE Variant = Disturbance && !Disturbance->IsActorEntryFlagged(Pawn) ? 1 : 0;
  FGloamBarkParams Params;
  Params.CopyForNPC(_Params, Variant);
  Params.TimingType = 1;
  UGloamAIBarkRequest* Request = FGloamBarkParams::CreateBarkRequest(Params, Pawn, this);
  // Linked before the submission, and cleared again if that fails: Update does not let the
  // behaviour succeed while a bark is linked.
  mBarkRequest = Request;
  if (Request && Request->Submit()) return TRUE;
  mBarkRequest = nullptr;
  return FALSE;
}
