/*
 * Turns the physical material that was hit into a row of a surface table, then plays that row's
 * sounds and effects. GetSurfaceTypeEntry builds the row by laying the material's own settings
 * over those of its parent, and the play functions take the finished row. Sounds are first
 * announced to the game's sound manager as a record and only then posted to the audio device, so
 * game logic learns of an impact that has no audio event. Switches and the surface value are set
 * on the actor before the post, because the audio engine picks the sound variant from them.
 */
#include "GloamSurfaceTypes.h"

#include "UnParticleSystemComponent.h"

#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "GloamAudioManager.h"
#include "GloamFXEvent.h"
#include "GloamGameInfo.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamSoundManager.h"
#include "UnClassBuilder.h"
#include "UnMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

#include <cstring>

IMPLEMENT_CLASS(UGloamPhysicalMaterialProperty) {
  PROPERTY(mImpactKind, CPF_Edit);
  PROPERTY(mSurfaceType, CPF_Edit);
  PROPERTY(mSurfaceFlag, CPF_Edit);
  PROPERTY(mSurfaceValue, CPF_Edit);
}

IMPLEMENT_STRUCT(FSurfaceEffectBlock, GloamGame) {
  PROPERTY(Reference);
  PROPERTY(Parameters);
}

IMPLEMENT_STRUCT(FSurfaceEffectRow, GloamGame) {
  PROPERTY(ImpactActorTemplate, CPF_Edit);
  PROPERTY(DirectSound, CPF_Edit);
  PROPERTY(SoundEvent, CPF_Edit);
  PROPERTY(SoundProperties, CPF_Edit);
  PROPERTY_INT(RowFlags, CPF_Edit);
  PROPERTY(ParticleTemplate, CPF_Edit);
  PROPERTY(DecalParams, CPF_Edit);
  PROPERTY(DecalInt, CPF_Edit);
  PROPERTY(AudioEventSounds, CPF_Edit);
  PROPERTY(EffectValue, CPF_Edit);
  PROPERTY(ResolvedSurfaceType);
  PROPERTY(ResolvedFlags);
  PROPERTY(ResolvedValue);
}

IMPLEMENT_CLASS(UGloamSurfaceDependentEvent) {
  PROPERTY(Rows, CPF_Edit);
  PROPERTY(DefaultSound, CPF_Edit);
  PROPERTY(SoundSwitches, CPF_Edit);
  PROPERTY(FXEventArchetype, CPF_Edit);
}

// The -1 that GetPhysicalMaterialSurfaceType gives for a material without a game property also
// lands on the default row.
const FSurfaceEffectRow& UGloamSurfaceDependentEvent::GetRow(INT _SurfaceType) const {
  // A property may hold any byte from content; only the table's own types have rows.
  return Rows[(_SurfaceType >= 0 && _SurfaceType < SURFACE_NumRows) ? _SurfaceType : SURFACE_Default];
}

namespace {

UGloamPhysicalMaterialProperty* GameProperty(const UPhysicalMaterial* _Material) {
  return _Material ? Cast<UGloamPhysicalMaterialProperty>(_Material->PhysicalMaterialProperty) : nullptr;
}

// The record every surface sound announces, with the sound's three property values.
void AnnounceSurfaceSound(AActor* _Actor, const FVector& _Location, const FVector& _Normal,
                          const FSurfaceSoundValues& _Values, UObject* _Object) {
  SoundEventRecord Record;
  Record.mFlags = _Values.Flags;
  Record.mRadius = _Values.Radius;
  Record.mExtraValue = _Values.ExtraValue;
  Record.mDrawDuration = 0.f;
  Record.mLocation = _Location;
  Record.mNormal = _Normal;
  Record.mInstigator = _Actor;
  Record.mIndex = -1;
  Record.mObject = _Object;
  if (GCurrentGameInfo && GCurrentGameInfo->SoundManager) GCurrentGameInfo->SoundManager->BroadcastSoundEvent(Record);
}

// Only a flag of exactly 1 sends the value. Any other flag sends 0, which replaces what an earlier
// surface left on the actor.
void SetSurfaceValue(AActor* _Actor, FName _AttachName, BYTE _bUseSoundValue, FLOAT _SoundValue) {
  UGloamAudioDevice::SetActorGameParameter(_Actor, SURFACESOUND_SurfaceValueParameter,
                                           _bUseSoundValue == 1 ? _SoundValue : 0.f, _AttachName, 250,
                                           AkCurveInterpolation_Linear);
}

// The hero's steps on no known surface get the audio manager's own sound.
void PlayNoSurfaceSound(AActor* _Actor, BYTE _SurfaceType) {
  if (!Cast<AGloamPawn_Hero>(_Actor) || _SurfaceType != SURFACE_Default) return;
  UGloamAudioManager* Audio = GCurrentGameInfo ? GCurrentGameInfo->AudioManager : nullptr;
  if (Audio && (Audio->mAudioManagerFlags & UGloamAudioManager::AUDIOFLAG_NoSurfaceSound)) Audio->PlayNoSurfaceSound();
}

}  // namespace

