// A smart object's global configuration data, one per definition: the actions it offers and who
// may run them by which method, the states it can be in, the input action that starts an
// interaction; the NPC kind for NPC definitions; the per-placement global instance.
#pragma once

#include "Data/GSOConfigData.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnObject.h"

// Interactants: 0 the player, 1 an NPC, 2 a level script, 3 a ghost (4: any, in queries).
// Methods: 0 by hand, 1 by arrow (3: any, in queries).
struct FGSOInteraction {
  BYTE mInteractantType = 0;
  BYTE mInteractionMethod = 0;
};
DECLARE_STRUCT(FGSOInteraction)

// Bits of UGSOConfigSubDataAction::mInteractionFlags.
enum : DWORD {
  GSOACTION_OwnSpeed = 0x80,
  GSOACTION_VerticalAdjustment = 0x100,
  GSOACTION_NoApproachTurn = 0x200,
};

// A value of the action keyed by a kind byte.
struct FGSOActionKindValue {
  BYTE mKind = 0;
  QWORD mValue = 0;
};

// One action of the global configuration data.
class UGSOConfigSubDataAction : public UObject {
  DECLARE_CLASS(UGSOConfigSubDataAction, UObject, CLASS_Config, GloamGame)

public:
  FName mNameId;
  FName mInputActionName;
  FName mReachPointLeftHandSocketName;
  FName mReachPointRightHandSocketName;
  TArray<FGSOInteraction> mInteractions;
  // The interaction zone of each interactant kind (by index), by its name.
  TArray<FName> mInteractionZoneKeys;
  // Where the object and the interactant meet: a socket of the object's meshes each, and the
  // anchoring bits the anchors copy.
  FName mObjectSocketName;
  FName mInteractantSocketName;
  DWORD mAnchorFlags = 0;
  NOT_REFLECTED TArray<FGSOActionKindValue> mKindValues;
  // The hero's walk up to the object (GSOACTION_... bits), the speed GSOACTION_OwnSpeed asks for,
  // and how high above the standing place the floor is probed (below 0: not probed).
  DWORD mInteractionFlags = 0;
  FLOAT mSpeed = 0.f;
  FLOAT mFloorProbeHeight = -1.f;
  // Handed to the player's controller while the action runs.
  class UGloamActionFilter* mInputFilter = nullptr;

  // Interactant 4 matches any interactant of the method, method 3 any method of the interactant.
  UBOOL HasInteraction(BYTE _InteractantType, BYTE _InteractionMethod) const;
  // The value of the first entry of that kind; 0 without one.
  QWORD FindValueByKind(BYTE _Kind) const;
  // "mInputActionName" offers the hero's two interaction inputs after the engine's choices.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
  void Validate(TArray<FGSOValidationMessage>& _Messages) const;
  // " ActionId: ..., Interaction: [...]" in green.
  void DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const;
  // "Interactant: Player, Method: Hand, ..." or "None".
  FString DescribeInteractions() const;
};

struct FGSOAnimationFamilyRecord {
  // Values of "SONPCAnimationFamily".
  TArray<BYTE> mFamilies;
};
DECLARE_STRUCT(FGSOAnimationFamilyRecord)

struct FGSONPCAnimationRecord {
  FName mName;
  TArray<BYTE> mFamilies;
  INT mValue = 0;
};
DECLARE_STRUCT(FGSONPCAnimationRecord)

// How one kind of interactant uses the object.
struct FGSOInteractantEntry {
  BYTE mInteractantType = 0;
  TArray<FGSOAnimationFamilyRecord> mAnimationRecords;
  TArray<FGSONPCAnimationRecord> mNPCAnimationRecords;
};
DECLARE_STRUCT(FGSOInteractantEntry)

struct FGSOInteractantAnimSets {
  BYTE mInteractantKind = 0;
  TArray<class UAnimSet*> mAnimSets;
};
DECLARE_STRUCT(FGSOInteractantAnimSets)

class UGSOConfigDataGlobal : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataGlobal, UGSOConfigData, 0, GloamGame)

