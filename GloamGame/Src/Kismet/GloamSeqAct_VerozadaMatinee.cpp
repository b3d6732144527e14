/*
 * Plays a matinee at a spot where its scene fits, with one of several camera variations. After the
 * base class has started it, PlaceVerozada takes a base and rotation from a reference actor,
 * searches for room, draws a variation and hands over to PlayVariation, or fires "Doesn't Fit" and
 * stops. PlayVariation sends the actors to the start of their animations; UpdateOp carries the
 * hero and the NPC there over mBlendTime and announces the NPC's ending. The verozada manager
 * holds the placement, camera and current matinee between these calls, and TermInterp lets go of
 * it.
 */
#include "GloamSeqAct_VerozadaMatinee.h"

#include "GloamCamera.h"
#include "GloamDebugDraw.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamVerozada.h"
#include "GloamVerozadaPlacement.h"
#include "UnAnimNode.h"
#include "UnAnimSequence.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnCString.h"
#include "WaypointNPCSpawner.h"
#include "UnEmitter.h"
#include "UnRandom.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

// mHalfExtent is half the box around the group's camera move keys and serves to compare variations
// by size; the placement search uses mDefaultHalfExtent instead.
IMPLEMENT_STRUCT(FGloamVerozadaVariation, GloamGame) {
  PROPERTY(mGroup);
  PROPERTY(mVariationKind);
  PROPERTY(mWeight);
  PROPERTY_BOOL(bPicked);
  PROPERTY(mHalfExtent);
}

IMPLEMENT_CLASS(UGloamSeqAct_VerozadaMatinee) {
  PROPERTY(mDefaultHalfExtent, CPF_Edit);
  PROPERTY(mFitMargin, CPF_Edit);
  PROPERTY(mFitMaxYaw, CPF_Edit);
  PROPERTY(mVariations, CPF_Edit);
  PROPERTY_INT(mVerozadaFlags, CPF_Edit);
  PROPERTY(mBlendTime, CPF_Edit);
  PROPERTY(mCurrentVariation);
  PROPERTY(mBlendedHero, CPF_Transient);
  PROPERTY(mVerozadaNpc, CPF_Transient);
  PROPERTY(mNpcAnimation, CPF_Transient);
  PROPERTY(mNpcAnimName, CPF_Transient);
}

