// A townsperson that is not a pawn: a skeletal-mesh actor placed by a light-NPC spawner, with a
// small state machine that idles, varies, notices the hero, reacts, barks and can be dismissed.
// Members of one spawner follow its first member so that they act in step.
#pragma once

#include "GloamBarkManager.h"
#include "GloamFSM.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamNPCAudioCue.h"
#include "GloamSeqAct_AILatent.h"
#include "UnGuid.h"
#include "UnSkeletalMeshActor.h"

class AGloamKynapseRoom;
class AGloamPawn_Hero;
class AWaypointNPCSpawnerBase;
class AWaypointNPCSpawnerLite;
class UBroadcastPublisher;
class UGloamAIEventStimulus;
class UGloamNPCAnimationDefinitionLite;
class UGloamNPCSkinningDefinitionBase;
class UGloamRagdollComponent;
class UGloamSoundProperties;
class UKynapseObstacleComponent;
class USkeletalMesh;
class UWaypointAttribute_SpawnPointNPCLite;

// What a light NPC keeps in records: the skeletal-mesh actor's, the spawner that placed it and two
// of its flags (dismissed in Flags bit 4, dismissed without unregistering in LiteWord bit 0).
struct FGloamNPCLiteRecord : FSkeletalMeshActorPersistentRecord {
  static constexpr INT Flag_Dismissed = 0x10;
  FName SpawnerName;
  DWORD LiteWord = 0;
};
DECLARE_STRUCT(FGloamNPCLiteRecord)

// What one of its animation nodes was last told to play.
struct FGloamNPCLiteNodeRecord {
  FName Anim;
  FLOAT Rate = 1.f;
  FLOAT BlendIn = 0.f;
  FLOAT BlendOut = 0.f;
  FLOAT StartPosition = 0.f;
  // Where it plays now and how long the sequence is.
  FLOAT Position = 0.f;
  FLOAT Length = 0.f;
  BITFIELD bLoop : 1 = 0;
  BITFIELD bPlaying : 1 = 0;
  DWORD RequestBits = 0;
};
DECLARE_STRUCT(FGloamNPCLiteNodeRecord)

// A prop it carries: the two keys that name it, and the component made for it.
struct FGloamNPCLiteProp {
  INT Keys[2] = {0, 0};
  USkeletalMesh* Mesh = nullptr;
  USkeletalMeshComponent* Component = nullptr;
};
DECLARE_STRUCT(FGloamNPCLiteProp)

// The bark a light NPC makes: its kind, its priority, the sound the world hears of it and the
// alert kind the alert manager gets when it has no sound.
class UGloamNPCLiteBarkRequest : public UGloamBarkRequestBase {
  DECLARE_CLASS(UGloamNPCLiteBarkRequest, UGloamBarkRequestBase, 0, GloamGame)

public:
  BYTE mKind = 0;
  BYTE mPriority = 0;
  BYTE mAlertKind = 0;
  UGloamSoundProperties* mSoundProperties = nullptr;

  INT GetFeedBackType() override { return mKind; }
  INT GetPriorityType() override { return mPriority; }
  INT GetTimingType() override { return 1; }
  INT IsBarkFeedbackAllowed() override { return 1; }
  INT GetContextKey() override { return mKind; }
  INT GetContextualLevel() override { return 1; }
};