// The parent's type wins over the material's own, but only if the material has a game property
// itself. A material without one gives -1 even when its parent has one, unlike
// GetSurfaceTypeEntry, which accepts either of the two.
INT GetPhysicalMaterialSurfaceType(const UPhysicalMaterial* _Material) {
  const UGloamPhysicalMaterialProperty* Own = GameProperty(_Material);
  if (!Own) return -1;
  if (const UGloamPhysicalMaterialProperty* Parent = GameProperty(_Material->Parent)) return Parent->mSurfaceType;
  return Own->mSurfaceType;
}

// Fills the whole of _Out in each case. No table gives an empty row and no game property gives the
// default row; a property on just the material or just its parent selects that one's row. With
// both, the parent's row is the base and the child's filled fields replace it. For example, a
// child row with only DirectSound set keeps the parent's particles and decal but plays its own
// sound.
void GetSurfaceTypeEntry(const UPhysicalMaterial* _Material, const UGloamSurfaceDependentEvent* _Event,
                         FSurfaceEffectRow& _Out) {
  if (!_Event) {
    _Out = FSurfaceEffectRow();
    _Out.ResolvedSurfaceType = SURFACE_Default;
    return;
  }
  const UGloamPhysicalMaterialProperty* Child = GameProperty(_Material);
  const UGloamPhysicalMaterialProperty* Parent = _Material ? GameProperty(_Material->Parent) : nullptr;
  if (!Child && !Parent) {
    _Out = _Event->GetRow(SURFACE_Default);
    _Out.ResolvedSurfaceType = SURFACE_Default;
    return;
  }
  if (!Child || !Parent) {
    const UGloamPhysicalMaterialProperty* Only = Child ? Child : Parent;
    _Out = _Event->GetRow(Only->mSurfaceType);
    // This keeps the property's own number, even when that number is outside the table and GetRow
    // returned the default row.
    _Out.ResolvedSurfaceType = Only->mSurfaceType;
    _Out.ResolvedFlags = Only->mSurfaceFlag;
    _Out.ResolvedValue = Only->mSurfaceValue;
    return;
  }
  const FSurfaceEffectRow& ChildRow = _Event->GetRow(Child->mSurfaceType);
  // Starting from the parent's row means that fields not tested below, such as ImpactActorTemplate
  // and RowFlags, stay the parent's whatever the child's row holds.
  _Out = _Event->GetRow(Parent->mSurfaceType);
  if (ChildRow.DirectSound) _Out.DirectSound = ChildRow.DirectSound;
  if (ChildRow.SoundEvent) _Out.SoundEvent = ChildRow.SoundEvent;
  if (ChildRow.SoundProperties) _Out.SoundProperties = ChildRow.SoundProperties;
  if (ChildRow.ParticleTemplate) _Out.ParticleTemplate = ChildRow.ParticleTemplate;
  if (ChildRow.AudioEventSounds[0]) _Out.AudioEventSounds[0] = ChildRow.AudioEventSounds[0];
  if (ChildRow.AudioEventSounds[1]) _Out.AudioEventSounds[1] = ChildRow.AudioEventSounds[1];
  // The decal block and its integer belong together, so the block's reference decides for both. A
  // child with only DecalInt set changes nothing.
  if (ChildRow.DecalParams.Reference) {
    _Out.DecalParams = ChildRow.DecalParams;
    _Out.DecalInt = ChildRow.DecalInt;
  }
  // Zero counts as not set, so a child cannot use it to switch off the parent's value.
  if (ChildRow.EffectValue != 0.f) _Out.EffectValue = ChildRow.EffectValue;
  // Flag and value are taken from the same property, so a value is not paired with the other one's
  // flag. With a child flag of 0 and a parent flag of 1 and value 0.5, the result is 1 and 0.5.
  const UGloamPhysicalMaterialProperty* SoundFrom = Child->mSurfaceFlag ? Child : Parent;
  _Out.ResolvedFlags = SoundFrom->mSurfaceFlag;
  _Out.ResolvedValue = SoundFrom->mSurfaceValue;
  // The type is the child's although the base row is the parent's; it later selects the surface
  // switch and decides on the no-surface sound.
  _Out.ResolvedSurfaceType = Child->mSurfaceType;
}

