// Surface types: what a hit surface is made of, from the game property of its physical material
// (a parent material's property wins for the type), and the surface-dependent event's row for
// it, merged from a material's own row and its parent's. The surface sounds announce themselves
// to the sound manager's listeners and play on the actor's emitter with the surface's switches and
// its surface value. Game thread; nothing here keeps state.
#pragma once

#include "UnHook.h"
#include "UnMath.h"
#include "UnName.h"
#include "UnPhysMaterial.h"
#include "UnString.h"

class AActor;
class UAkEvent;
class UGloamSoundProperties;
class UPrimitiveComponent;

// 0 to 25 and 27 to 34: the content's surface kinds; 26: no known surface. A type byte from
// content may be anything: one without a row reads the default row.
enum : BYTE {
  SURFACE_Default = 26,
  SURFACE_NumRows = 35,
};

// The sound engine's identifiers of the surface sounds (fixed values of the sound project).
enum : DWORD {
  SURFACESOUND_SurfaceValueParameter = 2727292829u,
  SURFACESOUND_SwitchNameGroup = 659770511u,
  SURFACESOUND_SurfaceTypeGroup = 1369159547u,
};

class UGloamPhysicalMaterialProperty : public UPhysicalMaterialPropertyBase {
  DECLARE_CLASS(UGloamPhysicalMaterialProperty, UPhysicalMaterialPropertyBase, 0, GloamGame)

public:
  // What a projectile makes of the surface: 0 no game surface (on an NPC it looks for another
  // part), 1 the special surface (a head), 10 special for projectiles that ask for it.
  BYTE mImpactKind = 0;
  // The row of a surface-dependent event; the flag and value go into the resolved row.
  BYTE mSurfaceType = SURFACE_Default;
  BYTE mSurfaceFlag = 0;
  FLOAT mSurfaceValue = 0.f;
};

// An object reference and its 24 bytes of parameters, copied as a whole.
struct FSurfaceEffectBlock {
  UObject* Reference = nullptr;
  BYTE Parameters[24] = {};
};
DECLARE_STRUCT(FSurfaceEffectBlock)

// One row of a surface-dependent event: the impact actor, the sounds, the extra effect actor's
// particles, decal and sounds, and the value its pieces take. The last three fields are set only in
// a row resolved for a hit, from the surface's game property.
struct FSurfaceEffectRow {
  UObject* ImpactActorTemplate = nullptr;
  // Played on the instigator as it is, without the surface switches.
  UAkEvent* DirectSound = nullptr;
  // Null: the event's default sound is used.
  UAkEvent* SoundEvent = nullptr;
  UGloamSoundProperties* SoundProperties = nullptr;
  // Bit 0: the impact actor's particles get no direction.
  DWORD RowFlags = 0;
  UObject* ParticleTemplate = nullptr;
  // The decal material and its values.
  FSurfaceEffectBlock DecalParams;
  INT DecalInt = 0;
  UObject* AudioEventSounds[2] = {nullptr, nullptr};
  FLOAT EffectValue = 0.f;
  BYTE ResolvedSurfaceType = 0;
  BYTE ResolvedFlags = 0;
  FLOAT ResolvedValue = 0.f;
};
DECLARE_STRUCT(FSurfaceEffectRow)
typedef FSurfaceEffectRow FSurfaceEventEntry;

// An effect with one row per surface type; row 26 (SURFACE_Default) is the default row.
class UGloamSurfaceDependentEvent : public UObject {
  DECLARE_CLASS(UGloamSurfaceDependentEvent, UObject, 0, GloamGame)

public:
  FSurfaceEffectRow Rows[SURFACE_NumRows];
  // What rows without a sound event of their own play.
  UAkEvent* DefaultSound = nullptr;
  // The switch values the shared sound plays with (each in the switch-name group).
  TArray<FString> SoundSwitches;
  // An optional effect actor (an AGloamFXEvent archetype) spawned for rows with particles, a decal
  // or effect sounds.
  AActor* FXEventArchetype = nullptr;

