/*
 * Applies effects to the hero when the hero's pawn enters or leaves a volume in the level. Touch
 * and UnTouch pass straight to ProcessTouch and ProcessUnTouch, which ignore other actors. Fog,
 * wind and post-process volumes keep the handle of their running effect, with -1 for none; the
 * indoor volume switches the map's outdoor effects off and on, and the kill volume starts the
 * hero's death. Neutral zones instead join a list in the current game info, which IsInNeutralZone
 * searches. In the editor, post-process volumes also keep themselves in a list on the world info,
 * sorted by priority.
 */
#include "GloamGameVolumes.h"

#include "GloamIndoorBrushComponent.h"

#include "3C/Gloam3CComponentManager.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "GloamCamera.h"
#include "GloamGameInfo.h"
#include "GloamInstancedMeshRegistry.h"
#include "GloamMapInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamVerozada.h"
#include "Moves/Gloam3CSlide.h"

#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnWorldInfo.h"
#include "UnParticleSystemComponent.h"
#include "UnRandom.h"

IMPLEMENT_CLASS(AGloamFogVolume) {
  CONFIG(Game);
  PROPERTY(mFadeTime, CPF_Edit);
  PROPERTY(mFogSettings, CPF_Edit);
  PROPERTY(mEffectPriority, CPF_Edit);
  PROPERTY(mEffectHandle, CPF_Transient);
  NATIVE(ProcessTouch);
  NATIVE(ProcessUnTouch);
  NATIVE(Touch);
  NATIVE(UnTouch);
}

IMPLEMENT_CLASS(AGloamWindVolume) {
  CONFIG(Game);
  PROPERTY(mWindVelocity, CPF_Edit);
  PROPERTY(mWindEffectSettings, CPF_Edit);
  PROPERTY(mEffectPriority, CPF_Edit);
  PROPERTY(mEffectHandle, CPF_Transient);
  NATIVE(ProcessTouch);
  NATIVE(ProcessUnTouch);
  NATIVE(Touch);
  NATIVE(UnTouch);
}

IMPLEMENT_CLASS(AGloamIndoorVolume) {
  CONFIG(Engine);
  PROPERTY_INT(mIndoorFlags, CPF_Edit);
  NATIVE(ProcessTouch);
  NATIVE(ProcessUnTouch);
  NATIVE(Touch);
  NATIVE(UnTouch);
}

IMPLEMENT_CLASS(AGloamKillVolume) {
  CONFIG(Engine);
  PROPERTY(mDeathVerozadaName, CPF_Edit);
  NATIVE(ProcessTouch);
  NATIVE(ProcessUnTouch);
  NATIVE(Touch);
}

IMPLEMENT_CLASS(AGloamNeutralZoneVolume) { CONFIG(Engine); }

IMPLEMENT_CLASS(AGloamPostProcessVolume) {
  CONFIG(Game);
  PROPERTY(mSettings, CPF_Edit);
  PROPERTY(mPriority, CPF_Edit);
  PROPERTY(mBlendInTime, CPF_Edit);
  PROPERTY(mBlendOutTime, CPF_Edit);
  PROPERTY(mEffectHandle, CPF_Transient);
  PROPERTY(mNextVolume, CPF_Transient);
  NATIVE(ProcessTouch);
  NATIVE(ProcessUnTouch);
  NATIVE(Touch);
  NATIVE(UnTouch);
}

namespace {

// The blend values (none, in, none) and the stack's order word of a volume's effect.
FGloamPostProcessBlendParams VolumeBlend(FLOAT _BlendIn, BYTE _Priority) {
  FGloamPostProcessBlendParams Params;
  // Only the way in is set here; the fade-out time is given later to RemoveEffect.
  Params.BlendInTime = _BlendIn;
  Params.Priority = _Priority;
  return Params;
}

// Switched on, at full weight, setting its vector.
FGloamPostProcessWindParams MakeWindLayer(const FLOAT (&_Wind)[3]) {
  FGloamPostProcessWindParams Layer;
  Layer.Flags = 1;
  Layer.Mask = 1;
  Layer.WindVector = FVector(_Wind[0], _Wind[1], _Wind[2]);
  return Layer;
}

// Null when no player controller is found for the hero or its camera is of another class, so
// callers test the result.
AGloamCamera* GetHeroCamera(const AGloamPawn_Hero* _Hero) {
  const AGloamPlayerController* Player = _Hero->FindGloamPlayerController();
  return Player ? Cast<AGloamCamera>(Player->PlayerCamera) : nullptr;
}

// Maps -8 to 8 onto a byte with 128 as zero: -8 gives 0.5, cut to 0; 4 gives 191.75, cut to 191; 8
// gives 255.5, cut to 255. The clamp comes before the narrowing, so 16, which works out at 383,
// stays at 255 instead of wrapping round to 127.
BYTE PackWindAxis(FLOAT _Value) { return (BYTE)Clamp((INT)(_Value / 8.f * 127.5f + 128.f), 0, 255); }

// X lies in the lowest byte, then Y and Z, with a fixed 127 on top. A zero vector has 128 on each
// axis and so gives 0x7F808080.
DWORD PackAxisBytes(BYTE _X, BYTE _Y, BYTE _Z) { return _X | ((DWORD)_Y << 8) | ((DWORD)_Z << 16) | (127u << 24); }

}  // namespace

