// The game's non-player characters: what the rest of the game asks of them so far.
#pragma once

#include "Data/GSOPropertyHandle.h"
#include "GloamAIControllerRecord.h"
#include "GloamAIFillInList.h"
#include "GloamAISchmittTrigger.h"
#include "GloamNPCAlertData.h"
#include "GloamNPCAudioCue.h"
#include "GloamNPCPathState.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamNPCWaypoint.h"
#include "GloamPawn.h"
#include "GloamPawn_NPCInterface.h"
#include "GloamSmartObjectInterface.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCProps.h"
#include "GloamPawnActionRequestExecutor.h"
#include "GloamBarkManager.h"
#include "GloamElements.h"
#include "GloamSeqAct_AILatent.h"
#include "HitReactions/GloamHitReactionSystemInterface.h"
#include "Sensors/GloamAISensor.h"
#include "UnScript.h"

class UGloamAIBehavior;
class UBroadcastPublisher;
struct FGloamAIStance;
class UGloamAIDisturbance;
class UGAIK_Actor;
class UGAIK_Disturbance;
class UGAIK_Object;
class UGloamAIEventStimulus;
class UGloamAIEventOverride;
class AGloamPawn_Hero;
class AGloamHotspot;
class IGloamPawnActionRequestListenerInterface;
class UGloamNPCAnimComponent;
class UGloamPawn_NPCFocusManagementComponent;
class UGloamFocusControl;
class UGloamNPCHeadLookAtControl;
class UGloamNPCMovementDefinition;
struct FGloamNPCStanceEntry;
class UGloamFocusImpactPoint;
class UGloamPawnARInteract;
class AGloamPawn_NPC;
class AGloamPawn_Hero;
class AGloamKynapseRoom;
class UGloamNPCAttackInstance;
class UGloamNPCRangedAttack;
class AGloamProjectile;
struct FGloamHitDescription;

class UGloamPawn_AudioCueListener : public UObject {
  DECLARE_CLASS(UGloamPawn_AudioCueListener, UObject, 0, GloamGame)

public:
  // The cue is the caller's record: what script writes into it is what the caller goes on with.
  SCRIPT_DELEGATE(void, OnAudioCue, (AGloamPawn_NPC * _NPC, FGloamNPCAudioCue& _Cue, UObject* _CueObject))

  // The pawn's way in: hands the pawn, the cue and the notify to OnAudioCue and the cue back.
  SCRIPT_NATIVE(void, DeliverAudioCue, (AGloamPawn_NPC * _Pawn, FGloamNPCAudioCue& _Cue, UObject* _Notify))
};

// Told when an action the NPC was asked to do (a pawn action request) ends or is cancelled.
class UGloamPawnActionRequestListener : public UObject {
  DECLARE_CLASS(UGloamPawnActionRequestListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnRequestedActionEnded, (UObject * _Request))
  SCRIPT_DELEGATE(void, OnRequestedActionCancelled, (UObject * _Request))
};

// A weapon binding the NPC's animation asked for, applied by the NPC at its next update.
struct FGloamPendingWeaponBind {
  enum : INT {
    // The main weapon into the hand, back into its sheath, and a binding by the value.
    WEAPONBIND_ToHand = 0,
    WEAPONBIND_ToSheath = 1,
    WEAPONBIND_ByValue = 2,
  };
  AGloamPawn_NPC* NPC = nullptr;
  INT Mode = 0;
  QWORD Value = 0;
};
// The game-wide list of pending weapon bindings, oldest first.
TArray<FGloamPendingWeaponBind>& GetPendingWeaponBinds();

class AWaypoint;
class AWaypointPatrol;
class AGloamHotspotVisible;
class UGloamAIContainerManager;
class UGloamAIContainerManagerListener;
class UGloamAIDamageSystem;
class UGloamAIReactionRuleSet;
class UGloamAIDutyContainer;
struct FGloamBarkParams;
class UGloamAIEventManager;
class UGloamAIInteractionBlackboard;
class UGloamAIKnowledgeHolder;
class UGloamNPCDefinition;
class AWaypointNPCSpawnerBase;
class UActionLookAtSettings;
class UGloamNPCAnimationDefinition;
class UGloamNPCSkinningDefinition;
struct FGloamAIStance;

// A notice the patrol and awareness code leave with an NPC: what was noticed (an empty name: no
// notice), where (its room position raised by 50), its room and when (world seconds).
struct FGloamDeferredNotice {
  FName mName;
  FVector mPosition;
  INT mRoomID = -1;
  DOUBLE mTime = 0.0;
  void Fill(AActor* _Actor);
  void Clear() { mName = FName(); }
};

// What the NPC targets now: nothing (kind 0), the hero (kind 8) or what another kind names, an
// actor, a point or an index of the resolver's points.
struct FGloamNPCTargetDescriptor {
  // KIND_Slot: the slot a positioning client gives it; KIND_Hero: its slot round the hero.
  enum : BYTE { KIND_None = 0, KIND_Slot = 1, KIND_Hero = 8 };
  BYTE mKind = KIND_None;
  AActor* mActor = nullptr;
  FVector mLocation;
  INT mIndex = -1;
};

// Turns a target descriptor into a world location; the behaviours that place NPCs implement it.
class IGloamNPCTargetResolver {
public:
  virtual UBOOL ResolveTargetLocation(AGloamPawn_NPC* _NPC, const FGloamNPCTargetDescriptor& _Target,
                                      FVector& _OutLocation) = 0;

protected:
  ~IGloamNPCTargetResolver() = default;
};

// A value of an AI configuration: a number and a factor.
struct FGloamAIConfigValue {
  INT mValue = 0;
  FLOAT mFactor = 1.f;
};

// A fill-in an NPC may play: kind 1 always, kind 2 during a custom animation, kind 3 during the
// other behaviours that take fill-ins.
class UGloamAIFillInEntry : public UObject {
  DECLARE_CLASS(UGloamAIFillInEntry, UObject, 0, GloamGame)

public:
  BYTE mKind = 0;
};

// The hero-interaction code's watch of what comes near the NPC while it is on.
class UGloamNPCProximityWatch : public UObject {
  DECLARE_CLASS(UGloamNPCProximityWatch, UObject, 0, GloamGame)

public:
  TArray<AActor*> mWatched;
  NOT_REFLECTED INT mUpdates = 0;
  virtual void Update(AGloamPawn_NPC* /*_NPC*/) { ++mUpdates; }
};

// A behaviour an NPC runs on someone's behalf; bit 0 of the flag word while it is held, bit 5 when
// the holder counts it as started.
struct FGloamBehaviorHandle {
  enum : DWORD { HANDLE_Held = 1u << 0, HANDLE_Flagged = 1u << 5 };
  DWORD mFlags = 0;
  UGloamAIBehavior* mBehavior = nullptr;
};

// The NPC's smart-object debug drawing state.
class UGloamNPCSODebugObject : public UObject {
  DECLARE_CLASS(UGloamNPCSODebugObject, UObject, 0, GloamGame)

public:
  enum : DWORD { SODEBUG_On = 1u << 1 };
  DWORD mFlags = 0;
};

