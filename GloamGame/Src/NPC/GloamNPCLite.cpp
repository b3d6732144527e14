/*
 * Runs a townsperson that idles, watches or reacts to the hero, answers alerts and hits, and can
 * be dismissed. Spawn data sets up its mesh, animations, voice and senses; Tick then finds its
 * room, advances two animation records and updates the state machine. The machine calls UpdateFSM,
 * which plays animations from the current pose, and AnimEndNotify asks for the next state when one
 * ends. Townspeople of one spawner link to the first in its list to share state changes, picks and
 * noticing the hero. Records keep the spawner's name, so that its spawn data can be found again.
 */
#include "GloamNPCLite.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamAIAlertManager.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAudioDevice.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamMathHelpers.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamRagdollComponent.h"
#include "GloamSeqEvt_NPCEvents.h"
#include "GloamSoundManager.h"
#include "GloamSurfaceTypes.h"
#include "KynapseObstacleComponent.h"
#include "UnAkAudioDevice.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnController.h"
#include "UnRandom.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointAttribute_SpawnPoint.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_STRUCT(FGloamNPCLiteRecord, GloamGame) {
  PROPERTY(Flags);
  PROPERTY(Location);
  PROPERTY(Rotation);
  PROPERTY_INT(ExtraBlock0);
  PROPERTY_INT(ExtraBlock1);
  PROPERTY(SkeletalMeshComponentRecord);
  PROPERTY(SkeletalMeshPath);
  PROPERTY(PhysicsAssetPath);
  PROPERTY(SpawnedBoneTransforms);
  PROPERTY(SpawnFlags);
  PROPERTY(SpawnerName);
  PROPERTY_INT(LiteWord);
}

IMPLEMENT_STRUCT(FGloamNPCLiteNodeRecord, GloamGame) {
  PROPERTY(Anim);
  PROPERTY(Rate);
  PROPERTY(BlendIn);
  PROPERTY(BlendOut);
  PROPERTY(StartPosition);
  PROPERTY(Position);
  PROPERTY(Length);
  PROPERTY_BOOL(bLoop);
  PROPERTY_BOOL(bPlaying);
  PROPERTY_INT(RequestBits);
}

IMPLEMENT_STRUCT(FGloamNPCLiteProp, GloamGame) {
  PROPERTY_INT(Keys);
  PROPERTY(Mesh);
  PROPERTY(Component);
}

IMPLEMENT_CLASS(UGloamNPCLiteBarkRequest) {
  PROPERTY(mKind);
  PROPERTY(mPriority);
  PROPERTY(mAlertKind);
  PROPERTY(mSoundProperties);
}

IMPLEMENT_CLASS(AGloamNPCLite) {
  IMPLEMENTS(IGloamFSMInterface);
  IMPLEMENTS(IGloamHitReactionSystemInterface);
  IMPLEMENTS(IGloamBarkRequesterInterface);
  IMPLEMENTS(IGloamBarkListenerInterface);
  IMPLEMENTS(IGloamAIInitializedActorInterface);
  PROPERTY(StateMachine, CPF_Transient);
  PROPERTY(SkinningDefinition, CPF_Transient);
  PROPERTY(AnimationDefinition, CPF_Transient);
  PROPERTY_INT(LiteFlags, CPF_Transient);
  PROPERTY(BarkKind, CPF_Edit);
  PROPERTY(PoseIndex, CPF_Transient);
  PROPERTY(LastActionAnim, CPF_Transient);
  PROPERTY(LastPick5, CPF_Transient);
  PROPERTY(LastPick7, CPF_Transient);
  PROPERTY(LastPick4, CPF_Transient);
  PROPERTY(Timer, CPF_Transient);
  PROPERTY(RoomId, CPF_Transient);
  PROPERTY(Room, CPF_Transient);
  PROPERTY(ObstacleComponent);
  PROPERTY(Guid);
  PROPERTY(CurrentBark, CPF_Transient);
  PROPERTY(BarkVoice, CPF_Transient);
  PROPERTY(Ragdoll);
  PROPERTY(Publisher, CPF_Transient);
  PROPERTY(AttachedProps, CPF_Transient);
  PROPERTY(RuntimeGuid, CPF_Transient);
  PROPERTY(SpawnerName);
  PROPERTY(Spawner, CPF_Transient);
  PROPERTY(SpawnPoint, CPF_Transient);
  PROPERTY(fIdleMinTime);
  PROPERTY(fIdleMaxTime);
  PROPERTY(fNoticeRadius);
  PROPERTY(fNoticeAngle);
  PROPERTY(fVariationThreshold);
  PROPERTY(fAlertTimeScale);
  PROPERTY(fSightRange, CPF_Edit);
  PROPERTY(fSightAngle, CPF_Edit);
  PROPERTY(GroupLink, CPF_Transient);
  PROPERTY(SharedPickIndex, CPF_Transient);
  PROPERTY(InitListeners, CPF_Transient);
  PROPERTY(ActionNode, CPF_Transient);
  PROPERTY(AdditiveNode, CPF_Transient);
  PROPERTY(mHearingRange, CPF_Edit);
  PROPERTY(mPendingStimuli, CPF_Transient);
  PROPERTY_BOOL(mbCueRequestRunning, CPF_Transient);
  PROPERTY(mCueRequest, CPF_Transient);
  PROPERTY(mCueRequestObject, CPF_Transient);
  INNER_STRUCT(PersistentRecord, FGloamNPCLiteRecord);
  INNER_STRUCT(CheckpointRecord, FGloamNPCLiteRecord);
  // EnsureStateMachine binds this function by its name, so the registration and that string have
  // to change together.
  NATIVE(SyncGroupState);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
  NATIVE(CreatePersistentRecord);
  NATIVE(ApplyPersistentRecord);
}

FName NPCLiteActionNodeName() { return FName(TEXT("//ActionBlendNode")); }
FName NPCLiteAdditiveNodeName() { return FName(TEXT("//AdditiveBlendNode")); }
FName NPCLiteAdditiveWeightName() { return FName(TEXT("NPCLite_fAdditiveWeight")); }

namespace {

// Null while no game info exists; callers test the result.
UGloamAIManager* GetAIManager() { return GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr; }

UBOOL IsLiveLite(const AGloamNPCLite* _Lite) { return _Lite && !_Lite->IsPendingKillActor(); }

// Blend times of the full-body node, and the play-request bit its record carries.
constexpr FLOAT ActionBlendTime = 0.2f;
constexpr DWORD NodePlayRequest = 1u << 0;
// The dismissal bark: its kind, priority and hearing radius.
constexpr BYTE DismissBarkKind = 4;
constexpr BYTE DismissBarkPriority = 5;
constexpr FLOAT DismissBarkRadius = 500.f;
constexpr BYTE WideBarkKind = 15;
constexpr FLOAT WideBarkDefaultRadius = 1250.f;
// What the animation control is told when it has nothing to dismiss with.
constexpr FLOAT DismissStopTime = 0.1f;
// Unseen this long (seconds), a light NPC with a pick made skips its pose.
constexpr FLOAT SkeletonSkipTime = 0.1f;
// How far below its feet the surface effects look.
constexpr FLOAT SurfaceCheckDistance = 90.f;
// The switch group the skinning's sound name sets on the actor (the full NPCs' own).
constexpr DWORD LiteSkinningSwitchGroup = 0xBF3B55DDu;
// The stimulus its barks raise with the alert manager.
constexpr BYTE BarkStimulusType = 7;

}  // namespace