  // The row of the surface type; a type that has no row gets the default row.
  const FSurfaceEffectRow& GetRow(INT _SurfaceType) const;
};

// The property's surface type, a parent's with a game property winning; -1 without a material or
// when its property is not the game's.
INT GetPhysicalMaterialSurfaceType(const UPhysicalMaterial* _Material);
void GetSurfaceTypeEntry(const UPhysicalMaterial* _Material, const UGloamSurfaceDependentEvent* _Event,
                         FSurfaceEffectRow& _Out);
// Announces the sound (the entry's sound properties) and, with an actor and a sound event, plays
// it at the actor's emitter for the attach name with its surface value.
void PlaySurfaceEntrySound(AActor* _Actor, FName _AttachName, const FVector& _Location, const FVector& _Normal,
                           const FSurfaceEffectRow& _Entry, UObject* _Object = nullptr);
// The three sound-property values a caller announces in place of an entry's.
struct FSurfaceSoundValues {
  DWORD Flags = 0;
  FLOAT Radius = 0.f;
  INT ExtraValue = 0;
};
// Announces the sound with the caller's values and, with an actor and an event, plays it with the
// switch name's switch, the surface type's switch and the surface value.
void PlaySurfaceSwitchSound(AActor* _Actor, FName _AttachName, const FVector& _Location, const FVector& _Normal,
                            UAkEvent* _Event, const FString& _SwitchName, BYTE _SurfaceType, UObject* _Object,
                            const FSurfaceSoundValues& _Values, BYTE _bUseSoundValue, FLOAT _SoundValue);
// A surface-dependent effect at a hit: its row's sound played on the instigator's emitter for the
// bone (announced to the sound manager's listeners), and its particle template handed to the
// effect listeners with the place and the yaw.
struct FSurfaceEffectParams {
  UGloamSurfaceDependentEvent* Template = nullptr;
  FVector HitLocation;
  FVector HitNormal;
  FVector Direction;
  // Degrees.
  FLOAT Yaw = 0.f;
  AActor* Instigator = nullptr;
  AActor* HitActor = nullptr;
  UPrimitiveComponent* HitComponent = nullptr;
  UPhysicalMaterial* Surface = nullptr;
  FName BoneName;
  UBOOL bFirstFoot = FALSE;
};
void PlaySurfaceEffect(const FSurfaceEffectParams& _Params, const FSurfaceEffectRow& _Entry);
// The arguments of PlaySurfaceDependentEffect.
struct FSurfaceDependentEffectArgs {
  UGloamSurfaceDependentEvent* Table = nullptr;
  FVector Location;
  FVector SecondLocation;
  FRotator Rotation;
  FVector Normal;
  FVector Direction;
  INT Intensity = 0;
  AActor* Instigator = nullptr;
  AActor* Owner = nullptr;
  UObject* Extra = nullptr;
  UPhysicalMaterial* Surface = nullptr;
  FName Name;
  UObject* Object = nullptr;
  DWORD FlagsC = 0;
  UBOOL bSpawnExtras = TRUE;
};
// A resolved row's effects: the extra effect actor and the sound (only with bSpawnExtras), and the
// impact actor. Nothing for a row with neither effect nor sound content.
void PlaySurfaceDependentEffect(const FSurfaceDependentEffectArgs& _Args, const FSurfaceEffectRow& _Row);
// The same with intensity 0.
void PlaySurfaceDependentEvent(FSurfaceDependentEffectArgs _Args, const FSurfaceEffectRow& _Row);
// Told of every surface effect played, with the particle template of its row (null when none).
TMulticastHook<void(const FSurfaceEffectParams&, UObject*)>& OnSurfaceEffectPlayed();

// The physical material of the last used material of the mesh that has one; null when none has.
UPhysicalMaterial* GetLastMaterialPhysicalMaterial(const UPrimitiveComponent* _Mesh);
// The surface type of the first used material whose physical material has the game's property
// (its parent's when that has one too); 26 when none qualifies.
BYTE GetMeshSurfaceType(const UPrimitiveComponent* _Mesh);
