// Dresses an NPC body from its skinning definition: the variant's parts as skeletal mesh
// components (the first on the main mesh, the others following its animation), the base parts
// and the random extras.
#pragma once

#include "UnName.h"
#include "UnObject.h"

class AActor;
class UGloamNPCSkinningDefinition;
class USkeletalMeshComponent;
struct FGloamAISkinPartRecord;

enum : DWORD {
  // Skip flags of ApplySkinningDefinition: the main mesh keeps its animation tree, and keeps its
  // state (no re-initialisation, no new animation sets).
  SKINSKIP_AnimTree = 1u << 0,
  SKINSKIP_KeepState = 1u << 1,
};

// Dresses _Mesh (the owner's main mesh) from the definition. A definition that is not enabled is
// taken as it is (TRUE, nothing changes). A definition with a kit dresses in a kit outfit
// (ChooseKitPart with _VariantKey as the requested outfit): its first section's mesh on the main
// mesh, each later one on a mesh of its own that poses with it (hung from its attach bone when
// the reference names one), with the section's materials, or their effect variants when
// _bAltBuild asks for them outside the editor; with no mesh put on, the main mesh shows the base
// mesh with its own materials; FALSE when no outfit could be chosen or there is no base mesh to
// show. Without a kit: FALSE when no variant applies (the main mesh then wears the definition's
// default body) or when a saved outfit's mesh is not in memory (the other saved outfits are still
// worn). With _Saved, exactly the saved components are rebuilt; otherwise the
// variant of _VariantKey (or the next drawn one), the base parts of the build (_bAltBuild: the
// second set) and the random extras. An NPC pawn owner records each component and extra in its
// skin parts; every component made besides the main mesh is added to _OutParts when given.
UBOOL ApplySkinningDefinition(USkeletalMeshComponent* _Mesh, UGloamNPCSkinningDefinition* _Definition,
                              const TArray<FGloamAISkinPartRecord>* _Saved = nullptr, AActor* _Owner = nullptr,
                              TArray<USkeletalMeshComponent*>* _OutParts = nullptr, FName _VariantKey = NAME_None,
                              UBOOL _bAltBuild = FALSE, DWORD _SkipFlags = 0);

// The kit outfit the definition dresses in next, kept as its chosen and last picked one: the
// first outfit named _RequestedPart when it is usable on this renderer, else the one after the last
// picked (the first time, a random one), passing over outfits this renderer may not show.
// TRUE with the kit flag clear (nothing chosen); FALSE without a kit, without outfits, or when
// none in one turn of the list may be shown.
UBOOL ChooseKitPart(class UGloamNPCSkinningDefinitionBase* _Definition, FName _RequestedPart);

// The variant the definition dresses in next (the one of _VariantKey when it may be worn), kept as
// its chosen one; INDEX_NONE when it has none that may be worn.
INT ChooseSkinningVariant(UGloamNPCSkinningDefinition* _Definition, FName _VariantKey);

// Whether restricted variants may be worn: on the higher rendering levels only.
UBOOL CanWearRestrictedSkinningVariants();