AGloamNPCLite::AGloamNPCLite() {
  // A townsperson stands in nobody's way and hides nothing from anyone's sight.
  bCollideActors = 0;
  bBlockActors = 0;
}

void AGloamNPCLite::PostInitProperties() {
  Super::PostInitProperties();
  // Class defaults and archetypes get no publisher or ragdoll of their own, and an object that
  // already has a publisher is left as it is.
  if (HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject) || Publisher) return;
  // On the NPCs' news, as the full NPCs' publisher: a subscription to it enables it.
  Publisher = ConstructObject<UBroadcastPublisher>(this);
  Publisher->SetChannel(BROADCAST_NPCNews);
  // Every townsperson has a body that hits can push: a spawn template's would be shared.
  if (!Ragdoll) Ragdoll = ConstructObject<UGloamRagdollComponent>(this);
}

// == Engine hooks =====================================================================================

UBOOL AGloamNPCLite::ReconnectToSpawner() {
  // A skinning definition means InitFromSpawnData has already run with one, so setting up again is
  // skipped.
  if (SkinningDefinition) return TRUE;
  AWaypointNPCSpawnerLite* Found = nullptr;
  if (SpawnerName != NAME_None) {
    for (TObjectIterator<AWaypointNPCSpawnerLite> It; It; ++It) {
      // Goes by name, since that is what the record stores, and passes over templates and spawners
      // about to be destroyed.
      if (It->GetFName() == SpawnerName && !It->IsTemplate() && !It->IsPendingKillActor()) {
        Found = *It;
        break;
      }
    }
  }
  UWaypointAttribute_SpawnPointNPCLite* Data = Found ? Cast<UWaypointAttribute_SpawnPointNPCLite>(Found->FindSpawnPoint()) : nullptr;
  if (Data) {
    InitFromSpawnData(Data);
    return SkinningDefinition != nullptr;
  }
  // Without spawn data no animation is set up, so the additive layer is turned off.
  SetAdditiveWeight(0.f);
  return FALSE;
}

// Takes over the persistence Guid of an owning spawner, if there is one, then enters the manager's
// list of light NPCs.
void AGloamNPCLite::RegisterWithSpawner() {
  if (const auto* Owning = Cast<AWaypointNPCSpawnerLite>(Owner)) {
    if (const FGuid* SpawnerGuid = const_cast<AWaypointNPCSpawnerLite*>(Owning)->GetPersistenceGuid()) Guid = *SpawnerGuid;
  }
  if (UGloamAIManager* Manager = GetAIManager()) Manager->RegisterNPCLite(this);
}

// A template has no identity to save under.
FGuid* AGloamNPCLite::GetPersistenceGuid() { return IsTemplate() ? nullptr : &Guid; }

void AGloamNPCLite::PreBeginPlay() {
  // Comes before the validity test below, because this is where the Guid may be filled in.
  RegisterWithSpawner();
  Super::PreBeginPlay();
  if (UGloamAIManager* Manager = GetAIManager(); Manager && Guid.IsValid()) Manager->RegisterAIActor(this);
  if (StateMachine) StateMachine->SetNextState(StateMachine->mCurrentState, TRUE);
  // New each time play begins, whereas Guid is the one that persistence goes by.
  RuntimeGuid = appCreateGuid();
  // Not a pawn, it names the ragdoll its mesh and collision itself once the component is set up.
  if (Ragdoll && GetWorld()) {
    if (!Ragdoll->IsAttached()) AttachComponent(Ragdoll);
    Ragdoll->SetMeshes(SkeletalMeshComponent, CollisionComponent);
  }
}

void AGloamNPCLite::PostBeginPlay() {
  Super::PostBeginPlay();
  // Queues the actor for initialization; the queue asks IsReadyForInitialization, which then tells
  // the listeners.
  AController::AddPendingInitialization(this);
}

UBOOL AGloamNPCLite::IsReadyForInitialization() {
  if (!Super::IsReadyForInitialization()) return FALSE;
  // Answering TRUE has a side effect: the init listeners are called on the way.
  CallInitListeners();
  return TRUE;
}

UBOOL AGloamNPCLite::ShouldUpdateSkeleton() const {
  const UWorld* World = GetWorld();
  const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  const FLOAT Now = Info ? Info->TimeSeconds : 0.f;
  // Last drawn at 12.0 and asked at 12.25, the gap of 0.25 is above 0.1 and the pose is skipped.
  // While SharedPickIndex is still -1 the pose goes on being updated even unseen, so the body gets
  // a first pose.
  if (Now - LastRenderTime > SkeletonSkipTime && SharedPickIndex != -1) return FALSE;
  return Super::ShouldUpdateSkeleton();
}

UBOOL AGloamNPCLite::Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) {
  const UBOOL bResult = Super::Tick(_DeltaSeconds, _TickType);
  // Once dismissed, nothing below runs: the animation records stop advancing and send no more end
  // notifications.
  if (IsDismissed() || IsPendingKillActor()) return bResult;
  // Repeated each tick until a room is found; JoinRoom then sets RoomId and ends the search.
  if (RoomId == -1) {
    UBOOL bFound = FALSE;
    FVector Where;
    INT Id = GetRoomIDAtLocation(Location, bFound, Where);
    if (Id == -1) {
      const auto* Cylinder = Cast<UCylinderComponent>(CollisionComponent);
      const FLOAT Height = Cylinder ? Cylinder->CollisionHeight : 0.f;
      // The second try looks lower, by 0.4 of the cylinder's height value: 32 units for a height
      // of 80.
      Id = GetRoomIDAtLocation(Location - FVector(0.f, 0.f, 0.4f * Height), bFound, Where);
    }
    if (Id != -1) JoinRoom(Id);
  }
  // Links to the first in the spawner's list. For that first one the link is itself, which
  // NoticesHero allows for.
  if (!GroupLink && Spawner && Spawner->mSpawnedNPCLites.Num() > 0) GroupLink = Spawner->mSpawnedNPCLites(0);
  // Most frames neither node plays.
  if (AdditiveNode.bPlaying) AdvanceNode(AdditiveNode, _DeltaSeconds);
  if (ActionNode.bPlaying) AdvanceNode(ActionNode, _DeltaSeconds);
  // Comes after the nodes, so that an animation ending in this frame has already asked for its
  // next state.
  if (StateMachine && !IsDismissed()) StateMachine->Update(_DeltaSeconds);
  return bResult;
}

