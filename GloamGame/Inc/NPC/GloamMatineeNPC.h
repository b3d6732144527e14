// A cinematic's NPC: a skeletal-mesh actor with the looks of an NPC type and none of its AI. It
// finds the type's package and definitions, streams the package in when it is not loaded, dresses
// its mesh from the definitions and keeps its attachments lit like the body; its voice sounds at
// its head.
#pragma once

#include "AsyncPackageRegistry.h"
#include "UnSkeletalMeshActor.h"

class AGloamMatineeNPC;
class UAkComponent;
class UGloamNPCAnimationDefinition;
class UGloamNPCSkinningDefinition;

// The actor's package request, which the streaming registry calls back; its record lives in the
// actor (so that levels and cinematics set the type).
struct FGloamMatineeNPCPackageRequest : public IAsyncLoadingInterface {
  AGloamMatineeNPC* mOwner = nullptr;

  UObject* GetAsyncLoadingOwner() override;
  void OnPackageLoaded(UPackage* _Package) override;
  void OnPackageUnloaded(UPackage* _Package) override;
  UBOOL IsPackageLoaded() override;
  FString GetAsyncPackageName() override;
};

// Whether an NPC type byte names a type (0 and 70 do not).
inline UBOOL IsMatineeNPCType(BYTE _Type) { return _Type != 0 && _Type != 70; }

class AGloamMatineeNPC : public ASkeletalMeshActor {
  DECLARE_CLASS(AGloamMatineeNPC, ASkeletalMeshActor, CLASS_Config, GloamGame)

public:
  enum : DWORD { REQUEST_Open = 1u << 0 };

  // The request record.
  FString SkinningDefinitionName;
  FString AnimationDefinitionName;
  DWORD RequestFlags = 0;
  // 0 and 70 mean none.
  BYTE eNPCType = 0;
  UGloamNPCSkinningDefinition* SkinningDefinition = nullptr;
  UGloamNPCAnimationDefinition* AnimationDefinition = nullptr;
  NOT_REFLECTED FGloamMatineeNPCPackageRequest mRequest;
  // Where the voice sounds, updated every frame.
  FVector HeadPoint;
  UAkComponent* AudioComponent = nullptr;
  // How many requests it opened (the engine's hook reads it).
  INT mPackageRequestCount = 0;
  // How many times it let go of a request.
  INT mReleasedRequests = 0;

  AGloamMatineeNPC();

  void PostLoad() override;
  void BeginDestroy() override;
  INT GetPackageRequestCount() const { return mPackageRequestCount; }
  // The mesh's own update, then the definitions again.
  SCRIPT_NATIVE(void, UpdateMatineeNPC, ())
  // Fails while a definition is missing (outside the editor): no skinning definition, or a named
  // animation definition not found.
  UBOOL IsReadyForInitialization() override;
  void NotifyActorInitialized() override;
  UBOOL HasRequest() const { return (RequestFlags & REQUEST_Open) != 0; }
  // The found definitions go.
  void ClearRequest();
  // The package of the type; empty for none.
  FString GetPackageName() const;
  // The registry handed the package over (or the load failed).
  void OnPackageLoaded();

  // The per-frame skeletal update: the head point and the voice's place.
  UBOOL UpdateSkeletalHead();
  void TickSpecial(FLOAT _DeltaSeconds) override;
  void CreatePersistentRecord(FSkeletalMeshActorPersistentRecord& Record) override;

  // Finds the type's definitions in its package, or asks for the package.
  void LoadDefinitions();
  void ApplyDefinitions();
  void SyncAttachmentLighting();
  void RefreshAttachments();
  // A plain engine mesh gives way to a duplicate of the game's mesh component in its list.
  void UseGameMeshComponent();
};

// What a dressed body's record leaves out: its mesh comes from how it is dressed.
void ClearDressedMeshRecord(FSkeletalMeshActorPersistentRecord& _Record);