namespace {

// The search's fixed settings: what it traces against, its mode, push step and range, its turn
// step (5 degrees), its scale steps and iterations.
constexpr DWORD PlacementTraceFlags = 0x8020DF;
constexpr INT PlacementMode = 3;
constexpr FLOAT PlacementStep = 2.5f;
constexpr FLOAT PlacementRange = 50.f;
constexpr FLOAT PlacementAngularStep = 0.08726646f;
constexpr INT PlacementScaleSteps = 4;
constexpr INT PlacementIterations = 60;
// What the floor sweep and the start-offset line see.
constexpr DWORD FloorTraceFlags = 0x476;
constexpr FLOAT FloorSweepDepth = 1000.f;
// The NPC hears the end this long before its animation ends.
constexpr FLOAT NpcEndingLead = 0.5f;
// This spawner's NPCs end their verozadas themselves.
const TCHAR* const SelfEndingSpawner = TEXT("005_A_Mansion02-LD.TheWorld:PersistentLevel.WaypointNPCSpawner_0");

FRotator QuatRotator(const FQuat& _Quat) { return _Quat.Rotator(); }

// a - b, each axis normalised.
FRotator SubtractRotation(const FRotator& _A, const FRotator& _B) { return (_A - _B).GetNormalized(); }
FRotator AddRotation(const FRotator& _A, const FRotator& _B) { return (_A + _B).GetNormalized(); }

// Added to an actor's Location this gives the origin of its mesh, which is where the scene's base
// is measured. The const_cast is there because the lookup takes a non-const actor.
FVector MeshTranslation(const AActor* _Actor) {
  const USkeletalMeshComponent* Mesh = FindMeshComponentOfActor(const_cast<AActor*>(_Actor));
  return Mesh ? Mesh->Translation : FVector();
}

// Actors that are not pawns give 0, as in CollisionRadius, which turns the floor sweep into a
// plain line check.
FLOAT CollisionHeight(const AActor* _Actor) {
  const APawn* Pawn = Cast<APawn>(_Actor);
  return Pawn && Pawn->CylinderComponent ? Pawn->CylinderComponent->CollisionHeight : 0.f;
}

FLOAT CollisionRadius(const AActor* _Actor) {
  const APawn* Pawn = Cast<APawn>(_Actor);
  return Pawn && Pawn->CylinderComponent ? Pawn->CylinderComponent->CollisionRadius : 0.f;
}

// The first animation of the track that the actor's mesh has.
UAnimSequence* FirstAnimationOf(const UInterpTrackAnimControl* _Track, AActor* _Actor) {
  const USkeletalMeshComponent* Mesh = FindMeshComponentOfActor(_Actor);
  if (!_Track || !Mesh) return nullptr;
  // Keys naming an animation the mesh lacks are passed over, so the result need not be the track's
  // first key.
  for (const FAnimControlTrackKey& Key : _Track->AnimSeqs) {
    if (UAnimSequence* Sequence = Mesh->FindAnimSequence(Key.AnimSeqName)) return Sequence;
  }
  return nullptr;
}

// The first animation track with keys of the group whose first animation the actor has.
UAnimSequence* GroupAnimation(const UInterpGroup* _Group, AActor* _Actor, FName* _OutName = nullptr) {
  if (!_Group) return nullptr;
  for (UInterpTrack* Track : _Group->InterpTracks) {
    const UInterpTrackAnimControl* Anim = Cast<UInterpTrackAnimControl>(Track);
    if (!Anim || Anim->AnimSeqs.Num() == 0) continue;
    if (UAnimSequence* Sequence = FirstAnimationOf(Anim, _Actor)) {
      if (_OutName) *_OutName = Sequence->SequenceName;
      return Sequence;
    }
  }
  return nullptr;
}

// Where the NPC's node playing the animation stands in it; -1 when none plays it.
FLOAT PlayingTime(const AGloamPawn_NPC* _Npc, FName _Name) {
  const USkeletalMeshComponent* Mesh = _Npc ? _Npc->Mesh : nullptr;
  if (!Mesh || _Name.IsNone()) return -1.f;
  // Walks all loaded sequence nodes, not just this NPC's, and keeps the first one whose outer
  // chain leads to the mesh. UpdateOp does this each tick until the ending is sent, so it is not
  // cheap.
  for (TObjectIterator<UAnimNodeSequence> It; It; ++It) {
    if (It->AnimSeqName == _Name && It->IsIn(Mesh)) return It->CurrentTime;
  }
  return -1.f;
}

FVector VectorOf(const FMatrix& _M, const FVector& _Local) { return _M.TransformFVector(_Local); }

void PrintVerozadaMessage(const FString& _Text) {
  // Drawn where the verozada manager's messages go; without a manager the plain message.
  const FVector2D Where = GetGameVerozadaManager() ? FVector2D(0.45f, 0.5f) : FVector2D(0.f, 0.f);
  PrintDebugMessage(_Text, Where, FColor(255, 255, 255));
}

}  // namespace

// PlaceVerozada fires this output by name, so the text must stay the same in both places.
UGloamSeqAct_VerozadaMatinee::UGloamSeqAct_VerozadaMatinee() { AddOutputLink(TEXT("Doesn't Fit")); }

// Picks the variation with the smallest extent; on a tie the earlier one stays. Gives -1 when
// there are none.
INT UGloamSeqAct_VerozadaMatinee::ChooseInitialVariation() const {
  if (mVariations.Num() == 0) return -1;
  INT Best = 0;
  for (INT Index = 1; Index < mVariations.Num(); ++Index) {
    if (mVariations(Index).mHalfExtent.SizeSquared() < mVariations(Best).mHalfExtent.SizeSquared()) Best = Index;
  }
  return Best;
}