void AGloamNPCLite::AdvanceNode(FGloamNPCLiteNodeRecord& _Node, FLOAT _DeltaSeconds) {
  // The length test also protects the loop below, which would never end with a length of zero.
  if (!_Node.bPlaying || _Node.Length <= 0.f) return;
  _Node.Position += _DeltaSeconds * _Node.Rate;
  if (_Node.Position < _Node.Length) return;
  if (_Node.bLoop) {
    while (_Node.Position >= _Node.Length) _Node.Position -= _Node.Length;
    // Sent once per call, however many times the position wrapped. With a length of 2, a position
    // of 2.2 goes on at 0.2.
    AnimEndNotify(_Node.Anim, TRUE);
    return;
  }
  _Node.Position = _Node.Length;
  // Cleared before the notification, because AnimEndNotify drops the additive weight for a node
  // that has stopped, and because the notification may start the node again.
  _Node.bPlaying = 0;
  AnimEndNotify(_Node.Anim, FALSE);
}

void AGloamNPCLite::PostScriptDestroyed() {
  InitListeners.Empty();
  // Cancels pending barks first, as they name this actor as requester and listener.
  if (GCurrentGameInfo && GCurrentGameInfo->BarkManager) GCurrentGameInfo->BarkManager->CancelRequestsOf(this);
  if (UGloamAIManager* Manager = GetAIManager()) {
    Manager->UnregisterAIActor(this);
    Manager->UnregisterNPCLite(this);
    // UnregisterDismissed has already taken it off the dismissed list when the flag is set, so it
    // is removed here just in the other case.
    if (IsDismissed() && !(LiteFlags & LITEFLAG_DismissedUnregistered)) Manager->RemoveDismissedNPCLite(this);
  }
  // Needs RoomId, which it resets itself, to take the actor out of the right room.
  LeaveRoom();
  CurrentBark = nullptr;
  BarkVoice = nullptr;
  // The spawner must drop its entry before the pointer to it is cleared.
  if (Spawner) Spawner->RemoveSpawnedNPCLite(this);
  Spawner = nullptr;
  SpawnPoint = nullptr;
  Super::PostScriptDestroyed();
}

// == Records ==========================================================================================

void AGloamNPCLite::CreatePersistentRecord(FGloamNPCLiteRecord& _Record) {
  Super::CreatePersistentRecord(_Record);
  _Record.SpawnerName = SpawnerName;
  if (LiteFlags & LITEFLAG_Dismissed) _Record.Flags |= FGloamNPCLiteRecord::Flag_Dismissed;
  else _Record.Flags &= ~FGloamNPCLiteRecord::Flag_Dismissed;
  // Rewrites bit 0 and keeps the others: a word of 6 becomes 7 when the dismissed one has been
  // unregistered.
  _Record.LiteWord = (_Record.LiteWord & ~1u) | ((LiteFlags & LITEFLAG_DismissedUnregistered) ? 1u : 0u);
}

void AGloamNPCLite::ApplyPersistentRecord(FGloamNPCLiteRecord& _Record) {
  Super::ApplyPersistentRecord(_Record);
  SpawnerName = _Record.SpawnerName;
  // A stored dismissal comes back as WasDismissed, not as Dismissed: InitFromSpawnData decides
  // from the spawn flags whether to play it again. Both flags must be in place before the
  // reconnect below, which can lead there.
  LiteFlags = (_Record.Flags & FGloamNPCLiteRecord::Flag_Dismissed) ? (LiteFlags | LITEFLAG_WasDismissed)
                                                                    : (LiteFlags & ~LITEFLAG_WasDismissed);
  LiteFlags = (_Record.LiteWord & 1u) ? (LiteFlags | LITEFLAG_DismissedUnregistered)
                                      : (LiteFlags & ~LITEFLAG_DismissedUnregistered);
  // Made again from its record: it finds its spawner and is set up from its spawn data.
  ReconnectToSpawner();
}

// Checkpoints hold the same data as persistent records, so both directions forward to those
// methods.
void AGloamNPCLite::CreateCheckpointRecord(FGloamNPCLiteRecord& _Record) { CreatePersistentRecord(_Record); }

void AGloamNPCLite::ApplyCheckpointRecord(FGloamNPCLiteRecord& _Record) { ApplyPersistentRecord(_Record); }

// == Spawning =========================================================================================

void AGloamNPCLite::EnsureStateMachine() {
  // Safe to call again: an existing machine keeps its state and its binding.
  if (StateMachine) return;
  StateMachine = ConstructObject<UGloamFSM>(this);
  StateMachine->mOwner = TScriptInterface<IGloamFSMInterface>(this);
  StateMachine->__OnStateChanged__Delegate.Bind(this, FName(TEXT("SyncGroupState")));
}

