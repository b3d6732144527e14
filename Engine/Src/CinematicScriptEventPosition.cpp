// Cinematic script-event positions: points that follow their animation or camera sources in the
// editor, and their drawing.
#include "CinematicScriptEventPosition.h"

#include "UnAnimSequence.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnGC.h"
#include "UnHook.h"
#include "UnInterp.h"
#include "UnMap.h"
#include "UnWorld.h"

// mAnim is transient, so a saved point carries its animation as mAnimSet plus mAnimId.
// PostEditChangeProperty fills that pair when mAnim is edited, and PostLoad turns it back into the
// pointer. The three saved fields lack CPF_Edit because they follow mAnim.
IMPLEMENT_STRUCT(FCinematicScriptEventPoint, Engine) {
  PROPERTY(mPosition, CPF_Edit);
  PROPERTY(mRotation, CPF_Edit);
  PROPERTY(mAnimSet);
  PROPERTY(mAnimId);
  PROPERTY(mAnimName);
  PROPERTY(mAnim, CPF_Edit | CPF_Transient);
  PROPERTY(mActor, CPF_Edit);
  PROPERTY(mHeightOffset, CPF_Edit);
}

IMPLEMENT_CLASS(ACinematicScriptEventPosition) {
  PROPERTY(mPoints, CPF_Edit);
  PROPERTY_BOOL(mDirty, CPF_Transient);
  PROPERTY(mRenderingComponent, CPF_EditConst);
}

IMPLEMENT_CLASS(UCinematicScriptEventPositionRenderingComponent) {}

namespace {

// The Matinee of each camera actor asked about. Only a cache: it is emptied before every
// collection, so it never hands out a Matinee (or keys an actor) that was collected.
TMap<AActor*, USeqAct_Interp*>& MatineeCache() {
  // Both statics are set up on the first call, so the collection hook is added once, however often
  // the cache is asked for. The captureless lambda can reach Cache because it has static storage.
  static TMap<AActor*, USeqAct_Interp*> Cache;
  static const UBOOL bHooked = [] {
    GPreGarbageCollectHook.AddPermanent([] { Cache.Empty(); });
    return TRUE;
  }();
  (void)bHooked;
  return Cache;
}

// Point changes below this on every axis are noise of the sequence's data.
constexpr FLOAT PositionTolerance = 0.0001f;

// One axis reaching the tolerance is enough. A move of 0.00005 on every axis counts as unchanged,
// while 0.001 on Z alone counts as a change.
UBOOL PositionDiffers(const FVector& _A, const FVector& _B) {
  return Abs(_A.X - _B.X) >= PositionTolerance || Abs(_A.Y - _B.Y) >= PositionTolerance ||
         Abs(_A.Z - _B.Z) >= PositionTolerance;
}

}  // namespace

ACinematicScriptEventPosition::ACinematicScriptEventPosition() {
  mRenderingComponent = CreateComponent<UCinematicScriptEventPositionRenderingComponent>(TEXT("RenderingComponent0"));
  Components.AddItem(mRenderingComponent);
}

// Walks every loaded Matinee and takes the first whose object variables contain the actor. Only a
// success is cached, so an actor without a Matinee costs a full walk each time, but is found as
// soon as one refers to it.
USeqAct_Interp* ACinematicScriptEventPosition::FindMatineeForActor(AActor* _Actor) {
  if (!_Actor) return nullptr;
  TMap<AActor*, USeqAct_Interp*>& Cache = MatineeCache();
  if (USeqAct_Interp** Cached = Cache.Find(_Actor)) return *Cached;
  for (TObjectIterator<USeqAct_Interp> It; It; ++It) {
    USeqAct_Interp* Matinee = *It;
    if (Matinee->IsPendingKill() || Matinee->IsTemplate()) continue;
    TArray<UObject*> Objects;
    Matinee->GetObjectVars(Objects);
    if (Objects.ContainsItem(_Actor)) {
      Cache.Set(_Actor, Matinee);
      return Matinee;
    }
  }
  return nullptr;
}

void ACinematicScriptEventPosition::ForgetMatineeForActor(AActor* _Actor) { MatineeCache().Remove(_Actor); }

void ACinematicScriptEventPosition::EmptyMatineeCache() { MatineeCache().Empty(); }