INT UGloamSeqAct_VerozadaMatinee::DrawVariation() const {
  INT Sum = 0;
  for (const FGloamVerozadaVariation& Variation : mVariations) Sum += Variation.mWeight;
  // No weight to draw by (all 0, or less): no valid draw rather than a division by zero.
  if (Sum <= 0) return -1;
  const INT Drawn = appRand() % Sum;
  INT Running = 0;
  for (INT Index = 0; Index < mVariations.Num(); ++Index) {
    Running += mVariations(Index).mWeight;
    // Weights 1, 1 and 2 sum to 4: a draw of 0 gives index 0, 1 gives index 1, and 2 or 3 give
    // index 2. An entry of weight 0 does not move Running and so is not drawn.
    if (Running > Drawn) return Index;
  }
  return -1;
}

// Keeps one entry per group name: registering a group again reuses its entry and sets the weight
// back to 1.
void UGloamSeqAct_VerozadaMatinee::RegisterVariation(UInterpGroup* _Group) {
  if (!_Group) return;
  INT Index = INDEX_NONE;
  for (INT i = 0; i < mVariations.Num(); ++i) {
    if (mVariations(i).mGroup == _Group->GroupName) Index = i;
  }
  if (Index == INDEX_NONE) Index = mVariations.AddItem(FGloamVerozadaVariation());
  // Taken only after the possible AddItem, which may move the array's storage.
  FGloamVerozadaVariation& Entry = mVariations(Index);
  Entry.bPicked = 0;
  Entry.mGroup = _Group->GroupName;
  Entry.mVariationKind = 2;
  Entry.mWeight = 1;
  if (const auto* Move = Cast<UInterpTrackMove>(_Group->FindFirstKeyedTrack(UInterpTrackMove::StaticClass()))) {
    FBox Box;
    for (const FInterpMoveKey& Key : Move->Keys) Box += Key.Location;
    const FVector Half = Box.GetExtent();
    // A camera with a single key has a box of no size, so each axis is raised to at least 1. Keys
    // at X 0 and 100 give a half extent of 50 and a centre of 50.
    Entry.mHalfExtent = FVector(Max(Half.X, 1.f), Max(Half.Y, 1.f), Max(Half.Z, 1.f));
    Entry.mCentre = FTranslationMatrix(Box.GetCenter());
  }
  if (mVariations.Num() == 1) {
    mCurrentVariation = 0;
  } else if (!mVariations.IsValidIndex(mCurrentVariation)) {
    mCurrentVariation = ChooseInitialVariation();
  } else if (Entry.mHalfExtent.SizeSquared() < mVariations(mCurrentVariation).mHalfExtent.SizeSquared()) {
    mCurrentVariation = Index;
  }
}

void UGloamSeqAct_VerozadaMatinee::PruneVariations() {
  if (!InterpData) return;
  UBOOL bRemoved = FALSE;
  // Runs backwards so that a removal does not shift entries still to be visited.
  for (INT Index = mVariations.Num() - 1; Index >= 0; --Index) {
    if (!InterpData->FindGroupByName(mVariations(Index).mGroup)) {
      mVariations.Remove(Index);
      bRemoved = TRUE;
    }
  }
  // Removing entries shifts the indexes after them, so the old current index may now mean another
  // variation.
  if (bRemoved) mCurrentVariation = ChooseInitialVariation();
}

// Looks through the AI groups whichever actor they are bound to, so the animation found is one the
// mesh has, but not necessarily from the actor's own group.
UAnimSequence* UGloamSeqAct_VerozadaMatinee::FindActorAnimation(AActor* _Actor) const {
  for (const UInterpGroupInst* Inst : GroupInst) {
    if (!Cast<UInterpGroupInstAI>(Inst) || !Inst->Group) continue;
    for (UInterpTrack* Track : Inst->Group->InterpTracks) {
      if (UAnimSequence* Sequence = FirstAnimationOf(Cast<UInterpTrackAnimControl>(Track), _Actor)) return Sequence;
    }
  }
  return nullptr;
}

