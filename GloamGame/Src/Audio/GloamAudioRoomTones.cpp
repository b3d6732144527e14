// What the occlusion manager does around the listener each frame besides the paths: the room tones
// of the hero's room and of the room beyond the nearest portal, the reverb sends of each sound
// object, the hero's outdoor amount and height above the elevation volume, and the room-tone
// display.
#include "GloamAudioOcclusion.h"

#include "AkSoundAssets.h"
#include "GloamAudioManager.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamAudioOutside.h"
#include "GloamAudioPortal.h"
#include "GloamAudioRT.h"
#include "GloamDebugDraw.h"
#include "GloamElevationDetectionVolume.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "UnAkComponent.h"

namespace {

// A volume already marked for destruction counts as missing, even though its pointer is not null.
UBOOL IsValidVolume(const AActor* _Volume) { return _Volume && !_Volume->IsPendingKillActor(); }

// Null-safe, so two missing tones, or a missing tone and one without an event, compare as equal.
const UAkEvent* ToneEvent(const UGloamAudioRT* _Tone) { return _Tone ? _Tone->mRoomToneEvent : nullptr; }

UAkComponent* FindDefaultSoundObject(AActor* _Actor) {
  if (!_Actor) return nullptr;
  for (UActorComponent* Component : _Actor->Components) {
    UAkComponent* SoundObject = Cast<UAkComponent>(Component);
    if (SoundObject && !SoundObject->IsPendingKill() && SoundObject->GetKey() == 0) return SoundObject;
  }
  return nullptr;
}

// One tone toward its blend target; a tone that faded to nothing plays again as it comes back.
void BlendTone(UGloamAudioRT* _Tone, FLOAT _Target, FLOAT _DeltaSeconds, UBOOL _bRestartOnlyWhenStopped) {
  // Kept because the restart test needs both sides of the step: 0.01 rising to 0.05 crosses 0.02
  // and restarts, while 0.05 rising to 0.1 does not.
  const FLOAT Before = _Tone->mValue;
  // Forced, so the parameter is sent on each call even when the blend has settled.
  _Tone->SetRoomToneValue(SmoothAudioValue(Before, _Target, _Tone->GetRoomToneFadeTime(), _DeltaSeconds), TRUE);
  const UBOOL bMayRestart = !_bRestartOnlyWhenStopped || !_Tone->IsPlaying();
  if (bMayRestart && Before <= 0.02f && _Tone->mValue > 0.02f) _Tone->StartRoomTone();
  _Tone->UpdateRoomTonePan(_DeltaSeconds);
}

}  // namespace

// -- Elevation volumes ------------------------------------------------------------------------

void UGloamAudioOcclusionManager::RegisterElevationVolume(AGloamElevationDetectionVolume* _Volume) {
  if (!_Volume) return;
  mElevationVolumes.AddUniqueItem(_Volume);
  // Chosen afresh, since the newcomer may outrank the current volume.
  mCurrentElevationVolume = FindElevationVolume();
}

void UGloamAudioOcclusionManager::UnregisterElevationVolume(AGloamElevationDetectionVolume* _Volume) {
  if (!_Volume) return;
  mElevationVolumes.RemoveItem(_Volume);
  // Removal from the list comes first; otherwise the search could return the volume that is
  // leaving.
  if (mCurrentElevationVolume == _Volume) mCurrentElevationVolume = FindElevationVolume();
}

AGloamElevationDetectionVolume* UGloamAudioOcclusionManager::FindElevationVolume() {
  if (!mHeroActor) return nullptr;
  AGloamElevationDetectionVolume* Found = nullptr;
  INT Best = 0;
  for (AGloamElevationDetectionVolume* Volume : mElevationVolumes) {
    // A tie goes to the later entry: if priorities 2, 5 and 5 all contain the hero, the third
    // wins. As Best starts at 0, a negative priority is never chosen.
    if (!Volume || Volume->ElevationPriority < Best || !Volume->Encompasses(mHeroActor->Location)) continue;
    Found = Volume;
    Best = Volume->ElevationPriority;
  }
  return Found;
}

