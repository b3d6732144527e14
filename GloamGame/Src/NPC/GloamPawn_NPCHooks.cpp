// The NPC pawn's engine hooks: its per-frame tick in its order, its start of play and destruction,
// the step smoothing of its mesh, its room copy, its dead state and the dead body's physics.
#include "GloamPawn_NPC.h"
#include "GloamNPCAnimLayers.h"

#include "Averagers.h"
#include "GSODoor.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIContainerManager.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAITypedKnowledge.h"
#include "GloamGameInfo.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCProps.h"
#include "GloamNames.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnPrimitiveComponent.h"
#include "Perception/GloamDrawAISensorComponent.h"
#include "UnAnimBlackboard.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"
#include "Navigation/WaypointPatrol.h"

#include <cstring>

namespace {

// The smart-object boolean of the pawn's own smart object (namespace AI); null without it.
FGSOPropertyValue* FindOwnBoolProperty(const AGloamPawn_NPC* _Pawn, const TCHAR* _Name) {
  UGloamSmartObjectSystemComponent* System = _Pawn->mSmartObjectComponent;
  if (!System || System->IsPendingKill()) return nullptr;
  FGSOPropertyHandle Handle;
  if (!System->FindProperty(Handle, FName(_Name), FName(NAME_AI))) return nullptr;
  FGSOPropertyValue* Value = Handle.IsValid() ? Handle.GetValue() : nullptr;
  return Value && Value->GetType() == GSOPROP_Bool ? Value : nullptr;
}

UBOOL SetOwnBoolProperty(AGloamPawn_NPC* _Pawn, const TCHAR* _Name, UBOOL _bOn) {
  UGloamSmartObjectSystemComponent* System = _Pawn->mSmartObjectComponent;
  if (!System || System->IsPendingKill()) return FALSE;
  FGSOPropertyHandle Handle;
  if (!System->FindProperty(Handle, FName(_Name), FName(NAME_AI)) || !Handle.IsValid()) return FALSE;
  return Handle.SetIntValue(_bOn ? 1 : 0, TRUE) == 0;
}

// This pawn's records leave the game-wide lists of recorded prop actions and pending weapon binds.
void RemovePropActionRecords(AGloamPawn_NPC* _Pawn) {
  TArray<FGloamPendingWeaponBind>& Binds = GetPendingWeaponBinds();
  for (INT i = Binds.Num() - 1; i >= 0; --i) {
    if (Binds[i].NPC == _Pawn) Binds.Remove(i);
  }
  TArray<FGloamNPCPropAction>& PropActions = GetRecordedPropActions();
  for (INT i = PropActions.Num() - 1; i >= 0; --i) {
    if (PropActions[i].mNPC == _Pawn) PropActions.Remove(i);
  }
}

}  // namespace

// -- The main tick ---------------------------------------------------------------------------------

UGloamNPCAnimComponent* AGloamPawn_NPC::EnsureAnimComponent() {
  if (mAnimComponent && !mAnimComponent->IsPendingKill()) return mAnimComponent;
  UGloamNPCAnimComponent* Component = ConstructObject<UGloamNPCAnimComponent>(this);
  // The pawn's tick runs it under its controller's condition: the engine must not tick it again.
  Component->bTickComponent = 0;
  Component->mOwnerPawn = this;
  mAnimComponent = Component;
  AttachComponent(Component);
  // Attached, it has its navigation machine; initialised, its runner, stance data and mode.
  Component->Initialize();
  return Component;
}

void AGloamPawn_NPC::EnsureAnimLayerControllers() {
  // Made once its definition is known (spawners set it after the spawn).
  if (mbAnimLayersMade || !mNPCDefinition || !bHasBegunPlay || IsTemplate()) return;
  mbAnimLayersMade = TRUE;
  for (UClass* Class : mNPCDefinition->mAnimLayerClasses) {
    if (!Class || !Class->IsChildOf(UGloamNPCAnim_BaseLayerController::StaticClass())) continue;
    UBOOL bHas = FALSE;
    for (UActorComponent* Component : Components) bHas |= Component && Component->GetClass() == Class;
    if (bHas) continue;
    auto* Layer = ConstructObject<UGloamNPCAnim_BaseLayerController>(Class, this);
    if (!Layer->Settings) Layer->Settings = mNPCDefinition->mAnimLayerSettings;
    AttachComponent(Layer);
    // Play began before it came: it subscribes now.
    if (Layer->IsAttached()) Layer->BeginPlay();
  }
}

