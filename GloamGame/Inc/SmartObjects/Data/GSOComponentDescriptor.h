// The component descriptors of a smart-object definition: one per component that every smart
// object made from it carries (meshes, lights, sounds, particles, sensors...). Some families let a
// placed object change part of their settings: they name an exposed-descriptor class (what may be
// changed) and an instance-descriptor class (what a placed object stores). Each descriptor checks
// its own settings (Validate) and tells whether an edit changed it (HasChangedFrom).
#pragma once

#include "Data/GSOValidationMessage.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"
#include "UnVector.h"

class IGloamSmartObjectInterface;
class UActorComponent;
class UAkEvent;
class UAnimSet;
class UAnimTree;
class UMaterialInterface;
class UParticleSystem;
class UPhysicReactionBehavior;
class UPhysicsAsset;
class USkeletalMesh;
class UStaticMesh;
class UTexture;

class UGSOComponentDescriptor : public UObject {
  DECLARE_CLASS(UGSOComponentDescriptor, UObject, CLASS_Config, GloamGame)

public:
  // The component's identifier inside its definition (unique there); None is invalid.
  FName mNameId;
  // Given once by the owning definition from its counter; -1 until then.
  INT mDescriptorIndex = -1;
  // What the smart object builds its component from until each family builds its own; none: an
  // entry without a component.
  UActorComponent* mComponentTemplate = nullptr;
  // FGloamSOComponentEntry::mFlags of its entry (SOENTRY_...).
  DWORD mEntryFlags = 0;
  // The cook keeps the component it builds with the level, out of the entry list.
  BITFIELD mbCookComponent : 1 = 0;

  // Appends a message per broken rule; Context is the smart object validated for, or null.
  virtual void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context);
  // Other is no descriptor, or another class, or another name.
  virtual UBOOL HasChangedFrom(const UObject* _Other) const;
  virtual UClass* GetExposedDescriptorClass() const { return nullptr; }
  virtual UBOOL IsExposed() const { return FALSE; }
  virtual UClass* GetInstanceDescriptorClass() const { return nullptr; }

protected:
  // The rule of families that compare more: Other is of this class and passes the base rule.
  UBOOL IsOtherOfMyClass(const UObject* _Other) const;
};

class UGSOComponentStandardDescriptor : public UGSOComponentDescriptor {
  DECLARE_CLASS(UGSOComponentStandardDescriptor, UGSOComponentDescriptor, 0, GloamGame)
};

class UGSOComponentExposedDescriptor : public UGSOComponentDescriptor {
  DECLARE_CLASS(UGSOComponentExposedDescriptor, UGSOComponentDescriptor, 0, GloamGame)
};

// -- Standard families -----------------------------------------------------------------------------

class UGSOComponentAudioDescriptor : public UGSOComponentStandardDescriptor {
  DECLARE_CLASS(UGSOComponentAudioDescriptor, UGSOComponentStandardDescriptor, 0, GloamGame)

public:
  UAkEvent* mPlayEvent = nullptr;
  UAkEvent* mStopEvent = nullptr;
  // Copied into its instance descriptor (see there).
  FLOAT mFadeTime = 0.f;
  FString mGameObjectName;
  FLOAT mAttenuationScale = 1.f;
  class UGloamSoundProperties* mSoundParameters = nullptr;
  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) override;
  UClass* GetInstanceDescriptorClass() const override;
};

// mCollisionType: 1 static, 2 kinematic, 3 dynamic (0 and 5 need no physics asset).
// mLightShadowStrategy: 0 and 2 static, 1 dynamic.
enum : BYTE {
  GSOCOLLISION_Static = 1,
  GSOCOLLISION_Kinematic = 2,
  GSOCOLLISION_Dynamic = 3,
  GSOLIGHTSHADOW_Static = 0,
  GSOLIGHTSHADOW_Dynamic = 1,
  // Static, with the light environment at hand.
  GSOLIGHTSHADOW_StaticWithEnvironment = 2,
};

// A material a property's value puts on a mesh element: for the property mPropertyName (the
// material options' "mMaterialId") holding mOptionName, element mElementIndex shows mMaterial.
struct FGSOPropertyBoundMaterial {
  FName mOptionName;
  UMaterialInterface* mMaterial = nullptr;
  BYTE mElementIndex = 0;
  FName mPropertyName;
};
DECLARE_STRUCT(FGSOPropertyBoundMaterial)