// Pulls one point from its source. An animation wins over a camera actor when both are set, and a
// point with neither keeps its hand-placed values. An index out of range is ignored.
void ACinematicScriptEventPosition::UpdatePointFromSource(INT _Index) {
  if (!mPoints.IsValidIndex(_Index)) return;
  UBOOL bChanged = FALSE;
  {
    FCinematicScriptEventPoint& Point = mPoints[_Index];
    if (Point.mAnim) {
      const FVector& Translation = Point.mAnim->mReferenceTranslation;
      // The height offset applies to animation points only: a reference Z of 50 with an offset of
      // 88 puts the point at Z 138. A camera's place is taken as it is.
      const FVector NewPosition(Translation.X, Translation.Y, Translation.Z + Point.mHeightOffset);
      const FRotator NewRotation = Point.mAnim->mReferenceRotation.Rotator();
      // Comparing first keeps an unchanged point from dirtying the package through Modify() and
      // from broadcasting. Rotations have no tolerance: a difference of one unit counts.
      if (PositionDiffers(NewPosition, Point.mPosition) || NewRotation != Point.mRotation) {
        if (GIsEditor) Modify();
        mPoints[_Index].mPosition = NewPosition;
        mPoints[_Index].mRotation = NewRotation;
        bChanged = TRUE;
      }
    } else if (ACameraActor* Camera = Cast<ACameraActor>(Point.mActor)) {
      USeqAct_Interp* Matinee = FindMatineeForActor(Camera);
      if (!Matinee) return;
      // A Matinee that is not running gets its instance data for this question only.
      const UBOOL bInitialised = Matinee->GroupInst.Num() == 0;
      // Instance data made here must be torn down again below, while a Matinee that already had
      // group instances keeps them. That is why the flag is taken before InitInterp() fills
      // GroupInst.
      if (bInitialised) Matinee->InitInterp();
      if (UInterpGroupInst* GroupInst = Matinee->FindGroupInst(Camera); GroupInst && GroupInst->Group) {
        const TArray<UInterpTrack*>& Tracks = GroupInst->Group->InterpTracks;
        for (INT i = 0; i < Tracks.Num(); ++i) {
          UInterpTrackMove* Track = Cast<UInterpTrackMove>(Tracks[i]);
          // Track instances run parallel to the group's tracks, so the same index pairs them. The
          // index check covers a group whose instance array is shorter.
          UInterpTrackInstMove* TrackInst =
              GroupInst->TrackInst.IsValidIndex(i) ? Cast<UInterpTrackInstMove>(GroupInst->TrackInst[i]) : nullptr;
          if (!Track || !TrackInst) continue;
          if (GIsEditor) Modify();
          FVector Location;
          // Time 0 is asked, so the point shows where the camera starts. Unlike the animation
          // branch there is no comparison: any answer counts as a change and is broadcast in the
          // editor.
          FRotator Rotation;
          // A track without keys has no place to give.
          if (Track->GetLocationAtTime(TrackInst, 0.f, Location, Rotation)) {
            mPoints[_Index].mPosition = Location;
            mPoints[_Index].mRotation = Rotation;
            bChanged = TRUE;
          }
          // The first move track that has an instance decides, even when it has no keys; later
          // move tracks are not tried.
          break;
        }
      }
      if (bInitialised) Matinee->TermInterp();
    }
  }
  // Sent after the Matinee's temporary data is gone, so listeners don't see it half set up.
  // PostInitProperties does not forward this callback type, so the broadcast does not lead back
  // into OnCallback.
  if (bChanged && GIsEditor) GCallbackEvent.Broadcast(CINEMATIC_CALLBACK_PointsChanged, 0, this);
}

void ACinematicScriptEventPosition::UpdateAllPoints() {
  for (INT i = 0; i < mPoints.Num(); ++i) UpdatePointFromSource(i);
}

// A changed object only marks the actor dirty, and only if a point refers to it; the points are
// not recomputed. A refresh, or a map change with flag 1 in the editor, looks everything up again.
void ACinematicScriptEventPosition::OnCallback(INT _Type, DWORD _Flag, UObject* _Object) {
  if (_Type == CINEMATIC_CALLBACK_ObjectChanged) {
    if (!_Object) return;
    for (const FCinematicScriptEventPoint& Point : mPoints) {
      if (Point.mActor == _Object) {
        mDirty = 1;
        break;
      }
    }
    return;
  }
  const UBOOL bRefresh = _Type == CINEMATIC_CALLBACK_Refresh ||
                         (_Type == CINEMATIC_CALLBACK_MapChange && _Flag == 1 && GIsEditor && GWorld);
  if (!bRefresh) return;
  // The cache has to go before the update, or cameras would be answered with the Matinee found
  // before the refresh.
  EmptyMatineeCache();
  mDirty = 1;
  UpdateAllPoints();
}

void ACinematicScriptEventPosition::PostInitProperties() {
  Super::PostInitProperties();
  // Templates hold defaults and have no place in a world, so they don't listen.
  if (IsTemplate()) return;
  // The lambda holds a bare this, so the registration must not outlive the actor; BeginDestroy
  // resets it.
  mCallbackRegistration = GCallbackEvent.Add([this](INT _Type, DWORD _Flag, UObject* _Object) {
    if (_Type == CINEMATIC_CALLBACK_MapChange || _Type == CINEMATIC_CALLBACK_Refresh ||
        _Type == CINEMATIC_CALLBACK_ObjectChanged) {
      OnCallback(_Type, _Flag, _Object);
    }
  });
}

void ACinematicScriptEventPosition::PostLoad() {
  for (FCinematicScriptEventPoint& Point : mPoints) {
    if (!Point.mAnimSet) continue;
    for (UAnimSequence* Sequence : Point.mAnimSet->Sequences) {
      // Sequences are matched by their id, not by mAnimName, so a renamed sequence is still found.
      // Without a match mAnim is left as it was.
      if (Sequence && Sequence->mSequenceId == Point.mAnimId) {
        Point.mAnim = Sequence;
        break;
      }
    }
  }
  Super::PostLoad();
}