// Sets the townsperson up from its spawn point, when spawned or when restored from a record. The
// order matters in places: the machine must exist before a state is requested, and the pose must
// be found before Idle or Dismiss picks an animation from it.
void AGloamNPCLite::InitFromSpawnData(UWaypointAttribute_SpawnPointNPCLite* _SpawnData) {
  if (!_SpawnData) {
    EnsureStateMachine();
    // With no data it rests in the None state, in which hits are refused.
    StateMachine->SetNextState(LITESTATE_None, FALSE);
    return;
  }
  SpawnPoint = _SpawnData;
  Spawner = Cast<AWaypointNPCSpawnerLite>(_SpawnData->GetOwnerSpawner());
  // Kept for the record, so that ReconnectToSpawner can find this spawner by name.
  if (Spawner) SpawnerName = Spawner->GetFName();
  if (UGloamAIManager* Manager = GetAIManager()) Manager->RegisterAIActor(this);

  EnsureStateMachine();

  SkinningDefinition = _SpawnData->mSkinningDefinition;
  AnimationDefinition = Cast<UGloamNPCAnimationDefinitionLite>(_SpawnData->mAnimationDefinition);
  if (USkeletalMeshComponent* Mesh = SkeletalMeshComponent) {
    if (SkinningDefinition) {
      // Each asset replaces the component's own when the definition names one; otherwise the
      // component keeps what it has.
      if (SkinningDefinition->mDefaultSkeletalMesh) Mesh->SetSkeletalMesh(SkinningDefinition->mDefaultSkeletalMesh);
      if (SkinningDefinition->mDefaultPhysicsAsset) Mesh->PhysicsAsset = SkinningDefinition->mDefaultPhysicsAsset;
      if (SkinningDefinition->mAnimTree) Mesh->SetAnimTreeTemplate(SkinningDefinition->mAnimTree);
    }
    if (AnimationDefinition) {
      // Works on a copy that starts with the sets already there, adds the new ones without
      // duplicates, and hands the whole list over at once.
      TArray<UAnimSet*> Sets = Mesh->AnimSets;
      for (UAnimSet* Set : AnimationDefinition->mAnimSets) {
        if (Set) Sets.AddUniqueItem(Set);
      }
      Mesh->SetAnimSets(Sets);
    }
  }

  if (_SpawnData->mVoiceSet) {
    BarkVoice = ConstructObject<UGloamBarkVoice>(this);
    BarkVoice->AppendObjectNameToList(_SpawnData->mVoiceSet);
    // The pitch exists on the full skinning definition, so a lighter one leaves the voice's
    // default.
    if (const auto* Full = Cast<UGloamNPCSkinningDefinition>(SkinningDefinition)) BarkVoice->mPitch = Full->mVoicePitch;
  }

  // Stays -1 when no entry has the spawn point's key, and GetPoseList then returns no list. With
  // duplicate keys the first entry wins.
  PoseIndex = -1;
  if (AnimationDefinition) {
    for (INT Index = 0; Index < AnimationDefinition->mPoseEntries.Num(); ++Index) {
      if (AnimationDefinition->mPoseEntries(Index).mPoseKey == _SpawnData->mPoseKey) {
        PoseIndex = Index;
        break;
      }
    }
  }
  // No pick made yet: PickAnim and ShouldUpdateSkeleton both test for this.
  SharedPickIndex = -1;

  // A radius alone is enough to create the component, but bit 0 decides whether it is enabled:
  // radius 50 with flags 0 gives a disabled obstacle.
  if (_SpawnData->mObstacleRadius > 0.f || (_SpawnData->mObstacleFlags & 1u)) {
    if (!ObstacleComponent) {
      ObstacleComponent = ConstructObject<UKynapseObstacleComponent>(this);
      AttachComponent(ObstacleComponent);
    }
    ObstacleComponent->mCylinderRadius = _SpawnData->mObstacleRadius;
    ObstacleComponent->SetObstacleEnabled((_SpawnData->mObstacleFlags & 1u) != 0);
  }

  if (AnimationDefinition) {
    fIdleMinTime = AnimationDefinition->fIdleMinTime;
    fIdleMaxTime = AnimationDefinition->fIdleMaxTime;
    fVariationThreshold = AnimationDefinition->fVariationThreshold;
  }
  // Scaled to the units of actor locations: a setting of 3 becomes a radius of 300.
  fNoticeRadius = _SpawnData->mNoticeRadius * 100.f;
  fNoticeAngle = _SpawnData->mNoticeAngle;
  fSightRange = _SpawnData->mSightRange;
  fSightAngle = _SpawnData->mSightAngle;
  fAlertTimeScale = 1.f;
  LiteFlags = (_SpawnData->mSpawnFlags & LITESPAWN_Blind) ? (LiteFlags | LITEFLAG_Blind) : (LiteFlags & ~LITEFLAG_Blind);

  // A dismissal from an earlier life is repeated if the spawn point asks for it; otherwise the
  // townsperson starts over in Idle.
  if ((LiteFlags & LITEFLAG_WasDismissed) && (_SpawnData->mSpawnFlags & LITESPAWN_ReplayDismissal)) {
    // One that had been unregistered stays off the manager's dismissed list.
    Dismiss(!(LiteFlags & LITEFLAG_DismissedUnregistered));
  } else {
    StateMachine->SetNextState(LITESTATE_Idle, FALSE);
  }

  if (Spawner) {
    // A spawner without a room passes -1, which JoinRoom ignores, and Tick looks for the room
    // later.
    JoinRoom(Spawner->mRoomId);
    Spawner->AddSpawnedNPCLite(this);
    if (Spawner->mLightEnvironment && SkeletalMeshComponent) {
      SkeletalMeshComponent->SetLightEnvironment(Spawner->mLightEnvironment);
    }
  }
  const FString SoundName = SkinningDefinition ? SkinningDefinition->mSoundName : FString();
  UGloamAudioDevice::SetActorSwitch(this, LiteSkinningSwitchGroup, UAkAudioDevice::GetIDFromString(SoundName), NAME_None);
}

// == States ===========================================================================================

INT AGloamNPCLite::GetLiteState() const { return StateMachine ? StateMachine->mCurrentState : LITESTATE_None; }

// The entry point for requests from the group. A dismissed townsperson ignores them, and a request
// to dismiss is remembered in LeavesAfterHit so that SyncGroupState does not call it back to
// Reacting.
void AGloamNPCLite::RequestLiteState(INT _State) {
  if (!StateMachine || IsDismissed()) return;
  if (_State == LITESTATE_Dismissed) LiteFlags |= LITEFLAG_LeavesAfterHit;
  StateMachine->SetNextState(_State, FALSE);
}

UBOOL AGloamNPCLite::IsRoomAlerted() const { return Room && Room->mIsAlerted; }

// A townsperson's draws only dress the scene: they come from the ambient stream, never from the
// game's, so that the guards' chances stay what they were without townspeople.
FLOAT AGloamNPCLite::RandomFraction() { return AmbientFrand(); }

// Shared by Idle and Variation. An alert in the room comes before noticing the hero; TRUE means
// that a state change has been requested.
UBOOL AGloamNPCLite::UpdateWatchfulIdle() {
  if (IsRoomAlerted()) {
    StateMachine->SetNextState(LITESTATE_Alerted, FALSE);
    return TRUE;
  }
  if (!NoticesHero()) return FALSE;
  // One that has reacted before goes straight back to Reacting, without the draw below.
  if (LiteFlags & LITEFLAG_HasReacted) {
    StateMachine->SetNextState(LITESTATE_Reacting, FALSE);
  } else {
    // A threshold that every percent passes (or none does) draws nothing.
    const INT Percent = fVariationThreshold <= 0.f ? 0 : (fVariationThreshold > 99.f ? 99 : AmbientRand() % 100);
    // With a threshold of 30, a percent from 0 to 29 leads to Reaction and 30 to 99 to Watching. A
    // threshold of 0 or less gives Watching, one above 99 gives Reaction.
    StateMachine->SetNextState((FLOAT)Percent >= fVariationThreshold ? LITESTATE_Watching : LITESTATE_Reaction, FALSE);
  }
  return TRUE;
}

