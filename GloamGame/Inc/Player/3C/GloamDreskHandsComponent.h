// The hero's two hands seen in first person: each frame it decides what the body and each hand are
// doing (free, used by a smart object, holding a corner, in a cut scene, climbing on claws, forced
// by a quick-time event) and publishes it as the animation variables the hero's animation tree and
// camera read. The setters are what moves, interactions and quick-time events tell the hands.
#pragma once

#include "UnComponent.h"
#include "UnObject.h"
#include "UnRotator.h"
#include "UnVector.h"

class AController;

// Whether the hero's hands are stealing (a pickpocket interaction runs), as last published.
extern UBOOL GGloamHeroHandsStealing;
class AGloamPawn_Hero;
class AGloamPlayerController;

// The hands' tuning.
class UGloamPlayerHintingSettings : public UObject {
  DECLARE_CLASS(UGloamPlayerHintingSettings, UObject, CLASS_Config, GloamGame)

public:
  // Below this speed (units a second) a hand counts as still.
  FLOAT mMinHandSpeed = 10.f;
  // How slowly the hands' move directions follow their velocities (a sixth of it in seconds).
  FLOAT mMoveDirectionSmoothing = 1.f;
};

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
};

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
  // The kind of what the hand reaches for (0: nothing), and of the last thing it reached for.
  BYTE TargetKind = 0;
  BYTE PreviousTargetKind = 0;
  UBOOL bIsDifferentToBody = TRUE;
  UBOOL bReachEnabled = TRUE;
  UBOOL bDebugDraw = FALSE;
  DWORD HandFlags = 0;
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
  };
  // Sub-tree slot kinds of the smart objects.
  enum : INT { SLOT_LeftHand = 1, SLOT_RightHand = 2, SLOT_Body = 3 };

  AGloamPawn_Hero* HeroPawn = nullptr;
  AGloamPlayerController* PlayerController = nullptr;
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
  FLOAT PickUpScaleRate = 1.f;

  void BeginPlay() override;
  void Tick(FLOAT DeltaSeconds) override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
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
  // Ends the smart-object interactions of both hands and the body (_bAll: even those not in use).
  void StopInteractions(UBOOL _bAll);

  // -- Setters of the moves, interactions and quick-time events -----------------------------------
  void SetClawGrips(const FVector& _LeftLocation, const FVector& _RightLocation, const FRotator& _LeftRotation,
                    const FRotator& _RightRotation);
  void SetClawHands(UBOOL _bOn);
  void SetHandsForced(UBOOL _bOn);
  void SetForcedHandPoints(const FVector& _Left, const FVector& _Right);
  // Only hands the smart object uses with targets of its own take them.
  void SetSmartObjectHandTargets(const FVector& _LeftLocation, const FVector& _RightLocation,
                                 const FRotator* _LeftRotation, const FRotator* _RightRotation);
  void SetSmartObjectHandUse(const FGloamSmartObjectHandUse& _Left, const FGloamSmartObjectHandUse& _Right);
  UBOOL GetHandBoneLocation(INT _Hand, FVector& _OutLocation) const;
  // The pick-up scale rate, within 0.2 to 5, as the hero mesh's "//PickUp_Group/ScaleRate".
  void SetPickUpScaleRate();

  // -- The frame ----------------------------------------------------------------------------------
  void UpdateMoveDirections(FLOAT _DeltaTime);
  void UpdateBodyState();
  void UpdateHandStates();
  void Publish();

private:
  UBOOL IsSlotHoldingTree(INT _Kind) const;
};
