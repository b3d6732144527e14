// The controller's configuration of a freshly spawned NPC (Build's last step) and its one-time
// set-up over the first frames (the readiness test), with the avoidance filter it gives the NPC's
// navigation bot.
#include "GloamAIController.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "GloamAIActionSelector.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIEventManager.h"
#include "GloamAIEventOverride.h"
#include "GloamAIFillInManager.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAINPCObjects.h"
#include "Planning/GloamAIPlanner.h"
#include "GloamAIReactionManager.h"
#include "GloamBarkManager.h"
#include "GloamDifficultyManager.h"
#include "Planning/GloamGOAPAction.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCSkinningBuilder.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPoolableObject.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "GloamSkeletalMeshComponent.h"
#include "GSOPropertyListener.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "Moves/Gloam3CDrag.h"
#include "UnPrimitiveComponent.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

#include <algorithm>

namespace {

UBOOL IsSetupActorGone(const AActor* _Actor) {
  return !_Actor || _Actor->IsPendingKillActor() || _Actor->HasAnyFlags(RF_Unreachable);
}
UBOOL IsAliveAndInitialised(const AActor* _Actor) { return !IsSetupActorGone(_Actor) && _Actor->bHasBegunPlay; }

void SetFlagBit(DWORD& _Word, DWORD _Bit, UBOOL _bOn) {
  if (_bOn) {
    _Word |= _Bit;
  } else {
    _Word &= ~_Bit;
  }
}

// The bone bodies the game reaches by name, in table order.
const TCHAR* const GBoneBodyNames[AGloamPawn_NPC::NumBoneBodies] = {TEXT("Bone-Pelvis"), TEXT("Bone-L-Hand"),
                                                                     TEXT("Bone-R-Hand"), TEXT("Bone-L-Foot"),
                                                                     TEXT("Bone-R-Foot")};

// The avoidance configuration's tuning.
constexpr FLOAT GAvoidanceParams[4] = {0.62f, 0.35f, 2.f, 2.f};
// The civilians' NPC kind.
constexpr BYTE CivilianNPCKind = 1;

// The carried object's pick-up is queued as a forced request (the level script's own mode).
constexpr BYTE GCarriedObjectPickupMode = 2;

// Override event kinds of a restored dead NPC's reaction.
constexpr BYTE GDeadOverrideEvent = 63;
constexpr BYTE GDeadOverrideEventAlt = 67;

INT CurrentDifficulty() { return Max(GetCurrentDifficultyIndex(), 0); }

UKynapseBotHandle* FindBotHandle(AGloamPawn_NPC* _Pawn) {
  UKynapseBotHandle* Handle = nullptr;
  for (UActorComponent* Component : _Pawn->Components) {
    if (UKynapseBotHandle* Found = Cast<UKynapseBotHandle>(Component)) Handle = Found;
  }
  return Handle;
}

Ky::Body* FindNavigationBody(AGloamPawn_NPC* _Pawn) {
  for (UActorComponent* Component : _Pawn->Components) {
    if (UKynapseBodyHandle* Handle = Cast<UKynapseBodyHandle>(Component)) return Handle->GetBody();
  }
  return nullptr;
}

// The duty attribute among a waypoint's attributes; none when it has none.
UWaypointAttribute_Duty* FindDutyAttribute(UObject* _Waypoint) {
  IWaypointInterface* Waypoint = InterfaceCast<IWaypointInterface>(_Waypoint);
  const INT Count = Waypoint ? Waypoint->GetWaypointAttributeCount() : 0;
  for (INT Index = 0; Index < Count; ++Index) {
    if (auto* Duty = Cast<UWaypointAttribute_Duty>(Waypoint->GetWaypointAttribute(Index))) return Duty;
  }
  return nullptr;
}

// The level's waypoint of that name and route number.
AWaypoint* FindWaypoint(UWorld* _World, FName _Name, INT _Number) {
  if (!_World) return nullptr;
  for (TActorIterator<AWaypoint> It(_World); It; ++It) {
    AWaypoint* Waypoint = *It;
    if (!IsSetupActorGone(Waypoint) && Waypoint->GetFName() == _Name && Waypoint->mNumber == _Number) return Waypoint;
  }
  return nullptr;
}

// A class loaded by the path a saved record gives: only one of the template's kind is spawned,
// so saved data cannot pick an arbitrary actor class.
UClass* LoadCarriedObjectClass(FName _Path, const AActor* _Template) {
  if (_Path == NAME_None || !_Template) return nullptr;
  UClass* Class = Cast<UClass>(UObject::StaticLoadObject(UClass::StaticClass(), nullptr, *_Path.ToString()));
  return Class && Class->IsChildOf(_Template->GetClass()) ? Class : nullptr;
}

// The pawn class has no body of its own: a pawn whose skinning has one to give gets its main mesh
// here, its root at its feet (the bottom of its cylinder).
USkeletalMeshComponent* MainMeshToDress(AGloamPawn_NPC* _Pawn, const UGloamNPCSkinningDefinition* _Skinning) {
  if (_Pawn->Mesh || !_Skinning || !_Skinning->IsEnabled() || !_Skinning->mDefaultSkeletalMesh) return _Pawn->Mesh;
  auto* Body = ConstructObject<UGloamSkeletalMeshComponent>(_Pawn, FName(TEXT("NPCMesh0")));
  if (_Pawn->CylinderComponent) Body->Translation = FVector(0.f, 0.f, -_Pawn->CylinderComponent->CollisionHeight);
  _Pawn->Mesh = Body;
  _Pawn->AttachComponent(Body);
  return Body;
}

void ConfigurePawn(AGloamAIController* _Controller);

// The NPC as its own smart object: a system component built from its definition's smart-object
// definition, as placed smart objects build theirs.
void ConfigureOwnSmartObject(AGloamPawn_NPC* _NPC, UGloamNPCDefinition* _Definition) {
  auto* Edition = Cast<UGloamSmartObjectEditionDefinition>(_Definition->mSmartObjectDefinition);
  UGSOComponentSystemDescriptor* System = Edition ? Edition->GetLogicDescriptor() : nullptr;
  if (!System || _NPC->mSmartObjectComponent) return;
  TArray<UGSOConfigDataInstance*> Instances;
  for (UGSOConfigData* ConfigData : System->mConfigData) {
    if (!ConfigData || !ConfigData->mInstanceClass || !ConfigData->mInstanceClass->IsChildOf(UGSOConfigDataInstance::StaticClass())) {
      continue;
    }
    auto* Instance = ConstructObject<UGSOConfigDataInstance>(ConfigData->mInstanceClass, _NPC);
    if (!Instance) continue;
    if (Instance->mConfigDataId == -1) Instance->mConfigDataId = ConfigData->mConfigDataId;
    Instance->SetTemplate(ConfigData);
    Instances.AddItem(Instance);
  }
  auto* Component = ConstructObject<UGloamSmartObjectSystemComponent>(_NPC, System->mNameId.IsNone() ? FName(TEXT("System")) : System->mNameId);
  Component->CreateLogicImplementor(System->mLogicImplementor);
  Component->Instantiate(System, System->mConfigData, Instances);
  _NPC->AttachComponent(Component);
  _NPC->mSmartObjectComponent = Component;
  // Its properties (among them "mIsDying" and "mIsDead" of "AI") exist from here on.
  Component->Initialize(TArray<FGloamSOComponentEntry>(), nullptr, _NPC->mSOInitListeners);
  if (_NPC->FindConfigDataGlobal(FName(TEXT("Default")))) {
    AGloamPawn_NPC::FInteractionGroup Group;
    Group.mGroupName = FName(TEXT("Default"));
    Group.mMeshComponent = _NPC->Mesh;
    Group.mGroupFlags = 0x3;
    _NPC->mInteractionGroups.AddItem(Group);
  }
}

}  // namespace