DWORD PackWindColor(const FVector& _Velocity) {
  return PackAxisBytes(PackWindAxis(_Velocity.X), PackWindAxis(_Velocity.Y), PackWindAxis(_Velocity.Z));
}

// Takes five bits per axis from the low 15 bits of the number: 0 gives 8, 15 gives the neutral 128
// and 31 gives 255. The byte order is that of PackWindColor, so both results fit an instance's
// WindColor.
DWORD MakeRandomSwayColor(INT _Random) {
  auto Axis = [_Random](INT _Shift) {
    const INT Bits = (_Random >> _Shift) & 31;
    return (BYTE)Clamp((INT)((FLOAT)(Bits - 15) / 16.f * 127.5f + 128.f), 0, 255);
  };
  return PackAxisBytes(Axis(0), Axis(5), Axis(10));
}

// == Fog =============================================================================================

void AGloamFogVolume::Touch(AActor* _Other, UPrimitiveComponent* /*_OtherComp*/, FVector /*_HitLocation*/,
                            FVector /*_HitNormal*/) {
  ProcessTouch(_Other);
}

void AGloamFogVolume::UnTouch(AActor* _Other) { ProcessUnTouch(_Other); }

// A hero who enters while the fog runs gets a cross-fade: the old effect goes out over mFadeTime
// while the new one blends in over the same time.
void AGloamFogVolume::ProcessTouch(AActor* _Other) {
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Other);
  FGloamPostProcessEffectManager* Effects = Hero ? GetPostProcessEffectManager() : nullptr;
  if (!Effects) return;
  // Entering again replaces the running fog.
  if (mEffectHandle != -1) Effects->RemoveEffect(mEffectHandle, mFadeTime);
  // The effect has to be added first, because the layer is attached by its handle.
  Effects->AddEffect(mEffectHandle, Hero, VolumeBlend(mFadeTime, mEffectPriority));
  CameraEffectStackAddLayer(*Effects, mEffectHandle, mFogSettings, nullptr, TEXT("Fog"));
}

void AGloamFogVolume::ProcessUnTouch(AActor* _Other) {
  if (!Cast<AGloamPawn_Hero>(_Other) || mEffectHandle == -1) return;
  if (FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager()) Effects->RemoveEffect(mEffectHandle, mFadeTime);
  // Cleared even when there is no manager, so that a later touch does not try to remove this
  // effect again.
  mEffectHandle = -1;
}

// == Wind ============================================================================================

void AGloamWindVolume::Touch(AActor* _Other, UPrimitiveComponent* /*_OtherComp*/, FVector /*_HitLocation*/,
                             FVector /*_HitNormal*/) {
  ProcessTouch(_Other);
}

void AGloamWindVolume::UnTouch(AActor* _Other) { ProcessUnTouch(_Other); }

// Works like the fog, but with a fixed blend time of 1 both ways instead of one set in the editor.
void AGloamWindVolume::ProcessTouch(AActor* _Other) {
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Other);
  FGloamPostProcessEffectManager* Effects = Hero ? GetPostProcessEffectManager() : nullptr;
  if (!Effects) return;
  if (mEffectHandle != -1) Effects->RemoveEffect(mEffectHandle, 1.f);
  Effects->AddEffect(mEffectHandle, Hero, VolumeBlend(1.f, mEffectPriority));
  CameraEffectStackAddLayer(*Effects, mEffectHandle, MakeWindLayer(mWindEffectSettings), nullptr, TEXT("Wind"));
}