UBOOL AGloamPawn_NPC::IsControllerRunning() const {
  const AGloamAIController* AI = Cast<AGloamAIController>(Controller);
  return AI && !AI->IsPendingKillActor() && AI->bInitialized && AI->mIsActive && mNPCDefinition;
}

void AGloamPawn_NPC::TickSpecial(FLOAT _DeltaSeconds) {
  mFrameTime = _DeltaSeconds;
  if (mCountdown > 0.f) mCountdown -= _DeltaSeconds;
  // The prop actions its animation recorded are replayed, and the list forgets them.
  ReplayPropActions();
  // So are the weapon bindings: a drawn sword counts from the frame after its notify.
  ApplyPendingWeaponBinds();
  ListenToPlacedCarriedItems();
  if (mRequestedStance != mStance) ApplyStance(mRequestedStance);
  UpdateCachedBonePositions();
  Super::TickSpecial(_DeltaSeconds);
  if (IsPendingKillActor()) return;
  if (mShortTimer >= 0.f) mShortTimer = Max(mShortTimer - _DeltaSeconds, 0.f);
  ScheduleBarks();
  // Its room before planning: the planner waits until it stands in a room whose group is in play,
  // and the hero's noises find it through its room's list.
  UpdateRoom();
  UpdateHeroRoomBit();
  if (mContainerManager) mContainerManager->ApplyContainerChangeRequest();
  UpdateDamageSystem(_DeltaSeconds);
  UpdatePerception(_DeltaSeconds);
  RunControllerPasses(_DeltaSeconds);
  if (IsPendingKillActor()) return;
  UpdateFocusChannelBlock();
  if (mFocusManager) mFocusManager->Tick(_DeltaSeconds);
  UpdateProximityWatch();
  UGloamNPCAnimComponent* Anim = EnsureAnimComponent();
  if (Anim && IsControllerRunning()) Anim->Tick(_DeltaSeconds);
  TickFacialAnimation(_DeltaSeconds);
  EnsureAnimLayerControllers();
  UpdateMoods(_DeltaSeconds);
  UpdateOnScreenTimers(_DeltaSeconds);
  TickAttackCooldowns(_DeltaSeconds);
  // What the frame before saw of the actor.
  const AWorldInfo* Info = GetWorldInfo();
  const UBOOL bRendered = Info && LastRenderTime > 0.f && Info->TimeSeconds - LastRenderTime < 1.f;
  if (bRendered) mNPCFlags3 |= NPCFLAGS3_RecentlyRendered;
  else mNPCFlags3 &= ~NPCFLAGS3_RecentlyRendered;
  ReleaseCustomAnimSets();
  CleanUpSOSubtree();
  UpdateAnimTreeVariables();
}

INT AGloamPawn_NPC::RunControllerPasses(FLOAT _DeltaSeconds) {
  FLOAT DeltaSeconds = _DeltaSeconds;
  INT Passes = 0;
  do {
    mNPCFlags2 &= ~NPCFLAGS2_UpdateAgain;
    // Looked up each pass: a pass may hand the pawn to another controller or end this one.
    AGloamAIController* AI = Cast<AGloamAIController>(Controller);
    if (AI && IsControllerRunning()) AI->UpdateAI(DeltaSeconds);
    UpdateActionRequests(DeltaSeconds);
    DeltaSeconds = 0.f;
    ++Passes;
  } while (Passes < NPC_MaxControllerPasses && (mNPCFlags2 & NPCFLAGS2_UpdateAgain) != 0);
  return Passes;
}

void AGloamPawn_NPC::UpdateCachedBonePositions() {
  USkeletalMeshComponent* Body = Cast<USkeletalMeshComponent>(Mesh);
  if (!Body || !Body->SkeletalMesh) return;
  if (mHeadBoneIndex != INDEX_NONE) mHeadBonePosition = Body->GetBoneLocation(Body->GetBoneName(mHeadBoneIndex));
  if (mThirdBoneIndex != INDEX_NONE) mSecondBonePosition = Body->GetBoneLocation(Body->GetBoneName(mThirdBoneIndex));
}