// -- Configure --------------------------------------------------------------------------------------

void AGloamAIController::Configure() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  UGloamNPCDefinition* Definition = NPC ? NPC->mNPCDefinition : nullptr;
  if (!Definition || !mSpawnPoint) return;
  UGloamNPCSkinningDefinition* Skinning = NPC->mSkinningDefinition;

  NPC->mDefinitionValue = Definition->mPawnValue;
  NPC->mNPCVariant = Definition->mNPCVariant;
  if (!NPC->mFoleyDefinition) NPC->mFoleyDefinition = Definition->mFoleyDefinition;
  NPC->mNPCKind = Definition->mNPCSubType;
  // Set by the fill-in rules: an NPC starts where its spawner stands and takes that waypoint's
  // fill-ins (its kind, just set, picks the list), as a route does on its first waypoint.
  if (NPC->mSpawner) TakeWaypointFillIns(NPC, NPC->mSpawner);
  if (NPC->mContainerManager) NPC->mContainerManager->Configure();
  NPC->mRunSpeedMode = Definition->mRunSpeedMode;
  SetFlagBit(NPC->mAIFlags, AGloamPawn_NPC::NPCAI_DirectWayForced, (Definition->mFlags & UGloamNPCDefinition::NPCDEF_PawnFlag31) != 0);
  const FGloamNPCCombatProfile* Combat = Definition->GetCombatProfile(CurrentDifficulty());
  if (Combat) {
    NPC->mCombatStyle = Combat->mCombatStyle;
    NPC->mCombatLevel = Combat->mCombatLevel;
    NPC->mCombatClass = Combat->mCombatClass;
  }
  NPC->mConfigured = 1;

  if (Combat) {
    for (UGloamNPCAttack* Template : Combat->mAttacks) {
      if (!Template) continue;
      auto* Attack = ConstructObject<UGloamNPCAttackInstance>(NPC);
      Attack->mAttack = Template;
      Attack->mUseCount = 0;
      NPC->mAttacks.AddItem(Attack);
    }
    // Stable: attacks of equal order keep the definition's order.
    std::stable_sort(NPC->mAttacks.begin(), NPC->mAttacks.end(), [](const UGloamNPCAttackInstance* _A, const UGloamNPCAttackInstance* _B) {
      return _A->mAttack->mOrder < _B->mAttack->mOrder;
    });
  }

  if (mActionSelector) {
    for (const FGloamAIBuilderClassPair& Pair : Definition->mBehaviorBuilders) {
      if (!Pair.mActionClass || !Pair.mBuilderClass || !Pair.mBuilderClass->IsChildOf(UGloamAIBehaviorBuilder::StaticClass())) continue;
      auto* Builder = ConstructObject<UGloamAIBehaviorBuilder>(Pair.mBuilderClass, NPC);
      if (!Builder) continue;
      Builder->SetController(this);
      mActionSelector->mBuilders.Set(Pair.mActionClass, Builder);
    }
  }

  // The pawn has no hit-sensor component yet: the set is kept for it.
  NPC->mHitAreas = Definition->mHitAreas;

  if (Skinning) {
    for (INT Index = 0; Index < UGloamNPCSkinningDefinition::NumMovementValues; ++Index) {
      NPC->mMovementValues[Index] = Skinning->mMovementValues[Index];
    }
  }

  NPC->mCarriedObjectTemplate = Skinning && Skinning->CarriesObject() ? mSpawnPoint->mCarriedObjectTemplate : nullptr;

  for (const FGloamNPCAttachment& Attachment : mSpawnPoint->mAttachments) {
    if (Attachment.mSlot >= UWaypointAttribute_SpawnPointNPC::NumAttachmentSlots) continue;
    if (mRecord.mMissingAttachments & (1 << Attachment.mSlot)) continue;
    NPC->mAttachmentTemplates[Attachment.mSlot] = Attachment.mTemplate;
  }

  ConfigureOwnSmartObject(NPC, Definition);
}

