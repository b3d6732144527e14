/*
 * Registers the properties of the smart object component descriptors and implements their checks,
 * comparisons and class lookups. Validate appends to a message list passed down the Super chain,
 * so one run gathers the findings of base and subclass. HasChangedFrom compares a chosen set of
 * fields with another descriptor, and the subclasses guard it with IsOtherOfMyClass before they
 * downcast. Separate lookups name the instance and exposed classes that belong to a descriptor.
 * UGloamSmartObjectDescriptor stands apart, with a masked flag word that IsSame and CopyFrom must
 * treat alike. The last methods fill editor choice lists from the enclosing edition definition.
 */
#include "Data/GSOComponentDescriptor.h"

#include "AkSoundAssets.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "PhysicReactionBehavior.h"
#include "UnAnimNode.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnComponent.h"
#include "UnCoreGlobals.h"
#include "UnMaterial.h"
#include "UnParticleSystemComponent.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnTexture.h"
#include "GloamSoundManager.h"

IMPLEMENT_CLASS(UGSOComponentDescriptor) {
  CONFIG(Engine);
  PROPERTY(mNameId, CPF_Edit);
  // Registered without CPF_Edit, so the property system knows the index but does not offer it for
  // editing, unlike the other fields of this class.
  PROPERTY(mDescriptorIndex);
  PROPERTY(mComponentTemplate, CPF_Edit);
  PROPERTY_INT(mEntryFlags, CPF_Edit);
  PROPERTY_BOOL(mbCookComponent, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOComponentStandardDescriptor) {}
IMPLEMENT_CLASS(UGSOComponentExposedDescriptor) {}
IMPLEMENT_CLASS(UGSOComponentAudioDescriptor) {
  PROPERTY(mPlayEvent, CPF_Edit);
  PROPERTY(mStopEvent, CPF_Edit);
  PROPERTY(mFadeTime, CPF_Edit);
  PROPERTY(mGameObjectName, CPF_Edit);
  PROPERTY(mAttenuationScale, CPF_Edit);
  PROPERTY(mSoundParameters, CPF_Edit);
}
IMPLEMENT_STRUCT(FGSOPropertyBoundMaterial, GloamGame) {
  PROPERTY(mOptionName);
  PROPERTY(mMaterial);
  PROPERTY(mElementIndex);
  PROPERTY(mPropertyName);
}

IMPLEMENT_CLASS(UGSOComponentBasicMeshDescriptor) {
  PROPERTY(mGroupName, CPF_Edit);
  PROPERTY_BOOL(mMainMesh, CPF_Edit);
  PROPERTY_BOOL(mTargetable, CPF_Edit);
  PROPERTY_BOOL(mDisabled, CPF_Edit);
  PROPERTY(mLightShadowStrategy, CPF_Edit);
  PROPERTY(mCollisionType, CPF_Edit);
  // MonostaticFreedom, PhysicReactionBehavior and DensityOverride are only meaningful in certain
  // combinations with mCollisionType; Validate checks those combinations for main meshes.
  PROPERTY(MonostaticFreedom, CPF_Edit);
  PROPERTY(PhysicReactionBehavior, CPF_Edit);
  PROPERTY(DensityOverride, CPF_Edit);
  PROPERTY(mPropertyMaterials, CPF_Edit);
  PROPERTY_INT(mMeshOptions, CPF_Edit);
  PROPERTY(mRenderValues, CPF_Edit);
  PROPERTY(mRenderValues2, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOComponentSkeletalMeshDescriptor) {
  PROPERTY(mMesh, CPF_Edit);
  PROPERTY(mAnimTree, CPF_Edit);
  PROPERTY(mPhysicAsset, CPF_Edit);
  PROPERTY(mAnimSets, CPF_Edit);
  PROPERTY_BOOL(mExpose, CPF_Edit);
  PROPERTY_BOOL(mbFaceFX, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOComponentStaticMeshDescriptor) {
  PROPERTY(mMesh, CPF_Edit);
  PROPERTY_BOOL(mExpose, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOComponentBreakableMeshDescriptor) {
  PROPERTY(mNormalMesh, CPF_Edit);
  PROPERTY(mBrokenMesh, CPF_Edit);
  PROPERTY_BOOL(mExpose, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOComponentDynamicAvoidanceDescriptor) {
  PROPERTY_BOOL(mDoor, CPF_Edit);
  PROPERTY_BOOL(mStartEnabled, CPF_Edit);
  PROPERTY(mObstacleLayer, CPF_Edit);
  PROPERTY(mOffset, CPF_Edit);
  PROPERTY(mCylinderRadius, CPF_Edit);
  PROPERTY(mCylinderSegmentLength, CPF_Edit);
}
IMPLEMENT_STRUCT(FGSOElementalSensorPoint, GloamGame) {
  PROPERTY(mOffset);
  PROPERTY(mElementKind);
}
IMPLEMENT_CLASS(UGSOComponentElementalSensorDescriptor) { PROPERTY(mSensorList, CPF_Edit); }
IMPLEMENT_STRUCT(FGSOFXEventEntry, GloamGame) {
  PROPERTY(mEventId);
  PROPERTY(mFXEvent);
  PROPERTY(mSettings);
}
IMPLEMENT_CLASS(UGSOComponentFXEventDescriptor) { PROPERTY(mFXEvents, CPF_Edit); }
IMPLEMENT_CLASS(UGSOComponentFlameDescriptor) { PROPERTY(mFlameMaterial, CPF_Edit); }
IMPLEMENT_CLASS(UGSOComponentHitSourceDescriptor) {}
IMPLEMENT_CLASS(UGSOComponentLensFlareDescriptor) {
  PROPERTY(mTemplate, CPF_Edit);
  PROPERTY_BOOL(mbNextGenerationOnly, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOComponentLightDescriptor) {
  PROPERTY_BOOL(mDisplayEditorSprite, CPF_Edit);
  PROPERTY_BOOL(mExpose, CPF_Edit);
  PROPERTY(mDisplaySprite, CPF_Edit);
  PROPERTY(mDisplaySpriteScale, CPF_Edit);
  PROPERTY(mLightSettings, CPF_Edit);
  PROPERTY(mLightKind, CPF_Edit);
  PROPERTY(mLightingChannels, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOComponentLightScatterDescriptor) {
  PROPERTY(mInstances, CPF_Edit);
  PROPERTY_BOOL(mExpose, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOComponentPODescriptor) {}
IMPLEMENT_CLASS(UGSOComponentParticleSystemDescriptor) {
  PROPERTY(mParticle, CPF_Edit);
  PROPERTY_BOOL(mPlayOnInteractant, CPF_Edit);
  PROPERTY(mMeshNameToPlayOn, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOComponentTargetableMeshReferenceDescriptor) {
  PROPERTY(mTargetableMeshComponentId, CPF_Edit);
  PROPERTY(mGroupName, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOComponentBreakableMeshExposedDescriptor) {}
IMPLEMENT_CLASS(UGSOComponentLightExposedDescriptor) {}
IMPLEMENT_CLASS(UGSOComponentLightScatterExposedDescriptor) {}
IMPLEMENT_CLASS(UGSOComponentSkeletalMeshExposedDescriptor) {}
IMPLEMENT_CLASS(UGSOComponentStaticMeshExposedDescriptor) {}
IMPLEMENT_CLASS(UGloamSmartObjectDescriptor) {
  CONFIG(Engine);
  // The bits of this word fall into two groups: those shared between definitions and those that
  // stay with their owner. CopyFrom below shows the split.
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mWorldHitSDE, CPF_Edit);
  PROPERTY(mFloorCheckHeight, CPF_Edit);
}

// ----------------------------------------------------------------------------------------------
// The base.

void UGSOComponentDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* /*_Context*/) {
  // A none name is reported but does not end the run, so the subclass checks that follow still add
  // their own messages.
  if (mNameId.IsNone()) AddValidationMessage(_Messages, 1, TEXT("GSOComponentDescriptor: mNameId do not contain a valid identifier"));
}

// Null, or an object that is no component descriptor, counts as changed. Otherwise name and exact
// class must both match, so a subclass instance with the same name is still a change.
UBOOL UGSOComponentDescriptor::HasChangedFrom(const UObject* _Other) const {
  // The const is dropped only so that Cast can take the pointer; the result is just read.
  const auto* Other = Cast<UGSOComponentDescriptor>(const_cast<UObject*>(_Other));
  return !Other || Other->mNameId != mNameId || Other->GetClass() != GetClass();
}

// Tests against the runtime class of this object, not the class whose method makes the call. An
// instance of a subclass passes; null, a sibling or a parent class instance does not.
UBOOL UGSOComponentDescriptor::IsOtherOfMyClass(const UObject* _Other) const { return _Other && _Other->IsA(GetClass()); }

// ----------------------------------------------------------------------------------------------
// Families.

void UGSOComponentAudioDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) {
  Super::Validate(_Messages, _Context);
  // The default hit sound may play nothing; the name's number does not count.
  if (mNameId.GetIndex() != NAME_DefaultHitSound && !mPlayEvent && !mStopEvent) {
    // Reached only when both events are empty. One alone is enough, so a descriptor that only
    // stops a sound passes.
    AddValidationMessage(_Messages, 1, TEXT("GSOComponentAudioDescriptor: mPlayEvent and mStopEvent do not contain any sound"));
  }
}

UClass* UGSOComponentAudioDescriptor::GetInstanceDescriptorClass() const { return UGSOComponentInstanceAudioDescriptor::StaticClass(); }

// The shadow rule applies to every mesh, while the physics rules need a main mesh, an
// AGloamSmartObject as implementor and a PhysicReactionBehavior. With a null context the shadow
// rule is still checked and the physics rules are skipped without a message.
void UGSOComponentBasicMeshDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) {
  Super::Validate(_Messages, _Context);
  // Static collision accepts the strategy values 0 and 2. A value of 1 is reported here, yet
  // passes this test with any other collision type.
  if (mCollisionType == GSOCOLLISION_Static && mLightShadowStrategy != 0 && mLightShadowStrategy != 2) {
    AddValidationMessage(_Messages, 1,
                         TEXT("GSOComponentBasicMeshDescriptor: mLightShadowStrategy must be set to Static since mCollisionType is Static"));
  }
  // Object ends up null both for a missing context and for a context without an implementor, so
  // the single null test ahead of IsA covers both.
  UObject* Object = _Context ? _Context->GetImplementor() : nullptr;
  if (!mMainMesh || !Object || !Object->IsA(AGloamSmartObject::StaticClass()) || !PhysicReactionBehavior) return;
  const UPhysicReactionBehavior& Reaction = *PhysicReactionBehavior;
  const UBOOL bDynamic = mCollisionType == GSOCOLLISION_Dynamic;
  // PushAndBreak falls under the break rules here and the push rules below, so one reaction can
  // bring a message from each. With a threshold of 0 and static collision it reports the
  // threshold, then the push rule; the message about Dynamic appears only once the threshold is
  // positive.
  if (Reaction.HasReaction(UPhysicReactionBehavior::PHYSICREACTION_PushAndBreak) ||
      Reaction.HasReaction(UPhysicReactionBehavior::PHYSICREACTION_Break)) {
    // The negated greater-than also catches a NaN threshold, which a test for less than or equal
    // to zero would let through.
    if (!(Reaction.BreakStrengthThreshold > 0.f)) {
      AddValidationMessage(_Messages, 1,
                           TEXT("GSOComponentBasicMeshDescriptor: PhysicReactionBehavior says we can break but our "
                                "BreakStrengthThreshold is not set to a non-zero positive value!"));
    } else if (!bDynamic) {
      AddValidationMessage(_Messages, 1,
                           TEXT("GSOComponentBasicMeshDescriptor: PhysicReactionBehavior says we can break but our mCollisionType "
                                "is not Dynamic!"));
    }
  }
  // Pushing accepts kinematic collision, breaking does not. PushAndBreak with a threshold of 5 and
  // kinematic collision therefore gets the break message but not this one, and plain Push with
  // kinematic collision passes.
  if ((Reaction.HasReaction(UPhysicReactionBehavior::PHYSICREACTION_PushAndBreak) ||
       Reaction.HasReaction(UPhysicReactionBehavior::PHYSICREACTION_Push)) &&
      !bDynamic && mCollisionType != GSOCOLLISION_Kinematic) {
    AddValidationMessage(_Messages, 1,
                         TEXT("GSOComponentBasicMeshDescriptor: PhysicReactionBehavior says we can be pushed but our mCollisionType "
                              "is not Dynamic or Kinematic!"));
  }
  if (Reaction.HasReaction(UPhysicReactionBehavior::PHYSICREACTION_MonostaticPush)) {
    // A density of exactly 0 means not set. Only static collision needs the override; other
    // collision types may leave it at 0.
    if (mCollisionType == GSOCOLLISION_Static && DensityOverride == 0.f) {
      AddValidationMessage(_Messages, 1,
                           TEXT("GSOComponentBasicMeshDescriptor: PhysicReactionBehavior says we can monostatic push but our "
                                "DensityOverride is not set (this is required for static objects)!"));
    }
    // Applies whatever the collision type and is independent of the density test, so a static mesh
    // with density 0 and freedom 0 gets both messages.
    if (MonostaticFreedom == 0) {
      AddValidationMessage(_Messages, 1,
                           TEXT("GSOComponentBasicMeshDescriptor: PhysicReactionBehavior says we can monostatic push but our "
                                "MonostaticFreedom is not set!"));
    }
  }
}

// Answers FALSE for null or for an object that is not of this runtime class, where the base method
// answers TRUE. The other overrides in the subclasses open with the same guard. It must stay
// first, because the static_cast further down relies on it.
UBOOL UGSOComponentBasicMeshDescriptor::HasChangedFrom(const UObject* _Other) const {
  if (!IsOtherOfMyClass(_Other)) return FALSE;
  if (Super::HasChangedFrom(_Other)) return TRUE;
  const auto* Other = static_cast<const UGSOComponentBasicMeshDescriptor*>(_Other);
  // These six fields decide the answer. Materials, render values and physics settings take no
  // part, so a difference in those alone gives FALSE.
  return Other->mGroupName != mGroupName || Other->mLightShadowStrategy != mLightShadowStrategy ||
         Other->mCollisionType != mCollisionType || Other->mMainMesh != mMainMesh || Other->mTargetable != mTargetable ||
         Other->mDisabled != mDisabled;
}

UClass* UGSOComponentBasicMeshDescriptor::GetInstanceDescriptorClass() const {
  return UGSOComponentInstanceBasicMeshDescriptor::StaticClass();
}

void UGSOComponentSkeletalMeshDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) {
  Super::Validate(_Messages, _Context);
  if (!mMesh) AddValidationMessage(_Messages, 1, TEXT("GSOComponentSkeletalMeshDescriptor: mMesh cannot be empty"));
  if (!mAnimTree) AddValidationMessage(_Messages, 1, TEXT("GSOComponentSkeletalMeshDescriptor: mAnimTree cannot be empty"));
  // Collision types 0 and 5 do without a physics asset; any other value, such as 1, needs one.
  if (mCollisionType != 0 && mCollisionType != 5 && !mPhysicAsset) {
    AddValidationMessage(_Messages, 1, TEXT("GSOComponentSkeletalMeshDescriptor: mPhysicAsset cannot be empty"));
  }
  // Narrower than the shadow rule run through Super: a skeletal mesh accepts this one strategy,
  // whatever its collision type.
  if (mLightShadowStrategy != GSOLIGHTSHADOW_Dynamic) {
    AddValidationMessage(_Messages, 1, TEXT("GSOComponentSkeletalMeshDescriptor: mLightShadowStrategy must be set to dynamic"));
  }
  // Null slots go before the count is taken, so a list of nothing but nulls ends up empty and is
  // reported. This edits the descriptor itself: a list of null and one set becomes a list of one
  // set, so validating is not a read-only step.
  mAnimSets.RemoveItem(nullptr);
  if (mAnimSets.Num() == 0) AddValidationMessage(_Messages, 1, TEXT("GSOComponentSkeletalMeshDescriptor: mAnimSets cannot be empty"));
}

UClass* UGSOComponentSkeletalMeshDescriptor::GetExposedDescriptorClass() const {
  return UGSOComponentSkeletalMeshExposedDescriptor::StaticClass();
}

UClass* UGSOComponentSkeletalMeshDescriptor::GetInstanceDescriptorClass() const {
  return UGSOComponentInstanceSkeletalMeshDescriptor::StaticClass();
}

void UGSOComponentStaticMeshDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) {
  Super::Validate(_Messages, _Context);
  if (!mMesh) AddValidationMessage(_Messages, 1, TEXT("GSOComponentStaticMeshDescriptor: mMesh cannot be empty"));
}

UClass* UGSOComponentStaticMeshDescriptor::GetExposedDescriptorClass() const {
  return UGSOComponentStaticMeshExposedDescriptor::StaticClass();
}

void UGSOComponentBreakableMeshDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) {
  Super::Validate(_Messages, _Context);
  if (!mNormalMesh) {
    AddValidationMessage(_Messages, 1, TEXT("UGSOComponentBreakableMeshDescriptor: mNormalMesh cannot be empty"));
  } else {
    // The nested descriptor writes to the same list with the same context, so its findings appear
    // among those of its owner. The broken mesh only gets a test for presence.
    mNormalMesh->Validate(_Messages, _Context);
  }
  if (!mBrokenMesh) AddValidationMessage(_Messages, 1, TEXT("UGSOComponentBreakableMeshDescriptor: mBrokenMesh cannot be empty"));
}

UBOOL UGSOComponentBreakableMeshDescriptor::HasChangedFrom(const UObject* _Other) const {
  if (!IsOtherOfMyClass(_Other)) return FALSE;
  if (Super::HasChangedFrom(_Other)) return TRUE;
  const auto* Other = static_cast<const UGSOComponentBreakableMeshDescriptor*>(_Other);
  // Compares which objects are referenced, not what they hold. Two separate normal mesh
  // descriptors with equal fields still count as a change.
  return Other->mNormalMesh != mNormalMesh || Other->mBrokenMesh != mBrokenMesh;
}

UClass* UGSOComponentBreakableMeshDescriptor::GetExposedDescriptorClass() const {
  return UGSOComponentBreakableMeshExposedDescriptor::StaticClass();
}

UClass* UGSOComponentBreakableMeshDescriptor::GetInstanceDescriptorClass() const {
  return UGSOComponentInstanceBreakableMeshDescriptor::StaticClass();
}

UClass* UGSOComponentDynamicAvoidanceDescriptor::GetInstanceDescriptorClass() const {
  return UGSOComponentInstanceDynamicAvoidanceDescriptor::StaticClass();
}

void UGSOComponentElementalSensorDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) {
  Super::Validate(_Messages, _Context);
  // Only an empty list is reported; the offsets and element kinds of the entries are not
  // inspected.
  if (mSensorList.Num() == 0) AddValidationMessage(_Messages, 1, TEXT("GSOComponentElementalSensorDescriptor: mSensorList cannot be empty"));
}

UClass* UGSOComponentElementalSensorDescriptor::GetInstanceDescriptorClass() const {
  return UGSOComponentInstanceElementalSensorDescriptor::StaticClass();
}

void UGSOComponentFXEventDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) {
  Super::Validate(_Messages, _Context);
  // An empty list passes without a message. The index in the messages counts from 0, so index 1
  // means the second entry.
  for (INT Index = 0; Index < mFXEvents.Num(); ++Index) {
    // Gives at most one message per entry. An entry that lacks both event and id is reported for
    // the event first, and for the id once the event is set.
    if (!mFXEvents(Index).mFXEvent) {
      AddValidationMessage(_Messages, 1, FString::Printf(TEXT("GSOComponentFXEventDescriptor: mFXEvent at index %d cannot be None"), Index));
    } else if (mFXEvents(Index).mEventId.IsNone()) {
      AddValidationMessage(_Messages, 1, FString::Printf(TEXT("GSOComponentFXEventDescriptor: mEventId at index %d cannot be None"), Index));
    }
  }
}

UBOOL UGSOComponentFXEventDescriptor::HasChangedFrom(const UObject* _Other) const {
  if (!IsOtherOfMyClass(_Other)) return FALSE;
  if (Super::HasChangedFrom(_Other)) return TRUE;
  // Compares the number of entries, not their contents: 2 entries against 3 is a change.
  return static_cast<const UGSOComponentFXEventDescriptor*>(_Other)->mFXEvents.Num() != mFXEvents.Num();
}

UClass* UGSOComponentFXEventDescriptor::GetInstanceDescriptorClass() const { return UGSOComponentInstanceFXEventDescriptor::StaticClass(); }

void UGSOComponentFlameDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) {
  Super::Validate(_Messages, _Context);
  if (!mFlameMaterial) AddValidationMessage(_Messages, 1, TEXT("GSOComponentFlameDescriptor: mFlameMaterial cannot be empty"));
}

