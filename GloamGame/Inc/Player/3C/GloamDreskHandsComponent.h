// The hero's two hands seen in first person: each frame it decides what the body and each hand are
// doing (free, used by a smart object, holding a corner, in a cut scene, climbing on claws, forced
// by a quick-time event) and publishes it as the animation variables the hero's animation tree and
// camera read. The setters are what moves, interactions and quick-time events tell the hands.
#pragma once

#include "3C/GloamHandReach.h"
#include "UnComponent.h"
#include "UnObject.h"
#include "UnRotator.h"
#include "UnVector.h"

class AController;
class FMatrix;
class FQuat;
class UAnimNode;
class UAnimTree;
class UFloatAverager;
class UGloamAnimNodeHIKReachHands;
class URotatorAverager;
class USkeletalMeshComponent;
class UVectorAverager;

// Whether the hero's hands are stealing (a pickpocket interaction runs), as last published.
extern UBOOL GGloamHeroHandsStealing;
class AGloamPawn_Hero;
class AGloamPlayerController;

// What a hand does ("HandLeft_eState", "HandRight_eState").
enum EGloamHandState : BYTE {
  HANDSTATE_Free = 0,
  HANDSTATE_SmartObject = 3,
  HANDSTATE_CornerLockRight = 5,
  HANDSTATE_CornerLockLeft = 6,
  HANDSTATE_Reaching = 7,
  HANDSTATE_Cinematic = 8,
  HANDSTATE_Claw = 9,
  HANDSTATE_Forced = 10,
};

// What the body does ("Hands_eBodyState").
enum EGloamHandsBodyState : BYTE {
  HANDSBODY_Default = 0,
  HANDSBODY_Busy = 1,
  HANDSBODY_Dragging = 2,
  HANDSBODY_SmartObject = 3,
  HANDSBODY_FreeMove = 4,
};

// How a smart object uses a hand, as it hands it over.
struct FGloamSmartObjectHandUse {
  enum : DWORD {
    HANDUSE_Handedness = 1u << 0,
    HANDUSE_Used = 1u << 1,
    HANDUSE_LeftFree = 1u << 2,
    HANDUSE_BlendOut = 1u << 3,
    HANDUSE_Notify = 1u << 4,
    HANDUSE_Targets = 1u << 5,
  };
  DWORD mFlags = 0;
  FLOAT mBlendOutTime = -1.f;
  FVector mTargetLocation;
  FRotator mTargetRotation;
  // Smart-object hand targets: the object's socket that meets this hand, kept with the record.
  FName mSocketName;
};
DECLARE_STRUCT(FGloamSmartObjectHandUse)

struct FGloamHandRecord {
  enum : DWORD { HAND_HadTarget = 1u << 0, HAND_TargetChanged = 1u << 1, HAND_Blocked = 1u << 2, HAND_Fading = 1u << 3 };
  BYTE HandState = HANDSTATE_Free;
  FName SlotKey;
  FGloamSmartObjectHandUse SmartObjectHandUse;
  FVector ClawGripLocation;
  FRotator ClawGripRotation;
  FVector ForcedHandPoint;
  FVector PreviousGuidanceLocation;
  FVector MoveDirection;
  INT GuidanceBone = INDEX_NONE;
  // What the hand reaches for (kind 0: nothing), and the kind of what it reached for last.
  FGloamHandTarget CurrentTarget;
  BYTE PreviousTargetKind = 0;
  UBOOL bIsDifferentToBody = TRUE;
  UBOOL bReachEnabled = TRUE;
  UBOOL bDebugDraw = FALSE;
  DWORD HandFlags = 0;
  DWORD ChangeCode = 0;
  // The blends the animation tree and the reach node read.
  UFloatAverager* HintAverager = nullptr;
  UFloatAverager* ArmExtensionAverager = nullptr;
  UVectorAverager* IKLocationAverager = nullptr;
  URotatorAverager* IKRotationAverager = nullptr;
  UFloatAverager* ReachScrubAverager = nullptr;
  UFloatAverager* DistanceScrubAverager = nullptr;
  UFloatAverager* FadeOutScrubAverager = nullptr;
  UFloatAverager* CornerScrubAverager = nullptr;
  FGloamHandBlendCurves BlendCurves;
  UCurve* FadeCurve = nullptr;
  // -1 while no fade runs.
  FLOAT FadeTimer = -1.f;
  FLOAT HintTime = 0.f;
  FLOAT Lead = 0.f;
  FLOAT LastHintValue = 0.f;
  FVector MeshSpaceReachPoint;
  FVector SmoothedPoint;
  FVector SmoothedPointMesh;
  FRotator SmoothedRotation;
  FRotator SmoothedRotationMesh;
  FLOAT SmoothingTimes[3] = {0.f, 0.f, 0.f};
  FVector PreviousShoulderPoint;
  // The distance scrub's last target, to restart it when it turns to or from 0.
  FLOAT LastDistanceScrubTarget = 0.f;