class UGSOComponentBasicMeshDescriptor : public UGSOComponentStandardDescriptor {
  DECLARE_CLASS(UGSOComponentBasicMeshDescriptor, UGSOComponentStandardDescriptor, 0, GloamGame)

public:
  // The group the mesh stands for; unique among a definition's meshes.
  FName mGroupName;
  BITFIELD mMainMesh : 1 = 0;
  BITFIELD mTargetable : 1 = 0;
  BITFIELD mDisabled : 1 = 0;
  BYTE mLightShadowStrategy = 0;
  BYTE mCollisionType = 0;
  // 0: not set.
  BYTE MonostaticFreedom = 0;
  UPhysicReactionBehavior* PhysicReactionBehavior = nullptr;
  // 0: not set.
  FLOAT DensityOverride = 0.f;
  TArray<FGSOPropertyBoundMaterial> mPropertyMaterials;
  // Rendering and lighting options of its component (GSOMESHOPT_...), and two blocks of
  // rendering values copied into it as they are.
  DWORD mMeshOptions = 0;
  INT mRenderValues[6] = {};
  INT mRenderValues2[8] = {};

  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) override;
  UBOOL HasChangedFrom(const UObject* _Other) const override;
  UClass* GetInstanceDescriptorClass() const override;
};

// mMeshOptions of a mesh descriptor.
enum : DWORD {
  GSOMESHOPT_Render04 = 0x4,
  GSOMESHOPT_Render08 = 0x8,
  GSOMESHOPT_LightingA = 0x20,
  GSOMESHOPT_LightingB = 0x40,
  GSOMESHOPT_Render80 = 0x80,
  GSOMESHOPT_Render100 = 0x100,
  // Its object ticks with priority 2.
  GSOMESHOPT_Update = 0x200,
};

class UGSOComponentSkeletalMeshDescriptor : public UGSOComponentBasicMeshDescriptor {
  DECLARE_CLASS(UGSOComponentSkeletalMeshDescriptor, UGSOComponentBasicMeshDescriptor, 0, GloamGame)

public:
  USkeletalMesh* mMesh = nullptr;
  UAnimTree* mAnimTree = nullptr;
  UPhysicsAsset* mPhysicAsset = nullptr;
  TArray<UAnimSet*> mAnimSets;
  BITFIELD mExpose : 1 = 0;
  // It talks: a FaceFX component comes with it.
  BITFIELD mbFaceFX : 1 = 0;

  // Also drops the empty entries of mAnimSets.
  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) override;
  UClass* GetExposedDescriptorClass() const override;
  UBOOL IsExposed() const override { return mExpose; }
  UClass* GetInstanceDescriptorClass() const override;
};

class UGSOComponentStaticMeshDescriptor : public UGSOComponentBasicMeshDescriptor {
  DECLARE_CLASS(UGSOComponentStaticMeshDescriptor, UGSOComponentBasicMeshDescriptor, 0, GloamGame)

public:
  UStaticMesh* mMesh = nullptr;
  BITFIELD mExpose : 1 = 0;

  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) override;
  UClass* GetExposedDescriptorClass() const override;
  UBOOL IsExposed() const override { return mExpose; }
};

// A mesh whole and broken: two mesh descriptors of its own.
class UGSOComponentBreakableMeshDescriptor : public UGSOComponentStandardDescriptor {
  DECLARE_CLASS(UGSOComponentBreakableMeshDescriptor, UGSOComponentStandardDescriptor, 0, GloamGame)

public:
  UGSOComponentBasicMeshDescriptor* mNormalMesh = nullptr;
  UGSOComponentBasicMeshDescriptor* mBrokenMesh = nullptr;
  BITFIELD mExpose : 1 = 0;

  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) override;
  UBOOL HasChangedFrom(const UObject* _Other) const override;
  UClass* GetExposedDescriptorClass() const override;
  UBOOL IsExposed() const override { return mExpose; }
  UClass* GetInstanceDescriptorClass() const override;
};