void AGloamWindVolume::ProcessUnTouch(AActor* _Other) {
  if (!Cast<AGloamPawn_Hero>(_Other) || mEffectHandle == -1) return;
  if (FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager()) Effects->RemoveEffect(mEffectHandle, 1.f);
  mEffectHandle = -1;
}

// Changes the wind while the level runs: updates the mesh instances inside the volume, stores the
// effect settings for the next touch and refreshes a layer already running. Without a current game
// info it returns before anything is stored.
void AGloamWindVolume::SetWindVelocity(const FVector& _Velocity, const FLOAT (&_EffectSettings)[3]) {
  if (!GCurrentGameInfo) return;
  // Must be read before mWindVelocity is overwritten below.
  const UBOOL bWasCalm = mWindVelocity.IsZero();
  const UBOOL bCalm = _Velocity.IsZero();
  mWindVelocity = _Velocity;
  // Going from calm to calm is skipped, otherwise each such call would give the instances new
  // random colours. Going from wind to calm must still run, to release them.
  if (!bWasCalm || !bCalm) {
    const DWORD WindColor = PackWindColor(_Velocity);
    const FBox Box = GetComponentsBoundingBox(TRUE);
    for (FGloamInstancedMeshCluster* Cluster : GCurrentGameInfo->mInstancedMeshClusters) {
      // The box test discards whole clusters cheaply; Encompasses then tests each instance against
      // the volume itself, which may fill only part of its box.
      if (!Cluster || !Cluster->Bounds.Intersect(Box)) continue;
      for (FGloamMeshInstance& Instance : Cluster->Instances) {
        if (!Encompasses(Instance.Location)) continue;
        if (bCalm) {
          // Without wind each instance sways by itself again.
          Instance.Flags &= ~FGloamMeshInstance::MESHINSTANCE_WindDriven;
          Instance.WindColor = MakeRandomSwayColor(appRand());
        } else {
          Instance.Flags |= FGloamMeshInstance::MESHINSTANCE_WindDriven;
          Instance.SecondFlags &= ~FGloamMeshInstance::MESHINSTANCE2_Bit4;
          Instance.WindColor = WindColor;
        }
      }
    }
  }
  for (INT Index = 0; Index < 3; ++Index) mWindEffectSettings[Index] = _EffectSettings[Index];
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  // Overwrites the live layer in place, so the effect is not removed and blended in again. If no
  // layer is found, the stored settings wait for the next touch.
  if (auto* Layer = Effects ? Effects->FindLayerParams<FGloamPostProcessWindParams>(mEffectHandle) : nullptr) {
    *Layer = MakeWindLayer(mWindEffectSettings);
  }
}

// Limits each axis of a velocity edited by hand. Values given to SetWindVelocity do not pass
// through here; for them the clamp in PackWindAxis bounds the colour.
void AGloamWindVolume::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  mWindVelocity.X = Clamp(mWindVelocity.X, -(FLOAT)MaxWindComponent, (FLOAT)MaxWindComponent);
  mWindVelocity.Y = Clamp(mWindVelocity.Y, -(FLOAT)MaxWindComponent, (FLOAT)MaxWindComponent);
  mWindVelocity.Z = Clamp(mWindVelocity.Z, -(FLOAT)MaxWindComponent, (FLOAT)MaxWindComponent);
}

// == Indoor ==========================================================================================

AGloamIndoorVolume::AGloamIndoorVolume() : AVolume(UGloamIndoorBrushComponent::StaticClass()) {}

void AGloamIndoorVolume::Touch(AActor* _Other, UPrimitiveComponent* /*_OtherComp*/, FVector /*_HitLocation*/,
                               FVector /*_HitNormal*/) {
  ProcessTouch(_Other);
}

void AGloamIndoorVolume::UnTouch(AActor* _Other) { ProcessUnTouch(_Other); }

// The null arguments clear the hero's effect and the camera's lens effect. A volume without the
// flag leaves both alone.
void AGloamIndoorVolume::ProcessTouch(AActor* _Other) {
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Other);
  if (!Hero || !(mIndoorFlags & INDOORFLAG_SwitchOutdoorEffects)) return;
  Hero->PlayEffect(nullptr, TArray<FParticleSysParam>());
  if (AGloamCamera* Camera = GetHeroCamera(Hero)) Camera->SetLensEffect(nullptr, nullptr, nullptr);
}

