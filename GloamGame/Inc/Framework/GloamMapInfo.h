// The game's map information: what a map sets for the player outdoors. While the player is outside
// every indoor volume, the outdoor effect (a particle system) plays with its settings and the
// camera's lens effect runs with its own; entering an indoor volume switches both off (the player
// controller, the camera and the indoor volumes read these).
//
// Every level's world information gets one when it loads (unless cooked content carries it), and
// a seamless map change carries the new map's into the surviving world information (CopyMapInfo).
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnParticleSystemComponent.h"
#include "UnWorldInfo.h"

class UDistributionFloat;
class UParticleSystem;

// The settings of an outdoor effect, read by the effect code and content; copied member by member.
struct FGloamOutdoorEffectParams {
  INT mValue0 = 0;
  BITFIELD mbFlag0 : 1 = 0;
  INT mValue1 = 0;
  TArray<INT> mValues;
  INT mValue2 = 0;
  TArray<FName> mNames;
  BITFIELD mbFlag1 : 1 = 0;
  INT mValue3 = 0;
};
DECLARE_STRUCT(FGloamOutdoorEffectParams)

class UGloamMapInfo : public UMapInfo {
  DECLARE_CLASS(UGloamMapInfo, UMapInfo, 0, GloamGame)

public:
  FGloamOutdoorEffectParams OutdoorEffectParams;
  UParticleSystem* OutdoorEffect = nullptr;
  // The camera's outdoor lens: its template, the curve of its "OutdoorLensSpawn" over the view's
  // pitch in degrees (none: 1), and the instance parameters it starts with.
  UParticleSystem* OutdoorLensEffect = nullptr;
  UDistributionFloat* OutdoorLensEffectData = nullptr;
  TArray<FParticleSysParam> OutdoorLensEffectParams;
  // The map's post-process settings, which the renderer's post-process step draws.
  class UGloamWorldPostProcessSettings* PostProcessSettings = nullptr;
};

// The map information of GetMapInfo when it is the game's; null otherwise.
UGloamMapInfo* GetGloamMapInfo(const AWorldInfo* _Info);
// Carries the new map's information into the current one's (both settings and the three
// references); a new map without the game's information leaves empty settings and no references.
// Nothing when the current world information has no game map information.
void CopyMapInfo(AWorldInfo* _CurrentInfo, AWorldInfo* _NewInfo);
// The game's steps once a level's world information is loaded (not for cooked content, which
// carries their results): while no world runs, a string asset for the map's localisation section
// when it has none of that section; and a map information when it has none.
void OnWorldInfoLoaded(AWorldInfo* _Info);