// -- SetupNPC -------------------------------------------------------------------------------------

UBOOL AGloamAIController::SetupNPC() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (IsSetupActorGone(NPC) || !NPC->mNPCDefinition || !mSpawnPoint) return FALSE;
  UWorld* World = NPC->GetWorld();
  const UBOOL bRecord = mRecord.bIsValid && mRecord.bHasPawnState;

  // A: the carried object, once.
  if (!mHasSpawnedCarriedObject && World) {
    AActor* Spawned = nullptr;
    if (bRecord) {
      if (!mRecord.bIsDead) {
        AActor* Template = NPC->mCarriedObjectTemplate;
        if (UClass* Class = LoadCarriedObjectClass(mRecord.mCarriedObjectClassPath, Template)) {
          // A subclass spawns from its own defaults: the template is not one of it.
          Spawned = World->SpawnActor(Class, NAME_None, NPC->Location, NPC->Rotation, Template->IsA(Class) ? Template : nullptr,
                                      FALSE, FALSE, NPC);
        }
      }
    } else if (AActor* Template = NPC->mCarriedObjectTemplate) {
      Spawned = World->SpawnActor(Template->GetClass(), NAME_None, NPC->Location, NPC->Rotation, Template, FALSE, FALSE, NPC);
    }
    if (Spawned) {
      mHasSpawnedCarriedObject = 1;
      mCarriedObject = Spawned;
    }
  }

  // B: the attachments, every call until they and the carried object are there.
  SetPhysics(PHYS_Walking, nullptr, FVector(0.f, 0.f, 1.f));
  for (INT Slot = 0; Slot < GLOAM_NPCLootSlotCount; ++Slot) {
    AActor* Template = NPC->mAttachmentTemplates[Slot];
    if (!Template || NPC->mCarriedItems[Slot] || !World) continue;
    FVector At = NPC->Location;
    FRotator Facing = NPC->Rotation;
    if (auto* Mesh = Cast<USkeletalMeshComponent>(NPC->Mesh)) {
      Mesh->GetSocketWorldLocationAndRotation(FName(*FString::Printf(TEXT("Socket_Attachment%d"), Slot)), At, &Facing);
    }
    auto* Object = Cast<AGloamSmartObject>(World->SpawnActor(Template->GetClass(), NAME_None, At, Facing, Template, TRUE, FALSE, NPC, NPC));
    if (!Object) continue;
    // A passive attachment: it neither collides nor simulates on its own.
    Object->SetCollision(FALSE, FALSE, FALSE);
    Object->SetPhysics(PHYS_None);
    NPC->mCarriedItems[Slot] = Object;
  }
  for (INT Slot = 0; Slot < GLOAM_NPCLootSlotCount; ++Slot) {
    if (NPC->mAttachmentTemplates[Slot] && !IsAliveAndInitialised(NPC->mCarriedItems[Slot])) return FALSE;
  }
  if (mHasSpawnedCarriedObject && !IsAliveAndInitialised(mCarriedObject)) return FALSE;
  if (IsAliveAndInitialised(mCarriedObject) && !mIsWaitingForCarriedObject) {
    if (IGloamSmartObjectInterface* Object = InterfaceCast<IGloamSmartObjectInterface>(mCarriedObject)) {
      Object->SetSOTickingPolicy(TRUE);
      // In the NPC's hand from the start: its own logic takes it to its picked-up state.
      Object->RequestState(FName(TEXT("Pickup")).GetIndex(), NPC, FName(TEXT("Default")), GCarriedObjectPickupMode);
      if (auto* Smart = Cast<AGloamSmartObject>(mCarriedObject)) Smart->UpdateMeshComponentVisibility(TRUE);
      // Only one with a mesh of its own is waited for.
      if (UPrimitiveComponent* Main = Object->GetMainMesh()) {
        if (NPC->Mesh) {
          Main->SetLightEnvironment(NPC->Mesh->LightEnvironment);
          Main->SetShadowParent(NPC->Mesh);
        }
        mIsWaitingForCarriedObject = 1;
      }
    }
  }

  // C: the pawn, once.
  if (!mIsPawnConfigured) {
    ConfigurePawn(this);
    mIsPawnConfigured = 1;
  }

  // D: the carried object's own set-up.
  if (mIsWaitingForCarriedObject) {
    if (!IsAliveAndInitialised(mCarriedObject)) return FALSE;
    mIsWaitingForCarriedObject = 0;
  }
  return TRUE;
}