class UGSOComponentDynamicAvoidanceDescriptor : public UGSOComponentStandardDescriptor {
  DECLARE_CLASS(UGSOComponentDynamicAvoidanceDescriptor, UGSOComponentStandardDescriptor, 0, GloamGame)

public:
  // The obstacle is a door's (a door obstacle component).
  BITFIELD mDoor : 1 = 0;
  // The obstacle settings its component takes.
  BITFIELD mStartEnabled : 1 = 0;
  BYTE mObstacleLayer = 0;
  FVector mOffset;
  FLOAT mCylinderRadius = 0.f;
  FLOAT mCylinderSegmentLength = 0.f;
  UClass* GetInstanceDescriptorClass() const override;
};

struct FGSOElementalSensorPoint {
  FVector mOffset;
  BYTE mElementKind = 0;
};
DECLARE_STRUCT(FGSOElementalSensorPoint)

class UGSOComponentElementalSensorDescriptor : public UGSOComponentStandardDescriptor {
  DECLARE_CLASS(UGSOComponentElementalSensorDescriptor, UGSOComponentStandardDescriptor, 0, GloamGame)

public:
  TArray<FGSOElementalSensorPoint> mSensorList;
  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) override;
  UClass* GetInstanceDescriptorClass() const override;
};

struct FGSOFXEventEntry {
  FName mEventId;
  UObject* mFXEvent = nullptr;
  // Two words of one 8-byte setting.
  INT mSettings[2] = {};
};
DECLARE_STRUCT(FGSOFXEventEntry)

class UGSOComponentFXEventDescriptor : public UGSOComponentStandardDescriptor {
  DECLARE_CLASS(UGSOComponentFXEventDescriptor, UGSOComponentStandardDescriptor, 0, GloamGame)

public:
  TArray<FGSOFXEventEntry> mFXEvents;
  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) override;
  UBOOL HasChangedFrom(const UObject* _Other) const override;
  UClass* GetInstanceDescriptorClass() const override;
};

class UGSOComponentFlameDescriptor : public UGSOComponentStandardDescriptor {
  DECLARE_CLASS(UGSOComponentFlameDescriptor, UGSOComponentStandardDescriptor, 0, GloamGame)

public:
  UMaterialInterface* mFlameMaterial = nullptr;
  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) override;
  UBOOL HasChangedFrom(const UObject* _Other) const override;
  UClass* GetInstanceDescriptorClass() const override;
};

class UGSOComponentHitSourceDescriptor : public UGSOComponentStandardDescriptor {
  DECLARE_CLASS(UGSOComponentHitSourceDescriptor, UGSOComponentStandardDescriptor, 0, GloamGame)

public:
  UClass* GetInstanceDescriptorClass() const override;
};

class UGSOComponentLensFlareDescriptor : public UGSOComponentStandardDescriptor {
  DECLARE_CLASS(UGSOComponentLensFlareDescriptor, UGSOComponentStandardDescriptor, 0, GloamGame)

public:
  UObject* mTemplate = nullptr;
  // Only a next-generation renderer shows it: cooking leaves it out for the others.
  BITFIELD mbNextGenerationOnly : 1 = 0;
  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) override;
  UBOOL HasChangedFrom(const UObject* _Other) const override;
  UClass* GetInstanceDescriptorClass() const override;
};

class UGSOComponentLightDescriptor : public UGSOComponentStandardDescriptor {
  DECLARE_CLASS(UGSOComponentLightDescriptor, UGSOComponentStandardDescriptor, 0, GloamGame)

public:
  BITFIELD mDisplayEditorSprite : 1 = 0;
  BITFIELD mExpose : 1 = 0;
  UTexture* mDisplaySprite = nullptr;
  FLOAT mDisplaySpriteScale = 1.f;
  // Brightness, radius, falloff exponent, shadow falloff exponent, minimum shadow radius, shadow
  // radius multiplier, source radius.
  FLOAT mLightSettings[7] = {};
  BYTE mLightKind = 0;
  // The lighting channels, two words of one 8-byte setting.
  INT mLightingChannels[2] = {};

  // Only in the editor.
  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) override;
  UBOOL HasChangedFrom(const UObject* _Other) const override;
  UClass* GetExposedDescriptorClass() const override;
  UBOOL IsExposed() const override { return mExpose; }
  UClass* GetInstanceDescriptorClass() const override;
};

