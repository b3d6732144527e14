// The game's guidance material, which answers the guidance queries from its properties, and the
// guidance binding: what the player movement code remembers of the guidance element it follows,
// refreshed from the element's guidance material when one is assigned, else from the element.
#pragma once

#include "GuidanceData.h"

class UGloamGuidanceMaterial : public UGuidanceMaterial {
  DECLARE_CLASS(UGloamGuidanceMaterial, UGuidanceMaterial, CLASS_Config, GloamGame)

public:
  DWORD GuidanceTag = 0;
  BYTE GuidanceFlag = 0;
  // Set by content; the guidance code does not read them.
  DWORD GuidanceWordA = 0;
  DWORD GuidanceWordB = 0;
  INT GuidanceParam = 0;

  UBOOL GetGuidanceParam(INT& _OutParam) const override {
    _OutParam = GuidanceParam;
    return TRUE;
  }
  DWORD GetGuidanceTag() const override { return GuidanceTag; }
};

struct FGloamGuidanceBinding {
  // EGuidanceElementKind.
  BYTE Kind = GUIDANCE_Node;
  BYTE CachedFlag = 0;
  DWORD CachedTag = 0;
  const FGuidanceDataRecord* Source = nullptr;
  INT ElementIndex = -1;

  // TRUE when the tag or the flag changed. Nothing changes for a missing, dying or foreign owner,
  // a missing source or a negative index.
  UBOOL Refresh(const UObject* _Owner);
};

// A mesh's guidance override in the guidance material registry: any it has goes, then each kind's
// list becomes the one loaded guidance material of that full name (a name that finds none leaves
// that kind empty). A mesh without a guidance key has nothing to override.
class UMeshComponent;
// The record's override lists, one per element kind (GUIDANCE_NumKinds of them); all empty takes
// the override away.
void SetGuidanceOverrides(FGuidanceDataRecord* _Record, const TArray<UGuidanceMaterial*>* _Lists);
void SetMeshGuidanceOverride(UMeshComponent* _Mesh, const FString& _Guidance0, const FString& _Guidance1, const FString& _Guidance2);
