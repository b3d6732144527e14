// The game's pawns and its hero: what the rest of the game asks of them so far.
#pragma once

#include "GloamTraversalEdge.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "UnGamePawn.h"
#include "UnHook.h"

class FAnimBlackboard;
class UAnimNotify;
class UAkEvent;
class UFloatAverager;
class UGloamAnimNodeHIKFeetOnFloor;
class UGloamAnimNotify_FootOnFloor;
class UGloamRagdollComponent;
class UGloamSurfaceDependentEvent;
class UGloamFoleyDefinition;
class UPhysicalMaterial;
struct FAnimNotifyEventRecord;
struct FCollisionQueryHit;

class USkeletalMesh;
class UGloamHealthComponent;
class UGloamHurtReactionComponent;
class AGloamSmartObject;
class UGloamHeroVariation;
class UGloamInventorySystem;
class UGloamSmartObjectUse;

struct FPawnMoveHit;
struct FCustomActionAnim;
class UAnimSequence;
class UAnimSet;
class UGloamCustomAction;

// What one custom animation node of the pawn plays.
struct FGloamCustomAnimSlot {
  FName AnimName;
  FLOAT Position = 0.f;
  FLOAT PlayLength = 0.f;
  DWORD AnimFlags = 0;
  UBOOL bPlaying = FALSE;
  // Blends to 1 while it plays and back to exactly 0 after, over the pawn's blend times.
  FLOAT Weight = 0.f;
};
DECLARE_STRUCT(FGloamCustomAnimSlot)

// Bits of AGloamPawn::mPawnFlags.
inline constexpr DWORD GLOAMPAWN_DesiredVelocityActive = 1u << 3;
// The hero: a level script makes NPCs perceive him (the send-stimulus action holds it).
inline constexpr DWORD GLOAMPAWN_StimulusSent = 1u << 4;
inline constexpr DWORD GLOAMPAWN_CollisionSizePending = 1u << 5;
inline constexpr DWORD GLOAMPAWN_RoomTrackingOff = 1u << 6;

// The collision channels a pawn's overlap query adds for the hero and for the NPCs.
inline constexpr DWORD GLOAMPAWN_HeroChannel = 0x1000;
inline constexpr DWORD GLOAMPAWN_NPCChannel = 0x2000;
// The engine trace flags whose channels the resize tests query.
inline constexpr DWORD GLOAMPAWN_ResizeTraceFlags = 0x8020DF;

// Custom action kinds index the pawn's tables 1..140; 0 is none.
inline constexpr INT GLOAMPAWN_MaxCustomActionKind = 140;
inline constexpr INT GLOAMPAWN_NumCustomActionSlots = GLOAMPAWN_MaxCustomActionKind + 1;
inline constexpr INT GLOAMPAWN_NumFootstepBones = 4;
inline constexpr INT GLOAMPAWN_NumFootstepEffects = 20;
// What GetRagdollState answers without a ragdoll component.
inline constexpr BYTE GLOAMPAWN_NoRagdollState = 7;
// A navigation room id that names no room.
inline constexpr INT GLOAMROOM_None = -1;

// A ragdoll state request: the state, and its priority (0 to 3) among the component's requests.
struct FGloamRagdollState {
  BYTE State = GLOAMPAWN_NoRagdollState;
  BYTE Priority = 0;
};
DECLARE_STRUCT(FGloamRagdollState)

// A recent contact of the pawn, keyed by what was touched: refreshed by touches and wall hits,
// aged each physics update and dropped once it has not been refreshed for five updates' time.
struct FGloamPawnContact {
  UObject* Key = nullptr;
  FVector Location;
  FVector Normal;
  FLOAT Age = 0.f;
  BYTE bTouched = 0;
  BYTE bNew = 0;
};
DECLARE_STRUCT(FGloamPawnContact)

// An extra list of mesh sets, known by the handle AddExtraMeshSets gave out.
struct FGloamExtraMeshSets {
  INT Handle = 0;
  TArray<UObject*> Sets;
};
DECLARE_STRUCT(FGloamExtraMeshSets)

// An extra list of animation sets, known by the handle AddExtraAnimSets gave out.
struct FGloamExtraAnimSets {
  INT Handle = 0;
  TArray<UAnimSet*> Sets;
};
DECLARE_STRUCT(FGloamExtraAnimSets)