void AGloamPawn_NPC::CleanUpSOSubtree() {
  static const FName NAME_SmartObjectInteraction(TEXT("//SmartObjectInteraction"));
  FAnimBlackboard* Inputs = GetAnimationInputBlackboard();
  FAnimBlackboard* Outputs = GetAnimationOutputBlackboard();
  if (!Inputs || !Outputs) return;
  const DWORD Key = GetAnimInputKey(NAME_SmartObjectInteraction);
  const INT InputIndex = Inputs->FindEntry(Key);
  const INT OutputIndex = Outputs->FindEntry(Key);
  if (InputIndex == INDEX_NONE || OutputIndex == INDEX_NONE) return;
  const FAnimBlackboardEntry& Input = Inputs->GetEntry(InputIndex);
  const FAnimBlackboardEntry& Output = Outputs->GetEntry(OutputIndex);
  // A sub-tree input entry holds its reference at +4 and its flags at +12, its output entry a
  // byte at +8; entries too small for them are left alone.
  if (Input.Size < 16 || Input.Offset + 16 > Inputs->GetDataSize() || Output.Size < 9 ||
      Output.Offset + 9 > Outputs->GetDataSize()) {
    return;
  }
  BYTE* InputData = Inputs->Get<BYTE>(Input.Offset);
  DWORD InputFlags;
  memcpy(&InputFlags, InputData + 12, sizeof(InputFlags));
  const BYTE* OutputData = Outputs->Get<BYTE>(Output.Offset);
  // Disabled by the smart object, and the tree reports the sub-tree done.
  if ((InputFlags & 0x1) == 0 || (OutputData[0] & 0x1) != 0 || (OutputData[8] & 0x1) == 0) return;
  memset(InputData + 4, 0, 8);
  if (Mesh && mSOSubAnimTreeSets.Num() > 0) {
    TArray<UAnimSet*> MeshSets = Mesh->AnimSets;
    for (UAnimSet* Set : mSOSubAnimTreeSets) MeshSets.RemoveItem(Set);
    Mesh->SetAnimSets(MeshSets);
  }
  mSOSubAnimTreeSets.Empty();
}

void AGloamPawn_NPC::CacheAnimNodes() {
  Super::CacheAnimNodes();
  USkeletalMeshComponent* Body = Cast<USkeletalMeshComponent>(Mesh);
  const UBOOL bHasSkeleton = Body && Body->SkeletalMesh;
  static const FName NAME_BonePelvis(TEXT("Bone-Pelvis"));
  mHeadBoneIndex = bHasSkeleton && mHeadBoneName != NAME_None ? Body->MatchRefBone(mHeadBoneName) : INDEX_NONE;
  mSecondBoneIndex = bHasSkeleton ? Body->MatchRefBone(NAME_BonePelvis) : INDEX_NONE;
  mThirdBoneIndex = bHasSkeleton && mSensorBoneName != NAME_None ? Body->MatchRefBone(mSensorBoneName) : INDEX_NONE;
  // Made once: the mesh may hand its nodes again without the points changing.
  if (mFocusImpactPoints.Num() == 0) BuildFocusImpactPoints();
}

// -- Start of play and destruction -----------------------------------------------------------------

void AGloamPawn_NPC::PreBeginPlay() {
  Super::PreBeginPlay();
  EnsureHearingSensorConfig();
}

void AGloamPawn_NPC::PostBeginPlay() {
  // Bodies go down through a ragdoll component of their own.
  EnsureRagdollComponent();
  const FLOAT MeshOffset = Mesh ? Mesh->Translation.Z : 0.f;
  mSpawnAverager = ConstructObject<UFloatAverager>(this);
  AveragerResetFloat(mSpawnAverager, MeshOffset, MeshOffset);
  // The averager it starts with is the one that smooths its steps.
  if (!mStepAverager) mStepAverager = mSpawnAverager;
  mLastZ = Location.Z;
  // Its steps sound at its feet: kind 1 (which the footstep rows play at the second foot bone) at
  // the left foot, kind 2 (at the first) at the right.
  static const FName NAME_BoneLFoot(TEXT("Bone-L-Foot"));
  static const FName NAME_BoneRFoot(TEXT("Bone-R-Foot"));
  if (mFootstepBoneNames[0] == NAME_None) mFootstepBoneNames[0] = NAME_BoneRFoot;
  if (mFootstepBoneNames[1] == NAME_None) mFootstepBoneNames[1] = NAME_BoneLFoot;
  RegisterWithFocusMode(TRUE);
  AGloamPawn_NPCInterface::PostBeginPlay();
  mDeadBodyImpulseLimit = DeadBodyImpulseLimitAtStart;
  // Sensor debug drawing: the NPC carries the component that draws its sensors.
  for (UActorComponent* Component : Components) {
    if (Cast<UGloamDrawAISensorComponent>(Component)) return;
  }
  AttachComponent(ConstructObject<UGloamDrawAISensorComponent>(this));
}

