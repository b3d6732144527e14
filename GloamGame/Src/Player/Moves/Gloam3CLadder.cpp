/*
 * Carries the hero up and down ladders with nested game states that share one request object. An
 * outer state opens a composite, and the composite's own machine runs an active state whose
 * children mount, idle, climb and exit by replacing one another. FindLadder has to fill
 * PendingLadder before the active state is entered, because that state copies it to CurrentLadder
 * and ends at once if the copy is invalid. From then on the children read and write the request's
 * MoveState, AnimEnded, EndReached and HandState, and animation notifies pace each step.
 * Checkpoints can rebuild the pending ladder and go straight to idle without a mount.
 */
#include "Moves/Gloam3CLadder.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/GloamCameraAimComponent.h"
#include "Animation/GloamAnimMath.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CBlendedMove.h"
#include "Moves/Gloam3CVNStates.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "UI/GloamUIComponentManager.h"
#include "HUD/GloamUIContextualActionsComponent.h"

#include "3C/Gloam3CHelpers.h"
#include "UnAnimNodeHandlers.h"
#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnArchive.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnPlayerInput.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <cmath>

// Angles such as ClimbUpPitch and ViewYawMax are in degrees and are turned into engine rotation
// units where they are applied. Margins, offsets and ExitDropDepth are world distances, and
// StickDeadZone is compared with the size of the stick's deflection.
IMPLEMENT_CLASS(UGloam3CSettings_Ladder) {
  CONFIG(Engine);
  PROPERTY(PlacementOffset, CPF_Edit);
  PROPERTY(TopMargin, CPF_Edit);
  PROPERTY(BottomMargin, CPF_Edit);
  PROPERTY(ClimbUpPitch, CPF_Edit);
  PROPERTY(ClimbDownPitch, CPF_Edit);
  PROPERTY(LadderRotationRate, CPF_Edit);
  PROPERTY(LeaveRotationRate, CPF_Edit);
  PROPERTY(ViewYawMax, CPF_Edit);
  PROPERTY(ViewYawMin, CPF_Edit);
  PROPERTY(ViewPitchMax, CPF_Edit);
  PROPERTY(ViewPitchMin, CPF_Edit);
  PROPERTY(ExitDropDepth, CPF_Edit);
  PROPERTY(ExitTopForwardOffset, CPF_Edit);
  PROPERTY(ExitBottomOffset, CPF_Edit);
  PROPERTY(StickDeadZone, CPF_Edit);
}

// A hero without settings of his own gets the class defaults, so callers use the result without a
// null test.
const UGloam3CSettings_Ladder* GetLadderSettings(const UGloamHeroSettings* _HeroSettings) {
  if (_HeroSettings && _HeroSettings->mLadder3CSettings) return _HeroSettings->mLadder3CSettings;
  return GetDefault<UGloam3CSettings_Ladder>();
}