// Announces first, with default sound values when the row has no properties, and needs neither an
// actor nor an event for that. Both are needed for audio. Only SoundEvent is played here;
// DirectSound is handled by PlaySurfaceDependentEffect.
void PlaySurfaceEntrySound(AActor* _Actor, FName _AttachName, const FVector& _Location, const FVector& _Normal,
                           const FSurfaceEffectRow& _Entry, UObject* _Object) {
  FSurfaceSoundValues Values;
  if (const UGloamSoundProperties* Properties = _Entry.SoundProperties) {
    Values.Flags = Properties->mFlags;
    Values.Radius = Properties->mRadius;
    Values.ExtraValue = Properties->mExtraValue;
  }
  AnnounceSurfaceSound(_Actor, _Location, _Normal, Values, _Object);
  if (!_Entry.SoundEvent || !_Actor) return;
  SetSurfaceValue(_Actor, _AttachName, _Entry.ResolvedFlags, _Entry.ResolvedValue);
  UGloamAudioDevice::PostSoundEvent(_Actor, _Entry.SoundEvent, _AttachName);
  PlayNoSurfaceSound(_Actor, _Entry.ResolvedSurfaceType);
}

// Works like PlaySurfaceEntrySound, but the caller passes the event, the sound values and the
// switch name instead of a row. Without a game audio device the surface type switch is skipped and
// the rest still runs.
void PlaySurfaceSwitchSound(AActor* _Actor, FName _AttachName, const FVector& _Location, const FVector& _Normal,
                            UAkEvent* _Event, const FString& _SwitchName, BYTE _SurfaceType, UObject* _Object,
                            const FSurfaceSoundValues& _Values, BYTE _bUseSoundValue, FLOAT _SoundValue) {
  AnnounceSurfaceSound(_Actor, _Location, _Normal, _Values, _Object);
  if (!_Event || !_Actor) return;
  UGloamAudioDevice::SetActorSwitch(_Actor, SURFACESOUND_SwitchNameGroup, UAkAudioDevice::GetIDFromString(_SwitchName),
                                    _AttachName);
  if (UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice()) {
    UGloamAudioDevice::SetActorSwitch(_Actor, SURFACESOUND_SurfaceTypeGroup, Device->GetSurfaceSwitch(_SurfaceType),
                                      _AttachName);
  }
  SetSurfaceValue(_Actor, _AttachName, _bUseSoundValue, _SoundValue);
  UGloamAudioDevice::PostSoundEvent(_Actor, _Event, _AttachName);
  PlayNoSurfaceSound(_Actor, _SurfaceType);
}

// The hook is a local static, built on the first call, so code that registers during static
// initialisation finds it ready.
TMulticastHook<void(const FSurfaceEffectParams&, UObject*)>& OnSurfaceEffectPlayed() {
  static TMulticastHook<void(const FSurfaceEffectParams&, UObject*)> Hook;
  return Hook;
}

// A missing template stops the sound as well as the broadcast. Nothing is spawned here: the row's
// impact template is handed to whoever listens on the hook.
void PlaySurfaceEffect(const FSurfaceEffectParams& _Params, const FSurfaceEffectRow& _Entry) {
  if (!_Params.Template) return;
  PlaySurfaceEntrySound(_Params.Instigator, _Params.BoneName, _Params.HitLocation, _Params.HitNormal, _Entry);
  OnSurfaceEffectPlayed().Broadcast(_Params, _Entry.ImpactActorTemplate);
}