UBOOL UGSOComponentFlameDescriptor::HasChangedFrom(const UObject* _Other) const {
  if (!IsOtherOfMyClass(_Other)) return FALSE;
  return Super::HasChangedFrom(_Other) || static_cast<const UGSOComponentFlameDescriptor*>(_Other)->mFlameMaterial != mFlameMaterial;
}

UClass* UGSOComponentFlameDescriptor::GetInstanceDescriptorClass() const { return UGSOComponentInstanceFlameDescriptor::StaticClass(); }

UClass* UGSOComponentHitSourceDescriptor::GetInstanceDescriptorClass() const {
  return UGSOComponentHitSourceInstanceDescriptor::StaticClass();
}

void UGSOComponentLensFlareDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) {
  Super::Validate(_Messages, _Context);
  if (!mTemplate) AddValidationMessage(_Messages, 1, TEXT("GSOComponentLensFlareDescriptor: mTemplate cannot be empty"));
}

UBOOL UGSOComponentLensFlareDescriptor::HasChangedFrom(const UObject* _Other) const {
  if (!IsOtherOfMyClass(_Other)) return FALSE;
  return Super::HasChangedFrom(_Other) || static_cast<const UGSOComponentLensFlareDescriptor*>(_Other)->mTemplate != mTemplate;
}