// Called by the state machine for entering, updating and leaving a state. Each state is reported
// as handled, the unknown ones included.
UBOOL AGloamNPCLite::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  // Only entering a state plays its idle: the update of every frame looks nothing up.
  auto FirstIdle = [this] {
    const TArray<FName>* Idles = GetPoseList(LITELIST_Idle);
    return Idles && Idles->Num() > 0 ? (*Idles)(0) : FName();
  };
  switch (_State) {
    case LITESTATE_Idle:
      if (_Kind == GloamFSMCall_Enter) {
        PlayLiteAnim(FirstIdle(), TRUE, FALSE);
        // A range of one value draws nothing.
        Timer = fIdleMaxTime > fIdleMinTime ? fIdleMinTime + RandomFraction() * (fIdleMaxTime - fIdleMinTime) : fIdleMinTime;
      } else if (_Kind == GloamFSMCall_Update) {
        // Counts down here, but the change to Variation is made by AnimEndNotify, so the idle is
        // not cut off in the middle.
        if (!UpdateWatchfulIdle()) Timer -= _DeltaTime;
      }
      return TRUE;
    case LITESTATE_Variation:
      // Draws from the idle list and plays it once; its end brings Idle back through
      // AnimEndNotify.
      if (_Kind == GloamFSMCall_Enter) PlayPick(LITELIST_Idle, FALSE, FALSE, FALSE, nullptr);
      else if (_Kind == GloamFSMCall_Update) UpdateWatchfulIdle();
      return TRUE;
    case LITESTATE_Watching:
      if (_Kind == GloamFSMCall_Enter) {
        PlayLiteAnim(FirstIdle(), TRUE, FALSE);
        FireLiteEvent(LITESTATE_Watching);
      } else if (_Kind == GloamFSMCall_Update) {
        // Ends when the room is alerted or the hero is no longer noticed, not when its looping
        // idle wraps.
        if (IsRoomAlerted()) StateMachine->SetNextState(LITESTATE_Alerted, FALSE);
        else if (!NoticesHero()) StateMachine->SetNextState(LITESTATE_Idle, FALSE);
      }
      return TRUE;
    case LITESTATE_Reaction:
      if (_Kind == GloamFSMCall_Enter) {
        // With nothing to play there would be no end notification to leave the state by, so it
        // moves on to Watching at once. Run does the same.
        if (!PlayPick(LITELIST_Reaction, FALSE, FALSE, TRUE, &LastPick4)) StateMachine->SetNextState(LITESTATE_Watching, FALSE);
        FireLiteEvent(LITESTATE_Reaction);
      }
      return TRUE;
    case LITESTATE_Run:
      if (_Kind == GloamFSMCall_Enter) {
        if (!PlayPick(LITELIST_Variation, FALSE, FALSE, TRUE, &LastPick5)) StateMachine->SetNextState(LITESTATE_Watching, FALSE);
        FireLiteEvent(LITESTATE_Run);
      }
      return TRUE;
    case LITESTATE_Alerted:
      if (_Kind == GloamFSMCall_Enter) {
        // Waits a random part of fAlertTimeScale before reacting, so that people in one alerted
        // room do not all start together. With the scale of 1 set at spawn, the wait is under
        // about a second.
        Timer = RandomFraction() * fAlertTimeScale;
        PlayLiteAnim(FirstIdle(), TRUE, FALSE);
      } else if (_Kind == GloamFSMCall_Update) {
        Timer -= _DeltaTime;
        if (Timer <= 0.f) StateMachine->SetNextState(LITESTATE_Reacting, FALSE);
      } else {
        // Leaves no negative timer behind for AnimEndNotify, which takes one as the sign to start
        // a variation.
        Timer = 0.f;
      }
      return TRUE;
    case LITESTATE_Reacting:
      if (_Kind == GloamFSMCall_Enter) {
        // HasReacted outlasts this state and shortens the next reaction; InReacting is taken off
        // again on leaving.
        LiteFlags |= LITEFLAG_InReacting | LITEFLAG_HasReacted;
        Timer = RandomFraction() * fAlertTimeScale;
        PlayPick(LITELIST_Loop, TRUE, FALSE, TRUE, &LastPick7);
        FireLiteEvent(LITESTATE_Reacting);
      } else if (_Kind == GloamFSMCall_Update) {
        // The timer stands still while the room is alerted, the group's first one is dismissed or
        // the hero is noticed. It resumes from where it stopped: with 0.4 left, calm has to last
        // 0.4 seconds in total.
        const UBOOL bHeld = IsRoomAlerted() || (GroupLink && GroupLink->IsDismissed()) || NoticesHero();
        if (!bHeld) {
          Timer -= _DeltaTime;
          if (Timer <= 0.f) StateMachine->SetNextState(LITESTATE_Idle, FALSE);
        }
      } else {
        LiteFlags &= ~LITEFLAG_InReacting;
        Timer = 0.f;
      }
      return TRUE;
    case LITESTATE_Dismissed:
      // Dismiss does all the work on entry, so updates have nothing to do.
      if (_Kind == GloamFSMCall_Enter) Dismiss(TRUE);
      return TRUE;
    default:
      return TRUE;
  }
}

void AGloamNPCLite::AnimEndNotify(FName _Anim, UBOOL _bLoop) {
  // A finished additive animation would go on adding its last pose, so its weight goes to zero.
  // The stopped test spares one that has been started again under the same name.
  if (!_bLoop && AdditiveNode.Anim == _Anim && _Anim != NAME_None && !AdditiveNode.bPlaying) SetAdditiveWeight(0.f);
  if (!StateMachine) return;
  switch (StateMachine->mCurrentState) {
    case LITESTATE_Idle:
          // Tested when the idle loop wraps: with loops ending at 3, 6 and 9 seconds and a timer
          // of 7, the variation starts at 9.
          if (Timer < 0.f) {
        StateMachine->SetNextState(LITESTATE_Variation, FALSE);
        Timer = 0.f;
      }
      // The idle is started directly and not through PickAnim, so its index, 0, is recorded here.
      // From then on an unseen skeleton may be skipped.
      SharedPickIndex = 0;
      break;
    case LITESTATE_Variation:
    case LITESTATE_Run:
      StateMachine->SetNextState(LITESTATE_Idle, FALSE);
      break;
    case LITESTATE_Reaction:
      StateMachine->SetNextState(LITESTATE_Watching, FALSE);
      break;
    default:
      break;
  }
}

// Passes a state change on to the linked townsperson. It needs a live link whose own link is also
// alive and not dismissed.
void AGloamNPCLite::SyncGroupState(INT _State) {
  AGloamNPCLite* Link = GroupLink;
  AGloamNPCLite* First = Link ? Link->GroupLink : nullptr;
  if (!IsLiveLite(Link) || !IsLiveLite(First) || First->IsDismissed()) return;
  // Relies on the order of the state values: each one from Variation to Reacting is passed on.
  if (_State >= LITESTATE_Variation && _State <= LITESTATE_Reacting) {
    // Makes PickAnim use the shared index in place of a draw, so that the group's choices match.
    Link->LiteFlags |= LITEFLAG_SharedPick;
    Link->SharedPickIndex = First->SharedPickIndex;
    Link->RequestLiteState(_State);
  } else if (_State == LITESTATE_Dismissed && !(Link->LiteFlags & LITEFLAG_LeavesAfterHit)) {
    Link->RequestLiteState(LITESTATE_Reacting);
  }
}

// Puts the townsperson in its final pose, raises the flag that refuses later requests, tells the
// level events and, if it can, barks. The flag to keep it registered decides whether the manager
// lists it as dismissed.
void AGloamNPCLite::Dismiss(UBOOL _bKeepRegistered) {
  // Starting at the end shows the last frame right away, with no fall or exit played.
  if (!PlayPick(LITELIST_Dismiss, FALSE, TRUE, FALSE, nullptr)) {
    // Nothing to leave with: the body stops where it is.
    ActionNode.bPlaying = 0;
    ActionNode.BlendOut = DismissStopTime;
    if (SkeletalMeshComponent) SkeletalMeshComponent->StopAnim(NPCLiteActionNodeName());
  }
  LiteFlags |= LITEFLAG_Dismissed;
  if (_bKeepRegistered) {
    LiteFlags &= ~LITEFLAG_DismissedUnregistered;
    if (UGloamAIManager* Manager = GetAIManager()) Manager->AddDismissedNPCLite(this);
  }
  FireLiteEvent(LITESTATE_Dismissed);
  // Without a voice, or with an earlier bark still unfinished, it leaves silently.
  if (CanBarkKind(DismissBarkKind)) {
    auto* Request = ConstructObject<UGloamNPCLiteBarkRequest>(this);
    Request->mKind = DismissBarkKind;
    Request->mPriority = DismissBarkPriority;
    Request->SetRequester(this);
    Request->SetListener(this);
    Request->mSoundProperties = ConstructObject<UGloamSoundProperties>(Request);
    FLOAT Radius = DismissBarkRadius;
    if (BarkKind == WideBarkKind) {
      const UGloamAIManager* Manager = GetAIManager();
      // The wide kind takes the manager's radius when that is above zero and 1250 otherwise; the
      // other kinds keep 500.
      Radius = Manager && Manager->mNPCLiteBarkRadius > 0.f ? Manager->mNPCLiteBarkRadius : WideBarkDefaultRadius;
    }
    Request->mSoundProperties->mRadius = Radius;
    Request->mSoundProperties->mFlags = FSoundEventRecord::FLAG_DebugDraw;
    Request->mSoundProperties->mExtraValue = BarkStimulusType;
    // Held from before the submission, so that CanBark answers FALSE until this request has
    // finished.
    CurrentBark = Request;
    Request->Submit();
  }
  // The one who has left should no longer stand in the way as a navigation obstacle.
  if (ObstacleComponent) ObstacleComponent->SetObstacleEnabled(FALSE);
}

