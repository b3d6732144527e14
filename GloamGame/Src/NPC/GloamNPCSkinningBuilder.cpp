#include "GloamNPCSkinningBuilder.h"

#include "GloamAIControllerRecord.h"
#include "GloamKitDefinition.h"
#include "GloamNPCProps.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamPawn_NPC.h"
#include "UnActor.h"
#include "UnAnimTree.h"
#include "UnMaterial.h"
#include "UnMath.h"
#include "UnObjPackage.h"
#include "UnPhysicsAsset.h"
#include "UnRandom.h"
#include "UnShaderPlatform.h"
#include "UnSkeletalMeshComponent.h"
#include "ZudidStack.h"

namespace {

// One call's state: what is dressed, by what, and whether the main mesh already wears a part.
struct FSkinningBuild {
  USkeletalMeshComponent* mMain = nullptr;
  UGloamNPCSkinningDefinition* mDefinition = nullptr;
  AActor* mOwner = nullptr;
  AGloamPawn_NPC* mNPC = nullptr;
  TArray<USkeletalMeshComponent*>* mOutParts = nullptr;
  UBOOL mbMainInUse = FALSE;
};

AGloamPawn_NPC* FindNPC(AActor* _Owner) { return Cast<AGloamPawn_NPC>(_Owner); }

// "Package.Object" among what is in memory, never loaded; only an object of _Class answers, so a
// saved path cannot put some other kind of object on a mesh.
UObject* FindSavedObject(UClass* _Class, const FString& _Path) {
  FString PackageName, ObjectName;
  if (!_Path.Split(TEXT("."), &PackageName, &ObjectName) || PackageName.Len() == 0 || ObjectName.Len() == 0) {
    return nullptr;
  }
  UObject* Package = UObject::StaticFindObjectFast(UPackage::StaticClass(), nullptr, FName(*PackageName), FALSE, TRUE);
  return Package ? UObject::StaticFindObject(_Class, Package, *ObjectName) : nullptr;
}

// _Name is an extra's socket, or the bone a piece hangs from (None: it poses with the main mesh).
void RecordPart(FSkinningBuild& _Build, USkeletalMesh* _Mesh, const TArray<UMaterialInterface*>& _Materials,
                FName _Name, UBOOL _bAttachment, UBOOL _bAltBuild, UBOOL _bKeepMainMesh) {
  if (!_Build.mNPC || !_Mesh) return;
  FGloamAISkinPartRecord& Record = _Build.mNPC->mSkinParts(_Build.mNPC->mSkinParts.AddZeroed(1));
  Record.mPartName = _Name.IsNone() ? FString() : _Name.ToString();
  Record.mMeshPath = _Mesh->GetPathName();
  for (const UMaterialInterface* Material : _Materials) Record.mMaterialPaths.AddItem(Material ? Material->GetPathName() : FString());
  Record.mFlag0 = _bAttachment ? 1 : 0;
  Record.mFlag1 = _bAltBuild ? 1 : 0;
  Record.mFlag2 = _bKeepMainMesh ? 1 : 0;
}

void ApplyMaterials(USkeletalMeshComponent* _Component, const TArray<UMaterialInterface*>& _Materials) {
  for (INT Index = 0; Index < _Materials.Num(); ++Index) _Component->SetMaterial(Index, _Materials(Index));
}

// The first part is the main mesh's body; every later one is a mesh of its own on the owner that
// poses as the main mesh does, hung from the main mesh's bone _Name when one is named.
void ApplyPart(FSkinningBuild& _Build, USkeletalMesh* _Mesh, const TArray<UMaterialInterface*>& _Materials,
               FName _Name, UBOOL _bAltBuild, UBOOL _bKeepMainMesh) {
  if (!_Mesh) return;
  if (!_Build.mbMainInUse) {
    _Build.mbMainInUse = TRUE;
    USkeletalMeshComponent* Main = _Build.mMain;
    // The same mesh again would put the pose back to its reference pose for nothing.
    if (!_bKeepMainMesh && Main->SkeletalMesh != _Mesh) Main->SetSkeletalMesh(_Mesh);
    ApplyMaterials(Main, _Materials);
    RecordPart(_Build, Main->SkeletalMesh, _Materials, _Name, FALSE, _bAltBuild, _bKeepMainMesh);
    if (_Build.mNPC && _Build.mNPC->Mesh == Main) _Build.mNPC->OnBodyMeshSetUp(Main);
    return;
  }
  AActor* Owner = _Build.mOwner ? _Build.mOwner : Cast<AActor>(_Build.mMain->GetOuter());
  auto* Part = ConstructObject<USkeletalMeshComponent>(Owner ? static_cast<UObject*>(Owner) : UObject::GetTransientPackage(),
                                                        NAME_None, RF_Transient);
  Part->SetParentAnimComponent(_Build.mMain);
  Part->SetShadowParent(_Build.mMain);
  Part->SetLightEnvironment(_Build.mMain->LightEnvironment);
  Part->bUpdateSkelWhenNotRendered = _Build.mMain->bUpdateSkelWhenNotRendered;
  Part->CastShadow = _Build.mMain->CastShadow;
  Part->SetSkeletalMesh(_Mesh);
  ApplyMaterials(Part, _Materials);
  Part->Translation = _Build.mMain->Translation;
  Part->Rotation = _Build.mMain->Rotation;
  Part->Scale = 1.f;
  Part->Scale3D = FVector(1.f, 1.f, 1.f);
  if (!_Name.IsNone() && _Build.mMain->AttachComponent(Part, _Name)) {
    Part->Translation = FVector();
    Part->Rotation = FRotator();
  } else if (Owner) {
    Owner->AttachComponent(Part);
  }
  if (_Build.mOutParts) _Build.mOutParts->AddItem(Part);
  RecordPart(_Build, _Mesh, _Materials, _Name, FALSE, _bAltBuild, _bKeepMainMesh);
}

// An extra at a socket: an NPC hangs it through its own socket attachments, any other owner wears
// it as a mesh of its own at the main mesh's socket.
void AttachExtra(FSkinningBuild& _Build, USkeletalMesh* _Mesh, FName _Socket) {
  if (!_Mesh) return;
  if (_Build.mNPC) {
    FGloamNPCSocketAttachment Attachment;
    Attachment.mSocketName = _Socket;
    Attachment.mMesh = _Mesh;
    _Build.mNPC->AttachMeshAtSocket(Attachment);
    RecordPart(_Build, _Mesh, TArray<UMaterialInterface*>(), _Socket, TRUE, FALSE, FALSE);
    return;
  }
  AActor* Owner = _Build.mOwner;
  auto* Extra = ConstructObject<USkeletalMeshComponent>(Owner ? static_cast<UObject*>(Owner) : UObject::GetTransientPackage(),
                                                         NAME_None, RF_Transient);
  Extra->SetSkeletalMesh(_Mesh);
  Extra->SetShadowParent(_Build.mMain);
  if (!_Build.mMain->AttachComponentToSocket(Extra, _Socket)) return;
  if (_Build.mOutParts) _Build.mOutParts->AddItem(Extra);
}

void AttachRandomExtras(FSkinningBuild& _Build) {
  for (const FGloamNPCSkinAttachmentSlot& Slot : _Build.mDefinition->mRandomAttachments) {
    // A draw of exactly 0 takes even a slot of probability 0.
    const FLOAT Draw = (FLOAT)appRand() / 32767.f;
    if (Draw > Slot.mProbability || Slot.mCandidates.Num() == 0) continue;
    AttachExtra(_Build, Slot.mCandidates(appRand() % Slot.mCandidates.Num()), Slot.mSocket);
  }
}

// What the main mesh is given with its body: the physics asset, the tree and the animation sets.
void FinishMainMesh(FSkinningBuild& _Build, DWORD _SkipFlags) {
  USkeletalMeshComponent* Main = _Build.mMain;
  const UGloamNPCSkinningDefinition* Definition = _Build.mDefinition;
  if (Definition->mDefaultPhysicsAsset && Main->PhysicsAsset != Definition->mDefaultPhysicsAsset) {
    Main->PhysicsAsset = Definition->mDefaultPhysicsAsset;
  }
  if (!(_SkipFlags & SKINSKIP_AnimTree) && Definition->mAnimTree && Main->AnimTreeTemplate != Definition->mAnimTree) {
    Main->SetAnimTreeTemplate(Definition->mAnimTree);
  }
  if (!(_SkipFlags & SKINSKIP_KeepState) && Definition->mAnimSets.Num() > 0) Main->SetAnimSets(Definition->mAnimSets);
}

// The saved components, entry by entry; FALSE when some entry's mesh is not in memory.
UBOOL RebuildSaved(FSkinningBuild& _Build, const TArray<FGloamAISkinPartRecord>& _Saved) {
  UBOOL bAllFound = TRUE;
  // The NPC's records are written again from what is rebuilt (the saved list may be its own).
  const TArray<FGloamAISkinPartRecord> Saved = _Saved;
  if (_Build.mNPC) _Build.mNPC->mSkinParts.Empty();
  for (const FGloamAISkinPartRecord& Entry : Saved) {
    USkeletalMesh* Mesh = nullptr;
    if (Entry.mFlag2 && _Build.mbMainInUse) {
      Mesh = _Build.mMain->SkeletalMesh;
    } else {
      Mesh = static_cast<USkeletalMesh*>(FindSavedObject(USkeletalMesh::StaticClass(), Entry.mMeshPath));
    }
    if (!Mesh) {
      bAllFound = FALSE;
      continue;
    }
    const FName Name = Entry.mPartName.Len() > 0 ? FName(*Entry.mPartName) : NAME_None;
    if (Entry.mFlag0) {
      AttachExtra(_Build, Mesh, Name);
      continue;
    }
    TArray<UMaterialInterface*> Materials;
    for (const FString& Path : Entry.mMaterialPaths) {
      Materials.AddItem(static_cast<UMaterialInterface*>(FindSavedObject(UMaterialInterface::StaticClass(), Path)));
    }
    ApplyPart(_Build, Mesh, Materials, Name, Entry.mFlag1, Entry.mFlag2);
  }
  return bAllFound;
}

// The materials a section or the combined mesh is dressed with: the effect variants when asked
// for, outside the editor.
void DressingMaterials(const TArray<UMaterialInterface*>& _Materials, UBOOL _bEffectVariants, TArray<UMaterialInterface*>& _Out) {
  if (_bEffectVariants && !GIsEditor) {
    GetEffectMaterialVariants(_Materials, _Out);
  } else {
    _Out = _Materials;
  }
}

// The chosen kit outfit's sections (or, in the game, the combined mesh standing in for them).
void PutOnKitPart(FSkinningBuild& _Build, UBOOL _bEffectVariants) {
  UGloamNPCSkinningDefinition* Definition = _Build.mDefinition;
  const UGloamKitDefinition* Kit = Definition->mKitDefinition;
  if (!GIsEditor && Definition->mCombinedMesh) {
    const TArray<UMaterialInterface*>& Materials =
        _bEffectVariants ? Definition->mCombinedMeshEffectMaterials : Definition->mCombinedMeshMaterials;
    ApplyPart(_Build, Definition->mCombinedMesh, Materials, _Build.mbMainInUse ? Definition->mCombinedMeshAttachBone : NAME_None,
              _bEffectVariants, FALSE);
    return;
  }
  if (!Kit || !Kit->mParts.IsValidIndex(Definition->mChosenPart)) return;
  for (const FGloamKitSectionRef& Reference : Kit->mParts(Definition->mChosenPart).mSections) {
    // By its resolved index, checked: the section list may have changed since it was resolved.
    if (!Kit->mSectionList.IsValidIndex(Reference.mSectionIndex)) continue;
    const FGloamKitSection& Section = Kit->mSectionList(Reference.mSectionIndex);
    if (Section.mName != Reference.mSectionName) continue;
    TArray<UMaterialInterface*> Materials;
    DressingMaterials(Section.mMaterials, _bEffectVariants, Materials);
    ApplyPart(_Build, Section.mMesh, Materials, _Build.mbMainInUse ? Reference.mAttachBone : NAME_None, _bEffectVariants, FALSE);
  }
}

}  // namespace

