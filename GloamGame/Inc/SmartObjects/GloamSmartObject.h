// The smart object: the base actor of doors, pick-ups, breakables, light sources and every other
// kind. It is built from its definition (in the editor, or ahead of time by the cook), passes its
// start of play in stages as the engine asks whether it is ready, and captures and restores its
// state for level records and checkpoints. The smart-object kinds derive from it.
#pragma once

#include "GloamElements.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPhysicsReactions.h"
#include "GloamSmartObjectInterface.h"
#include "UnActor.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnHook.h"

#include <memory>

class UAkEvent;
class UBroadcastPublisher;
class UGloamSmartObjectDefinition;
class UGloamSmartObjectSystemComponent;
class UGloamSoundProperties;
class UGSOComponentInstanceAudioDescriptor;
class UGSOComponentInstanceDescriptor;
class UGloamSmartObjectInstanceDefinition;
class UGloamSODefinitionInstancePool;
class UGSOComponentInstanceElementalSensorDescriptor;
class UDynamicLightEnvironmentComponent;
class UGSOBuiltDataInstance;
class UGSOBuiltDataInstanceStaticMesh;
class UGSOComponentBasicMeshDescriptor;
class UGSOComponentBreakableMeshDescriptor;
class UGSOComponentDescriptor;
class UGSOComponentLightDescriptor;
class UGloamSmartObjectTemplateDefinition;
class UGSOConfigData;
class UGSOConfigDataInstance;
class UGSOInteractionSlot;
class UTexture;
struct FGSOValidationMessage;

// One component of the object's definition.
struct FGloamSOComponentEntry {
  FName mName;
  UActorComponent* mComponent = nullptr;
  // The identifier it was built under (its descriptor's name).
  FName mIdentifier;
  DWORD mFlags = 0;
};
DECLARE_STRUCT(FGloamSOComponentEntry)

enum : DWORD {
  // Its state is not asked for when the system's states are saved.
  SOENTRY_NoSavedState = 0x1,
  // It takes part in interactivity layers (a targetable group).
  SOENTRY_Interactive = 0x2,
};

// One sensor point of an elemental-sensor descriptor, laid out as a point of the element probe.
struct FGloamSOElementSensor {
  INT mProbeIndex = INDEX_NONE;
  // Its point in the descriptor's sensor list.
  INT mPointIndex = INDEX_NONE;
  UGSOComponentInstanceElementalSensorDescriptor* mDescriptor = nullptr;
  FVector mPosition;
  // SOSENSOR_Enabled.
  DWORD mFlags = 0;
};
DECLARE_STRUCT(FGloamSOElementSensor)

// Its point counts with the element interaction manager.
enum : DWORD { SOSENSOR_Enabled = 0x1 };

// The element manager's slot of an element kind (0, 1, 2, 3 give 3, 4, 5, 7; any other 15).
INT ElementKindToSlot(BYTE _ElementKind);

// A named group of the object: one per mesh built from a mesh descriptor, plus the groups that
// targetable references add over an existing mesh.
struct FGloamSOMeshGroup {
  FName mGroupName;
  UPrimitiveComponent* mMeshComponent = nullptr;
  // The descriptor that built the mesh (its key in mComponentList).
  FName mDescriptorName;
  // SOGROUP_...
  DWORD mGroupFlags = 0;
  // The group whose highlight this mesh follows; None: its own only.
  FName mHighlightGroupName;
};
DECLARE_STRUCT(FGloamSOMeshGroup)

// Where an interaction puts the object or its interactant. mFlags: the interaction's anchoring
// bits, bit 0 always set.
struct FGloamSOInteractionAnchor {
  FVector mLocation;
  FRotator mRotation;
  FName mSocketName;
  DWORD mFlags = 0;
  FName mGroupName;
};

enum : DWORD {
  // Hits on the mesh are not attributed to the group.
  SOGROUP_NoHitAttribution = 0x1,
  SOGROUP_Targetable = 0x2,
  SOGROUP_MainMesh = 0x4,
};
inline constexpr BYTE SOGROUP_NoneTargeted = 255;
// The per-primitive rendering parameter of the interaction highlight.
inline constexpr INT SOPRIMPARAM_InteractionHighlight = 18;

// The state of one smart object in level records and checkpoints.
struct FSmartObjectStateRecord {
  FVector Location;
  FRotator Rotation;
  // SORECORD_Hidden.
  DWORD Flags = 0;
  BYTE CollisionType = 0;
  // The per-component state bytes (interactivity layers).
  TArray<BYTE> ComponentStates;
  // Written and read by the system component.
  TArray<BYTE> SystemStates;
  // 1 when captured from a live smart object.
  INT IsValid = 0;
  TArray<FSkeletalMeshComponentStateRecord> SkeletalMeshStates;
  TArray<FStaticMeshComponentStateRecord> StaticMeshStates;
  // Per saved mesh record, in capture order: the index of its component entry.
  TArray<BYTE> StateComponentIndices;
};
DECLARE_STRUCT(FSmartObjectStateRecord)
typedef FSmartObjectStateRecord SmartObjectStateRecord;

enum : DWORD { SORECORD_Hidden = 0x1 };