void AGloamNPCLite::UnregisterDismissed() {
  // The flag is saved in the record and also keeps PostScriptDestroyed from removing the entry a
  // second time.
  LiteFlags |= LITEFLAG_DismissedUnregistered;
  if (UGloamAIManager* Manager = GetAIManager()) Manager->RemoveDismissedNPCLite(this);
}

// == Animation ========================================================================================

const TArray<FName>* AGloamNPCLite::GetPoseList(INT _List) const {
  // No pose (-1 included) plays nothing: the states fall back.
  if (!AnimationDefinition || PoseIndex < 0 || PoseIndex >= AnimationDefinition->mPoseEntries.Num()) return nullptr;
  // The lists returned belong to the animation definition, which townspeople can share, so they
  // are read-only here.
  const FGloamNPCLitePoseEntry& Pose = AnimationDefinition->mPoseEntries(PoseIndex);
  switch (_List) {
    case LITELIST_Idle: return &Pose.mIdleAnims;
    case LITELIST_Variation: return &Pose.mVariationAnims;
    case LITELIST_Reaction: return &Pose.mReactionAnims;
    case LITELIST_Loop: return &Pose.mLoopAnims;
    case LITELIST_Dismiss: return &Pose.mDismissAnims;
    default: return nullptr;
  }
}

// Chooses an animation and leaves its index in SharedPickIndex, where the group can take it over.
// An empty or missing list gives NAME_None.
FName AGloamNPCLite::PickAnim(INT _List, UBOOL _bAvoidRepeat, INT* _InOutLastPick) {
  const TArray<FName>* List = GetPoseList(_List);
  const INT Count = List ? List->Num() : 0;
  if (Count <= 0) return FName();
  INT Index;
  if (LiteFlags & LITEFLAG_SharedPick) {
    // No pick shared yet (-1 after spawn): nothing plays and the state falls back.
    if (SharedPickIndex < 0) return FName();
    // Lists can differ in length, so the index wraps: 5 in a list of 3 becomes 2. Avoiding repeats
    // is left out here, as it would break the match.
    Index = SharedPickIndex % Count;
  } else {
    // One to choose from: no draw.
    Index = Count > 1 ? AmbientRand() % Count : 0;
    // A repeat moves on to the next entry without a second draw: 2 again in a list of 3 becomes 0.
    if (_bAvoidRepeat && _InOutLastPick && Count > 1 && Index == *_InOutLastPick) Index = (Index + 1) % Count;
  }
  if (_InOutLastPick) *_InOutLastPick = Index;
  SharedPickIndex = Index;
  return (*List)(Index);
}

UBOOL AGloamNPCLite::PlayPick(INT _List, UBOOL _bLoop, UBOOL _bStartAtEnd, UBOOL _bAvoidRepeat, INT* _InOutLastPick) {
  const FName Anim = PickAnim(_List, _bAvoidRepeat, _InOutLastPick);
  // FALSE covers both an empty pick and a name the mesh has no sequence for, which lets the states
  // fall back in either case.
  return Anim != NAME_None && PlayLiteAnim(Anim, _bLoop, _bStartAtEnd);
}

FLOAT AGloamNPCLite::SmoothRandomFraction() {
  // A negative position means not started yet; the first call places it at random between 0 and 4.
  if (NoisePosition < 0.f) NoisePosition = 4.f * AmbientFrand();
  const FLOAT Value = PerlinNoise1D(NoisePosition);
  NoisePosition += 4.f * AmbientFrand();
  // Brings noise from -1 to 1 into 0 to 1: 0.2 becomes 0.6. The clamp catches values outside that
  // range.
  return Clamp((Value + 1.f) * 0.5f, 0.f, 1.f);
}

// Sends additive sequences to the additive node, without blending, and the others to the action
// node with a short blend. The record filled in here is what AdvanceNode steps, and so what
// decides when the end is notified.
UBOOL AGloamNPCLite::PlayLiteAnim(FName _Anim, UBOOL _bLoop, UBOOL _bStartAtEnd) {
  USkeletalMeshComponent* Mesh = SkeletalMeshComponent;
  UAnimSequence* Sequence = (_Anim != NAME_None && Mesh) ? Mesh->FindAnimSequence(_Anim) : nullptr;
  if (!Sequence) return FALSE;
  FGloamNPCLiteNodeRecord* Node;
  FName NodeName;
  FLOAT Start = 0.f;
  if (Sequence->bIsAdditive) {
    // AnimEndNotify takes the weight back when the animation has played out.
    SetAdditiveWeight(1.f);
    Node = &AdditiveNode;
    NodeName = NPCLiteAdditiveNodeName();
    Node->BlendIn = 0.f;
    Node->BlendOut = 0.f;
  } else {
    Node = &ActionNode;
    NodeName = NPCLiteActionNodeName();
    Node->BlendIn = ActionBlendTime;
    Node->BlendOut = ActionBlendTime;
    // The first one starts anywhere in it, so that a crowd does not move as one.
    if (LastActionAnim == NAME_None) Start = SmoothRandomFraction() * Sequence->SequenceLength;
    // Also marks that the first one has been played, which ends the random starts.
    LastActionAnim = _Anim;
  }
  // Comes after the random start and overrides it.
  if (_bStartAtEnd) Start = Sequence->SequenceLength;
  Node->Anim = _Anim;
  Node->Rate = 1.f;
  Node->StartPosition = Start;
  Node->Position = Start;
  Node->Length = Sequence->SequenceLength;
  Node->bLoop = _bLoop ? 1 : 0;
  Node->bPlaying = 1;
  Node->RequestBits |= NodePlayRequest;
  Mesh->SetAnimNodeFlags(NodeName, NodePlayRequest);
  return TRUE;
}

void AGloamNPCLite::SetAdditiveWeight(FLOAT _Weight) {
  if (SkeletalMeshComponent) SkeletalMeshComponent->SetAnimVariable(NPCLiteAdditiveWeightName(), _Weight);
}

// == Perception =======================================================================================

UBOOL AGloamNPCLite::IsHeroWithinRadius() const { return IsWithinNoticeRadius(GetHeroPawn()); }

// Compares squares over the ground and ignores height: an offset of (180, 240) is exactly 300 away
// and counts as within a radius of 300.
UBOOL AGloamNPCLite::IsWithinNoticeRadius(const AGloamPawn_Hero* _Hero) const {
  if (!_Hero) return FALSE;
  const FVector D = _Hero->Location - Location;
  return D.X * D.X + D.Y * D.Y <= fNoticeRadius * fNoticeRadius;
}