UBOOL ChooseKitPart(UGloamNPCSkinningDefinitionBase* _Definition, FName _RequestedPart) {
  if (!_Definition) return FALSE;
  if (!_Definition->IsEnabled()) return TRUE;
  const UGloamKitDefinition* Kit = _Definition->mKitDefinition;
  const INT Count = Kit ? Kit->mParts.Num() : 0;
  if (Count == 0) return FALSE;
  INT Chosen = INDEX_NONE;
  if (!_RequestedPart.IsNone()) {
    for (INT Index = 0; Index < Count; ++Index) {
      if (Kit->mParts(Index).mName != _RequestedPart) continue;
      if (Kit->IsPartUsable(Index)) Chosen = Index;
      break;
    }
  }
  if (Chosen == INDEX_NONE) {
    const INT Start = _Definition->mLastPickedPart < 0 ? appRand() : _Definition->mLastPickedPart % Count + 1;
    // One turn at most: a kit whose outfits this renderer may not show has none to wear.
    for (INT Step = 0; Step < Count && Chosen == INDEX_NONE; ++Step) {
      const INT Index = (Start + Step) % Count;
      if (Kit->IsPartUsable(Index)) Chosen = Index;
    }
    if (Chosen == INDEX_NONE) return FALSE;
  }
  _Definition->mChosenPart = Chosen;
  _Definition->mLastPickedPart = Chosen;
  return TRUE;
}

