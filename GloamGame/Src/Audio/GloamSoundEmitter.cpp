/*
 * Implements placed sound emitters: a plain one, one that follows a spline and one that stands for
 * a group. The plain emitter passes play and stop to its audio component and keeps its editor
 * sprite and radius sphere in step with the sound's settings. The spline emitter moves its sound
 * to the point on the curve nearest the listener. The grouped emitter collects the positions and
 * directions of its children, which join or leave through SetGroup.
 */
#include "GloamSoundEmitter.h"

#include "AkSoundAssets.h"
#include "GloamAudioComponent.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnCoreGlobals.h"
#include "UnPackage.h"
#include "UnPrimitiveComponent.h"
#include "UnRotator.h"
#include "UnSplineComponent.h"
#include "UnTexture.h"

IMPLEMENT_CLASS(UGloamSoundEmitterBase) {}

IMPLEMENT_CLASS(AGloamSoundEmitter) {
  IMPLEMENTS(IGloamSoundEmitterBase);
  PROPERTY(mAudioComponent);
  PROPERTY_BOOL(bShowsMissingSound, CPF_Transient);
  PROPERTY_BOOL(bGroupChild, CPF_Edit);
  PROPERTY_BOOL(bIgnorePropagation, CPF_Edit);
  PROPERTY_BOOL(bIgnoreObstruction, CPF_Edit);
  PROPERTY_BOOL(bReportListenerDistance, CPF_Edit);
  PROPERTY_BOOL(bThirdComponentOption, CPF_Edit);
  PROPERTY(mGroupName, CPF_Edit);
  PROPERTY(mAttenuationScale, CPF_Edit);
  PROPERTY(mIgnoredObstructionActor, CPF_Edit);
  PROPERTY(mSprite);
  PROPERTY(mSavedSprite, CPF_Transient);
  PROPERTY(mRadiusDisplay);
}

IMPLEMENT_CLASS(AGloamSplineSoundEmitter) {
  PROPERTY(mSpline, CPF_Edit);
  PROPERTY(mTestPoint, CPF_Edit);
  PROPERTY(mLastListenerPosition, CPF_Transient);
}

IMPLEMENT_CLASS(AGloamGroupedSoundEmitter) {
  IMPLEMENTS(IGloamGroupedSoundEmitterBase);
  PROPERTY(mChildren, CPF_Edit);
  PROPERTY_BOOL(bObstructionEnabled, CPF_Edit);
  PROPERTY_BOOL(bPositionsInitialized, CPF_Transient);
  PROPERTY(mChildPositions, CPF_Transient);
  PROPERTY(mChildOrientations, CPF_Transient);
}

namespace {

const TCHAR* const SpeakerPicture = TEXT("PROG_AUDIO.speaker");
const TCHAR* const AdvancedSpeakerPicture = TEXT("PROG_AUDIO.speaker_advanced");
const TCHAR* const ChildSpeakerPicture = TEXT("PROG_AUDIO.speaker_child");
const TCHAR* const GroupedSpeakerPicture = TEXT("PROG_AUDIO.speaker_grouped");
const TCHAR* const MissingSoundPicture = TEXT("PROG_MISC_Quessel.MissingSound");
const TCHAR* const BadRefPrefix = TEXT("**BadRef**");

UTexture* LoadPicture(const TCHAR* _Name) {
  // Returns null when the picture can't be loaded or is not a texture, so callers test the result
  // before they use it.
  return Cast<UTexture>(UObject::StaticLoadObject(UTexture::StaticClass(), nullptr, _Name, nullptr, LOAD_NoWarn));
}

// Ten is the length of BadRefPrefix and must change with it. Both sides are lowered, so the case
// of the marker does not matter.
UBOOL IsBadRef(const FString& _Path) { return _Path.Left(10).ToLower() == FString(BadRefPrefix).ToLower(); }

// A template, or inside one, is not edited as a placed emitter.
UBOOL IsInTemplate(const UObject* _Object) {
  // The walk starts at the object itself and goes up through its outers, so a component or actor
  // nested in a template is found as well.
  for (const UObject* Outer = _Object; Outer; Outer = Outer->GetOuter()) {
    if (Outer->IsTemplate()) return TRUE;
  }
  return FALSE;
}

}  // namespace

AGloamSoundEmitter::AGloamSoundEmitter() {
  mAudioComponent = CreateComponent<UGloamAudioComponent>(TEXT("AudioComponent0"));
  Components.AddItem(mAudioComponent);
  // The designers' speaker and the reach of its sound; neither is seen in game.
  mSprite = CreateComponent<USpriteComponent>(TEXT("Sprite"));
  Components.AddItem(mSprite);
  mRadiusDisplay = CreateComponent<UDrawSphereComponent>(TEXT("RadiusDisplay"));
  mRadiusDisplay->HiddenGame = 1;
  mRadiusDisplay->CollideActors = 0;
  mRadiusDisplay->BlockActors = 0;
  mRadiusDisplay->SphereRadius = 0.f;
  Components.AddItem(mRadiusDisplay);
}