void AGloamPawn_NPC::BeginDestroy() {
  // Nothing here reaches the game's services: they may be going in the same collection.
  RemovePropActionRecords(this);
  mHeldObject = nullptr;
  for (AActor*& Loot : mCarriedItems) Loot = nullptr;
  AGloamPawn::BeginDestroy();
}

void AGloamPawn_NPC::PostScriptDestroyed() {
  RemovePropActionRecords(this);
  // Neither the focus mode nor the focus HUD keeps a pawn that goes.
  Clean();
  SetUIRegistered(FALSE);
  if (mKnowledgeHolder) mKnowledgeHolder->ClearAllKnowledge();
  UWorld* World = GetWorld();
  CancelAllActionRequests(2);
  if (mHeldObject && World && !mHeldObject->IsPendingKillActor()) World->DestroyActor(mHeldObject);
  mHeldObject = nullptr;
  for (INT Slot = 0; Slot < GLOAM_NPCLootSlotCount; ++Slot) DestroyLoot(Slot);
  // A spawner that stays keeps only its live NPCs.
  if (mSpawner && !mSpawner->IsPendingKillActor() && mSpawner->IsActorInitialized()) mSpawner->RemoveSpawnedNPC(this);
  EmptyBehaviorPool();
  // The hotspots standing for what its disturbance knowledge pointed at go with it.
  static const TCHAR* const DisturbanceKeys[] = {TEXT("ReactionDisturbance"), TEXT("SuspiciousDisturbance"),
                                                 TEXT("AlertDisturbance"), TEXT("ChaseDisturbance")};
  for (const TCHAR* Key : DisturbanceKeys) {
    UGAIK_Disturbance* Entry = mKnowledgeHolder ? mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(Key)) : nullptr;
    AActor* Marker = Entry ? Entry->GetMarker() : nullptr;
    if (Marker && World && !Marker->IsPendingKillActor()) World->DestroyActor(Marker);
  }
  Super::PostScriptDestroyed();
  mLinkedObject = nullptr;
}

// -- Step smoothing --------------------------------------------------------------------------------

void AGloamPawn_NPC::PerformPhysics(FLOAT _DeltaSeconds) {
  Super::PerformPhysics(_DeltaSeconds);
  if (IsPendingKillActor()) return;
  UpdateStepSmoothing(_DeltaSeconds);
}

void AGloamPawn_NPC::UpdateStepSmoothing(FLOAT _DeltaSeconds) {
  const FVector FloorNormal = Floor;
  const FVector LastFloorNormal = mLastFloorNormal;
  const FLOAT LastZ = mLastZ;
  mLastZ = Location.Z;
  mLastFloorNormal = FloorNormal;
  if (!mStepAverager || !Mesh || Physics != PHYS_Walking) return;
  // An offset someone else gave the mesh since the last frame is the new one to keep. (What the
  // blend wrote last is its current value, not its target: compared with the target, every blend
  // would be undone the frame after it began.)
  const FLOAT MeshOffset = Mesh->Translation.Z;
  if (MeshOffset != mStepAverager->mCurrent) AveragerResetFloat(mStepAverager, MeshOffset, MeshOffset);
  if (!mAnimComponent || mAnimComponent->mStateByte != 8) {
    const FLOAT Diff = Location.Z - LastZ;
    const FVector NormalChange = FloorNormal - LastFloorNormal;
    const UBOOL bSlopeChanged = Abs(FloorNormal.Z - 1.f) >= 0.005f || Abs(NormalChange.X) >= 1e-4f ||
                                Abs(NormalChange.Y) >= 1e-4f || Abs(NormalChange.Z) >= 1e-4f;
    if (Abs(Diff) > StepSmoothingMinHeight && bSlopeChanged) {
      // The mesh stays where it was and blends to its offset from there.
      mStepAverager->mCurrent -= Diff;
      mStepAverager->mStart = mStepAverager->mCurrent;
      mStepAverager->StartBlend(0.1f);
    }
  }
  mStepAverager->Update(_DeltaSeconds);
  FVector Translation = Mesh->Translation;
  Translation.Z = mStepAverager->mCurrent;
  if (appIsFinite(Translation.Z)) Mesh->SetTranslation(Translation);
}