// Collects the scene's own actors, so that they do not count as obstacles to their own placement.
void UGloamSeqAct_VerozadaMatinee::GatherPlacementIgnoreList(TArray<AActor*>& _Out) const {
  for (const UInterpGroupInst* Inst : GroupInst) {
    if (Inst && Inst->GroupActor) _Out.AddUniqueItem(Inst->GroupActor);
  }
}

void UGloamSeqAct_VerozadaMatinee::Activated() {
  // Set before the base class starts the matinee and held until TermInterp clears it.
  if (InterpData) InterpData->InterpDataFlags |= InterpDataHeldByVerozada;
  Super::Activated();
  // The base call has to come first: the placement reads GroupInst and may have to stop what was
  // just started. Impulses on other inputs do not place the scene again.
  if (InputLinks.IsValidIndex(0) && InputLinks(0).bHasImpulse) PlaceVerozada();
}

void UGloamSeqAct_VerozadaMatinee::PlaceVerozada() {
  UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  if (mVariations.Num() > 0 && !mVariations.IsValidIndex(mCurrentVariation)) mCurrentVariation = ChooseInitialVariation();
  // Lets UpdateOp send the ending once more in this run.
  mVerozadaFlags &= ~(DWORD)VZM_NpcEndingSent;
  if (Manager) {
    // UpdateOp adds to these offsets tick by tick, so what an earlier run left must go first.
    Manager->mPlacementOffsetLocation = FVector();
    Manager->mPlacementOffsetRotation = FRotator();
  }
  for (FGloamVerozadaVariation& Variation : mVariations) Variation.bPicked = 0;

  // The hero and the NPC among the AI groups.
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPawn_NPC* Npc = nullptr;
  for (const UInterpGroupInst* Inst : GroupInst) {
    // The first hero and the first NPC found are kept; later ones do not replace them.
    if (!Cast<UInterpGroupInstAI>(Inst) || (Hero && Npc)) continue;
    if (!Hero) Hero = Cast<AGloamPawn_Hero>(Inst->GroupActor);
    if (!Npc) Npc = Cast<AGloamPawn_NPC>(Inst->GroupActor);
  }
  if (Npc) {
    // The blends are set to where the actor stands now, before PlayVariation starts them toward
    // the target.
    BlendedVectorSet(mNpcLocationBlend, Npc->Location, FVector());
    BlendedRotatorSet(mNpcRotationBlend, Npc->Rotation, FRotator());
  }
  // Assigned even when null, so that UpdateOp does not go on moving the hero of an earlier run.
  mBlendedHero = Hero;
  if (Hero) {
    BlendedRotatorSet(mHeroRotationBlend, Hero->Rotation, FRotator());
    BlendedVectorSet(mHeroLocationBlend, Hero->Location, FVector());
  }

  // The location reference and the base on the floor below it.
  AActor* LocationRef = (mVerozadaFlags & VZM_LocationFromNpc) ? static_cast<AActor*>(Npc) : nullptr;
  // The NPC flag has no fallback: without an NPC the reference stays null and the message below is
  // printed. Otherwise the manager's actor is used, and the hero when it has none.
  if (!(mVerozadaFlags & VZM_LocationFromNpc)) {
    LocationRef = Manager ? Manager->GetReferenceActor((mVerozadaFlags & VZM_PlayAnyway) != 0) : nullptr;
    if (!LocationRef) LocationRef = Hero;
  }
  FVector Base;
  if (!LocationRef) {
    PrintVerozadaMessage(FString(TEXT("Can't find reference actor for verozada location:\n")) + GetName());
  } else {
    FCheckResult Hit;
    const FVector Extent(CollisionRadius(LocationRef), CollisionRadius(LocationRef), CollisionHeight(LocationRef));
    // The end comes before the start in this call, so the sweep goes down from the actor; TRUE
    // means that nothing was hit.
    const UBOOL bClear = !GWorld || GWorld->SingleLineCheck(Hit, LocationRef, LocationRef->Location - FVector(0.f, 0.f, FloorSweepDepth),
                                                            LocationRef->Location, FloorTraceFlags, Extent);
    if ((mVerozadaFlags & VZM_SnapToFloor) && !bClear) {
      // The hit gives the centre of the swept cylinder, so its half height is taken off to reach
      // the floor. A centre stopped at Z 148 with a height of 48 gives a base of 100.1; the 0.1
      // keeps it just above the surface.
      Base = FVector(LocationRef->Location.X, LocationRef->Location.Y, Hit.Location.Z - CollisionHeight(LocationRef) + 0.1f);
    } else {
      Base = LocationRef->Location + MeshTranslation(LocationRef);
    }
  }

  AActor* RotationRef = (mVerozadaFlags & VZM_RotationFromNpc) ? static_cast<AActor*>(Npc) : nullptr;
  if (!(mVerozadaFlags & VZM_RotationFromNpc)) {
    RotationRef = Manager ? Manager->GetReferenceActor((mVerozadaFlags & VZM_PlayAnyway) != 0) : nullptr;
    if (!RotationRef) RotationRef = Hero;
  }
  FRotator Rotation = RotationRef ? RotationRef->Rotation : FRotator();
  if (!RotationRef) PrintVerozadaMessage(FString(TEXT("Can't find reference actor for verozada rotation:\n")) + GetName());

  // The reference's own start offset taken off the base.
  if ((mVerozadaFlags & VZM_RemoveStartTransform) && LocationRef) {
    const UInterpGroupInst* RotationInst = RotationRef ? FindGroupInst(RotationRef) : nullptr;
    // With separate reference actors the rotation is corrected by the rotation reference's own
    // animation; with a shared one this is done below, from the same sequence as the offset.
    if (RotationRef != LocationRef && RotationInst && RotationInst->Group) {
      for (UInterpTrack* Track : RotationInst->Group->InterpTracks) {
        const auto* Anim = Cast<UInterpTrackAnimControl>(Track);
        if (!Anim || Anim->AnimSeqs.Num() == 0) continue;
        if (const UAnimSequence* Sequence = FirstAnimationOf(Anim, RotationRef)) {
          Rotation = SubtractRotation(Rotation, QuatRotator(Sequence->mReferenceRotation));
        }
      }
    }
    const UInterpGroupInst* LocationInst = FindGroupInst(LocationRef);
    if (const UAnimSequence* Sequence = LocationInst ? GroupAnimation(LocationInst->Group, LocationRef) : nullptr) {
      if (RotationRef == LocationRef) Rotation = SubtractRotation(Rotation, QuatRotator(Sequence->mReferenceRotation));
      // The offset is turned by the corrected rotation, so the rotation has to be dealt with
      // first. At no rotation, a base at X 100 and a start offset of X 30 put the base at X 70,
      // and the animation then starts at X 100 again.
      const FVector Offset = FRotationMatrix(Rotation).TransformNormal(Sequence->mReferenceTranslation);
      FCheckResult Hit;
      // Raised a little so that the line does not begin in the floor.
      const FVector From = Base + FVector(0.f, 0.f, 0.2f);
      // The base moves only when the way to the new point is clear; if blocked, it stays where it
      // was.
      if (!GWorld || GWorld->SingleLineCheck(Hit, LocationRef, From - Offset, From, FloorTraceFlags)) Base -= Offset;
    }
  }

  // The box the scene needs (the default box: the animations' bounds are not kept here).
  const FBox Box(-mDefaultHalfExtent, mDefaultHalfExtent);
  // A zero half extent turns the search off, and then nothing plays unless VZM_PlayAnyway is set.
  const UBOOL bEmptyBox = mDefaultHalfExtent.IsZero();
  FVector PlacementLocation = Base;
  // Takes the mesh offset back out of the height for the search: a base at Z 10 with a mesh offset
  // of -48 is searched at Z 58. The offset is added again once a place is found.
  PlacementLocation.Z = Base.Z - (LocationRef ? MeshTranslation(LocationRef).Z : 0.f);

  UBOOL bFound = FALSE;
  INT Drawn = -1;
  const UBOOL bMayMove = (mVerozadaFlags & VZM_MayMove) != 0;
  // When the scene may not move and plays anyway, the search could change nothing, so it is
  // skipped. With VZM_MayMove it still runs, as it may supply a better place.
  if (!(!bMayMove && (mVerozadaFlags & VZM_PlayAnyway)) && !bEmptyBox) {
    FGloamPlacementBox Placement;
    Placement.mCenter = PlacementLocation + FRotationMatrix(Rotation).TransformNormal(Box.GetCenter());
    Placement.mRotation = Rotation;
    Placement.mHalfExtent = Box.GetExtent();
    TArray<AActor*> Ignored;
    GatherPlacementIgnoreList(Ignored);
    const FVector Margin = bMayMove ? mFitMargin : FVector();
    // mFitMaxYaw is in degrees and the search takes radians: 30 becomes about 0.5236.
    const FLOAT MaxYaw = bMayMove ? mFitMaxYaw * 0.017453292f : 0.f;
    const AGloamPlayerController* Player = GetLocalGloamPlayerController();
    const UBOOL bDebug = Player && Player->GameCamera && (Player->GameCamera->mCameraFlags & AGloamCamera::CAMFLAG_Debug);
    // The hero stands out of the search's way while it runs.
    EPhysics SavedPhysics = PHYS_None;
    if (Hero) {
      SavedPhysics = (EPhysics)Hero->Physics;
      Hero->Physics = PHYS_None;
    }
    FVector FoundLocation;
    FRotator FoundRotation;
    bFound = FindPlacement(Placement, Ignored, PlacementTraceFlags, PlacementMode, Margin, MaxYaw, PlacementStep,
                           PlacementRange, PlacementAngularStep, PlacementScaleSteps, PlacementIterations, bDebug,
                           FoundLocation, FoundRotation);
    // Put back whether or not a place was found, and before anything moves the hero.
    if (Hero) Hero->Physics = SavedPhysics;
    // Without VZM_MayMove the result only answers whether the scene fits; the place found is not
    // used.
    if (bFound && bMayMove) {
      Base = FoundLocation;
      Rotation = FoundRotation;
      Base.Z = FoundLocation.Z + (LocationRef ? MeshTranslation(LocationRef).Z : 0.f);
      Drawn = DrawVariation();
    }
  }

  // Which variation plays, if any.
  if (!bMayMove && (bFound || (mVerozadaFlags & VZM_PlayAnyway))) Drawn = DrawVariation();
  INT Play = -1;
  if (Drawn != -1) {
    Play = Drawn;
  } else if (bFound && (mVerozadaFlags & VZM_KeepVariation) && mCurrentVariation != -1) {
    Play = mCurrentVariation;
  } else if ((mVerozadaFlags & VZM_PlayAnyway) && mCurrentVariation != -1) {
    Play = mCurrentVariation;
  }
  if (Play == -1) {
    ActivateNamedOutputLink(TEXT("Doesn't Fit"));
    Stop();
    // The impulse is taken back so that nothing after the stop still sees the play input as fired.
    InputLinks(0).bHasImpulse = 0;
    return;
  }
  // Worked out again because the search may have moved the base and turned the rotation.
  PlacementLocation = Base;
  PlacementLocation.Z = Base.Z - (LocationRef ? MeshTranslation(LocationRef).Z : 0.f);
  PlayVariation(Play, Base, Rotation, FRotationTranslationMatrix(Rotation, PlacementLocation));

  // UpdateOp needs the NPC for its blend, and the animation's length to time the ending notice.
  mVerozadaNpc = Npc;
  mNpcAnimation = FindActorAnimation(Npc);
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (Player && Player->GameCamera && (Player->GameCamera->mCameraFlags & AGloamCamera::CAMFLAG_Debug)) {
    DrawDebugBox(Box, FRotationTranslationMatrix(Rotation, PlacementLocation), FColor(0, 255, 0), 0, 10.f);
  }
}