// What a pawn hands its mesh's animation data once the animation tree is set up.
class UGloamAnimNodeCacheInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamAnimNodeCacheInterface, UInterface, GloamGame, IGloamAnimNodeCache)
};

class IGloamAnimNodeCache {
  DECLARE_NATIVE_INTERFACE(IGloamAnimNodeCache, UGloamAnimNodeCacheInterface)

  virtual void CacheAnimNodes(USkeletalMeshComponent* /*_Mesh*/) PURE_VIRTUAL(IGloamAnimNodeCache::CacheAnimNodes, )
};

class AGloamPawn : public AGamePawn, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(AGloamPawn, AGamePawn, CLASS_Config, GloamGame)

public:
  // The horizontal velocity a door pushes it with; its walking adds it while it is not zero.
  NOT_REFLECTED FVector mPushVelocity;
  void SetPushVelocity(const FVector& _Velocity) { mPushVelocity = FVector(_Velocity.X, _Velocity.Y, 0.f); }
  // The smart object whose interaction the pawn is in (null: none), and its current use of a smart
  // object (null: none).
  AGloamSmartObject* mInteractingSmartObject = nullptr;
  UGloamSmartObjectUse* mSmartObjectUse = nullptr;

  AGloamSmartObject* GetInteractingSmartObject() const override { return mInteractingSmartObject; }
  UGloamSmartObjectUse* GetCurrentSmartObjectUse() const { return mSmartObjectUse; }
  // The (radius, radius, half height) of its collision cylinder standing and crouched, as its
  // settings give them: its own standing size, and its crouch size.
  virtual FVector GetStandingCollisionExtent() const;
  virtual FVector GetCrouchedCollisionExtent() const;
  // Whether its state may go into a record now: alive and in play.
  virtual UBOOL PassesRecordCheck() const { return IsAliveAndWell(); }
  // Where its eyes are: its view location.
  FVector GetEyeLocation() const { return GetPawnViewLocation(); }
  // Whether it is the player's character (an AGloamPawn_Hero).
  UBOOL IsHero() const;
  // What its movements sound like (the foley notifies' events); none: silent.
  UGloamFoleyDefinition* mFoleyDefinition = nullptr;
  // Whether its foley notifies play now; NPCs far from the one they sound for stay silent.
  virtual UBOOL CanPlayFoley() { return TRUE; }

  // -- Movement (the game's own mover, GloamPawnPhysics.h) ----------------------------------------
  // The two scales of the smallest walking move worth making (negative: 0.5): a walking step that
  // moves less than the frame's share of the smaller one on every axis is dropped.
  FLOAT mMinMoveScale = -1.f;
  FLOAT mMinMoveScaleAlt = -1.f;
  // Scales the gravity of the pawn's volume.
  FLOAT mGravityScale = 1.f;
  // The pawn asks whether its floor still carries it (support probes, ledge push); without it a
  // lost floor goes to HandleLostFloor.
  BITFIELD mbUseFloorSupport : 1 = 0;
  // Set during a step by whoever wants the pawn's velocity left as it is at the end of the step.
  BITFIELD mbKeepVelocity : 1 = 0;
  // The velocity the game asks for (the controller's, a move request's), used without root motion.
  FVector mDesiredVelocity;
  // When not zero, replaces the velocity's part along it (a forced component).
  FVector mForcedVelocity;
  // The collision channel its movement checks pass.
  BYTE mMoveChannel = COLLISIONCHANNEL_None;
  // The last walking hook value, and the speed smoothed over frames.
  FLOAT mWalkingHookValue = 0.f;
  FLOAT mSmoothedSpeed = 0.f;
  // Whether the last driven step moved or turned it.
  BITFIELD mbMovedThisStep : 1 = 0;

  // The pawn's own pre-step work, the mover, then the smoothed speed.
  void PerformPhysics(FLOAT DeltaSeconds) override;
  // The engine's pawn physics, for the modes the mover leaves to it; then, while the mesh's root
  // motion drives the velocity, the pawn moves along its acceleration's direction.
  void PerformEnginePhysics(FLOAT DeltaSeconds);
  // The velocity of the step: the mesh's root motion, else the desired velocity (with the forced
  // velocity's part), and no acceleration. Nothing for a time step below 1e-8.
  virtual void ComputeAnimatedVelocity(FLOAT _TimeStep);
  // The volume's gravity times the gravity scale.
  FLOAT GetGravityZ() override;
  // A wall the mover ran into: a game pawn hears OnTouchedBy first; then the engine's hit
  // processing, OnPawnHit for a game pawn, and the contact recorded.
  virtual void NotifyHitWall(const FPawnMoveHit& _Hit, FLOAT _TimeSlice);
  // The mover hit world geometry (after the commit).
  virtual void NotifyHitWorld(const FVector& /*_Location*/, const FVector& /*_Normal*/) {}
  void WalkingHook(FLOAT _Value) override;
  // The floor went away from under a pawn without floor support: a game pawn it stood on hears
  // that it leaves, then the engine's handling.
  void HandleLostFloor(UPrimitiveComponent* _FloorComponent) override;
  // Another pawn stops standing on this one.
  virtual void NotifyPawnLeaving(AGloamPawn* /*_Leaver*/) {}
  // A step ended inside geometry and no free spot was found.
  virtual void NotifyStuck(const FPawnMoveHit& /*_StuckHit*/) {}
  // Before the step's rotation is taken.
  virtual void PreRotationHook(FLOAT /*_TimeStep*/) {}
  // Moves through the mover's walking (MoveSmoothWalking); TRUE when the pawn did not move.
  UBOOL MoveSmooth(const FVector& Delta) override;
  UBOOL MoveSmooth(const FVector& Delta, const FRotator& NewRotation) override;
  // Depenetration: TRUE when the pawn was moved to a free spot.
  virtual UBOOL FindFreeSpot();
  // A moving component overlapped the pawn: it gets out of the way as its own moves would.
  virtual void ResolveMoverOverlap();
  // The smaller of the two minimum-move scales.
  FLOAT GetMinMoveScale() const;

  // -- Custom actions and custom animations ---------------------------------------------------
  // The action that runs, and the objects told when one ends (their "OnCustomActionEnded").
  UGloamCustomAction* mCurrentCustomAction = nullptr;
  TArray<UObject*> mCustomActionListeners;
  // One per custom animation node (ECustomAnimNode).
  TArray<FGloamCustomAnimSlot> mCustomAnimSlots;
  // Blend times of the custom animations, and the defaults an action without its own goes back to.
  FLOAT mCustomAnimBlendInTime = 0.2f;
  FLOAT mCustomAnimBlendOutTime = 0.2f;
  FLOAT mDefaultCustomAnimBlendInTime = 0.2f;
  FLOAT mDefaultCustomAnimBlendOutTime = 0.2f;
  // What custom actions switch while they run: an option of the pawn's animation (off while an
  // action asks for it) and a value of the action's.
  BITFIELD mbCustomActionOption : 1 = 1;
  INT mCustomActionValue = 0;
  // Bit 0: it has fallen down and lies on the ground.
  BYTE mLyingState = 0;

  AGloamPawn();

  // == Base pawn ===================================================================================
  BYTE mLastFootstepKind = 0;
  // The type byte of the navigation room it last entered.
  BYTE mRoomType = 0;
  // 0: the engine's overlap test; 1 or 2: the game's cylinder test.
  BYTE mCollisionAlgorithm = 0;
  // Its answer to the actor's second optional block: the controller's, first word plus one.
  FGuid mSecondaryBlock;
  DWORD mPawnFlags = 0;
  // While set, the pawn's posture stays as it is: every crouch or stand is refused.
  UObject* mCrouchLock = nullptr;
  void SetCrouchLock(UObject* _Lock) { mCrouchLock = _Lock; }
  // The pawn's stimulus value (what it gives off to those who sense it).
  NOT_REFLECTED INT mStimulusValue = 0;
  INT GetStimulusValue() const { return mStimulusValue; }
  // The three translation offsets of its mesh together.
  FLOAT GetHeightSum() const { return mBaseTranslationOffset + mStepTranslationOffset + mExtraTranslationOffset; }
  FLOAT mBaseTranslationOffset = 0.f;
  FName mReferenceBoneName;
  FLOAT mStepTranslationOffset = 0.f;
  FLOAT mExtraTranslationOffset = 0.f;
  // Smooths the mesh's vertical offset; none: offsets apply at once.
  UFloatAverager* mTranslationSmoother = nullptr;
  // The feet-on-floor node of its mesh, which it asks for the mesh floor offset each frame.
  UGloamAnimNodeHIKFeetOnFloor* mFeetOnFloorNode = nullptr;
  // Lowers the mesh onto uneven ground under the feet.
  FLOAT mMeshFloorOffset = 0.f;
  FVector mLastFloorNormal;
  // Two foot bones, then two hand bones.
  FName mFootstepBoneNames[GLOAMPAWN_NumFootstepBones];
  // One template per footstep case.
  UGloamSurfaceDependentEvent* mFootstepEffects[GLOAMPAWN_NumFootstepEffects] = {};
  // Stands for the traced surface for some footstep kinds.
  UPhysicalMaterial* mFootstepOverrideSurface = nullptr;
  // Location at the start of the last actor tick.
  FVector mPreviousLocation;
  // The traversal edge the pawn holds (a low wall in front of it, ...); no source: none.
  NOT_REFLECTED FGloamTraversalEdge mCurrentTraversalEdge;
  INT mPreviousRoomId = GLOAMROOM_None;
  INT mCurrentRoomId = GLOAMROOM_None;
  FVector mRoomLocation;
  TArray<UObject*> mAnimationEventListeners;
  // The blackboard key of each custom animation node kind (ECustomAnimNode).
  TArray<FName> mCustomAnimNodeKeys;
  TArray<UObject*> mCustomAnimEndListeners;
  // By kind; index 0 stays empty.
  UGloamCustomAction* mCustomActionTemplates[GLOAMPAWN_NumCustomActionSlots] = {};
  UGloamCustomAction* mCustomActions[GLOAMPAWN_NumCustomActionSlots] = {};
  TArray<UObject*> mBaseMeshSets;
  TArray<FGloamExtraMeshSets> mExtraMeshSets;
  // The last handle given out.
  INT mExtraMeshSetCounter = 0;
  // Lists of animation sets lent to the pawn on top of its own, and the last handle given out.
  TArray<FGloamExtraAnimSets> mExtraAnimSets;
  INT mExtraAnimSetCounter = 0;
  // The extra sets the last refresh put on the mesh, taken off again by the next one.
  NOT_REFLECTED TArray<UAnimSet*> mAppliedExtraAnimSets;
  // Handed the mesh's animation data by CacheAnimNodes.
  UObject* mAnimationHelper = nullptr;
  // Hands the mesh's animation data to mAnimationHelper (when it takes it); called once the
  // animation tree is set up.
  virtual void CacheAnimNodes();
  // Hands the mesh to the object when it takes animation data (IGloamAnimNodeCache).
  void HandAnimNodesTo(UObject* _Receiver);
  // The feet height the hero recorded when it started hanging.
  FLOAT mHangFeetHeight = 0.f;
  FLOAT mDesiredCollisionRadius = 0.f;
  FLOAT mDesiredCollisionHeight = 0.f;
  // Actors that never block this pawn.
  TArray<AActor*> mIgnoredBlockers;
  // Animation sequence names reported invalid, each once.
  TArray<FName> mInvalidSequences;
  UGloamRagdollComponent* mRagdollComponent = nullptr;
  TArray<FGloamPawnContact> mContacts;

  // -- Script natives -----------------------------------------------------------------------------
  SCRIPT_NATIVE(void, OnInvalidSequence, (FName _SequenceName))
  // The action ended: no longer the current one (TRUE when it was), and every listener is told.
  SCRIPT_NATIVE(UBOOL, OnCustomActionEnded, (UGloamCustomAction * _Action))
  SCRIPT_NATIVE(void, UpdateMeshesTranslationZ, (FLOAT _BlendTime))
  SCRIPT_NATIVE(void, SetColliding, (UBOOL _bColliding))
  SCRIPT_NATIVE(void, SetCollisionAlgorithm, (BYTE _Algorithm))
  SCRIPT_NATIVE(void, UpdateValuesForShowCollision, ())
  SCRIPT_NATIVE(void, ClearDesiredVelocity, ())
  // The explosion hook with the room at the location.
  SCRIPT_NATIVE(void, OnWithinDeathRangeOfExplosionWithSpatialization, (FVector _Location))
  SCRIPT_NATIVE(UBOOL, IsSimulated, ())
  SCRIPT_NATIVE(UBOOL, IsAuthoritative, ())
  SCRIPT_NATIVE(void, SetRagdollState, (FGloamRagdollState _State))
  // GLOAMPAWN_NoRagdollState without a ragdoll component.
  SCRIPT_NATIVE(BYTE, GetRagdollState, ())
  SCRIPT_NATIVE(void, ProcessTouch, (AActor * _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation,
                                     FVector _HitNormal))
  SCRIPT_NATIVE(void, SetBaseTranslationOffset, (FLOAT _Offset))
  SCRIPT_NATIVE(void, OnDataTrackingStartedDelegate, ())
  SCRIPT_NATIVE(void, OnDataTrackingEndedDelegate, ())
  // Puts the pawn where its mesh's root bone is (outside cinematics), then on the floor.
  SCRIPT_NATIVE(void, OnFinishAIGroup, ())

  // -- Rooms --------------------------------------------------------------------------------------
  // Room tracking; the subclasses call it every tick.
  virtual void UpdateRoom();
  virtual void SetMeshHidden(UBOOL _bHidden);
  virtual INT GetCurrentRoomId() const { return mCurrentRoomId; }
  virtual void OnNearbyExplosion(const FVector& /*_Location*/, UBOOL /*_bLookupFlag*/, INT /*_RoomId*/) {}
  // One of the pawns' generic animation events (a notify of its animations); pawn classes act on it.
  virtual void OnGenericAnimationEvent(BYTE /*_EventKind*/) {}
  // Area effects (explosions, effect damage) tell the pawns in each ring of the impact: the impact
  // point, a location the pawn may write and the room of the point.
  virtual void OnAreaImpactNear(const FVector& /*_ImpactPoint*/, FVector& /*_OutLocation*/, INT /*_RoomID*/) {}
  virtual void OnAreaImpactMiddle(const FVector& /*_ImpactPoint*/, FVector& /*_OutLocation*/, INT /*_RoomID*/) {}
  virtual void OnAreaImpactFar(const FVector& /*_ImpactPoint*/, FVector& /*_OutLocation*/, INT /*_RoomID*/) {}
  virtual void OnAreaImpactClosest(const FVector& /*_ImpactPoint*/, FVector& /*_OutLocation*/, INT /*_RoomID*/) {}
  // Whether the pawn is listed in the rooms it enters; FALSE here.
  virtual UBOOL TracksRooms() const { return FALSE; }
  // The room id at the pawn's Location (GLOAMROOM_None when none), with the location reported.
  virtual INT FindRoomId(FVector& _OutLocation);
  virtual void OnRoomChanged(INT /*_NewRoomId*/) {}

  // -- Custom actions (by kind 1..140) --------------------------------------------------------------
  virtual void NotifyCurrentCustomAction(BYTE _Kind, const FAnimNotifyEventRecord& _Event);
  // Animation-end notifies of an animation node (its index in the mesh's tree).
  virtual void OnCustomAnimNodeEvent(const FAnimNotifyEventRecord& /*_Event*/, INT /*_NodeIndex*/) {}
  virtual UBOOL PlayCustomActionByKind(BYTE _Kind, INT _A = 0, INT _B = 0);
  // Starts the action (asking the one that runs to stop); TRUE when it runs. Listeners hear it.
  virtual UBOOL PlayCustomAction(UGloamCustomAction* _Action, INT _A = 0, INT _B = 0);
  // The same with the entry a one-entry action plays (-1: its own choice).
  UBOOL PlayCustomActionEntry(UGloamCustomAction* _Action, INT _Index);
  virtual UBOOL StopCustomActionByKind(BYTE _Kind, INT _A = 0, INT _B = 0);
  // Asks the action to stop when it is the current one.
  virtual UBOOL StopCustomAction(UGloamCustomAction* _Action, INT _A = 0, INT _B = 0);
  virtual void SetCurrentCustomAction(UGloamCustomAction* _Action);
  virtual UBOOL StopCurrentCustomAction(INT _A = 0, INT _B = 0, INT _C = 0);
  // Null for kind 0 or above 140.
  virtual UGloamCustomAction* GetCustomAction(INT _Kind) const;
  // 0 when the pawn has no such action.
  virtual BYTE GetCustomActionKind(const UGloamCustomAction* _Action) const;
  virtual BYTE GetCurrentCustomActionKind() const;
  // One action per template, made at the end of the pawn's start of play.
  virtual void CreateCustomActions();
  // Listeners: added at the end (duplicates allowed), removed by first occurrence.
  virtual void AddAnimationEventListener(UObject* _Listener);
  virtual void RemoveAnimationEventListener(UObject* _Listener);
  virtual void AddCustomAnimEndListener(UObject* _Listener);
  virtual void RemoveCustomAnimEndListener(UObject* _Listener);
  // Requests to the custom animation nodes through the mesh's input blackboard; FALSE, writing
  // nothing, for an unknown kind or key.
  virtual UBOOL PlayCustomAnimNode(const FCustomActionAnim& _Request);
  virtual void StopCustomAnimNode(const FCustomActionAnim& _Request);
  // The plain request to a custom node: animation, timings and the play bit, bit 0 of the flags
  // from the request's pawn flag when asked; no loop modes. FALSE, writing nothing, without an
  // animation or a request block of the node's full size.
  UBOOL WriteCustomAnimNodeRequest(const FCustomActionAnim& _Request, UBOOL _bCopyPawnFlag);
  // mCustomAnimNodeKeys[kind], or None.
  FName GetCustomAnimNodeKey(INT _Kind) const;
  // The node's slot state in the mesh's output blackboard under its key: flag word (relevant),
  // weight, and the name of what it plays at +16.
  void PublishCustomAnimSlot(INT _Node);
  // The weight a node publishes under the key in the mesh's output blackboard; FALSE when there is
  // no such entry or it has no storage.
  UBOOL GetPublishedNodeWeight(FName _Key, FLOAT& _OutWeight);
  // The objects told of its custom actions (started, ended, will not play).
  void AddCustomActionListener(UObject* _Listener) { mCustomActionListeners.AddItem(_Listener); }
  void RemoveCustomActionListener(UObject* _Listener) { mCustomActionListeners.RemoveSingleItem(_Listener); }

  // -- Move mode ----------------------------------------------------------------------------------
  // The type of the pawn's last foot, hand or landing contact (the gap jump's 14 and 15 while it
  // leaps), which the contact effects read.
  NOT_REFLECTED BYTE mMoveMode = 0;
  virtual void SetMoveMode(BYTE _Type) { mMoveMode = _Type; }

  // -- Collision size and overlaps ----------------------------------------------------------------
  // Asks for a cylinder of that radius and half height: reached at once when there is room, else
  // in steps on the following special ticks. TRUE when the size is reached.
  virtual UBOOL SetCollisionSize(FLOAT _Radius, FLOAT _Height);
  // TRUE when no change is pending or the asked-for size was reached now.
  virtual UBOOL ApplyCollisionSize();
  // Whether a cylinder of that size fits where the pawn would be (its feet kept where they are
  // while a base offset is set): _OutLocation; what is in the way goes to _OutHits.
  virtual UBOOL CanResizeAt(FLOAT _Radius, FLOAT _Height, FVector& _OutLocation, TArray<FCollisionQueryHit>& _OutHits);
  // The game's cylinder test for algorithms 1 and 2; the engine's for 0.
  UBOOL IsOverlapping(AActor* _Other, FCheckResult* _Hit = nullptr, UPrimitiveComponent* _OtherPrimitive = nullptr,
                      UPrimitiveComponent* _MyPrimitive = nullptr) override;
  // What a cylinder of the pawn's size at the location overlaps on the channels of the trace
  // flags (and the hero's or the NPCs' own channel): one hit per actor, in the order found. FALSE,
  // with nothing, without a colliding cylinder.
  virtual UBOOL QueryPawnOverlaps(const FVector& _Location, DWORD _TraceFlags, TArray<FCollisionQueryHit>& _OutHits);

  // -- Mesh offsets and mesh sets -----------------------------------------------------------------
  virtual INT AddExtraMeshSets(const TArray<UObject*>& _Sets);
  virtual void RemoveExtraMeshSets(INT _Handle);

  // -- Extra animation sets -----------------------------------------------------------------------
  // Keeps a copy of the list under a new handle (never reused) and refreshes the animation sets.
  virtual INT AddExtraAnimSets(const TArray<UAnimSet*>& _Sets);
  // Drops every list kept under the handle and refreshes; an unknown handle only refreshes.
  virtual void RemoveExtraAnimSets(INT _Handle);
  // The sets of every extra list, in the order the lists were added.
  void GetExtraAnimSets(TArray<UAnimSet*>& _OutSets) const;
  // The mesh's sets with the extras last applied taken off and the current extras at the end.
  virtual void RefreshAnimSets();
  virtual FLOAT GetTotalTranslationZ() const {
    return mStepTranslationOffset + mBaseTranslationOffset + mExtraTranslationOffset + mMeshFloorOffset;
  }
  // The feet-on-floor node's smoothed offset, applied at once (the node smooths it).
  void SetMeshFloorOffset(FLOAT _Offset);
  virtual void SetBaseMeshSets(const TArray<UObject*>& _Sets);
  virtual void SetExtraTranslationOffset(FLOAT _Offset);
  // The walking step's hook with the opposite of the height of a step it climbed (0 once past
  // it): the step offset, blended over 0.1 s.
  virtual void SmoothStep(FLOAT _Offset);
  // The special tick's part: the smoother advances and, while walking, places the mesh.
  void TickMeshTranslation(FLOAT _DeltaSeconds);

  // -- Movement -------------------------------------------------------------------------------------
  // The probe depth of subclasses' floor probes: the pawn's step height.
  virtual FLOAT GetProbeDepth() const { return MaxStepHeight; }
  // The location of mReferenceBoneName, or Location without such a bone.
  virtual FVector GetReferenceBoneLocation() const;
  // The point an observing NPC's senses aim at: the reference bone for every observer here.
  virtual FVector GetReferenceBoneLocation(const AActor* _Observer) const {
    (void)_Observer;
    return GetReferenceBoneLocation();
  }
  // The pawn ran into another game pawn; a contact is new this tick; this pawn walks against Other.
  virtual void OnPawnHit(const FPawnMoveHit& /*_Hit*/, FLOAT /*_Drag*/) {}
  virtual void OnContactAdded(const FGloamPawnContact& /*_Contact*/) {}
  virtual void OnTouchedBy(AGloamPawn* /*_Other*/) {}
  // The velocity to hold: set with GLOAMPAWN_DesiredVelocityActive, which keeps friction and
  // braking off.
  virtual void SetDesiredVelocity(const FVector& _Velocity);
  // A ragdolled pawn follows its mesh's root body: its velocity, the floor under the body's centre
  // and the body's heading (upright); a pawn lying still is left where it is.
  void FollowPhysicsRoot();
  BITFIELD mbMovedByRigidBody : 1 = 0;
  // A contact with the key at the place: refreshed when known, else added as new.
  void RecordContact(UObject* _Key, const FVector& _Location, const FVector& _Normal);
  // Ages the contacts by the time and drops those not refreshed for five times that long.
  void AgeContacts(FLOAT _DeltaSeconds);

  // -- Footsteps ------------------------------------------------------------------------------------
  // A walking pawn whose feet no animation sets down (no mesh, or one without animations) plays
  // its steps every mFootstepStride units walked, one foot then the other; 0: never.
  FLOAT mFootstepStride = 0.f;
  FLOAT mFootstepDistance = 0.f;
  BITFIELD mbNextFootstepLeft : 1 = 0;
  void UpdateStrideFootsteps(const FVector& _MovedFrom);
  // Stores the kind, then PlayFootstepEffect(notify, kind, 0).
  void PlayFootstep(UGloamAnimNotify_FootOnFloor* _Notify, BYTE _Kind);
  virtual void PlayFootstepEffect(UGloamAnimNotify_FootOnFloor* _Notify, BYTE _Kind, UBOOL _bFlag);
  // A copy that does not own the game's state (below authority) plays no animation sounds.
  virtual UBOOL IsNotAuthority() const { return FALSE; }
  virtual UBOOL IsMovingSlowly() const { return FALSE; }
  virtual UBOOL UsesAlternateFootsteps() const { return FALSE; }
  virtual UBOOL IsCrouched(UGloamAnimNotify_FootOnFloor* /*_Notify*/, BYTE /*_Kind*/, UBOOL /*_bFlag*/) const {
    return FALSE;
  }
  virtual UBOOL IsInAuxiliaryMoveState() const { return FALSE; }
  // Each game pawn names its own; this one reports it as not implemented and yields none.
  virtual UAkEvent* GetDefaultFootstepSound();
  virtual UBOOL ShouldPlayFootstepParticles() const { return TRUE; }

  // -- Helpers ----------------------------------------------------------------------------------------
  // Location lowered by the cylinder's half height.
  FVector GetFeetLocation() const;
  // Location raised by the mesh's vertical translation.
  FVector GetMeshOriginLocation() const;
  void AddIgnoredBlocker(AActor* _Actor);
  // Every occurrence goes; the number removed.
  INT RemoveIgnoredBlocker(AActor* _Actor);

  // -- Smart-object interactant ---------------------------------------------------------------------
  // The mesh's animation blackboards; none without a mesh.
  FAnimBlackboard* GetAnimationInputBlackboard() override;
  FAnimBlackboard* GetAnimationOutputBlackboard() override;

  // -- Engine operations ------------------------------------------------------------------------------
  UBOOL IgnoreBlockingBy(const AActor* _Other) const override;
  UBOOL Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) override;
  // A mesh its archetype names among the archetype's components becomes its own of that name.
  void PostInitProperties() override;
  void PostBeginPlay() override;
  void PostScriptDestroyed() override;
  void PossessedBy(AController* _Controller) override;
  FGuid* GetSecondaryBlock() override;
  // Animation-end notifies reach the custom animation nodes' listeners and the running action;
  // every animation event reaches the animation-event listeners.
  void OnAnimationEvent(const FAnimNotifyEventRecord& _Event, UAnimNotify_AnimationEvent* _Notify) override;
  // A desired velocity holds: no friction and no braking meanwhile.
  void CalcVelocity(FLOAT _DeltaSeconds, FLOAT _MaxSpeed, FLOAT _Friction, UBOOL _bBrake = TRUE) override;

  // Plays the entry's animation on its node: non-zero when it started (the pawn's mesh has the
  // animation and the node exists).
  virtual INT PlayCustomAnim(const FCustomActionAnim& _Anim);
  virtual void StopCustomAnim(const FCustomActionAnim& _Anim);
  // The node's slot while it plays that animation; null otherwise.
  const FGloamCustomAnimSlot* GetPlayingCustomAnim(BYTE _Node, FName _AnimName) const;
  virtual void SetCustomAnimBlendTimes(FLOAT _BlendIn, FLOAT _BlendOut);
  // The sequence of that name in the mesh's animation sets; null without one.
  UAnimSequence* FindCustomAnimSequence(FName _AnimName) const;
  // The animation variable "FootIKActivation" (made when missing).
  void SetFootIKActivation(FLOAT _Value);
  // The notifies of the named sequence that a custom animation passes from _From to _To seconds
  // of play (a loop's play time runs on past the sequence's length).
  void FireCustomAnimNotifies(FName _AnimName, FLOAT _From, FLOAT _To, UBOOL _bLoop);

  // Custom animations advance, and the running action with them.
  void TickSpecial(FLOAT DeltaSeconds) override;

  // -- AI stimuli -------------------------------------------------------------------------------
  // The pawn makes itself perceived: an AI stimulus of the kind at its location. The AI's
  // perception hears it through OnStimulusEmitted.
  virtual void EmitStimulus(BYTE _Kind);
  static TMulticastHook<void(AGloamPawn*, BYTE)>& OnStimulusEmitted();
  // What AI stimuli that describe the pawn copy of it: an id and a second vector.
  INT mStimulusId = 0;
  FVector mStimulusVector;
  virtual INT GetStimulusId() const { return mStimulusId; }
  // Non-zero: the NPCs' vision tests the pawn by the base rule only, without the sense gates.
  BYTE mSkipSenseGates = 0;
};

// Whether a chase runs: the game info's chase manager's answer (FALSE without either).
UBOOL IsChaseModeActive();