class AGloamNPCLite : public ASkeletalMeshActor,
                      public IGloamFSMInterface,
                      public IGloamHitReactionSystemInterface,
                      public IGloamBarkRequesterInterface,
                      public IGloamBarkListenerInterface,
                      public IGloamAIInitializedActorInterface {
  DECLARE_CLASS(AGloamNPCLite, ASkeletalMeshActor, CLASS_Config, GloamGame)

public:
  enum : INT {
    LITESTATE_None = 0,
    LITESTATE_Idle = 1,
    LITESTATE_Variation = 2,
    LITESTATE_Watching = 3,
    LITESTATE_Reaction = 4,
    LITESTATE_Run = 5,
    LITESTATE_Alerted = 6,
    LITESTATE_Reacting = 7,
    LITESTATE_Dismissed = 8,
  };
  enum : DWORD {
    LITEFLAG_InReacting = 1u << 0,
    LITEFLAG_HasReacted = 1u << 1,
    LITEFLAG_Dismissed = 1u << 2,
    LITEFLAG_DismissedUnregistered = 1u << 3,
    LITEFLAG_RanFromElement = 1u << 4,
    LITEFLAG_WasDismissed = 1u << 5,
    LITEFLAG_Blind = 1u << 6,
    LITEFLAG_SharedPick = 1u << 7,
    LITEFLAG_LeavesAfterHit = 1u << 8,
    // Dismissed ones are no target.
    LITEFLAG_Untargetable = LITEFLAG_Dismissed,
  };
  // The five lists of a pose entry.
  enum : INT { LITELIST_Idle = 0, LITELIST_Variation, LITELIST_Reaction, LITELIST_Loop, LITELIST_Dismiss };
  // Its spawn data's bits: a restored dismissal is replayed; it is blind.
  enum : DWORD { LITESPAWN_ReplayDismissal = 1u << 1, LITESPAWN_Blind = 1u << 2 };
  // The hit flags it reacts to.
  enum : DWORD {
    LITEHIT_Surface = 1u << 0,
    LITEHIT_Publish2 = 1u << 1,
    LITEHIT_Publish1 = 0x200,
    LITEHIT_Run = 0x40000,
    LITEHIT_Element = 0x80000,
  };
  // Its messages, and the AI manager's state bit under which an element hit a second time is one.
  static constexpr INT MSG_NPCLiteHit = 0x02110001;
  static constexpr INT MSG_NPCLiteHitAlt = 0x02110002;
  static constexpr DWORD AISTATE_NPCLiteElementHits = 0x8000;

  UGloamFSM* StateMachine = nullptr;
  UGloamNPCSkinningDefinitionBase* SkinningDefinition = nullptr;
  UGloamNPCAnimationDefinitionLite* AnimationDefinition = nullptr;
  DWORD LiteFlags = 0;
  BYTE BarkKind = 0;
  INT PoseIndex = -1;
  FName LastActionAnim;
  INT LastPick5 = -1;
  INT LastPick7 = -1;
  INT LastPick4 = -1;
  FLOAT Timer = 0.f;
  INT RoomId = -1;
  AGloamKynapseRoom* Room = nullptr;
  UKynapseObstacleComponent* ObstacleComponent = nullptr;
  FGuid Guid;
  UGloamBarkRequestBase* CurrentBark = nullptr;
  UGloamBarkVoice* BarkVoice = nullptr;
  UGloamRagdollComponent* Ragdoll = nullptr;
  UBroadcastPublisher* Publisher = nullptr;
  // The surface value of the last hit that struck its surface (flag 1): 16 for surfaces 1 and
  // 10, 17 for 5, 15 for any other; 0 before one.
  NOT_REFLECTED BYTE LastHitSurfaceValue = 0;
  static BYTE GetHitSurfaceValue(INT _SurfaceType);
  TArray<FGloamNPCLiteProp> AttachedProps;
  FGuid RuntimeGuid;
  FName SpawnerName;
  AWaypointNPCSpawnerLite* Spawner = nullptr;
  UWaypointAttribute_SpawnPointNPCLite* SpawnPoint = nullptr;
  FLOAT fIdleMinTime = 0.f;
  FLOAT fIdleMaxTime = 0.f;
  FLOAT fNoticeRadius = 0.f;
  FLOAT fNoticeAngle = 180.f;
  FLOAT fVariationThreshold = 0.f;
  FLOAT fAlertTimeScale = 1.f;
  FLOAT fSightRange = 0.f;
  FLOAT fSightAngle = 0.f;
  AGloamNPCLite* GroupLink = nullptr;
  INT SharedPickIndex = -1;
  TArray<TScriptInterface<IGloamNPCInitializationListenerInterface>> InitListeners;

  // The full-body and the additive animation node, as last told.
  FGloamNPCLiteNodeRecord ActionNode;
  FGloamNPCLiteNodeRecord AdditiveNode;
  NOT_REFLECTED FLOAT NoisePosition = -1.f;

  AGloamNPCLite();
  void PostInitProperties() override;

  // -- The actor ---------------------------------------------------------------------------------
  // After a reload: set up again from the spawner of its record (found by name) when it is not.
  virtual UBOOL ReconnectToSpawner();
  // Copies its spawner's GUID (when the spawner owns it) and joins the AI's light NPCs.
  virtual void RegisterWithSpawner();
  UBOOL Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) override;
  void PreBeginPlay() override;
  void PostBeginPlay() override;
  UBOOL IsReadyForInitialization() override;
  void PostScriptDestroyed() override;
  FGuid* GetPersistenceGuid() override;
  const FGuid& GetRuntimeGuid() const { return RuntimeGuid; }
  // Whether its pose is worth updating this frame: not while unseen for 0.1 s with a pick made.
  UBOOL ShouldUpdateSkeleton() const override;
  // An animation of one of its nodes ended (or, with _bLoop, came round).
  virtual void AnimEndNotify(FName _Anim, UBOOL _bLoop);

  // Its own records, which replace the mesh actor's by name as script functions do.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FGloamNPCLiteRecord & _Record))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (FGloamNPCLiteRecord & _Record))
  SCRIPT_NATIVE(void, CreatePersistentRecord, (FGloamNPCLiteRecord & _Record))
  SCRIPT_NATIVE(void, ApplyPersistentRecord, (FGloamNPCLiteRecord & _Record))
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

  // -- Its own -----------------------------------------------------------------------------------
  // Its state machine's change: the member it links to follows, taking the first member's pick.
  SCRIPT_NATIVE(void, SyncGroupState, (INT _State))
  virtual void InitFromSpawnData(UWaypointAttribute_SpawnPointNPCLite* _SpawnData);
  virtual void Dismiss(UBOOL _bKeepRegistered);
  virtual UBOOL IsHeroWithinRadius() const;
  virtual UBOOL IsHeroWithinAngle() const;
  virtual UBOOL NoticesHero() const;
  virtual UBOOL CanSeeActor(AActor* _Actor) const;
  virtual UBOOL CanBark() const;
  virtual UBOOL CanBarkKind(BYTE _Kind) const;

  UBOOL PlayLiteAnim(FName _Anim, UBOOL _bLoop, UBOOL _bStartAtEnd);
  void SetAdditiveWeight(FLOAT _Weight);
  // An animation of the list: the group's shared pick while it follows its group, else a random
  // one; None when there is nothing to play.
  FName PickAnim(INT _List, UBOOL _bAvoidRepeat, INT* _InOutLastPick);
  // The list of its pose entry; null without a pose.
  const TArray<FName>* GetPoseList(INT _List) const;
  void FireLiteEvent(INT _Reason);
  void AttachProp(const FGloamNPCLiteProp& _Prop);
  void PlaySurfaceEffect(BYTE _Kind);
  void JoinRoom(INT _RoomId);
  void LeaveRoom();
  void UnregisterDismissed();
  // Asked by level scripts: nothing without a state machine or once dismissed.
  virtual void RequestLiteState(INT _State);
  INT GetLiteState() const;
  UBOOL IsDismissed() const { return (LiteFlags & LITEFLAG_Dismissed) != 0; }
  UBOOL IsAliveNPCLite() const { return !IsDismissed() && !IsPendingKill(); }
  // A fraction in [0, 1] that drifts smoothly between uses.
  FLOAT SmoothRandomFraction();

  // -- The state machine's owner -----------------------------------------------------------------
  UObject* GetFSMObject() override { return this; }
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // -- Hits --------------------------------------------------------------------------------------
  UObject* GetHitReactionObject() override { return this; }
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override;
  // Any single type; asked by set (the melee picking its targets), it answers no.
  UBOOL IsReactingToHitType(const FGloamHitTypeSet&) override { return FALSE; }
  UBOOL IsReactingToHitType(const FGloamHitTypeSource&) override { return FALSE; }
  UBOOL IsReactingToHitType(EHitType) override { return TRUE; }
  UBOOL IsReactingToElementType(BYTE) override { return TRUE; }

  // -- Barks -------------------------------------------------------------------------------------
  UObject* GetBarkRequesterObject() override { return this; }
  UBOOL IsBarkingAllowed() override { return TRUE; }
  UBOOL PlayBark(UGloamBarkRequestBase* _Request) override;
  void StopBark() override {}
  UGloamBarkVoice* GetBarkVoice() override { return BarkVoice; }
  UBOOL PlayBarkFaceFX(UFaceFXAnimSet*, const FString&, UGloamBarkRequestBase*) override { return FALSE; }
  void StopBarkFaceFX() override {}
  void StopFaceFXAnim() override {}
  void OnBarkRequestCompleted(UGloamBarkRequestBase*) override { CurrentBark = nullptr; }
  void OnBarkRequestCancelled(UGloamBarkRequestBase*) override { CurrentBark = nullptr; }

  // -- As an actor whose AI starts after it begins play -------------------------------------------
  void RegisterInitListener(const TScriptInterface<IGloamNPCInitializationListenerInterface>& _Listener) override;
  void CallInitListeners() override;

  // -- What the world's hearing and its animations' cues hand it -----------------------------------
  // Metres at which a noise fades to nothing.
  FLOAT mHearingRange = 15.f;
  // The stimuli handed to it that nothing has taken yet, oldest first.
  TArray<UGloamAIEventStimulus*> mPendingStimuli;
  // How loud a noise of the kind sounds at the distance (metres): 1 at the source, 0 at the range.
  virtual FLOAT GetNoiseLoudness(BYTE _Kind, FLOAT _DistanceMetres) const;
  virtual void SendStimulusEvent(UGloamAIEventStimulus* _Stimulus);
  // The cue request it plays (one at a time) and the object it was raised with.
  BITFIELD mbCueRequestRunning : 1 = 0;
  FGloamNPCAudioCue mCueRequest;
  UObject* mCueRequestObject = nullptr;
  // Starts a cue request from a copy of the cue, unless one runs, the cue has no valid index or
  // it is empty.
  void PlayAudioCue(const FGloamNPCAudioCue& _Cue, UObject* _CueObject);

  // Made at spawn, its owner and handler the light NPC, its changes told to SyncGroupState.
  void EnsureStateMachine();