void AGloamIndoorVolume::ProcessUnTouch(AActor* _Other) {
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Other);
  if (!Hero || !(mIndoorFlags & INDOORFLAG_SwitchOutdoorEffects)) return;
  // What to restore is read from the map, not remembered from the entry. Without a map info the
  // effects stay as the entry left them.
  const UGloamMapInfo* Map = GetGloamMapInfo(GetWorldInfo());
  if (!Map) return;
  // The map's outdoor settings block is not a particle parameter list: the template alone goes.
  Hero->PlayEffect(Map->OutdoorEffect, TArray<FParticleSysParam>());
  if (AGloamCamera* Camera = GetHeroCamera(Hero)) {
    Camera->SetLensEffect(Map->OutdoorLensEffect, Map->OutdoorLensEffectData, &Map->OutdoorLensEffectParams);
  }
}

// == Kill ============================================================================================

void AGloamKillVolume::Touch(AActor* _Other, UPrimitiveComponent* /*_OtherComp*/, FVector /*_HitLocation*/,
                             FVector /*_HitNormal*/) {
  ProcessTouch(_Other);
}

// Works in a fixed order: tell the subscribers, send the stimulus, then start the named death
// sequence or, when the name or the component is missing, request the plain Death action.
void AGloamKillVolume::ProcessTouch(AActor* _Other) {
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Other);
  if (!Hero) return;
  UBroadcastPublisher* Publisher = Hero->mBroadcastPublisher;
  if (Publisher && Publisher->IsSubscribed()) {
    // The death message as the hero's health sends it: no damage, the volume for weapon and source.
    const FBroadcastValue Values[3] = {FBroadcastValue::MakeFloat(0.f), FBroadcastValue::MakeName(GetFName()),
                                       FBroadcastValue::MakeObject(this)};
    // The message points at Values on the stack, so the array must last until Publish returns, and
    // ValueCount must match its length.
    FBroadcastMessage Message;
    Message.Channel = BROADCAST_HeroDied;
    Message.ValueCount = 3;
    Message.Values = Values;
    Publisher->Publish(Message);
  }
  Hero->EmitStimulus(GLOAMKILL_Stimulus);
  UGloamDeathVerozadaComponent* Death = GetGameDeathVerozada();
  if (Death && mDeathVerozadaName != NAME_None) {
    // A sequence that cannot be set up leaves the hero alive: only the message and the stimulus.
    if (Death->SetUp(Hero, mDeathVerozadaName)) Death->StartVerozada();
    return;
  }
  // The slide lets this death through at once instead of at its end.
  if (FGloam3CSlide* Slide = GetHeroSlideMove(Hero)) Slide->bImmediateDeath = 1;
  // Requested after the flag is set, so that a sliding hero's move already allows the death.
  if (Hero->m3CComponentManager) Hero->m3CComponentManager->RequestAction(FName(TEXT("Death")));
}

// Leaving has nothing to undo, as a touch stores no state in the volume.
void AGloamKillVolume::ProcessUnTouch(AActor* /*_Other*/) {}

// == Neutral zone ====================================================================================

void AGloamNeutralZoneVolume::PreBeginPlay() {
  Super::PreBeginPlay();
  // The unique add keeps a single entry per zone even if this runs again.
  if (GCurrentGameInfo) GCurrentGameInfo->mNeutralZones.AddUniqueItem(this);
}

void AGloamNeutralZoneVolume::BeginDestroy() {
  // Taken out before the base class's teardown, so the list keeps no pointer to a destroyed zone.
  if (GCurrentGameInfo) GCurrentGameInfo->mNeutralZones.RemoveItem(this);
  Super::BeginDestroy();
}

// Tests the actor's Location as a single point, so a body that merely reaches into a zone does not
// count. Zones marked for deletion can still be listed until they are destroyed or purged, hence
// the check.
UBOOL IsInNeutralZone(const AActor* _Actor) {
  if (!_Actor || !GCurrentGameInfo) return FALSE;
  for (const AGloamNeutralZoneVolume* Zone : GCurrentGameInfo->mNeutralZones) {
    if (Zone && !Zone->IsPendingKillActor() && Zone->Encompasses(_Actor->Location)) return TRUE;
  }
  return FALSE;
}

