// The late action nodes of smart-object behaviour trees: meshes shown, hidden and re-skinned,
// effect groups switched, effect, physics and surface events played, waits. Each
// but the wait does its work as it starts and completes with success; none starts while it is
// still running on the instance.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"
#include "UnScript.h"
#include "UnVector.h"

class AActor;
class AGloamSmartObject;
class UParticleSystem;
class USoundCue;
class UGSOComponentInstanceParticleSystemDescriptor;

// A late node does its work as it starts and completes at once.
#define GSOB_LATE_NODE_ONE_SHOT                                                                     \
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override { \
    Perform(_Instance, _Stack);                                                                      \
    CompleteAction(_Instance, _Stack, TRUE);                                                         \
  }

class UGSOBActionSetMeshVisibilityNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetMeshVisibilityNode, UGSOBActionNode, 0, GloamGame)

public:
  GSOB_LATE_NODE_ONE_SHOT
  // Bit 0 and bit 1 of the node's flag word.
  BITFIELD mNoStateCommand : 1 = 0;
  BITFIELD mVisible : 1 = 0;
  FString GetDebugText() const override;

protected:
  void Perform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
};

class UGSOBActionSetMeshMaterialNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetMeshMaterialNode, UGSOBActionNode, 0, GloamGame)

public:
  GSOB_LATE_NODE_ONE_SHOT
  FName mMaterialOptionName;
  FString GetDebugText() const override;

protected:
  void Perform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
};

// Flag bits of the effect nodes.
enum : DWORD {
  GSOFXNODE_On = 0x1,
  GSOFXNODE_AtEventLocation = 0x2,
};

class UGSOBActionSetupFXGroupNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetupFXGroupNode, UGSOBActionNode, 0, GloamGame)

public:
  GSOB_LATE_NODE_ONE_SHOT
  FName mGroupName;
  // GSOFXNODE_On: switch the group on (clear: off); GSOFXNODE_AtEventLocation: place its
  // particles where the event happened.
  DWORD mFlags = 0;
  FString GetDebugText() const override;

protected:
  void Perform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);

private:
  void PlayParticle(AGloamSmartObject* _Owner, const UGSOComponentInstanceParticleSystemDescriptor* _Descriptor,
                    const FGloamSmartObjectEvent* _Event) const;
  void SwitchLight(AGloamSmartObject* _Owner, FName _DescriptorName) const;
};

class UGSOBActionPlayFXEventNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionPlayFXEventNode, UGSOBActionNode, 0, GloamGame)

public:
  GSOB_LATE_NODE_ONE_SHOT
  FName mFXEventName;
  INT mFXEventNumber = 0;
  // Bit 0: at the hit's or physic reaction's place.
  DWORD mFlags = 0;
  FString GetDebugText() const override;

protected:
  // Every matching entry of the object's list for the event spawns its effect and plays it.
  void Perform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
};

class UGSOBActionPlaySurfaceDependantEventNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionPlaySurfaceDependantEventNode, UGSOBActionNode, 0, GloamGame)

public:
  GSOB_LATE_NODE_ONE_SHOT
  // Bit 0: the event's extra value is passed on.
  DWORD mFlags = 0;
  FString GetDebugText() const override;

protected:
  // A hit that carries a surface effect table plays its surface's effect there.
  void Perform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
};

// What a physics event plays on one surface type.
struct FGSOPhysicSurfaceEntry {
  USoundCue* mSound = nullptr;
  UParticleSystem* mParticle = nullptr;
};
DECLARE_STRUCT(FGSOPhysicSurfaceEntry)

class UGSOBActionPlayPhysicEventNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionPlayPhysicEventNode, UGSOBActionNode, 0, GloamGame)

public:
  GSOB_LATE_NODE_ONE_SHOT
  // Bit 0: at the event's location (and a hit leaves a decal).
  DWORD mFlags = 0;
  // One per surface type; the last one (26) for objects without a physical material.
  TArray<FGSOPhysicSurfaceEntry> mSurfaceEntries;

  // A hit at bit 0 leaves a decal: the owner, what hit it, where, and the decal of the chosen
  // physics-sound entry.
  SCRIPT_EVENT(void, SpawnDecal, (AActor * Owner, UObject * HitObject, FVector HitLocation, FVector HitNormal, UObject * DecalSettings))

  // Only for hits and physic reactions.
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  FString GetDebugText() const override;
  // The physics-sound kind (GSOPHYSSOUND_...) an event plays; 255 for none.
  static BYTE ChooseSoundKind(const FGloamSmartObjectEvent* _Event);
  // The audio and particle descriptor names of a kind.
  static const TCHAR* GetAudioName(BYTE _Kind);
  static const TCHAR* GetParticleName(BYTE _Kind);

protected:
  void Perform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);

private:
  // The node's pooled particle: bit 0 set plays it under the key, clear stops the one there.
  void PlayPooledParticle(AGloamSmartObject* _Owner, UParticleSystem* _Template, const FVector& _LocationOffset,
                          const FRotator& _Rotation, FName _Key) const;
};

// Waits mWaitTime seconds or, without one, the duration of the UGSOConfigDataWait entry named
// mWaitId; a wait with neither lasts until it is interrupted.
class UGSOBActionWaitNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionWaitNode, UGSOBActionNode, 0, GloamGame)

public:
  FName mWaitId;
  FLOAT mWaitTime = 0.f;

  INT GetFrameType() const override { return GSOFRAME_Wait; }
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void GetDescription(FString& _OutText) const override;
};