// -- The hero's room --------------------------------------------------------------------------

AGloamAudioVolume* UGloamAudioOcclusionManager::GetHeroSoundVolume() {
  UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice();
  if (Device && mHeroActor) {
    if (UAkComponent* SoundObject = Device->GetSoundObject(mHeroActor, 0)) {
      // The room recorded on the hero's sound object by the propagation is preferred; mHeroVolume,
      // kept from an earlier call, serves when there is no device, hero or sound object.
      return ChooseSoundVolume(Cast<AGloamAudioVolume>(SoundObject->mVolume), Cast<AGloamAudioVolume>(SoundObject->mOutsideRef));
    }
  }
  return ChooseSoundVolume(mHeroVolume, mHeroVolume);
}

FVector UGloamAudioOcclusionManager::GetHeroListeningPosition() {
  UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice();
  if (Device && mHeroActor) {
    if (UAkComponent* SoundObject = Device->GetSoundObject(mHeroActor, 0)) return SoundObject->GetSoundPosition();
  }
  // Falls back to the device's listener location, or to the origin without a device.
  return Device ? Device->mListenerLocation : FVector(0.f, 0.f, 0.f);
}

// -- Room tones -------------------------------------------------------------------------------

void UGloamAudioOcclusionManager::ProcessRoomTones(FLOAT _DeltaSeconds) {
  if (!UGloamAudioDevice::GetGameAudioDevice()) return;
  AGloamAudioVolume* Room = GetHeroSoundVolume();
  // Without a valid room, the two remembered tones are neither blended nor stopped.
  if (IsValidVolume(Room)) {
    FLOAT Distance = 3.4028235e38f;
    TArray<AActor*> Candidates;
    GetPortalCandidates(Room, Candidates);
    AGloamAudioPortal* Portal = FindClosestPortal(GetHeroListeningPosition(), Candidates, Distance);
    AGloamAudioVolume* Other = GetOtherSideVolume(Portal, Room);
    UGloamAudioRT* Own = Room->mRoomTone;
    UGloamAudioRT* Beyond = Other ? Other->mRoomTone : nullptr;

    // Walking through a portal swaps the two roles. If A was current and B adjacent, and the
    // hero's room now has B with A beyond, both are already in use and neither is started again
    // here.
    if (Own && Own != mCurrentRoomTone && !(Beyond == mCurrentRoomTone && Own == mAdjacentRoomTone)) Own->StartRoomTone();
    if (Beyond && Beyond != mAdjacentRoomTone && Beyond != mCurrentRoomTone && Beyond != Own) Beyond->StartRoomTone();
    // A tone is stopped only when it fills neither role now, so a swap does not cut it off.
    if (mCurrentRoomTone && mCurrentRoomTone != Own && mCurrentRoomTone != Beyond) mCurrentRoomTone->StopRoomTone();
    if (mAdjacentRoomTone && mAdjacentRoomTone != Beyond && mAdjacentRoomTone != Own) mAdjacentRoomTone->StopRoomTone();

    // These targets stand when there is no valid portal or both sides use the same event: the
    // hero's room plays fully and the other fades out.
    FLOAT OwnTarget = 1.f;
    FLOAT BeyondTarget = 0.f;
    if (IsValidVolume(Portal) && ToneEvent(Own) != ToneEvent(Beyond)) {
      // The radii of the tone beyond take precedence; the portal's own are used only if that side
      // has no tone.
      const FLOAT Inner = Beyond ? Beyond->mInnerRadius : Portal->mInnerRadius;
      const FLOAT Outer = Beyond ? Beyond->mOuterRadius : Portal->mOuterRadius;
      // Three fixed steps that BlendTone then smooths: with radii 200 and 600, a distance of 150
      // gives 0.5, 400 gives 0.25 and 700 gives 0.
      BeyondTarget = Distance <= Inner ? 0.5f : (Distance > Outer ? 0.f : 0.25f);
      if (Portal->IsDoor()) {
        // A door scales the share by how far it is open: closed by 0.6 with a share of 0.5 leaves
        // 0.2 beyond and 0.8 for the hero's room. A closed amount above 1 turns the product
        // negative, which the else branch treats as fully shut.
        const FLOAT Open = std::min((1.f - Portal->mClosedAmount) * BeyondTarget, BeyondTarget);
        if (Open >= 0.f) {
          OwnTarget = 1.f - Open;
          BeyondTarget = Open;
        } else {
          OwnTarget = 1.f;
          BeyondTarget = 0.f;
        }
      } else {
        OwnTarget = 1.f - BeyondTarget;
      }
    }
    // The own tone restarts only if it is not playing, whereas the tone beyond may post its event
    // again on rising past the threshold. When both rooms share one tone it is blended once,
    // towards the own target.
    if (Own) BlendTone(Own, OwnTarget, _DeltaSeconds, TRUE);
    if (Beyond && Beyond != Own) BlendTone(Beyond, BeyondTarget, _DeltaSeconds, FALSE);
    // Stored after the start and stop tests above, which compare against the previous roles.
    mCurrentRoomTone = Own;
    mAdjacentRoomTone = Beyond;
  }
  // mHeroVolume is updated below, so the event follows one call after the room changes. If one
  // call moves it from A to B, the next sees B against A and posts the event, and the one after
  // finds them equal.
  if (mHeroVolume != mPreviousHeroVolume && mHeroVolume && mHeroVolume->mStartupEvent) {
    if (AGloamPawn_Hero* Hero = GetHeroPawn()) UGloamAudioDevice::PostSoundEvent(Hero, mHeroVolume->mStartupEvent, NAME_None);
  }
  mPreviousHeroVolume = mHeroVolume;
  mHeroVolume = Room ? Room : mListenerVolume;
}