namespace {

// Adding, removing and updating the prompt must all use this same name, or a prompt would be added
// that the other calls cannot find.
const TCHAR* const RopeSlidePrompt = TEXT("CA_RopeSlide");
// The stimulus a hero stepping off a ladder's top gives the AI.
constexpr BYTE TopExitStimulus = 17;

// Removal first asks whether the prompt is there, so hiding it twice does nothing the second time.
// Both the exit state and the active state hide it, and rely on this.
void ShowPrompt(UBOOL _bShow) {
  UGloamUIContextualActionsComponent* Actions = GetContextualActions();
  if (!Actions) return;
  const FName Prompt(RopeSlidePrompt);
  if (_bShow) {
    Actions->AddAction(Prompt, 0);
  } else if (Actions->IsActionRequested(Prompt)) {
    Actions->RemoveAction(Prompt, 0);
  }
}

// Changes how the prompt is shown, not whether it is: any nonzero state marks the slide as under
// way.
void UpdatePrompt(INT _State) {
  if (UGloamUIContextualActionsComponent* Actions = GetContextualActions()) Actions->UpdateAction(FName(RopeSlidePrompt), _State != 0);
}

UBOOL IsRopeSlideHeld(const AGloamPawn_Hero* _Pawn) {
  UGloamActionMapManager* Maps = GetActionMaps(_Pawn);
  return Maps && Maps->IsActionRequested(FName(TEXT("Rope_Slide")));
}

// Searches depth first and tests a node before its children, so the first match on the leftmost
// branch wins. The depth limit stops the recursion if the tree links back on itself; a node nested
// more than 64 levels below the root is not found.
UAnimNode* FindTemplateNode(UAnimNode* _Node, FName _Name, INT _Depth = 0) {
  if (!_Node || _Depth > 64) return nullptr;
  if (_Node->NodeName == _Name) return _Node;
  TArray<FAnimNodeChildSource> Children;
  _Node->GetChildSources(Children);
  for (const FAnimNodeChildSource& Child : Children) {
    if (UAnimNode* Found = FindTemplateNode(Child.Node, _Name, _Depth + 1)) return Found;
  }
  return nullptr;
}

// The sequence a reference node of the hero's tree plays; null without one.
UAnimSequence* FindReferenceSequence(const AGloamPawn_Hero* _Pawn, const TCHAR* _Node) {
  // The search runs on the mesh's tree template, and only the sequence name found there is looked
  // up in the mesh's AnimTree. A missing mesh, template or node, or a node that plays no sequence,
  // all end in null.
  USkeletalMeshComponent* Mesh = _Pawn ? _Pawn->Mesh : nullptr;
  UAnimNode* Node = Mesh && Mesh->AnimTreeTemplate ? FindTemplateNode(Mesh->AnimTreeTemplate, FName(_Node)) : nullptr;
  const UAnimNodeSequence* Sequence =
      Node && Node->IsA(UAnimNodeSequence::StaticClass()) ? static_cast<const UAnimNodeSequence*>(Node) : nullptr;
  return Sequence ? Mesh->AnimTree.FindAnimSequence(Sequence->AnimSeqName) : nullptr;
}

// A missing sequence gives 0, which the mount states then pass on as their blend time.
FLOAT ReferenceLength(const AGloamPawn_Hero* _Pawn, const TCHAR* _Node) {
  const UAnimSequence* Sequence = FindReferenceSequence(_Pawn, _Node);
  return Sequence ? std::fabs(Sequence->SequenceLength) : 0.f;
}

// How far the reference animation's root moves over the whole sequence.
FLOAT ReferenceOffset(const AGloamPawn_Hero* _Pawn, const TCHAR* _Node) {
  UAnimSequence* Sequence = FindReferenceSequence(_Pawn, _Node);
  FBoneAtom Delta;
  if (!Sequence || !GetRootMotionDelta(Sequence, 0, 0.f, Sequence->SequenceLength, Delta)) return 0.f;
  // This is the straight-line size of the movement, not the path length: a root that ends 30 units
  // forward and 40 down gives 50, and one that returns to its start gives 0.
  return Delta.Translation.Size();
}

// X and Y hold the radius and Z the cylinder's half height, which is why the sweeps below add
// Extent.Z to get from the feet to the pawn's centre.
FVector CylinderExtent(const AGloamPawn_Hero* _Pawn) {
  const UCylinderComponent* Cylinder = _Pawn ? _Pawn->CylinderComponent : nullptr;
  return Cylinder ? FVector(Cylinder->CollisionRadius, Cylinder->CollisionRadius, Cylinder->CollisionHeight) : FVector();
}

// The pawn's floor test: its cylinder swept from half its height above it to half its height plus
// 10 units below.
UBOOL HasFloorBelow(const AGloamPawn_Hero* _Pawn) {
  UWorld* World = _Pawn ? _Pawn->GetWorld() : nullptr;
  if (!World) return FALSE;
  const FVector Extent = CylinderExtent(_Pawn);
  FCheckResult Hit;
  const FVector Start = _Pawn->Location + FVector::UpVector * Extent.Z;
  const FVector End = _Pawn->Location - FVector::UpVector * (Extent.Z + 10.f);
  // The line check returns true when nothing was hit, hence the negation. A hit on an upright
  // surface, whose normal has no vertical part, does not count as a floor.
  return !World->ShapeExtentLineCheck(Hit, const_cast<AGloamPawn_Hero*>(_Pawn), End, Start,
                                      TRACE_World | TRACE_Blocking, Extent) &&
         std::fabs(Hit.Normal.Z) > 1e-4f;
}

// The floor actor is cleared and the floor normal set straight up, so a change of physics does not
// carry over the surface the pawn stood on before.
void SetPawnPhysics(AGloamPawn_Hero* _Pawn, EPhysics _Physics) {
  if (_Pawn) _Pawn->SetPhysics(_Physics, nullptr, FVector::UpVector);
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The request.

FGloam3CLadderRequest::FGloam3CLadderRequest(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller)
    : FGloam3CMove(_Pawn, _Controller) {
  // The reference animations are measured once, here, so the pawn's mesh and tree template must
  // already be set when the request is built. If the down reference is missing, DownDistance stays
  // 0 and IsWayDownBlocked never reports an obstacle.
  DownDistance = ReferenceOffset(_Pawn, TEXT("//LadderDownRef"));
  GroundEntryTime = ReferenceLength(_Pawn, TEXT("//LadderGroundEntryRef"));
  ClawEntryTime = ReferenceLength(_Pawn, TEXT("//LadderClawEntryRef"));
  RoofEntryTime = ReferenceLength(_Pawn, TEXT("//LadderRoofEntryRef"));
}

// The address of the static is the type's identity; its value is not used. IsType compares against
// it in place of RTTI.
const void* FGloam3CLadderRequest::StaticTypeTag() {
  static const BYTE Tag = 0;
  return &Tag;
}

// The tag is checked before the cast because the slot is typed only as a general move. A different
// move in it gives null and not a wrongly cast pointer.
FGloam3CLadderRequest* GetLadderRequest(const FGloam3CController* _Controller) {
  FGloam3CMove* Move = _Controller ? _Controller->GetMoveRequest(MOVEREQ_Ladder) : nullptr;
  return Move && Move->IsType(FGloam3CLadderRequest::StaticTypeTag()) ? static_cast<FGloam3CLadderRequest*>(Move) : nullptr;
}

FGloam3CLadderRequest* GetHeroLadderRequest(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager ? GetLadderRequest(Manager->Controller) : nullptr;
}

// Puts the outer state's factory and type id in the route table, so other moves can start a ladder
// climb through ROUTE_Ladder without knowing the state's class.
void RegisterLadderRoute() {
  SetGloam3CMoveRoute(ROUTE_Ladder, FGloam3CRoute{Gloam3CFactory<FGloam3CLadderState>(), FGloam3CLadderState::StaticStateTypeId()});
}

// Tests for the outer state, so it holds for the whole stay on the ladder, from the mount through
// to the exit.
UBOOL IsHeroInLadderOuterState(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine && Manager->StateMachine->IsInState(FGloam3CLadderState::StaticStateTypeId());
}

const UGloam3CSettings_Ladder* FGloam3CLadderRequest::GetSettings() const {
  return GetLadderSettings(Pawn ? Pawn->mHeroSettings : nullptr);
}

// The request holds plain pointers to ladder objects, so they are reported here to keep the
// garbage collector from freeing them during a climb, or between loading a checkpoint and resuming
// from it.
void FGloam3CLadderRequest::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (CurrentLadder.IsValid() && CurrentLadder.Ladder) _Objects.AddItem(CurrentLadder.Ladder);
  if (PendingLadder.Ladder) _Objects.AddItem(PendingLadder.Ladder);
  if (SavedLadder) _Objects.AddItem(SavedLadder);
}

// Clears the ladders of the climb but leaves the Saved fields alone; LoadCheckpoint manages those.
void FGloam3CLadderRequest::Reset() {
  PendingLadder.Clear();
  CurrentLadder.Clear();
}

// Works out where the hero stands to take hold and which way he looks. Facing points into the
// ladder, against its normal, so subtracting it moves him out in front: with normal (1,0,0), a
// point at X 100 and an offset of 40 he is placed at X 140, looking along -X.
void FGloam3CLadderRequest::ComputeMountPlacement(const FGloamLadderRecord& _Ladder, FVector& _OutLocation,
                                                  FRotator& _OutRotation, UBOOL& _bOutTop) const {
  const FVector Facing = _Ladder.Normal * -1.f;
  const FLOAT Offset = GetSettings()->PlacementOffset;
  _bOutTop = FALSE;
  FVector Point;
  if (_Ladder.EntryType != LADDERENTRY_Ground) {
    // From the roof or with the claw the hero is taken across to the ladder where his feet are.
    const FVector Feet = Pawn ? Pawn->GetFeetLocation() : FVector();
    Point = FVector(_Ladder.GetBottom().X, _Ladder.GetBottom().Y, Feet.Z);
  } else {
    const FVector PawnLocation = Pawn ? Pawn->Location : FVector();
    const FVector Top = _Ladder.GetTop();
    // The sign tells which side of the ladder's plane the pawn is on. With normal (1,0,0) and the
    // top at X 100, a pawn at X 60 gives +40 and enters from the top, while one at X 150 gives -50
    // and enters at the bottom. A pawn exactly in the plane counts as the top.
    _bOutTop = (_Ladder.Normal | (Top - PawnLocation)) >= 0.f;
    Point = _bOutTop ? Top : _Ladder.GetBottom();
  }
  _OutLocation = Point - Facing * Offset;
  _OutRotation = Facing.Rotation();
}

// Must succeed before the ladder state is entered. The probe's answer goes to a local record
// first, so a failed search leaves PendingLadder and the entry placement as they were.
UBOOL FGloam3CLadderRequest::FindLadder() {
  if (!Pawn) return FALSE;
  FGloamLadderRecord Found;
  if (!Pawn->mEnvironmentProbe || !Pawn->mEnvironmentProbe->FindLadder(Pawn->GetFeetLocation(), Found)) return FALSE;
  PendingLadder = Found;
  ComputeMountPlacement(PendingLadder, EntryLocation, EntryRotation, bEntryFromTop);
  return TRUE;
}

// Returns TRUE when the climb can go no further that way. It also has a side effect: near an end
// it looks for an adjoining segment and, if there is one, makes it the CurrentLadder and reports
// that the climb goes on.
UBOOL FGloam3CLadderRequest::TestEnd(INT _Move) {
  if (!Pawn || !CurrentLadder.IsValid()) return TRUE;
  const UGloam3CSettings_Ladder* Settings = GetSettings();
  const FVector Feet = Pawn->GetFeetLocation();
  if (_Move == LADDERMOVE_Up) {
    // With the top at Z 500, feet at Z 380 and a TopMargin of 100, 120 units remain and the climb
    // continues; at Z 400 exactly 100 remain and the end is tested. Moves other than Up are
    // measured from the bottom in the same way.
    if (CurrentLadder.GetTop().Z - Feet.Z > Settings->TopMargin) return FALSE;
  } else if (Feet.Z - CurrentLadder.GetBottom().Z > Settings->BottomMargin) {
    return FALSE;
  }
  FGloamLadderRecord Next;
  if (Pawn->mEnvironmentProbe && Pawn->mEnvironmentProbe->FindNextLadderSegment(Pawn->Rotation.Vector(), CurrentLadder, _Move, Next)) {
    CurrentLadder = Next;
    return FALSE;
  }
  return TRUE;
}

// Traces from the pawn's centre down by the distance one step of the down animation covers, and
// counts other pawns as obstacles. The check returns true on a clear line, so the result is
// inverted.
UBOOL FGloam3CLadderRequest::IsWayDownBlocked() const {
  UWorld* World = Pawn ? Pawn->GetWorld() : nullptr;
  if (!World || !(DownDistance > 0.f)) return FALSE;
  FCheckResult Hit;
  return !World->SingleLineCheck(Hit, Pawn, Pawn->Location - FVector::UpVector * DownDistance, Pawn->Location,
                                 TRACE_World | TRACE_Pawns | TRACE_Blocking);
}

// Tests whether the whole cylinder fits where the hero would step off. Going up that is beyond the
// ladder in the facing direction; going down or sliding it is in front of the ladder, on the side
// he climbs.
UBOOL FGloam3CLadderRequest::IsExitFree(INT _Move) const {
  UWorld* World = Pawn ? Pawn->GetWorld() : nullptr;
  if (!World || !CurrentLadder.IsValid()) return FALSE;
  const UGloam3CSettings_Ladder* Settings = GetSettings();
  const FVector Extent = CylinderExtent(Pawn);
  // Flattened to the horizontal, so a leaning ladder does not push the exit point up or down.
  const FVector Facing = (CurrentLadder.Normal * -1.f).SafeNormal2D();
  const FVector Point = _Move == LADDERMOVE_Up
                            ? CurrentLadder.GetTop() + Facing * (Extent.X + Settings->ExitTopForwardOffset)
                            : CurrentLadder.GetBottom() - Facing * (Extent.X + Settings->ExitBottomOffset);
  // The cylinder comes down from the pawn's height above the exit point until it stands on it.
  const FVector End = Point + FVector::UpVector * (Extent.Z + 1.f);
  const FVector Start = End + FVector::UpVector * (2.f * Extent.Z);
  FCheckResult Hit;
  return World->ShapeExtentLineCheck(Hit, Pawn, End, Start, TRACE_World | TRACE_Pawns | TRACE_Blocking, Extent);
}

// Writes a short or a long record depending on the move kind. While the hero is still mounting
// only ReferenceLocation is kept, the place where he entered the ladder state; once idle has been
// reached the ladder and his pose on it are stored too.
void FGloam3CLadderRequest::SaveCheckpoint(FArchive& Ar) {
  const INT Kind = Controller ? Controller->CurrentMoveKind : 0;
  if (Kind == GLOAM_LadderMoveKindEntering) {
    Ar << ReferenceLocation.X << ReferenceLocation.Y << ReferenceLocation.Z;
    return;
  }
  // The ladder goes by reference, never as a pointer.
  UObject* Ladder = CurrentLadder.Ladder;
  // The values go through locals because the archive operator needs something it can write to, and
  // because the kind and hand are stored as single bytes. LoadCheckpoint must read the same fields
  // in the same order and widths.
  Ar << Ladder;
  BYTE Kind8 = CurrentLadder.Kind;
  Ar << Kind8;
  INT Id = CurrentLadder.Id;
  Ar << Id;
  FVector Bottom = CurrentLadder.Bottom, Top = CurrentLadder.Top, Normal = CurrentLadder.Normal;
  Ar << Bottom.X << Bottom.Y << Bottom.Z << Top.X << Top.Y << Top.Z << Normal.X << Normal.Y << Normal.Z;
  BYTE Hand = (BYTE)HandState;
  Ar << Hand;
  FRotator Rotation = Controller ? Controller->DesiredRotation : FRotator();
  Ar << Rotation.Pitch << Rotation.Yaw << Rotation.Roll;
  Ar << ReferenceLocation.X << ReferenceLocation.Y << ReferenceLocation.Z;
}

// CurrentMoveKind must already hold the value it had at saving, since it decides which of the two
// record layouts is read.
UBOOL FGloam3CLadderRequest::LoadCheckpoint(FArchive& Ar) {
  const INT Kind = Controller ? Controller->CurrentMoveKind : 0;
  // Cleared before anything is read, so after a failed load GetTransition finds no saved ladder
  // and starts no climb.
  SavedLadder = nullptr;
  if (Kind == GLOAM_LadderMoveKindEntering) {
    FVector Location;
    Ar << Location.X << Location.Y << Location.Z;
    if (Ar.IsError() || !appIsFinite(Location)) return FALSE;
    ReferenceLocation = Location;
    return TRUE;
  }
  UObject* Ladder = nullptr;
  Ar << Ladder;
  BYTE Kind8 = 0;
  Ar << Kind8;
  INT Id = 0;
  Ar << Id;
  FVector Bottom, Top, Normal;
  Ar << Bottom.X << Bottom.Y << Bottom.Z << Top.X << Top.Y << Top.Z << Normal.X << Normal.Y << Normal.Z;
  BYTE Hand = 2;
  Ar << Hand;
  FRotator Rotation;
  Ar << Rotation.Pitch << Rotation.Yaw << Rotation.Roll;
  FVector Location;
  Ar << Location.X << Location.Y << Location.Z;
  // A record cut short, or holding points no ladder has, does not put the hero anywhere.
  if (Ar.IsError() || !appIsFinite(Bottom) || !appIsFinite(Top) || !appIsFinite(Normal) || !appIsFinite(Location)) return FALSE;
  // Members are written only once the whole record has been read and checked, so a bad record does
  // not leave a mix of old and new values.
  SavedLadder = Ladder;
  SavedKind = Kind8;
  SavedId = Id;
  SavedBottom = Bottom;
  SavedTop = Top;
  SavedNormal = Normal;
  SavedHandState = Hand;
  SavedRotation = Rotation;
  ReferenceLocation = Location;
  HandState = Hand;
  if (Controller) {
    Controller->DesiredRotation = Rotation;
    Controller->DesiredVelocity = FVector();
  }
  // Tells the active state to skip the mount, as the hero is already on the ladder.
  Resumed = 1;
  return TRUE;
}

// Chooses the state to go to after a load. An empty result means there is no ladder to return to;
// a hero saved while mounting gets the base class's answer.
void FGloam3CLadderRequest::GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const {
  _Out = FGameStateTransition();
  _OutTypeId = 0;
  if (Controller && Controller->CurrentMoveKind == GLOAM_LadderMoveKindEntering) {
    FGloam3CMove::GetTransition(_Out, _OutTypeId);
    return;
  }
  if (!SavedLadder || !Pawn || !Controller) return;
  // The saved ladder must still be one the probe knows.
  if (!Pawn->mEnvironmentProbe) return;
  for (const FGloamLadderRecord& Ladder : Pawn->mEnvironmentProbe->mLadders) {
    // Object, kind and id must all match, since one object may supply several ladder records.
    if (!Ladder.IsValid() || Ladder.Ladder != SavedLadder || Ladder.Kind != SavedKind || Ladder.Id != SavedId) continue;
    FGloam3CLadderRequest* Self = const_cast<FGloam3CLadderRequest*>(this);
    // Stored as the pending ladder because the active state takes its ladder from there on entry.
    // The end points and normal come from the checkpoint, while the remaining fields are those of
    // the probe's record.
    Self->PendingLadder = Ladder;
    Self->PendingLadder.Bottom = SavedBottom;
    Self->PendingLadder.Top = SavedTop;
    Self->PendingLadder.Normal = SavedNormal;
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CLadderState>(), reinterpret_cast<QWORD>(Controller));
    _OutTypeId = FGloam3CLadderState::StaticStateTypeId();
    return;
  }
}