namespace {

UBOOL IsAreaCleared(const AGloamPawn_NPC* _Pawn) {
  const UGAIK_Bool* Entry =
      _Pawn->mKnowledgeHolder ? Cast<UGAIK_Bool>(_Pawn->mKnowledgeHolder->FindKnowledge(FName(TEXT("AreaCleared")))) : nullptr;
  return Entry && Entry->GetValue();
}

// A restored dead NPC reacts to its death again: a one-step "React" plan.
void SubmitDeadReaction(AGloamAIController* _Controller, AGloamPawn_NPC* _NPC) {
  if (!_Controller->mActionSelector) return;
  UGGA_PoolManager* Pool = GetPoolManager();
  UGloamAIPlan* Plan = Pool ? Pool->GetPlan() : nullptr;
  if (!Plan) return;
  UGGA_ReactToOverride* Step = AllocateReactToOverride();
  if (!Step) {
    ReleasePlan(Plan);
    return;
  }
  auto* Event = ConstructObject<UGloamAIEventOverride>(_NPC);
  const BYTE Kind = (_NPC->mNPCFlags & AGloamPawn_NPC::NPCFLAG_AltOverrideEvent) ? GDeadOverrideEventAlt : GDeadOverrideEvent;
  Event->InitEvent(_NPC, Kind, _NPC->Location, _NPC->Location, _NPC->GetCurrentRoomId());
  Event->mSource = _NPC->mHero;

  auto* Goal = ConstructObject<UGloamGOAPGoal>(_NPC);
  Goal->mName = TEXT("React");
  Goal->mGoalID = UGloamGOAPGoal::GOAL_React;
  Plan->mGoal = Goal;
  Step->mOverrideEvent = Event;
  Step->mOverrideEventType = Event->mType;
  Step->mOverrideFlags = (Event->IsOverrideActive() ? 0x2u : 0u) | ((Event->mOverrideOptions & 0x1u) ? 0x4u : 0u) |
                         ((Event->mOverrideOptions & 0x2u) ? 0x1u : 0u);
  Plan->mSteps.AddItem(Step);
  _Controller->mActionSelector->SubmitReactionPlan(Plan);
}

// Phase C of the set-up: the pawn, from its spawn point, definitions and record.
void ConfigurePawn(AGloamAIController* _Controller) {
  AGloamAIController* const This = _Controller;
  AGloamPawn_NPC* NPC = This->GetGloamPawn_NPC();
  UWaypointAttribute_SpawnPointNPC* mSpawnPoint = This->mSpawnPoint;
  const FGloamAIControllerRecord& mRecord = This->mRecord;
  AGloamGameInfo* Game = GCurrentGameInfo;
  UGloamAIManager* AIManager = Game ? Game->AIManager : nullptr;
  UGloamNPCSkinningDefinition* Skinning = NPC->mSkinningDefinition;
  const UBOOL bRecord = mRecord.bIsValid && mRecord.bHasPawnState;

  // Skinning: the spawn point's first variant on the higher rendering levels, else its second; a
  // restored NPC wears exactly what its record says it wore.
  const FName VariantKey = mSpawnPoint->mSkinningOptions[CanWearRestrictedSkinningVariants() ? 0 : 1];
  const TArray<FGloamAISkinPartRecord>* SavedSkin = bRecord && mRecord.bHasSkinState ? &mRecord.mSkinParts : nullptr;
  ApplySkinningDefinition(MainMeshToDress(NPC, Skinning), Skinning, SavedSkin, NPC, nullptr, VariantKey,
                          (mSpawnPoint->mSkinningFlags & UWaypointAttribute_SpawnPointNPC::SPAWNPOINT_SkinningFlag) != 0);
  if (bRecord) {
    NPC->mbHasSkinState = mRecord.bHasSkinState;
    NPC->mSkinParts = mRecord.mSkinParts;
  }

  SetFlagBit(NPC->mNPCFlags2, AGloamPawn_NPC::NPCFLAGS2_AlertDutyFirst, mRecord.bPawnFlag0);
  if (NPC->mDutyContainer) {
    NPC->mDutyContainer->CopyDuties(mSpawnPoint->mDutySet);
    // The first duty is an attribute of its waypoint, or the waypoint itself.
    UObject* First = mSpawnPoint->mFirstDuty;
    AActor* Start = Cast<AActor>(First);
    if (!Start && First) Start = Cast<AActor>(First->GetOuter());
    if (Start) NPC->mDutyContainer->SetDuty(0, Start);
  }

  if (bRecord) {
    NPC->mInitialContainerID = mRecord.mContainerID;
    SetFlagBit(NPC->mNPCFlags, AGloamPawn_NPC::NPCFLAG_RecordFlag11, mRecord.mFlagPawn11);
  } else {
    NPC->mInitialContainerID = mSpawnPoint->mInitialContainerID;
  }

  if (mRecord.bIsValid && mRecord.mWaypointName != NAME_None) {
    if (AWaypoint* Waypoint = FindWaypoint(NPC->GetWorld(), mRecord.mWaypointName, mRecord.mWaypointNumber)) {
      if (UWaypointAttribute_Duty* Duty = FindDutyAttribute(Waypoint)) {
        NPC->SetCurrentDuty(Duty, Waypoint);
        if (NPC->mDutyContainer) NPC->mDutyContainer->SetDuty(0, Waypoint);
      }
    }
  }

  if (UWaypointAttribute_Duty* SpawnDuty = FindDutyAttribute(mSpawnPoint->mOwner.GetObject())) {
    SetFlagBit(NPC->mNPCFlags2, AGloamPawn_NPC::NPCFLAGS2_DutyAlert, SpawnDuty->mDutyOption != 0);
  }

  if (UKynapseBotHandle* Handle = FindBotHandle(NPC)) {
    if (KynapseBot* Bot = Handle->GetBot()) {
      Bot->SetAvoidanceConfig(&AGloamAIController::AvoidanceFilter, GAvoidanceParams[0], GAvoidanceParams[1],
                              GAvoidanceParams[2], GAvoidanceParams[3]);
      if (NPC->CylinderComponent) Bot->SetAvoidanceSize(NPC->CylinderComponent->CollisionRadius, NPC->CylinderComponent->CollisionHeight);
      // Civilians keep their paths off the hero's spot; guards must be free to reach him.
      if (NPC->mNPCKind == CivilianNPCKind) Bot->SelectPlayerConstraint(1);
    }
  }
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(NPC->GetWorld());
  NPC->mNavigationWorld = Navigation && Navigation->GetKitWorld() ? Navigation : nullptr;

  if (NPC->mDamageSystem) NPC->mDamageSystem->Init(NPC);

  NPC->mDefaultSenseSwitches = mSpawnPoint->mDefaultSenseSwitches;
  SetFlagBit(NPC->mNPCFlags, AGloamPawn_NPC::NPCFLAG_SensorFlag7, (mSpawnPoint->mSkinningFlags & UWaypointAttribute_SpawnPointNPC::SPAWNPOINT_PawnFlag) != 0);
  SetFlagBit(NPC->mNPCFlags2, AGloamPawn_NPC::NPCFLAGS2_SpawnPointBit4, (mSpawnPoint->mFlags2 & UWaypointAttribute_SpawnPointNPC::SPAWNPOINT2_Bit4) != 0);
  NPC->mHero = AIManager ? AIManager->mHero : nullptr;
  NPC->ApplySenseSwitches(nullptr);
  if (mRecord.bOverrideValue) NPC->mSenseSwitches = (DWORD)mRecord.mOverrideValue;

  NPC->mBoneBodies.Empty();
  auto* SkeletalMesh = Cast<USkeletalMeshComponent>(NPC->Mesh);
  if (SkeletalMesh && SkeletalMesh->PhysicsAsset) {
    for (const TCHAR* Bone : GBoneBodyNames) {
      AGloamPawn_NPC::FBoneBody Body;
      Body.mBodyIndex = SkeletalMesh->PhysicsAsset->FindBodyIndex(FName(Bone));
      NPC->mBoneBodies.AddItem(Body);
    }
  }

  for (INT Slot = 0; Slot < GLOAM_NPCLootSlotCount; ++Slot) {
    auto* Object = Cast<AGloamSmartObject>(NPC->mCarriedItems[Slot]);
    if (!Object || !NPC->mAttachmentTemplates[Slot]) continue;
    Object->UpdateMeshComponentVisibility(TRUE);
    if (UPrimitiveComponent* Main = Object->GetMainMesh(); Main && NPC->Mesh) {
      Main->SetLightEnvironment(NPC->Mesh->LightEnvironment);
      Main->SetShadowParent(NPC->Mesh);
    }
    Object->SetBase(NPC, FVector(0.f, 0.f, 1.f), TRUE, NPC->Mesh, FName(*FString::Printf(TEXT("Socket_Attachment%d"), Slot)));
    auto* Listener = ConstructObject<UGSOPropertyListener>(NPC);
    Listener->__OnValueChanged__Delegate.Bind(NPC, FName(TEXT("OnChildPickedUp")));
    Object->RegisterPropertyListener(FName(TEXT("mIsPickedUp")), Listener, FName(TEXT("Default")));
  }

  // Its bot is what others step around (through the filter): its plain body is left out.
  if (Ky::Body* Body = FindNavigationBody(NPC)) Body->bIgnoreAvoidance = true;

  NPC->mHomeLocation = NPC->Location;
  NPC->mHomeRotation = NPC->Rotation;

  NPC->ClearScriptingPathMark();
  if (NPC->mEventManager) NPC->mEventManager->Init(NPC);
  if (NPC->mContainerManager) NPC->mContainerManager->Init(NPC);
  if (NPC->mKnowledgeHolder) NPC->mKnowledgeHolder->Init(NPC);
  if (This->mBehaviorManager) This->mBehaviorManager->Init(This);
  if (This->mActionSelector) This->mActionSelector->Init(This);
  if (This->mReactionManager) This->mReactionManager->Init(This);

  UGloamAILocalDisturbanceManager* Disturbances = This->mLocalDisturbanceManager;
  if (Disturbances) Disturbances->Init(This);
  if (This->mAwarenessMindsetManager) This->mAwarenessMindsetManager->Initialize(This, NPC->mInitialContainerID, Disturbances);
  This->InitKnowledges();

  auto* Voice = ConstructObject<UGloamBarkVoice>(NPC);
  NPC->mBarkVoice = Voice;
  Voice->AppendObjectNameToList(mSpawnPoint->mVoiceSet);
  Voice->mPitch = Skinning ? Skinning->mVoicePitch : 1.f;
  Voice->mbSpawnPointFlag = (mSpawnPoint->mSkinningFlags & UWaypointAttribute_SpawnPointNPC::SPAWNPOINT_BarkVoiceFlag) != 0;
  // With its voice a live NPC may bark; one restored dead is silenced below.
  NPC->SetBarkingAllowed(TRUE);

  // Heel-less feet: the mesh's animation takes the flag as a variable, made when missing.
  if (SkeletalMesh && Skinning && Skinning->HasNoHeels()) SkeletalMesh->SetAnimVariable(FName(TEXT("fNoHeelParameter")), 1.f);

  for (INT Hand = 0; Hand < 2; ++Hand) {
    if (bRecord) NPC->mPropInHand[Hand] = mRecord.mHandState[Hand];
  }

  if (bRecord) {
    NPC->ApplyStance(mRecord.mStance);
  } else {
    NPC->SetStance(1, FALSE);
  }

  NPC->SetBlockFlag(2);
  NPC->SetBlockFlag(1);

  if (bRecord && mRecord.bIsDead) {
    SetFlagBit(NPC->mNPCFlags, AGloamPawn_NPC::NPCFLAG_AltOverrideEvent, mRecord.mFlagAltOverrideEvent);
    SetFlagBit(NPC->mNPCFlags, AGloamPawn_NPC::NPCFLAG_DeathVariant, mRecord.bDeathFlag);
    NPC->SetBarkingAllowed(FALSE);
    NPC->EnterDeadState();
    NPC->mPawnTimer = mRecord.mPawnTimer;
    if (SkeletalMesh && mRecord.mPose.Num() > 0) {
      // The body lies as it was saved: the pose is held, not animated over.
      SkeletalMesh->bPauseAnims = TRUE;
      SkeletalMesh->LocalAtoms = mRecord.mPose;
      SkeletalMesh->RefreshBoneTransforms();
    }
    NPC->mPawnCounter = mRecord.mPawnCounter;
  }

  if (NPC->GetOverrideState() == AGloamPawn_NPC::NPCOVERRIDE_Dead) SubmitDeadReaction(This, NPC);

  NPC->UpdateComponents();

  if (bRecord && mRecord.mRoomID != -1 && mRecord.mRoomID != NPC->GetCurrentRoomId()) {
    if (AGloamKynapseRoom* Room = GetRoomByID(mRecord.mRoomID)) Room->AddActor(NPC);
  }

  // Saved in the hero's hands: his drag resumes with this body.
  if (mRecord.mFlagDragged && NPC->mHero && NPC->mHero->m3CComponentManager) {
    if (FGloamDragRequest* Drag = GetDragRequest(NPC->mHero->m3CComponentManager->Controller)) {
      Drag->DragCandidate = NPC;
      Drag->SetDragTarget(NPC);
    }
  }

  SetFlagBit(NPC->mNPCFlags2, AGloamPawn_NPC::NPCFLAGS2_DragState, mRecord.mFlagDragState);

  if (NPC->mContainerManager) NPC->mContainerManager->ApplyContainerChangeRequest();
}

}  // namespace