private:
  void AdvanceNode(FGloamNPCLiteNodeRecord& _Node, FLOAT _DeltaSeconds);
  UBOOL PlayPick(INT _List, UBOOL _bLoop, UBOOL _bStartAtEnd, UBOOL _bAvoidRepeat, INT* _InOutLastPick);
  UBOOL IsRoomAlerted() const;
  // The idle and variation states' shared update: a room alert, else the hero noticed.
  UBOOL UpdateWatchfulIdle();
  // A random fraction in [0, 1).
  static FLOAT RandomFraction();
  // The notice tests against a hero already looked up (none: not noticed).
  UBOOL IsWithinNoticeRadius(const AGloamPawn_Hero* _Hero) const;
  UBOOL IsWithinNoticeAngle(const AGloamPawn_Hero* _Hero) const;
  // The absolute yaw (degrees) from its facing to the target, in the ground plane.
  FLOAT YawDegreesTo(const FVector& _Target) const;
  // The last yaw worked out, by the offset and facing it was for.
  struct FYawMemo {
    FLOAT DX = 0.f;
    FLOAT DY = 0.f;
    INT Facing = 0;
    FLOAT Degrees = 0.f;
    UBOOL bValid = FALSE;
  };
  NOT_REFLECTED mutable FYawMemo YawMemo;
};

// The names of its animation nodes and of its additive weight in the mesh's variables.
FName NPCLiteActionNodeName();
FName NPCLiteAdditiveNodeName();
FName NPCLiteAdditiveWeightName();
