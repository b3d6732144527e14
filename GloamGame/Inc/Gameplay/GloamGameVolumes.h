// The game's brush volumes that react to the hero: fog and wind volumes push post-process effects
// while he is inside, an indoor volume switches the map's outdoor effects off, a kill volume kills
// him, a post-process volume of the game's own blends its settings in; neutral zones are places
// the game info can ask about. Every other actor passes through them unnoticed.
#pragma once

#include "UnCamera.h"
#include "UnVolume.h"

class AGloamPawn_Hero;
class FGloamPostProcessEffectManager;

// The stimulus the AI gets of the hero's death in a kill volume.
inline constexpr INT GLOAMKILL_Stimulus = 15;

class AGloamFogVolume : public AVolume {
  DECLARE_CLASS(AGloamFogVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  // Seconds the fog takes to come and to go.
  FLOAT mFadeTime = 0.f;
  // The "Fog" layer it pushes.
  FGloamPostProcessFogParams mFogSettings;
  BYTE mEffectPriority = 0;
  // The effect manager's handle of the fog while the hero is inside; -1: none.
  INT mEffectHandle = -1;

  SCRIPT_NATIVE(void, ProcessTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, ProcessUnTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, Touch, (AActor * _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation, FVector _HitNormal))
  SCRIPT_NATIVE(void, UnTouch, (AActor * _Other))
};

class AGloamWindVolume : public AVolume {
  DECLARE_CLASS(AGloamWindVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  enum { MaxWindComponent = 8 };
  // Each component within [-8, 8].
  FVector mWindVelocity;
  // The wind vector its "Wind" layer carries.
  FLOAT mWindEffectSettings[3] = {};
  BYTE mEffectPriority = 0;
  INT mEffectHandle = -1;

  SCRIPT_NATIVE(void, ProcessTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, ProcessUnTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, Touch, (AActor * _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation, FVector _HitNormal))
  SCRIPT_NATIVE(void, UnTouch, (AActor * _Other))
  // The level script's wind change (only in a running game): the instanced meshes inside the
  // volume take the new wind's colour, or a random sway colour when the wind stops; the effect
  // settings go to the running effect too.
  virtual void SetWindVelocity(const FVector& _Velocity, const FLOAT (&_EffectSettings)[3]);
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
};

class AGloamIndoorVolume : public AVolume {
  DECLARE_CLASS(AGloamIndoorVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  enum : DWORD {
    INDOORFLAG_DrawInGame = 0x1,
    INDOORFLAG_SwitchOutdoorEffects = 0x2,
  };
  DWORD mIndoorFlags = 0;

  // Its brush is the indoor brush, which draws in game with INDOORFLAG_DrawInGame.
  AGloamIndoorVolume();

  SCRIPT_NATIVE(void, ProcessTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, ProcessUnTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, Touch, (AActor * _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation, FVector _HitNormal))
  SCRIPT_NATIVE(void, UnTouch, (AActor * _Other))
};

class AGloamKillVolume : public AVolume {
  DECLARE_CLASS(AGloamKillVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  // The death sequence the hero dies through; None: his 3C machine's "Death".
  FName mDeathVerozadaName;

  SCRIPT_NATIVE(void, ProcessTouch, (AActor * _Other))
  // Leaving changes nothing.
  SCRIPT_NATIVE(void, ProcessUnTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, Touch, (AActor * _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation, FVector _HitNormal))
};

// Registered with the running game info from its pre-begin-play until it goes.
class AGloamNeutralZoneVolume : public AVolume {
  DECLARE_CLASS(AGloamNeutralZoneVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  void PreBeginPlay() override;
  void BeginDestroy() override;
};

class AGloamPostProcessVolume : public AVolume {
  DECLARE_CLASS(AGloamPostProcessVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  FPostProcessSettings mSettings;
  BYTE mPriority = 0;
  FLOAT mBlendInTime = 0.f;
  FLOAT mBlendOutTime = 0.f;
  INT mEffectHandle = -1;
  // The next of the world's game post-process volumes (editor only), by ascending priority.
  AGloamPostProcessVolume* mNextVolume = nullptr;

  SCRIPT_NATIVE(void, ProcessTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, ProcessUnTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, Touch, (AActor * _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation, FVector _HitNormal))
  SCRIPT_NATIVE(void, UnTouch, (AActor * _Other))
  // Its effect goes with it.
  void BeginDestroy() override;
  // In the editor the volume takes its place in the world's list as its components update, and
  // leaves it (with its effect) as they are cleared.
  void UpdateComponents() override;
  void ClearComponents() override;

private:
  void RemoveLiveEffect();
  void UnlinkFromWorld();
};

// The packed wind colour of a velocity: bytes x, y, z from the lowest, then 127; each axis byte
// is trunc(component / 8 x 127.5 + 128) kept within 0 to 255.
DWORD PackWindColor(const FVector& _Velocity);
// A random sway colour from one appRand: x from its bits 0-4, y 5-9, z 10-14, packed the same way.
DWORD MakeRandomSwayColor(INT _Random);

// Whether a registered live neutral zone of the running game holds the actor's location.
UBOOL IsInNeutralZone(const AActor* _Actor);
// Before a collection: the game info's neutral zones that are gone or going leave its registry.
void PurgeGameVolumeRegistries();