UBOOL CanWearRestrictedSkinningVariants() {
  const INT Level = (INT)GetRHIShaderPlatform();
  return Level >= 4 && Level <= 8;
}

INT ChooseSkinningVariant(UGloamNPCSkinningDefinition* _Definition, FName _VariantKey) {
  if (!_Definition) return INDEX_NONE;
  const TArray<FGloamNPCSkinVariant>& Variants = _Definition->mVariants;
  const INT Count = Variants.Num();
  const UBOOL bRestrictedAllowed = CanWearRestrictedSkinningVariants();
  if (!_VariantKey.IsNone()) {
    for (INT Index = 0; Index < Count; ++Index) {
      if (Variants(Index).mName != _VariantKey || (Variants(Index).IsRestricted() && !bRestrictedAllowed)) continue;
      _Definition->mChosenVariant = Index;
      return Index;
    }
  }
  if (_Definition->mChosenVariant == INDEX_NONE && Count > 0) {
    const INT Start = _Definition->mLastRandomVariant == INDEX_NONE ? appRand() : _Definition->mLastRandomVariant + 1;
    // One round at most: with every variant restricted there is none to wear.
    for (INT Step = 0; Step < Count; ++Step) {
      const INT Index = (Start + Step) % Count;
      if (Variants(Index).IsRestricted() && !bRestrictedAllowed) continue;
      _Definition->mLastRandomVariant = Index;
      _Definition->mChosenVariant = Index;
      break;
    }
    if (_Definition->mChosenVariant == INDEX_NONE) return INDEX_NONE;
  }
  if (_Definition->mChosenVariant == INDEX_NONE) _Definition->mChosenVariant = 0;
  return Variants.IsValidIndex(_Definition->mChosenVariant) ? _Definition->mChosenVariant : INDEX_NONE;
}

