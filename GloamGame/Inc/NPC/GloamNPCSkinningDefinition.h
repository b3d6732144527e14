// How an NPC looks and moves: its skinning definition (body, movement values, voice, hand items)
// and its animation definition. The set-up and the spawning read what is here, the skinning
// builder its bodies.
#pragma once

#include "GloamNPCDefinitionBase.h"
#include "UnObject.h"
#include "UnObjStructs.h"

class AGSONPCEquipment;
class UAnimSet;
class UGloamKitDefinition;
class UZudidState;
class UAnimTree;
class UGloamCustomAction;
class UGloamNPCDefinition;
class UMaterialInterface;
class UPhysicsAsset;
class USkeletalMesh;

// One skeletal mesh of a body, with the materials of its slots (none: the slot keeps its own).
struct FGloamNPCSkinPart {
  USkeletalMesh* mMesh = nullptr;
  TArray<UMaterialInterface*> mMaterials;
};
DECLARE_STRUCT(FGloamNPCSkinPart)

// One body an NPC may wear: its parts, the first of them worn by the main mesh.
struct FGloamNPCSkinVariant {
  enum : DWORD {
    // Bit of mFlags: worn only where the content check allows it.
    SKINVARIANT_Restricted = 1u << 0,
  };
  // The key spawn points ask for it by.
  FName mName;
  DWORD mFlags = 0;
  TArray<FGloamNPCSkinPart> mParts;

  UBOOL IsRestricted() const { return (mFlags & SKINVARIANT_Restricted) != 0; }
};
DECLARE_STRUCT(FGloamNPCSkinVariant)

// An extra hung at a socket now and then: with mProbability (0 to 1), one of the candidate meshes.
struct FGloamNPCSkinAttachmentSlot {
  FLOAT mProbability = 0.f;
  TArray<USkeletalMesh*> mCandidates;
  FName mSocket;
};
DECLARE_STRUCT(FGloamNPCSkinAttachmentSlot)

// What every skinning definition is, full NPCs' and light ones': what a spawn point resolves by
// name in its NPC package.
class UGloamNPCSkinningDefinitionBase : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamNPCSkinningDefinitionBase, UObject, 0, GloamGame)

public:
  enum : DWORD {
    // Bits of mOptions: the skinning builder dresses the NPC from it (from its kit when it has
    // one); the data was saved by tools older than the kit's current layout.
    SKINOPT_Enabled = 1u << 0,
    SKINOPT_OldData = 1u << 1,
  };
  // Licensee versions below which loading upgrades the data.
  enum : INT {
    SKINVERSION_FlagUpgrade = 39,
    SKINVERSION_DressingOptionUpgrade = 120,
  };
  // The generic equipment templates' full names, looked up among what is loaded.
  static const TCHAR* const GenericHelmetName;
  static const TCHAR* const GenericSkeletalMeshWeaponName;
  static const TCHAR* const GenericStaticMeshWeaponName;

  // One mesh that stands, in the game, for the kit's section meshes, with its ordinary and its
  // effect-variant materials, and where it hangs when the main mesh already shows another mesh.
  USkeletalMesh* mCombinedMesh = nullptr;
  TArray<UMaterialInterface*> mCombinedMeshMaterials;
  TArray<UMaterialInterface*> mCombinedMeshEffectMaterials;
  FName mCombinedMeshAttachBone;
  DWORD mOptions = 0;
  // The body worn when no kit mesh was put on.
  USkeletalMesh* mDefaultSkeletalMesh = nullptr;
  // What the main mesh is given with its body.
  UPhysicsAsset* mDefaultPhysicsAsset = nullptr;
  UAnimTree* mAnimTree = nullptr;
  // The generic NPC-equipment smart-object templates: helmet, skeletal-mesh weapon, static-mesh
  // weapon (null: not loaded).
  AGSONPCEquipment* mGenericHelmet = nullptr;
  AGSONPCEquipment* mGenericSkeletalMeshWeapon = nullptr;
  AGSONPCEquipment* mGenericStaticMeshWeapon = nullptr;
  BYTE mDressingOption = 0;
  UGloamKitDefinition* mKitDefinition = nullptr;
  // The kit outfit a dressing chose (-1 until one has; reset at the start of each), and the one
  // picked last (-1: none yet), after which the next dressing without a usable requested outfit
  // goes on.
  INT mChosenPart = -1;
  INT mLastPickedPart = -1;
  // The value of the NPC's sound switch (empty: none).
  FString mSoundName;
  // Taken when the spawn point names no NPC definition.
  UGloamNPCDefinition* mDefaultNPCDefinition = nullptr;
  // When set, a spawned NPC keeps this one as its skinning definition instead.
  class UGloamNPCSkinningDefinition* mReplacementDefinition = nullptr;
  // The main mesh's force-control stack takes these states.
  TArray<UZudidState*> mZudidStates;
  // The surface effects a light NPC's animations play underfoot: steps (kinds below 3), hands and
  // landings (3 and 4), and kind 13.
  class UGloamSurfaceDependentEvent* mLiteSurfaceEffects[3] = {nullptr, nullptr, nullptr};

  UBOOL IsEnabled() const { return (mOptions & SKINOPT_Enabled) != 0; }

  void PostInitProperties() override;
  void Serialize(FArchive& Ar) override;
  void PostLoad() override;
  // Drops the kit's section meshes when the kit is the definition's own (its package's).
  void Cook() override;
  // Looks the generic equipment templates up again.
  void FindGenericEquipmentTemplates();
  // Resolves the kit's outfits against its sections; nothing without a kit.
  void ResolveKitSections();
};