UClass* UGSOComponentLensFlareDescriptor::GetInstanceDescriptorClass() const {
  return UGSOComponentInstanceLensFlareDescriptor::StaticClass();
}

void UGSOComponentLightDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) {
  Super::Validate(_Messages, _Context);
  // The sprite rules matter only in the editor and only while the sprite is shown, so in other
  // cases an empty sprite or a scale of 0 passes.
  if (!GIsEditor || !mDisplayEditorSprite) return;
  if (!mDisplaySprite) {
    AddValidationMessage(_Messages, 1, TEXT("GSOComponentLightDescriptor: mDisplaySprite cannot be empty when mDisplayEditorSprite is true"));
  }
  // Not tied to the sprite test above, so a missing sprite and a scale of 0 give two messages. The
  // negated form reports NaN as well.
  if (!(mDisplaySpriteScale > 0.f)) {
    AddValidationMessage(_Messages, 1, TEXT("GSOComponentLightDescriptor: mDisplaySpriteScale must be greater than 0.0"));
  }
}

UBOOL UGSOComponentLightDescriptor::HasChangedFrom(const UObject* _Other) const {
  if (!IsOtherOfMyClass(_Other)) return FALSE;
  if (Super::HasChangedFrom(_Other)) return TRUE;
  const auto* Other = static_cast<const UGSOComponentLightDescriptor*>(_Other);
  // Goes element by element because comparing the two arrays directly would compare their
  // addresses. ARRAY_COUNT follows the declared size, so mLightSettings must remain a true array
  // and not become a pointer.
  for (INT Index = 0; Index < (INT)ARRAY_COUNT(mLightSettings); ++Index) {
    if (Other->mLightSettings[Index] != mLightSettings[Index]) return TRUE;
  }
  // The sprite fields and mExpose are left out, so a difference in those alone is no change.
  return Other->mLightKind != mLightKind || Other->mLightingChannels[0] != mLightingChannels[0] ||
         Other->mLightingChannels[1] != mLightingChannels[1];
}