// ----------------------------------------------------------------------------------------------
// The outer ladder state.

void FGloam3CLadderState::OnEnter() {
  FGloam3CState::OnEnter();
  AcceptInput(FName(TEXT("Rope_Slide")));
  AcceptInput(FName(TEXT("GhostMode_Toggle")));
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Pawn = Controller ? Controller->Hero : nullptr;
  // The kind stays at entering until idle is reached, so a checkpoint saved during the mount
  // records only the location stored on the next line.
  if (Controller) Controller->CurrentMoveKind = GLOAM_LadderMoveKindEntering;
  if (FGloam3CLadderRequest* Request = GetLadderRequest(Controller); Request && Pawn) Request->ReferenceLocation = Pawn->Location;
  // Presses buffered before the ladder are dropped, so they do not trigger an action once he is on
  // it.
  if (UGloamActionMapManager* Maps = GetActionMaps(Pawn)) Maps->ResetAllActionBuffers();
  if (Pawn) Pawn->ApplyMaterialSlotParams(FALSE);
}

void FGloam3CLadderState::OnExit() {
  FGloam3CController* Controller = GetController();
  if (!Controller) return;
  Controller->ClearCurrentMoveKind();
  if (Controller->Hero) Controller->Hero->ApplyMaterialSlotParams(TRUE);
}