// Makes the variation current and sends the actors to their starting places. The index must be
// valid in mVariations, since it is used unchecked. Pawns and props with an animation go to its
// reference start within the placement; how they get there depends on their kind and on
// mBlendTime.
void UGloamSeqAct_VerozadaMatinee::PlayVariation(INT _Variation, const FVector& _Base, const FRotator& _Rotation,
                                                 const FMatrix& _Placement) {
  mCurrentVariation = _Variation;
  const FName CameraGroup = mVariations(_Variation).mGroup;
  // The director's first cut goes to the variation's camera.
  if (UInterpTrackDirector* Director = InterpData ? InterpData->FindDirectorTrack() : nullptr) {
    // Only the first cut is redirected; later cuts keep their own camera groups.
    if (Director->CutTrack.Num() > 0 && Director->CutTrack(0).TargetCamGroup != CameraGroup) {
      Director->CutTrack(0).TargetCamGroup = CameraGroup;
    }
  }
  UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  if (Manager) {
    Manager->SetVerozadaPlacement(_Rotation, _Base);
    Manager->RegisterMatinee(this);
  }
  for (INT Index = 0; Index < GroupInst.Num(); ++Index) {
    UInterpGroupInst* Inst = GroupInst(Index);
    AActor* Actor = Inst ? Inst->GroupActor : nullptr;
    if (!Actor) continue;
    if (Cast<UInterpGroupInstAI>(Inst)) {
      AGloamPawn* Pawn = Cast<AGloamPawn>(Actor);
      if (!Pawn) continue;
      FName AnimName;
      const UAnimSequence* Sequence = GroupAnimation(Inst->Group, Pawn, &AnimName);
      // A pawn whose mesh has none of its group's animations is left where it stands.
      if (!Sequence) continue;
      if (Pawn == mVerozadaNpc || Cast<AGloamPawn_NPC>(Pawn)) mNpcAnimName = AnimName;
      const FVector Target = VectorOf(_Placement, Sequence->mReferenceTranslation) - MeshTranslation(Pawn);
      const FRotator TargetRotation = AddRotation(_Rotation, QuatRotator(Sequence->mReferenceRotation));
      AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Pawn);
      // With a blend time the hero is not moved here: the blend is only started, and UpdateOp
      // carries him along it.
      if (Hero && mBlendTime > 0.f) {
        if (Manager) Manager->mPlacementOffsetLocation = Target - Hero->Location;
        BlendedVectorStart(mHeroLocationBlend, Target, mBlendTime, FVector(), FALSE);
        BlendedRotatorStart(mHeroRotationBlend, TargetRotation, mBlendTime, FRotator(), FALSE);
      } else if (Cast<AGloamPawn_NPC>(Pawn) && mBlendTime > 0.f) {
        BlendedVectorStart(mNpcLocationBlend, Target, mBlendTime, FVector(), FALSE);
        BlendedRotatorStart(mNpcRotationBlend, TargetRotation, mBlendTime, FRotator(), FALSE);
      } else {
        // Other pawns, and the hero and NPC when mBlendTime is 0, jump to the target at once.
        Pawn->SetLocation(Target);
        Pawn->SetRotation(TargetRotation);
      }
      continue;
    }
    if (Cast<ASkeletalMeshActor>(Actor) || Cast<AEmitter>(Actor)) {
      // Props without an animation of their own stand at the scene's base. They are placed at
      // once, whatever mBlendTime says.
      FVector Location = _Base;
      FRotator Rotation = _Rotation;
      const UInterpGroup* Group = Inst->Group;
      if (const UAnimSequence* Sequence = GroupAnimation(Group, Actor)) {
        Location = VectorOf(_Placement, Sequence->mReferenceTranslation);
        Rotation = AddRotation(_Rotation, QuatRotator(Sequence->mReferenceRotation));
      }
      Actor->SetLocation(Location);
      Actor->SetRotation(Rotation);
    } else if (Cast<ACameraActor>(Actor) && Inst->Group && Inst->Group->GroupName == CameraGroup) {
      // Cameras of the variations that were not chosen fail the group test and are ignored.
      if (Manager) Manager->mVerozadaCamera = Actor;
    }
  }
}