// The object's own flag word (mSmartObjectFlags).
enum : DWORD {
  // It stays out of the navigation-room registration, and its placement check skips the NPC
  // waypoint test.
  SOF_SkipRoomRegistration = 0x4,
  SOF_NoNPCWaypointCheck = 0x4,
  // Set and cleared by behaviour-tree actions; hits are classified into physical reactions only
  // while it is set.
  SOF_HitReactionsOn = 0x40,
  // Its definition's shared flag (GSOSHARED_ObjectFlag).
  SOF_DefinitionFlag = 0x80,
  // Its definition instance was built by the cook.
  SOF_Cooked = 0x100,
  // It sits in a container (set by the containers' checks and edits).
  SOF_Contained = 0x200,
  // Its construction is valid (UpdateValidity; for a cooked object, its definition data).
  SOF_ConstructionValid = 0x400,
  // The reactions its hits may start: break, physics mover, monostatic.
  SOF_BreakReaction = 0x800,
  SOF_PhysicsMoverReaction = 0x1000,
  SOF_MonostaticReaction = 0x2000,
  // Its meshes are switched to dynamic lighting (UpdateMeshComponentVisibility).
  SOF_DynamicLightingApplied = 0x20,
  // Its meshes take the dynamic option while lit through the light environment.
  SOF_MeshOption = 0x4000,
  // It flies, thrown (the bit copied from the definition is another one).
  SOF_Thrown = 0x400000,
  // Set by its placement: a door's path objects take their entry points from its "OpenFront" and
  // "OpenBack" interaction slots rather than its NPC approach sockets.
  SOF_SocketEntryPoints = 0x8000,
};

// Contact, sliding and blocking bits of mSmartObjectFlags.
enum : DWORD {
  // It slid on its last contact; the slide reaction of the current episode was accepted.
  SOF_Sliding = 0x1,
  SOF_SlideAccepted = 0x2,
  // Pawns are blocked by it.
  SOF_PawnsBlock = 0x80000000,
};

// One component its bodies touch: refreshed on each contact, aged by its tick.
struct FGloamSOContactRecord {
  UPrimitiveComponent* mComponent = nullptr;
  FLOAT mAge = 0.f;
  BYTE mTouching = 0;
};
DECLARE_STRUCT(FGloamSOContactRecord)

// The interactant kinds of GetApproachWaypoints.
enum : BYTE {
  SOAPPROACH_Player = 0,
  SOAPPROACH_NPC = 1,
};
// The audio game parameter that follows its sliding speed.
inline constexpr DWORD SORTPC_SlideSpeed = 1010101354u;
// Relative speeds of a contact: below this on every axis it is at rest; above this tangentially it
// slides.
inline constexpr FLOAT SOCONTACT_RestSpeed = 0.0001f;
inline constexpr FLOAT SOCONTACT_SlideSpeed = 5.f;
// A world impact hits at a normal speed of this many physics units; below this impact scale
// with no strength.
inline constexpr FLOAT SOIMPACT_MinPhysicsSpeed = 500.f;
inline constexpr FLOAT SOIMPACT_MinScale = 0.15f;
// A contact no longer touching goes after this many frame times.
inline constexpr FLOAT SOCONTACT_AgeFrames = 5.f;
// It keeps ticking this many seconds of world time after it was last rendered.
inline constexpr FLOAT SOTICK_RenderedGrace = 0.5f;
// The bit of a mesh's PrimitiveFlags3 that mirrors its descriptor's GSOMESHOPT_Update.
inline constexpr DWORD PRIMFLAGS3_UpdateOption = 1u << 4;

// The start of play (mInitStage).
enum : BYTE {
  SOSTAGE_NotStarted = 0,
  SOSTAGE_WaitingForComponents = 1,
  SOSTAGE_Complete = 2,
};

// The object type under which the AI keeps a registry of smart objects.
inline constexpr BYTE SOTYPE_AIRegistered = 18;
// Objects an NPC reaches only while its access flag is set.
inline constexpr BYTE SOTYPE_NPCRestricted = 11;

class USkeletalMesh;