// Returns 1 when the action has been dealt with and 0 to leave it to others. DeathKind is set
// before the death sequence starts, so the sequence can already read it.
INT FGloam3CLadderState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  FGloam3CController* Controller = GetController();
  if (_Event.mAction == FName(TEXT("Death"))) {
    if (Controller) {
      Controller->DeathKind = 3;
      if (Controller->Hero) Controller->Hero->StartDeathSequence();
    }
    return 1;
  }
  if (_Event.mAction == FName(TEXT("GhostMode_Toggle"))) {
    const FGloam3CRoute& Ghost = GetGloam3CMoveRoute(ROUTE_Ghost);
    // A route nobody has registered has no factory; the toggle is then left unhandled.
    if (!Ghost.Factory) return 0;
    SetPendingTransition(Ghost.Factory, Ghost.TypeId, Controller);
    return 1;
  }
  return 0;
}

// A factory already in _Out means the base class has chosen a transition, and that choice stands;
// the other CheckTransition overrides that call their base follow the same rule. Without a child
// the composite is opened. When the climb is over the composite replaces itself with the default
// state, and this state sees the foreign child and gives way to the default state as well.
void FGloam3CLadderState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  const QWORD Controller = reinterpret_cast<QWORD>(GetController());
  const FGameState* Child = GetChild();
  if (!Child) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CLadderCompositeState>(), Controller);
  } else if (Child->GetStateTypeId() != FGloam3CLadderCompositeState::StaticStateTypeId()) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), Controller);
  }
}