class AGloamPawn_NPC : public AGloamPawn_NPCInterface,
                       public IGloamSmartObjectInterface,
                       public IGloamPawnActionRequestExecutor,
                       public IGloamHitReactionSystemInterface,
                       public IGloamBarkListenerInterface,
                       public IGloamBarkRequesterInterface,
                       public IGloamElementProbeListener,
                       public IGloamAIInitializedActorInterface {
  DECLARE_CLASS(AGloamPawn_NPC, AGloamPawn_NPCInterface, 0, GloamGame)

public:
  // Where a Matinee move track starts the NPC, kept from the first time it played (the mesh's
  // offset already applied), so that playing it again starts it at the same place.
  FMatrix mInterpInitialTransform = FMatrix::Identity;
  BITFIELD mbInterpInitialTransformCached : 1 = 0;

  // The kind of attack the NPC makes now (0: none), which the hero's hurt reactions read.
  BYTE mAttackKind = 0;
  virtual BYTE GetAttackKind() const { return mAttackKind; }
  // The AI lets go of the NPC (its pawn is removed while it has a controller).
  virtual void OnRemovedFromAI() {}
  // What the NPC reacts with when its attack was foiled (the hero's settings' parry reaction).
  UObject* mReactionSource = nullptr;

  // Whether an animation sound of the NPC plays, for the step's position change and rate; every
  // NPC plays its sounds unless a kind says otherwise.
  virtual UBOOL CanPlayAnimSound(FLOAT _PositionChange, FLOAT _PlayRate) {
    (void)_PositionChange;
    (void)_PlayRate;
    return TRUE;
  }
  // The pawn its foley is played for (none: always played); farther than its data's foley
  // distance from it, the NPC's foley is silent.
  APawn* mFoleyReferencePawn = nullptr;
  UBOOL CanPlayFoley() override;
  // What its announced sounds carry for the listeners: an index (-1: none) and a vector (the
  // lowest float three times: unset).
  INT mSoundIndex = -1;
  FVector mSoundVector{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};

  // The hero's sense point this NPC's senses aim at (a bone number of the hero's camera/animation mesh).
  INT mHeroSenseBoneIndex = 0;
  INT GetSenseHeroBoneNumber() const override { return mHeroSenseBoneIndex; }
  // The takedown the NPC is taken down by (the takedown verozada writes its kind; 0: none).
  BYTE mTakedownState = 0;
  BYTE GetTakedownState() const override { return mTakedownState; }
  // The kind of the last takedown applied to it (0 until one is); kept after the takedown ends.
  BYTE mTakedownKind = 0;

  // Whether the NPC may catch the hero from where both stand (the hero's death follows); the NPC's
  // script answers "AcceptsCatch", and without one it may.
  virtual UBOOL AcceptsCatch(const FVector& _NPCLocation, const FVector& _HeroLocation);

  // The NPC has noticed the hero and chases him (an aware NPC blocks the hero's view of what it
  // carries): container 5, no override state but 8 or 9, and its aware bit.
  UBOOL IsAware() const override;
  // The mesh socket each loot slot's item hangs at, which the hero's view turns to while he steals it.
  FName mCarriedItemSockets[GLOAM_NPCLootSlotCount];
  // The loot actor of each slot (none: an empty slot).
  AActor* mCarriedItems[GLOAM_NPCLootSlotCount] = {};
  // What the hero's steal from this character hands his move (the pickpocket's own data).
  UObject* mPickPocketData = nullptr;

  // The offset of the NPC's mesh from its collision cylinder.
  FVector GetMeshTranslationOffset() const;

  // -- What the hero's hits and rewards read --
  enum : BYTE { NPCKIND_BarricadeShield = 5 };
  enum : DWORD { NPCFLAG_NoReward = 1u << 20 };
  BYTE mNPCKind = 0;
  // Its kind from its definition; 2 without one.
  BYTE GetNPCKind() const { return mNPCDefinition ? mNPCKind : 2; }
  DWORD mNPCFlags = 0;
  // Its death is no casualty: it breaks no rule and costs a challenge nothing.
  static constexpr DWORD NPCFLAG_NotACasualty = 1u << 16;
  // Set by its definition's roles: a role name per role category (0 to 2).
  NOT_REFLECTED FName mRoleNames[3];
  // The name of its kind's category (kind 2: 1; kinds 4 and 5: 2; else 0), else of a lower one.
  FName GetRole(class UActionPathExecutionContext* /*_Context*/) const {
    for (INT Category = mNPCKind == 2 ? 1 : (mNPCKind == 4 || mNPCKind == 5) ? 2 : 0; Category >= 0; --Category) {
      if (mRoleNames[Category] != NAME_None) return mRoleNames[Category];
    }
    return NAME_None;
  }
  // Its alert data (a hit from the NPC raises its first two alert triggers by their value times
  // mHitAlertFactor), the actor its target lock holds (none: no lock) and its pending alerts.
  FGloamNPCAlertData mAlertData;
  FLOAT mHitAlertFactor = 1.f;
  AActor* mTargetLock = nullptr;
  FLOAT mPendingAlerts[3] = {0.f, 0.f, 0.f};
  UBOOL IsLiveNPC() const { return !IsPendingKillActor() && IsAliveAndWell(); }
  // -- What the hero's targeting asks of it --
  // Taken down with the simple takedown (a blow from behind) rather than a full one.
  BYTE mUseSimpleTakedown = 0;
  // A body the hero can carry: its definition lets it be dragged and the body has settled.
  UBOOL IsDraggable() const override;
  // -- What the hero's drag asks of it -------------------------------------------------------------
  BITFIELD mbBeingDragged : 1 = 0;
  BITFIELD mbHeldByHero : 1 = 0;
  // 1: a body the drag carries a little forward and up.
  BYTE mBodyKind = 0;
  // Also bit 8 of mNPCFlags2 (dragged) and bit 5 (held: its death behaviour hands the body to
  // the being-dragged behaviour).
  virtual void SetBeingDragged(UBOOL _bDragged);
  virtual void SetHeldByHero(UBOOL _bHeld);
  virtual BYTE GetBodyKind() const { return mBodyKind; }
  // The hero let go of the body (flag 1: dropped, 0: thrown) with that impulse: bits 6 and 7 of
  // mNPCFlags2 become (dropped, thrown), which ends its being-dragged behaviour; what the body does
  // with the impulse is its physics'. The last request is kept.
  NOT_REFLECTED INT mReleaseRequests = 0;
  NOT_REFLECTED BYTE mReleaseFlag = 0;
  NOT_REFLECTED FVector mReleaseImpulse;
  virtual void RequestRelease(BYTE _Flag, const FVector& _Impulse);
  // The hero can lock on to it: in none of the override states that keep him off.
  UBOOL IsLockable() const override;
  // A hit of the NPC on the hero alerts it further, unless it already holds a target; its pending
  // alerts are cleared either way.
  void RaiseAlertFromHit();
  // A hit of this NPC hurt the hero (the hit's flag words as the hero took it).
  INT mHeroHitsLanded = 0;
  virtual void NotifyHitHero(AActor* /*_Hero*/, DWORD /*_HitFlags*/, DWORD /*_ReactionFlags*/) { ++mHeroHitsLanded; }

  // -- What the hero's melee reads and calls --------------------------------------------------------
  // A state that keeps the NPC out of the hero's melee targeting (set by its behaviours).
  BITFIELD mbMeleeUntargetable : 1 = 0;
  // Either guard flag: a swing on the NPC is blocked and recoils.
  BITFIELD mbGuarding : 1 = 0;
  BITFIELD mbGuardingAlt : 1 = 0;
  UBOOL IsCrippled() const override { return mOverrideState == NPCOVERRIDE_Crippled; }
  virtual UBOOL IsInMeleeUntargetableState() const { return mbMeleeUntargetable; }
  UBOOL IsGuarding() const { return mbGuarding || mbGuardingAlt; }
  // The hero's swing of the attack type struck the NPC; its reactions take it from there.
  NOT_REFLECTED INT mMeleeHitsTaken = 0;
  NOT_REFLECTED INT mLastMeleeAttackType = -1;
  virtual void ReceiveMeleeHit(UBOOL /*_bHit*/, INT _AttackType, UBOOL /*_bExtra*/) {
    ++mMeleeHitsTaken;
    mLastMeleeAttackType = _AttackType;
  }

  // -- Hearing -----------------------------------------------------------------------------------
  // Alive, not being destroyed and with its hearing switched on.
  virtual UBOOL CanHear() const;
  // Clear: the sounds the hero makes pass it by (the others still reach it).
  NOT_REFLECTED UBOOL mbHearsHeroSounds = TRUE;
  // Metres at which a noise fades to nothing.
  FLOAT mHearingRange = 20.f;
  // How loud a noise of the kind is at the distance (metres): 1 at the source, 0 at the range.
  virtual FLOAT GetNoiseLoudness(BYTE _Kind, FLOAT _DistanceMetres) const;
  // The pawn the NPC holds as its current target (the hero).
  APawn* mTargetPawn = nullptr;

  // -- What its animation notifies ask of it ------------------------------------------------------
  enum : DWORD {
    // Bit of mStateFlags the takedown notify sets.
    NPCSTATE_TakedownNotifyFlag = 1u << 3,
  };
  // Its animation holder (none for an NPC that animates without one).
  UGloamNPCAnimComponent* mAnimComponent = nullptr;
  BYTE mBodyPosition = 0;
  DWORD mStateFlags = 0;
  // Bit n: takedown type n is allowed.
  BYTE mTakedownEnableMask = 0;
  // Its damage window, the hits it made in it and what it hit; present with its combat data.
  BITFIELD mbHasCombatData : 1 = 1;
  BITFIELD mbDamageActive : 1 = 0;
  INT mHitCount = 0;
  TArray<AActor*> mActorsHit;

  void QueueWeaponBind(INT _Mode, QWORD _Value);
  // Applies the bindings queued for it, oldest first, and takes them off the list.
  void ApplyPendingWeaponBinds();
  // The two bindings by mode: the main weapon drawn into the hand, or put back in its sheath.
  void DrawMainWeapon() { mMainWeaponEquipped = 1; }
  void SheatheMainWeapon() { mMainWeaponEquipped = 0; }
  void SetBodyPosition(BYTE _Position) { mBodyPosition = _Position; }
  virtual void EnableDamage();
  virtual void DisableDamage();
  void SetBlockFlag(BYTE _Type);
  void ClearBlockFlag(BYTE _Type);
  // Not being destroyed nor collected.
  UBOOL IsLivePawn() const { return !IsPendingKillActor() && !HasAnyFlags(RF_Unreachable); }
  // A live NPC with its collision on, placed in its world: the engine's own checks before the
  // takedown and arrow notifies act.
  UBOOL PassesActorChecks() const;

  // -- Focus, AI state and fill-ins (the action set's tasks) ----------------------------------------
  // The state value of its AI state object (4: the AI holds the NPC).
  BYTE mAIStateValue = 0;
  // The fill-in lists of its routes.
  NOT_REFLECTED TArray<UObject*> mFillIns;
  NOT_REFLECTED TArray<UObject*> mFillInsDone;
  // Set by the action-path context when it starts on a waypoint: the waypoint's fill-in
  // capabilities and how the NPC looks at the hero close by.
  NOT_REFLECTED TArray<FWaypointFillInCaps> mWaypointFillInCaps;
  NOT_REFLECTED FWaypointHeroCloseByLookAtCaps mHeroCloseByLookAtCaps;
  // Set by the fill-in manager: how long the NPC has been on screen and moving on screen (each at
  // most 10 s), how long it played fill-ins of late (halved every minute) and the clock of that
  // halving; bit 23 of mNPCFlags while it plays a fill-in the manager chose.
  enum : DWORD { NPCFLAG_PlayingFillIn = 1u << 23 };
  NOT_REFLECTED FLOAT mFillInOnScreenTime = 0.f;
  NOT_REFLECTED FLOAT mFillInOnScreenMovingTime = 0.f;
  NOT_REFLECTED FLOAT mFillInPlayTime = 0.f;
  NOT_REFLECTED FLOAT mFillInHalvingClock = 0.f;
  UBOOL IsPlayingFillIn() const { return (mNPCFlags & NPCFLAG_PlayingFillIn) != 0; }
  void SetPlayingFillIn(UBOOL _bOn) {
    if (_bOn) mNPCFlags |= NPCFLAG_PlayingFillIn;
    else mNPCFlags &= ~NPCFLAG_PlayingFillIn;
  }
  // Its fill-in capabilities: the fill-in configuration of the smart object it uses, else the
  // last record its waypoints gave it, else none (weight 1).
  FGloamAIFillInCaps GetFillInCapabilities();
  // The fill-in lists it may play from: the smart object's while it uses one, else its waypoints'.
  UBOOL HasFillInLists();
  // Its AI configuration list (the entries of which fill-in lists are offered) into _Out.
  void GetFillInConfigList(TArray<UObject*>& _Out);
  // Offers it the options: TRUE when its current behaviour started one of them.
  UBOOL RequestFillIn(const TArray<FGloamAIFillInOption>& _Options);
  // The fill-in manager's per-frame bookkeeping of the NPC.
  void UpdateFillInCounters(FLOAT _DeltaTime, FLOAT _WorldTime);
  // The free-targeting request's animation ends reach its animation holder.
  void OnAnimationEvent(const FAnimNotifyEventRecord& _Event, UAnimNotify_AnimationEvent* _Notify) override;

  // -- Patrols ---------------------------------------------------------------------------------------
  // The patrol group it walks with now, and the one before (kept so a loss is still reported).
  AWaypointPatrol* mPatrol = nullptr;
  AWaypointPatrol* mPreviousPatrol = nullptr;
  // Set by the waypoint action that loads extra animation sets: the handle of the one it loaded
  // (-1: none).
  NOT_REFLECTED INT mWaypointAnimSetHandle = -1;
  // The route it was given and the way it walks it.
  NOT_REFLECTED FGloamRouteCursor mRoute;
  BITFIELD mbRouteForward : 1 = 1;
  // What its patrol records when it is lost: where it was, and a value of its own (its kind).
  virtual FVector GetLostReferencePoint() const { return Location; }
  virtual INT GetLostMemberValue() const { return mNPCKind; }
  // A death while patrolling is reported to its patrol before the engine's own handling.
  void Died(AController* _Killer, const FVector& _HitLocation) override;

  // -- The hero's focus -------------------------------------------------------------------------------
  enum : DWORD {
    // Bit of mStateFlags: the full focus-target test takes it.
    NPCSTATE_FocusTargetable = 1u << 10,
  };
  enum : DWORD {
    // Bit of mFocusFlags: it is one of the hero's focus targets (its marker is on the focus HUD).
    NPCFOCUS_FocusTarget = 1u << 5,
  };
  // Its focus impact points, in their order.
  TArray<UGloamFocusImpactPoint*> mFocusImpactPoints;
  DWORD mFocusFlags = 0;
  // The focus-target tests: each true keeps it from being a focus target (the second and third
  // only in the full test).
  virtual UBOOL IsExcludedFromFocus() const { return IsDead(); }
  virtual UBOOL IsFocusTargetingSuspended() const { return GetTakedownState() != 0; }
  virtual UBOOL IsFocusTargetingHeld() const { return mbHeldByHero || mbBeingDragged; }
  // The behaviour state its AI runs; 12 and 24 rule out focus targeting.
  virtual INT GetBehaviorState() const { return mAIStateValue; }
  // Sets or clears the focus-target mark; a change adds or removes its focus HUD marker.
  void SetFocusTargetMark(UBOOL _bOn);
  UBOOL IsFocusTargetMarked() const { return (mFocusFlags & NPCFOCUS_FocusTarget) != 0; }
  // -- As a smart object's interactant ------------------------------------------------------------
  // The object it holds (picked up, to put back or drop), its hands' sockets, and the animation
  // a smart object hands it (control mode, sub-tree and the sets lent with it).
  AActor* mHeldObject = nullptr;
  // The handle of the mesh sets the held object lent the pawn (-1: none).
  INT mHeldAttachIndex = -1;
  FName mLeftHandSocket;
  FName mRightHandSocket;
  BYTE mSOAnimationControlMode = 0;
  UAnimTree* mSOSubAnimTree = nullptr;
  TArray<UAnimSet*> mSOSubAnimTreeSets;
  // The interaction request it runs on a smart object now (none when none); the behaviour manager
  // asks it to leave before a behaviour that cannot wait for the interaction starts.
  UGloamPawnARInteract* mCurrentInteractionRequest = nullptr;
  // Its smart-object result listener (made once), and the mark it sets when the object's flow of
  // its interaction ends or fails; its interaction request ends on it (GloamPawnARInteract.cpp).
  class UGloamPawnARInteractResultListener* mInteractionResultListener = nullptr;
  BITFIELD mbSOInteractionDone : 1 = 0;
  class UGloamPawnARInteractResultListener* GetInteractionResultListener();
  SCRIPT_NATIVE(void, OnSOInteractionStarted, (AActor * _SmartObject, FGloamSORequestResult _Result))
  SCRIPT_NATIVE(void, OnSOInteractionFailed, (AActor * _SmartObject, FGloamSORequestResult _Result))
  SCRIPT_NATIVE(void, OnSOInteractionCompleted, (AActor * _SmartObject, FGloamSORequestResult _Result))
  UBOOL IsCurrentInteractionResult(const FGloamSORequestResult& _Result) const;
  // -- Its reactions (GloamPawnARAnimActionRequest.cpp) --------------------------------------------
  // What a reaction request set: its time left and length, and the timed reaction it plays.
  FLOAT mReactionTimeLeft = 0.f;
  FLOAT mReactionDuration = 0.f;
  NOT_REFLECTED class FGloamNPCReactionObject* mReactionObject = nullptr;
  NOT_REFLECTED BITFIELD mbReactionAnimationPlaying : 1 = 0;
  void StartReactionAnimation();
  void EndReactionAnimation();
  // The handle of the animation sets the last door it opened gave it (0: none).
  NOT_REFLECTED INT mDoorAnimSetsHandle = 0;
  // -- What the interact behaviour keeps on it -------------------------------------------------------
  // The slot ticket it holds on the object it is to use (none when none).
  class UGSOInteractionSlotTicket* mInteractionSlotTicket = nullptr;
  // How it comes onto a slot: 1 snapped on without walking, 2 after the walk (0: walk unless its snap
  // bit is set); and the interaction's mode word (1: it stays snapped).
  BYTE mInteractionPlacement = 0;
  INT mInteractionMode = 0;
  BYTE GetInteractantType() override { return IT_NPC; }
  UBOOL CanPickUpObject(AActor* /*_Object*/) override { return TRUE; }
  // A pick-up goes to its mesh at the object's attachment socket.
  void OnPickUpObject(AActor* _Object) override;
  void OnPutBackObject(AActor* _Object) override;
  AActor* RetrieveObjectToPutBack() override { return mHeldObject; }
  void OnDropObject(AActor* _Object) override;
  // 0: the smart object drives its animation (bit 25 of mNPCFlags2 set), 1: its own; others ignored.
  void SetAnimationControlMode(BYTE _Mode) override;
  // Only the NPC's own sub-tree (flag 0) is taken.
  void SetSubAnimTree(UAnimTree* _Tree, INT _Slot, UBOOL _bFlag) override;
  void AddSubAnimTreeAnimSet(UAnimSet* _Set) override;
  // Taken back at once: nothing here runs the clean-up when the sub-tree is done.
  void RemoveSubAnimTreeAnimSet(UAnimSet* _Set) override { mSOSubAnimTreeSets.RemoveItem(_Set); }
  void ForceSOAnimationCleanUp() override;
  // Index 0 has the NPC's one sub-tree key.
  FName GetSOSubtreeBlackboardKey(INT _Index) override;
  enum : DWORD {
    // Bit of mNPCFlags2: a smart object drives its animation.
    NPCFLAGS2_SOAnimationControl = 1u << 25,
  };
  // A light source in hand (none: ignored, as while one is held); it goes to the pawn's feet when let go.
  virtual void StartHoldingLight(AActor* _Light);
  virtual void StopHoldingLight();
  // What it held was dropped: a light goes down lit, anything else is let go where it is.
  virtual void OnHeldObjectDropped(AActor* _Object);
  // The mesh sets the held object lent it go back.
  virtual void ReleaseHeldAttachment(INT _Index);
  FName GetLeftHandSocketName() override { return mLeftHandSocket; }
  FName GetRightHandSocketName() override { return mRightHandSocket; }
  UBOOL IsInteracting() override { return mInteractingSmartObject != nullptr; }
  // A hit on what it holds or carries (the struck component's owner); see GloamPawn_NPCHits.cpp.
  UBOOL OnChildHitReceived(const FGloamHitDescription& _Hit) override;

  // The dormant dialogue level scripts gave it, waiting for its AI to start it, and the one it holds.
  UObject* mPendingDormantDialogue = nullptr;
  UObject* mDormantDialogue = nullptr;

  // -- What the smart objects' NPC conditions read ---------------------------------------------------
  // The state number of its awareness holder; 0 without one. Above 2 it is aware of the hero.
  BYTE mAwarenessState = 0;
  virtual INT GetAwarenessState() const { return mAwarenessState; }

  // -- Read by the awareness stages; set by the perception and fight code (least: defaults) --------
  // The status byte its return to routine clears; 1 while a critter's noise may alarm it when
  // suspicious; the state number it last saw of each critter.
  NOT_REFLECTED BYTE mRoutineStatus = 0;
  NOT_REFLECTED BYTE mCritterAlert = 0;
  NOT_REFLECTED TMap<AActor*, INT> mCritterMemory;
  // Whether a type-44 stimulus tells it nothing new; whether a type-69 event about itself is only
  // its own reaction.
  virtual UBOOL IgnoresStimulus44() const { return FALSE; }
  virtual UBOOL OwnsEvent69() const { return FALSE; }
  // Whether its suspicion fades by itself while it is suspicious; whether the suspicion ticks now.
  virtual UBOOL LetsSuspicionFade() const { return TRUE; }
  virtual UBOOL IsSuspicionTicking() const { return TRUE; }

  // -- The STAGE --
  // Called by the STAGE every frame while the NPC is live; the situations' bookkeeping on the NPC
  // comes with them.
  virtual void UpdateForSTAGE(FLOAT /*_DeltaTime*/) {}
  // Its use of a smart object from a waypoint; the record is there only while it uses one.
  struct FWaypointInteraction {
    // The time-limit bit is set by the interact waypoint action when its time is up.
    enum : DWORD { FLAG_InUse = 1u << 0, FLAG_TimeLimitExceeded = 1u << 2 };
    DWORD mFlags = 0;
  };
  NOT_REFLECTED FWaypointInteraction mWaypointInteraction;
  const FWaypointInteraction* GetWaypointInteraction() const {
    return (mWaypointInteraction.mFlags & FWaypointInteraction::FLAG_InUse) ? &mWaypointInteraction : nullptr;
  }

  // -- What the smart objects' NPC interaction actions set and read ----------------------------------
  // The sleeping action of a smart object while the NPC sleeps in it; none otherwise.
  UObject* mSleepingInteractionNode = nullptr;
  // The contextual action the NPC plays when a smart object has it wake another.
  FName mWakeUpContextualAction;
  void SetSleepingInteractionNode(UObject* _Node) { mSleepingInteractionNode = _Node; }
  UObject* GetSleepingInteractionNode() const { return mSleepingInteractionNode; }
  FName GetWakeUpContextualAction() const { return mWakeUpContextualAction; }

  // -- The AI flag word, read by the NPC's navigation bot --------------------------------------------
  enum : DWORD {
    NPCAI_AvoidanceEnabled = 1u << 10,
    // The smart object the NPC is in took its reaction's target: the NPC stays in it.
    NPCAI_ReactionInSmartObject = 1u << 24,
    NPCAI_DirectWayForced = 1u << 31,
  };
  DWORD mAIFlags = 0;
  // The second AI state word; bit 0 is cleared by every reaction the NPC is given.
  enum : DWORD { NPCAI2_ClearedByReaction = 1u << 0 };
  DWORD mAIFlags2 = 0;
  // The NPC's two state bytes (least form: what the flee behaviour's ally choice and the suspicious
  // leader choice read); both 1 marks an NPC paired with another, not to be called for help.
  NOT_REFLECTED BYTE mPairedStates[2] = {0, 0};
  // The first byte is 1, and with the flag the second too.
  UBOOL CheckPairedStateFlag(UBOOL _bBoth) const { return mPairedStates[0] == 1 && (!_bBoth || mPairedStates[1] == 1); }
  // Whether the NPC walks a waypoint script now (its stimulus reactions tell their behaviour).
  virtual UBOOL IsFollowingWaypointScript() const { return FALSE; }

  // -- Behaviour pool and action-request listener pairs ---------------------------------------------
  // One pre-built behaviour per pooled class, in pool-index order (ConstructPooledObject hands
  // them out); filled in the post-construction hook, emptied at tear-down.
  TArray<UGloamAIBehavior*> mBehaviorPool;
  // (Re)builds the pool; the number of pooled classes.
  INT FillBehaviorPool();
  void EmptyBehaviorPool() { mBehaviorPool.Empty(); }
  // Every NPC pawn but the class default object fills its pool here.
  void PostInitProperties() override;
  // Its destruction clean-up empties the pool (the collector takes the objects).
  void PostScriptDestroyed() override;
  // Who hears of its action requests natively: pairs of an object and its native listener (the
  // behaviours that queue requests add themselves). Adding appends, even twice.
  TArray<FScriptInterface> mActionRequestListeners;
  // What a notification walks (the listeners as they were), kept from one to the next.
  NOT_REFLECTED TArray<FScriptInterface> mActionRequestListenerWalk;
  void AddActionRequestListenerPair(UObject* _Object, IGloamPawnActionRequestListenerInterface* _Listener);
  // Removes every entry of the object; the number removed.
  INT RemoveActionRequestListenerPair(UObject* _Object);
  // Each pair hears the code (0 to 7) of the request, in order.
  void NotifyActionRequestListeners(INT _Code, UObject* _Request);

  // -- Listener registries and broadcasts ------------------------------------------------------------
  // One array per kind of news; adding appends (even twice) and ignores null; removing takes out
  // every occurrence, the last entry filling each gap, unless said otherwise. A notification walks
  // its array by index up to its count at each step, so a listener that registers or leaves while
  // it is told moves the bound.
  enum : INT {
    // The group roles' requesting sources.
    GROUPROLE_SourceA = 1,
    GROUPROLE_SourceB = 3,
    GROUPROLE_SourceC = 4,
  };
  enum : DWORD {
    // Bit of mNPCFlags: a goto request found no path.
    NPCFLAG_PathNotFound = 1u << 26,
  };
  // Set by the go-to machine: bits of mNPCFlags (a splice replaced its path; its far-path mark; the
  // walk's result is "finished"), and the movement hold that keeps the machine's root waiting.
  enum : DWORD {
    NPCFLAG_GotoPathSpliced = 1u << 27,
    NPCFLAG_GotoFarPath = 1u << 28,
    NPCFLAG_GotoFinished = 1u << 30,
  };
  NOT_REFLECTED BYTE mMovementHold = 0;
  // Its movement flag bits: bit 1 while a goto walks it, bit 2 cleared by a freak's run out of the
  // light, bit 4 the goto behaviour's movement option.
  NOT_REFLECTED DWORD mMovementFlags = 0;
  // The movement state its move requests ask for, and the one before it (state 3 goes back to it).
  NOT_REFLECTED BYTE mRequestedMovementState = 0;
  NOT_REFLECTED BYTE mPreviousMovementState = 0;
  void SetMovementState(BYTE _State) {
    if (_State == 3) {
      mRequestedMovementState = mPreviousMovementState;
      return;
    }
    if (_State == mRequestedMovementState) return;
    mPreviousMovementState = mRequestedMovementState;
    mRequestedMovementState = _State;
  }
  // It stands still: nothing carries it into its next step.
  UBOOL HasStopped() const;
  enum : DWORD {
    // Bits of mNPCFlags2: the duty selection tries alert level 2 first; the current duty's alert bit.
    NPCFLAGS2_AlertDutyFirst = 1u << 0,
    NPCFLAGS2_DutyAlert = 1u << 1,
  };
  TArray<UGloamPawn_NPCAIEventListener*> mAIEventListeners;
  TArray<UGloamPawn_NPCStateChangedListener*> mStateChangedListeners;
  TArray<UGloamPawn_NPCDutyChangedListener*> mDutyListeners;
  TArray<UGloamPawn_NPCWaypointReachedListener*> mWaypointReachedListeners;
  TArray<UGloamPawn_NPCAttackListener*> mAttackListeners;
  TArray<UGloamPawn_NPCPhysicalHitListener*> mPhysicalHitListeners;
  TArray<UGloamPawn_NPCRagdollRequestListener*> mRagdollRequestListeners;
  TArray<UGloamPawn_NPCRoomChangedListener*> mRoomChangedListeners;
  TArray<UGloamPawn_AudioCueListener*> mAudioCueListeners;
  TArray<UGloamPawn_NPCNavigationListener*> mNavigationListeners;
  TArray<UGloamPawnActionRequestListener*> mRequestedActionListeners;
  TArray<UGloamPawn_NPCSOSubActionListener*> mSOSubActionListeners;
  TArray<UObject*> mTrackedObjects;
  TArray<UObject*> mWaypointConditionObjects;
  TArray<UGloamPawn_NPCAwarenessWatcher*> mAwarenessWatchers;
  // The AI configuration values pushed on it; the last one is the active one.
  TArray<UObject*> mPushedValues;
  // Publishes the pawn's news on the bus; none: nothing is published.
  UBroadcastPublisher* mStatePublisher = nullptr;
  // The current goal pair and the one before (goal id, container id at the goal's start).
  BYTE mCurrentGoalID = 0;
  BYTE mCurrentGoalContainerID = 0;
  BYTE mPreviousGoalID = 0;
  BYTE mPreviousGoalContainerID = 0;
  // The group role, resolved from the requests of sources 1, 3 and 4.
  BYTE mGroupRole = 0;
  BYTE mGroupRoleRequests[3] = {0, 0, 0};
  // The duty it does now and the actor that anchors it.
  UObject* mCurrentDuty = nullptr;
  AActor* mCurrentDutyAnchor = nullptr;

  void AddAIEventListener(UGloamPawn_NPCAIEventListener* _Listener);
  // Keeps the order of the others.
  void RemoveAIEventListener(UGloamPawn_NPCAIEventListener* _Listener);
  void NotifyNewStimulus(UObject* _Event);
  void NotifyNewOverride(UObject* _Event);
  virtual void AddStateChangedListener(UGloamPawn_NPCStateChangedListener* _Listener);
  virtual void RemoveStateChangedListener(UGloamPawn_NPCStateChangedListener* _Listener);
  // Told, then published, by whoever changes the override state.
  void NotifyOverrideStateChanged(BYTE _Previous, BYTE _New);
  virtual void AddDutyListener(UGloamPawn_NPCDutyChangedListener* _Listener);
  virtual void RemoveDutyListener(UGloamPawn_NPCDutyChangedListener* _Listener);
  virtual void AddWaypointReachedListener(UGloamPawn_NPCWaypointReachedListener* _Listener);
  virtual void RemoveWaypointReachedListener(UGloamPawn_NPCWaypointReachedListener* _Listener);
  void NotifyWaypointReached(const FVector& _Point);
  virtual void AddAttackListener(UGloamPawn_NPCAttackListener* _Listener);
  // Only a listed listener is taken out.
  virtual void RemoveAttackListener(UGloamPawn_NPCAttackListener* _Listener);
  virtual void NotifyAttackAllowed(UBOOL _bOn);
  virtual void NotifyAttackHit(UObject* _Object, FGloamHitDescription& _ValueRecord);
  virtual void NotifyProjectileActivated();
  virtual void AddPhysicalHitListener(UGloamPawn_NPCPhysicalHitListener* _Listener);
  virtual void RemovePhysicalHitListener(UGloamPawn_NPCPhysicalHitListener* _Listener);
  void NotifyPhysicalHit(AActor* _HitActor, UPrimitiveComponent* _HitComponent, const FVector& _HitLocation,
                         const FVector& _HitNormal);
  void AddRagdollRequestListener(UGloamPawn_NPCRagdollRequestListener* _Listener);
  // The number taken out.
  INT RemoveRagdollRequestListener(UGloamPawn_NPCRagdollRequestListener* _Listener);
  void NotifyRagdollRequest();
  virtual void AddRoomChangedListener(UGloamPawn_NPCRoomChangedListener* _Listener);
  virtual void RemoveRoomChangedListener(UGloamPawn_NPCRoomChangedListener* _Listener);
  // Told, then published, when the pawn's room id changed.
  void NotifyRoomEntered(INT _OldRoomID, INT _NewRoomID);
  void OnRoomChanged(INT _NewRoomId) override;
  // Its room lists it, so that the hero's noises and the room searches find it.
  UBOOL TracksRooms() const override { return TRUE; }
  virtual void AddAudioCueListener(UGloamPawn_AudioCueListener* _Listener);
  virtual void RemoveAudioCueListener(UGloamPawn_AudioCueListener* _Listener);
  // Every audio-cue listener hears the cue while the NPC is live (a dead one only while dying).
  // Listeners may change the cue: each hears it as the one before left it.
  void NotifyAudioCue(FGloamNPCAudioCue& _Cue, UObject* _CueObject);
  // Its smart-object property mIsDying (namespace AI); false while it has none.
  virtual UBOOL IsDying() const;
  void AddNavigationListener(UGloamPawn_NPCNavigationListener* _Listener);
  void RemoveNavigationListener(UGloamPawn_NPCNavigationListener* _Listener);
  void NotifyNavigationCompleted(INT _RequestID);
  virtual void NotifyPathNotFound(INT _A, INT _B, INT _C);
  virtual void AddActionRequestListener(UGloamPawnActionRequestListener* _Listener);
  virtual void RemoveActionRequestListener(UGloamPawnActionRequestListener* _Listener);
  void NotifyRequestedActionEnded(UObject* _Request);
  void NotifyRequestedActionCancelled(UObject* _Request);
  void AddSOSubActionListener(UGloamPawn_NPCSOSubActionListener* _Listener);
  void RemoveSOSubActionListener(UGloamPawn_NPCSOSubActionListener* _Listener);
  void NotifySOSubActionDone(UBOOL _bSucceeded);
  void AddTrackedObject(UObject* _Object);
  // Every occurrence; the others keep their order.
  void RemoveTrackedObject(UObject* _Object);
  void AddWaypointConditionObject(UObject* _Object);
  // One occurrence.
  void RemoveWaypointConditionObject(UObject* _Object);
  void AddAwarenessWatcher(UGloamPawn_NPCAwarenessWatcher* _Watcher);
  void RemoveAwarenessWatcher(UGloamPawn_NPCAwarenessWatcher* _Watcher);
  void UpdateAwarenessWatchers(UObject* _Object);
  void PushAIConfigValue(UObject* _Value);
  void PopAIConfigValue();
  void ClearAIConfigValues();
  // Group roles.
  void SetGroupRoleRequest(BYTE _Role, INT _Source);
  void ClearGroupRoleRequest(INT _Source);
  void ResolveGroupRole();
  BYTE GetGroupRoleRequest(BYTE _ContainerID) const;
  // Goals: pairs as 16-bit values, goal id in the low byte.
  void SetCurrentGoal(BYTE _GoalID, BYTE _ContainerID);
  WORD GetCurrentGoalPair() const { return (WORD)(mCurrentGoalID | (mCurrentGoalContainerID << 8)); }
  WORD GetPreviousGoalPair() const { return (WORD)(mPreviousGoalID | (mPreviousGoalContainerID << 8)); }
  // Duties.
  void SetCurrentDuty(UObject* _Duty, AActor* _Anchor);
  void RefreshCurrentDuty();
  UObject* GetDutyForAlertLevel() const;
  // The duty name of its awareness level: the empty name without a duty.
  FName GetDutyName() const;
  UObject* GetCurrentDuty() const { return mCurrentDuty; }

  // -- Its AI: the objects its controller makes on it, and the controller's update passes ----------
  enum : DWORD {
    // Bit of mNPCFlags2: the controller asked for another update pass this frame.
    NPCFLAGS2_UpdateAgain = 1u << 2,
  };
  enum : DWORD {
    // Bit of mNPCFlags3: the controller's one-time set-up of the NPC is done.
    NPCFLAGS3_AIInitialised = 1u << 0,
  };
  enum : INT { NPC_MaxControllerPasses = 20 };
  // The override state (0 none, 1 crippled, 6 dead).
  enum : BYTE { NPCOVERRIDE_Crippled = 1, NPCOVERRIDE_Dead = 6 };
  enum : DWORD { NPCFLAG_Vulnerable = 1u << 3 };
  // What the NPC is (its controller updates it only with one).
  UGloamNPCDefinition* mNPCDefinition = nullptr;
  // Set by the waypoint dialog it takes part in: bit 3 of mDialogStatusFlags while it talks, and
  // that dialog. Bit 0 of mWaypointStatusFlags is the state a dialog's participant rule asks for.
  enum : DWORD { NPCDIALOGSTATUS_InDialog = 1u << 3 };
  DWORD mWaypointStatusFlags = 0;
  DWORD mDialogStatusFlags = 0;
  class AWaypointDialog* mWaypointDialog = nullptr;
  UGloamAIKnowledgeHolder* mKnowledgeHolder = nullptr;
  UGloamAIEventManager* mEventManager = nullptr;
  UGloamAIContainerManager* mContainerManager = nullptr;
  UGloamAIDutyContainer* mDutyContainer = nullptr;
  UGloamAIInteractionBlackboard* mInteractionBlackboard = nullptr;
  UGloamAIDamageSystem* mDamageSystem = nullptr;
  // The hotspot that stands for the NPC where others look for it.
  AGloamHotspotVisible* mVisibleHotspot = nullptr;
  // Its own listener on its container manager (bound to OnContainerChanged).
  UGloamAIContainerManagerListener* mContainerListener = nullptr;
  // Set by the navigation rooms: a light near it in its room went on or off, moving the room's
  // ambient light from _OldAmbient to _NewAmbient. How the AI reacts is not built yet.
  virtual void OnRoomLightChanged(AGloamKynapseRoom* /*_Room*/, const FGSOPropertyHandle& /*_Light*/, FLOAT /*_OldAmbient*/,
                                  FLOAT /*_NewAmbient*/) {}
  DWORD mNPCFlags2 = 0;
  DWORD mNPCFlags3 = 0;
  BYTE mOverrideState = 0;
  BYTE mOverrideStateB = 0;
  // Seconds; the NPC's tick lowers it while positive.
  NOT_REFLECTED FLOAT mCountdown = 0.f;
  // The container its set-up started it in (from its record or its spawn point).
  BYTE mInitialContainerID = 0;

  BYTE GetOverrideStateB() const { return mOverrideStateB; }
  UBOOL IsCountdownActive() const { return mCountdown > 0.f; }
  // Bits 29 and 26 of the pawn's state flag word.
  UBOOL HasStateFlag29() const { return (mPawnFlags & (1u << 29)) != 0; }
  void ClearStateFlag26() { mPawnFlags &= ~(1u << 26); }
  // A freak lying inert; no other NPC is.
  virtual UBOOL IsFreakInertState() const { return FALSE; }

  BYTE GetOverrideState() const override { return mOverrideState; }
  // Until the AI puts it in the dead state, a pawn without health counts as dead too (a killed
  // NPC's record and the hero's targeting rely on it).
  UBOOL IsDead() const override { return mOverrideState == NPCOVERRIDE_Dead || Health <= 0; }
  UBOOL IsVulnerable() const override { return (mNPCFlags & NPCFLAG_Vulnerable) != 0; }
  SCRIPT_NATIVE(void, OnContainerChanged, (BYTE _PreviousContainer, BYTE _NewContainer, APawn* _Pawn))
  // -- Its action requests: waiting to start, and running -------------------------------------------
  TArray<class UGloamPawnActionRequest*> mQueuedActionRequests;
  TArray<class UGloamPawnActionRequest*> mActiveActionRequests;
  // It is live and every running request accepts it.
  virtual UBOOL CanStartActionRequest(class UGloamPawnActionRequest* _Request);
  // Starts each queued request that can start, in queue order; the others stay queued. The number
  // started.
  virtual INT StartQueuedActionRequests();
  // Starts what can start and ticks the running requests, last to first. Another pass, ticking
  // only the blocking ones, while requests are queued, no running one blocks and a request started
  // or ended in the pass before.
  virtual void UpdateActionRequests(FLOAT _DeltaSeconds);
  // Its AI starts (OnActivated) or stops: each active action request is told, last to first.
  virtual void ActivateActionRequests();
  virtual void DeactivateActionRequests();
  // The first pass with the frame time, the others with 0, each further one only when the
  // update-again bit was set during the pass before. Answers the number of passes run.
  INT RunControllerPasses(FLOAT _DeltaSeconds);

  // -- What the override behaviours change on it (least forms) --------------------------------------
  // The only way the override state changes: its state-changed listeners hear the change, and its
  // metric recorder records it.
  void SetOverrideState(BYTE _State) override;
  // Records the change with its metric recorder (mMetricRecorder) while that records.
  void RecordOverrideStateMetric(BYTE _Previous, BYTE _New);
  // Lets go of what it holds.
  virtual void DropHeldObject();


  // -- Its senses, as the sensors read them (least forms: the perception tick computes the matrix
  // and the eye point each frame) ----------------------------------------------------------------
  enum : DWORD {
    // Bit of mNPCFlags: configurations that ask for it are used only while it is set.
    NPCFLAG_SensorFlag7 = 1u << 7,
  };
  NOT_REFLECTED FMatrix mSensorMatrix = FMatrix::Identity;
  NOT_REFLECTED FMatrix mTSensorMatrix = FMatrix::Identity;
  NOT_REFLECTED FVector mEyePosition;
  NOT_REFLECTED BITFIELD mbEyePositionValid : 1 = 0;
  FMatrix GetSensorMatrix() const override { return mSensorMatrix; }
  FMatrix GetTSensorMatrix() const override { return mTSensorMatrix; }

  // -- What the planner's symbols read (least forms: the focus, stance and state-flag code and the
  // knowledge accessors grow them) --------------------------------------------------------------
  enum : DWORD {
    // Bits of mNPCFlags2: the flag the planner's last symbol reads; the wake-up flag the planning
    // controller sets.
    NPCFLAGS2_PlannerFlag = 1u << 16,
    NPCFLAGS2_WakeUp = 1u << 24,
  };
  // The interaction it runs on its smart object, and that interaction's flag word (bit 0 read).
  FName mCurrentInteractionName;
  DWORD mCurrentInteractionFlags = 0;
  // The disturbance object held by that disturbance knowledge; none when absent or of another kind.
  UGloamAIDisturbance* GetSuspiciousDisturbanceObject() const;
  UGloamAIDisturbance* GetAlertDisturbanceObject() const;
  // Flag 0 only: the Target knowledge, filed (with a hotspot of its own waiting at no position)
  // when missing, its actor set to the hero. Whether an entry exists.
  virtual UBOOL GetOrCreateTargetKnowledge(INT _Flag, UGAIK_Actor*& _OutKnowledge);

  // -- What the behaviour builders read ------------------------------------------------------------
  // The animations a play-animation step without an animation of its own picks by index.
  TArray<class UGloamCustomAction*> mAnimationTable;
  // What an NPC drawn into another's disturbance plays first (the involved behaviour).
  class UGloamCustomAction* mInvolvedAnimation = nullptr;
  // -- Focus, stance and state flags: the small services behaviours, script and the planner use ---
  // Focus: every call forwards to the focus manager (made on first use).
  UGloamPawn_NPCFocusManagementComponent* mFocusManager = nullptr;
  UGloamPawn_NPCFocusManagementComponent* GetFocusManager();
  // What the head focus turns the head through (made with the focus manager).
  UGloamNPCHeadLookAtControl* mHeadLookAtControl = nullptr;
  void SetFocusOnActor(AActor* _Actor, INT _Kind, FName _FocusName, const FGloamNPCFocusParams* _Params = nullptr);
  void SetFocusOnLocation(const FVector& _Point, INT _Kind, FName _FocusName,
                          const FGloamNPCFocusParams* _Params = nullptr);
  void ClearFocus(INT _Kind);
  FVector GetFocusLocation(INT _Kind) const;
  FLOAT GetFocusValue(INT _Kind) const;
  AActor* GetFocusTarget(INT _Kind) const;
  void SetHeadFocusSpeed(FLOAT _Value);
  void SetBodyFocusLocked(UBOOL _bLocked);
  void SetRandomLookAt(UBOOL _bOn);
  void SetSensorLookAt(UBOOL _bOn);
  UBOOL IsSensorLookAtOn() const;
  UGloamFocusControl* GetFocusComponent(INT _Channel) const;
  UBOOL IsActiveFocus(const UGloamFocusControl* _Focus) const;
  void StopFocus(UGloamFocusControl* _Focus);
  virtual void ActivateFocus(UGloamFocusControl* _Focus, FName _Name);
  // Channel 0 or 1 resets that channel (0 also raises the manager's focus-changed bit), 2 or more both.
  virtual void ResetFocusChannel(INT _Channel);
  virtual void AddFocusObject(UObject* _Object);
  virtual void RemoveFocusObject(UObject* _Object);
  // The idle glances' point of interest service: a point the AI knows near the pawn, or none.
  static constexpr FLOAT GlanceInterestRadius = 1500.f;
  virtual class UGloamAIPointOfInterestComponent* FindGlanceInterest();

  // Stance: numbered by the NPC data; the table of the data, or the override while one is set.
  enum EStance : BYTE { STANCE_Default = 0, STANCE_Two = 2 };
  BYTE mStance = 0;
  BYTE mPreviousStance = 0;
  BYTE mRequestedStance = 0;
  UGloamNPCMovementDefinition* mStanceTableOverride = nullptr;
  // Per carried-prop slot: 1 in hand, 0 stowed, 2 dropped.
  BYTE mPropInHand[3] = {0, 0, 0};
  // Written by a segment animation request while the NPC walks its segment.
  NOT_REFLECTED INT mSegmentValue = 0;
  // The HUD draws the eyes lit while this is on.
  NOT_REFLECTED UBOOL mbEyeEffectEnabled = FALSE;
  virtual void SetEyeEffectEnabled(UBOOL _bEnabled);
  // Nothing happens for a stance the table lacks.
  void SetStance(BYTE _Stance, UBOOL _bApply);
  void ApplyStance(BYTE _Stance);
  virtual void SetStanceTableOverride(UGloamNPCMovementDefinition* _Table);
  void ClearStanceTableOverride();
  UGloamNPCMovementDefinition* GetStanceTable() const;
  const FGloamNPCStanceEntry* GetCurrentStanceEntry() const;
  // The stance and whether prop slots 0 and 1 are in hand, in the form of the desired stances.
  void GetStanceDescriptor(FGloamAIStance& _OutStance) const;
  // The stance applied; its body is the NPC kind's.
  virtual void OnStanceChanged(BYTE /*_Stance*/) {}
  // The stance table was replaced (none: back to the data's).
  virtual void OnStanceTableChanged(UGloamNPCMovementDefinition* /*_Table*/) {}

  // Sense switches (script natives of the same names); switching on is refused at override state 6.
  enum : DWORD { NPCSENSE_Vision = 1u << 1, NPCSENSE_Hearing = 1u << 2, NPCSENSE_Touch = 1u << 4 };
  enum : DWORD { NPCSENSEDEF_Vision = 1u << 0, NPCSENSEDEF_Hearing = 1u << 1, NPCSENSEDEF_Touch = 1u << 2 };
  DWORD mSenseSwitches = NPCSENSE_Vision | NPCSENSE_Hearing | NPCSENSE_Touch;
  DWORD mDefaultSenseSwitches = NPCSENSEDEF_Vision | NPCSENSEDEF_Hearing | NPCSENSEDEF_Touch;
  virtual void EnableAllSensors(UBOOL _bOn);
  virtual void EnableVision(UBOOL _bOn);
  virtual void EnableHearing(UBOOL _bOn);
  virtual void EnableTouch(UBOOL _bOn);
  UBOOL IsVisionEnabled() const { return (mSenseSwitches & NPCSENSE_Vision) != 0; }
  UBOOL IsHearingEnabled() const { return (mSenseSwitches & NPCSENSE_Hearing) != 0; }
  UBOOL IsTouchEnabled() const { return (mSenseSwitches & NPCSENSE_Touch) != 0; }
  // A 3-bit word (bit 0 vision, 1 hearing, 2 touch); none: the defaults.
  void ApplySenseSwitches(const DWORD* _Word);

  // Set by the level script's NPC actions: the movement definition it walks by instead of its own
  // (none: its own), and whether it may calm down again, which the script changes only on an NPC
  // whose make-up carries NPCFLAGS3_CalmDownScriptable.
  enum : DWORD { NPCFLAGS3_CalmDownScriptable = 1u << 10 };
  UObject* mScriptedMovementDefinition = nullptr;
  BITFIELD mbAllowCalmDown : 1 = 1;
  void SetScriptedMovementDefinition(UObject* _Definition) { mScriptedMovementDefinition = _Definition; }

  // Level scripts' highlight: bit 2 highlighted; the kind picks the game's colour of it. Bit 3: lit
  // up by the hero's focus vision.
  enum : BYTE { NPCHIGHLIGHT_Highlighted = 1u << 2, NPCHIGHLIGHT_FocusVision = 1u << 3 };
  BYTE mHighlightFlags = 0;
  BYTE mHighlightKind = 0;
  // The HUD's combat highlight is drawn on the mesh while set.
  BITFIELD mbHighlightRendering : 1 = 0;
  void SetHighlightRendering(UBOOL _bOn) { mbHighlightRendering = _bOn ? 1 : 0; }
  // What the HUD's combat target point reads: whether an attack of its own is under way, and the
  // back-stab values (its combat value, its current attack's value, the threshold, the settings'
  // flags); the warning is off when the product reaches the threshold or flag bit 3 is set.
  UBOOL HasCurrentAttackTarget() const;
  void GetBackStabValues(FLOAT& _OutCombatValue, FLOAT& _OutAttackValue, FLOAT& _OutThreshold, DWORD& _OutFlags) const;
  // Focus mode: while registered, the mesh's highlight follows the pawn's container.
  virtual void RegisterWithFocusMode(UBOOL _bOn);
  // Each step also re-arms the focus-vision notice at its foot.
  void PlayFootstepEffect(UGloamAnimNotify_FootOnFloor* _Notify, BYTE _Kind, UBOOL _bFlag) override;
  SCRIPT_NATIVE(void, Clean, ())
  // On or off the focus HUD (UI component 13); nothing when it already is.
  virtual void SetUIRegistered(UBOOL _bOn);

  // State words and bytes.
  enum : DWORD {
    NPCFLAG_BarkingAllowed = 1u << 0,
    NPCFLAG_Bit5 = 1u << 5,
    NPCFLAG_InHeroRoom = 1u << 12,
    NPCFLAG_Bit25 = 1u << 25,
    NPCFLAG_PoseModeDefault = 1u << 29,
  };
  enum : DWORD {
    NPCFLAGS2_PushedByMove = 1u << 6,
    NPCFLAGS2_NotPushedByMove = 1u << 7,
    NPCFLAGS2_MoveBit5 = 1u << 5,
    NPCFLAGS2_MoveBit8 = 1u << 8,
  };
  enum : DWORD { NPCFLAGS3_UIRegistered = 1u << 5 };
  DWORD mBehaviorFlags = 0;
  BYTE mNPCVariant = 0;
  BYTE mPoseMode = 0;
  BYTE mDefaultPoseMode = 0;
  FVector mPushVector;
  void SetBarkingAllowed(UBOOL _bOn);
  virtual UBOOL GetNPCFlag5() const { return (mNPCFlags & NPCFLAG_Bit5) != 0; }
  virtual void SetNPCFlag5(UBOOL _bOn);
  virtual void SetNPCFlag25(UBOOL _bOn);
  // Clears the in-hero's-room bit, then sets it from the AI manager's hero move flags while the
  // pawn stands in the hero's room.
  virtual void UpdateHeroRoomBit();
  UBOOL IsFlag12Clear() const { return (mNPCFlags & NPCFLAG_InHeroRoom) == 0; }
  UBOOL IsNPCVariant2() const { return mNPCVariant == 2; }
  UBOOL IsNPCVariant3() const { return mNPCVariant == 3; }
  UBOOL CheckNPCVariantAndKind(UBOOL _bWantVariant1) const;
  UBOOL IsNPCKind6() const { return mNPCKind == 6; }
  // Numbers of 32 or more are ignored.
  void SetBehaviorFlag(INT _Bit, UBOOL _bOn);
  UBOOL IsBehaviorFlag1Set() const { return (mBehaviorFlags & (1u << 1)) != 0; }
  UBOOL IsBehaviorFlag4Set() const { return (mBehaviorFlags & (1u << 4)) != 0; }
  // The container manager's current, previous and requested containers; 0 without a manager.
  BYTE GetContainerId() const;
  BYTE GetPreviousContainerId() const;
  BYTE GetRequestedContainerId() const;
  void RequestContainerChange(BYTE _ContainerID);
  // 3 means the default pose mode.
  void SetPoseMode(BYTE _Mode);
  BYTE GetPoseMode() const { return mPoseMode; }
  // Container 1: 0; 2 or 3: 1; 4 or 5: 2; else 3.
  BYTE GetContainerClass() const;
  void SetPushedByMove(UBOOL _bOn, const FVector& _PushVector);
  void SetMoveBit5(UBOOL _bOn);
  void SetMoveBit8(UBOOL _bOn);
  // Interacting, bit 0 of the interaction's flags clear, and the interaction is Occupy or Sleep.
  UBOOL IsInOccupyOrSleep();
  UBOOL IsInteractionFlagged();
  UBOOL IsFlaggedOccupyOrSleep();
  // False when no room has the id or the room is going; else whether the room holds the pawn.
  UBOOL IsInRoom(INT _RoomID) const;

  // What a perception record overrides: the action-path way of choosing the next node (read while
  // bit 17 of mNPCFlags2 is set), the notice focus setting and the front cone.
  enum : DWORD { NPCFLAGS2_UsePathOverride = 1u << 17 };
  struct FPerceptionOverrides {
    BYTE PathMode = 0;
    BYTE FrontConeMode = 0;
    FLOAT Distance = 0.f;
    BYTE NoticeFocusMode = 0;
    FLOAT Angle = 0.f;
  };
  BYTE mPathChoiceMode = 0;
  BYTE mNoticeFocusMode = 0;
  BYTE mFrontConeMode = 0;
  FLOAT mFrontConeDistanceSq = 0.f;
  FLOAT mFrontConeAngle = 0.f;
  // Zero or negative values keep what the pawn has.
  void ApplyPerceptionOverrides(const FPerceptionOverrides& _Record);

  // Sensor configuration sets added on top of the containers' (kind 0 extra, kind 1 unique).
  struct FSensorConfigSet {
    INT Id = 0;
    BYTE Kind = 0;
    TArray<class UGloamAISensorConfig*> Configs;
  };
  NOT_REFLECTED TArray<FSensorConfigSet> mExtraSensorConfigs;
  NOT_REFLECTED TArray<FSensorConfigSet> mUniqueSensorConfigs;
  INT mSensorConfigSetCounter = 0;
  // The new set's id.
  virtual INT AddSensorConfigSet(const FSensorConfigSet& _Set);
  virtual void RemoveSensorConfigSet(INT _Id);
  // The AI configuration in force (none: the NPC's own), and the ids of the extra (kind 0) and
  // unique (kind 1) sets it added (-1: none).
  enum : DWORD { NPCFLAG_FocusChannel0Blocked = 1u << 24 };
  class UGloamNPCAIConfig* mAIConfig = nullptr;
  INT mAIConfigSetIds[2] = {-1, -1};
  SCRIPT_NATIVE(void, ApplyAIConfig, (UGloamNPCAIConfig * _Config))
  // The main tick's step: focus channel 0 stays blocked while the configuration asks for it.
  void UpdateFocusChannelBlock();

  // -- Its make-up: what its spawning and its controller's one-time set-up give it ----------------
  enum : DWORD {
    // Bits of mNPCFlags the set-up writes.
    NPCFLAG_RecordFlag11 = 1u << 11,
    NPCFLAG_AltOverrideEvent = 1u << 15,
    NPCFLAG_DeathVariant = 1u << 16,
    // The override that put it out of action killed it (set with the dead behaviour for every
    // override but a knock-out); the objectives tell kills from knock-outs by it.
    NPCFLAG_Dead = NPCFLAG_AltOverrideEvent,
  };
  enum : DWORD {
    // Bits of mNPCFlags2 the set-up writes.
    NPCFLAGS2_SpawnPointBit4 = 1u << 4,
    NPCFLAGS2_DragState = 1u << 9,
  };
  // One body of its physics asset the game reaches by bone: the body index (-1 none), two flags
  // and a value its physics code keeps.
  struct FBoneBody {
    INT mBodyIndex = -1;
    BITFIELD mFlagA : 1 = 0;
    BITFIELD mFlagB : 1 = 0;
    QWORD mValue = 0;
  };
  enum { NumBoneBodies = 5 };
  class UGloamNPCSkinningDefinition* mSkinningDefinition = nullptr;
  class UGloamNPCAnimationDefinition* mAnimationDefinition = nullptr;
  // Keeps the definition; one that lists an animation table gives the NPC copies of its own of
  // those animations (an animation keeps its owner and play state).
  void SetAnimationDefinition(class UGloamNPCAnimationDefinition* _Definition);
  // The spawn point's skinning definition type.
  BYTE mSpawnPointByte = 0;
  BYTE GetNPCSkinningDefinitionType() const override { return mSpawnPointByte; }
  NOT_REFLECTED QWORD mDefinitionValue = 0;
  BYTE mRunSpeedMode = 0;
  BYTE mCombatStyle = 0;
  BYTE mCombatLevel = 0;
  // 1 once its controller's configuration copied the definition in.
  BYTE mConfigured = 0;
  // Its attacks, lowest order value first.
  TArray<class UGloamNPCAttackInstance*> mAttacks;
  class UGloamNPCHitAreaSet* mHitAreas = nullptr;
  // Walk, run and turn speeds and rates, from its skinning.
  NOT_REFLECTED QWORD mMovementValues[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // What it carries and what hangs at each attachment slot (spawned as mCarriedItems).
  AActor* mCarriedObjectTemplate = nullptr;
  AActor* mAttachmentTemplates[GLOAM_NPCLootSlotCount] = {};
  // The NPC as a smart object: its configuration entries and its system component.
  TArray<class UGSOConfigDataInstance*> mSOConfigEntries;
  class UGloamSmartObjectSystemComponent* mSmartObjectComponent = nullptr;
  // What its saved record gave its skinning.
  BITFIELD mbHasSkinState : 1 = 0;
  TArray<FGloamAISkinPartRecord> mSkinParts;
  // The navigation world it walks in (none without navigation data).
  class UKynapseWorld* mNavigationWorld = nullptr;
  AGloamPawn_Hero* mHero = nullptr;
  class UGloamBarkVoice* mBarkVoice = nullptr;
  NOT_REFLECTED TArray<FBoneBody> mBoneBodies;
  // Where it was set up: its home.
  FVector mHomeLocation;
  FRotator mHomeRotation;
  // Restored with a dead NPC.
  FLOAT mPawnTimer = 0.f;
  INT mPawnCounter = 0;
  // Bots its navigation bot never steps around: its partner and its ignore list.
  AActor* mAvoidancePartner = nullptr;
  TArray<AActor*> mAvoidanceIgnoreList;
  // Senses off, dead (override state 6), its props dropped and its takedowns off.
  virtual void EnterDeadState();

  // -- What its spawning gave it: its spawner, its identity, its definitions ---------------------
  enum : DWORD {
    // Bit of mNPCFlags taken from the spawn point's second flag word (bit 3).
    NPCFLAG_SpawnPointBit21 = 1u << 21,
    // Bit of mNPCFlags2: the interact behaviour snaps the NPC onto its slot.
    NPCFLAGS2_SnapToSlot = 1u << 22,
  };
  AWaypointNPCSpawnerBase* mSpawner = nullptr;
  // Its identifier words, kept in its controller's record.
  INT mPawnID[4] = {0, 0, 0, 0};
  UActionLookAtSettings* mLookAtSettings = nullptr;
  // -- What the planning controllers keep on it (least forms) --------------------------------------
  enum : DWORD {
    // Bits of mNPCFlags3: the controller's ready flag; the NPC reacts to lights switched on or off.
    NPCFLAGS3_Ready = 1u << 8,
    NPCFLAGS3_ReactsToLights = 1u << 9,
  };
  // The first investigation waypoint near the NPC in its room, as the controller last found it.
  AActor* mNearbyInvestigationWaypoint = nullptr;
  // The room id the controller last refreshed its room cache with (-1: none yet).
  INT mCachedRoomID = -1;
  // Written by the navigation rooms as the NPC enters a room; the STAGE-actor controller reads them.
  BYTE mRoomEntryStates[2] = {0, 0};
  // The debug goal: with mShowDebugGoal set, where a move that did not get there was headed (no
  // position until one is recorded).
  BITFIELD mShowDebugGoal : 1 = 0;
  FVector mDebugGoal{10000.f, 10000.f, 10000.f};
  void RecordDebugGoal(const FVector& _Location) { mDebugGoal = _Location; }
  // The goto request its goto behaviours move it with (one at a time; a new behaviour takes it over).
  class UGloamPawnARGoto* mGotoRequest = nullptr;
  // The last goto request its behaviour dropped, ended: the next behaviour takes it, reset, rather
  // than a new one (see TakeGotoRequest).
  class UGloamPawnARGoto* mSpareGotoRequest = nullptr;
  TArray<class UGloamPawn_NPCNavigationListener*> mSpareNavigationListeners;
  // -- Sight lines: the channels its vision shapes trace over (the perception tick narrows them to
  // the sight channels and widens them for each sensing pass; both sets until it runs), and the
  // actors registered with it by kind, which the pie's sight line does not test on the pawn channel.
  DWORD mVisionRaycastChannels = 0x477;
  TMap<AActor*, BYTE> mRegisteredActors;
  DWORD GetVisionRaycastFlags() const override { return mVisionRaycastChannels; }

  // == Perception: stimuli, overrides and sensing ================================================
  enum : DWORD {
    // Bits of mNPCFlags: the copy of the hero's hidden-from-AI bit; a bit cleared every frame.
    NPCFLAG_HeroHiddenFromAI = 1u << 2,
    NPCFLAG_PerceptionFrame = 1u << 13,
  };
  enum : DWORD {
    // Bits of mNPCFlags2: it has noticed the hero; it never blocks; the hero stood in its front
    // cone this frame; a sensed environment point sends the other override.
    NPCFLAGS2_Aware = 1u << 10,
    NPCFLAGS2_NeverBlocks = 1u << 11,
    NPCFLAGS2_HeroInFrontCone = 1u << 16,
    NPCFLAGS2_EnvPointVariant = 1u << 31,
  };
  // Bit of mHitStateFlags set by a block that did not turn into a reaction.
  enum : DWORD { NPCHITSTATE_Blocked = 1u << 14 };
  // What the arrow that last struck it did; the projectile reads the blocked bit to deflect it.
  struct FArrowHitState {
    enum : DWORD { FLAG_Recorded = 1u << 0 };
    enum : DWORD { FLAG_Blocked = 1u << 0 };
    DWORD mFlags = 0;
    BYTE mDamage = 0;
    FLOAT mExtra = 0.f;
    DWORD mBlockFlags = 0;
  };
  // A noise kept until the next hearing tick, one per source, summed.
  struct FHeardSound {
    FLOAT mLoudness = 0.f;
    FVector mPosition;
    FVector mRoomPosition;
    INT mRoomID = -1;
    AActor* mInstigator = nullptr;
    FLOAT mDistance = 0.f;
    DWORD mKind = 0;
  };

  BYTE mPreviousOverrideState = 0;
  // World seconds of the last override-state change.
  FLOAT mOverrideStateTime = 0.f;
  // Where its gameplay metrics go (none: nowhere).
  class UMetricAppenderBase* mMetricRecorder = nullptr;
  // A stimulus of this type (0: none) goes out at the hero once the delay has run down.
  BYTE mPendingStimulusType = 0;
  FLOAT mPendingStimulusDelay = 0.f;
  FLOAT mBumpStimulusCooldown = 0.f;
  // How far below the pawn ground must be when it starts to fall, and where the fall began.
  FLOAT mFallCheckDistance = 200.f;
  FLOAT mFallStartHeight = 0.f;
  // Notices the patrol and awareness code leave with it, the newest first (none: no record).
  NOT_REFLECTED struct FGloamDeferredNotice* mDeferredNotices[2] = {nullptr, nullptr};
  TArray<FVector> mEnvSensePoints;
  // The active and the environment sensor configurations, highest mPriority first, and hearing.
  TArray<UGloamAISensorConfig*> mSensorConfigs;
  TArray<UGloamAISensorConfig*> mEnvSensorConfigs;
  UGloamAISensorConfig* mHearingSensorConfig = nullptr;
  // What its senses caught this frame, and what it heard since its last hearing tick.
  NOT_REFLECTED FGloamAISensedActors mSensedActors;
  NOT_REFLECTED TMap<AActor*, FHeardSound> mHeardSounds;
  NOT_REFLECTED FArrowHitState mArrowHitState;
  FVector mSpawnLocation;
  FRotator mSpawnRotation;
  FVector mLastHeroSensedPosition;
  // Added to the frame counter so that equal periods of different NPCs fall on different frames.
  INT mPerceptionFrameOffset = 0;
  // The hotspots it knows, with the name of each one's knowledge entry (offered to its environment
  // sensors with the registered actors of kinds 1 to 7).
  NOT_REFLECTED TMap<AGloamHotspot*, FName> mKnownHotspots;
  // Non-zero: hero noises are kept, every hero sighting has type 29 and the front cone is not tested.
  BYTE mSenseMode = 0;
  FLOAT mDoorNoticeThreshold = 0.f;
  // The order in which the alert situations and chases took it in (body reports compare them).
  INT mContainer4Stamp = 0;
  INT mContainer5Stamp = 0;
  // The bones its sensor matrix and eye point follow.
  FName mSensorBoneName;
  FName mAltSensorBoneName;
  FName mHeadBoneName;
  // The mood switch and the hit counts the arrow block chance reads (the hit handler counts: hits
  // that met a block, other hits).
  UGloamAISchmittTrigger* mDefensiveMoodTrigger = nullptr;
  UGloamAISchmittTrigger* mExhaustedMoodTrigger = nullptr;
  UGloamAISchmittTrigger* mStrongDefensiveMoodTrigger = nullptr;
  UGloamAISchmittTrigger* mOffensiveMoodTrigger = nullptr;
  UGloamAISchmittTrigger* mCinematicCombatTrigger = nullptr;
  // Its moods move with the frame (from the main tick): the switches above and what they show.
  virtual void UpdateMoods(FLOAT _DeltaSeconds);
  FLOAT mBlockedHitCount = 0.f;
  FLOAT mUnblockedHitCount = 0.f;
  DWORD mHitStateFlags = 0;

  // Every event goes to the AI-event listeners in order (even a null one); a real one is stamped
  // with this pawn as its receiver first.
  void SendStimulusEvent(UGloamAIEventStimulus* _Event) override;
  void SendOverrideEvent(UGloamAIEventOverride* _Event) override;
  // Whether a configuration of the sense kind (modulo 32) sensed the actor this frame; only then
  // is the out value written.
  UBOOL IsSensedBy(AActor* _Actor, BYTE _SenseKind, FLOAT& _OutValue) const override;
  UBOOL IsSensedBy(AActor* _Actor, BYTE _SenseKind, FGloamAISensedEntry& _OutEntry) const override;
  // The first active configuration that sensed the actor (for the hero: with a value above 0).
  UGloamAISensorConfig* FindSensorSensing(AActor* _Actor) const;
  // The pawn's own stimulus database, asked before its definition's (none by default).
  NOT_REFLECTED class UGloamAIStimulusDb* mStimulusDb = nullptr;
  // -- Its positioning request (GloamASGPManager.h): the kind and ring of position it asks for,
  // its flags (bit 0 invalid, bit 1 forced reassignment), the slot it holds (null when none) and
  // the manager placing it (the manager lets it go before it is freed).
  NOT_REFLECTED BYTE PositionKind = 0;
  NOT_REFLECTED BYTE PositionRing = 0;
  NOT_REFLECTED DWORD PositioningFlags = 0;
  NOT_REFLECTED struct FASGPSlot* PositionSlot = nullptr;
  NOT_REFLECTED class UGloamASGPManager* mPositionManager = nullptr;
  virtual UBOOL IsHeroSensedOrChasing() const;
  // Per-frame duties of the perception update.
  void UpdatePendingStimulus(FLOAT _DeltaSeconds);
  // Whether the record was handled (kept waiting, dropped or turned into a notice stimulus).
  UBOOL ProcessDeferredNotice(struct FGloamDeferredNotice* _Notice);
  // The hero walked into it (or landed on it).
  virtual void NotifyHeroBump(AGloamPawn_Hero* _Hero);
  SCRIPT_NATIVE(void, OnTouchWithGloamPawn, (AActor * _Other, FVector _Normal))
  void OnTouchedBy(AGloamPawn* _Other) override;
  // A fall with no ground within mFallCheckDistance below sends the fall override.
  void CheckGroundBelowOnFall();
  void SetPhysics(EPhysics _NewPhysics, AActor* _NewFloor = nullptr,
                  const FVector& _NewFloorV = FVector(0.f, 0.f, 1.f)) override;
  // Area effects: the ring of the impact the NPC stands in.
  void OnAreaImpactNear(const FVector& _ImpactPoint, FVector& _OutLocation, INT _RoomID) override;
  void OnAreaImpactMiddle(const FVector& _ImpactPoint, FVector& _OutLocation, INT _RoomID) override;
  void OnAreaImpactFar(const FVector& _ImpactPoint, FVector& _OutLocation, INT _RoomID) override;
  void OnAreaImpactClosest(const FVector& _ImpactPoint, FVector& _OutLocation, INT _RoomID) override;
  // Where explosions went off while it lived, and where blinding flashes it was aware of were.
  TArray<FVector> mExplosionPoints;
  TArray<FVector> mFlashPositions;
  // An arrow struck it (the first argument is not used).
  virtual void OnArrowHit(UBOOL _bDirect, BYTE _Damage, FLOAT _Extra);
  FLOAT GetArrowBlockChance();
  // Whether one of its environment configurations senses one of mEnvSensePoints (then an
  // override goes out at the point).
  UBOOL SenseEnvironmentPoints();
  // Back to where it spawned, its senses and pending stimulus cleared.
  SCRIPT_NATIVE(void, Reboot, ())

  // The perception tick (one update a frame from its tick) and its passes.
  virtual void UpdatePerception(FLOAT _DeltaSeconds);
  virtual void TickVision(FLOAT _DeltaSeconds);
  virtual void TickHearing(FLOAT _DeltaSeconds);
  // The configuration lists from its current container and the added sets.
  virtual void RebuildSensorLists();
  void ComputeNPCSensorMatrix();
  void RunVisionPass(FLOAT _DeltaSeconds, UBOOL _bRun);
  void RunEnvironmentPass(FLOAT _DeltaSeconds, UBOOL _bBuildLists, UBOOL _bRefreshNPCs);
  // Files or drops its knowledge of the NPCs near it and offers the ones it keeps to its sensors.
  void RefreshNearbyNPCKnowledge(class UGloamAIManager* _Manager, TArray<AActor*>& _Targets);
  // What it sensed this frame becomes stimuli.
  void SendSensedStimuli();
  // The stimulus for a sighting of the hero of a kind (they come every frame he is seen): the one
  // of that kind sent before, back to a new one's values, when nothing keeps it; else a new one.
  UGloamAIEventStimulus* TakeHeroSightingStimulus(BYTE _Type);
  // Whether a stimulus it sent is still kept past the frame: by its reaction queue, a step of its
  // plans, one of its behaviours or the STAGE's held events (or a demo record that names it).
  UBOOL IsSentStimulusKept(const UGloamAIEventStimulus* _Stimulus) const;
  // The last hero-sighting stimulus of each kind, for reuse.
  TArray<UGloamAIEventStimulus*> mHeroSightingStimuli;
  // A noise reached it: distances in metres (loudness) and engine units (distance).
  virtual void OnNoiseHeard(BYTE _Kind, FLOAT _LoudnessDistance, FLOAT _Distance, AActor* _Source);
  // Makes the hearing configuration when it has none.
  void EnsureHearingSensorConfig();
  // The head bone's position and the eye point, from the mesh as it stands.
  void RefreshSensePositions();
  NOT_REFLECTED FVector mHeadBonePosition;
  FVector GetHeadBonePosition() const override { return mHeadBonePosition; }

  // -- Knowledge access (GloamPawn_NPCKnowledge.cpp) -------------------------------------------------
  // False when the entry is missing or not a boolean.
  UBOOL GetBoolKnowledge(FName _Key) const;
  // Only a boolean entry takes the value; none is filed here.
  void SetBoolKnowledge(FName _Key, UBOOL _bValue);
  UGloamAIDisturbance* GetReactionDisturbanceObject() const;
  UGloamAIDisturbance* GetChaseDisturbanceObject() const;
  // The reaction entry while it holds a disturbance; else the entry of the current container
  // (2 suspicious, 3 or 4 alert, 5 chase), or the reaction entry in any other container.
  UGAIK_Disturbance* GetDisturbanceKnowledge() const;
  // The same choice; null in any other container.
  UGloamAIDisturbance* GetDisturbanceObject() const;
  // Only a live NPC clears its area.
  virtual void MarkAreaCleared();
  // Whether other NPCs' environment passes take this NPC in (the AI manager's two environment options).
  UBOOL IsNotableForNearbyNPCs() const;
  // The name other NPCs file their knowledge of this one under; made once per flag value.
  virtual FName GetKnowledgeName(INT _Flag);
  NOT_REFLECTED FName mKnowledgeNames[2];
  // Its own smart-object property "mAllowNPCDialogAnimation" (AI); without it, FALSE after telling
  // _OnMissing (when given) with _UserData.
  UBOOL AllowsNPCDialogAnimation(void (*_OnMissing)(void*) = nullptr, void* _UserData = nullptr);
  NOT_REFLECTED FGSOPropertyHandle mAllowNPCDialogAnimationHandle;
  // A linked smart object (its masters and slaves) is secured with the one the entry knows: what
  // the NPC just learnt of the one it saw goes to its knowledge of the others.
  virtual void OnSmartObjectPropertyChanged(UGAIK_Object* _Entry);

  // -- Tuning by difficulty (GloamPawn_NPCDifficulty.cpp) --------------------------------------------
  // A freak counts as within its threshold whatever its damage.
  BITFIELD mFreakForced : 1 = 0;
  // The definition's data for the current difficulty, else the nearest easier level's, else its default.
  class UGloamNPCDataSet* GetNPCDataForDifficulty() const;
  // The data set's curve listing the kind, at x, times the world's curve factor; 0 without one.
  FLOAT EvaluateDifficultyCurve(BYTE _Kind, FLOAT _X) const;
  // The data of the current difficulty level; past the levels the definition has, as above.
  virtual class UGloamNPCDataSet* GetNPCData() const;
  // The event category of the curve set of the current level (as for curves); 0 without one.
  BYTE GetEventCategory(BYTE _EventType) const;
  // Weakened: only a Freak definition has a threshold; health not above the maximum times its
  // WeakenedThreshold, or latched for good.
  UBOOL IsWithinFreakThreshold() const;
  // Its AI damage record's health and maximum; the pawn's without one.
  void GetHealthAndMax(FLOAT& _OutHealth, FLOAT& _OutMax) const;

  // -- What the Freak and the boss answer apart (GloamPawn_Freak.cpp, GloamPawn_RVK.cpp) ----------
  // Copied into its goto requests (GOTOREQ_ExcludeTerrain4).
  virtual UBOOL ShouldExcludeTerrain4() const { return FALSE; }
  // The hero's melee and focus code leave such NPCs out of their candidates.
  virtual UBOOL IsUnavailableAsTarget() const { return FALSE; }
  // The NPC's range test: the point within its attack reach.
  virtual UBOOL IsInEngageRange(const FVector& _Point, UBOOL _bFlag);
  // Override state 2, 3, 6, 8, 16, 21 or 22.
  virtual UBOOL IsInSpecialState() const;
  // The gate of its AI-event entry.
  virtual UBOOL AcceptsEventKind(BYTE /*_Kind*/) const { return TRUE; }
  // The hero calls it periodically on the live Freaks near him: a stimulus of kind 47 whose
  // strength the difficulty curve of kind 47 gives at the distance.
  virtual void ReceiveProximityStimulus(FLOAT _Distance, FLOAT _Value, AActor* _Source);
  // On or off the damage indicator's list.
  virtual void SetDamageIndicator(UBOOL _bOn);
  // One of the data's three state tuning values: the third for variant 3 or when forced, else the
  // second while the AI has noticed the hero in his room, else the first; 0 without data.
  virtual FLOAT GetStateTuningValue(UBOOL _bForceThird) const;
  // The damage system moves only while it holds a value.
  virtual void UpdateDamageSystem(FLOAT _DeltaSeconds);
  virtual UBOOL IsDamageBelow(FLOAT _Value) const;
  // The definition's combat settings for the current difficulty; none without them.
  const struct FGloamNPCCombatProfile* GetCombatSettings() const;
  // Seconds between its attacks: the ranged interval for a ranged NPC or when asked for, else the
  // off-mesh one while the hero is off the navigation mesh, else the melee one; 0 without settings.
  FLOAT GetAttackInterval(UBOOL _bRanged) const;
  // Whether the candidate can serve the requester's call for help: it is up and free to fight.
  static UBOOL CanAssist(const AGloamPawn_NPC* _Requester, const AGloamPawn_NPC* _Candidate);

  // -- Spatial and state queries (GloamPawn_NPCQueries.cpp) ------------------------------------------
  enum : DWORD {
    // Bits of the range flags of IsWithinRangeByFlags.
    RANGE_Short = 0x10000,
    RANGE_Long = 0x20000,
    RANGE_Band = 0x40000,
    RANGE_Medium = 0x80000,
    RANGE_Wide = 0x100000,
  };
  enum : DWORD {
    // Bit of mNPCFlags: set and cleared by the NPC's attack events.
    NPCFLAG_Attacking = 1u << 23,
  };
  // Positions of another actor: 0 level; vertical 5 above, 1 below; side 3 or 7; combined 2, 4, 6, 8.
  enum : BYTE {
    POSITION_Level = 0,
    POSITION_Below = 1,
    POSITION_Above = 5,
    POSITION_SideA = 3,
    POSITION_SideB = 7,
  };
  FLOAT mAimPitchOffset = 0.f;
  FLOAT mAimYawOffset = 0.f;
  NOT_REFLECTED SWORD mYawReference = 0;
  FLOAT mOnScreenTime = 0.f;
  FLOAT mOnScreenMovingTime = 0.f;
  FLOAT mCombatTime = 0.f;
  // Runs to 60 s, then halves the combat time and starts again.
  FLOAT mTimerTotal = 0.f;
  // World time of the last state change.
  FLOAT mStateTime = 0.f;
  // Bit 0: a scripted path leads the NPC; the name its state machine handed over.
  struct FScriptingPathMark {
    DWORD mFlags = 0;
    FString mName;
  };
  NOT_REFLECTED FScriptingPathMark mScriptingPathMark;
  UObject* mLinkedObject = nullptr;

  // True within the flags' radius (200, 1,400, 500, 840 or 100 by the first flag set), or with
  // RANGE_Band strictly between 200 and 1,400 units.
  static UBOOL IsWithinRangeByFlags(const FVector& _From, const FVector& _To, DWORD _Flags);
  UBOOL IsWithinRangeOfActor(const AActor* _Actor, DWORD _Flags) const;
  // The name the fight roles know it by.
  UBOOL IsWithinDistance(const AActor* _Actor, DWORD _Flags) const { return IsWithinRangeOfActor(_Actor, _Flags); }
  BYTE ClassifyPositionOf(const AActor* _Other, UBOOL _bSideOnly, UBOOL _bVerticalOnly) const;
  // The aim offsets (radians) that turn the pawn's rotation towards the actor.
  void SetAimOffsetTowards(const AActor* _Actor);
  // The name the fight roles know it by.
  void AimAt(const AActor* _Actor) { SetAimOffsetTowards(_Actor); }
  // The yaw towards the point against mYawReference, 16-bit wrap-around.
  UBOOL IsYawWithin(const FVector& _Point, INT _MaxDiff) const;
  // The hero stands farther than the other, within 30 degrees of it.
  UBOOL IsHeroFartherAndAligned(const AActor* _Other) const;
  // True without a hero; else within the data's reach distance.
  virtual UBOOL IsHeroWithinReach() const;
  // The per-frame counters (nothing while dead).
  void UpdateOnScreenTimers(FLOAT _DeltaSeconds);
  FLOAT GetOnScreenRatio() const;
  FLOAT GetOnScreenMovingRatio() const;
  FLOAT GetCombatMinutes() const;
  void ResetTimers();
  FLOAT GetTimeSinceStateChange() const;
  // The data's stress weight times the hero's stress, clamped to [0, 1].
  FLOAT GetHeroStressFactor() const;
  void SetScriptingPathMark(const FString& _Name);
  // Keeps the name.
  void ClearScriptingPathMark();
  UBOOL IsOnScriptingPath() const { return (mScriptingPathMark.mFlags & 0x1) != 0; }
  // The families of attack records: the first attacks from the neck, the second and third from
  // the pawn's location.
  enum : BYTE { ATTACKFAMILY_None = 0, ATTACKFAMILY_First = 1, ATTACKFAMILY_Second = 2, ATTACKFAMILY_Third = 3 };
  // Whether an attack of the family reaches the target: a line (a sphere of the radius when it is
  // above 2) over the sight channels to the target's neck, whose first accepted hit must be the
  // target. The first accepted hit actor, if any, goes to _OutHitActor. An attack of no family
  // has no line to test and reaches nothing. Hits touching the ignored actor do not stop the line.
  UBOOL CanAttackReach(BYTE _Family, FLOAT _Radius, AActor* _Target, AActor*& _OutHitActor, AActor* _IgnoredActor = nullptr);
  void SetLinkedObject(UObject* _Object) { mLinkedObject = _Object; }
  UBOOL HasLinkedObject() const { return mLinkedObject != nullptr; }

  enum : DWORD {
    // Bit of mNPCFlags2: the proximity watch runs.
    NPCFLAGS2_ProximityWatch = 1u << 12,
  };
  enum : DWORD {
    // Bit of mTargetStatus: the last resolution of the target failed.
    TARGETSTATUS_ResolveFailed = 1u << 0,
  };
  // The death-state byte: 1 dying becomes 2; from 4 on it is final.
  enum : BYTE { DEATHSTATE_Dying = 1, DEATHSTATE_Advanced = 2, DEATHSTATE_Final = 4 };
  // How near a point must be to be noticed; the hero is far from twice it.
  FLOAT mNoticeRange = 0.f;
  // Both 1 while the pawn is an inner-ring attacker of the fight around the hero.
  BYTE mCombatRing[2] = {0, 0};
  NOT_REFLECTED FGloamNPCTargetDescriptor mTargetDescriptor;
  DWORD mTargetStatus = 0;
  UGloamNPCProximityWatch* mProximityWatch = nullptr;
  BYTE mDeathState = 0;
  FLOAT mTuningFloat = 0.f;
  // The keys the ranking comparators sort by.
  FLOAT mRankingValues[3] = {0.f, 0.f, 0.f};

  UBOOL IsInnerRingAttacker() const { return mCombatRing[0] == 1 && mCombatRing[1] == 1; }
  // Whether the point is near enough for the NPC to notice it; strict also weighs the hero's
  // distance and where he faces.
  virtual UBOOL ShouldNoticePoint(const FVector& _Point, UBOOL _bStrict);
  // Where the current target stands, by the resolver; false without a target. A failure marks
  // mTargetStatus.
  UBOOL ResolveTargetLocation(IGloamNPCTargetResolver* _Resolver, FVector& _OutLocation);
  // The membership test behind IsInRoom.
  UBOOL IsPawnInRoomObject(const AGloamKynapseRoom* _Room) const;
  // Every room of the area the pawn stands in (the area byte of its room id), each once.
  void CollectAreaRooms(TArray<AGloamKynapseRoom*>& _OutRooms) const;
  // The ground length from the pawn along its bot's path, in engine units; 3.4e38 without a path.
  FLOAT GetRemainingPathLength() const;
  // -- Attacks (the choice and the lines in GloamPawn_NPCQueries.cpp, the strike in
  // GloamPawn_NPCAttacks.cpp) ---------------------------------------------------------------------
  // Bits of the attack filter: which attack types it lets through, and whether the line to the
  // hero is left untested.
  enum : DWORD {
    ATTACKFILTER_NoRanged = 1u << 0,
    ATTACKFILTER_RangedOnly = 1u << 1,
    ATTACKFILTER_NoTrace = 1u << 2,
    ATTACKFILTER_Type5 = 1u << 3,
    ATTACKFILTER_Type4 = 1u << 4,
    ATTACKFILTER_Type0 = 1u << 5,
    ATTACKFILTER_Type1 = 1u << 6,
    ATTACKFILTER_Type2 = 1u << 7,
    ATTACKFILTER_Type6 = 1u << 8,
  };
  enum : DWORD {
    // Bit of mAttackStateFlags: the hit window of the current blow is open.
    ATTACKSTATE_HitWindow = 1u << 12,
  };
  // The attack chosen for the next strike and the one being carried out are in the fight record.
  NOT_REFLECTED DWORD mAttackStateFlags = 0;
  // What the current blow has struck already: a swing hits each target once.
  NOT_REFLECTED TArray<AActor*> mAttackHitActors;
  // The hero whose combat-defence move holds the NPC; none while it is free.
  NOT_REFLECTED AActor* mHeroDefenceLink = nullptr;

  // The first attack, in order, that the filter accepts and that is usable at the location (and,
  // unless ATTACKFILTER_NoTrace is set, whose line reaches the hero); null when none.
  UGloamNPCAttackInstance* SelectAttack(const FVector& _Location, DWORD _Filter);
  UGloamNPCAttackInstance* FindAttackRecord(const FVector& _Point, DWORD _Flags) { return SelectAttack(_Point, _Flags); }
  // The attack's line (from the neck for the ranged type, else from the pawn) to the target's neck.
  UBOOL TraceAttack(UGloamNPCAttackInstance* _Attack, FLOAT _Radius, AActor* _Target, AActor* _IgnoredActor, AActor*& _OutHitActor);
  // The living NPC other than this one nearest along the attack's line to the target, ahead of the
  // line's start and less than the radius from it; none when the line is clear.
  AGloamPawn_NPC* FindNPCInLineOfFire(UGloamNPCAttackInstance* _Attack, FLOAT _Radius, AActor* _Target);
  // The settings' miss factor weighed by the hero's item in hand, within [0, 1].
  FLOAT GetMissChance() const;
  // The blow's hit window: opening or closing it forgets what it struck.
  void SetAttackHitWindow(UBOOL _bOpen);
  // The blow of the attack against the hero: within reach, in the cone and seen from the eyes; the
  // hero hears it through his hit reactions and the attack listeners are told. TRUE when it hit.
  UBOOL TestMeleeHit(UGloamNPCAttackInstance* _Instance);
  // The ranged attack lets go of its projectile at the target: a listener that takes the release
  // shoots; without one the NPC shoots the attack's projectile straight at the target's neck.
  void ReleaseAttackProjectile(UGloamNPCAttackInstance* _Instance, AActor* _Target);
  // An archer's arrow in the hand, from the draw until it is laid on the bow: SpawnAmmo lays away one
  // still held, then puts a new one of his ranged attack's kind in the hand; AttachAmmoToWeapon
  // takes it away.
  void SpawnAmmo();
  void AttachAmmoToWeapon();
  // Closes the current attack's hit window and forgets what it struck.
  void ResetAttackState();
  virtual void ResetAttackRecords();
  void ResetAttackUses() { ResetAttackRecords(); }
  // The cooldowns of its attacks run down.
  void TickAttackCooldowns(FLOAT _DeltaSeconds);
  // While interacting the current smart object's AI fill-in configuration decides; else the list
  // of the pawn.
  UBOOL HasAIFillIns();
  // The fill-ins in force into _Out (emptied first); their count.
  INT GetAIConfigDataList(TArray<UObject*>& _Out);
  // The last pushed AI configuration value; {0, 1} without one.
  FGloamAIConfigValue GetActiveAIConfigValue();
  virtual void SetProximityWatch(UBOOL _bOn);
  virtual void UpdateProximityWatch();
  // Hands the hit to the ragdoll, when the pawn has one.
  void ApplyRagdollHit(const FGloamHitDescription& _Hit);
  // The definition's tuning bytes, with their defaults (2, 4) without data.
  BYTE GetDefinitionByte1() const;
  BYTE GetDefinitionByte2() const;
  virtual void SetTuningFloat(FLOAT _Value) { mTuningFloat = _Value; }
  // The pawn's identity words, as its controller's record keeps them.
  const INT* GetPawnInfoRecord() const { return mPawnID; }
  virtual BYTE AdvanceDeathState();
  UBOOL IsDeathStateFinal() const { return mDeathState >= DEATHSTATE_Final; }

  // Sort keys of NPC arrays: 1 when the first ranks after the second, -1 otherwise; a missing,
  // removed or dead NPC ranks last.
  static INT CompareByHeroDistance(AGloamPawn_NPC* _A, AGloamPawn_NPC* _B);
  static INT CompareByRankingMargin(AGloamPawn_NPC* _A, AGloamPawn_NPC* _B);
  static INT CompareByRankingSum(AGloamPawn_NPC* _A, AGloamPawn_NPC* _B);

  // -- As its action requests' executor (GloamPawnActionRequest.cpp) -------------------------------
  // The codes its action-request listeners hear.
  enum : INT {
    ACTIONREQUESTCODE_Started = 0,
    ACTIONREQUESTCODE_Queued = 2,
    ACTIONREQUESTCODE_Completed = 3,
    ACTIONREQUESTCODE_Cancelled = 4,
    ACTIONREQUESTCODE_NotPlayed = 5,
  };
  // The last id handed to a queued request.
  INT mActionRequestIdCounter = 0;
  // Counts every start and end of a request: the tick's passes stop once it stands still.
  NOT_REFLECTED INT mActionRequestChanges = 0;
  UObject* GetActionRequestExecutorObject() override { return this; }
  // Ids count on from the last one (from 0 after a negative count); queued twice, a request keeps
  // its one entry and takes the new id.
  UBOOL QueueActionRequest(UGloamPawnActionRequest* _Request) override;
  void CancelActionRequest(UGloamPawnActionRequest* _Request, INT _Reason) override;
  void CompleteActionRequest(UGloamPawnActionRequest* _Request) override;
  void ActionRequestWillNotPlay(UGloamPawnActionRequest* _Request) override;
  // Never below 1.
  virtual INT NextActionRequestId();
  // Ends it as not played (code 5) or cancelled (code 4): off the running list, else off the queue.
  virtual void EndActionRequest(UGloamPawnActionRequest* _Request, UBOOL _bNotPlayed, INT _Reason);
  // Stops the running requests with one reason, the last first.
  virtual void CancelAllActionRequests(INT _Reason);
  // A queued goto request, else the running one while it is not spent, else a new one (not queued).
  UGloamPawnARGoto* GetGotoRequest();
  // A goto request for a new behaviour: the spare one, reset, when it is neither queued nor
  // running, else a new one. Its executor is this pawn.
  UGloamPawnARGoto* TakeGotoRequest();
  // The navigation listeners goto behaviours gave back when they ended, for the next ones to take
  // (a pooled behaviour's listener goes with its reset); a given-back one hears nothing.
  UGloamPawn_NPCNavigationListener* TakeSpareNavigationListener();
  void GiveBackNavigationListener(UGloamPawn_NPCNavigationListener* _Listener);
  UBOOL IsQueuedActionRequest(UGloamPawnActionRequest* _Request) const;
  UBOOL IsActiveActionRequest(UGloamPawnActionRequest* _Request) const;
  // An interaction request that ends lets go of the pawn's interaction.
  void ReleaseInteractionOf(UGloamPawnActionRequest* _Request);
  // Once its listeners heard of its end, it is no longer the pawn's current interaction request.
  void ForgetInteractionRequest(UGloamPawnActionRequest* _Request);

  // -- As a hit's target (GloamPawn_NPCHits.cpp) ---------------------------------------------------
  enum : BYTE {
    // The boss kind (mNPCKind) and the override state in which a boss takes hits as any NPC.
    NPCKIND_Boss = 8,
    NPCOVERRIDE_BossVulnerable = 24,
  };
  enum : DWORD {
    // Bits of the reaction flags its hit-reaction settings make of a hit.
    NPCHIT_Strong = 0x2,
    NPCHIT_Kill = 0x8,
    NPCHIT_Drop = 0x80,
    NPCHIT_Boss = 0x200,
    NPCHIT_KeepSecondary = 0x400,
    NPCHIT_NoHoldRewrite = 0x800,
    NPCHIT_Impulse = 0x20000,
  };
  enum : DWORD {
    // Bit of mHitStateFlags: a block waits for the block event of the hero's melee or a combat behaviour.
    NPCHITSTATE_BlockPending = 1u << 4,
  };
  // How its hits' damage is read, and the hit types it reacts to (each made on first use).
  class UGloamHitReactionSettings* mHitReactionSettings = nullptr;
  class UGloamHitReactionSystemComponent* mHitReactionComponent = nullptr;
  // What the hero's melee code and the combat behaviours leave for a block to answer.
  UObject* mBlockEventReference = nullptr;
  // The last reaction its hit handler made of a hit, as sent (0: none yet).
  NOT_REFLECTED BYTE mLastHitReactionCode = 0;
  class UGloamHitReactionSettings* GetHitReactionSettings();
  class UGloamHitReactionSystemComponent* GetHitReactionComponent();
  UObject* GetHitReactionObject() override { return this; }
  // A hit of a type it reacts to becomes a stimulus (reaction codes 1 to 48) or an override (58 to
  // 78) by its reaction rules, reaches its hit events and the game rules; TRUE unless a boss refuses it.
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override;
  UBOOL ApplyReceivedHit(const FGloamHitDescription& _Hit);
  // Against its component's types.
  UBOOL IsReactingToHitType(const FGloamHitTypeSet& _Types) override;
  UBOOL IsReactingToHitType(const FGloamHitTypeSource& _Source) override;
  UBOOL IsReactingToHitType(EHitType _Type) override;
  UBOOL IsReactingToElementType(BYTE /*_ElementType*/) override { return FALSE; }
  // The direction class of a hit: its own, else from the struck material's body part.
  BYTE ClassifyHitDirection(const FGloamHitDescription& _Hit) const;
  // An override of the type at the pawn carrying a copy of the hit.
  class UGloamAIEventOverride* MakeHitOverride(BYTE _Type, const FGloamHitDescription& _Hit);

  // -- As a bark listener: the NPC follows its barks through its voice; a request that names it
  // as its listener has nothing more to tell it.
  void OnBarkRequestStarted(UGloamBarkRequestBase* /*_Request*/) override {}
  void OnBarkRequestCompleted(UGloamBarkRequestBase* /*_Request*/) override {}
  void OnBarkRequestCancelled(UGloamBarkRequestBase* /*_Request*/) override {}

  // -- As a bark requester (GloamPawn_NPCBarks.cpp) -------------------------------------------------
  UObject* GetBarkRequesterObject() override { return this; }
  UBOOL IsBarkingAllowed() override { return (mNPCFlags & NPCFLAG_BarkingAllowed) != 0; }
  // Its voice takes the bark; without a voice the bark ends unspoken.
  UBOOL PlayBark(UGloamBarkRequestBase* _Request) override;
  void StopBark() override;
  UGloamBarkVoice* GetBarkVoice() override { return mBarkVoice; }
  // The bark's face plays on the NPC's face component (FALSE without one).
  UBOOL PlayBarkFaceFX(UFaceFXAnimSet* _AnimSet, const FString& _AnimName, UGloamBarkRequestBase* _Request) override;
  // Only while no idle face runs (mode 0): the idle faces start over and the face stops.
  void StopBarkFaceFX() override;
  void StopFaceFXAnim() override;
  // Both false without a voice.
  UBOOL IsBarkPlaying() const;
  // Its queued barks that wait for the speaker: the oldest one plays once its voice is free.
  void ScheduleBarks();
  UBOOL IsBarkVoiceBusy() const;
  // Priority 5 speaks whatever the player's controller does; below the playing bark's priority it waits.
  virtual UBOOL CanBark(BYTE _Priority) const;

  // -- In an element (GloamPawn_NPCElements.cpp) ----------------------------------------------------
  enum : DWORD {
    // Bits of mNPCFlags2: it stands in an element of reaction class B / class A.
    NPCFLAGS2_ElementClassB = 1u << 13,
    NPCFLAGS2_ElementClassA = 1u << 14,
  };
  // An element its probes reached: by the element's settings a hit on itself, or the two class bits
  // and, with either, a hit of the cloud element.
  virtual void OnElementProbeContact(const FGloamElementState& _Element);
  void OnProbeAggregateChange(const FGloamElementState& /*_Old*/, const FGloamElementState& _New) override {
    OnElementProbeContact(_New);
  }

  // -- As an actor whose AI starts after it begins play ---------------------------------------------
  // Told once its AI has started.
  TArray<TScriptInterface<IGloamNPCInitializationListenerInterface>> mInitListeners;
  void RegisterInitListener(const TScriptInterface<IGloamNPCInitializationListenerInterface>& _Listener) override;
  // Every listener, in order, hears that its AI has started; the list is emptied.
  void CallInitListeners() override;
  // Ready once its components are and its AI has started (an NPC no game AI drives has none to
  // wait for); the first frame it is, its listeners hear it.
  UBOOL IsReadyForInitialization() override;

  // -- Animation-tree state variables ------------------------------------------------------------
  enum : DWORD {
    // Bits of mNPCFlags the state variables read: the light source is on; the pointing finger
    // turns; it points.
    NPCFLAG_LightSourceEnabled = 1u << 1,
    NPCFLAG_PointingFingerTurn = 1u << 18,
    NPCFLAG_PointingFingerPoint = 1u << 19,
    // Bit of mNPCFlags2 the state variables read.
    NPCFLAGS2_AnimDelayed = 1u << 27,
  };
  // The layer controllers whose state bytes the tree reads.
  enum : BYTE { NPCLAYER_LeftArm, NPCLAYER_Noise, NPCLAYER_RightArm, NPCLAYER_Spine, NPCLAYER_UpperBody, NPCLAYER_Count };
  NOT_REFLECTED BYTE mLayerStates[NPCLAYER_Count] = {0, 0, 0, 0, 0};
  // Bit 0: the additive animation tree is on.
  NOT_REFLECTED DWORD mAdditiveTreeWord = 0;
  NOT_REFLECTED FLOAT mPointingPitch = 0.f;
  NOT_REFLECTED BYTE mBlackJackAttack = 0;
  // The pawn-state variables of the mesh's tree, each looked up (and added when missing).
  void UpdateAnimTreeVariables();
  // Both foot IK variables to 0 / to 1.
  void DisableFootIK();
  void EnableFootIK();
  void SetFootIKLocking(UBOOL _bOn) { _bOn ? EnableFootIK() : DisableFootIK(); }
  // Plays an animation on a custom node through its input entry; FALSE without an animation or
  // an entry for the node. The set form never takes the request's pawn flag.
  UBOOL RequestCustomAnimNode(const FCustomActionAnim& _Request) { return WriteCustomAnimNodeRequest(_Request, TRUE); }
  void SetCustomAnimNode(const FCustomActionAnim& _Request) { WriteCustomAnimNodeRequest(_Request, FALSE); }

  // -- Ragdoll episodes ----------------------------------------------------------------------------
  // Bit 0 is set when a ragdoll behaviour starts its ragdoll.
  NOT_REFLECTED DWORD mRagdollStartFlags = 0;
  // The bone whose world axes tell how the body lies (its Y axis up: on its back).
  NOT_REFLECTED FName mBodyOrientationBone{TEXT("Bone-Pelvis")};
  // The pawn stops where it is: its goto request is cancelled and it no longer moves.
  virtual void StopNavigationBots();
  // Forwards to its ragdoll component; nothing without one.
  virtual void PushRagdollRequest(const struct FGloamRagdollRequest& _Request);
  // Its definition's ragdoll tuning; none without.
  class UGloamAIRagDollSettings* GetRagdollSettings() const;
  // -- What its animation component writes and reads -------------------------------------------------
  // The direction a direction target asks it to face.
  NOT_REFLECTED FVector mDesiredDirection;
  // The root speed of the locomotion animation in force while the animation follows a smart
  // object (0 when none plays).
  NOT_REFLECTED FLOAT mLocomotionSpeed = 0.f;
  // The step distance its locomotion figures derive the states' distance from.
  NOT_REFLECTED FLOAT mLocomotionDistance = 0.f;
  // Where it landed last, as its animation component measured it.
  NOT_REFLECTED FVector mLandingVector;
  // The animation component's movement state (idle, not moving and class 0 without a component).
  virtual UBOOL IsMovementStateIdle() const;
  virtual UBOOL IsMovingOrIdle(UBOOL useState) const;
  virtual UBOOL IsMovementState7() const;
  // The precise goal-reached modifier's calls while it plays its stop (world units): an arrival
  // whose height difference lies within the step limits, and one beyond them. Nothing for NPCs.
  virtual void OnPreciseArrival(const FVector& /*_Current*/, const FVector& /*_Goal*/) {}
  virtual void OnPreciseArrivalBeyondStep(const FVector& /*_Goal*/, const FVector& /*_Current*/) {}
  // A step down and a step up: its step height either way.
  virtual void GetPreciseStepLimits(FLOAT& _OutLower, FLOAT& _OutUpper) const {
    _OutLower = -MaxStepHeight;
    _OutUpper = MaxStepHeight;
  }
  // Its place in following its path, read by its bot's target point.
  NOT_REFLECTED FGloamNPCPathState mPathState;
  // Set by its navigation bot's steering: the movement controller's steering target (world units)
  // and its stopped bit, which resuming clears and stopping sets (mode 0: where it stands).
  NOT_REFLECTED FVector mSteeringTarget;
  NOT_REFLECTED UBOOL mbMovementStopped = FALSE;
  void ResumeMoving() { mbMovementStopped = FALSE; }
  void StopMoving(INT /*_Mode*/) { mbMovementStopped = TRUE; }
  // While its bot walks it, the movement controller turns it toward the steering target at most
  // this fast (rotation units a second: half a turn), so that the steering's slowing down to turn
  // lasts no longer than the turn.
  static constexpr FLOAT SteeringTurnRate = 32768.f;
  // Whether its bot's biped steering walks it now: walking, not stopped, at a velocity its bot gives.
  UBOOL IsWalkingBySteering() const;
  // Walking by steering, each step turns the facing it holds toward the steering target; otherwise
  // the desired rotation others set (an instant turn on the spot) stands.
  void PreRotationHook(FLOAT _TimeStep) override;
  virtual UBOOL IsMovementState4() const;
  virtual INT GetMovementClass() const;
  // Handed to the animation component when it has one.
  virtual void SetDestinationA(const FVector& _Point);
  // Unless skipLog the component logs its movement state; it marks the landing, the pawn takes its
  // landing vector and stands in pose mode 1.
  virtual void OnPawnLanded(UBOOL skipLog);

  // -- Animation sets (GloamPawn_NPCAnimSets.cpp) ------------------------------------------------------
  // A bundle that replaces the definition's chain and sets; the base list last applied; what the
  // editor previews instead; the custom sets (dialogue, fill-ins) and the output entry whose node
  // plays them.
  NOT_REFLECTED class UGloamNPCAnimSetLink* mAnimSetBundleOverride = nullptr;
  NOT_REFLECTED TArray<UAnimSet*> mBaseAnimSets;
  NOT_REFLECTED TArray<UAnimSet*> mEditorPreviewAnimSets;
  NOT_REFLECTED TArray<UAnimSet*> mCustomAnimSets;
  NOT_REFLECTED FName mCustomAnimSetKey;
  // The bundle, else the definition's chain (last first) and its own sets; then the current
  // stance's sets; the mesh's current sets when all that is empty.
  virtual void RebuildAnimSets();
  // Its skinning has just dressed its main mesh in its body (skin part 0).
  virtual void OnBodyMeshSetUp(USkeletalMeshComponent* /*_Mesh*/) {}
  // In the editor a non-empty preview list wins; otherwise the list is applied and the animation
  // component measures the new locomotion.
  virtual void SetAnimSets(const TArray<UAnimSet*>& _Sets);
  // The list becomes the base list; the mesh gets it followed by the custom and smart-object sets.
  void ApplyAnimSetList(const TArray<UAnimSet*>& _Sets);
  // Once the custom node is done with them (its input entry disabled, its output entry idle), the
  // custom sets leave the mesh.
  void ReleaseCustomAnimSets();
  // == Takedowns and loot (GloamPawn_NPCTakedown.cpp) ========================================  // The body's state: 2 once it has settled where the hero can drag it.
  enum : BYTE { BODYSTATE_Draggable = 2 };
  // Bit of mTakedownEnableMask that follows the NPC's state (UpdateTakedownAvailableType).
  enum : BYTE { TAKEDOWNTYPE_StateBound = 3 };
  BYTE mBodyState = 0;
  // The delay of the stimulus a theft leaves pending.
  FLOAT mPickpocketNoticeDelay = 0.f;
  // Dead, or down on the ground.
  UBOOL IsLying() const override;
  // Bit 3 of the mask cleared while crippled, dead or aware, set otherwise.
  SCRIPT_NATIVE(void, UpdateTakedownAvailableType, ())
  // Standing, and not already held by a verozada: the hero's takedown search considers it.
  SCRIPT_NATIVE(UBOOL, CanBeTakenDown, ())
  SCRIPT_NATIVE(UBOOL, IsTakedownTypeEnabled, (BYTE _Type))
  // Type 5 never is; else the takedown table must name the type's event.
  SCRIPT_NATIVE(UBOOL, IsTakedownConfigValid, (BYTE _Type))
  // None for a type past the table or above 5.
  SCRIPT_NATIVE(FName, GetTakedownKismetEventName, (BYTE _Type))
  SCRIPT_NATIVE(UBOOL, ShouldUseSimpleTakedown, ())
  // Slots outside 0 to 6 hold nothing: none, and nothing to destroy.
  AActor* GetLootInstance(INT _Slot) const override;
  FName GetLootSocketName(INT _Slot) const override;
  // The slot's loot is detached, destroyed and the slot emptied; nothing for an empty slot.
  void DestroyLoot(INT _Slot) override;
  // Its looted events fire with the slot.
  virtual void NotifyLooted(INT _Slot);
  // Carried items the map put on it (not spawned from an attachment template) tell it when they
  // are picked up, as spawned ones do, once their smart objects are in play.
  void ListenToPlacedCarriedItems();
  // Slots whose placed item it listens to (bit per slot).
  NOT_REFLECTED BYTE mListenedLootSlots = 0;
  // A carried item's "mIsPickedUp" changed: the item leaves the body, and a theft may be noticed.
  SCRIPT_NATIVE(void, OnChildPickedUp, (AActor * _Owner, UObject* _Instigator, FName _ArrayName, FName _PropertyName))
  SCRIPT_NATIVE(void, HasBeenMuggedBy, (APawn * _Mugger))
  // One focus impact point per descriptor of its data that names bones, on a bone picked at
  // random; appended to mFocusImpactPoints. The number made.
  INT BuildFocusImpactPoints();

  // == As a smart object (GloamPawn_NPCSmartObject.cpp) =============================================
  // One interaction group of the pawn: its name (first) and its mesh.
  struct FInteractionGroup {
    FName mGroupName;
    UPrimitiveComponent* mMeshComponent = nullptr;
    // Bit 1: targetable.
    DWORD mGroupFlags = 0;
  };
  enum : DWORD {
    // Bit of mNPCFlags2: its smart-object validity is to be updated.
    NPCFLAGS2_UpdateValidity = 1u << 26,
  };
  // Replaces the definition's smart-object definition when set.
  class UGloamSmartObjectDefinition* mSmartObjectDefinitionOverride = nullptr;
  NOT_REFLECTED TArray<FInteractionGroup> mInteractionGroups;
  // Its smart-object debug drawing (bit 1 of mFlags: on).
  UGloamNPCSODebugObject* mSODebugObject = nullptr;
  // The per-frame hook of its debug ticker (UGloamPawn_NPCDebug); nothing in the NPC itself.
  virtual void UpdateDebug(FLOAT /*_DeltaTime*/) {}
  // Its faces by state byte, which its FaceFX component plays; none: no state faces.
  class UGloamNPCFacialStateData* mFacialStateData = nullptr;
  // Made once it has facial-state data; its tick runs from the NPC's.
  class UGloamNPCFaceFXComponent* mFaceFXComponent = nullptr;
  void TickFacialAnimation(FLOAT _DeltaSeconds);
  // Objects told when its smart-object play starts.
  TArray<FScriptInterface> mSOInitListeners;
  // Neither pending kill nor being destroyed.
  UBOOL HasValidSmartObjectComponent() const;
  // The engine's actor-state gate of the requests that change something.
  virtual UBOOL PassesSmartObjectGate() const;
  UGloamSmartObjectDefinition* GetDefinition() override;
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
  UBOOL IsASlave() override;
  void GetMasterList(TArray<AActor*>& _OutMasters) override;
  UBOOL IsAMaster() override;
  void GetSlaveList(TArray<AActor*>& _OutSlaves) override;
  void GetInterdependencyList(TArray<AGloamSmartObject*>& _OutList) override;
  UPrimitiveComponent* GetMesh(FName _GroupName) override;
  UPrimitiveComponent* GetTargetableMesh(FName _GroupName) override;
  INT GetGroupCount() override { return 1; }
  UBOOL GetGroup(BYTE _Index, FGloamSOMeshGroup& _OutGroup) override;
  FName GetGroupFromInteractant(UObject* _Interactant) override;
  FName GetTargetedGroup() override;
  void SetTargetingGroup(FName /*_GroupName*/) override {}
  FName GetGroupFromMesh(UPrimitiveComponent* _Mesh) override;
  UPrimitiveComponent* GetMainMesh() override;
  UBOOL IsInteractible(FName _GroupName) override;
  void SetInteractivityLayer(INT, UBOOL, UBOOL, FName) override {}
  UBOOL IsTargetableSlow(AGloamPawn_Hero* _Hero, INT _Mode, FName& _OutActionName, UBOOL& _bOutRedirect,
                         FString* _OutTexts5, FName _GroupName) override;
  UBOOL IsTargetableFast() override;
  INT GetTargetingHotspotCount() override;
  UBOOL GetTargetingHotspot(INT _Index, FGloamTargetingHotspot& _OutHotspot) override;
  UBOOL ShouldAttractProjectile() override { return TRUE; }
  void SetIsTargetingHotspotEnabled(FName _Hotspot, UBOOL _bEnabled) override;
  UBOOL IsTargetingHotspotEnabled(FName _Hotspot) override;
  UBOOL SupportTargeting() override { return TRUE; }
  UObject* GetImplementor() override { return this; }
  UGloamSmartObjectSystemComponent* GetSmartObjectComponent() override { return mSmartObjectComponent; }
  void OnOutsidePlayerInteractionRange(AGloamPawn_Hero* _Hero, const FGloam3CActionData& _Target) override;
  void OnInsidePlayerInteractionRange(AGloamPawn_Hero* _Hero, const FGloam3CActionData& _Target, UBOOL _bPrompt) override;
  void OnOutsideInterestingTargetRange(AGloamPawn_Hero* /*_Hero*/) override {}
  void OnInsideInterestingTargetRange(AGloamPawn_Hero* /*_Hero*/) override {}
  UBOOL IsObjectTypeSupported(BYTE _ObjectType) override;
  void AddSupportedObjectType(BYTE _ObjectType, FName _GroupName) override;
  void RemoveSupportedObjectType(BYTE _ObjectType, FName _GroupName) override;
  IGloamSmartObjectInteractant* GetCurrentInteractant() override;
  void UpdateValidity() override;
  void UpdateValidity(TArray<FGSOValidationMessage>& _Messages) override;
  UBOOL IsConstructionValid() override { return TRUE; }
  void Build(TArray<FGSOValidationMessage>& /*_Messages*/) override {}
  FName GetAttachmentSocketName() override { return NAME_None; }
  void SetDebuggingMode(UBOOL _bEnabled) override;
  UBOOL OnInteractantHitReceived(UObject* /*_Interactant*/, const FGloamHitDescription& /*_Hit*/) override { return FALSE; }
  void GetInteractantAnimSetList(BYTE _InteractantKind, TArray<UAnimSet*>& _OutSets) override;
  void SetSOSkeletalMeshTickingPolicy(BYTE /*_Policy*/, FName /*_GroupName*/) override {}
  void SetSOTickingPolicy(UBOOL _bTickable) override;
  void SetSOTickingPriority(BYTE _Priority) override;
  UBOOL SOShouldBeSaved() override { return FALSE; }
  void GetGeneratedEvents(TArray<UObject*>& _OutEvents) override;

  // == Carried props and socket attachments (GloamPawn_NPCProps.cpp) ================================
  // Every slot operation ignores a slot outside 0 to 2.
  enum : INT { NPC_PropSlotCount = 3 };
  UGloamNPCPropItem* mPropItems[NPC_PropSlotCount] = {nullptr, nullptr, nullptr};
  UPrimitiveComponent* mPropComponents[NPC_PropSlotCount] = {nullptr, nullptr, nullptr};
  class UMaterialInstanceConstant* mPropMaterials[NPC_PropSlotCount] = {nullptr, nullptr, nullptr};
  TArray<FGloamNPCSocketAttachment> mSocketAttachments;
  // One attached prop actor it can drop.
  AActor* mAttachedPropActor = nullptr;
  // Set by content: the bones level scripts hang cinematic props on (a table, and two special ones).
  TArray<FName> mPropBoneNames;
  FName mPropSpecialBones[2];
  // The slot's item goes to its hand socket.
  virtual void HoldProp(INT _Slot);
  // In hand from now on, attached at the socket when it has an item and a component.
  virtual void AttachPropToSocket(FName _Socket, INT _Slot);
  // To its stowed socket; a mesh without that socket keeps it in hand.
  virtual void StowProp(INT _Slot);
  virtual void SetPropItem(UGloamNPCPropItem* _Item, INT _Slot);
  virtual UGloamNPCPropItem* GetPropItem(INT _Slot) const;
  virtual void DropAttachedPropActor();
  // Once per equal record.
  virtual void AttachMeshAtSocket(const FGloamNPCSocketAttachment& _Record);
  virtual void DetachMeshAtSocket(const FGloamNPCSocketAttachment& _Record);
  // The recorded prop actions of this NPC, in order; the list then forgets them.
  void ReplayPropActions();
  // Falls from its socket as a physics prop.
  virtual void DropProp(INT _Slot);
  UBOOL IsPropSlot(INT _Slot) const { return _Slot >= 0 && _Slot < NPC_PropSlotCount; }
  // == Engine hooks, movement and physics (GloamPawn_NPCHooks.cpp) ================================
  enum : DWORD {
    // Bit of mNPCFlags: a room change is taken into the room copy.
    NPCFLAG_TrackRoomChanges = 1u << 17,
  };
  enum : DWORD {
    // Bit of mNPCFlags2: a smart-object transition gave back the saved physics.
    NPCFLAGS2_PhysicsRestored = 1u << 21,
  };
  enum : DWORD {
    // Bit of mNPCFlags3: the actor was rendered recently in the frame before.
    NPCFLAGS3_RecentlyRendered = 1u << 1,
  };
  // A step (a height change with the ground's slope changing under the feet) is smoothed away
  // only when it is higher than this.
  static constexpr FLOAT StepSmoothingMinHeight = 0.5f;
  static constexpr INT DeadBodyImpulseLimitAtStart = 10000;
  // The override its own smart object is handed as it dies.
  static constexpr BYTE DeathOverrideType = 67;
  // The frame time of the last main tick.
  FLOAT mFrameTime = 0.f;
  // Counts down while not negative; its reset value restarts it.
  FLOAT mShortTimer = -1.f;
  FLOAT mShortTimerReset = 1.f;
  class UFloatAverager* mStepAverager = nullptr;
  class UFloatAverager* mSpawnAverager = nullptr;
  FLOAT mLastZ = 0.f;
  INT mRoomIdCopy = -1;
  // 255: never taken.
  BYTE mRoomIdCopyHigh = 255;
  INT mDeadBodyImpulseLimit = DeadBodyImpulseLimitAtStart;
  BYTE mSavedPhysics = PHYS_Walking;
  INT mHeadBoneIndex = INDEX_NONE;
  INT mSecondBoneIndex = INDEX_NONE;
  INT mThirdBoneIndex = INDEX_NONE;
  NOT_REFLECTED FVector mSecondBonePosition;

  // The bot of its Kynapse bot handle while the handle has made one; none makes no bot of it.
  class KynapseBot* GetKynapseBot() const;
  // The per-frame virtual: everything the NPC does in a frame, in its order.
  void TickSpecial(FLOAT _DeltaSeconds) override;
  // Its animation component, made (and owned by its tick) when it has none.
  UGloamNPCAnimComponent* EnsureAnimComponent();
  // One controller of each layer class its definition names, once the definition is known.
  void EnsureAnimLayerControllers();
  NOT_REFLECTED UBOOL mbAnimLayersMade = FALSE;
  // The left arm layer's hand block target is asked for only while it is set.
  NOT_REFLECTED UBOOL mbLeftHandIK = FALSE;
  // The controller is valid, active and running behaviours, and the pawn has a definition: the
  // condition of the controller passes and of the animation component's tick.
  UBOOL IsControllerRunning() const;
  void PreBeginPlay() override;
  void PostBeginPlay() override;
  void BeginDestroy() override;
  // Step smoothing after the engine's physics.
  void PerformPhysics(FLOAT _DeltaSeconds) override;
  void UpdateStepSmoothing(FLOAT _DeltaSeconds);
  // Each tick: once the smart object disabled the "//SmartObjectInteraction" sub-tree and the tree
  // reports it done, the sub-tree and its animation sets leave the mesh.
  void CleanUpSOSubtree();
  // The engine's part, then the cached bone indices and the focus impact points.
  void CacheAnimNodes() override;
  enum : DWORD {
    // Bit of the actor's game flags: NPCs that both carry it do not block each other.
    ACTORFLAG_IgnoreNPCs = 0x80000000u,
  };
  UBOOL IgnoreBlockingBy(const AActor* _Other) const override;
  // The extracted root rotation goes to the animation component's navigation machine, then is
  // blended toward none by the component's root-rotation weight.
  void OnRootMotionExtracted(USkeletalMeshComponent* _Mesh, FLOAT _DeltaSeconds) override;
  // Of the AI manager's NPCs, the one nearest the object (its mesh's "Bone-Neck" socket when it
  // has one); none without NPCs.
  AGloamPawn_NPC* FindClosestNPCTo(AActor* _Object) const;
  void UpdateRoom() override;
  virtual void UpdateCachedBonePositions();
  // Twice the collision cylinder's height.
  virtual FLOAT GetPawnHeight() const;
  // A dead body's mesh woke up with this impulse: the limit only ever comes down.
  virtual void OnDeadBodyMeshWake(UPrimitiveComponent* _Component, INT _Value);
  // The body's physics stays as it is (its ragdoll keeps it).
  virtual UBOOL KeepsDeadBodyPhysics() const { return FALSE; }
  virtual void SetIsDying(UBOOL _bOn);
  enum : DWORD {
    // Bits of mNPCFlags the death notifies set while it is dying.
    NPCFLAG_DeathTriggered = 1u << 8,
    NPCFLAG_MotorizedRagdollTriggered = 1u << 9,
  };
  // The pawn's part of an animation notify, by its name (the death and pointing-finger notifies).
  void HandleAnimNotifyName(FName _Name);
  // An animation's end (or loop end): the AI controller's anim-end operation, then the component's.
  void ForwardAnimEnd(const FAnimNotifyEventRecord& _Event);
  // The physics of a smart-object interaction: it starts with the pawn pushing through (its
  // physics saved), unless the object is a door; a failed (code 0) or completed (code 2) request
  // that does not report status 1 gives the saved physics back.
  virtual void OnInteractionStarted(const struct FGloamSORequestResult& _Result);
  virtual void OnInteractionFailed(const struct FGloamSORequestResult& _Result);
  virtual void OnInteractionCompleted(const struct FGloamSORequestResult& _Result);
  // Ended, the pawn that stood in pose mode 0 takes pose mode 1; always true.
  UBOOL OnCustomActionEnded(UGloamCustomAction* _Action) override;
  // Override state 6 (dead) cannot be used again.
  virtual UBOOL IsOverrideStateUsable(BYTE _State) const { return _State != NPCOVERRIDE_Dead; }
  virtual UBOOL IsInOverrideStates(BYTE _State) const;
  // Beyond _Range: false unless _bRequireTrace; within it: true unless _bRequireTrace; with it, a
  // line through the world's geometry from the pawn to the point decides.
  virtual UBOOL HasClearLineTo(const FVector& _Point, FLOAT _Range, UBOOL _bRequireTrace);
  // The animation component's debug switches (bits 15 and 16 of its flag word).
  void DebugAnimationComponent(UBOOL _bOn);
  void DebugOrientation(UBOOL _bOn);

  // -- Death ---------------------------------------------------------------------------------------
  // mBodyState (above): 1 lying, 2 settled and draggable, 3 grabbed, 4 being dragged.
  // How its death behaviour takes the body down: 1 a death animation, 2 straight to a dead body,
  // 3 done; 0 and the others a ragdoll.
  BYTE mDeathMode = 0;
  NOT_REFLECTED UBOOL mbIsDying = FALSE;
  // A ragdoll component of its own when it has none (bodies go down through it).
  void EnsureRagdollComponent();

  // -- Focus listeners of the machine-driven behaviours ----------------------------------------------
  // Whether a focus was asked with the focus listeners' notification (they live on the focus
  // component).
  UBOOL mbFocusNotify = FALSE;
  void AddFocusListener(UGloamPawn_NPCFocusListener* _Listener);
  void RemoveFocusListener(UGloamPawn_NPCFocusListener* _Listener);
  // A focus control reached its focus: every focus listener hears it, in list order.
  void NotifyFocusReached(UGloamFocusControl* _FocusControl);
  // Name-filtered: only a focus aimed under _FocusName is let go.
  void ClearFocus(INT _Kind, FName _FocusName);
  // Set by the behaviours that follow a point with their focus (the look-for-missing one).
  NOT_REFLECTED UBOOL mbFocusTracking = FALSE;
  void SetFocusTrackingEnabled(UBOOL _bEnabled) { mbFocusTracking = _bEnabled ? TRUE : FALSE; }
  // Set by the behaviours that react (the delay's acting turn among them): the world time of its
  // last reaction; long ago at first.
  NOT_REFLECTED FLOAT mLastReactionTime = -100.f;

  // -- Disturbances ----------------------------------------------------------------------------------
  // What it does in an alert, as the alert behaviours write it (5: the local disturbance trigger
  // takes nothing from a suspicious NPC doing it).
  NOT_REFLECTED BYTE mAlertActivity = 0;

  // -- Suspicious investigations ---------------------------------------------------------------------
  // The suspicious situation it takes part in (0: none yet).
  NOT_REFLECTED INT mSuspiciousSituationId = 0;
  // Whether it speaks the bark now: it may bark, is in no override state and one of its behaviours
  // starts the bark.
  UBOOL TryBark(const FGloamBarkParams& _Params);

  // -- Investigating a disturbance (GloamPawn_NPCQueries.cpp) ---------------------------------------
  // Written by the investigation: 2 started, 3 approaching, 4 noticing or searching, 5 concluded.
  NOT_REFLECTED BYTE mInvestigationPhase = 0;
  // Where its current investigation looks (the smart-object investigation writes it).
  NOT_REFLECTED FVector mInterestPoint{0.f, 0.f, 0.f};
  enum : DWORD {
    // Bit of mNavigationFlags: the current walk goes far (the spot is out of reach or out of sight).
    NPCNAV_FarPath = 1u << 2,
  };
  NOT_REFLECTED DWORD mNavigationFlags = 0;
  // Whether its bot finds a way along the navigation mesh to the point; FALSE without navigation.
  UBOOL CanReachLocation(const FVector& _Location) const;
  UBOOL HasNavigationPath() const { return GetRemainingPathLength() < 3.4e38f; }
  // -- Group situations --------------------------------------------------------------------------
  // The alert it was last recruited into (0: none yet).
  NOT_REFLECTED INT mAlertId = 0;
  // Its role in the running situation of each kind (0: none).
  enum { NumSituationKinds = 8 };
  NOT_REFLECTED BYTE mSituationRoles[NumSituationKinds] = {};
  void SetSituationRole(BYTE _Role, BYTE _SituationKind) {
    if (_SituationKind < NumSituationKinds) mSituationRoles[_SituationKind] = _Role;
  }
  void ClearSituationRole(BYTE _SituationKind) { SetSituationRole(0, _SituationKind); }
  BYTE GetSituationRole(BYTE _SituationKind) const {
    return _SituationKind < NumSituationKinds ? mSituationRoles[_SituationKind] : 0;
  }

  // -- The chase: its id, its group-mode states and the fight-coordination record -----------------
  // The chase it was last recruited into (0: none yet).
  NOT_REFLECTED INT mChaseId = 0;
  // Its state in the chase's out-of-reach and flagged-room modes (0 none, 1 or 2 ready, 3
  // designated, 4 finished, 5 standing by) and in its flush-out mode (1 designated, 2 done).
  NOT_REFLECTED BYTE mOutOfReachState = 0;
  NOT_REFLECTED BYTE mFlaggedRoomState = 0;
  NOT_REFLECTED BYTE mFlushOutState = 0;
  // The hiding smart object it is to flush the hero out of.
  NOT_REFLECTED class AGloamSmartObject* mFlushOutTarget = nullptr;
  enum : DWORD {
    // Bits of mFightFlags.
    FIGHTFLAG_ForcedMiss = 1u << 0,
    FIGHTFLAG_StageDone = 1u << 1,
    FIGHTFLAG_DampOthers = 1u << 2,
    FIGHTFLAG_AttackDone = 1u << 3,
    FIGHTFLAG_DampOthersOnce = 1u << 5,
    FIGHTFLAG_MayYieldPrimary = 1u << 6,
    FIGHTFLAG_NewPrimary = 1u << 7,
    FIGHTFLAG_Damped = 1u << 8,
    FIGHTFLAG_CrowdingTested = 1u << 9,
    FIGHTFLAG_AttackDraw = 1u << 10,
    FIGHTFLAG_Bit11 = 1u << 11,
    FIGHTFLAG_FirstPrimaryMelee = 1u << 13,
    FIGHTFLAG_KeepAttackOrder = 1u << 14,
    FIGHTFLAG_InnerRing = 1u << 15,
    // What ResetFightRecord clears.
    FIGHTFLAG_ResetMask = 0xFu | (1u << 5) | (1u << 7) | (1u << 8) | (1u << 10) | (1u << 11),
  };
  enum : DWORD {
    // Bits of mCombatFlags.
    COMBATFLAG_InCombat = 1u << 10,
    COMBATFLAG_ClearingFinished = 1u << 15,
  };
  enum : BYTE { COMBATSTYLE_None = 0, COMBATSTYLE_Melee = 1, COMBATSTYLE_Ranged = 2 };
  enum : BYTE { COMBATCLASS_Melee = 2, COMBATCLASS_Ranged = 3 };
  enum : BYTE { COMBATRANK_Primary = 1, COMBATRANK_Secondary = 2 };
  enum : BYTE { ATTACKORDER_Attack = 1, ATTACKORDER_HoldBack = 2 };
  enum : BYTE { POSITIONKIND_None = 10 };
  // mCombatStyle (above, with its make-up) is 1 melee, 2 ranged; its class comes from its
  // definition (2 "Melee", 3 "Ranged").
  NOT_REFLECTED BYTE mCombatClass = 0;
  NOT_REFLECTED BYTE mCombatMode = 0;
  NOT_REFLECTED BYTE mCombatRank = 0;
  NOT_REFLECTED BYTE mAttackOrder = 0;
  NOT_REFLECTED BYTE mFightStage = 0;
  NOT_REFLECTED DWORD mFightFlags = 0;
  NOT_REFLECTED DWORD mCombatFlags = 0;
  // While on it is not eligible for the primary rank.
  UGloamAISchmittTrigger* mDemotionTrigger = nullptr;
  // Grows while a primary melee chaser stands near another.
  UGloamAISchmittTrigger* mCrowdingTrigger = nullptr;
  // The position kind to use once (10: none).
  NOT_REFLECTED BYTE mPreferredPositionKind = POSITIONKIND_None;
  // The fight timers, advanced by the fight behaviours.
  NOT_REFLECTED FLOAT mSupportTimer2 = 0.f;
  NOT_REFLECTED FLOAT mSupportTimer1 = 0.f;
  NOT_REFLECTED FLOAT mAttackReadiness = 0.f;
  NOT_REFLECTED FLOAT mAttackPressure = 0.f;
  NOT_REFLECTED FLOAT mEngagementTimer = 0.f;
  // Set by the support role's aim and alert: the world time its aim began.
  NOT_REFLECTED FLOAT mAimTime = 0.f;
  // Its own request for help (kind 0 none; step 1 asked, 2 a slave assigned) and who serves it.
  enum : DWORD { REPOSITION_SlaveAssigned = 1u << 0 };
  NOT_REFLECTED BYTE mRepositionKind = 0;
  NOT_REFLECTED BYTE mRepositionStep = 0;
  NOT_REFLECTED DWORD mRepositionFlags = 0;
  NOT_REFLECTED AGloamPawn_NPC* mRepositionTarget = nullptr;
  // As a slave: the help it gives (0 none; step 1 assigned) and whom.
  NOT_REFLECTED BYTE mCommandOrder = 0;
  NOT_REFLECTED BYTE mCommandStep = 0;
  NOT_REFLECTED AGloamPawn_NPC* mCommander = nullptr;
  // Its positioning request (PositionRing: 2 inner, 3 outer; PositionKind: 0 to 9, 10 none); its
  // positioning client is mPositionManager.
  void SetPositioningSlot(BYTE _Ring, BYTE _Kind);
  // Setting 2 over a different non-zero rank adds 1.0 to the demotion trigger.
  void SetRank(BYTE _Rank);
  // Out of the fight: rank, order, stage, timers, triggers and command links cleared, the flags
  // of one fight cleared and bit 13 set; the style stays.
  void ResetFightRecord();
  // The demotion, crowding and behind-target triggers, made once (not on the class default).
  void EnsureFightTriggers();

  // -- The combat behaviour and the clearing of the hero's last position ----------------------------
  // The engagement it fights under: held (bit 0) while the combat runs; its behaviour is let go
  // when the NPC falls back to clearing.
  NOT_REFLECTED FGloamBehaviorHandle mEngagementHandle;
  // The movement mode its fight walks take.
  NOT_REFLECTED BYTE mCombatMovementMode = 0;
  // The pace flag of its walk to the point (UGloamAIBehaviorGoto::SetPaceFlag): the fight roles
  // ask with _bCombat set, and a fight walk hurries.
  UBOOL DecidePace(const FVector& _Point, UBOOL _bCombat) const;
  // -- Boss fight: the fight record's byte after the stage (1 while the boss fight drives it) --------
  NOT_REFLECTED BYTE mFightSubStage = 0;

  // -- What the fight roles read and write ----------------------------------------------------------
  // The actor it fights: the target it holds, else the hero.
  AActor* GetCombatTarget() const;
  // Its definition's type; 6 and 8 (the boss) fight apart.
  NOT_REFLECTED BYTE mDefinitionType = 0;
  // Non-zero while its main (melee) weapon is drawn.
  NOT_REFLECTED BYTE mMainWeaponEquipped = 0;
  // Grows while it stands close behind its target; made with the other fight triggers.
  UGloamAISchmittTrigger* mBehindTargetTrigger = nullptr;
  // The attack chosen for the next strike, and the one being carried out (both among mAttacks).
  NOT_REFLECTED UGloamNPCAttackInstance* mSelectedAttack = nullptr;
  NOT_REFLECTED UGloamNPCAttackInstance* mCurrentAttack = nullptr;
  // How far the NPC has blended into its attack (0 to 1).
  NOT_REFLECTED FLOAT mAttackRatio = 0.f;
  void SetAttackRatio(FLOAT _Ratio) { mAttackRatio = _Ratio; }

  // Set by the fight loop
  // The incoming-attack record: a blow aimed at the NPC (pending, with its kind), whether a fight
  // role is asked to block it, and whether the NPC blocks now.
  struct FGloamIncomingAttack {
    enum : DWORD { INCOMING_Pending = 1u << 0 };
    enum : DWORD { REQUEST_Block = 1u << 0 };
    enum : DWORD { BLOCKING_Active = 1u << 0 };
    DWORD mFlags = 0;
    BYTE mAttackKind = 0;
    INT mValue = 0;
    DWORD mRequestFlags = 0;
    DWORD mBlockingFlags = 0;
    // The attack is over, blocked or let through; its kind stays for whoever reads it last.
    void Clear() {
      mFlags &= ~INCOMING_Pending;
      mRequestFlags &= ~REQUEST_Block;
      mBlockingFlags &= ~BLOCKING_Active;
      mValue = 0;
    }
  };
  NOT_REFLECTED FGloamIncomingAttack mIncomingAttack;
  // Set by the ranged fights
  enum : DWORD {
    // Bit of mStanceFlags: the archer holds its bow ready.
    STANCEFLAG_Ranged = 1u << 0,
  };
  NOT_REFLECTED DWORD mStanceFlags = 0;
  void SetRangedStance(UBOOL _bOn) {
    if (_bOn) mStanceFlags |= STANCEFLAG_Ranged;
    else mStanceFlags &= ~STANCEFLAG_Ranged;
  }
  // A ray over the navigation mesh: TRUE when it reaches _To (_OutReached = _To); else FALSE with
  // _OutReached where it stopped (_From without navigation data).
  virtual UBOOL NavRaycast(const FVector& _From, const FVector& _To, FVector& _OutReached) const;
  // Whether its navigation can reach the point from where it stands.
  virtual UBOOL CanReachPoint(const FVector& _Point) const { return CanReachLocation(_Point); }
  // The bones its ranged attacks shoot from, by the attack's muzzle index.
  TArray<FName> mMuzzleBones;
  // Where that muzzle bone is; _Fallback without the bone.
  FVector GetMuzzleLocation(INT _Index, const FVector& _Fallback) const;
  // How a fight releases a projectile. Every fight leads the target's neck from the hand, aims
  // from the muzzle, turns a forced miss aside and spawns the archetype with the NPC as owner and
  // instigator; they differ in what is set here.
  struct FProjectileRelease {
    enum : BYTE {
      // The attack's muzzle offset, in a frame 90 units below the hand turned to the shot's yaw.
      MUZZLE_BelowHand,
      // The same frame, below the NPC's origin.
      MUZZLE_BelowOrigin,
      // The muzzle bone that the attack's muzzle index names (the hand without it).
      MUZZLE_Bone,
    };
    enum : BYTE {
      // Floor + u (half spread - floor) one way, floor - u (half spread - floor) the other; the
      // half spread truncated to whole rotator units.
      MISS_AboutFloor,
      // Floor + u (half spread - floor), either way.
      MISS_Signed,
    };
    AGloamProjectile* mArchetype = nullptr;
    // Gives the muzzle offset or index.
    const UGloamNPCRangedAttack* mAttack = nullptr;
    const TCHAR* mHandBone = TEXT("Bone-R-Hand");
    // Of the forced miss, in degrees.
    FLOAT mSpreadAngle = 0.f;
    BYTE mMuzzleFrame = MUZZLE_BelowHand;
    BYTE mMissRule = MISS_AboutFloor;
    // The spawn takes the aim before the miss turns it; only the launch is turned.
    UBOOL mbSpawnUnturned = FALSE;
    // The launch's rotation in 16-bit angles.
    UBOOL mbLaunchIn16Bit = TRUE;
  };
  // The spawned projectile, launched; none without an archetype, an attack, a target or a world.
  AGloamProjectile* ReleaseProjectile(AActor* _Target, const FProjectileRelease& _Release);
  // One turn of a forced miss by the rule, in rotator units (two draws of appRand).
  static INT DrawProjectileMiss(BYTE _Rule, FLOAT _Floor, FLOAT _HalfSpread);
  // Set by waypoint actions' movement overrides (0: none set).
  NOT_REFLECTED BYTE mWaypointMovementModes[3] = {0, 0, 0};
  // Squared.
  NOT_REFLECTED FLOAT mWaypointArrivalDistanceSq = 0.f;
  NOT_REFLECTED FLOAT mWaypointSecondDistance = 0.f;

  // -- Set by the duty that walks the NPC's action path (and read by its behaviour) ---------------
  // Bits of mWaypointFollowFlags.
  enum : DWORD {
    // Walking its route forwards (the context's direction).
    WAYPOINTFOLLOW_Forwards = 1u << 7,
    // The current waypoint's actions run instead of a move.
    WAYPOINTFOLLOW_ReadyToExecute = 1u << 31,
  };
  // Bit of mScriptedPathFlags: a scripted path runs.
  enum : DWORD { SCRIPTEDPATH_Running = 1u << 0 };
  // The waypoint the NPC's duty starts from or stands at, and what the one who gave it keeps with it.
  NOT_REFLECTED AWaypoint* mCurrentWaypoint = nullptr;
  NOT_REFLECTED UObject* mCurrentWaypointCreator = nullptr;
  NOT_REFLECTED DWORD mWaypointFollowFlags = 0;
  NOT_REFLECTED FString mScriptedPathName;
  NOT_REFLECTED DWORD mScriptedPathFlags = 0;
  NOT_REFLECTED BYTE mScriptedPathMode = 0;
  // The names of the path actions it runs, innermost last.
  NOT_REFLECTED TArray<FName> mActionStack;
  // Set when a waypoint animation's end was handed over.
  NOT_REFLECTED BYTE mWaypointAnimDone = 0;
  // The idle look a waypoint asks for: mode 2 looks around, mode 3 ends the walk once looked.
  NOT_REFLECTED BYTE mWaypointLookFlag = 0;
  NOT_REFLECTED BYTE mWaypointLookDone = 0;
  NOT_REFLECTED BYTE mWaypointMoveMode = 0;
  NOT_REFLECTED BYTE mWaypointLookKind = 0;
  // Set by the action-path behaviour: the speed level of the last waypoint it reached that asks
  // for one (0 until then).
  NOT_REFLECTED BYTE mScriptedSpeedLevel = 0;
  // The arrow in his hand (SpawnAmmo).
  class AGloamProjectile* mHeldAmmo = nullptr;

  // -- What the HUD's threat indicator keeps on him --
  enum : DWORD {
    // Bit of mStateFlags: while his awareness is 5 the HUD shows a full threat.
    NPCSTATE_FullThreat = 1u << 10,
  };
  // His awareness component's level (1 to 5); 0 without one.
  virtual INT GetAwarenessLevel() const;
  // Seen from the player's point of view at the indicator's last test, the bone it tests, and the
  // frames since that test; only the indicator component writes them.
  BITFIELD mbVisibleToPlayer : 1 = 0;
  INT mVisibilityBoneIndex = 0;
  INT mVisibilityFrameCounter = 0;
  // The bones the indicator tests his visibility on: a pair, then a group of four (the indicator
  // takes the group from last to first).
  FName mVisibilityBonePair[2] = {FName(TEXT("Bone-Head")), FName(TEXT("Bone-Spine2"))};
  FName mVisibilityBoneGroup[4] = {FName(TEXT("Bone-L-Hand")), FName(TEXT("Bone-R-Hand")), FName(TEXT("Bone-L-Foot")),
                                   FName(TEXT("Bone-R-Foot"))};
};

// The rotation blended with the identity by the weight (1: unchanged, 0: none), normalised.
FQuat BlendRootRotationWithIdentity(const FQuat& _Rotation, FLOAT _Weight);

// Behaviour handles: bit 0 of the flag word while the handle holds its behaviour.
UBOOL IsHandleIdleOrDone(const FGloamBehaviorHandle& _Handle);
void ReleaseBehaviorHandle(FGloamBehaviorHandle& _Handle, INT _Reason);
void ReleaseBehaviorHandleNow(FGloamBehaviorHandle& _Handle);

// A target as the NPC's fight code records it: where, three bytes of what, the index of its point
// (-1: none) and two vectors; and its state byte.
struct FGloamNPCTargetRecord {
  FVector mPosition;
  BYTE mFields[3] = {0, 0, 0};
  BYTE mState = 0;
  INT mIndex = -1;
  FVector mVectors[2];
};
// The three bytes in one word, the last byte 0.
DWORD PackThreeBytes(const FGloamNPCTargetRecord& _Record);
// The position and the three bytes; the rest as a fresh record.
void CopyTargetRecord(FGloamNPCTargetRecord& _Dst, const FGloamNPCTargetRecord& _Src);
// State 0, 1 and 2 stand; 3 and 4 are one state (3); anything else is none (-1).
INT MapStateByte(const FGloamNPCTargetRecord& _Record);
INT AppendRecord24(TArray<FGloamNPCTargetRecord>& _Records, const FGloamNPCTargetRecord& _Record);
// A table of point indices and its one short index, every one none.
struct FGloamNPCIndexTable {
  INT mIndices[34];
  SWORD mShortIndex;
};
void InitIndexTable(FGloamNPCIndexTable& _Table);

// Bit 0 of the NPC's state word: while it is clear the NPC may not reserve the interaction slot of
// a smart object that supports object type 11.
inline UBOOL IsNPCAccessFlagSet(const AGloamPawn_NPC* _Npc) { return _Npc && (_Npc->mStateFlags & 0x1) != 0; }

// The special creature NPCs (a Freak definition): they weaken below a share of their health, cut
// back each rise of their first alert, dissolve once dead and take no AI event through the NPC's
// event entry.
class AGloamPawn_Freak : public AGloamPawn_NPC {
  DECLARE_CLASS(AGloamPawn_Freak, AGloamPawn_NPC, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    FREAKFLAG_IndicatorOn = 1u << 0,
    FREAKFLAG_WeakenedHighlightPending = 1u << 1,
    FREAKFLAG_WeakenedLatched = 1u << 2,
    FREAKFLAG_AlertCutArmed = 1u << 3,
    FREAKFLAG_SpecialStateCounts = 1u << 4,
  };
  DWORD mFreakFlags = 0;
  // Grows after death and drives the mesh's parameter 12; the countdown falls meanwhile.
  FLOAT mDeathValue = 0.f;
  FLOAT mDeathCountdown = 0.f;

  UBOOL CanBark(BYTE /*_Priority*/) const override { return FALSE; }
  // Dead and without physics.
  UBOOL IsFreakInertState() const override { return mOverrideState == NPCOVERRIDE_Dead && Physics == PHYS_None; }
  void TickSpecial(FLOAT _DeltaSeconds) override;
  UBOOL ShouldExcludeTerrain4() const override;
  UBOOL IsUnavailableAsTarget() const override;
  FLOAT GetStateTuningValue(UBOOL _bForceThird) const override;
  UBOOL IsInEngageRange(const FVector& _Point, UBOOL _bFlag) override;
  UBOOL IsInSpecialState() const override;
  UBOOL AcceptsEventKind(BYTE /*_Kind*/) const override { return FALSE; }
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override;

  // The hero's test that leaves a Freak's exposure and engage range to its weakness: his camera
  // state is active.
  UBOOL IsHeroCameraActive() const;

  // -- Light (least form: what the light behaviours read and write) --
  // Its light state; LIGHT_Fleeing while it already runs from light.
  enum : BYTE { LIGHT_Fleeing = 3 };
  NOT_REFLECTED BYTE mLightState = 0;
  // Of the pawn's movement flags, bit 2 is cleared by a run out of the light.
  enum : DWORD { FREAKMOVE_Bit2 = 1u << 2 };
};

// What the boss fight reads of one difficulty level.
struct FGloamRVKDifficultyEntry {
  // Chance (0 to 1) that the boss's attack draw of a frame succeeds.
  FLOAT mAttackChance = 0.f;
  // The NPC data he fights with at this level and phase (none: his definition's).
  class UGloamNPCDataSet* mData = nullptr;
};
DECLARE_STRUCT(FGloamRVKDifficultyEntry)

struct FGloamRVKPhaseSettings {
  // Fraction of the maximum health below which the fight enters this phase.
  FLOAT mHealthThreshold = 0.f;
  // One per difficulty index.
  TArray<FGloamRVKDifficultyEntry> mDifficultyEntries;
};
DECLARE_STRUCT(FGloamRVKPhaseSettings)

// The boss's per-phase settings: phase 0, then every later phase.
class UGloamAIRVKFightSettings : public UObject {
  DECLARE_CLASS(UGloamAIRVKFightSettings, UObject, CLASS_Config, GloamGame)

public:
  enum { NumPhaseSettings = 2 };
  FLOAT mLightOutTime = 0.f;
  FGloamRVKPhaseSettings mPhaseSettings[NumPhaseSettings];
  // The animation set he takes on once he has adapted to trick 4 (none: nothing taken).
  UAnimSet* mTrickAnimSet = nullptr;
  // What makes his close blows go astray, as the accuracy factor does his shots.
  FLOAT mCloseCombatSpreadFactor = 0.f;
  // What the light he carries is made from when he enters play without one.
  class AGloamAIRVKLightSource* mLightSourceTemplate = nullptr;

  // The record of the phase: every phase past 1 reads 1, and one below 0 reads 0.
  const FGloamRVKPhaseSettings& GetPhaseSettings(INT _Phase) const;
  // The phase's entry for the difficulty level; none past the entries.
  const FGloamRVKDifficultyEntry* GetDifficultyEntry(INT _Phase, INT _Difficulty) const;
};

class AGloamAIRVKLightSource;

class AGloamHotspot;
class UGloamAISchmittTrigger;
struct FGloamElementState;

// The boss: while he lives the AI's activity map lays no searches. He fights in phases by his
// health, carries a light on his crossbow that elements put out, counts his shots with a
// cool-down and adapts to the hero's tricks.
class AGloamPawn_RVK : public AGloamPawn_NPC {
  DECLARE_CLASS(AGloamPawn_RVK, AGloamPawn_NPC, CLASS_Config, GloamGame)

public:
  // Boss flags; with bit 4 set an escalating stimulus only makes him react. Bit 1 says his senses
  // caught the hero since the boss fight last looked (the fight clears it). Bit 2 asks his fight
  // for an explosive arrow.
  enum : BYTE {
    BOSSFLAG_HeroSensed = 1u << 1,
    BOSSFLAG_FireExplosiveArrow = 1u << 2,
    BOSSFLAG_NoEscalation = 1u << 4,
  };
  // The tricks he adapts to; trick 4 brings an extra animation set.
  enum : INT { TRICK_ExtraAnimSet = 4, NumTricks = 32 };
  enum : BYTE { PHASE_First = 0, PHASE_Second = 1, PHASE_Last = 2, PHASE_None = 3 };
  // Shots a lighting gives him.
  static constexpr INT LitShotsPerLighting = 3;

  BYTE mBossFlags = 0;
  // What his explosive arrows aim at: moved to the place he clears.
  AActor* mArrowTarget = nullptr;
  // One bit per trick he has adapted to.
  DWORD mAdaptedTricks = 0;
  UGloamAIRVKFightSettings* mFightSettings = nullptr;
  // The highest fight phase reached; it never goes down.
  BYTE mPhase = PHASE_First;
  // A phase asked for through ForcePhase; 3: none.
  BYTE mForcedPhase = PHASE_None;
  // The phase his fight has marked with its phase-change animation.
  BYTE mAcknowledgedPhase = PHASE_First;
  // Bit 0: a hit whose hit types have bit 0 reached him.
  DWORD mBossHitFlags = 0;
  // Shots counted down by his fight (never below 0), and the cool-down to his next one.
  INT mShotCounter = 0;
  FLOAT mShotCooldown = 0.f;
  FLOAT mShotCooldownPeriod = 0.f;
  // On while his light is out and its time has not run down.
  UGloamAISchmittTrigger* mLightOutTrigger = nullptr;
  // His element probe at the light (-1: none), on his own probe component.
  INT mLightProbeIndex = -1;
  class UGloamElementProbeComponent* mElementProbe = nullptr;
  // What the light he carries is made from (none: his fight settings' template).
  class AGloamAIRVKLightSource* mLightSourceTemplate = nullptr;
  // The light he carries, and a second one that lights his way when it is on.
  AGloamAIRVKLightSource* mLightSource = nullptr;
  AGloamAIRVKLightSource* mSecondLightSource = nullptr;
  // Spawned by his set-up, once.
  AGloamHotspot* mHotspot = nullptr;
  // Counts down to his next explosive arrow; each one fired sets it back to the reset value.
  FLOAT mExplosiveArrowCounter = 0.f;
  FLOAT mExplosiveArrowCounterReset = 0.f;

  AGloamPawn_RVK();

  // The fight settings' entry of the phase (0: entry 0, later: entry 1) for the current difficulty
  // index; without settings or such an entry, none.
  const FGloamRVKDifficultyEntry* GetBossDifficultySettings() const;
  // That entry's data; settings that lack it fall back to his definition's.
  UGloamNPCDataSet* GetNPCData() const override;

  // The phase his health gives (1 below entry 1's threshold, 2 at no health, else 0), or a forced
  // one; the phase only rises, and each rise fires his phase events. TRUE when it rose.
  UBOOL UpdatePhase();
  // Sets the trick's bit (firing his adapted events the first time); trick 4 takes on the trick
  // animation set. A trick outside 0 to 31 is refused (FALSE). TRUE when the bit was clear.
  UBOOL AdaptToTrick(INT _Trick);
  // Phase 3 asks for nothing; any other is stored and the phase updated.
  void ForcePhase(BYTE _Phase);
  UBOOL HasShotCooldown() const { return mShotCooldown > 0.f; }
  void RestartShotCooldown() { mShotCooldown = mShotCooldownPeriod; }
  void CountShot() { mShotCounter = Max(mShotCounter - 1, 0); }
  // What a shot of his does to the count: one less, and the cool-down restarts.
  void NotifyShotFired() {
    CountShot();
    RestartShotCooldown();
  }
  // His light is neither on nor still out.
  UBOOL IsLightOutAndRecovered() const;
  // His light is on.
  UBOOL IsLightOn() const;
  // An element reached his light's probe: one with flag 0x80, or 0x100 while the light is on or
  // still out, puts it out for LightOutTime.
  void OnLightProbeElement(const FGloamElementState& _Element);
  // The NPC's own handling, then what reached the light's probe.
  void OnProbeAggregateChange(const FGloamElementState& _Old, const FGloamElementState& _New) override;
  // The trick a hit is (-1: none).
  static INT GetHitTrick(const FGloamHitDescription& _Hit);

  // Set by the ranged fight
  // While his fight behaviour runs.
  NOT_REFLECTED BYTE mbFightActive = 0;

  // The boss is never taken down with the simple takedown.
  UBOOL ShouldUseSimpleTakedown() override { return FALSE; }
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override;
  // The NPC's step, then his set-up, whatever it answered.
  UBOOL IsReadyForInitialization() override;
  void PostBeginPlay() override;
  // Each body he is dressed in carries a light of his template at its "Crossbow_LightSource".
  void OnBodyMeshSetUp(USkeletalMeshComponent* _Mesh) override;
  // His light and his hotspot go when he does.
  void PostScriptDestroyed() override;
  void TickSpecial(FLOAT _DeltaSeconds) override;

private:
  // The trigger's thresholds and the hotspot; run again, it keeps the one hotspot.
  void SetUpBoss();
  // A probe where his light is: its socket on his mesh when it has one, else his centre, which the
  // light rides on.
  void PlaceLightProbe();
  void ActivateBossEvents(UClass* _Class, INT _Link);
};