// Gives the size of the turn from the facing to the target, 0 to 180, without its side. A full
// turn is 65536 units, so a yaw of 49152 is 270 degrees; a target along +X gives 0 - 270 = -270,
// which wraps to 90.
FLOAT AGloamNPCLite::YawDegreesTo(const FVector& _Target) const {
  const FVector D = _Target - Location;
  // A target right on the spot has no direction and counts as straight ahead.
  if (D.X == 0.f && D.Y == 0.f) return 0.f;
  // A crowd stands still and asks of the same hero every frame, the group's first member once per
  // member: the arc tangent is kept for as long as the offset and the facing stay the same.
  if (YawMemo.bValid && YawMemo.DX == D.X && YawMemo.DY == D.Y && YawMemo.Facing == Rotation.Yaw) return YawMemo.Degrees;
  const FLOAT Facing = Rotation.Yaw * (360.f / 65536.f);
  FLOAT Angle = appAtan2(D.Y, D.X) * (180.f / PI) - Facing;
  while (Angle > 180.f) Angle -= 360.f;
  while (Angle < -180.f) Angle += 360.f;
  YawMemo.DX = D.X;
  YawMemo.DY = D.Y;
  YawMemo.Facing = Rotation.Yaw;
  YawMemo.Degrees = Abs(Angle);
  YawMemo.bValid = TRUE;
  return YawMemo.Degrees;
}

UBOOL AGloamNPCLite::IsHeroWithinAngle() const { return IsWithinNoticeAngle(GetHeroPawn()); }

UBOOL AGloamNPCLite::IsWithinNoticeAngle(const AGloamPawn_Hero* _Hero) const {
  // 180 stands for all around and skips the angle; it passes even without a hero, so NoticesHero
  // tests the radius first.
  if (fNoticeAngle == 180.f) return TRUE;
  return _Hero && YawDegreesTo(_Hero->Location) < fNoticeAngle;
}

UBOOL AGloamNPCLite::NoticesHero() const {
  // Looked up once for itself and its group's first member.
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  if (IsWithinNoticeRadius(Hero) && IsWithinNoticeAngle(Hero)) return TRUE;
  // What the group's first one notices counts for this one too, measured from where that first one
  // stands.
  return IsLiveLite(GroupLink) && GroupLink != this && GroupLink->IsWithinNoticeRadius(Hero) &&
         GroupLink->IsWithinNoticeAngle(Hero);
}

// Runs the cheap tests first and traces a line last. Range is measured over the ground, and the
// angle applies to either side of the facing.
UBOOL AGloamNPCLite::CanSeeActor(AActor* _Actor) const {
  if ((LiteFlags & LITEFLAG_Blind) || !_Actor) return FALSE;
  const FVector D = _Actor->Location - Location;
  if (D.X * D.X + D.Y * D.Y > fSightRange * fSightRange) return FALSE;
  if (YawDegreesTo(_Actor->Location) > fSightAngle) return FALSE;
  UWorld* World = GetWorld();
  if (!World) return FALSE;
  FCheckResult Hit(1.f);
  // Everything that blocks, not only what blocks it: a townsperson blocks nothing itself, so a
  // check limited to what blocks it would never meet the actor.
  if (World->SingleLineCheck(Hit, const_cast<AGloamNPCLite*>(this), _Actor->Location, Location,
                             TRACE_AllBlocking & ~TRACE_Blocking)) {
    return FALSE;
  }
  // The line stops at the first thing it meets: anything other than the actor asked about hides
  // it.
  return Hit.Actor == _Actor;
}

UBOOL AGloamNPCLite::CanBark() const { return !IsPendingKillActor() && (CurrentBark == nullptr || CurrentBark->IsFinished()); }

// The kind makes no difference: a voice and no bark in progress are enough.
UBOOL AGloamNPCLite::CanBarkKind(BYTE /*_Kind*/) const { return CanBark() && BarkVoice != nullptr; }

// Takes one of two ways: a light request with sound properties becomes a sound event, and other
// requests raise a stimulus with the alert manager. The voice is cut off first, with no fade.
UBOOL AGloamNPCLite::PlayBark(UGloamBarkRequestBase* _Request) {
  if (BarkVoice && BarkVoice->IsPlaying()) BarkVoice->Stop(0.f);
  auto* Request = Cast<UGloamNPCLiteBarkRequest>(_Request);
  if (Request && Request->mSoundProperties) {
    FSoundEventRecord Record = Request->mSoundProperties->MakeRecord();
    // Who and where are filled in at playing time, since the townsperson is known here and the
    // properties hold just the sound's settings.
    Record.mInstigator = this;
    Record.mLocation = Location;
    if (UGloamSoundManager* Sounds = GetGloamSoundManager()) Sounds->BroadcastSoundEvent(Record);
    return TRUE;
  }
  UGloamAIManager* Manager = GetAIManager();
  if (_Request && Manager && Manager->AlertManager) {
    auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(this);
    Stimulus->InitEvent(this, BarkStimulusType, Location, Location, RoomId);
    Stimulus->mInstigator = this;
    // A request of another class carries no alert kind, so 0 is passed.
    Manager->AlertManager->Alert(Request ? Request->mAlertKind : 0, Stimulus, this);
    _Request->Start();
    return TRUE;
  }
  // Reports failure to the request, so that it does not stay open when there is nobody to alert.
  if (_Request) _Request->Complete(FALSE);
  return FALSE;
}

// == Hits =============================================================================================

UBOOL AGloamNPCLite::OnHitReceived(const FGloamHitDescription& _Hit) {
  // Impact effects come before the state test, so that a dismissed body still shows them although
  // the hit itself is refused.
  if (auto* Effect = Cast<UGloamSurfaceDependentEvent>(_Hit.ImpactEffects)) {
    FSurfaceEffectRow Row;
    GetSurfaceTypeEntry(_Hit.PhysMaterial, Effect, Row);
    FSurfaceDependentEffectArgs Args;
    Args.Table = Effect;
    Args.Location = _Hit.HitLocation;
    Args.Normal = _Hit.HitNormal;
    Args.Direction = _Hit.HitDirection;
    Args.Instigator = _Hit.mInstigator;
    Args.Owner = this;
    Args.Surface = _Hit.PhysMaterial;
    PlaySurfaceDependentEvent(Args, Row);
  }
  const INT State = GetLiteState();
  if (!StateMachine || State == LITESTATE_None || State == LITESTATE_Dismissed) return FALSE;
  const DWORD Flags = _Hit.mHitFlags;
  UBOOL bPublished = FALSE;
  auto Publish = [&](INT _Message) {
    // Set even when nobody subscribes, because the dismissal below depends on the hit and not on
    // its listeners.
    bPublished = TRUE;
    if (Publisher && Publisher->IsSubscribed()) Publisher->PublishObject(_Message, this);
  };
  // The flags are tested one by one and can combine; a dismissal requested further down comes
  // after this run.
  if (Flags & LITEHIT_Run) StateMachine->SetNextState(LITESTATE_Run, FALSE);
  if (Flags & LITEHIT_Publish1) Publish(MSG_NPCLiteHit);
  if (Flags & LITEHIT_Publish2) Publish(MSG_NPCLiteHitAlt);
  if (Flags & LITEHIT_Surface) {
    // Stored before publishing, so that a subscriber handling the message can read it.
    LastHitSurfaceValue = GetHitSurfaceValue(GetPhysicalMaterialSurfaceType(_Hit.PhysMaterial));
    Publish(MSG_NPCLiteHit);
  }
  if (Flags & LITEHIT_Element) {
    const UGloamAIManager* Manager = GetAIManager();
    // The first element hit makes it run. A later one is published, and so leads to dismissal, if
    // the manager's flag allows it; otherwise it runs again.
    if ((LiteFlags & LITEFLAG_RanFromElement) && Manager && (Manager->mStateFlags & AISTATE_NPCLiteElementHits)) {
      Publish(MSG_NPCLiteHit);
    } else {
      LiteFlags |= LITEFLAG_RanFromElement;
      StateMachine->SetNextState(LITESTATE_Run, FALSE);
    }
  }
  // Without a ragdoll the hit counts as received, but it brings neither dismissal nor impulse.
  if (!Ragdoll) return TRUE;
  if (bPublished) {
    LiteFlags |= LITEFLAG_LeavesAfterHit;
    StateMachine->SetNextState(LITESTATE_Dismissed, FALSE);
  }
  Ragdoll->ApplyDamageImpulse(_Hit);
  return TRUE;
}