// ----------------------------------------------------------------------------------------------
// The composite.

void FGloam3CLadderCompositeState::OnEnter() {
  // Cleared before the base class enters and set again after it has exited, so the flag stays down
  // for the whole life of the nested machine.
  if (FGloam3CController* Controller = GetController()) Controller->RestoreFlag = 0;
  FGameCompositeState::OnEnter();
}

void FGloam3CLadderCompositeState::OnExit() {
  FGameCompositeState::OnExit();
  if (FGloam3CController* Controller = GetController()) Controller->SetRestoreFlag();
}

void FGloam3CLadderCompositeState::SetupSubMachine(FGameStateMachine& _SubMachine) {
  FGloam3CLadderRequest* Request = GetLadderRequest(GetController());
  if (Request) {
    // The nested states are handed the request and not the controller as their user data; they
    // reach the pawn, controller and settings through it.
    _SubMachine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CLadderActiveState>(), reinterpret_cast<QWORD>(Request),
                                            static_cast<DWORD>(FGloam3CLadderActiveState::StaticStateTypeId())},
                      nullptr, GLOAM_SubMachinePoolBlock);
  } else {
    // Without the request there is no ladder to climb.
    _SubMachine.Start(FGameStateMachineDesc{&ConstructGameState<FGameTerminalState>}, nullptr, GLOAM_SubMachinePoolBlock);
  }
}

void FGloam3CLadderCompositeState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGameCompositeState::CheckTransition(_Out, _DeltaTime);
  // The nested machine is done once the active state has been replaced by the terminal state.
  if (_Out.Factory || !IsDone()) return;
  _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), reinterpret_cast<QWORD>(GetController()));
}

// ----------------------------------------------------------------------------------------------
// What the nested states share.

AGloamPawn_Hero* FGloam3CLadderSubState::GetPawn() const {
  const FGloam3CLadderRequest* Request = GetRequest();
  return Request ? Request->Pawn : nullptr;
}

FGloam3CController* FGloam3CLadderSubState::GetController() const {
  const FGloam3CLadderRequest* Request = GetRequest();
  return Request ? Request->Controller : nullptr;
}

const UGloam3CSettings_Ladder* FGloam3CLadderSubState::GetSettings() const {
  const FGloam3CLadderRequest* Request = GetRequest();
  return Request ? Request->GetSettings() : GetDefault<UGloam3CSettings_Ladder>();
}

// Passes a value to the animation tree by name, which is how the states choose what plays. Without
// a pawn or mesh the call does nothing.
void FGloam3CLadderSubState::SetVariable(const TCHAR* _Name, INT _Value) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (Pawn && Pawn->Mesh) Pawn->Mesh->SetAnimVariableInt(FName(_Name), _Value);
}

void FGloam3CLadderSubState::SetRootMotionMode(INT _Mode) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (Pawn && Pawn->Mesh) Pawn->Mesh->RootMotionMode = static_cast<ERootMotionMode>(_Mode);
}

// Fixes the view on one pitch, with yaw held at 0, by giving the lower and upper limit the same
// value. Idle sets a real range in the same four slots.
void FGloam3CLadderSubState::SetLadderViewLimit(FLOAT _PitchDegrees, INT _RotationMode) const {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (Pawn && Pawn->mCameraAimComponent) {
    Pawn->mCameraAimComponent->SetRotationMode(static_cast<BYTE>(_RotationMode), GetSettings()->LadderRotationRate);
  }
  FGloam3CController* Controller = GetController();
  if (!Controller) return;
  // A full turn is 65536 units, so one degree is about 182.04: a pitch of 45 becomes 8192 and -30
  // becomes -5461, the fraction being cut off.
  const INT Pitch = (INT)((DOUBLE)_PitchDegrees * 182.04445);
  Controller->ViewLimits[0] = Max(Pitch, -32768);
  Controller->ViewLimits[1] = Min(Pitch, 32767);
  Controller->ViewLimits[2] = 0;
  Controller->ViewLimits[3] = 0;
  Controller->ViewFlags = 1;
}

// Only the way down is traced before it is chosen; a blocked upper end is left to IsExitFree.
// StickDeadZone must be above zero, because with a zero dead zone a centred stick would get past
// the test and read as down.
INT FGloam3CLadderSubState::ChooseStickMove() const {
  const FLOAT Forward = GetForwardStick(GetPawn());
  // A stick exactly at the dead zone already climbs.
  if (std::fabs(Forward) < GetSettings()->StickDeadZone) return LADDERMOVE_None;
  if (Forward > 0.f) return LADDERMOVE_Up;
  const FGloam3CLadderRequest* Request = GetRequest();
  return Request && Request->IsWayDownBlocked() ? LADDERMOVE_None : LADDERMOVE_Down;
}

