// Matinee's interpolation action and its move track.
#include "UnInterp.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnPawn.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

// Plays a timeline on actors. InitInterp builds one group instance for each group and linked
// actor, with one track instance per track at the same index, and the loops here rely on that
// pairing. While it plays, UpdateOp advances Position and SetPosition hands it to each track's
// UpdateTrack, which moves the actor or runs the keys just passed. DeActivated releases the
// instances, so the next activation builds them anew from the actors linked by then.
IMPLEMENT_ENUM(EInterpTrackMoveFrame, Engine, "IMF_World", "IMF_RelativeToInitial", "IMF_MAX")
IMPLEMENT_STRUCT(FInterpMoveKey, Engine) {
  PROPERTY(Time);
  PROPERTY(Location);
  PROPERTY(Rotation);
}
IMPLEMENT_CLASS(UInterpTrack) { PROPERTY_BOOL(bDisableTrack, CPF_Edit); }
IMPLEMENT_CLASS(UInterpAction) {}
IMPLEMENT_CLASS(UInterpTrackInst) {}
IMPLEMENT_CLASS(UInterpTrackInstMove) { PROPERTY(InitialQuat, CPF_Transient); }
IMPLEMENT_CLASS(UInterpTrackMove) {
  PROPERTY(Keys, CPF_Edit);
  PROPERTY(MoveFrame, CPF_Edit);
}
IMPLEMENT_STRUCT(FAnimControlTrackKey, Engine) {
  PROPERTY(StartTime);
  PROPERTY(AnimSeqName);
}
IMPLEMENT_CLASS(UInterpTrackInstAnimControl) {}
IMPLEMENT_CLASS(UInterpTrackAnimControl) {
  PROPERTY(SlotName, CPF_Edit);
  PROPERTY(AnimSeqs, CPF_Edit);
}
IMPLEMENT_STRUCT(FInterpActionKey, Engine) {
  PROPERTY(Time);
  PROPERTY(Action);
}
IMPLEMENT_CLASS(UInterpTrackInstAction) { PROPERTY(LastUpdatePosition, CPF_Transient); }
IMPLEMENT_CLASS(UInterpTrackFloatBase) { PROPERTY(FloatTrack, CPF_Edit); }
IMPLEMENT_CLASS(UInterpTrackFloatParticleParam) { PROPERTY(ParamName, CPF_Edit); }
IMPLEMENT_CLASS(UInterpTrackInstFloatParticleParam) { PROPERTY(ResetFloat, CPF_Transient); }

FLOAT UInterpTrackFloatBase::EvalFloat(FLOAT Position) const {
  return FloatTrack.Num() > 0 ? UCurve::EvalKeys(FloatTrack, GetEvalTime(Position)) : 0.f;
}

IMPLEMENT_CLASS(UInterpTrackAction) {
  PROPERTY(ActionKeys, CPF_Edit);
  PROPERTY(PreviewSkelMesh, CPF_Edit);
}
IMPLEMENT_CLASS(UInterpGroup) {
  PROPERTY(GroupName, CPF_Edit);
  PROPERTY(InterpTracks, CPF_Edit);
}
IMPLEMENT_CLASS(UInterpGroupInst) {
  PROPERTY(Group);
  PROPERTY(GroupActor);
  PROPERTY(TrackInst);
}
IMPLEMENT_CLASS(UInterpGroupAI) {}
IMPLEMENT_STRUCT(FDirectorTrackCut, Engine) {
  PROPERTY(Time);
  PROPERTY(TargetCamGroup);
}
IMPLEMENT_CLASS(UInterpTrackDirector) { PROPERTY(CutTrack, CPF_Edit); }
IMPLEMENT_CLASS(UInterpGroupDirector) {}
IMPLEMENT_CLASS(UInterpGroupInstAI) {}
IMPLEMENT_CLASS(UInterpData) {
  PROPERTY(InterpLength, CPF_Edit);
  PROPERTY(InterpGroups, CPF_Edit);
  PROPERTY_INT(InterpDataFlags, CPF_Transient);
}

