/*
 * Handles the per-map settings object that hangs off a world info and carries the outdoor and lens
 * effects. CopyMapInfo carries those effects over from one world info to another, and
 * OnWorldInfoLoaded makes sure a loaded world info has a settings object and, in the editor, an
 * up-to-date string asset.
 */
#include "GloamMapInfo.h"

#include "GloamScenePostProcess.h"

#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnDistributions.h"
#include "UnObjPackage.h"
#include "UnParticleSystemComponent.h"
#include "UnStringAsset.h"
#include "UnWorld.h"
#include "WorldInfoAdditions.h"

IMPLEMENT_STRUCT(FGloamOutdoorEffectParams, GloamGame) {
  PROPERTY(mValue0);
  PROPERTY_BOOL(mbFlag0);
  PROPERTY(mValue1);
  PROPERTY(mValues);
  PROPERTY(mValue2);
  PROPERTY(mNames);
  PROPERTY_BOOL(mbFlag1);
  PROPERTY(mValue3);
}

IMPLEMENT_CLASS(UGloamMapInfo) {
  PROPERTY(OutdoorEffectParams, CPF_Edit);
  PROPERTY(OutdoorEffect, CPF_Edit);
  PROPERTY(OutdoorLensEffect, CPF_Edit);
  PROPERTY(OutdoorLensEffectData, CPF_Edit);
  PROPERTY(OutdoorLensEffectParams, CPF_Edit);
  PROPERTY(PostProcessSettings, CPF_Edit);
}

// A map info of some other class comes back as null, just like a missing one.
UGloamMapInfo* GetGloamMapInfo(const AWorldInfo* _Info) { return _Info ? Cast<UGloamMapInfo>(_Info->GetMapInfo()) : nullptr; }

void CopyMapInfo(AWorldInfo* _CurrentInfo, AWorldInfo* _NewInfo) {
  UGloamMapInfo* Current = GetGloamMapInfo(_CurrentInfo);
  if (!Current) return;
  const UGloamMapInfo* New = GetGloamMapInfo(_NewInfo);
  if (New == Current) return;
  if (New) {
    Current->OutdoorEffectParams = New->OutdoorEffectParams;
    Current->OutdoorLensEffectParams = New->OutdoorLensEffectParams;
    Current->OutdoorEffect = New->OutdoorEffect;
    Current->OutdoorLensEffect = New->OutdoorLensEffect;
    Current->OutdoorLensEffectData = New->OutdoorLensEffectData;
    return;
  }
  // The new world has no settings of this class, so the effects go back to defaults and the
  // previous map's do not linger.
  Current->OutdoorEffectParams = FGloamOutdoorEffectParams();
  Current->OutdoorLensEffectParams.Empty();
  Current->OutdoorEffect = nullptr;
  Current->OutdoorLensEffect = nullptr;
  Current->OutdoorLensEffectData = nullptr;
}

void OnWorldInfoLoaded(AWorldInfo* _Info) {
  if (!_Info || GUseSeekFreeLoading) return;
  const FString Section = GetMapIniSectionName(_Info);
  // The editor's load: no world runs yet.
  if (!GWorld && !Section.IsEmpty() && !_Info->IsIn(UObject::GetTransientPackage()) &&
      (!_Info->MapStringAsset || !_Info->MapStringAsset->SectionName.Equals(Section))) {
    // Reached when the asset is missing or was made for a different section name, in which case a
    // fresh one replaces it.
    UStringAsset* Asset = ConstructObject<UStringAsset>(_Info);
    Asset->SectionName = Section;
    Asset->ResolveStrings();
    _Info->MapStringAsset = Asset;
  }
  // An existing map info is kept, so settings saved with the map survive the load.
  if (!_Info->MyMapInfo) _Info->SetMapInfo(ConstructObject<UGloamMapInfo>(_Info));
}