public:
  // Owned by it.
  TArray<UGSOConfigSubDataAction*> mActionList;
  TArray<FGSOInteractantEntry> mInteractantEntries;
  // At least 1.
  FLOAT mIdentifyStateChangeDistance = 1.f;
  // Its properties are those of the group mSharedGroupName.
  BITFIELD mShareGroupProperties : 1 = 0;
  // Placed smart objects get a per-placement UGSOConfigDataGlobalInstance.
  BITFIELD mCreatePlacementInstance : 1 = 0;
  FName mSharedGroupName;
  TArray<FName> mStateNameList;
  FName mInputActionName;
  class UGSOTargetingFeedback* mTargetingFeedback = nullptr;
  // How the hero's interaction with it may be interrupted (1, 2 or 3).
  INT mInteractionMode = 1;
  // The object types (SOTYPE_...) the object stands for, as the AI asks for them.
  TArray<BYTE> mSupportedObjectTypes;
  // The animation sets an interactant of each kind plays on the object.
  TArray<FGSOInteractantAnimSets> mInteractantAnimSets;
  // How the hero approaches the object (GSOAPPROACH_...); the selection texts it shows.
  BYTE mApproachMode = 0;
  class UGloamSelectionTextProvider* mSelectionTextProvider = nullptr;
  // The actions by mNameId, built once (FinalizeGlobalData) and shared by its smart objects.
  NOT_REFLECTED TMap<FName, UGSOConfigSubDataAction*> mActionMap;

  // Sharing a group: references to the shared group's values under its own name, when that group
  // exists; else the common registration.
  void RegisterProperties(UGloamSmartObjectDataSystem* _DataSystem, const TArray<UGSOConfigDataReference*>& _References) override;
  void DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const override;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
  // As an action's: "mInputActionName" offers the hero's two interaction inputs.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
  // The action map from mActionList, when it is empty.
  virtual void FinalizeGlobalData();
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  // Data saved below licensee version 120 lets the NPC entry use every animation family.
  void Serialize(FArchive& Ar) override;

  UGSOConfigSubDataAction* FindAction(FName _ActionId) const;
  UBOOL HasInteractantEntries() const { return mInteractantEntries.Num() > 0; }
  // The first entry of that interactant; FALSE when none.
  UBOOL FindInteractantEntry(BYTE _InteractantType, const FGSOInteractantEntry*& _OutEntry) const;
  // Both taken as bytes; null past the list.
  UGSOConfigSubDataAction* GetAction(INT _Index) const;
};

// The approach mode whose walk ends exactly on the standing place.
inline constexpr BYTE GSOAPPROACH_SnapToPlace = 3;

class UGSOConfigDataNPC : public UGSOConfigDataGlobal {
  DECLARE_CLASS(UGSOConfigDataNPC, UGSOConfigDataGlobal, 0, GloamGame)

public:
  // Bit 0 dying, bit 1 dead, bit 2 investigated.
  enum : DWORD { NPCSTATE_Dying = 0x1, NPCSTATE_Dead = 0x2, NPCSTATE_Investigated = 0x4 };
  DWORD mNPCStateFlags = 0;
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

// The animation an interactant of one type takes for the object: animation sets and sub animation
// trees (each in a slot kind), every entry limited to the NPC kinds it lists while the set-up
// filters by NPC kind (mNPCKindFilter 1).
struct FGSOInteractantAnimSetEntry {
  class UAnimSet* mAnimSet = nullptr;
  TArray<BYTE> mNPCKinds;
};
DECLARE_STRUCT(FGSOInteractantAnimSetEntry)
struct FGSOInteractantSubTreeEntry {
  BYTE mSlotKind = 0;
  class UAnimTree* mSubTree = nullptr;
  TArray<BYTE> mNPCKinds;
};
DECLARE_STRUCT(FGSOInteractantSubTreeEntry)
struct FGSOInteractantAnimSetup {
  BYTE mInteractantType = 0;
  BYTE mNPCKindFilter = 0;
  TArray<FGSOInteractantAnimSetEntry> mAnimSets;
  TArray<FGSOInteractantSubTreeEntry> mSubTrees;
};
DECLARE_STRUCT(FGSOInteractantAnimSetup)

class UGSOConfigDataGlobalInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataGlobalInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  FName mInitialStateName;
  FName mSecureStateName;
  TArray<FName> mNPCDefinitionTypeList;
  TArray<BYTE> mNPCAnimationFamilies;
  // An NPC of that kind (its animation family) may use the object: any kind while no family is
  // listed.
  UBOOL AcceptsNPCKind(BYTE _Kind) const { return mNPCAnimationFamilies.Num() == 0 || mNPCAnimationFamilies.ContainsItem(_Kind); }
  // The interactant animation set-ups by interactant type; FindAnimationSetup: the first of that
  // type, null for none.
  TArray<FGSOInteractantAnimSetup> mAnimationSetups;
  const FGSOInteractantAnimSetup* FindAnimationSetup(BYTE _InteractantType) const;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  // Below licensee version 120: every family, and the type list from the template's NPC entry.
  void Serialize(FArchive& Ar) override;
  // An edit of mNPCDefinitionTypeList resolves the names to their families.
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  // The states for mInitialStateName and mSecureStateName (a variation's override narrows them),
  // the NPC entry's family names for mNPCDefinitionTypeList.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;

private:
  const UGSOConfigDataGlobal* GetGlobalTemplate() const;
};

// The first licensee version whose NPC entries keep their own animation families.
enum { GSOVER_NPCAnimationFamilies = 120 };

// The display name of a value of the script enumeration "SONPCAnimationFamily" (None when the
// enumeration is not loaded or has no such value).
FName GetNPCAnimationFamilyName(BYTE _Family);