// Gives the first track of TrackClass that has keys, in list order. Keys are looked for only in
// the four kinds tested here, so a track of another kind is passed over whatever it holds.
UInterpTrack* UInterpGroup::FindFirstKeyedTrack(UClass* TrackClass) const {
  for (UInterpTrack* Track : InterpTracks) {
    if (!Track || !TrackClass || !Track->IsA(TrackClass)) continue;
    if (const UInterpTrackMove* Move = Cast<UInterpTrackMove>(Track); Move && Move->Keys.Num() > 0) return Track;
    if (const UInterpTrackAnimControl* Anim = Cast<UInterpTrackAnimControl>(Track); Anim && Anim->AnimSeqs.Num() > 0) return Track;
    if (const UInterpTrackDirector* Director = Cast<UInterpTrackDirector>(Track); Director && Director->CutTrack.Num() > 0) return Track;
    if (const UInterpTrackAction* Action = Cast<UInterpTrackAction>(Track); Action && Action->ActionKeys.Num() > 0) return Track;
  }
  return nullptr;
}

UInterpTrackDirector* UInterpGroupDirector::GetDirectorTrack() const {
  for (UInterpTrack* Track : InterpTracks) {
    if (UInterpTrackDirector* Director = Cast<UInterpTrackDirector>(Track)) return Director;
  }
  return nullptr;
}

UInterpGroup* UInterpData::FindGroupByName(FName Name) const {
  for (UInterpGroup* Group : InterpGroups) {
    if (Group && Group->GroupName == Name) return Group;
  }
  return nullptr;
}

// The first director group settles the answer: when it has no director track the result is null,
// though a later group may have one.
UInterpTrackDirector* UInterpData::FindDirectorTrack() const {
  for (UInterpGroup* Group : InterpGroups) {
    if (const UInterpGroupDirector* Director = Cast<UInterpGroupDirector>(Group)) return Director->GetDirectorTrack();
  }
  return nullptr;
}
IMPLEMENT_CLASS(USeqAct_Interp) {
  PROPERTY(InterpData, CPF_Edit);
  PROPERTY(PlayRate, CPF_Edit);
  PROPERTY(Position, CPF_Transient);
  PROPERTY_BOOL(bIsPlaying, CPF_Transient);
  PROPERTY(GroupInst, CPF_Transient);
}

UBOOL UInterpTrackMove::GetLocationAtTime(const UInterpTrackInstMove* Inst, FLOAT Time, FVector& OutLocation,
                                          FRotator& OutRotation) const {
  if (Keys.Num() == 0) return FALSE;
  // Next becomes the first key later than Time, so the keys have to be in rising time order. A
  // Time equal to a key's time belongs to the stretch that begins there.
  INT Next = 0;
  while (Next < Keys.Num() && Keys[Next].Time <= Time) ++Next;
  FVector Location;
  FRotator Rotation;
  if (Next == 0 || Next == Keys.Num()) {
    const FInterpMoveKey& Key = Keys[Next == 0 ? 0 : Keys.Num() - 1];
    Location = Key.Location;
    Rotation = Key.Rotation;
  } else {
    const FInterpMoveKey& A = Keys[Next - 1];
    const FInterpMoveKey& B = Keys[Next];
    const FLOAT Span = B.Time - A.Time;
    const FLOAT Alpha = Span > 0.f ? Clamp((Time - A.Time) / Span, 0.f, 1.f) : 1.f;
    Location = A.Location + (B.Location - A.Location) * Alpha;
    // Turns along the normalized difference, the shorter way round: in units of 65536 to the turn,
    // from 65000 to 500 is a step of 1036, not -64500, so an Alpha of 0.5 gives 65518.
    auto Axis = [Alpha](INT From, INT To) {
      return From + appTrunc((FLOAT)FRotator::NormalizedAxisDelta(To, From) * Alpha);
    };
    Rotation = FRotator(Axis(A.Rotation.Pitch, B.Rotation.Pitch), Axis(A.Rotation.Yaw, B.Rotation.Yaw),
                        Axis(A.Rotation.Roll, B.Rotation.Roll));
  }
  // Relative keys are laid out in the frame the actor had when its instance was made. Without an
  // instance there is no such frame, and the keys are taken as they stand.
  if (MoveFrame == IMF_RelativeToInitial && Inst) {
    Location = Inst->InitialTM.TransformFVector(Location);
    Rotation = (Inst->InitialQuat * Rotation.Quaternion()).Rotator();
  }
  OutLocation = Location;
  OutRotation = Rotation;
  return TRUE;
}