// -- Reverb sends -----------------------------------------------------------------------------

void UGloamAudioOcclusionManager::ProcessEnvironments(UAkComponent* _SoundObject, DWORD& _OutAuxBus, FLOAT& _OutSend,
                                                      DWORD& _OutSecondAuxBus, FLOAT& _OutSecondSend) {
  // Early returns leave the four outputs untouched, and the second pair is written only when there
  // is a share for the room beyond, so the caller must set defaults first.
  if (!_SoundObject || (!_SoundObject->mVolume && !_SoundObject->mOutsideRef)) return;
  AGloamAudioVolume* Room =
      ChooseSoundVolume(Cast<AGloamAudioVolume>(_SoundObject->mVolume), Cast<AGloamAudioVolume>(_SoundObject->mOutsideRef));
  if (!IsValidVolume(Room)) return;
  // If the first path in the list is not direct, the portal is dropped and the whole send goes to
  // the sound's own room.
  if (_SoundObject->mPaths.Num() > 0 && !_SoundObject->mPaths(0).bDirect) {
    _SoundObject->mEnvironmentPortal = nullptr;
    _SoundObject->mEnvironmentPortalDistance = 0.f;
  } else if (!_SoundObject->mEnvironmentPortal) {
    TArray<AActor*> Candidates;
    GetPortalCandidates(Room, Candidates);
    // The portal and its distance are found together and then reused until cleared, for example by
    // ClearEnvironmentPortal when the propagation sees the object move.
    _SoundObject->mEnvironmentPortal =
        FindClosestPortal(_SoundObject->GetSoundPosition(), Candidates, _SoundObject->mEnvironmentPortalDistance);
  }
  AGloamAudioPortal* Portal = Cast<AGloamAudioPortal>(_SoundObject->mEnvironmentPortal);
  const FLOAT Distance = _SoundObject->mEnvironmentPortalDistance;
  AGloamAudioVolume* Other = GetOtherSideVolume(Portal, Room);
  FLOAT Own = 0.5f;
  FLOAT Beyond = 0.f;
  // The two shares add up to 0.5 in each case. With radii 100 and 300, a distance of 50 gives 0.25
  // and 0.25, 200 gives 0.375 and 0.125, and 400 gives 0.5 and 0.
  if (IsValidVolume(Portal)) {
    if (Distance <= Portal->mInnerRadius) {
      Own = 0.25f;
      Beyond = 0.25f;
    } else if (Distance > Portal->mOuterRadius) {
      Own = 0.5f;
      Beyond = 0.f;
    } else {
      Own = 0.375f;
      Beyond = 0.125f;
    }
  }
  _OutAuxBus = (DWORD)GetAuxBusId(Room);
  _OutSend = Own;
  if (IsValidVolume(Other) && Beyond > 0.f) {
    _OutSecondAuxBus = (DWORD)GetAuxBusId(Other);
    _OutSecondSend = Beyond;
  }
}

