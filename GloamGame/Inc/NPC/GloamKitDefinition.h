// A kit: named sections (slots of the body, each filled by a skeletal mesh with its materials) and
// the outfits an NPC can be dressed in, each a choice of sections.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class UMaterialInterface;
class USkeletalMesh;

struct FGloamKitSection {
  FName mName;
  USkeletalMesh* mMesh = nullptr;
  // In the mesh's element order.
  TArray<UMaterialInterface*> mMaterials;
};
DECLARE_STRUCT(FGloamKitSection)

// An outfit's use of a section: by name, with the bone of the main mesh that its mesh hangs from
// when it is not the first one put on (None: it poses with the main mesh as a whole).
struct FGloamKitSectionRef {
  FName mSectionName;
  FName mAttachBone;
  // Its index in the kit's section list once resolved.
  INT mSectionIndex = INDEX_NONE;
};
DECLARE_STRUCT(FGloamKitSectionRef)

struct FGloamKitPart {
  enum : DWORD {
    // Bit of mFlags: meant only for current-generation renderers.
    KITPART_CurrentGenOnly = 1u << 0,
  };
  FName mName;
  DWORD mFlags = 0;
  TArray<FGloamKitSectionRef> mSections;
  // One per reference once resolved (null: not found); they point into the kit's section list.
  NOT_REFLECTED TArray<const FGloamKitSection*> mResolvedSections;

  UBOOL IsCurrentGenOnly() const { return (mFlags & KITPART_CurrentGenOnly) != 0; }
};
DECLARE_STRUCT(FGloamKitPart)

class UGloamKitDefinition : public UObject {
  DECLARE_CLASS(UGloamKitDefinition, UObject, 0, GloamGame)

public:
  enum : DWORD {
    // Bit of mKitFlags: the invalid-section message is up.
    KITFLAG_ValidationMessageUp = 1u << 0,
  };
  TArray<FGloamKitSection> mSectionList;
  TArray<FGloamKitPart> mParts;
  DWORD mKitFlags = 0;

  // The first section of that name; INDEX_NONE when there is none.
  INT FindSection(FName _Name) const;
  // Resolves every outfit's references against the section list; see the definition's post-load.
  // FALSE when a reference finds no section (resolution stops there).
  UBOOL ResolveSections();
  // Whether the renderer may show outfits meant for current-generation renderers only (the editor
  // always may).
  static UBOOL CanUseCurrentGenParts();
  UBOOL IsPartUsable(INT _Part) const;

  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
};