UBOOL UGloamSeqAct_VerozadaMatinee::UpdateOp(FLOAT _DeltaTime) {
  UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  AGloamPawn_NPC* Npc = Cast<AGloamPawn_NPC>(mVerozadaNpc);
  if (!(mVerozadaFlags & VZM_NpcEndingSent) && Npc && mNpcAnimation && Manager) {
    const FString Spawner = Npc->mSpawner ? Npc->mSpawner->GetPathName() : FString();
    const FLOAT Time = PlayingTime(Npc, mNpcAnimName);
    // An animation of 4 seconds sends the notice from 3.5 on. PlayingTime gives -1 when no node
    // plays it, which the first test turns away, and the path comparison ignores case.
    if (Time >= 0.f && Time >= mNpcAnimation->SequenceLength - NpcEndingLead && appStricmp(*Spawner, SelfEndingSpawner) != 0) {
      Manager->NotifyEndingForPawn(Npc);
      // Keeps the notice to one per run, since the time test stays true on the ticks that follow.
      mVerozadaFlags |= VZM_NpcEndingSent;
    }
  }
  if (mBlendTime > 0.f) {
    if (AGloamPawn_Hero* Hero = mBlendedHero) {
      const FVector OldLocation = mHeroLocationBlend.Value;
      const FRotator OldRotation = mHeroRotationBlend.Value;
      BlendedVectorUpdate(mHeroLocationBlend, _DeltaTime);
      BlendedRotatorUpdate(mHeroRotationBlend, _DeltaTime);
      // Only the blend's change during this tick is added, so movement from elsewhere is kept. If
      // the blend goes from 100 to 110 while the hero has been pushed to 103, he ends at 113.
      const FVector DeltaLocation = mHeroLocationBlend.Value - OldLocation;
      const FRotator DeltaRotation = mHeroRotationBlend.Value - OldRotation;
      if (Manager) {
        Manager->mPlacementOffsetLocation += DeltaLocation;
        Manager->mPlacementOffsetRotation += DeltaRotation;
      }
      Hero->SetLocation(Hero->Location + DeltaLocation);
      Hero->SetRotation(Hero->Rotation + DeltaRotation);
    }
    // Same steps as for the hero, but the manager's offsets follow the hero alone.
    if (Npc) {
      const FVector OldLocation = mNpcLocationBlend.Value;
      const FRotator OldRotation = mNpcRotationBlend.Value;
      BlendedVectorUpdate(mNpcLocationBlend, _DeltaTime);
      BlendedRotatorUpdate(mNpcRotationBlend, _DeltaTime);
      Npc->SetLocation(Npc->Location + (mNpcLocationBlend.Value - OldLocation));
      Npc->SetRotation(Npc->Rotation + (mNpcRotationBlend.Value - OldRotation));
    }
  }
  // The base update runs in either case; a matinee that is no longer playing then also counts as
  // finished.
  return Super::UpdateOp(_DeltaTime) || !bIsPlaying;
}

void UGloamSeqAct_VerozadaMatinee::DeActivated() { Super::DeActivated(); }

void UGloamSeqAct_VerozadaMatinee::TermInterp() {
  Super::TermInterp();
  UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  // Another matinee may have registered with the manager since; its hold must not be ended from
  // here.
  if (Manager && Manager->mCurrentMatinee == this) {
    // With no verozada component under way there is nothing to end but the matinee's own hold.
    if (Manager->mCurrent) {
      Manager->EndCurrentVerozada();
    } else {
      Manager->mCurrentMatinee = nullptr;
    }
  }
  // Counterpart to the flag set in Activated, cleared even when the manager is gone or busy with
  // another matinee.
  if (InterpData) InterpData->InterpDataFlags &= ~InterpDataHeldByVerozada;
}