// -- Outdoor amount and elevation -------------------------------------------------------------

void UGloamAudioOcclusionManager::ProcessElevation(FLOAT _DeltaSeconds) {
  UAkComponent* Hero = FindDefaultSoundObject(mHeroActor);
  // The search is repeated here only while no volume is current, for example because the hero was
  // unknown when the volumes registered.
  if (!mCurrentElevationVolume) mCurrentElevationVolume = FindElevationVolume();
  if (!Hero || !UGloamAudioDevice::GetGameAudioDevice() || !mCurrentElevationVolume) return;
  AGloamAudioVolume* Room = ChooseSoundVolume(Cast<AGloamAudioVolume>(Hero->mVolume), Cast<AGloamAudioVolume>(Hero->mOutsideRef));
  if (!IsValidVolume(Room)) return;
  const FVector Position = Hero->GetSoundPosition();
  FLOAT Distance = 0.f;
  TArray<AActor*> Candidates;
  GetPortalCandidates(Room, Candidates);
  AGloamAudioPortal* Portal = FindClosestPortal(Position, Candidates, Distance);
  AGloamGameInfo* Game = GCurrentGameInfo;
  if (!Game || !Game->AudioManager) return;
  const UGloamGlobalAudioSettings* Settings = Game->AudioManager->mGlobalAudioSettings;
  // The room's own amount applies unless the closest portal leads outside and is within its outer
  // radius.
  FLOAT Target = Room->mOutdoorAmount;
  if (Portal && Portal->ConnectsOutside() && Distance <= Portal->mOuterRadius) {
    // At a portal of no radius the hero stands on its centre: no part of the ratio.
    const FLOAT Ratio = Portal->mOuterRadius > 0.f ? Distance / Portal->mOuterRadius : 0.f;
    // An open portal gives 0.75 at its centre, falling to 0.25 at the outer radius. Halfway out
    // and half closed it gives (0.75 - 0.25) * 0.5 = 0.25.
    Target = (0.75f - Ratio * 0.5f) * (1.f - Portal->mClosedAmount);
  }
  // Without settings a smoothing time of 0 is passed.
  Game->mSmoothedOutdoorAmount = SmoothAudioValue(Game->mSmoothedOutdoorAmount, Target,
                                                  Settings ? Settings->mOutdoorSmoothingTime : 0.f, _DeltaSeconds);
  // Measured from the bottom of the volume's box: a hero at Z 500 over a box starting at 120 is
  // 380 up.
  Game->mHeroHeightAboveElevation = Position.Z - mCurrentElevationVolume->GetComponentsBoundingBox(TRUE).Min.Z;
}

// -- The room-tone display --------------------------------------------------------------------

