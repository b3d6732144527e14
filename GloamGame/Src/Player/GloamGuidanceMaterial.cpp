/*
 * Stores guidance overrides for a mesh and reads them back for bindings. Names are resolved to
 * materials, kept as one list per kind in a registry keyed by the mesh's record, and announced by
 * a flag on that record. A binding's refresh asks the registry first and falls back to the
 * record's own guidance, so a new override reaches a binding at its next refresh.
 */
#include "GloamGuidanceMaterial.h"

#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_CLASS(UGloamGuidanceMaterial) {
  CONFIG(Engine);
  PROPERTY_INT(GuidanceTag, CPF_Edit);
  PROPERTY(GuidanceFlag, CPF_Edit);
  PROPERTY_INT(GuidanceWordA, CPF_Edit);
  PROPERTY_INT(GuidanceWordB, CPF_Edit);
  PROPERTY(GuidanceParam, CPF_Edit);
}

UBOOL FGloamGuidanceBinding::Refresh(const UObject* _Owner) {
  if (!_Owner || _Owner->IsPendingKill() || _Owner->HasAnyFlags(RF_Unreachable)) return FALSE;
  // FALSE means refused as well as unchanged; a refused refresh leaves the cached pair as it was.
  if (!Source || Source->Owner != _Owner || ElementIndex < 0) return FALSE;
  DWORD Tag = 0;
  BYTE Flag = 0;
  // A kind outside the range skips the lookup, so the cache is brought to tag 0 and flag 0.
  if (Kind < GUIDANCE_NumKinds) {
    const TArray<UGuidanceMaterial*>* List = FGuidanceMaterialRegistry::Get().Find(Source, Kind);
    // An index past the list, an empty entry or a material of another class gives null, and the
    // record's own guidance is used.
    const UGloamGuidanceMaterial* Material =
        List && List->IsValidIndex(ElementIndex) ? Cast<UGloamGuidanceMaterial>((*List)(ElementIndex)) : nullptr;
    if (Material) {
      Tag = Material->GuidanceTag;
      Flag = Material->GuidanceFlag;
    } else if (Kind == GUIDANCE_Node) {
      Source->GetNodeGuidance(ElementIndex, Tag, Flag);
    } else if (Kind == GUIDANCE_Edge) {
      BYTE Unused = 0;
      Source->GetEdgeGuidance(ElementIndex, Tag, Flag, Unused);
    } else {
      Source->GetSurfaceGuidance(ElementIndex, Tag, Flag);
    }
  }
  UBOOL bChanged = FALSE;
  if (Tag != CachedTag) {
    CachedTag = Tag;
    bChanged = TRUE;
  }
  if (Flag != CachedFlag) {
    CachedFlag = Flag;
    bChanged = TRUE;
  }
  return bChanged;
}

// _Lists must point to GUIDANCE_NumKinds arrays, since each one is read.
void SetGuidanceOverrides(FGuidanceDataRecord* _Record, const TArray<UGuidanceMaterial*>* _Lists) {
  if (!_Record) return;
  FGuidanceMaterialRegistry& Registry = FGuidanceMaterialRegistry::Get();
  UBOOL bAny = FALSE;
  for (INT Kind = 0; Kind < GUIDANCE_NumKinds; ++Kind) bAny = bAny || _Lists[Kind].Num() > 0;
  if (!bAny) {
    Registry.Remove(_Record);
    _Record->RecordFlags &= ~FGuidanceDataRecord::RECORDFLAG_HasGuidanceMaterials;
    return;
  }
  // Empty lists are written too, so a kind that lost its override does not keep its old list.
  for (INT Kind = 0; Kind < GUIDANCE_NumKinds; ++Kind) Registry.FindOrAdd(_Record, Kind) = _Lists[Kind];
  _Record->RecordFlags |= FGuidanceDataRecord::RECORDFLAG_HasGuidanceMaterials;
}

void SetMeshGuidanceOverride(UMeshComponent* _Mesh, const FString& _Guidance0, const FString& _Guidance1, const FString& _Guidance2) {
  FGuidanceDataRecord* Key = _Mesh ? _Mesh->GuidanceKey : nullptr;
  if (!Key) return;
  const FString* Names[GUIDANCE_NumKinds] = {&_Guidance0, &_Guidance1, &_Guidance2};
  TArray<UGuidanceMaterial*> Lists[GUIDANCE_NumKinds];
  for (INT Kind = 0; Kind < GUIDANCE_NumKinds; ++Kind) {
    TArray<FString> One;
    One.AddItem(*Names[Kind]);
    _Mesh->ResolveGuidanceMaterials(One, Lists[Kind]);
  }
  SetGuidanceOverrides(Key, Lists);
}
