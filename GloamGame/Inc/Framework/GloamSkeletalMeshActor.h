// The game's skeletal-mesh actors: animated and ragdoll bodies placed in levels, which hits push,
// and corpses, whose ragdoll runs only while somebody can see them.
#pragma once

#include "GloamHitReactionSystemInterface.h"
#include "UnActorFactory.h"
#include "UnSkeletalMeshActor.h"

class AGloamSkeletalMeshActor : public ASkeletalMeshActor, public IGloamHitReactionSystemInterface {
  DECLARE_CLASS(AGloamSkeletalMeshActor, ASkeletalMeshActor, CLASS_Config, GloamGame)

public:
  // Its mesh is the game's component (variants, their sockets and materials), under the engine's
  // name, so that content and archetypes set it as they would the engine's.
  AGloamSkeletalMeshActor();

  UObject* GetHitReactionObject() override { return this; }
  // Whatever the hit's type: an impulse on the mesh along the hit's direction scaled by its
  // strength, at its place and bone; the hit's surface effect when it carries one; then the hit's
  // listener hears of it.
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override;
  UBOOL IsReactingToHitType(const FGloamHitTypeSet&) override { return FALSE; }
  UBOOL IsReactingToHitType(const FGloamHitTypeSource&) override { return FALSE; }
  UBOOL IsReactingToHitType(EHitType) override { return FALSE; }
  UBOOL IsReactingToElementType(BYTE) override { return TRUE; }
};

// Corpse flags.
inline constexpr DWORD CORPSE_RagdollOn = 0x1;      // it has pushed its "Ragdoll" state
inline constexpr DWORD CORPSE_Initialized = 0x2;    // it has taken its first ragdoll state

class AGloamCorpse : public AGloamSkeletalMeshActor {
  DECLARE_CLASS(AGloamCorpse, AGloamSkeletalMeshActor, CLASS_Config, GloamGame)

public:
  DWORD mCorpseFlags = 0;
  // Seconds its ragdoll has been on without anybody seeing it.
  FLOAT mUnseenTime = 0.f;

  // The first state: on when the mesh's force-control stack is active with "Ragdoll" on top.
  void InitRagdollFlags();
  // Once a frame: the ragdoll goes on the first frame the corpse is seen and off after a second
  // unseen.
  void UpdateRagdollForVisibility(FLOAT _DeltaSeconds);

  void TickSpecial(FLOAT DeltaSeconds) override;
};

// The game's skeletal-mesh actor spawned at run time: its record names its mesh and physics asset
// by path (only ones already loaded are taken back) and, when asked, keeps its bone atoms.
class AGloamSkeletalMeshActorSpawnable : public AGloamSkeletalMeshActor {
  DECLARE_CLASS(AGloamSkeletalMeshActorSpawnable, AGloamSkeletalMeshActor, CLASS_Config, GloamGame)

public:
  BITFIELD bSaveBoneAtoms : 1 = 0;

  void CreatePersistentRecord(FSkeletalMeshActorPersistentRecord& Record) override;
  void ApplyPersistentRecord(FSkeletalMeshActorPersistentRecord& Record) override;
  // The component's local pose from the atoms, when they are one per bone of its mesh.
  SCRIPT_NATIVE(void, RestoreBoneAtoms, (const TArray<FBoneAtom>& _Atoms))
};

// A corpse spawned while the game runs: its record is the plain skeletal-mesh actor's.
class AGloamCorpseSpawnable : public AGloamSkeletalMeshActorSpawnable {
  DECLARE_CLASS(AGloamCorpseSpawnable, AGloamSkeletalMeshActorSpawnable, CLASS_Config, GloamGame)

public:
  INT mCorpseWord = 0;

  void CreatePersistentRecord(FSkeletalMeshActorPersistentRecord& Record) override;
  void ApplyPersistentRecord(FSkeletalMeshActorPersistentRecord& Record) override;
};

class UGloamNPCSkinningDefinition;
class UPrimitiveComponent;

// A level actor that shows a dressed NPC body: its look comes from how it is dressed, so its
// records never switch its mesh.
class AGloamSkeletalMeshNPC : public ASkeletalMeshActor {
  DECLARE_CLASS(AGloamSkeletalMeshNPC, ASkeletalMeshActor, CLASS_Config, GloamGame)

public:
  UGloamNPCSkinningDefinition* mSkinningDefinition = nullptr;
  // Shown exactly while it has a definition.
  UPrimitiveComponent* mSecondaryComponent = nullptr;

  AGloamSkeletalMeshNPC();

  void CreatePersistentRecord(FSkeletalMeshActorPersistentRecord& Record) override;
  // A change of its definition, or a change that names no property, dresses it again.
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  // A placed body is dressed as the editor left it: loading dresses it once.
  void PostLoad() override;
  // Takes off every mesh but the main one and dresses the main one from the definition (hidden
  // without one).
  void RebuildSkinning();
};

class UGloamActorFactorySkeletalMesh : public UActorFactorySkeletalMesh {
  DECLARE_CLASS(UGloamActorFactorySkeletalMesh, UActorFactorySkeletalMesh, CLASS_Config, GloamGame)

public:
  UGloamActorFactorySkeletalMesh();
};

class UGloamActorFactoryCorpse : public UGloamActorFactorySkeletalMesh {
  DECLARE_CLASS(UGloamActorFactoryCorpse, UGloamActorFactorySkeletalMesh, CLASS_Config, GloamGame)

public:
  UGloamActorFactoryCorpse();
};