void ACinematicScriptEventPosition::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  if (const UProperty* Property = PropertyChangedEvent.Property) {
    const FName Name = Property->GetFName();
    const INT Index = PropertyChangedEvent.GetArrayIndex(TEXT("mPoints"));
    if (Name == FName(TEXT("mAnim")) && mPoints.IsValidIndex(Index)) {
      Modify();
      FCinematicScriptEventPoint& Point = mPoints[Index];
      if (UAnimSequence* Sequence = Point.mAnim) {
        // The set is the sequence's outer. These three fields must change together with mAnim,
        // since they are what the next load sees of the choice.
        Point.mAnimSet = Cast<UAnimSet>(Sequence->GetOuter());
        Point.mAnimName = Sequence->SequenceName;
        Point.mAnimId = Sequence->mSequenceId;
      } else {
        Point.mAnimSet = nullptr;
        Point.mAnimName = NAME_None;
        Point.mAnimId = FGuid();
      }
      mDirty = 1;
    } else if (Name == FName(TEXT("mActor")) && mPoints.IsValidIndex(Index)) {
      // By now mActor holds the newly chosen actor. Dropping its cached Matinee makes the update
      // below search again.
      if (mPoints[Index].mActor) ForgetMatineeForActor(mPoints[Index].mActor);
      mDirty = 1;
    }
    // A position or rotation typed by hand must stand, so those two edits skip the update that
    // would overwrite them from the source.
    if (Name != FName(TEXT("mPosition")) && Name != FName(TEXT("mRotation"))) UpdateAllPoints();
  }
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

void ACinematicScriptEventPosition::BeginDestroy() {
  // Unregistering comes first, so no callback reaches the actor while the rest of its destruction
  // runs.
  mCallbackRegistration.Reset();
  Super::BeginDestroy();
}

// ----------------------------------------------------------------------------------------------

UCinematicScriptEventPositionRenderingComponent::UCinematicScriptEventPositionRenderingComponent() {
  // Drawn only: it takes no part in collision.
  CollideActors = 0;
  BlockActors = 0;
  BlockZeroExtent = 0;
  BlockNonZeroExtent = 0;
}

void UCinematicScriptEventPositionRenderingComponent::UpdateBounds() {
  const ACinematicScriptEventPosition* Position = Cast<ACinematicScriptEventPosition>(GetOwner());
  if (!Position) {
    Bounds = FBoxSphereBounds(FVector(), FVector(), 0.f);
    return;
  }
  const FMatrix OwnerToWorld = Position->LocalToWorld();
  // Starting from the actor's own location keeps the box valid without points: it is then a single
  // spot, which the expansion by 50 turns into a cube 100 units on a side.
  FBox Box(Position->Location, Position->Location);
  for (const FCinematicScriptEventPoint& Point : Position->mPoints) Box += OwnerToWorld.TransformFVector(Point.mPosition);
  Box = Box.ExpandBy(50.f);
  Bounds = FBoxSphereBounds(Box);
}

FPrimitiveSceneProxy* UCinematicScriptEventPositionRenderingComponent::CreateSceneProxy() {
  return new FCinematicScriptEventPositionSceneProxy(this);
}

FCinematicScriptEventPositionSceneProxy::FCinematicScriptEventPositionSceneProxy(
    const UCinematicScriptEventPositionRenderingComponent* _Component)
    : FPrimitiveSceneProxy(_Component), mComponent(_Component) {}

void FCinematicScriptEventPositionSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View,
                                                                  UINT _DPGIndex, DWORD _Flags) {
  const ACinematicScriptEventPosition* Position =
      mComponent ? Cast<ACinematicScriptEventPosition>(mComponent->GetOwner()) : nullptr;
  if (_PDI && Position) {
    const FMatrix OwnerToWorld = Position->LocalToWorld();
    const FLinearColor SphereColor(FColor(15, 220, 220, 255));
    const FLinearColor ArrowColor(FColor(255, 255, 0, 255));
    // The float just above 120.
    const FLOAT ArrowLength = 120.00001f;
    for (const FCinematicScriptEventPoint& Point : Position->mPoints) {
      // Points are stored relative to the actor. With row vectors the left matrix applies first,
      // so the point's own rotation and offset come before the actor's transform.
      const FMatrix PointToWorld = FRotationTranslationMatrix(Point.mRotation, Point.mPosition) * OwnerToWorld;
      DrawWireSphere(_PDI, PointToWorld.GetOrigin(), SphereColor, 100.f, 36, SDPG_World);
      DrawDirectionalArrow(_PDI, PointToWorld, ArrowColor, ArrowLength, 10.f, SDPG_World);
    }
  }
  FPrimitiveSceneProxy::DrawDynamicElements(_PDI, _View, _DPGIndex, _Flags);
}