void UGloamAudioOcclusionManager::BuildRoomToneDebugLines(TArray<FGloamRoomToneDebugLine>& _OutLines) {
  // Room, portal and far side are found again with the same calls as ProcessRoomTones, so the
  // display shows the current position without starting or stopping a tone.
  _OutLines.Empty();
  FLOAT Y = 80.f;
  // Y is captured by reference and moves down before the row is placed, so the first row sits at
  // 101. A value shares its label's row, 150 further right.
  auto Line = [&](const FString& _Label, const FString* _Value) {
    Y += 21.f;
    FGloamRoomToneDebugLine Label;
    Label.Text = _Label;
    Label.X = 100.f;
    Label.Y = Y;
    _OutLines.AddItem(Label);
    if (!_Value) return;
    FGloamRoomToneDebugLine Value;
    Value.Text = *_Value;
    Value.X = 250.f;
    Value.Y = Y;
    Value.bLabel = FALSE;
    _OutLines.AddItem(Value);
  };
  auto NameOf = [](const UObject* _Object) { return _Object ? _Object->GetName() : FString(TEXT("None")); };
  AGloamAudioVolume* Room = GetHeroSoundVolume();
  // Stays at the largest float without a room, and that number is then printed.
  FLOAT Distance = 3.4028235e38f;
  AGloamAudioPortal* Portal = nullptr;
  AGloamAudioVolume* Other = nullptr;
  if (Room) {
    TArray<AActor*> Candidates;
    GetPortalCandidates(Room, Candidates);
    Portal = FindClosestPortal(GetHeroListeningPosition(), Candidates, Distance);
    Other = GetOtherSideVolume(Portal, Room);
  }
  FString Value = FString::Printf(TEXT("%s / %s"), *NameOf(Room), *NameOf(Other));
  Line(TEXT("RoomTone Volumes: "), &Value);
  Value = FString::Printf(TEXT("%s (Distance: %.2f (cm)"), *NameOf(Portal), Distance);
  Line(TEXT("RoomTone Portal: "), &Value);
  Value = Room && Room->mStartupEvent ? Room->mStartupEvent->GetName() : FString(TEXT("N/A"));
  Line(TEXT("Startup Event: "), &Value);
  const FString Rule(TEXT("--------------------------------------------------------------------------"));
  auto ToneBlock = [&](const UGloamAudioRT* _Tone) {
    FString Text;
    if (!_Tone) {
      Text = TEXT("N/A");
      Line(TEXT("RoomTone Name: "), &Text);
      return;
    }
    Text = _Tone->GetName();
    Line(TEXT("RoomTone Name: "), &Text);
    Text = FString::Printf(TEXT("%s (RTPC: %s)"), *NameOf(_Tone->mRoomToneEvent), *_Tone->GetRoomToneRTPCName());
    Line(TEXT("Event/RTPC: "), &Text);
    Text = FString::Printf(TEXT("%.2f"), _Tone->mValue);
    Line(TEXT("Value: "), &Text);
    Text = FString::Printf(TEXT("%.2f (cm) / %.2f (cm)"), _Tone->mInnerRadius, _Tone->mOuterRadius);
    Line(TEXT("Radiuses: "), &Text);
    Text = FString::Printf(TEXT("%.2f sec"), _Tone->GetRoomToneFadeTime());
    Line(TEXT("Fade Time: "), &Text);
  };
  Line(Rule, nullptr);
  ToneBlock(mCurrentRoomTone);
  Line(Rule, nullptr);
  // A tone filling both roles is listed once, and the second block shows N/A.
  ToneBlock(mAdjacentRoomTone == mCurrentRoomTone ? nullptr : mAdjacentRoomTone);
}

void UGloamAudioOcclusionManager::RenderDebugInfo() {
  // Checked first, so no lines are built while the display is off.
  if (!IsRoomToneDebugOn()) return;
  TArray<FGloamRoomToneDebugLine> Lines;
  BuildRoomToneDebugLines(Lines);
  const FColor Yellow(255, 255, 0, 255);
  const FColor White(255, 255, 255, 255);
  for (const FGloamRoomToneDebugLine& Line : Lines) {
    DrawDebugText2D(Line.Text, Line.bLabel ? Yellow : White, FVector2D(Line.X, Line.Y));
  }
}