void UInterpTrackMove::UpdateTrack(FLOAT NewPosition, UInterpTrackInst* TrInst, UBOOL bJump) {
  AActor* Actor = TrInst ? TrInst->GetGroupActor() : nullptr;
  if (!Actor || Actor->IsPendingKillActor() || Actor->IsA(APawn::StaticClass())) return;
  UWorld* World = Actor->GetWorld();
  FVector Location;
  FRotator Rotation;
  if (!World || !GetLocationAtTime(Cast<UInterpTrackInstMove>(TrInst), GetEvalTime(NewPosition), Location, Rotation)) {
    return;
  }
  if (Location == Actor->Location && Rotation == Actor->Rotation) return;
  if (bJump) {
    World->FarMoveActor(Actor, Location, FALSE, TRUE);
    Actor->SetRotation(Rotation);
  } else {
    FCheckResult Hit(1.f);
    World->MoveActor(Actor, Location - Actor->Location, Rotation, 0, Hit);
  }
  Actor->InterpolationMoved();
}

// The group instance has to be the outer: GetGroupActor and GetOwningGroup find the actor and the
// group through it.
UInterpTrackInst* UInterpTrackAnimControl::CreateTrackInst(UInterpGroupInst* GroupInst) {
  return ConstructObject<UInterpTrackInstAnimControl>(GroupInst);
}

UInterpTrackInst* UInterpTrackAction::CreateTrackInst(UInterpGroupInst* GroupInst) {
  return ConstructObject<UInterpTrackInstAction>(GroupInst);
}

void UInterpTrackAction::UpdateTrack(FLOAT NewPosition, UInterpTrackInst* TrInst, UBOOL bJump) {
  UInterpTrackInstAction* Inst = Cast<UInterpTrackInstAction>(TrInst);
  if (!Inst) return;
  const FLOAT Last = Inst->LastUpdatePosition;
  // Stored before the early return, so that moving back only resets the mark and the keys run
  // again when play passes them once more.
  Inst->LastUpdatePosition = NewPosition;
  if (NewPosition <= Last) return;
  for (const FInterpActionKey& Key : ActionKeys) {
    if (!Key.Action || Key.Time <= Last || Key.Time > NewPosition) continue;
    if (bJump) {
      Key.Action->ExecuteSkipped(this, Inst);
    } else {
      Key.Action->Execute(this, Inst);
    }
  }
}

namespace {

UInterpGroup* GetOwningGroup(const UInterpTrackInst* TrackInst) {
  const UInterpGroupInst* GroupInst = Cast<UInterpGroupInst>(TrackInst->GetOuter());
  return GroupInst ? GroupInst->Group : nullptr;
}

}  // namespace

void UInterpTrackInstAnimControl::InitTrackInst(UInterpTrack* /*Track*/) {
  AActor* Actor = GetGroupActor();
  if (!Actor) return;
  // Before play, in the editor, the matinee only previews.
  if (GIsEditor && !(GWorld && GWorld->HasBegunPlay())) {
    Actor->PreviewBeginAnimControl(GetOwningGroup(this));
  } else {
    Actor->MAT_BeginAnimControl(GetOwningGroup(this));
  }
}

void UInterpTrackInstAnimControl::TermTrackInst(UInterpTrack* /*Track*/) {
  if (AActor* Actor = GetGroupActor()) Actor->MAT_FinishAnimControl(GetOwningGroup(this));
}