UClass* UGSOComponentLightDescriptor::GetExposedDescriptorClass() const { return UGSOComponentLightExposedDescriptor::StaticClass(); }
UClass* UGSOComponentLightDescriptor::GetInstanceDescriptorClass() const { return UGSOComponentInstanceLightDescriptor::StaticClass(); }

void UGSOComponentLightScatterDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) {
  Super::Validate(_Messages, _Context);
  if (mInstances.Num() == 0) AddValidationMessage(_Messages, 1, TEXT("UGSOComponentLightScatterDescriptor: mInstances should have at least 1 entry"));
}

UClass* UGSOComponentLightScatterDescriptor::GetExposedDescriptorClass() const {
  return UGSOComponentLightScatterExposedDescriptor::StaticClass();
}

void UGSOComponentParticleSystemDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _Context) {
  Super::Validate(_Messages, _Context);
  if (!mParticle) AddValidationMessage(_Messages, 1, TEXT("GSOComponentParticleSystemDescriptor: mParticle cannot be empty"));
  // The two targets exclude each other, but leaving both unset is accepted.
  if (mPlayOnInteractant && !mMeshNameToPlayOn.IsNone()) {
    AddValidationMessage(_Messages, 1,
                         TEXT("GSOComponentParticleSystemDescriptor: You can only play the particle on the interactant or on the "
                              "mesh, not both."));
  }
}