namespace {

UBOOL IsLive(const UObject* _Object) { return _Object && !_Object->IsPendingKill(); }

// Copies the arguments and the row into the spawned event's decal, audio and particle parts. It
// has to run before Start, so that the event starts with these values and not with those of its
// archetype.
void FillExtraEffect(AGloamFXEvent* _Event, const FSurfaceDependentEffectArgs& _Args, const FSurfaceEffectRow& _Row) {
  _Event->mSourceClass = _Args.Instigator ? _Args.Instigator->GetClass() : nullptr;
  UGloamFXDecal* Decal = _Event->GetDecal();
  Decal->mDirection = _Args.Direction;
  Decal->mIntensity = (FLOAT)_Args.Intensity;
  Decal->mName = _Args.Name;
  Decal->mDecalMaterial = _Row.DecalParams.Reference;
  // The row's decal words, then its own decal value.
  constexpr INT RowWords = 5;
  // The copy reads raw words out of the parameter block, so a block that shrinks below five INTs
  // must fail to compile.
  static_assert(RowWords * sizeof(INT) <= sizeof(_Row.DecalParams.Parameters));
  std::memcpy(Decal->mDecalValues, _Row.DecalParams.Parameters, RowWords * sizeof(INT));
  // The copied words fill indices 0 to 4 and this one goes to index 5, so mDecalValues needs room
  // for at least six.
  Decal->mDecalValues[RowWords] = (INT)_Row.DecalInt;
  // The bit is cleared as well as set because the event may have brought it along from its
  // archetype.
  if (_Args.FlagsC & 1u) Decal->mDecalFlags |= 1u;
  else Decal->mDecalFlags &= ~1u;
  UGloamFXAudioEvent* Audio = _Event->GetAudio();
  Audio->mValue = _Row.EffectValue;
  Audio->mSounds[0] = _Row.AudioEventSounds[0];
  Audio->mSounds[1] = _Row.AudioEventSounds[1];
  UGloamFXParticleSystem* Particles = _Event->GetParticles();
  // A row template that is not a particle system becomes null through the cast.
  Particles->mChosenTemplate = Cast<UParticleSystem>(_Row.ParticleTemplate);
  Particles->mDirection = _Args.Normal;
}

// The shared sound with the table's switches, the row's surface switch and its surface value.
void PlayTableSound(const FSurfaceDependentEffectArgs& _Args, const FSurfaceEffectRow& _Row) {
  AActor* Actor = _Args.Instigator;
  FSurfaceSoundValues Values;
  if (const UGloamSoundProperties* Properties = _Row.SoundProperties) {
    Values.Flags = Properties->mFlags;
    Values.Radius = Properties->mRadius;
    Values.ExtraValue = Properties->mExtraValue;
  }
  AnnounceSurfaceSound(Actor, _Args.Location, _Args.Normal, Values, _Args.Object);
  UAkEvent* Event = _Args.Table->DefaultSound;
  if (!Event || !Actor) return;
  for (const FString& Switch : _Args.Table->SoundSwitches) {
    UGloamAudioDevice::SetActorSwitch(Actor, SURFACESOUND_SwitchNameGroup, UAkAudioDevice::GetIDFromString(Switch),
                                      _Args.Name);
  }
  if (UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice()) {
    UGloamAudioDevice::SetActorSwitch(Actor, SURFACESOUND_SurfaceTypeGroup, Device->GetSurfaceSwitch(_Row.ResolvedSurfaceType),
                                      _Args.Name);
  }
  SetSurfaceValue(Actor, _Args.Name, _Row.ResolvedFlags, _Row.ResolvedValue);
  UGloamAudioDevice::PostSoundEvent(Actor, Event, _Args.Name);
}

}  // namespace