FVector AGloamSoundEmitter::GetSoundPosition(const FVector& /*_Listener*/) { return Location; }

void AGloamSoundEmitter::PlaySound() {
  if (mAudioComponent) mAudioComponent->Play();
}

void AGloamSoundEmitter::StopSound() {
  if (mAudioComponent) mAudioComponent->Stop();
}

void AGloamSoundEmitter::StopAllSounds() {
  if (mAudioComponent) mAudioComponent->HardStop();
}

UBOOL AGloamSoundEmitter::IsSoundPlaying() { return mAudioComponent && mAudioComponent->bPlaying; }

void AGloamSoundEmitter::SetGroup(const FString& _GroupName, UBOOL _bJoin) {
  // The old group is looked up before mGroupName is overwritten below, since leaving needs it both
  // to drop this child and to hand over its sound settings. Joining does not add the emitter to
  // the group's mChildren.
  AGloamGroupedSoundEmitter* Current =
      mGroupName.IsEmpty() ? nullptr : FindObject<AGloamGroupedSoundEmitter>(GetOuter(), *mGroupName, TRUE);
  UGloamAudioComponent* GroupSound = nullptr;
  const TCHAR* Picture = ChildSpeakerPicture;
  if (!_bJoin) {
    if (Current) {
      Current->mChildren.RemoveItem(this);
      GroupSound = Current->mAudioComponent;
    }
    Picture = SpeakerPicture;
  }
  bGroupChild = _bJoin ? 1 : 0;
  mGroupName = _GroupName;
  UTexture* Texture = LoadPicture(Picture);
  // While the missing-sound picture is up, the new picture goes just into mSavedSprite, and
  // CheckMissingSound shows it once the references are good again.
  if (!bShowsMissingSound && mSprite && Texture) mSprite->Sprite = Texture;
  mSavedSprite = Texture;
  if (!mAudioComponent) return;
  // A member plays through its group: it drops its own events; leaving, it takes the group's.
  if (_bJoin) {
    mAudioComponent->CopySoundSettings(nullptr, TRUE);
  } else if (GroupSound) {
    mAudioComponent->CopySoundSettings(GroupSound, FALSE);
  }
}

void AGloamSoundEmitter::UpdateRadiusDisplay() {
  if (!mRadiusDisplay) return;
  const UAkEvent* Event = mAudioComponent ? mAudioComponent->PlayEvent : nullptr;
  const FLOAT Radius = Event ? Event->mMaxAttenuationRadius : 0.f;
  // No component, no event or a radius that is not positive all give a sphere of zero.
  mRadiusDisplay->SphereRadius = Radius > 0.f ? Radius : 0.f;
}

void AGloamSoundEmitter::CheckMissingSound() {
  // The check is for placed emitters in the editor, so it does nothing in game, in play-in-editor
  // or inside a template.
  if (!GIsEditor || GIsPlayInEditorWorld || !mAudioComponent || IsInTemplate(this)) return;
  const UGloamAudioComponent& Sound = *mAudioComponent;
  // An event left empty on purpose is not broken: the name must also carry the bad reference
  // marker.
  const UBOOL bPlayBroken = !Sound.PlayEvent && IsBadRef(Sound.PlayEventName);
  const UBOOL bStopBroken = !Sound.StopEvent && IsBadRef(Sound.StopEventName);
  if (!bShowsMissingSound) {
    if (!bPlayBroken && !bStopBroken) return;
    bShowsMissingSound = 1;
    // Saved before the picture is swapped, because the restore below has nothing else to go back
    // to.
    mSavedSprite = mSprite ? mSprite->Sprite : nullptr;
    UTexture* Missing = LoadPicture(MissingSoundPicture);
    if (Missing && mSprite) mSprite->Sprite = Missing;
    return;
  }
  // Both names must have lost the marker. Repairing the play event alone keeps the warning while
  // the stop event is still marked.
  if (mSavedSprite && !IsBadRef(Sound.PlayEventName) && !IsBadRef(Sound.StopEventName)) {
    bShowsMissingSound = 0;
    if (mSprite) mSprite->Sprite = mSavedSprite;
  }
}

void AGloamSoundEmitter::SetSpriteTexture(const TCHAR* _Texture) {
  UTexture* Texture = LoadPicture(_Texture);
  if (Texture && mSprite) mSprite->Sprite = Texture;
}

void AGloamSoundEmitter::PostLoad() {
  Super::PostLoad();
  CheckMissingSound();
}

void AGloamSoundEmitter::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  const UBOOL bAdvanced = bIgnorePropagation || bIgnoreObstruction;
  SetSpriteTexture(bAdvanced ? AdvancedSpeakerPicture : SpeakerPicture);
  Super::PostEditChangeProperty(_Event);
}

void AGloamSoundEmitter::PostEditChangeComponent(UActorComponent* _Component) {
  // The missing-sound check needs a change of the audio component, but the radius is refreshed
  // after an edit of any component.
  if (_Component && _Component == mAudioComponent) CheckMissingSound();
  UpdateRadiusDisplay();
}