UBOOL UGSOComponentParticleSystemDescriptor::HasChangedFrom(const UObject* _Other) const {
  if (!IsOtherOfMyClass(_Other)) return FALSE;
  return Super::HasChangedFrom(_Other) || static_cast<const UGSOComponentParticleSystemDescriptor*>(_Other)->mParticle != mParticle;
}

UClass* UGSOComponentParticleSystemDescriptor::GetInstanceDescriptorClass() const {
  return UGSOComponentInstanceParticleSystemDescriptor::StaticClass();
}

// Checks only that both names are set, not that a mesh or group of that name exists.
// GetEditorChoices further down supplies the names to pick from.
void UGSOComponentTargetableMeshReferenceDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages,
                                                              IGloamSmartObjectInterface* _Context) {
  Super::Validate(_Messages, _Context);
  if (mTargetableMeshComponentId.IsNone()) {
    AddValidationMessage(_Messages, 1, TEXT("GSOComponentTargetableMeshReferenceDescriptor: mTargetableMeshComponentId cannot be None"));
  }
  if (mGroupName.IsNone()) AddValidationMessage(_Messages, 1, TEXT("GSOComponentTargetableMeshReferenceDescriptor: mGroupName cannot be None"));
}

UBOOL UGSOComponentTargetableMeshReferenceDescriptor::HasChangedFrom(const UObject* _Other) const {
  if (!IsOtherOfMyClass(_Other)) return FALSE;
  return Super::HasChangedFrom(_Other) ||
         static_cast<const UGSOComponentTargetableMeshReferenceDescriptor*>(_Other)->mTargetableMeshComponentId != mTargetableMeshComponentId;
}