// -- Room, height, dead body -----------------------------------------------------------------------

void AGloamPawn_NPC::UpdateRoom() {
  const INT Before = mCurrentRoomId;
  Super::UpdateRoom();
  const INT Now = mCurrentRoomId;
  if (mRoomIdCopyHigh == 255 || ((mNPCFlags & NPCFLAG_TrackRoomChanges) && Now != Before)) {
    mRoomIdCopy = Now;
    mRoomIdCopyHigh = (BYTE)((DWORD)Now >> 24);
  }
  if (mNPCFlags2 & NPCFLAGS2_SpawnPointBit4) mCollisionAlgorithm = 2;
}

FLOAT AGloamPawn_NPC::GetPawnHeight() const { return CylinderComponent ? 2.f * CylinderComponent->CollisionHeight : 0.f; }

void AGloamPawn_NPC::OnDeadBodyMeshWake(UPrimitiveComponent* _Component, INT _Value) {
  if (!_Component || _Component != Mesh || !IsDead() || _Value >= mDeadBodyImpulseLimit) return;
  USkeletalMeshComponent* Body = Cast<USkeletalMeshComponent>(Mesh);
  UPhysicsAssetInstance* Instance = Body ? Body->PhysicsAssetInstance : nullptr;
  // Only a body whose physics runs in the scene.
  UBOOL bInScene = FALSE;
  if (Instance) for (URB_BodyInstance* Part : Instance->Bodies) {
    if (Part && Part->HasActor()) bInScene = TRUE;
  }
  if (!bInScene) return;
  mDeadBodyImpulseLimit = _Value;
  if (KeepsDeadBodyPhysics()) return;
  // Fully kinematic: the body follows its animation from now on.
  for (URB_BodyInstance* Part : Instance->Bodies) {
    if (Part && Part->HasActor()) Part->SetFixed(TRUE);
  }
}

// -- Dying and dead --------------------------------------------------------------------------------

// The pawn's own smart object holds it; a pawn without one keeps it itself.
UBOOL AGloamPawn_NPC::IsDying() const {
  if (const FGSOPropertyValue* Value = FindOwnBoolProperty(this, TEXT("mIsDying"))) {
    return static_cast<const FGSOPropertyBool*>(Value)->Value;
  }
  return mbIsDying;
}

void AGloamPawn_NPC::SetIsDying(UBOOL _bOn) {
  mbIsDying = _bOn != 0;
  SetOwnBoolProperty(this, TEXT("mIsDying"), _bOn);
  if (_bOn) mShortTimer = mShortTimerReset;
}

void AGloamPawn_NPC::EnterDeadState() {
  if (mShortTimer < 0.f) mShortTimer = mShortTimerReset;
  EnableVision(FALSE);
  EnableHearing(FALSE);
  EnableTouch(FALSE);
  SetOwnBoolProperty(this, TEXT("mIsDead"), TRUE);
  // Its own smart object hears of the death: an override at the body, for its default group.
  if (mSmartObjectComponent && !mSmartObjectComponent->IsPendingKill()) {
    UGloamAIEventOverride* Death = ConstructObject<UGloamAIEventOverride>(this);
    Death->InitEvent(this, DeathOverrideType, Location, mRoomLocation, GetCurrentRoomId());
    FGloamSORequestResult Result;
    mSmartObjectComponent->RequestAIEvent(Death, FALSE, FName(TEXT("Default")), Result);
  }
  SetOverrideState(NPCOVERRIDE_Dead);
  DropProp(0);
  DropProp(1);
  // No takedown of a body: types 0 to 2 off.
  mTakedownEnableMask &= ~0x7u;
  if (mDeferredNotices[0]) {
    mDeferredNotices[0]->Fill(this);
    NotifyPatrolMemberLost(this);
  } else if (mDeferredNotices[1]) {
    mDeferredNotices[1]->Fill(this);
  }
}