  UBOOL HasTarget() const { return CurrentTarget.HasTarget(); }
  UBOOL IsFading() const { return FadeTimer >= 0.f; }
};

class UGloamDreskHandsComponent : public UActorComponent {
  DECLARE_CLASS(UGloamDreskHandsComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  enum : INT { HAND_Left = 0, HAND_Right = 1 };
  enum : DWORD {
    HANDSFLAG_BodyControlled = 1u << 0,
    HANDSFLAG_ClawHands = 1u << 1,
    HANDSFLAG_HandsForced = 1u << 2,
    HANDSFLAG_InteractWithRightHand = 1u << 3,
    // The body follows the hero's peek offsets (bits 7 to 9: on X, Y, Z) and has crouched for it
    // (bit 6).
    HANDSFLAG_BodyReach = 1u << 5,
    HANDSFLAG_BodyReachCrouched = 1u << 6,
    HANDSFLAG_BodyReachX = 1u << 7,
    HANDSFLAG_BodyReachY = 1u << 8,
    HANDSFLAG_BodyReachZ = 1u << 9,
  };
  enum : INT { SEARCH_Hotspots = 0, SEARCH_Edges = 1, SEARCH_Walls = 2 };
  // Sub-tree slot kinds of the smart objects.
  enum : INT { SLOT_LeftHand = 1, SLOT_RightHand = 2, SLOT_Body = 3 };
  // Bits of the sub-tree slots' flags besides the installer's own (bit 0): the hero's release
  // request, and the smart object's report that the slot is active and still playing.
  enum : BYTE { SLOTFLAG_Release = 1u << 1, SLOTFLAG_Active = 1u << 2, SLOTFLAG_Playing = 1u << 3 };

  AGloamPawn_Hero* HeroPawn = nullptr;
  AGloamPlayerController* PlayerController = nullptr;
  UGloamAnimNodeHIKReachHands* ReachNode = nullptr;
  // Mesh entries to take off the hero mesh once the sub-tree slots are released.
  NOT_REFLECTED TArray<UActorComponent*> PendingRemovals;
  BYTE BodyState = HANDSBODY_Default;
  // 0 none; 2 or 3 while the corner lock holds the body (3: the corner on the left).
  BYTE LockOrient = 0;
  BYTE EvaluatedHand = 0;
  FLOAT PeekSide = 0.f;
  FLOAT PeekForward = 0.f;
  NOT_REFLECTED FGloamHandRecord Hands[2];
  DWORD HandsFlags = 0;
  FLOAT TargetHeight = 0.f;
  FLOAT ReachBlend[3] = {0.f, 0.f, 0.f};
  FLOAT ReachBlendYZDir = 0.f;
  DWORD DebugFlags = 0;
  UGloamPlayerHintingSettings* HintingSettings = nullptr;
  UGloamSOTargetingSettings* HotspotTargeting = nullptr;
  UGloamHandEdgeTargetingSettings* EdgeTargeting = nullptr;
  UGloamHandWallTargetingSettings* WallTargeting = nullptr;
  UObject* WallQuery = nullptr;
  FLOAT SearchTimers[3] = {0.f, 0.f, 0.f};
  NOT_REFLECTED TArray<FGloamHandTarget> HotspotCandidates;
  NOT_REFLECTED TArray<FGloamHandTarget> EdgeCandidates;
  NOT_REFLECTED TArray<FGloamHandTarget> WallCandidates;
  FLOAT PickUpScaleRate = 1.f;
  FLOAT ReachGains[3] = {1.f, 1.f, 1.f};
  // The peek values blend towards their targets over a forced blend.
  FLOAT PeekSideTarget = 0.f;
  FLOAT PeekForwardTarget = 0.f;
  FLOAT PeekBlendTime = 0.f;
  // The hero's peek offsets, as the moves that peek set them, and at the previous frame.
  FVector PeekOffset;
  FVector PreviousPeekOffset;

  void BeginPlay() override;
  void Tick(FLOAT DeltaSeconds) override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  // Makes each hand's eight averagers.
  UBOOL InitializeComponent();
  void DetachHands(UBOOL _bWillReattach);
  void CleanUp();
  void BeginDestroy() override;
  // The last live "Hands Reach" node of the list.
  void FindReachNode(const TArray<UAnimNode*>& _Nodes);
  // The same over the editor nodes of the mesh's animation tree.
  void FindReachNodeIn(const USkeletalMeshComponent* _Mesh);
  // The editor nodes of the mesh's animation tree, each once.
  static void GatherTreeNodes(const USkeletalMeshComponent* _Mesh, TArray<UAnimNode*>& _OutNodes);
  // Active while a usable player controller holds the hero.
  virtual void ChangeController(AController* _NewController);

  // -- What the hero pawn forwards of the smart objects' sub-tree slots ---------------------------
  // "//LeftHandSmartObject", "//RightHandSmartObject", "//BodySmartObject"; none for other kinds.
  static FName GetSOSubtreeBlackboardKey(INT _Kind);
  // Mode 0: the smart object drives the body; 1: the hero's own animation does.
  void SetAnimationControlMode(BYTE _Mode);
  UBOOL IsHandSlotInUse(INT _Hand) const;
  UBOOL IsAnyHandSlotInUse() const { return IsHandSlotInUse(HAND_Left) || IsHandSlotInUse(HAND_Right); }
  UBOOL IsBodySlotInUse() const;
  void SetSubAnimTree(UAnimTree* _Tree, INT _Kind, DWORD _Flags);
  // Deferred: finished once the smart object's sub-tree stops playing.
  void ReleaseSubAnimTree(INT _Kind, UBOOL _bDeferred);
  void ForceSOAnimationCleanUp();
  // The hero's interactant answer.
  UBOOL IsInteracting() const;
  // "//SOLeftHand/" + _Name's magnitude into the right-hand and body copies.
  void CopyLeftHandValue(FName _Name);
  void StartHandBlendOut(UBOOL _bKeep);
  void ExtendHandBlends(INT _Hand, FLOAT _Time, UBOOL _bLocation, UBOOL _bRotation);
  // Ends the smart-object interactions of both hands and the body (_bAll: even those not in use).
  void StopInteractions(UBOOL _bAll);

  // -- Setters of the moves, interactions and quick-time events -----------------------------------
  void SetClawGrips(const FVector& _LeftLocation, const FVector& _RightLocation, const FRotator& _LeftRotation,
                    const FRotator& _RightRotation);
  void SetClawHands(UBOOL _bOn);
  void SetHandsForced(UBOOL _bOn);
  void SetForcedHandPoints(const FVector& _Left, const FVector& _Right);
  // A curtain the hero passes through holds both hands on its top corners: the forced hands, at
  // the curtain's targets.
  void SetCurtainReach(UBOOL _bOn) { SetHandsForced(_bOn); }
  void SetCurtainHandTargets(const FVector& _Left, const FVector& _Right) { SetForcedHandPoints(_Left, _Right); }
  // Only hands the smart object uses with targets of its own take them.
  void SetSmartObjectHandTargets(const FVector& _LeftLocation, const FVector& _RightLocation,
                                 const FRotator* _LeftRotation, const FRotator* _RightRotation);
  void SetSmartObjectHandUse(const FGloamSmartObjectHandUse& _Left, const FGloamSmartObjectHandUse& _Right);
  UBOOL GetHandBoneLocation(INT _Hand, FVector& _OutLocation) const;
  // The pick-up scale rate, within 0.2 to 5, as the hero mesh's "//PickUp_Group/ScaleRate".
  void SetPickUpScaleRate();
  void SetPeekOffset(const FVector& _Offset);

  // -- The frame ----------------------------------------------------------------------------------
  void UpdateMoveDirections(FLOAT _DeltaTime);
  void UpdateBodyState();
  void UpdateHandStates();
  void UpdateSlotReleases();
  void UpdatePeek(FLOAT _DeltaTime);
  void Publish();

  // -- Reach targets --------------------------------------------------------------------------
  void UpdateTargets(FLOAT _DeltaTime);
  void RunSearches(FLOAT _DeltaTime);
  // Whether the hand may reach now.
  UBOOL CanHandReach(INT _Hand) const;
  void GatherCandidates(INT _Hand, TArray<FGloamHandTarget>& _Out);
  // The best candidate that survives its visibility check; FALSE when none.
  UBOOL PickCandidate(INT _Hand, TArray<FGloamHandTarget>& _Candidates, FGloamHandTarget& _OutChosen);
  void SwitchTarget(INT _Hand, const FGloamHandTarget* _Chosen, FLOAT _Score);
  void KeepOtherHandTarget(INT _Hand);
  // Range gate and reach point of a target for the hand; FALSE when it fails.
  UBOOL ComputeReachPoint(INT _Hand, FGloamHandTarget& _Target) const;
  FLOAT CheckVisibility(INT _Hand, const FGloamHandTarget& _Target) const;
  FVector GetShoulderPoint(INT _Hand) const;
  FLOAT GetScore(INT _Hand, const FGloamHandTarget& _Candidate) const;

  // -- Blends, body reach and IK ----------------------------------------------------------------
  void UpdateHandBlends(INT _Hand, FLOAT _DeltaTime);
  void UpdateValueBlends(INT _Hand, FLOAT _DeltaTime);
  void UpdateBodyReach();
  // What the reach node asks each frame: the hand's IK transform for its current bone transform.
  void GetHandIKTarget(INT _Hand, FVector& _InOutLocation, FRotator& _InOutRotation, FLOAT _DeltaTime,
                       const FQuat& _MeshRotationChange, const FMatrix& _MeshTransformChange);
  void SmoothReachPoint(INT _Hand, FLOAT _DeltaTime);

protected:
  // The engine's detach does not say whether it re-attaches: it keeps the debug options and node.
  void Detach() override;

private:
  UBOOL IsSlotHoldingTree(INT _Kind) const;
  UBOOL IsCrouched() const;
  UBOOL IsObjectUsable(const UObject* _Object) const;
};