// Names the same instance class as UGSOComponentLightDescriptor, so an instance has one type
// whether or not the light is exposed. Change the two together.
UClass* UGSOComponentLightExposedDescriptor::GetInstanceDescriptorClass() const {
  return UGSOComponentInstanceLightDescriptor::StaticClass();
}

UClass* UGSOComponentSkeletalMeshExposedDescriptor::GetInstanceDescriptorClass() const {
  return UGSOComponentInstanceSkeletalMeshDescriptor::StaticClass();
}

// Exposed static meshes use the basic mesh instance class, whereas exposed skeletal meshes have an
// instance class of their own.
UClass* UGSOComponentStaticMeshExposedDescriptor::GetInstanceDescriptorClass() const {
  return UGSOComponentInstanceBasicMeshDescriptor::StaticClass();
}

// Unlike the component checks, this takes no context and calls no Super. Flags and floor check
// height are not examined.
void UGloamSmartObjectDescriptor::Validate(TArray<FGSOValidationMessage>& _Messages) {
  if (!mWorldHitSDE) AddValidationMessage(_Messages, 1, TEXT("GloamSmartObjectDescriptor: mWorldHitSDE cannot be empty"));
}

namespace {
// The flag bits pooled instance definitions compare and copy.
constexpr DWORD GSODESC_SharedFlagBits = 0x1 | 0x2 | 0x4 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000;
}  // namespace