// -- The avoidance filter ---------------------------------------------------------------------------

bool AGloamAIController::AvoidanceFilter(const KynapseBot& _This, const KynapseBot& _Other) {
  if (!GetKynapseContext().mKitEngine) return true;
  if (_This.bIgnoreAvoidance || _Other.bIgnoreAvoidance) return false;
  auto* NPC = Cast<AGloamPawn_NPC>(_This.Pawn);
  if (!NPC) return true;
  if (!(NPC->mAIFlags & AGloamPawn_NPC::NPCAI_AvoidanceEnabled)) return false;
  auto* OtherNPC = Cast<AGloamPawn_NPC>(_Other.Pawn);
  if (OtherNPC && NPC->mPatrol && NPC->mPatrol == OtherNPC->mPatrol) return false;
  if (_Other.Pawn && _Other.Pawn->IsA(AGloamPawn_Hero::StaticClass())) {
    // The one that cleared the area walks through the hero.
    if (NPC->mGroupRole == 1 && IsAreaCleared(NPC) && NPC->CheckNPCVariantAndKind(TRUE)) return false;
  }
  if (!OtherNPC) return true;
  if (OtherNPC == NPC->mAvoidancePartner || NPC->mAvoidanceIgnoreList.ContainsItem(OtherNPC)) return false;
  if (OtherNPC->GetOverrideState() == AGloamPawn_NPC::NPCOVERRIDE_Dead) return false;
  return true;
}