class AGloamSmartObject : public AActor,
                          public IGloamSmartObjectInterface,
                          public IGloamSmartObjectInitializationListener,
                          public IGloamHitReactionSystemInterface,
                          public IGloamElementProbeListener {
  DECLARE_CLASS(AGloamSmartObject, AActor, CLASS_Config, GloamGame)

public:
  // The name of the smart object's type ("GSOMine", "GSOSimpleBreakable"); None without one.
  FName mTypeName;
  // The definition: in the editor an edition definition, once built its instance definition.
  UGloamSmartObjectDefinition* mDefinition = nullptr;
  // The descriptors exposed for editing on this object.
  TArray<UGSOComponentDescriptor*> mExposedDescriptorList;
  // Its per-placement instances of the definition's configuration data (SynchronizeConfigDataInstances).
  TArray<UGSOConfigDataInstance*> mConfigDataInstanceList;
  DWORD mSmartObjectFlags = 0;
  BITFIELD mOverrideReflectionTexture : 1 = 0;
  UTexture* mReflectionTexture = nullptr;
  UTexture* mReflectionTextureNextGen = nullptr;
  UGloamSmartObjectSystemComponent* mSystemComponent = nullptr;
  // The objects kept for the system component, handed to it with the instance data.
  TArray<UObject*> mSystemComponentObjects;
  TArray<FGloamSOComponentEntry> mComponentList;
  // One per mesh group (same index as mGroups): two bits per layer, bit 2n+1 the layer is set,
  // bit 2n its interactible value. Only layers 0 and 1 count; layer 1 overrides layer 0.
  TArray<BYTE> mInteractivityLayers;
  // The components the cook kept, which become the actor's components at run time.
  TArray<UActorComponent*> mCookedComponents;
  TArray<UGSOBuiltDataInstance*> mBuiltDataInstances;
  TArray<FScriptInterface> mInitListeners;
  BYTE mInitStage = SOSTAGE_NotStarted;
  // Arrows are drawn to it: the bow's sight test sweeps a small box rather than a line.
  BITFIELD mbAttractsProjectiles : 1 = 0;

  // -- Engine hooks -----------------------------------------------------------------------------
  // Its identifier; none for a class default object or an archetype, or anything inside one.
  FGuid* GetActorGuid();
  FGuid* GetPersistenceGuid() override { return GetActorGuid(); }
  // Kept out of the navigation rooms while SOF_SkipRoomRegistration is set.
  UBOOL IsRoomRegistrationSkipped() const override { return (mSmartObjectFlags & SOF_SkipRoomRegistration) != 0; }
  // Its own editor rules, appended to _Messages; kinds add theirs after them.
  virtual void Validate(TArray<FGSOValidationMessage>& _Messages);
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void BeginDestroy() override;
  // The cooker builds the definition instance ahead of time ("bCookSmartObjects").
  void Cook() override;
  // Rebuilt when the editor imports its properties; its components cleared before the editor
  // makes an archetype of it.
  void PostEditImport() override;
  void PreCreateArchetype() override;
  // In the editor: keeps the built lighting of its lights and meshes (mBuiltDataInstances), which a
  // later build puts back into the rebuilt components.
  void PreSave() override;
  // The staged start of play (mInitStage); TRUE once complete.
  UBOOL IsReadyForInitialization() override;
  // Waits in its world's list for its readiness test.
  void PreBeginPlay() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // -- Construction and validity ----------------------------------------------------------------
  // The versions it was built from (variation part plus template part), and the same sum over
  // its definitions now; a larger second means it is out of date.
  WORD GetVersion() override;
  WORD GetDefinitionVersion() override;
  UGloamSmartObjectDefinition* GetDefinition() override { return mDefinition; }
  // Empty without a definition.
  FString GetDefinitionPathName() override;
  // Validates, brings the per-instance descriptors up to a newer definition, builds (always with
  // _bForce, else only when out of date) and validates again. A cooked object keeps what it is.
  void Instantiate(TArray<FGSOValidationMessage>& _Messages, UBOOL _bForce) override;
  void Instantiate(UBOOL _bForce) override;
  // The placement and definition checks, then SetValidity; nothing for a cooked object in
  // seek-free play.
  void UpdateValidity(TArray<FGSOValidationMessage>& _Messages) override;
  void UpdateValidity() override;
  // Valid unless forced invalid or a message blocks; an object left invalid in cooked play drops
  // its components.
  void SetValidity(const TArray<FGSOValidationMessage>& _Messages, UBOOL _bForceInvalid) override;
  UBOOL IsConstructionValid() override { return (mSmartObjectFlags & SOF_ConstructionValid) != 0; }
  // Every configuration-data instance builds, then SetValidity.
  void Build(TArray<FGSOValidationMessage>& _Messages) override;
  // Its definition supports persistency.
  UBOOL SOShouldBeSaved() override { return ShouldBeSaved(); }
  virtual UBOOL ShouldBeSaved();
  // Appends the placement messages; kinds add theirs.
  virtual void CheckPlacement(TArray<FGSOValidationMessage>& _Messages);
  // The first interaction an NPC may use must place the NPC on the floor.
  void CheckNPCWaypoint(TArray<FGSOValidationMessage>& _Messages);
  void PostLoad() override;

  // Its definition gained a version since the last build.
  UBOOL IsDefinitionNewer() const;
  // Its archetype when that is a smart object; null otherwise.
  AGloamSmartObject* GetArchetypeSmartObject() const;
  // The construction steps the hooks and Instantiate run.
  void BuildFromDefinition(UBOOL _bForce);
  void CreateComponents();
  // The descriptor's settings into the component of its name (_bReattach: shown at once).
  void ApplyDescriptor(UGSOComponentDescriptor* _Descriptor, UBOOL _bReattach);
  void PrepareComponents();
  // Detaches and forgets every built component, here and on _Archetype when it is a smart object.
  void ClearComponents(AGloamSmartObject* _Archetype);
  using AActor::ClearComponents;
  // _Target's per-instance descriptors and configuration-data instances follow the definition.
  void MigrateExposedDescriptors(AGloamSmartObject* _Target);
  // The mesh component of a mesh descriptor and its group; null when none is made.
  UPrimitiveComponent* CreateComponentForDescriptor(UGSOComponentBasicMeshDescriptor* _Descriptor);
  // The effective descriptor list: the template's with the variation's replacing by name, the
  // rest appended.
  void GetEffectiveDescriptors(TArray<UGSOComponentDescriptor*>& _OutDescriptors) const;
  // -- Definition access: merged descriptor lists and configuration data ----------------------
  // The template: mDefinition's, or the template of its variation; null when none.
  UGloamSmartObjectTemplateDefinition* GetTemplateDefinition() const;
  // Up to date: UpdateValidity. Out of date: valid only when an edition with its system
  // descriptor and a template is there to build from.
  void RefreshConstructionValidity(TArray<FGSOValidationMessage>& _Messages);
  // The first light descriptor of that name (None: any), the variation's before its template's.
  UGSOComponentLightDescriptor* FindLightDescriptor(FName _Name) const;
  // The template's descriptors of the family, each replaced in place by the variation's of its
  // name, the variation's others after them. TRUE when the list grew.
  UBOOL CollectBasicMeshDescriptors(TArray<UGSOComponentBasicMeshDescriptor*>& _OutDescriptors) const;
  UBOOL CollectComponentDescriptors(TArray<UGSOComponentDescriptor*>& _OutDescriptors) const;
  UBOOL CollectBreakableMeshDescriptors(TArray<UGSOComponentBreakableMeshDescriptor*>& _OutDescriptors) const;
  // The first merged mesh descriptor of that group (the targetable ones only); null when none.
  UGSOComponentBasicMeshDescriptor* FindBasicMeshDescriptor(FName _GroupName) const;
  UGSOComponentBasicMeshDescriptor* FindTargetableMeshDescriptor(FName _GroupName) const;
  // Its global configuration data of the class (null: any) as instances, or the data itself when
  // it has no instance class (not with _bInstancesOnly); from the system component once it runs,
  // else from the definition and its own instance list.
  void CollectGlobalConfigDataInstances(UClass* _Class, TArray<UGSOConfigDataGlobalInstance*>& _OutInstances,
                                        UBOOL _bInstancesOnly);

  // -- Groups and targeting --------------------------------------------------------------------
  // The targeted group's mesh, and the meshes that follow its highlight, show the highlight while
  // the player is in range, the option is on and the logic agrees.
  void UpdateInteractionHighlight(AGloamPawn_Hero* _Pawn, UBOOL _bInside);
  // The index of the first group of that name (only targetable ones); INDEX_NONE when none.
  INT FindGroupIndex(FName _GroupName, UBOOL _bTargetableOnly) const;
  // The engine has initialised the actor (its components are attached for play).
  UBOOL IsEngineInitialized() const;
  // "mIsInteractible" of the group follows IsInteractible; its listeners hear of a change.
  void UpdateInteractibleProperty(FName _GroupName);

  // -- IGloamSmartObjectInterface ---------------------------------------------------------------
  // Most operations ask a gate (IsConstructionValid, readiness for play, loading) and hand the
  // call to the system component; gated out they answer their neutral value.
  void RegisterInitListener(const FScriptInterface& _Listener) override;
  INT UnregisterInitListener(const FScriptInterface& _Listener) override;
  UBOOL CanReserveInteractionSlot(UObject* _Interactant, BYTE _SlotKind, BYTE _InteractionMethod, FName _ActionId,
                                  FName _GroupName) override;
  UGSOInteractionSlotTicket* ReserveInteractionSlot(UObject* _Interactant, BYTE _SlotKind, BYTE _InteractionMethod,
                                                    FName _ActionId, FName _GroupName) override;
  void ReleaseInteractionSlot(UObject* _Interactant, UGSOInteractionSlotTicket* _Ticket) override;
  void Reset(FName _Value) override;
  void RegisterInteractionSlotTicketListener(const FScriptInterface& _Listener) override;
  void UnregisterInteractionSlotTicketListener(const FScriptInterface& _Listener) override;
  UBOOL IsInteractionSupported(BYTE _InteractantType, BYTE _InteractionMethod) override;
  FGloamSORequestResult RequestInteraction(UGSOInteractionSlotTicket* _Ticket, UBOOL _bStartInAction) override;
  FGloamSORequestResult RequestInteractionCancellation(UGSOInteractionSlotTicket* _Ticket, BYTE _CancelType,
                                                       BYTE _Mode) override;
  UBOOL RequestGlobalInteractionCancellation() override;
  UBOOL RegisterResultListener(UGloamSmartObjectResultListener* _Listener) override;
  UBOOL UnregisterResultListener(UGloamSmartObjectResultListener* _Listener) override;
  FGloamSORequestResult RequestState(INT _State, UObject* _Source, FName _GroupName, BYTE _ExecutionMode) override;
  FGloamSORequestResult RequestAIEvent(UObject* _AIEvent, UBOOL _bFlag, UObject* _Interactant, FName _GroupName) override;
  FGloamSORequestResult RequestAIKismetEvent(BYTE _EventType, UObject* _Source, FName _GroupName) override;
  FGloamSORequestResult RequestCustomBTEvent(UObject* _Source, FName _EventId, FName _GroupName) override;
  FGloamSORequestResult RequestSubActionEvent(FGloamSmartObjectSubActionEvent& _Event) override;
  UBOOL CanExecuteSubActionEvent(FGloamSmartObjectSubActionEvent& _Event) override;
  void FindPropertyList(FName _ListKey, FGSOPropertyList*& _OutList) override;
  UBOOL FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) override;
  void RegisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey) override;
  void UnregisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey) override;
  UGSOConfigDataGlobalInstance* FindConfigDataGlobalInstance(FName _GroupName) override;
  UGSOConfigDataGlobal* FindConfigDataGlobal(FName _GroupName) override;
  UGSOConfigData* FindConfigDataType(UClass* _Class, FName _GroupName) override;
  // From its configuration-data instances (UGSOConfigDataObjectSlave, UGSOConfigDataObjectMaster).
  UBOOL IsASlave() override;
  void GetMasterList(TArray<AActor*>& _OutMasters) override;
  UBOOL IsAMaster() override;
  void GetSlaveList(TArray<AActor*>& _OutSlaves) override;
  void GetInterdependencyList(TArray<AGloamSmartObject*>& _OutList) override;
  // The mesh of the first group of that name (a targetable one for GetTargetableMesh); null when
  // none. The rest of the group operations answer from mGroups too (GloamSmartObjectGroups.cpp).
  UPrimitiveComponent* GetMesh(FName _GroupName) override;
  UPrimitiveComponent* GetTargetableMesh(FName _GroupName) override;
  INT GetGroupCount() override;
  UBOOL GetGroup(BYTE _Index, FGloamSOMeshGroup& _OutGroup) override;
  FName GetGroupFromInteractant(UObject* _Interactant) override;
  FName GetTargetedGroup() override;
  void SetTargetingGroup(FName _GroupName) override;
  FName GetGroupFromMesh(UPrimitiveComponent* _Mesh) override;
  UPrimitiveComponent* GetMainMesh() override;
  UBOOL IsInteractible(FName _GroupName) override;
  void SetInteractivityLayer(INT _Layer, UBOOL _bSet, UBOOL _bInteractible, FName _GroupName) override;
  UBOOL IsTargetableSlow(AGloamPawn_Hero* _Hero, INT _Mode, FName& _OutActionName, UBOOL& _bOutRedirect,
                         FString* _OutTexts5, FName _GroupName) override;
  UBOOL IsTargetableFast() override;
  INT GetTargetingHotspotCount() override;
  UBOOL GetTargetingHotspot(INT _Index, FGloamTargetingHotspot& _OutHotspot) override;
  UBOOL ShouldAttractProjectile() override { return mbAttractsProjectiles; }
  void SetIsTargetingHotspotEnabled(FName _Hotspot, UBOOL _bEnabled) override;
  UBOOL IsTargetingHotspotEnabled(FName _Hotspot) override;
  UBOOL SupportTargeting() override { return TRUE; }
  UObject* GetImplementor() override { return this; }
  UGloamSmartObjectSystemComponent* GetSmartObjectComponent() override { return mSystemComponent; }
  void OnOutsidePlayerInteractionRange(AGloamPawn_Hero* _Hero, const FGloam3CActionData& _Target) override;
  void OnInsidePlayerInteractionRange(AGloamPawn_Hero* _Hero, const FGloam3CActionData& _Target, UBOOL _bPrompt) override;
  void OnOutsideInterestingTargetRange(AGloamPawn_Hero* /*_Hero*/) override {}
  void OnInsideInterestingTargetRange(AGloamPawn_Hero* /*_Hero*/) override {}
  UBOOL IsObjectTypeSupported(BYTE _ObjectType) override;
  void AddSupportedObjectType(BYTE _ObjectType, FName _GroupName) override;
  void RemoveSupportedObjectType(BYTE _ObjectType, FName _GroupName) override;
  IGloamSmartObjectInteractant* GetCurrentInteractant() override;
  FName GetAttachmentSocketName() override;
  void SetDebuggingMode(UBOOL _bEnabled) override { mbDebuggingMode = _bEnabled ? TRUE : FALSE; }
  // The debug display is on (the cheats switch it).
  NOT_REFLECTED UBOOL mbDebuggingMode = FALSE;
  UBOOL OnInteractantHitReceived(UObject* _Interactant, const FGloamHitDescription& _Hit) override;
  void GetInteractantAnimSetList(BYTE _InteractantKind, TArray<UAnimSet*>& _OutSets) override;
  void SetSOSkeletalMeshTickingPolicy(BYTE _Policy, FName _GroupName) override;
  void SetSOTickingPolicy(UBOOL _bTickable) override;
  void SetSOTickingPriority(BYTE _Priority) override;
  // The level-script events placed on it, appended in order.
  void GetGeneratedEvents(TArray<UObject*>& _OutEvents) override;
  // Operations 10 and 11: some group interactible, and an NPC without access kept off objects of
  // type 11.
  UBOOL PassesInteractantRule(UObject* _Interactant);
  // -- Engine hooks of play: registrations with the level's services, ticking, notifies --------
  // Begin-play: it joins the game's managers (JoinGameManagers).
  void PostBeginPlay() override;
  // The registries, its room, and ticking; then, for a valid object, the AI's list of objects of
  // type 18.
  void JoinGameManagers() override;
  // End of play: whatever runs is cancelled and the registrations are undone.
  void PostScriptDestroyed() override;
  // A driven step: the pawns each of its attached meshes now overlaps get out of the way.
  void InterpolationMoved() override;
  // Shown again it ticks; the engine's tick switch stands for its ticking policy.
  void SetHidden(UBOOL _bNewHidden) override;
  void SetTickIsDisabled(UBOOL _bDisabled) override { SetSOTickingPolicy(!_bDisabled); }
  // Its meshes' notifies go to its system component.
  void OnAnimationEvent(const FAnimNotifyEventRecord& _Event, UAnimNotify_AnimationEvent* _Notify) override;
  // Bit 0x40 of its flags, set and cleared by behaviour-tree actions.
  void SetSmartObjectFlag40() { mSmartObjectFlags |= SOF_HitReactionsOn; }
  void ClearSmartObjectFlag40() { mSmartObjectFlags &= ~SOF_HitReactionsOn; }
  // A behaviour-tree logic updates its pending flows.
  virtual void ForwardLogicImplementorHook();
  // The gates of the interface operations.
  UBOOL IsReadyForPlay() const;
  UBOOL PassesGateB() { return IsConstructionValid() && IsReadyForPlay(); }
  UBOOL PassesGateC();
  // Puts a contained object at the socket of one of its meshes (scale 1) and makes it ride on it;
  // FALSE, the object left where it is, when that mesh has no such socket.
  UBOOL AttachContainedObject(AActor* _Object, FName _Socket, UPrimitiveComponent* _Mesh);
  // The component its list holds under that descriptor name; null when none.
  UActorComponent* FindComponentByName(FName _DescriptorName) const;
  // Pooled particle components its effects play, by key (run-time only).
  NOT_REFLECTED TArray<FName> mPooledParticleKeys;
  NOT_REFLECTED TArray<class UParticleSystemComponent*> mPooledParticles;
  void RegisterPooledParticle(FName _Key, class UParticleSystemComponent* _Component);
  class UParticleSystemComponent* FindPooledParticle(FName _Key) const;
  void UnregisterPooledParticle(FName _Key);
  // Whether the object's per-frame update matters now; kinds narrow it.
  virtual UBOOL IsRelevantForUpdate() { return TRUE; }

  // -- State records ----------------------------------------------------------------------------
  // Capture the object's state for a level record or a checkpoint (a record still pending comes
  // back as it is); the apply steps keep a copy until the start of play restores it.
  SCRIPT_NATIVE(void, CreatePersistentRecord, (FSmartObjectStateRecord & _OutRecord))
  SCRIPT_NATIVE(void, ApplyPersistentRecord, (const FSmartObjectStateRecord& _Record))
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FSmartObjectStateRecord & _OutRecord))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (const FSmartObjectStateRecord& _Record))
  // The record of the live object (the pending one while there is one); with
  // _bCancelInteractions its running interactions are told first.
  virtual void WriteSavedState(FSmartObjectStateRecord& _OutRecord, UBOOL _bCancelInteractions);
  // Kept until the start of play restores it (at once when the object is already in play).
  virtual void StoreSavedState(const FSmartObjectStateRecord& _Record);
  // Puts a captured record back; null or one never captured resets the interactivity instead.
  // Only the groups and components the object has take a value.
  void ApplySavedState(const FSmartObjectStateRecord* _Record);

  // -- Baking ----------------------------------------------------------------------------------
  // Its definition with every per-instance value as one instance definition of _Outer (without
  // a pool, one of its own in the transient package). Equal placements share one.
  UGloamSmartObjectInstanceDefinition* BakeInstanceDefinition(UGloamSODefinitionInstancePool* _Outer);
  // The name of _Source, and the values of it that an instance descriptor of _Target's kind holds.
  void CopyDescriptorValues(UGSOComponentInstanceDescriptor* _Target, const UGSOComponentDescriptor* _Source);

  // -- Its own start of play ----------------------------------------------------------------------
  // The restore hook: the pending state record, or the reset without one. Kinds extend it and
  // call it first.
  void OnSmartObjectInitialized(AGloamSmartObject* _SmartObject) override;
  // The descriptors of its definition: a template's, or a variation's over its template's, then
  // the logic descriptor. TRUE when the array grew.
  UBOOL CollectDescriptors(TArray<UGSOComponentDescriptor*>& _OutDescriptors) const;
  // The configuration data of its definition (its logic descriptor's), the cooked or built
  // instance definition's when it has one.
  void CollectDefinitionConfigData(TArray<UGSOConfigData*>& _OutConfigData) const;
  // The editor's pairing of its instances with its definition's configuration data (by id and
  // template): missing ones are made, those that match nothing go. The package is marked dirty
  // when the list changed.
  void SynchronizeConfigDataInstances();
  // Copies of the instances it holds of another object (the content it was placed from), owned
  // by itself.
  void TakeOwnConfigDataInstances();

  // The anchors of the group's action: its object's and its interactant's socket; FALSE without
  // such an action.
  UBOOL GetInteractionAnchors(FName _ActionId, FName _GroupName, struct FGloamSOInteractionAnchor& _OutObjectAnchor,
                              struct FGloamSOInteractionAnchor& _OutInteractantAnchor);
  // The loot of its pick-up data, in list order; empty while its construction is not valid.
  void GetLootList(TArray<struct FGSOLootEntry>& _OutLoot);

  // The state record that waits for the start of play; null when none.
  const FSmartObjectStateRecord* GetPendingStateRecord() const { return mPendingStateRecord.get(); }

  // -- Its meshes' animation -----------------------------------------------------------------------
  // The name it gives the animation tree of one of its meshes (the tree root extends its own
  // name with it); None when it gives none.
  virtual FName GetMeshAnimTreeName(USkeletalMesh* _Mesh) {
    (void)_Mesh;
    return NAME_None;
  }
  // The index its announced animation sounds carry for the listeners (-1: none).
  INT mSoundIndex = -1;

  // -- The AI's view of it -----------------------------------------------------------------------
  // The object types it stands for (SOTYPE_...).
  TArray<BYTE> mSupportedObjectTypes;
  // The definition versions (16-bit) at the last build (the variation's 0 without one).
  INT mTemplateVersion = 0;
  INT mVariationVersion = 0;
  // The mesh groups, in build order.
  TArray<FGloamSOMeshGroup> mGroups;
  // Made on demand for its meshes; null until then.
  UDynamicLightEnvironmentComponent* mLightEnvironment = nullptr;
  // What CreateComponents built, in order: the engine component list is a copy of it.
  TArray<UActorComponent*> mCreatedComponents;
  // Allows capturing its state (it stands for the engine actor's flag).
  BITFIELD mbSaveState : 1 = 1;
  // Whether physics may push or break it; its definition's checks clear them when it lacks what
  // they need.
  BITFIELD mbAllowPhysicsPush : 1 = 1;
  BITFIELD mbAllowPhysicsBreak : 1 = 1;
  // Checkpoints and level records take its state.
  UBOOL MayRecord() const override { return mbSaveState; }

  // -- Its interaction slot: the system component's (run-time state, never saved) --------------
  NOT_REFLECTED UGSOInteractionSlot* mInteractionSlot = nullptr;
  UGSOInteractionSlot* GetInteractionSlot();
  // The index in mGroups of the group the player targets; SOGROUP_NoneTargeted when none is.
  NOT_REFLECTED BYTE mTargetedGroupIndex = 255;
  // The navigation room it was added to at its begin-play (-1: none).
  NOT_REFLECTED INT mRoomId = -1;

  // -- Components and lighting (GloamSmartObjectComponents.cpp) ---------------------------------
  // The component list by key (a descriptor's name, or "FaceFXComponent"): first entry wins.
  INT FindComponentIndex(FName _Name) const;
  // The key of the first entry holding the component; _OutName is left as it is when none does.
  void GetComponentName(const UActorComponent* _Component, FName& _OutName) const;
  void AddComponentEntry(UActorComponent* _Component, FName _Name);
  void RemoveComponentEntry(FName _Name);
  // The collision preset and rendering options of a mesh descriptor into its component.
  void ApplyMeshDescriptor(UGSOComponentBasicMeshDescriptor* _Descriptor);
  // The lighting modes of the meshes, the light environment made on demand.
  void ApplyMeshLighting(const TArray<UGSOComponentBasicMeshDescriptor*>& _Descriptors);
  // The base engine settings of a static or skeletal mesh.
  void ApplyMeshBaseSettings(UGSOComponentBasicMeshDescriptor* _Descriptor, UPrimitiveComponent* _Component);
  // Drops the groups (their component and entry) whose descriptor is disabled.
  void RemoveDisabledGroups();
  // Switches every basic mesh to the light environment (set when it starts to move), and back.
  void UpdateMeshComponentVisibility(UBOOL _bMode);
  void RestoreMeshComponentLighting();
  INT GetExposedDescriptorCount() const { return mExposedDescriptorList.Num(); }
  // Null at or past the count.
  UGSOComponentDescriptor* GetExposedDescriptor(INT _Index) const {
    return _Index >= 0 && _Index < mExposedDescriptorList.Num() ? mExposedDescriptorList[_Index] : nullptr;
  }
  // Copied into every mesh lit by the light environment, and into every built mesh.
  FLOAT mLightEnvironmentValue = 1.f;
  DWORD mMeshOptionValue = 0;

  // -- Contacts, approach waypoints, movement and ticking (GloamSmartObjectContacts.cpp,
  // GloamSmartObjectMovement.cpp) ---------------------------------------------------------------
  // The components its bodies touch or touched lately; the tick ages them out.
  TArray<FGloamSOContactRecord> mContactList;
  // Seconds it has moved as a rigid body without touching anything.
  FLOAT mMovingTime = 0.f;
  // Below SOIMPACT_MinScale its world impacts hit it with no strength.
  FLOAT mImpactScale = 1.f;
  // The world matrices of its meshes' sockets named for the interactant kind (SOAPPROACH_...);
  // nothing while its construction is not valid.
  void GetApproachWaypoints(TArray<FMatrix>& _OutTransforms, BYTE _InteractantKind);
  // Sliding asks for the slide reaction; the toucher and the object itself are hit.
  void OnRigidBodyCollision(const FRigidBodyCollisionInfo& MyInfo, const FRigidBodyCollisionInfo& OtherInfo,
                            const FCollisionImpactData& RigidCollisionData) override;
  // The end of a slide, its contacts' ageing, its free movement, the end of a physical reaction
  // and its first move's switch to dynamic lighting.
  UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
  // Keeps the actor where its collision component's body is, and marks it moving while it moves.
  void SyncActorToRBPhysics() override;
  // Pawns standing on its moving meshes (descriptor option GSOMESHOPT_Update) re-evaluate their base.
  void PerformPhysics(FLOAT DeltaSeconds) override;
  // Whether it still has per-frame work: seen within SOTICK_RenderedGrace seconds, moving, reacting,
  // with pending work or running effects. Never while its construction is not valid.
  virtual UBOOL NeedsTicking();
  // Pawns pass through it unless SOF_PawnsBlock is set.
  UBOOL IgnoreBlockingBy(const AActor* Other) const override;
  // A monostatic reaction has ended and its component was let go.
  virtual void OnPhysicReactionEnded() {}
  // The engine's notifications it observes: a map change (2, flag 1) or event 74 rebuilds it,
  // event 40 checks its validity.
  void OnEngineCallback(INT _Type, DWORD _Flag);
  void PostInitProperties() override;
  NOT_REFLECTED FHookRegistration mCallbackRegistration;

  // -- Audio, hits, physical reactions, sockets and elements (GloamSmartObjectAudioHits.cpp,
  // GloamSmartObjectElements.cpp) ---------------------------------------------------------------
  // The mover or monostatic component of the running physical reaction; null when none runs.
  UActorComponent* mReactingComponent = nullptr;
  // One per sensor point of its elemental-sensor descriptors that the probe took.
  TArray<FGloamSOElementSensor> mElementSensors;
  // Its element: bit 0 of the first word and the second word of the last change.
  NOT_REFLECTED FGloamElementState mElementState;

  // Audio of its audio descriptors (gate A): by id, by descriptor, or an event of the caller's.
  // Each post raises the AI's sound event with the descriptor's sound parameters.
  void PlayAudioComponent(FName _Id);
  void StopAudioComponent(FName _Id);
  void PlayAudioDescriptor(UGSOComponentInstanceAudioDescriptor* _Descriptor);
  // The AI hears it where the hit landed.
  void PlayAudioDescriptorAt(UGSOComponentInstanceAudioDescriptor* _Descriptor, const FGloamHitDescription& _Hit);
  void PlayAudioEvent(UAkEvent* _Event, UGloamSoundProperties* _SoundParameters, FName _Name, FLOAT _Attenuation);
  // Its stop event, else the play event faded out over the descriptor's fade time.
  void StopAudioDescriptor(UGSOComponentInstanceAudioDescriptor* _Descriptor);
  void StopAudioEvent(UAkEvent* _Event, FName _Name, FLOAT _FadeTime);
  // The definition's two audio option bits into its default emitter, crossed (0x10 gives the
  // emitter's 0x20 and 0x20 its 0x10); nothing when neither is set.
  void ApplyAudioOptions();
  // On the emitter of that name, which takes the option bits and the attenuation scale.
  void PostAudioEvent(UAkEvent* _Event, FName _Name, FLOAT _Attenuation);
  // The AI's sound event, announced through the game's sound manager; nothing without one or parameters.
  void RaiseAISoundEvent(UGloamSoundProperties* _SoundParameters, FName _Name, const FGloamHitDescription* _Hit);

  // -- IGloamHitReactionSystemInterface -----------------------------------------------------------
  UObject* GetHitReactionObject() override { return this; }
  // Gate B: the level script's hit events, its owner interactant, its groups' logic, the impact
  // effect, then the hit message (BROADCAST_HitResult). TRUE when the hit was taken.
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override;
  // Every kind of hit under gate B; no element.
  UBOOL IsReactingToHitType(const FGloamHitTypeSet& _Types) override;
  UBOOL IsReactingToHitType(const FGloamHitTypeSource& _Source) override;
  UBOOL IsReactingToHitType(EHitType _Type) override;
  UBOOL IsReactingToElementType(BYTE) override { return FALSE; }

  // -- Physical reactions -------------------------------------------------------------------------
  // The main mesh's mover takes the push (gate A and SOF_PhysicsMoverReaction); it replaces a
  // running monostatic reaction. While a reaction runs, layer 1 holds every group off.
  void StartPhysicsMoverReaction(const FGloamImpulseRecord& _Impulse);
  // A hit from _Source handed to its system component's hit handling (kind and group name as the
  // sender gives them); _Result gets the default outcome first.
  virtual FGloamSORequestResult& ProcessHit(FGloamSORequestResult& _Result, AActor* _Source,
                                            const FGloamHitDescription& _Hit, BYTE _Kind, FName _Name);
  // The main mesh rocks (gate A, SOF_MonostaticReaction and a push of at least 0.0001 in some
  // axis); ignored while another reaction runs.
  void StartMonostaticReaction(const FVector& _Impulse, const FVector& _Location);
  // Run once a monostatic reaction started.
  virtual void OnMonostaticReactionStarted() {}
  // The running reaction's component is let go: layer 1 lets the groups be again and the skeletal
  // meshes stop ticking.
  void EndPhysicalReaction();
  UBOOL IsBreakReactionEnabled();
  UBOOL IsPhysicsReactionEnabled();
  UBOOL IsMonostaticReactionEnabled();
  // Breaks it with the hit and the two break parameters of its configuration; only kinds that
  // break do anything.
  virtual void Break(const FGloamHitDescription& /*_Hit*/, FLOAT /*_Param1*/, FLOAT /*_Param2*/) {}

  // -- Sockets and slots --------------------------------------------------------------------------
  // Puts it at the socket of another actor's mesh (its own attachment socket onto it, when it
  // has one). FALSE for a missing actor, socket or mesh, or a mesh without that socket.
  UBOOL PlaceAtMeshSocket(FName _Socket, UPrimitiveComponent* _Mesh, AActor* _Other);
  // Where the interactant of the kind stands for the contextual action: its interaction zone's
  // transform. FALSE, the outputs zero, without a slot, action, interaction or zone.
  UBOOL GetInteractionSlotTransform(BYTE _InteractantKind, FName _ContextualAction, FVector& _OutLocation,
                                    FRotator& _OutRotation);

  // -- Elemental sensors (GloamSmartObjectElements.cpp) --------------------------------------------
  // Lays the sensor points of its elemental-sensor descriptors out as points of its element probe
  // ("ElementProbe"), every sensor disabled.
  void SetupElementProbes();
  // The descriptor's sensors count with the element interaction manager (+1 each) or stop
  // counting (-1); a sensor already so posts nothing.
  void SetElementalSensorsEnabled(UGSOComponentInstanceElementalSensorDescriptor* _Descriptor, UBOOL _bEnabled);
  // The first sensor of that descriptor name and element kind; FALSE when none.
  UBOOL IsElementalSensorEnabled(FName _DescriptorName, BYTE _ElementKind);
  // A change of element reaches it as a hit; enabled sensors at a moved probe point follow it.
  UBOOL OnElementChanged(const FGloamElementState& _NewElement);
  // The element interaction volume of an element-interaction area calls it by name.
  SCRIPT_NATIVE(void, OnElementChange, (FGloamElementState _Old, FGloamElementState _New))
  void OnElementProbeMoved(const FVector& _OldPosition, const FVector& _NewPosition);
  // IGloamElementProbeListener: its probes' states and cells.
  void OnProbeStateChange(INT _Probe, const FGloamElementState& _Old, const FGloamElementState& _New) override;
  void OnProbeCellChange(INT _Probe, const FGloamElementCellCoords& _Old, const FGloamElementCellCoords& _New) override;

private:
  // The stage 0 steps: set-up; FALSE when the construction is not valid.
  UBOOL RunFirstStage();
  NOT_REFLECTED std::unique_ptr<FSmartObjectStateRecord> mPendingStateRecord;
};

// A pawn's use of a smart object, by the state code its interaction gives it.
class UGloamSmartObjectUse : public UObject {
  DECLARE_CLASS(UGloamSmartObjectUse, UObject, 0, GloamGame)

public:
  INT mState = 0;
};

// Once at start-up: smart objects placed from a level's content take their own instances, their
// actor references following to the placed actors.
void RegisterSmartObjectPlacement();