UInterpGroupInst* USeqAct_Interp::AddGroupActor(UInterpGroup* Group, AActor* Actor) {
  if (!Group || !InterpData || !InterpData->InterpGroups.ContainsItem(Group)) return nullptr;
  UInterpGroupInst* Inst = Group->IsA(UInterpGroupAI::StaticClass()) ? ConstructObject<UInterpGroupInstAI>(this)
                                                                      : ConstructObject<UInterpGroupInst>(this);
  Inst->Group = Group;
  Inst->GroupActor = Actor;
  for (UInterpTrack* Track : Group->InterpTracks) {
    UInterpTrackInst* TrackInst = nullptr;
    if (Cast<UInterpTrackMove>(Track)) {
      UInterpTrackInstMove* MoveInst = ConstructObject<UInterpTrackInstMove>(Inst);
      // The pose at this moment is the frame that relative move keys are measured from, so it is
      // taken before a track can move the actor.
      if (Actor) {
        MoveInst->InitialTM = FRotationTranslationMatrix(Actor->Rotation, Actor->Location);
        MoveInst->InitialQuat = Actor->Rotation.Quaternion();
      }
      TrackInst = MoveInst;
    } else if (Track) {
      TrackInst = Track->CreateTrackInst(Inst);
    }
    // Null entries are added too: skipping one would shift the later instances against their
    // tracks.
    Inst->TrackInst.AddItem(TrackInst);
  }
  // Listed before the tracks start, so a track instance that looks for its group while
  // initialising finds it complete.
  GroupInst.AddItem(Inst);
  for (INT i = 0; i < Inst->TrackInst.Num(); ++i) {
    if (Inst->TrackInst[i]) {
      Inst->TrackInst[i]->InitTrackInst(Group->InterpTracks[i]);
      Inst->TrackInst[i]->SaveActorState(Group->InterpTracks[i]);
    }
  }
  return Inst;
}

// Gives the first instance for Actor. The null test keeps a null Actor from matching the instances
// of groups without one.
UInterpGroupInst* USeqAct_Interp::FindGroupInst(const AActor* Actor) const {
  if (!Actor) return nullptr;
  for (UInterpGroupInst* Inst : GroupInst) {
    if (Inst && Inst->GroupActor == Actor) return Inst;
  }
  return nullptr;
}

// Takes a group's actors from the variables linked under the group's name. Old instances go first,
// so calling it twice does not drive an actor by two sets of them.
void USeqAct_Interp::InitInterp() {
  ReleaseGroupInsts();
  if (!InterpData) return;
  for (UInterpGroup* Group : InterpData->InterpGroups) {
    if (!Group) continue;
    TArray<UObject*> Objects;
    GetObjectVars(Objects, *Group->GroupName.ToString());
    UBOOL bAnyActor = FALSE;
    for (UObject* Object : Objects) {
      if (AActor* Actor = Cast<AActor>(Object)) {
        AddGroupActor(Group, Actor);
        bAnyActor = TRUE;
      }
    }
    // Tracks that need no actor, such as an action track, still have to run, so the group gets one
    // instance anyway.
    if (!bAnyActor) AddGroupActor(Group, nullptr);
  }
}

void USeqAct_Interp::TermInterp() { ReleaseGroupInsts(); }

// Only sets flags: the next UpdateOp returns TRUE, and the op loop then calls DeActivated, which
// releases the instances.
void USeqAct_Interp::Stop() {
  bIsPlaying = 0;
  bAborted = 1;
}

// Undoes AddGroupActor in reverse: state is restored before the track instance ends, as it was
// saved after the instance began.
void USeqAct_Interp::ReleaseGroupInsts() {
  for (UInterpGroupInst* Inst : GroupInst) {
    if (!Inst || !Inst->Group) continue;
    for (INT i = 0; i < Inst->TrackInst.Num() && i < Inst->Group->InterpTracks.Num(); ++i) {
      if (!Inst->TrackInst[i]) continue;
      Inst->TrackInst[i]->RestoreActorState(Inst->Group->InterpTracks[i]);
      Inst->TrackInst[i]->TermTrackInst(Inst->Group->InterpTracks[i]);
    }
  }
  GroupInst.Empty();
}