BYTE AGloamNPCLite::GetHitSurfaceValue(INT _SurfaceType) {
  if (_SurfaceType == 1 || _SurfaceType == 10) return 16;
  return _SurfaceType == 5 ? 17 : 15;
}

// == Props, surfaces, rooms, events ===================================================================

void AGloamNPCLite::FireLiteEvent(INT _Reason) { NotifyNPCLiteStateChanged(this, _Reason); }

void AGloamNPCLite::AttachProp(const FGloamNPCLiteProp& _Prop) {
  if (!_Prop.Mesh) return;
  for (const FGloamNPCLiteProp& Held : AttachedProps) {
    // The same keys and mesh mean the prop is already held; the component is not compared, since
    // each entry gets its own.
    if (Held.Keys[0] == _Prop.Keys[0] && Held.Keys[1] == _Prop.Keys[1] && Held.Mesh == _Prop.Mesh) return;
  }
  auto* Component = ConstructObject<USkeletalMeshComponent>(this);
  Component->SetSkeletalMesh(_Prop.Mesh);
  FGloamNPCLiteProp Entry = _Prop;
  // Replaces whatever component the caller's entry carried with the one made here.
  Entry.Component = Component;
  AttachedProps.AddItem(Entry);
  Component->CastShadow = 1;
  Component->HiddenGame = 0;
  Component->bTickComponent = 0;
  if (SkeletalMeshComponent) {
    // The prop takes its pose from the body's mesh, which is why it has no tick of its own.
    Component->SetParentAnimComponent(SkeletalMeshComponent);
    AttachComponent(Component);
  }
  // Lit by the spawner's light environment, as the body is, so that the two match.
  if (Spawner && Spawner->mLightEnvironment) Component->SetLightEnvironment(Spawner->mLightEnvironment);
}

void AGloamNPCLite::PlaySurfaceEffect(BYTE _Kind) {
  UWorld* World = GetWorld();
  if (!World || !SkinningDefinition) return;
  // Kinds 0 to 2 use the first effect set, 3 and 4 the second and 13 the third; the others have no
  // effect.
  const INT Set = _Kind < 3 ? 0 : (_Kind <= 4 ? 1 : (_Kind == 13 ? 2 : -1));
  UGloamSurfaceDependentEvent* Effect = Set >= 0 ? SkinningDefinition->mLiteSurfaceEffects[Set] : nullptr;
  if (!Effect) return;
  FCheckResult Hit(1.f);
  // A non-zero result means that the line met nothing, so there is no surface to play on.
  if (World->SingleLineCheck(Hit, this, Location - FVector(0.f, 0.f, SurfaceCheckDistance), Location, TRACE_World)) return;
  FSurfaceEffectRow Row;
  GetSurfaceTypeEntry(Hit.PhysMaterial, Effect, Row);
  FSurfaceDependentEffectArgs Args;
  Args.Table = Effect;
  Args.Location = Hit.Location;
  Args.Normal = Hit.Normal;
  Args.Instigator = this;
  Args.Owner = this;
  Args.Surface = Hit.PhysMaterial;
  PlaySurfaceDependentEvent(Args, Row);
}

// Moves the townsperson from its present room to another. An id of -1 or the room it is already in
// changes nothing, which avoids a needless removal and entry.
void AGloamNPCLite::JoinRoom(INT _RoomId) {
  if (_RoomId == -1 || _RoomId == RoomId) return;
  LeaveRoom();
  UGloamAIManager* Manager = GetAIManager();
  AddActorToRoom(Manager ? Manager->mRoomLookup : nullptr, this, _RoomId);
  RoomId = _RoomId;
  // May be null for an id without a room object; IsRoomAlerted allows for that.
  Room = GetRoomByID(_RoomId);
}

void AGloamNPCLite::LeaveRoom() {
  if (RoomId != -1) {
    UGloamAIManager* Manager = GetAIManager();
    // Uses the old id, so this has to come before the reset below, which also lets Tick search for
    // a room again.
    RemoveActorFromRoom(Manager ? Manager->mRoomLookup : nullptr, this, RoomId, 0);
  }
  RoomId = -1;
  Room = nullptr;
}

// == Listeners, hearing and cues ======================================================================

void AGloamNPCLite::RegisterInitListener(const TScriptInterface<IGloamNPCInitializationListenerInterface>& _Listener) {
  if (_Listener.GetObject()) InitListeners.AddItem(_Listener);
}

void AGloamNPCLite::CallInitListeners() { CallInitListenerList(InitListeners, this); }

// Falls off evenly with distance: with a range of 20, a noise at 5 metres gives 0.75 and one at 20
// or more gives 0.
FLOAT AGloamNPCLite::GetNoiseLoudness(BYTE /*_Kind*/, FLOAT _DistanceMetres) const {
  // A range of zero or less means deaf, and the test also keeps the division below from dividing
  // by zero.
  if (mHearingRange <= 0.f) return 0.f;
  return Clamp(1.f - _DistanceMetres / mHearingRange, 0.f, 1.f);
}

void AGloamNPCLite::SendStimulusEvent(UGloamAIEventStimulus* _Stimulus) {
  // The stimulus is queued, not handled on the spot; a null one is ignored.
  if (_Stimulus) mPendingStimuli.AddItem(_Stimulus);
}

void AGloamNPCLite::PlayAudioCue(const FGloamNPCAudioCue& _Cue, UObject* _CueObject) {
  // One cue at a time: a cue that arrives while another is running is dropped, as is one with a
  // negative index or no sound.
  if (mbCueRequestRunning || _Cue.mCueIndex < 0 || !_Cue.mSound) return;
  mCueRequest = _Cue;
  mCueRequestObject = _CueObject;
  mbCueRequestRunning = 1;
}