void FGloam3CLadderSubState::UpdateEnd(INT _Move) {
  FGloam3CLadderRequest* Request = GetRequest();
  if (!Request) return;
  // A copy and not a reference, because TestEnd may overwrite CurrentLadder with the next segment.
  // Comparing the two shows whether that happened.
  const FGloamLadderRecord Before = Request->CurrentLadder;
  Request->EndReached = Request->TestEnd(_Move) ? 1 : 0;
  if (!Before.IsSameSegment(Request->CurrentLadder)) Request->Replace = 1;
}

// Moves the pawn onto the line in front of the current segment and keeps his height: with normal
// (1,0,0), offset 40, bottom (100,20,0) and a pawn at Z 300 he goes to (140,20,300). The flag is
// cleared first, so one request moves him once.
void FGloam3CLadderSubState::ApplyReplace() {
  FGloam3CLadderRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Request || !Pawn || !Request->Replace) return;
  Request->Replace = 0;
  const FGloamLadderRecord& Ladder = Request->CurrentLadder;
  const FVector Line = Ladder.Normal * GetSettings()->PlacementOffset + Ladder.GetBottom();
  Pawn->SetLocation(FVector(Line.X, Line.Y, Pawn->Location.Z));
}

// ----------------------------------------------------------------------------------------------
// The active state.

void FGloam3CLadderActiveState::OnEnter() {
  FGloam3CLadderSubState::OnEnter();
  FGloam3CLadderRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Request) return;
  Request->CurrentLadder = Request->PendingLadder;
  if (!Request->CurrentLadder.IsValid() || !Pawn) {
    // Nothing to climb: the climb ends within this pass.
    SetPendingTransition(&ConstructGameState<FGameTerminalState>, FGameTerminalState::StaticStateTypeId());
    return;
  }
  Pawn->SetCrouched(FALSE, FALSE);
  // Flying keeps gravity from pulling him off the rungs, and leaves his movement to the blend and
  // the animations' root motion.
  SetPawnPhysics(Pawn, PHYS_Flying);
  // A finished climb leaves this at 1. If it were kept, idle would try to exit as soon as the next
  // mount ended.
  Request->EndReached = 0;
  SetVariable(TEXT("Ladder_bActive"), 1);
}

// The notify only raises a flag, which the current child reads in its own Update, CheckTransition
// or IsDone. States that wait for an animation lower the flag on entry, so the end of the previous
// animation is not taken for theirs.
INT FGloam3CLadderActiveState::HandleEvent(const FGameStateEvent& _Event) {
  FName Notify;
  if (GetVNNotifyName(_Event, Notify) && Notify == FName(TEXT("LadderAnimEnd"))) {
    if (FGloam3CLadderRequest* Request = GetRequest()) Request->AnimEnded = 1;
    return 1;
  }
  return FGloam3CLadderSubState::HandleEvent(_Event);
}

void FGloam3CLadderActiveState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CLadderSubState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  FGloam3CLadderRequest* Request = GetRequest();
  if (const FGameState* Child = GetChild()) {
    // The exit state is where a climb normally becomes done; going to the terminal state then
    // unwinds the composite and the outer state.
    if (Child->IsDone()) _Out = FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>);
    return;
  }
  if (!Request) return;
  if (Request->Resumed) {
    // Lowered as it is used, so the next climb starts with a mount again.
    Request->Resumed = 0;
    Push<FGloam3CLadderResumeState>(_Out);
  } else if (Request->CurrentLadder.EntryType == LADDERENTRY_Claw) {
    Push<FGloam3CLadderClawMountState>(_Out);
  } else {
    Push<FGloam3CLadderMountState>(_Out);
  }
}

// Undoes what the climb changed on the pawn, camera and controller, also when it is cut short, for
// example by ghost mode.
void FGloam3CLadderActiveState::OnExit() {
  FGloam3CLadderRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Request) return;
  Request->EntryLocation = FVector();
  Request->EntryRotation = FRotator();
  Request->Reset();
  SetRootMotionMode(RMM_Ignore);
  if (Pawn && Pawn->mCameraAimComponent) Pawn->mCameraAimComponent->SetRotationMode(1, GetSettings()->LeaveRotationRate);
  if (FGloam3CController* Controller = GetController()) Controller->ResetViewLimits();
  // Only a pawn still flying is set to walk. One the exit state has already left falling or
  // walking keeps that.
  if (Pawn && Pawn->Physics == PHYS_Flying) SetPawnPhysics(Pawn, PHYS_Walking);
  SetVariable(TEXT("Ladder_bActive"), 0);
  ShowPrompt(FALSE);
}

// ----------------------------------------------------------------------------------------------
// Resume, mount and mount end.

void FGloam3CLadderResumeState::OnEnter() {
  FGloam3CLadderSubState::OnEnter();
  const FGloam3CLadderRequest* Request = GetRequest();
  const UGloam3CSettings_Ladder* Settings = GetSettings();
  // MoveState is read as a plain flag here and in the mount: any nonzero value takes
  // ClimbDownPitch.
  SetLadderViewLimit(Request && Request->MoveState ? Settings->ClimbDownPitch : Settings->ClimbUpPitch, 0);
}

// Leaves on the first check without waiting for a notify, since no mount animation plays on a
// resume.
void FGloam3CLadderResumeState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  Replace<FGloam3CLadderIdleState>(_Out);
}