void AGloamSoundEmitter::PreBeginPlay() {
  // The designer's options reach the component before the base class runs its own PreBeginPlay.
  if (mAudioComponent) {
    mAudioComponent->AttenuationScale = mAttenuationScale;
    mAudioComponent->SetEmitterDiscardPaths(bIgnorePropagation);
    mAudioComponent->SetEmitterNeverOccluded(bIgnoreObstruction);
    mAudioComponent->SetSplineOption(bThirdComponentOption);
  }
  Super::PreBeginPlay();
}

// ----------------------------------------------------------------------------------------------

AGloamSplineSoundEmitter::AGloamSplineSoundEmitter() {
  mSpline = CreateComponent<USplineComponent>(TEXT("Spline0"));
  Components.AddItem(mSpline);
}

void AGloamSplineSoundEmitter::GetTestPoint(const FVector& _Point) {
  mTestPoint = _Point;
  UpdateRadiusDisplay();
}

void AGloamSplineSoundEmitter::UpdateSplineGeometry() {
  if (!mSpline) return;
  // Ties the first spline point to the actor's location, so moving the actor moves the start of
  // the curve, while the values of the other points are left alone. An empty curve gets one point
  // there, which leaves at least one for the nearest-point search.
  FInterpCurveVector& Curve = mSpline->SplineInfo;
  if (Curve.Points.Num() == 0) {
    Curve.AddPoint(0.f, Location);
  } else {
    Curve.Points(0).OutVal = Location;
  }
  Curve.AutoSetTangents(0.f);
}

void AGloamSplineSoundEmitter::UpdateSpline() {
  if (!mSpline) return;
  const UBOOL bWasAttached = mSpline->IsAttached();
  // The component is detached while its curve changes and is attached again at the end, but just
  // if it was attached before.
  if (bWasAttached) mSpline->ConditionalDetach(TRUE);
  UpdateSplineGeometry();
  mSpline->UpdateSplineCurviness();
  // Built after the tangents and the curviness are settled, because it is derived from the curve's
  // final shape.
  mSpline->UpdateSplineReparamTable();
  mSpline->SetHiddenGame(bHidden);
  if (bWasAttached) ForceUpdateComponents(FALSE);
}

FVector AGloamSplineSoundEmitter::GetSoundPosition(const FVector& _Listener) {
  // Without a spline the sound falls back to the actor's own location.
  return mSpline ? mSpline->FindNearestPoint(_Listener) : Location;
}

void AGloamSplineSoundEmitter::PostLoad() {
  Super::PostLoad();
  UpdateSplineGeometry();
}

void AGloamSplineSoundEmitter::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  UpdateSpline();
}

void AGloamSplineSoundEmitter::PostEditMove(UBOOL _bFinished) {
  Super::PostEditMove(_bFinished);
  UpdateSpline();
}

UBOOL AGloamSplineSoundEmitter::Tick(FLOAT _DeltaSeconds, ELevelTick /*_TickType*/) {
  if (UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice()) {
    // The listener's movement is measured per axis from the last placement, which saves a spline
    // search in frames with little movement. With a step of 50, a move of 40 on both X and Y does
    // not count, although it is about 57 long.
    const FVector Listener = Device->mListenerLocation;
    const FVector Moved = Listener - mLastListenerPosition;
    // Placed once its sound has an emitter; until then it is tried again each frame.
    const UBOOL bFar = Abs(Moved.X) >= PlacementStep || Abs(Moved.Y) >= PlacementStep || Abs(Moved.Z) >= PlacementStep;
    if (bFar && mAudioComponent && mSpline && mAudioComponent->FindEmitter(this)) {
      // Stored just when the sound is really placed, so small movements add up until one axis
      // reaches the step.
      mLastListenerPosition = Listener;
      mAudioComponent->SetEmitterTransform(mSpline->FindNearestPoint(Listener), FRotator());
    }
  }
  // Its audio component still ticks (its auto-play and distance update): without it an auto-play
  // stream would never start.
  TickComponents(_DeltaSeconds * CustomTimeDilation);
  return TRUE;
}

// ----------------------------------------------------------------------------------------------

void AGloamGroupedSoundEmitter::InitializePositions() {
  mChildPositions.Empty();
  mChildOrientations.Empty();
  for (AGloamSoundEmitter* Child : mChildren) {
    // Null children are skipped in both arrays, so positions and orientations stay paired with
    // each other but not with mChildren. From children A, null and B, the entry for B has index 1,
    // not 2.
    if (!Child) continue;
    mChildPositions.AddItem(Child->Location);
    mChildOrientations.AddItem(Child->Rotation.Vector());
  }
  bPositionsInitialized = 1;
}

void AGloamGroupedSoundEmitter::UpdateGroupSprite() { SetSpriteTexture(GroupedSpeakerPicture); }

void AGloamGroupedSoundEmitter::BeginDestroy() {
  // The references to the children are dropped before the base class begins its own destruction.
  mChildren.Empty();
  Super::BeginDestroy();
}