// The mask adds up to 0x1FF7: bit 0x8 and everything above 0x1000 are ignored, so flags 0x1 and
// 0x9 compare as equal. A field added here must be added to CopyFrom too, or a fresh copy may not
// compare as the same.
UBOOL UGloamSmartObjectDescriptor::IsSame(const UGloamSmartObjectDescriptor& _Other) const {
  return (mFlags & GSODESC_SharedFlagBits) == (_Other.mFlags & GSODESC_SharedFlagBits) && mWorldHitSDE == _Other.mWorldHitSDE &&
         mFloorCheckHeight == _Other.mFloorCheckHeight;
}

// A null source leaves this object untouched.
void UGloamSmartObjectDescriptor::CopyFrom(const UGloamSmartObjectDescriptor* _Other) {
  if (!_Other) return;
  // Clears the shared bits, then takes them from the source, while the remaining bits keep their
  // own values. With flags 0x2001 here and 0xC in the source, 0x2000 stays, 0x4 comes over and 0x8
  // is dropped, giving 0x2004.
  mFlags = (mFlags & ~GSODESC_SharedFlagBits) | (_Other->mFlags & GSODESC_SharedFlagBits);
  mWorldHitSDE = _Other->mWorldHitSDE;
  mFloorCheckHeight = _Other->mFloorCheckHeight;
}