// Prepares the glide to the entry point. Root motion is ignored meanwhile, because the blended
// move already moves the pawn and the two would add up.
void FGloam3CLadderMountState::EnterMount(FLOAT _BlendTime) {
  FGloam3CLadderRequest* Request = GetRequest();
  if (!Request) return;
  SetRootMotionMode(RMM_Ignore);
  Request->AnimEnded = 0;
  Request->HandState = 0;
  if (FGloamBlendedMoveRequest* Blend = GetBlendedMoveRequest(GetController())) {
    // The reset has to come before the targets are written, or it would wipe them; and they must
    // be in place before CheckTransition opens the blended move that reads them.
    Blend->Reset();
    Blend->TargetLocation = Request->EntryLocation;
    Blend->TargetRotation = Request->EntryRotation;
    Blend->Duration = _BlendTime;
  }
  const UGloam3CSettings_Ladder* Settings = GetSettings();
  SetLadderViewLimit(Request->MoveState ? Settings->ClimbDownPitch : Settings->ClimbUpPitch, 0);
  SetVariable(TEXT("Ladder_iState"), LADDERSTATE_Mounting);
  SetVariable(TEXT("Ladder_iMoveState"), Request->MoveState);
  SetVariable(TEXT("Ladder_iHandState"), Request->HandState);
  SetVariable(TEXT("Ladder_iEntryType"), Request->CurrentLadder.EntryType);
}

void FGloam3CLadderMountState::OnEnter() {
  FGloam3CLadderSubState::OnEnter();
  const FGloam3CLadderRequest* Request = GetRequest();
  if (Request) EnterMount(Request->CurrentLadder.EntryType == LADDERENTRY_Roof ? Request->RoofEntryTime : Request->GroundEntryTime);
}

void FGloam3CLadderClawMountState::OnEnter() {
  // Calls the shared base and not the ordinary mount's OnEnter, which would run EnterMount a first
  // time with the wrong duration.
  FGloam3CLadderSubState::OnEnter();
  if (const FGloam3CLadderRequest* Request = GetRequest()) EnterMount(Request->ClawEntryTime);
}

void FGloam3CLadderMountState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CLadderSubState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  if (!GetChild()) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CBlendedMoveState>(), reinterpret_cast<QWORD>(GetController()));
    return;
  }
  const FGloam3CLadderRequest* Request = GetRequest();
  // The mount ends with the animation's notify, not with the blend, so a glide that finishes early
  // just waits.
  if (Request && Request->AnimEnded) Replace<FGloam3CLadderMountEndState>(_Out);
}

void FGloam3CLadderMountEndState::OnEnter() {
  FGloam3CLadderSubState::OnEnter();
  // The glide is over, so the animation's root motion now moves the pawn. With AnimEnded lowered
  // again, a second notify is needed before idle.
  SetRootMotionMode(RMM_Accel);
  if (FGloam3CLadderRequest* Request = GetRequest()) Request->AnimEnded = 0;
  if (FGloam3CController* Controller = GetController()) Controller->DesiredVelocity = FVector();
}

void FGloam3CLadderMountEndState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CLadderSubState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  const FGloam3CLadderRequest* Request = GetRequest();
  if (Request && Request->AnimEnded) Replace<FGloam3CLadderIdleState>(_Out);
}

void FGloam3CLadderMountEndState::OnExit() {
  // Asks for the pawn to be put back on the ladder's line, which the mount's root motion need not
  // have left him on exactly.
  if (FGloam3CLadderRequest* Request = GetRequest()) Request->Replace = 1;
  ShowPrompt(TRUE);
}

// ----------------------------------------------------------------------------------------------
// Idle.

void FGloam3CLadderIdleState::OnEnter() {
  FGloam3CLadderSubState::OnEnter();
  FGloam3CLadderRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  FGloam3CController* Controller = GetController();
  if (!Request) return;
  if (Pawn) Request->ReferenceLocation = Pawn->Location;
  if (Controller) {
    Controller->CurrentMoveKind = GLOAM_LadderMoveKindOn;
    const UGloam3CSettings_Ladder* Settings = GetSettings();
    auto Units = [](FLOAT _Degrees) { return (INT)((DOUBLE)_Degrees * 182.04445); };
    Controller->ViewLimits[0] = Units(Settings->ViewPitchMin);
    Controller->ViewLimits[1] = Units(Settings->ViewPitchMax);
    Controller->ViewLimits[2] = Units(Settings->ViewYawMin);
    Controller->ViewLimits[3] = Units(Settings->ViewYawMax);
    Controller->ViewFlags = 1;
  }
  SetRootMotionMode(RMM_Ignore);
  // Cleared so that CheckTransition holds him here until Update picks a new move. HandState is
  // kept, so the next step starts from the hand he stopped on.
  Request->MoveState = LADDERMOVE_None;
  SetVariable(TEXT("Ladder_iState"), LADDERSTATE_Idle);
  SetVariable(TEXT("Ladder_iHandState"), Request->HandState);
}

void FGloam3CLadderIdleState::Update(FLOAT /*_DeltaTime*/) {
  FGloam3CLadderRequest* Request = GetRequest();
  if (!Request) return;
  INT Move;
  // The slide button comes before the stick. If it is held while the way down is blocked, the
  // stick is not read at all and he stays put.
  if (IsRopeSlideHeld(GetPawn())) {
    if (Request->IsWayDownBlocked()) return;
    Move = LADDERMOVE_Slide;
  } else {
    Move = ChooseStickMove();
    if (Move == LADDERMOVE_None) return;
  }
  Request->MoveState = Move;
  // Tested before any movement starts, so a hero already at the end goes to the exit and not into
  // a climb.
  UpdateEnd(Move);
  if (Move == LADDERMOVE_Slide) UpdatePrompt(1);
}

void FGloam3CLadderIdleState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CLadderSubState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  FGloam3CLadderRequest* Request = GetRequest();
  if (!Request) return;
  if (Request->EndReached) {
    // With the exit blocked the hero stays at the end.
    if (Request->IsExitFree(Request->MoveState)) Replace<FGloam3CLadderExitState>(_Out);
  } else if (Request->MoveState != LADDERMOVE_None) {
    Replace<FGloam3CLadderClimbState>(_Out);
  }
}

// ----------------------------------------------------------------------------------------------
// Climb.