// -- Notifies, custom actions and small answers ----------------------------------------------------

void AGloamPawn_NPC::HandleAnimNotifyName(FName _Name) {
  static const FName NAME_TriggerDeath(TEXT("TriggerDeath"));
  static const FName NAME_TriggerRagdoll(TEXT("AITriggerMotorizedRagdoll"));
  static const FName NAME_FingerStarted(TEXT("PointingFinger_Started"));
  static const FName NAME_FingerTurned(TEXT("PointingFinger_Turned"));
  static const FName NAME_FingerFinished(TEXT("PointingFinger_Finished"));
  if (_Name == NAME_TriggerDeath) {
    if (IsDying()) mNPCFlags |= NPCFLAG_DeathTriggered;
  } else if (_Name == NAME_TriggerRagdoll) {
    if (IsDying()) mNPCFlags |= NPCFLAG_MotorizedRagdollTriggered;
  } else if (_Name == NAME_FingerStarted) {
    mNPCFlags &= ~NPCFLAG_PointingFingerTurn;
  } else if (_Name == NAME_FingerTurned) {
    mNPCFlags = (mNPCFlags & ~NPCFLAG_PointingFingerTurn) | NPCFLAG_PointingFingerPoint;
  } else if (_Name == NAME_FingerFinished) {
    mNPCFlags &= ~(NPCFLAG_PointingFingerTurn | NPCFLAG_PointingFingerPoint);
  }
}

UBOOL AGloamPawn_NPC::OnCustomActionEnded(UGloamCustomAction* _Action) {
  if (Super::OnCustomActionEnded(_Action) && mPoseMode == 0) mPoseMode = 1;
  return TRUE;
}

UBOOL AGloamPawn_NPC::IsInOverrideStates(BYTE _State) const {
  switch (_State) {
    case 2:
    case 3:
    case 6:
    case 8:
    case 16:
    case 21:
    case 22: return TRUE;
    default: return FALSE;
  }
}

UBOOL AGloamPawn_NPC::HasClearLineTo(const FVector& _Point, FLOAT _Range, UBOOL _bRequireTrace) {
  if (!_bRequireTrace) return (_Point - Location).SizeSquared() <= _Range * _Range;
  UWorld* World = GetWorld();
  if (!World) return FALSE;
  FCheckResult Hit(1.f);
  return World->SingleLineCheck(Hit, this, _Point, Location, TRACE_World);
}

void AGloamPawn_NPC::DebugAnimationComponent(UBOOL _bOn) {
  if (!mAnimComponent) return;
  if (_bOn) mAnimComponent->mFlags |= 1u << 15;
  else mAnimComponent->mFlags &= ~(1u << 15);
}

void AGloamPawn_NPC::DebugOrientation(UBOOL _bOn) {
  if (!mAnimComponent) return;
  if (_bOn) mAnimComponent->mFlags |= 1u << 16;
  else mAnimComponent->mFlags &= ~(1u << 16);
}

// -- Smart-object interaction physics --------------------------------------------------------------

void AGloamPawn_NPC::OnInteractionStarted(const FGloamSORequestResult& _Result) {
  if (Cast<AGSODoor>(_Result.mObject)) return;
  mSavedPhysics = Physics;
  SetPhysics(PHYS_PushThrough, nullptr, FVector(0.f, 0.f, 1.f));
}

void AGloamPawn_NPC::OnInteractionFailed(const FGloamSORequestResult& _Result) {
  if (_Result.mResultCode != 0 || _Result.mStatus == 1) return;
  mNPCFlags2 |= NPCFLAGS2_PhysicsRestored;
  SetPhysics(static_cast<EPhysics>(mSavedPhysics), nullptr, FVector(0.f, 0.f, 1.f));
}

