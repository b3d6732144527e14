// The running game's pools of smart-object pieces: the instance definitions that placed objects
// with equal settings share, the particle components effects borrow, and the pairs of execution
// stacks behaviour-tree flows run on; and the HUD's contextual-action slots.
#pragma once

#include "UnArray.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnTick.h"

class AActor;
class UGloamSmartObjectDefinition;
class UGloamSmartObjectInstanceDefinition;
class UGSOBehaviorExecutionStack;
class UGSOBehaviorTreeInstance;
class UGSOComponentInstanceDescriptor;
class UParticleSystemComponent;

// -- Definition instance pool -------------------------------------------------------------------

struct FGSOSharedInstanceDescriptor {
  // The instance definitions using it.
  SWORD RefCount = 0;
  UGSOComponentInstanceDescriptor* Descriptor = nullptr;
};

struct FGSOSharedInstanceDefinition {
  // The requesters using it.
  SWORD RefCount = 0;
  UGloamSmartObjectInstanceDefinition* Definition = nullptr;
};

struct FGSODefinitionPoolEntry {
  TArray<FGSOSharedInstanceDescriptor> SharedDescriptors;
  TArray<FGSOSharedInstanceDefinition> InstanceDefinitions;
  TArray<UObject*> Requesters;
  // Beside Requesters: the instance definition each was given, so that one without the
  // smart-object interface (an AI controller) can still be released. Not saved.
  TArray<UGloamSmartObjectInstanceDefinition*> RequesterDefinitions;
};

class UGloamSODefinitionInstancePool : public UObject {
  DECLARE_CLASS(UGloamSODefinitionInstancePool, UObject, 0, GloamGame)

public:
  NOT_REFLECTED TMap<FName, FGSODefinitionPoolEntry> Entries;

  // "%s{Instance}" of the template's name for a variation, else of the definition's own.
  static FName GetKeyName(const UGloamSmartObjectDefinition* _Definition);
  // Never null. _InstanceData, when given, must equal a shared definition's for it to be reused
  // (the component descriptors the placement is built from).
  UGloamSmartObjectInstanceDefinition* GetInstanceDefinition(UObject* _Requester, UGloamSmartObjectDefinition* _Definition,
                                                              const TArray<UGSOComponentInstanceDescriptor*>& _InstanceDescriptors,
                                                              const TArray<UObject*>* _InstanceData = nullptr);
  // 1 when the entry went.
  INT Release(UGloamSmartObjectInstanceDefinition* _InstanceDefinition, UObject* _Requester, UBOOL _bRemoveEmptyEntry);
  void MergeFrom(UGloamSODefinitionInstancePool* _Other);
  // Requesters that died without releasing are released; empty entries go.
  void PurgeDeadRequesters();
  // The running game's pool, from the start of every garbage collection.
  static void PurgeRunningGamePool();

  void Serialize(FArchive& Ar) override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};

// -- Object pools -------------------------------------------------------------------------------

enum : DWORD {
  GSOPOOL_InUse = 0x1,
  // Particle records: deactivated by a release. Stack records: made on demand.
  GSOPOOL_Released = 0x2,
  GSOPOOL_OnDemand = 0x2,
};

struct FGSOParticlePoolRecord {
  UObject* Owner = nullptr;
  UParticleSystemComponent* Component = nullptr;
  DWORD Flags = 0;
};

struct FGSOStackPoolRecord {
  UGSOBehaviorExecutionStack* StackA = nullptr;
  UGSOBehaviorExecutionStack* StackB = nullptr;
  DWORD Flags = 0;
  FLOAT IdleTime = 0.f;
  BYTE SizeClass = 0;
  // What an on-demand pair was made with (above the largest class when a flow measured more).
  INT Capacity = 0;
};

// Arena capacity of a stack size class (0 to 3).
INT GetStackClassCapacity(BYTE _SizeClass);
BYTE GetStackSizeClass(INT _Size);
// Seconds an on-demand pair stays free before it is discarded.
inline constexpr FLOAT GSOPOOL_OnDemandIdleTime = 10.f;

// The three contextual-action slots of the HUD.
extern const TCHAR* const GContextualActionSlotNames[3];

class UGloamSmartObjectPoolsManager : public UObject, public FTickableObject {
  DECLARE_CLASS(UGloamSmartObjectPoolsManager, UObject, 0, GloamGame)

public:
  NOT_REFLECTED TArray<FGSOParticlePoolRecord> ParticlePool;
  NOT_REFLECTED TArray<FGSOStackPoolRecord> StackPool;
  NOT_REFLECTED TMap<FName, FName> ContextualActions;
  UGloamSODefinitionInstancePool* InstancePool = nullptr;

  virtual void Initialize();
  virtual void RefreshContextualActions(INT _Value);

  // The running game's pool (made on first need when Initialize has not run).
  UGloamSODefinitionInstancePool* GetPool();
  void MergeInstancePool(UGloamSODefinitionInstancePool* _Other);

  // -- Contextual actions -----------------------------------------------------------------------
  void SetContextualAction(FName _Slot, FName _Action, const struct FUITextRef& _Data, INT _Value, INT _Extra);
  void SetContextualActionSimple(FName _Slot, FName _Action, INT _Value, INT _Extra);
  FName GetContextualAction(FName _Slot) const;
  void ClearContextualAction(FName _Slot);

  // -- Particle components ------------------------------------------------------------------------
  UParticleSystemComponent* AcquireParticleComponent(AActor* _Owner);
  void ReleaseParticleComponent(UParticleSystemComponent* _Component);

  // -- Execution stacks ---------------------------------------------------------------------------
  void FillStackPool();
  // A pair for a flow of the instance, both stacks initialised (_Size arena bytes, _MaxDepth frames).
  const FGSOStackPoolRecord* AcquireStackPair(UGSOBehaviorTreeInstance* _Owner, BYTE _FlowId, INT _Size, BYTE _MaxDepth);
  void ReleaseStackPair(UGSOBehaviorExecutionStack* _StackA, UGSOBehaviorExecutionStack* _StackB);
  void DestroyPools();

  // -- Engine hooks -------------------------------------------------------------------------------
  UGloamSmartObjectPoolsManager();
  void Tick(FLOAT DeltaSeconds) override;
  UBOOL IsTickable() const override { return !HasAnyFlags(RF_ClassDefaultObject) && !IsPendingKill(); }
  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

private:
  UGSOBehaviorExecutionStack* MakeStack(INT _Capacity);
  NOT_REFLECTED UBOOL bWarnedOversizeFlow = FALSE;
};