void FGloam3CLadderClimbState::OnEnter() {
  FGloam3CLadderSubState::OnEnter();
  FGloam3CLadderRequest* Request = GetRequest();
  if (!Request) return;
  SetRootMotionMode(RMM_Accel);
  Request->AnimEnded = 0;
  const UGloam3CSettings_Ladder* Settings = GetSettings();
  // A slide sets no pitch of its own and keeps the limits that were in force.
  if (Request->MoveState == LADDERMOVE_Up) SetLadderViewLimit(Settings->ClimbUpPitch, 0);
  if (Request->MoveState == LADDERMOVE_Down) SetLadderViewLimit(Settings->ClimbDownPitch, 0);
  SetVariable(TEXT("Ladder_iState"), LADDERSTATE_Climbing);
  SetVariable(TEXT("Ladder_iMoveState"), Request->MoveState);
}

// Input is read once per finished animation, so a step that has begun is always completed before
// the direction can change.
void FGloam3CLadderClimbState::Update(FLOAT /*_DeltaTime*/) {
  FGloam3CLadderRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Request || !Request->AnimEnded) return;
  Request->AnimEnded = 0;
  const INT Previous = Request->MoveState;
  if (IsRopeSlideHeld(Pawn)) {
    if (Request->IsWayDownBlocked()) {
      Request->MoveState = LADDERMOVE_None;
    } else {
      if (Previous != LADDERMOVE_Slide) UpdatePrompt(1);
      Request->MoveState = LADDERMOVE_Slide;
      UpdateEnd(LADDERMOVE_Slide);
      SetVariable(TEXT("Ladder_iMoveState"), Request->MoveState);
    }
  } else {
    if (Previous == LADDERMOVE_Slide) UpdatePrompt(0);
    // The hands alternate from 0 to 1 and back with each step, and any other value returns to 0.
    // Sliding skips this, so the hand stays as it was before the slide.
    Request->HandState = Request->HandState == 0 ? 1 : 0;
    if (Pawn) Request->ReferenceLocation = Pawn->Location;
    Request->MoveState = ChooseStickMove();
    UpdateEnd(Request->MoveState);
    // The view is set again only when the direction really changes, such as from up to down or
    // from a slide to down; stopping leaves it to idle.
    if (Request->MoveState != Previous && Request->MoveState != LADDERMOVE_None) {
      const UGloam3CSettings_Ladder* Settings = GetSettings();
      SetLadderViewLimit(Request->MoveState == LADDERMOVE_Up ? Settings->ClimbUpPitch : Settings->ClimbDownPitch, 0);
    }
    SetVariable(TEXT("Ladder_iMoveState"), Request->MoveState);
  }
  SetVariable(TEXT("Ladder_iHandState"), Request->HandState);
}

void FGloam3CLadderClimbState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CLadderSubState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  FGloam3CLadderRequest* Request = GetRequest();
  if (!Request) return;
  // The end is checked before the stop. With the exit blocked he goes back to idle, since another
  // step of root motion would carry him past the ladder.
  if (Request->EndReached) {
    if (Request->IsExitFree(Request->MoveState)) {
      Replace<FGloam3CLadderExitState>(_Out);
    } else {
      Replace<FGloam3CLadderIdleState>(_Out);
    }
  } else if (Request->MoveState == LADDERMOVE_None) {
    Replace<FGloam3CLadderIdleState>(_Out);
  }
}

void FGloam3CLadderClimbState::OnExit() {
  // Covers leaving in the middle of a slide, when Update does not get to set the prompt back.
  const FGloam3CLadderRequest* Request = GetRequest();
  if (Request && Request->MoveState == LADDERMOVE_Slide) UpdatePrompt(0);
}

// ----------------------------------------------------------------------------------------------
// Exit.

void FGloam3CLadderExitState::OnEnter() {
  FGloam3CLadderSubState::OnEnter();
  FGloam3CLadderRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Request) return;
  SetRootMotionMode(RMM_Accel);
  Request->AnimEnded = 0;
  SetLadderViewLimit(0.f, 1);
  SetVariable(TEXT("Ladder_iState"), LADDERSTATE_Leaving);
  SetVariable(TEXT("Ladder_iMoveState"), Request->MoveState);
  ShowPrompt(FALSE);
  if (!Pawn) return;
  // Down and slide let go: the pawn falls and carries the drop flag until OnExit. Upwards he stays
  // in flying physics while the animation takes him over the edge.
  if (Request->MoveState != LADDERMOVE_Up) {
    Pawn->mHeroFlags |= HEROFLAG_LadderDrop;
    SetPawnPhysics(Pawn, PHYS_Falling);
  } else {
    Pawn->EmitStimulus(TopExitStimulus);
  }
}

// Polled by the active state to learn that the climb is over. Reaching walking physics counts as
// landed, even if the animation is still playing.
UBOOL FGloam3CLadderExitState::IsDone() const {
  const FGloam3CLadderRequest* Request = GetRequest();
  const AGloamPawn_Hero* Pawn = GetPawn();
  if (!Request || !Pawn) return TRUE;
  if (Request->AnimEnded || Pawn->Physics == PHYS_Walking) return TRUE;
  if (Request->MoveState != LADDERMOVE_Up) {
    // Nothing to stand on within the drop depth: the hero falls instead.
    UWorld* World = Pawn->GetWorld();
    const FLOAT Depth = GetSettings()->ExitDropDepth;
    FCheckResult Hit;
    const FVector Feet = Pawn->GetFeetLocation();
    if (World && Depth > 0.f &&
        World->SingleLineCheck(Hit, const_cast<AGloamPawn_Hero*>(Pawn), Feet - FVector::UpVector * Depth, Feet, TRACE_World | TRACE_Blocking)) {
      return TRUE;
    }
  }
  return FALSE;
}

void FGloam3CLadderExitState::OnExit() {
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Pawn) return;
  Pawn->mHeroFlags &= ~HEROFLAG_LadderDrop;
  // Another system is moving the pawn along a path, so his physics is left alone. Otherwise the
  // floor test decides between standing and falling.
  if (Pawn->Physics == PHYS_Interpolating) return;
  SetPawnPhysics(Pawn, HasFloorBelow(Pawn) ? PHYS_Walking : PHYS_Falling);
}