// For each material, its effect variant (the material's name with "_RFX", in its outermost
// package) when there is one, else the material itself; null entries stay null.
void GetEffectMaterialVariants(const TArray<UMaterialInterface*>& _Materials, TArray<UMaterialInterface*>& _Out);

class UGloamNPCSkinningDefinition : public UGloamNPCSkinningDefinitionBase {
  DECLARE_CLASS(UGloamNPCSkinningDefinition, UGloamNPCSkinningDefinitionBase, 0, GloamGame)

public:
  enum { NumMovementValues = 10 };
  enum : BYTE {
    // Bit of mCarryFlags: the NPC carries its spawn point's carried object.
    SKINCARRY_CarriesObject = 1u << 2,
  };
  enum : BYTE {
    // Bit of mFootFlags: its feet have no heels (the mesh's "fNoHeelParameter").
    SKINFOOT_NoHeel = 1u << 0,
  };

  // The movement values the pawn's movement fields take (walk, run and turn speeds and their rates).
  QWORD mMovementValues[NumMovementValues] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  BYTE mCarryFlags = 0;
  BYTE mFootFlags = 0;
  FLOAT mVoicePitch = 1.f;
  // The item each hand holds from the start (none: an empty hand).
  UObject* mHandItems[2] = {nullptr, nullptr};
  // The levels with the assets of this appearance, kept loaded while it is used.
  FGloamNPCAssetPackage mAssetPackage;
  TArray<UAnimSet*> mAnimSets;
  // Without a kit: the bodies it dresses in by variant.
  TArray<FGloamNPCSkinVariant> mVariants;
  // Worn over every variant: the first set in the normal build, the second in the other one.
  TArray<FGloamNPCSkinPart> mBaseParts;
  TArray<FGloamNPCSkinPart> mAltBaseParts;
  TArray<FGloamNPCSkinAttachmentSlot> mRandomAttachments;
  // The variant worn (-1: none chosen yet) and the last one a draw gave (-1: none yet); a
  // re-dressed NPC keeps its variant, the next draw goes on from the last.
  INT mChosenVariant = -1;
  INT mLastRandomVariant = -1;

  UBOOL CarriesObject() const { return (mCarryFlags & SKINCARRY_CarriesObject) != 0; }
  UBOOL HasNoHeels() const { return (mFootFlags & SKINFOOT_NoHeel) != 0; }
};

// What every animation definition is; resolved by name beside the skinning definition.
class UGloamNPCAnimationDefinitionBase : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamNPCAnimationDefinitionBase, UObject, 0, GloamGame)

public:
  // What the definition is known by among its kind.
  FName mAnimationKey;
  // The animation sets its NPCs are dressed with.
  TArray<UAnimSet*> mAnimSets;
  // The animations of the NPC's animation table, by entry (null: none); the NPC plays copies.
  TArray<UGloamCustomAction*> mAnimationTable;
};

// The NPC's animation data, handed with the skinning definition to the skinning builder.
class UGloamNPCAnimationDefinition : public UGloamNPCAnimationDefinitionBase {
  DECLARE_CLASS(UGloamNPCAnimationDefinition, UGloamNPCAnimationDefinitionBase, 0, GloamGame)
};

// One pose of a light-weight NPC: the key spawn points ask for it by, and its five lists of
// animation names: idles (A), variations (B), reactions (C), reacting loops (D) and dismissals (E).
struct FGloamNPCLitePoseEntry {
  FName mPoseKey;
  TArray<FName> mIdleAnims;
  TArray<FName> mVariationAnims;
  TArray<FName> mReactionAnims;
  TArray<FName> mLoopAnims;
  TArray<FName> mDismissAnims;
};
DECLARE_STRUCT(FGloamNPCLitePoseEntry)

// Set by the light-weight NPC reference waypoint (found by name beside the light NPC's skinning):
// the light-weight NPC's animation definition.
class UGloamNPCAnimationDefinitionLite : public UGloamNPCAnimationDefinitionBase {
  DECLARE_CLASS(UGloamNPCAnimationDefinitionLite, UGloamNPCAnimationDefinitionBase, 0, GloamGame)

public:
  TArray<FGloamNPCLitePoseEntry> mPoseEntries;
  // How long an idle lasts (seconds), and the percent at and above which a noticed hero is watched
  // rather than reacted to.
  FLOAT fIdleMinTime = 0.f;
  FLOAT fIdleMaxTime = 0.f;
  FLOAT fVariationThreshold = 0.f;

  // After the engine's entries, the name of every sequence of its animation sets, set by set.
  void GetPropertyValueChoices(const UProperty* _Property, TArray<FString>& _OutChoices) override;
};