void PurgeGameVolumeRegistries() {
  if (!GCurrentGameInfo) return;
  TArray<AGloamNeutralZoneVolume*>& Zones = GCurrentGameInfo->mNeutralZones;
  // A copy: a zone's removal may run anything.
  const TArray<AGloamNeutralZoneVolume*> Copy = Zones;
  for (INT Index = Copy.Num() - 1; Index >= 0; --Index) {
    const AGloamNeutralZoneVolume* Zone = Copy(Index);
    // Removal goes by value, not by index, so it does not matter that the two arrays drift apart;
    // an entry already gone is simply not found.
    if (!Zone || Zone->IsPendingKillActor()) Zones.RemoveItem(Copy(Index));
  }
}

// == Post-process ====================================================================================

void AGloamPostProcessVolume::Touch(AActor* _Other, UPrimitiveComponent* /*_OtherComp*/, FVector /*_HitLocation*/,
                                    FVector /*_HitNormal*/) {
  ProcessTouch(_Other);
}

void AGloamPostProcessVolume::UnTouch(AActor* _Other) { ProcessUnTouch(_Other); }

// Unlike fog and wind, a second entry leaves the running effect alone. The manager is asked about
// the handle instead of comparing it with -1, so an effect it reports as inactive can be started
// again.
void AGloamPostProcessVolume::ProcessTouch(AActor* _Other) {
  FGloamPostProcessEffectManager* Effects = Cast<AGloamPawn_Hero>(_Other) ? GetPostProcessEffectManager() : nullptr;
  if (!Effects || !Effects->IsEffectInactive(mEffectHandle)) return;
  Effects->AddEffect(mEffectHandle, nullptr, VolumeBlend(mBlendInTime, mPriority));
  BuildCameraEffectStack(*Effects, mEffectHandle, mSettings, TRUE);
}

void AGloamPostProcessVolume::ProcessUnTouch(AActor* _Other) {
  if (Cast<AGloamPawn_Hero>(_Other)) RemoveLiveEffect();
}

void AGloamPostProcessVolume::BeginDestroy() {
  RemoveLiveEffect();
  Super::BeginDestroy();
}

// Shared by leaving, destruction and the editor's clearing; the inactive test lets it be called
// when nothing is running.
void AGloamPostProcessVolume::RemoveLiveEffect() {
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  if (!Effects || Effects->IsEffectInactive(mEffectHandle)) return;
  Effects->RemoveEffect(mEffectHandle, mBlendOutTime);
  mEffectHandle = -1;
}

// In the editor each update takes the volume out of the world's list and puts it back, so a
// changed priority moves it to its new place.
void AGloamPostProcessVolume::UpdateComponents() {
  Super::UpdateComponents();
  AWorldInfo* Info = GIsEditor ? GetWorldInfo() : nullptr;
  if (!Info) return;
  // Without this, a second update would link the volume in twice and could turn the list into a
  // loop.
  UnlinkFromWorld();
  // After every volume of a priority not higher than its own.
  AGloamPostProcessVolume* Previous = nullptr;
  AGloamPostProcessVolume* Next = Cast<AGloamPostProcessVolume>(Info->GamePostProcessVolumes);
  // With priorities 1, 3, 3, 5 and a new 3, the walk stops at the 5 and the volume goes in behind
  // the last 3. A new 0 stops at once, Previous stays null and the volume becomes the head.
  while (Next && Next->mPriority <= mPriority) {
    Previous = Next;
    Next = Next->mNextVolume;
  }
  mNextVolume = Next;
  if (Previous) Previous->mNextVolume = this;
  else Info->GamePostProcessVolumes = this;
}

void AGloamPostProcessVolume::ClearComponents() {
  if (GIsEditor) {
    RemoveLiveEffect();
    UnlinkFromWorld();
  }
  Super::ClearComponents();
}

// The list is linked one way, so the predecessor is found by walking from the head. If the volume
// is not listed, the others' links stay untouched.
void AGloamPostProcessVolume::UnlinkFromWorld() {
  AWorldInfo* Info = GetWorldInfo();
  if (!Info) return;
  AGloamPostProcessVolume* Previous = nullptr;
  for (AGloamPostProcessVolume* Volume = Cast<AGloamPostProcessVolume>(Info->GamePostProcessVolumes); Volume;
       Volume = Volume->mNextVolume) {
    if (Volume != this) {
      Previous = Volume;
      continue;
    }
    if (Previous) Previous->mNextVolume = mNextVolume;
    else Info->GamePostProcessVolumes = mNextVolume;
    break;
  }
  // Cleared last, since its value was needed to close the gap.
  mNextVolume = nullptr;
}
