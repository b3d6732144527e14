// The per-instance component descriptors: what one placed smart object stores for a component of
// its definition (named by the descriptor's mNameId), and the system's own instance descriptors.
// Instance definitions with equal ones share them (IsSameAs).
#pragma once

#include "Data/GSOComponentDescriptor.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnRotator.h"
#include "UnString.h"
#include "UnVector.h"

class UGSOConfigData;

class UGSOComponentInstanceDescriptor : public UObject {
  DECLARE_CLASS(UGSOComponentInstanceDescriptor, UObject, CLASS_Config, GloamGame)

public:
  // The definition's descriptor it overrides.
  FName mNameId;

  // Of the same class, name and overridden settings.
  virtual UBOOL IsSameAs(const UGSOComponentInstanceDescriptor* _Other) const;
};

class UGSOComponentHitSourceInstanceDescriptor : public UGSOComponentInstanceDescriptor {
  DECLARE_CLASS(UGSOComponentHitSourceInstanceDescriptor, UGSOComponentInstanceDescriptor, 0, GloamGame)

public:
  // The object hits what it meets (a thrown breakable does).
  BITFIELD mbEnabled : 1 = 0;
};

class UGSOComponentInstanceBasicMeshDescriptor : public UGSOComponentInstanceDescriptor {
  DECLARE_CLASS(UGSOComponentInstanceBasicMeshDescriptor, UGSOComponentInstanceDescriptor, 0, GloamGame)
};

class UGSOComponentInstanceSkeletalMeshDescriptor : public UGSOComponentInstanceBasicMeshDescriptor {
  DECLARE_CLASS(UGSOComponentInstanceSkeletalMeshDescriptor, UGSOComponentInstanceBasicMeshDescriptor, 0, GloamGame)
};

class UGSOComponentInstanceBreakableMeshDescriptor : public UGSOComponentInstanceDescriptor {
  DECLARE_CLASS(UGSOComponentInstanceBreakableMeshDescriptor, UGSOComponentInstanceDescriptor, 0, GloamGame)
};

class UGSOComponentInstanceDynamicAvoidanceDescriptor : public UGSOComponentInstanceDescriptor {
  DECLARE_CLASS(UGSOComponentInstanceDynamicAvoidanceDescriptor, UGSOComponentInstanceDescriptor, 0, GloamGame)

public:
  // 2: the obstacle takes the volume of the object's dynamic-avoidance configuration.
  BYTE mMode = 0;
  UBOOL IsSameAs(const UGSOComponentInstanceDescriptor* _Other) const override;
};

// The effect families, which share an FX group.
class UGSOComponentInstanceFXGroupDescriptor : public UGSOComponentInstanceDescriptor {
  DECLARE_CLASS(UGSOComponentInstanceFXGroupDescriptor, UGSOComponentInstanceDescriptor, 0, GloamGame)

public:
  FName mFXGroupId;
  UBOOL IsSameAs(const UGSOComponentInstanceDescriptor* _Other) const override;
};

class UGSOComponentInstanceAudioDescriptor : public UGSOComponentInstanceFXGroupDescriptor {
  DECLARE_CLASS(UGSOComponentInstanceAudioDescriptor, UGSOComponentInstanceFXGroupDescriptor, 0, GloamGame)

public:
  // Seconds the sounds last.
  FLOAT mLength = 0.f;
  // What it plays and how it stops: its stop event, else the play event faded out over
  // mFadeTime seconds. It sounds on the actor's emitter at the socket or bone mGameObjectName
  // (empty: the actor's own), scaled by mAttenuationScale; the AI hears mSoundParameters.
  class UAkEvent* mPlayEvent = nullptr;
  class UAkEvent* mStopEvent = nullptr;
  FLOAT mFadeTime = 0.f;
  FString mGameObjectName;
  FLOAT mAttenuationScale = 1.f;
  class UGloamSoundProperties* mSoundParameters = nullptr;
  UBOOL IsSameAs(const UGSOComponentInstanceDescriptor* _Other) const override;
};

class UGSOComponentInstanceElementalSensorDescriptor : public UGSOComponentInstanceFXGroupDescriptor {
  DECLARE_CLASS(UGSOComponentInstanceElementalSensorDescriptor, UGSOComponentInstanceFXGroupDescriptor, 0, GloamGame)

public:
  // Where it senses, and which element each point senses (its definition's points).
  TArray<FGSOElementalSensorPoint> mSensorList;
  UBOOL IsSameAs(const UGSOComponentInstanceDescriptor* _Other) const override;
};

class UGSOComponentInstanceFXEventDescriptor : public UGSOComponentInstanceFXGroupDescriptor {
  DECLARE_CLASS(UGSOComponentInstanceFXEventDescriptor, UGSOComponentInstanceFXGroupDescriptor, 0, GloamGame)
};

class UGSOComponentInstanceFlameDescriptor : public UGSOComponentInstanceFXGroupDescriptor {
  DECLARE_CLASS(UGSOComponentInstanceFlameDescriptor, UGSOComponentInstanceFXGroupDescriptor, 0, GloamGame)
};

class UGSOComponentInstanceLensFlareDescriptor : public UGSOComponentInstanceFXGroupDescriptor {
  DECLARE_CLASS(UGSOComponentInstanceLensFlareDescriptor, UGSOComponentInstanceFXGroupDescriptor, 0, GloamGame)
};

class UGSOComponentInstanceLightDescriptor : public UGSOComponentInstanceFXGroupDescriptor {
  DECLARE_CLASS(UGSOComponentInstanceLightDescriptor, UGSOComponentInstanceFXGroupDescriptor, 0, GloamGame)
};

class UGSOComponentInstanceParticleSystemDescriptor : public UGSOComponentInstanceFXGroupDescriptor {
  DECLARE_CLASS(UGSOComponentInstanceParticleSystemDescriptor, UGSOComponentInstanceFXGroupDescriptor, 0, GloamGame)

public:
  class UParticleSystem* mTemplate = nullptr;
  // Bit 0 goes to the particle component it plays in.
  DWORD mFlags = 0;
  FVector mLocationOffset;
  FRotator mRotationOffset;
  // Where on the object's mesh it plays; None: the mesh's origin.
  FName mSocketName;
  UBOOL IsSameAs(const UGSOComponentInstanceDescriptor* _Other) const override;
};

// The configuration data a placed object runs with.
class UGSOComponentInstanceSystemConfigDescriptor : public UGSOComponentInstanceDescriptor {
  DECLARE_CLASS(UGSOComponentInstanceSystemConfigDescriptor, UGSOComponentInstanceDescriptor, 0, GloamGame)

public:
  TArray<UGSOConfigData*> mConfigData;
  // Also the same list, entry for entry.
  UBOOL IsSameAs(const UGSOComponentInstanceDescriptor* _Other) const override;
};

class UGSOComponentInstanceSystemDescriptor : public UGSOComponentInstanceDescriptor {
  DECLARE_CLASS(UGSOComponentInstanceSystemDescriptor, UGSOComponentInstanceDescriptor, 0, GloamGame)
};