class UGSOComponentLightScatterDescriptor : public UGSOComponentStandardDescriptor {
  DECLARE_CLASS(UGSOComponentLightScatterDescriptor, UGSOComponentStandardDescriptor, 0, GloamGame)

public:
  TArray<UObject*> mInstances;
  BITFIELD mExpose : 1 = 0;
  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) override;
  UClass* GetExposedDescriptorClass() const override;
  UBOOL IsExposed() const override { return mExpose; }
};

class UGSOComponentPODescriptor : public UGSOComponentStandardDescriptor {
  DECLARE_CLASS(UGSOComponentPODescriptor, UGSOComponentStandardDescriptor, 0, GloamGame)
};

class UGSOComponentParticleSystemDescriptor : public UGSOComponentStandardDescriptor {
  DECLARE_CLASS(UGSOComponentParticleSystemDescriptor, UGSOComponentStandardDescriptor, 0, GloamGame)

public:
  UParticleSystem* mParticle = nullptr;
  BITFIELD mPlayOnInteractant : 1 = 0;
  // None: not on the mesh.
  FName mMeshNameToPlayOn;
  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) override;
  UBOOL HasChangedFrom(const UObject* _Other) const override;
  UClass* GetInstanceDescriptorClass() const override;
};

class UGSOComponentTargetableMeshReferenceDescriptor : public UGSOComponentStandardDescriptor {
  DECLARE_CLASS(UGSOComponentTargetableMeshReferenceDescriptor, UGSOComponentStandardDescriptor, 0, GloamGame)

public:
  FName mTargetableMeshComponentId;
  FName mGroupName;
  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) override;
  UBOOL HasChangedFrom(const UObject* _Other) const override;
  // The editor's values of mTargetableMeshComponentId (its definition's mesh ids) and mGroupName
  // ("Default", then the groups of the logic descriptor's globals).
  void GetEditorChoices(const UProperty* _Property, INT _Index, TArray<FString>& _OutChoices) const;
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
};

// -- Exposed families ------------------------------------------------------------------------------

class UGSOComponentBreakableMeshExposedDescriptor : public UGSOComponentExposedDescriptor {
  DECLARE_CLASS(UGSOComponentBreakableMeshExposedDescriptor, UGSOComponentExposedDescriptor, 0, GloamGame)
};

class UGSOComponentLightExposedDescriptor : public UGSOComponentExposedDescriptor {
  DECLARE_CLASS(UGSOComponentLightExposedDescriptor, UGSOComponentExposedDescriptor, 0, GloamGame)

public:
  UClass* GetInstanceDescriptorClass() const override;
};

class UGSOComponentLightScatterExposedDescriptor : public UGSOComponentExposedDescriptor {
  DECLARE_CLASS(UGSOComponentLightScatterExposedDescriptor, UGSOComponentExposedDescriptor, 0, GloamGame)
};

class UGSOComponentSkeletalMeshExposedDescriptor : public UGSOComponentExposedDescriptor {
  DECLARE_CLASS(UGSOComponentSkeletalMeshExposedDescriptor, UGSOComponentExposedDescriptor, 0, GloamGame)

public:
  UClass* GetInstanceDescriptorClass() const override;
};

class UGSOComponentStaticMeshExposedDescriptor : public UGSOComponentExposedDescriptor {
  DECLARE_CLASS(UGSOComponentStaticMeshExposedDescriptor, UGSOComponentExposedDescriptor, 0, GloamGame)

public:
  UClass* GetInstanceDescriptorClass() const override;
};

// -- The object descriptor -------------------------------------------------------------------------

// The object-wide settings of a definition.
class UGloamSmartObjectDescriptor : public UObject {
  DECLARE_CLASS(UGloamSmartObjectDescriptor, UObject, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    // A cooked definition keeps its descriptors where they are.
    GSODESC_KeepCookedDescriptors = 0x80,
  };
  DWORD mFlags = 0;
  // What a hit on the object in the world plays.
  UObject* mWorldHitSDE = nullptr;
  // How far below and above an NPC waypoint the floor is looked for (beyond a margin of 0.2).
  FLOAT mFloorCheckHeight = 0.f;

  virtual void Validate(TArray<FGSOValidationMessage>& _Messages);
  // Pooled instance definitions keep a copy: equal when the shared settings are.
  UBOOL IsSame(const UGloamSmartObjectDescriptor& _Other) const;
  // Nothing for null; flag bits outside the shared ones stay.
  void CopyFrom(const UGloamSmartObjectDescriptor* _Other);
};