UBOOL ApplySkinningDefinition(USkeletalMeshComponent* _Mesh, UGloamNPCSkinningDefinition* _Definition,
                              const TArray<FGloamAISkinPartRecord>* _Saved, AActor* _Owner,
                              TArray<USkeletalMeshComponent*>* _OutParts, FName _VariantKey, UBOOL _bAltBuild,
                              DWORD _SkipFlags) {
  if (!_Mesh || !_Definition) return FALSE;
  if (!_Definition->IsEnabled()) return TRUE;
  FSkinningBuild Build;
  Build.mMain = _Mesh;
  Build.mDefinition = _Definition;
  Build.mOwner = _Owner ? _Owner : Cast<AActor>(_Mesh->GetOuter());
  Build.mNPC = FindNPC(Build.mOwner);
  Build.mOutParts = _OutParts;

  if (_Definition->mKitDefinition) {
    _Definition->mChosenPart = INDEX_NONE;
    UBOOL bResult = TRUE;
    if (_Saved) {
      bResult = RebuildSaved(Build, *_Saved);
    } else {
      if (Build.mNPC) Build.mNPC->mSkinParts.Empty();
      bResult = ChooseKitPart(_Definition, _VariantKey);
      if (bResult) PutOnKitPart(Build, _bAltBuild);
    }
    if (!Build.mbMainInUse) {
      // The base mesh with its own materials.
      if (_Mesh->SkeletalMesh != _Definition->mDefaultSkeletalMesh) _Mesh->SetSkeletalMesh(_Definition->mDefaultSkeletalMesh);
      _Mesh->Materials.Empty();
      if (!_Definition->mDefaultSkeletalMesh) bResult = FALSE;
    }
    FinishMainMesh(Build, _SkipFlags);
    if (!(_SkipFlags & SKINSKIP_KeepState) && _Mesh->ZudidStack && _Definition->mZudidStates.Num() > 0) {
      _Mesh->ZudidStack->States = _Definition->mZudidStates;
    }
    return bResult;
  }

  const INT Variant = ChooseSkinningVariant(_Definition, _VariantKey);
  if (Variant == INDEX_NONE) {
    if (_Mesh->SkeletalMesh != _Definition->mDefaultSkeletalMesh) _Mesh->SetSkeletalMesh(_Definition->mDefaultSkeletalMesh);
    return FALSE;
  }

  if (_Saved) {
    const UBOOL bAllFound = RebuildSaved(Build, *_Saved);
    FinishMainMesh(Build, _SkipFlags);
    return bAllFound;
  }

  if (Build.mNPC) Build.mNPC->mSkinParts.Empty();
  for (const FGloamNPCSkinPart& Part : _Definition->mVariants(Variant).mParts) {
    ApplyPart(Build, Part.mMesh, Part.mMaterials, NAME_None, _bAltBuild, FALSE);
  }
  for (const FGloamNPCSkinPart& Part : _bAltBuild ? _Definition->mAltBaseParts : _Definition->mBaseParts) {
    ApplyPart(Build, Part.mMesh, Part.mMaterials, NAME_None, _bAltBuild, FALSE);
  }
  AttachRandomExtras(Build);
  // A variant without parts still wears the default body.
  if (!Build.mbMainInUse && _Mesh->SkeletalMesh != _Definition->mDefaultSkeletalMesh) {
    _Mesh->SetSkeletalMesh(_Definition->mDefaultSkeletalMesh);
  }
  FinishMainMesh(Build, _SkipFlags);
  return TRUE;
}