void AGloamPawn_NPC::OnInteractionCompleted(const FGloamSORequestResult& _Result) {
  if (_Result.mResultCode != 2 || _Result.mStatus == 1) return;
  mNPCFlags2 |= NPCFLAGS2_PhysicsRestored;
  SetPhysics(static_cast<EPhysics>(mSavedPhysics), nullptr, FVector(0.f, 0.f, 1.f));
  // The interaction's sub-tree no longer has to tick while the pawn is out of sight.
  if (USkeletalMeshComponent* Body = Cast<USkeletalMeshComponent>(Mesh)) {
    Body->SetAnimVariableBool(FName(TEXT("SmartObject_ForceSubtreeTicking")), FALSE);
  }
}

// -- Root motion, collision between NPCs, the closest NPC ------------------------------------------

FQuat BlendRootRotationWithIdentity(const FQuat& _Rotation, FLOAT _Weight) {
  const FQuat Identity(0.f, 0.f, 0.f, 1.f);
  // The identity on the rotation's own side of the sphere, so the blend takes the short way.
  const FLOAT Side = (_Rotation | Identity) >= 0.f ? 1.f : -1.f;
  FQuat Blended(_Weight * _Rotation.X, _Weight * _Rotation.Y, _Weight * _Rotation.Z,
                _Weight * _Rotation.W + (1.f - _Weight) * Side);
  const FLOAT SizeSquared = Blended.SizeSquared();
  if (!(SizeSquared > 1e-8f)) return Identity;
  const FLOAT Scale = 1.f / appSqrt(SizeSquared);
  return FQuat(Blended.X * Scale, Blended.Y * Scale, Blended.Z * Scale, Blended.W * Scale);
}

void AGloamPawn_NPC::OnRootMotionExtracted(USkeletalMeshComponent* _Mesh, FLOAT _DeltaSeconds) {
  Super::OnRootMotionExtracted(_Mesh, _DeltaSeconds);
  if (!_Mesh || _Mesh != Mesh || !mAnimComponent) return;
  UGloamNPCAnimComponent* Anim = mAnimComponent;
  // Only a component whose navigation machine runs on a bot takes the root motion; the rotation
  // of any other NPC's animation stays as the animation made it.
  if (!Anim->mStateContext || !Anim->IsStateMachineRunning() || !Anim->GetValidBot()) return;
  Anim->NotifyRootMotion(_Mesh, _Mesh->RootMotionDelta.Rotation.Rotator(), _DeltaSeconds);
  if (_Mesh->IsPendingKill()) return;
  _Mesh->RootMotionDelta.Rotation =
      BlendRootRotationWithIdentity(_Mesh->RootMotionDelta.Rotation, Anim->mTreeValues.StopTurnRootRotationModifier);
}

UBOOL AGloamPawn_NPC::IgnoreBlockingBy(const AActor* _Other) const {
  // Two NPCs that both ignore NPCs walk through each other.
  if (_Other && (mGameActorFlags & ACTORFLAG_IgnoreNPCs) && (_Other->mGameActorFlags & ACTORFLAG_IgnoreNPCs) &&
      _Other->IsA(AGloamPawn_NPC::StaticClass())) {
    return TRUE;
  }
  return Super::IgnoreBlockingBy(_Other);
}

AGloamPawn_NPC* AGloamPawn_NPC::FindClosestNPCTo(AActor* _Object) const {
  if (!_Object || !GCurrentGameInfo || !GCurrentGameInfo->AIManager) return nullptr;
  static const FName NAME_BoneNeck(TEXT("Bone-Neck"));
  FVector Point = _Object->Location;
  if (const APawn* Pawn = Cast<APawn>(_Object)) {
    // Left as it is when the mesh has no such socket.
    if (const USkeletalMeshComponent* Body = Cast<USkeletalMeshComponent>(Pawn->Mesh)) {
      Body->GetSocketWorldLocationAndRotation(NAME_BoneNeck, Point);
    }
  }
  AGloamPawn_NPC* Closest = nullptr;
  FLOAT ClosestDistSquared = 3.4e38f;
  for (APawn* Candidate : GCurrentGameInfo->AIManager->mNPCs) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Candidate);
    if (!NPC || NPC->IsPendingKillActor()) continue;
    const FLOAT DistSquared = (NPC->Location - Point).SizeSquared();
    if (DistSquared < ClosestDistSquared) {
      ClosestDistSquared = DistSquared;
      Closest = NPC;
    }
  }
  return Closest;
}