void USeqAct_Interp::Activated() {
  Super::Activated();
  // Its groups drive their actors while it plays.
  if (GroupInst.Num() == 0) InitInterp();
  Position = 0.f;
  bIsPlaying = 1;
}

AActor* UInterpTrackInst::GetGroupActor() const {
  const UInterpGroupInst* GroupInst = Cast<UInterpGroupInst>(GetOuter());
  return GroupInst ? GroupInst->GroupActor : nullptr;
}

void USeqAct_Interp::SetPosition(FLOAT NewPosition, UBOOL bJump) {
  const FLOAT Length = InterpData ? InterpData->InterpLength : 0.f;
  Position = Clamp(NewPosition, 0.f, Length);
  for (UInterpGroupInst* Inst : GroupInst) {
    if (!Inst || !Inst->Group) continue;
    for (INT i = 0; i < Inst->Group->InterpTracks.Num() && i < Inst->TrackInst.Num(); ++i) {
      UInterpTrack* Track = Inst->Group->InterpTracks[i];
      if (Track && Inst->TrackInst[i]) Track->UpdateTrack(Position, Inst->TrackInst[i], bJump);
    }
  }
}

UBOOL USeqAct_Interp::UpdateOp(FLOAT DeltaTime) {
  if (!bIsPlaying) return TRUE;
  const FLOAT Length = InterpData ? InterpData->InterpLength : 0.f;
  // Capped at the end, so the last update lands on it exactly and keys placed there still run:
  // with a length of 5, from 4.9 a step of 0.2 gives 5, not 5.1. That same update then returns
  // TRUE.
  SetPosition(Min(Position + DeltaTime * PlayRate, Length), FALSE);
  if (Position < Length) return FALSE;
  bIsPlaying = 0;
  return TRUE;
}

// The flag goes through a UBOOL since a reference cannot bind to a bit field. The order of the
// values is the saved format.
void USeqAct_Interp::SerializeCheckpointExtension(FArchive& Ar) {
  Super::SerializeCheckpointExtension(Ar);
  Ar << Position;
  UBOOL bPlaying = bIsPlaying;
  Ar << bPlaying;
  if (Ar.IsLoading()) {
    // A NaN or infinite position would spoil the arithmetic of later steps, so play resumes from
    // the start instead.
    if (!appIsFinite(Position)) Position = 0.f;
    bIsPlaying = bPlaying ? 1 : 0;
  }
}

void USeqAct_Interp::DeActivated() {
  bIsPlaying = 0;
  // Its actors stay where it left them; they are theirs again.
  TermInterp();
  Super::DeActivated();
}

// Searches the playing actions for a move track that applies to Actor and gives the first it
// finds; on FALSE the outputs are untouched. Each call walks the action objects afresh, so its
// cost grows with their number.
UBOOL USeqAct_Interp::FindInterpMoveTrack(const AActor* Actor, USeqAct_Interp*& OutAction,
                                          UInterpTrackMove*& OutTrack, UInterpTrackInstMove*& OutInst) {
  if (!Actor) return FALSE;
  for (TObjectIterator<USeqAct_Interp> It; It; ++It) {
    USeqAct_Interp* Action = *It;
    if (!Action->bIsPlaying || Action->IsPendingKill()) continue;
    UInterpGroupInst* Inst = Action->FindGroupInst(Actor);
    if (!Inst || !Inst->Group) continue;
    for (INT i = 0; i < Inst->Group->InterpTracks.Num() && i < Inst->TrackInst.Num(); ++i) {
      UInterpTrackMove* Track = Cast<UInterpTrackMove>(Inst->Group->InterpTracks[i]);
      UInterpTrackInstMove* TrackInst = Cast<UInterpTrackInstMove>(Inst->TrackInst[i]);
      if (Track && TrackInst) {
        OutAction = Action;
        OutTrack = Track;
        OutInst = TrackInst;
        return TRUE;
      }
    }
  }
  return FALSE;
}