// Can start three things: an extra event from the table's archetype, the row's own impact event,
// and a sound. The extra event and the sound need bSpawnExtras; the impact event does not. A row
// with neither effect nor sound content ends the call early, even if it has an impact template.
void PlaySurfaceDependentEffect(const FSurfaceDependentEffectArgs& _Args, const FSurfaceEffectRow& _Row) {
  if (!_Args.Table) return;
  const UBOOL bEffect = _Row.DecalParams.Reference || _Row.AudioEventSounds[0] || _Row.AudioEventSounds[1] || _Row.ParticleTemplate;
  const UBOOL bSound = _Row.SoundEvent || _Row.DirectSound || _Args.Table->DefaultSound;
  if (!bEffect && !bSound) return;
  UWorld* World = GWorld;
  AActor* Archetype = _Args.Table->FXEventArchetype;
  if (_Args.bSpawnExtras && bEffect && IsLive(Archetype) && World) {
    // The archetype supplies both the class to spawn and the template for its values. The cast
    // below skips the filling if the actor is not an FX event.
    AActor* Spawned = World->SpawnActor(Archetype->GetClass(), NAME_None, _Args.Location, _Args.Rotation, Archetype, TRUE,
                                        FALSE, _Args.Owner);
    if (AGloamFXEvent* Extra = Cast<AGloamFXEvent>(Spawned)) {
      FillExtraEffect(Extra, _Args, _Row);
      Extra->Start();
    }
  }
  if (IsLive(_Row.ImpactActorTemplate) && World) {
    // The event is placed 0.1 units out along the normal instead of exactly on the hit point.
    AGloamFXEvent* Impact = AGloamFXEvent::SpawnFXEvent(World, _Row.ImpactActorTemplate,
                                                        _Args.Location + _Args.Normal * 0.1f, _Args.Rotation, _Args.Owner);
    if (Impact) {
      UGloamFXDecal* Decal = Impact->GetDecal();
      Decal->mDirection = _Args.Normal;
      Decal->mName = _Args.Name;
      // Without a direction (a zero one) the particles keep the event's facing.
      UGloamFXParticleSystem* Particles = Impact->GetParticles();
      Particles->mDirection = (_Row.RowFlags & 1u) == 0 ? _Args.Normal : FVector();
      const UGloamPhysicalMaterialProperty* Property = GameProperty(_Args.Surface);
      // Type 0 leaves the particle key as the event came with it.
      if (Property && Property->mSurfaceType != 0) Particles->mKey = Property->mSurfaceType;
      Impact->Start();
    }
  }
  if (_Args.bSpawnExtras && bSound) {
    // A direct sound replaces the table's shared sound. It is posted without switches or a surface
    // value, and its announcement carries default values instead of the row's sound properties.
    if (_Row.DirectSound) {
      AnnounceSurfaceSound(_Args.Instigator, _Args.Location, _Args.Normal, FSurfaceSoundValues(), _Args.Object);
      if (_Args.Instigator) UGloamAudioDevice::PostSoundEvent(_Args.Instigator, _Row.DirectSound, _Args.Name);
    } else {
      PlayTableSound(_Args, _Row);
    }
  }
}

// Takes the arguments by value, so setting the intensity to 0 does not reach the caller's copy.
void PlaySurfaceDependentEvent(FSurfaceDependentEffectArgs _Args, const FSurfaceEffectRow& _Row) {
  _Args.Intensity = 0;
  PlaySurfaceDependentEffect(_Args, _Row);
}

// Walks from the last element to the first and skips elements without a material or physical
// material, so the result can come from an earlier element than the last.
UPhysicalMaterial* GetLastMaterialPhysicalMaterial(const UPrimitiveComponent* _Mesh) {
  if (!_Mesh) return nullptr;
  for (INT Index = _Mesh->GetNumElements() - 1; Index >= 0; --Index) {
    const UMaterialInterface* Material = _Mesh->GetMaterial(Index);
    if (UPhysicalMaterial* Physical = Material ? Material->GetPhysicalMaterial() : nullptr) return Physical;
  }
  return nullptr;
}

// Searches from the first element and stops at the first game property found. The parent's type
// wins as in GetPhysicalMaterialSurfaceType, but a failed search gives SURFACE_Default instead of
// -1.
BYTE GetMeshSurfaceType(const UPrimitiveComponent* _Mesh) {
  if (!_Mesh) return SURFACE_Default;
  for (INT Index = 0; Index < _Mesh->GetNumElements(); ++Index) {
    const UMaterialInterface* Material = _Mesh->GetMaterial(Index);
    const UPhysicalMaterial* Physical = Material ? Material->GetPhysicalMaterial() : nullptr;
    if (const UGloamPhysicalMaterialProperty* Own = GameProperty(Physical)) {
      const UGloamPhysicalMaterialProperty* Parent = GameProperty(Physical->Parent);
      return (Parent ? Parent : Own)->mSurfaceType;
    }
  }
  return SURFACE_Default;
}
