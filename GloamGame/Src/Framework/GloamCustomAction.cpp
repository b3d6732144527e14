/*
 * Plays a set of animations on a pawn and changes the pawn's state while they run. Start plays one
 * weighted entry or all of them and stores the mesh's root motion modes, plus the physics if it
 * changes them; Stop puts these back. In between, Tick can move the pawn toward a target and shift
 * its mesh. The action ends in Stop, which Tick calls at the time limit and OnAnimEnd calls when
 * one of the animations finishes. Start refuses to run until SetOwner has supplied a pawn.
 */
#include "GloamCustomAction.h"

#include "GloamPawn.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_ENUM(ECustomAnimNode, GloamGame, "CANODE_FullBody", "CANODE_Overlay", "CANODE_UpperBody", "CANODE_Arms",
               "CANODE_Head", "CANODE_Face", "CANODE_Props", "CANODE_MAX")

IMPLEMENT_STRUCT(FCustomActionAnim, GloamGame) {
  PROPERTY(AnimName, CPF_Edit);
  PROPERTY(Node, CPF_Edit);
  PROPERTY(Value1, CPF_Edit);
  PROPERTY(Value2, CPF_Edit);
  PROPERTY(Value3, CPF_Edit);
  PROPERTY_INT(AnimFlags, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamCustomAction) {
  PROPERTY(Anims, CPF_Edit);
  PROPERTY(PlayMode, CPF_Edit);
  PROPERTY(Physics, CPF_Edit);
  PROPERTY(EndPhysics, CPF_Edit);
  PROPERTY(SavedPhysics, CPF_Transient);
  PROPERTY(SavedRootMotionMode, CPF_Transient);
  PROPERTY(SavedRootMotionRotationMode, CPF_Transient);
  PROPERTY(Duration, CPF_Edit);
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(BlendOutTime, CPF_Edit);
  PROPERTY(PawnValue, CPF_Edit);
  PROPERTY(Elapsed, CPF_Transient);
  PROPERTY(EventTargets);
  PROPERTY(EventNames);
  PROPERTY(TargetLocation);
  PROPERTY(TargetRotation);
  PROPERTY(MeshValues, CPF_Edit);
  PROPERTY(Owner, CPF_Transient);
  PROPERTY(Template, CPF_Transient);
  PROPERTY(mStopKind, CPF_Edit);
  PROPERTY(mInteractionKind, CPF_Edit);
  NATIVE(SetOwner);
}

namespace {

// The makers' package version from which entries have weights of their own.
constexpr INT FirstVersionWithWeights = 32;

void SetPawnPhysics(AGloamPawn* Pawn, BYTE Physics) {
  // A value of PHYS_MAX or above leaves the pawn's physics as it is.
  if (Physics < PHYS_MAX) Pawn->SetPhysics((EPhysics)Physics, nullptr, FVector(0.f, 0.f, 1.f));
}

// Where the pawn goes without a check for room: the action's place was chosen for it.
void PlacePawn(AGloamPawn* Pawn, const FVector& Location, const FRotator& Rotation) {
  if (UWorld* World = Pawn->GetWorld()) {
    World->FarMoveActor(Pawn, Location, FALSE, TRUE);
  } else {
    Pawn->Location = Location;
  }
  Pawn->SetRotation(Rotation);
}

}  // namespace

void UGloamCustomAction::SetOwner(AGloamPawn* _Owner) { Owner = _Owner; }

// Rolls a number from zero to the total weight and returns the first entry whose running sum
// exceeds it. With weights 1 and 3, a roll of 0.5 gives entry 0 and a roll of 1.0 gives entry 1.
// When no sum exceeds the roll, as with weights that are all zero, the last entry is returned.
INT UGloamCustomAction::PickWeighted() const {
  if (Anims.Num() < 2) return 0;
  INT Total = 0;
  for (const FCustomActionAnim& Anim : Anims) Total += Anim.Weight;
  const FLOAT Pick = (FLOAT)appRand() / 32767.f * (FLOAT)Total;
  INT Sum = 0;
  for (INT i = 0; i < Anims.Num(); ++i) {
    Sum += Anims[i].Weight;
    if ((FLOAT)Sum > Pick) return i;
  }
  return Anims.Num() - 1;
}

UBOOL UGloamCustomAction::Start(INT _Index) {
  if (!Owner || Anims.Num() == 0) return FALSE;
  UBOOL bStarted = FALSE;
  UBOOL bLoop = FALSE;
  UBOOL bSingle = FALSE;
  if (PlayMode == CUSTOMACTION_ModeRandom) {
    // An index of -1 asks for a weighted pick; another value must be a valid entry.
    const INT Index = _Index == -1 ? PickWeighted() : _Index;
    if (!Anims.IsValidIndex(Index)) return FALSE;
    const FCustomActionAnim& Anim = Anims[Index];
    bStarted = Owner->PlayCustomAnim(Anim) != 0;
    bLoop = (Anim.AnimFlags & CUSTOMANIM_Loop) != 0;
    // A lone overlay entry leaves the root motion modes alone. In the other play mode this stays
    // FALSE, even if all the entries are overlays.
    bSingle = Anim.Node == CANODE_Overlay;
  } else {
    for (const FCustomActionAnim& Anim : Anims) {
      if (Owner->PlayCustomAnim(Anim) != 0) bStarted = TRUE;
      if (Anim.AnimFlags & CUSTOMANIM_Loop) bLoop = TRUE;
    }
  }
  // Nothing on the pawn has been changed by the action's own settings yet, so a failed start needs
  // no undoing.
  if (!bStarted) return FALSE;

  Elapsed = 0.f;
  if (USkeletalMeshComponent* Mesh = Owner->Mesh) {
    // Stored for an overlay entry too, because Stop writes both modes back whatever was played.
    SavedRootMotionMode = Mesh->RootMotionMode;
    SavedRootMotionRotationMode = Mesh->RootMotionRotationMode;
    if (!bSingle) {
      // A loop moves the mesh in place and turns the pawn; a one-off plays without root motion.
      Mesh->RootMotionMode = bLoop ? RMM_Translate : RMM_Ignore;
      Mesh->RootMotionRotationMode = bLoop ? RMRM_RotateActor : RMRM_Ignore;
    }
  }
  if (Flags & CUSTOMACTION_PawnOptionOff) Owner->mbCustomActionOption = 0;
  // A blend time of 0.1 or less counts as not set. If just one of the two is set, the pawn's
  // default fills in the other.
  if (BlendInTime > 0.1f || BlendOutTime > 0.1f) {
    Owner->SetCustomAnimBlendTimes(BlendInTime > 0.1f ? BlendInTime : Owner->mDefaultCustomAnimBlendInTime,
                                   BlendOutTime > 0.1f ? BlendOutTime : Owner->mDefaultCustomAnimBlendOutTime);
  }
  if (Physics != CUSTOMACTION_KeepPhysics) {
    // Stored under the same condition that Stop tests before it reads the value back.
    SavedPhysics = Owner->Physics;
    SetPawnPhysics(Owner, Physics);
  }
  Owner->mCustomActionValue = PawnValue;
  if (Flags & CUSTOMACTION_NoFootIK) Owner->SetFootIKActivation(0.f);
  return TRUE;
}

// Takes the largest play length less Value3 among the entries that are playing on watched nodes.
// Zero means that none of them is left to set the pace, and Tick then jumps to the end state.
// Owner must be set.
FLOAT UGloamCustomAction::GetGlideLength() const {
  FLOAT Longest = 0.f;
  for (const FCustomActionAnim& Anim : Anims) {
    if (Anim.Node >= CANODE_NumWatched) continue;
    const FGloamCustomAnimSlot* Slot = Owner->GetPlayingCustomAnim(Anim.Node, Anim.AnimName);
    if (Slot) Longest = Max(Longest, Slot->PlayLength - Anim.Value3);
  }
  return Longest;
}

void UGloamCustomAction::Tick(FLOAT _DeltaTime) {
  Elapsed += _DeltaTime;
  // A duration of zero means no time limit; the action then runs until Stop is called from
  // elsewhere.
  if (Duration != 0.f && Duration < Elapsed) {
    Stop();
    return;
  }
  if (!Owner || !(Flags & (CUSTOMACTION_MoveToTarget | CUSTOMACTION_BlendMeshValues))) return;
  const FLOAT Length = GetGlideLength();
  USkeletalMeshComponent* Mesh = Owner->Mesh;
  if (Length > 1e-5f) {
    // The part of the remaining way to cover in this frame: 0.1 s of a 0.5 s length gives 0.2, a
    // fifth of what is left.
    const FLOAT Share = _DeltaTime / Length;
    if ((Flags & CUSTOMACTION_BlendMeshValues) && Mesh) {
      Mesh->SetTranslation(Mesh->Translation + (MeshValues - Mesh->Translation) * Share);
    }
    if (Flags & CUSTOMACTION_MoveToTarget) {
      const FVector Remaining = TargetLocation - Owner->Location;
      if (Owner->Physics != PHYS_None) {
        // With physics on, the pawn is steered by acceleration instead of being placed. For 100
        // units left, a length of 0.5 s, a speed of 150 and a frame of 0.1 s, the speed needed is
        // 200 and the acceleration (200 - 150) / 0.1 = 500.
        Owner->Acceleration = _DeltaTime > 0.f ? (Remaining / Length - Owner->Velocity) / _DeltaTime : FVector();
      } else {
        PlacePawn(Owner, Owner->Location + Remaining * Share, Owner->Rotation);
      }
      // Normalizing makes each axis turn the short way round.
      const FRotator Turn = (TargetRotation - Owner->Rotation).GetNormalized();
      // Each axis toward zero, so that the turn never overshoots.
      const FRotator Step(appTrunc((FLOAT)Turn.Pitch * Share), appTrunc((FLOAT)Turn.Yaw * Share),
                          appTrunc((FLOAT)Turn.Roll * Share));
      Owner->SetRotation(Owner->Rotation + Step);
    }
    return;
  }
  // Nothing left playing: straight to the end.
  if ((Flags & CUSTOMACTION_BlendMeshValues) && Mesh) Mesh->SetTranslation(MeshValues);
  if (Flags & CUSTOMACTION_MoveToTarget) {
    PlaceAtTarget();
    Owner->Velocity = FVector();
    Owner->Acceleration = FVector();
  }
}

void UGloamCustomAction::PlaceAtTarget() { PlacePawn(Owner, TargetLocation, TargetRotation); }

void UGloamCustomAction::Stop() {
  if (!Owner) return;
  AGloamPawn* Pawn = Owner;
  for (const FCustomActionAnim& Anim : Anims) Pawn->StopCustomAnim(Anim);
  if (USkeletalMeshComponent* Mesh = Pawn->Mesh) {
    Mesh->RootMotionMode = (ERootMotionMode)SavedRootMotionMode;
    Mesh->RootMotionRotationMode = (ERootMotionRotationMode)SavedRootMotionRotationMode;
  }
  // An explicit end physics wins over the stored one; if neither setting is used, the physics is
  // not touched.
  if (EndPhysics != CUSTOMACTION_KeepPhysics) {
    SetPawnPhysics(Pawn, EndPhysics);
  } else if (Physics != CUSTOMACTION_KeepPhysics) {
    SetPawnPhysics(Pawn, SavedPhysics);
  }
  Pawn->mCustomActionValue = Pawn->GetClass()->GetDefaultObject<AGloamPawn>()->mCustomActionValue;
  // The mesh and the pawn are set to their end values here, so an action stopped early still
  // finishes in place.
  if ((Flags & CUSTOMACTION_BlendMeshValues) && Pawn->Mesh) Pawn->Mesh->SetTranslation(MeshValues);
  if (Flags & CUSTOMACTION_MoveToTarget) PlaceAtTarget();
  if (Flags & CUSTOMACTION_PawnOptionOff) Pawn->mbCustomActionOption = 1;
  if (Flags & CUSTOMACTION_NoFootIK) Pawn->SetFootIKActivation(1.f);
  // Called last, so that the pawn hears of the end with its state already put back.
  Pawn->OnCustomActionEnded(this);
}

// The first entry that matches both node and name ends the whole action, even if other entries are
// still playing.
void UGloamCustomAction::OnAnimEnd(BYTE _Node, FName _AnimName) {
  for (const FCustomActionAnim& Anim : Anims) {
    if (Anim.Node == _Node && Anim.AnimName == _AnimName) {
      Stop();
      return;
    }
  }
}

// Also turns on the move flag, so calling this is enough to make Tick and Stop use the target.
void UGloamCustomAction::SetTargetTransform(const FVector& _Location, const FRotator& _Rotation) {
  TargetLocation = _Location;
  TargetRotation = _Rotation;
  Flags |= CUSTOMACTION_MoveToTarget;
}

// Replaces the old random mode value on load, since Start compares with the new one alone. The
// edit handler below does the same for a value picked in the editor.
void UGloamCustomAction::PostLoad() {
  Super::PostLoad();
  if (PlayMode == CUSTOMACTION_ModeRandomOld) PlayMode = CUSTOMACTION_ModeRandom;
}

void UGloamCustomAction::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  if (PlayMode == CUSTOMACTION_ModeRandomOld) PlayMode = CUSTOMACTION_ModeRandom;
}

void UGloamCustomAction::BeginDestroy() {
  EventTargets.Empty();
  EventNames.Empty();
  Super::BeginDestroy();
}

void UGloamCustomAction::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Runs after the base class has read the entries. Equal weights give each entry of an older
  // package the same chance.
  if (Ar.IsLoading() && Ar.LicenseeVer() < FirstVersionWithWeights) {
    for (FCustomActionAnim& Anim : Anims) Anim.Weight = 1;
  }
}
