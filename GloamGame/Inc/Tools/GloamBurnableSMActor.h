// A static mesh that fire can catch. It owns a fire propagation component, binds placed lights to
// the fire, links itself to neighbouring burnables so that fire crosses between them, blocks
// navigation while it burns, answers element and hit queries, and keeps its fire in its records.
// NPCs that see one report it, and NPCs in a chase hand it on to the others through the AI manager.
// Level scripts ignite burnables and switch their propagation on and off.
#pragma once

#include "GloamHitReactionSystemInterface.h"
#include "UnSequence.h"
#include "UnStaticMeshComponent.h"

class ALight;
class UGloamFirePropagationComponent;
class UKynapseObstacleComponent;
class ULightComponent;
class ULightEnvironmentComponent;

// A burnable's records: the mesh's, then its fire (2 bits a vertex).
struct FGloamBurnableSMActorRecord {
  FMeshComponentPersistentRecord mMeshRecord;
  TArray<BYTE> mFireRecord;
};
DECLARE_STRUCT(FGloamBurnableSMActorRecord)

class AGloamBurnableSMActor : public AStaticMeshActor, public IGloamHitReactionSystemInterface {
  DECLARE_CLASS(AGloamBurnableSMActor, AStaticMeshActor, CLASS_Config, GloamGame)

public:
  // The most lights one burnable binds.
  static constexpr INT MaxBoundLights = 8;

  UGloamFirePropagationComponent* mFirePropagation = nullptr;
  UObject* mScriptReference = nullptr;
  ULightEnvironmentComponent* mLightEnvironment = nullptr;
  TArray<ALight*> mLightActors;
  TArray<AGloamBurnableSMActor*> mLinkedBurnables;
  UKynapseObstacleComponent* mObstacle = nullptr;

  AGloamBurnableSMActor();

  // The lights of mLightActors that may follow the fire, in list order, at most eight.
  void GatherBoundLights(TArray<ULightComponent*>& _OutLights) const;
  // The editor's relinking: the light offset from the first bound light, the linked components,
  // the fire's preparation.
  void RelinkLightOffset();
  void RelinkBurnables();

  // Its own records are the mesh's with the fire after them.
  SCRIPT_NATIVE(UBOOL, ShouldSaveForCheckpoint, ())
  // They replace the mesh actor's by name, as script functions do.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  SCRIPT_NATIVE(void, CreatePersistentRecord, (FGloamBurnableSMActorRecord & Record))
  SCRIPT_NATIVE(void, ApplyPersistentRecord, (FGloamBurnableSMActorRecord & Record))
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FGloamBurnableSMActorRecord & Record))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (FGloamBurnableSMActorRecord & Record))
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

  // IGloamHitReactionSystemInterface
  UObject* GetHitReactionObject() override { return this; }
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override;
  // Any single type; asked by set (the melee picking its targets), it answers no.
  UBOOL IsReactingToHitType(const FGloamHitTypeSet&) override { return FALSE; }
  UBOOL IsReactingToHitType(const FGloamHitTypeSource&) override { return FALSE; }
  UBOOL IsReactingToHitType(EHitType) override { return TRUE; }
  // The element mask given as its low byte.
  UBOOL IsReactingToElementType(BYTE _ElementType) override;

  void PreBeginPlay() override;
  void PostScriptDestroyed() override;
  void PostEditImport() override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  void CheckForErrors() override;
};

// Placed burnables bind their placed lights (the game's start-up registers it once).
void RegisterPlacedBurnables();

// Fires on a burnable's fire: output 0 it caught fire, 1 it burnt further (once the burnt fraction
// reached mProgressThreshold, once), 2 it went out.
class UGloamSeqEvt_Burnable : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_Burnable, USequenceEvent, 0, GloamGame)

public:
  FLOAT mProgressThreshold = 0.f;
  BITFIELD bProgressFired : 1 = 0;

  UGloamSeqEvt_Burnable();
  // Every burnable event of the owner, with the component's owner as instigator.
  static void NotifyBurnable(AActor* _Owner, UGloamFirePropagationComponent* _Fire, INT _Output);
  // Output _Output fires when the event may (output 1 only once the burnt fraction reached the
  // threshold, and only once), with the component's owner as originator and instigator.
  void TriggerOutput(UGloamFirePropagationComponent* _Fire, INT _Output);
};

// Ignites the "Target" burnables: wholly, or at their ignition points (mPoint, in the mesh's own
// space, for one without them).
class UGloamSeqAct_IgniteBurnableSMActor : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_IgniteBurnableSMActor, USequenceAction, 0, GloamGame)

public:
  BITFIELD mbAtPoint : 1 = 0;
  FVector mPoint;

  void Activated() override;
};

// Switches the "Target" burnables' spreading and reaction to elements.
class UGloamSeqAct_ActivateBurnableSMActor : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ActivateBurnableSMActor, USequenceAction, 0, GloamGame)

public:
  BITFIELD mbPropagate : 1 = 1;
  BITFIELD mbReactToElements : 1 = 1;

  void Activated() override;
};