// Appends to _OutChoices without clearing it, and adds nothing when the property is null, is not
// one of the two names handled here, or has no edition definition around it.
void UGSOComponentTargetableMeshReferenceDescriptor::GetEditorChoices(const UProperty* _Property, INT /*_Index*/,
                                                                     TArray<FString>& _OutChoices) const {
  if (!_Property) return;
  const UGloamSmartObjectEditionDefinition* Definition = nullptr;
  // Climbs the chain of outers, starting with the direct outer, and stops at the nearest edition
  // definition. The descriptor may therefore sit at any depth inside it.
  for (UObject* Outer = GetOuter(); Outer && !Definition; Outer = Outer->GetOuter()) {
    Definition = Cast<UGloamSmartObjectEditionDefinition>(Outer);
  }
  if (!Definition) return;
  const FName Name = _Property->GetFName();
  if (Name == FName(TEXT("mTargetableMeshComponentId"))) {
    TArray<UGSOComponentBasicMeshDescriptor*> Meshes;
    Definition->CollectBasicMeshDescriptors(Meshes);
    // Offers the mNameId of each mesh collected from the definition. Entries are dereferenced
    // directly, so CollectBasicMeshDescriptors must add no null pointers.
    for (const UGSOComponentBasicMeshDescriptor* Mesh : Meshes) _OutChoices.AddItem(Mesh->mNameId.ToString());
    return;
  }
  const UGSOComponentSystemDescriptor* Logic = Definition->GetLogicDescriptor();
  // Without a logic descriptor the group list gets nothing at all, not even the Default entry
  // below.
  if (Name != FName(TEXT("mGroupName")) || !Logic) return;
  // Default comes first and does not depend on the config data, so there is a choice even when no
  // global config exists.
  _OutChoices.AddItem(TEXT("Default"));
  for (const UGSOConfigData* ConfigData : Logic->mConfigData) {
    // Cast gives null for other config types and for null entries, so both are skipped. Names are
    // not checked for duplicates: two configs with the same group name give two equal choices.
    if (const auto* Global = Cast<UGSOConfigDataGlobal>(ConfigData)) _OutChoices.AddItem(Global->GetGroupName().ToString());
  }
}

void UGSOComponentTargetableMeshReferenceDescriptor::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  // The Super choices go in first and those for this class follow in the same array.
  Super::GetPropertyValueChoices(Property, OutChoices);
  // GetEditorChoices ignores its index, so INDEX_NONE only fills the parameter.
  GetEditorChoices(Property, INDEX_NONE, OutChoices);
}
