// The hero's 3C controller: what the "3C" machine's move states share. It holds the hero, the
// velocity and rotation the moves ask for, the view limits and tunables that moves override and
// put back, the current move kind and the 23 move requests (one per move family), and writes and
// restores the move in progress at checkpoints.
#pragma once

#include "CoreTypes.h"
#include "GameStateMachineBase.h"
#include "GloamTraversalEdge.h"
#include "Targeting/GloamTargetingTypes.h"
#include "UnArray.h"
#include "UnMath.h"
#include "UnName.h"

class AActor;
class AGloamPawn_Hero;
class FArchive;
class FGloam3CController;
class FGloamMeleeMoveRequest;
class UObject;

// The base of the move requests: what a move family carries between its states and across a
// checkpoint. The bodies do nothing unless a move says otherwise.
class FGloam3CMove {
public:
  FGloam3CMove(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller) : Pawn(_Pawn), Controller(_Controller) {}
  virtual ~FGloam3CMove() = default;
  FGloam3CMove(const FGloam3CMove&) = delete;
  FGloam3CMove& operator=(const FGloam3CMove&) = delete;

  virtual const void* GetTypeTag() const = 0;
  virtual UBOOL IsType(const void* _Tag) const { return _Tag == GetTypeTag() || _Tag == StaticMoveTag(); }
  virtual void AddReferencedObjects(TArray<UObject*>& /*_Objects*/) const {}
  virtual void Reset() {}
  virtual void SaveCheckpoint(FArchive& /*Ar*/) {}
  // TRUE when the move can be restored.
  virtual UBOOL LoadCheckpoint(FArchive& /*Ar*/) { return TRUE; }
  // The transition that (re)enters the request's move: the default state on the controller.
  virtual void GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const;
  // Once a frame, after the machine's update: the per-frame clear, then the post-update.
  virtual void ClearForFrame() {}
  virtual void PostMachineUpdate() {}
  virtual UBOOL PrepareInteraction(FName /*_Name*/) { return TRUE; }
  virtual UBOOL CanStart() { return TRUE; }

  // The tag every move request answers besides its own.
  static const void* StaticMoveTag() {
    static const BYTE Tag = 0;
    return &Tag;
  }

  AGloamPawn_Hero* Pawn;
  FGloam3CController* Controller;
};

// A move request with nothing of its own yet: its move family's request until that move lands.
class FGloam3CBasicMoveRequest : public FGloam3CMove {
public:
  using FGloam3CMove::FGloam3CMove;
  const void* GetTypeTag() const override {
    static const BYTE Tag = 0;
    return &Tag;
  }
};

// Entry 0: the walking input the locomotion states read and write.
class FGloamDefaultMoveRequest : public FGloam3CMove {
public:
  enum : DWORD {
    FLAGA_AnimationDriven = 0x1,
    FLAGB_SharpTurn = 0x1,
    FLAGB_RestartLocomotion = 0x2,
  };
  // "No angle".
  static constexpr FLOAT NoTurnAngle = 3.4e38f;

  using FGloam3CMove::FGloam3CMove;
  const void* GetTypeTag() const override {
    static const BYTE Tag = 0;
    return &Tag;
  }
  // x right, y forward: the player's stick, reshaped by the hero settings' response curve while
  // the locomotion is animation-driven.
  FVector2D GetMoveInput() const;
  // Velocity for a move direction: its components weight the forward and right axes of the
  // pawn's rotation turned to the camera's yaw, scaled by the controller's effective top speed.
  FVector DirectionToVelocity(const FVector2D& _Direction) const;

  DWORD FlagsA = 0;
  FLOAT RotationRateScale = 1.f;
  FVector2D MoveInput;
  FLOAT MoveMagnitude = 0.f;
  FLOAT RawMoveMagnitude = 0.f;
  FLOAT TurnAngle = NoTurnAngle;
  DWORD FlagsB = 0;
  // The player's move in the world, as the player controller turns the stick into it each frame:
  // the filtered stick, and the stick shaped as the locomotion reads it (unit length, or zero).
  FVector DesiredDirection;
  FVector ShapedDirection;
  // 3: the raw stick stands in while the filtered one rests.
  INT MoveMode = 0;
};

// Entry 2: the bow (Moves/Gloam3CMarksman.h runs it). An animation asks for the next arrow to be
// nocked through NockRequested.
class FGloamMarksmanMoveRequest : public FGloam3CBasicMoveRequest {
public:
  FGloamMarksmanMoveRequest(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller);
  static const void* StaticTypeTag() {
    static const BYTE Tag = 0;
    return &Tag;
  }
  const void* GetTypeTag() const override { return StaticTypeTag(); }
  // The view offset of the hero's rotation control, so a checkpoint resumes the bow as it aimed.
  void SaveCheckpoint(FArchive& Ar) override;
  UBOOL LoadCheckpoint(FArchive& Ar) override;
  // The bow mode's composite on the controller.
  void GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const override;

  INT LeaveAtOnce = 0;
  // Inputs that leave the bow mode at once.
  TArray<FName> InterruptingInputs;
  TArray<FName> DirectInputs;
  FGameStateTransition ExitTransition;
  INT ExitTypeId = 0;
  INT ViewRestored = 0;
  INT SavedView[3] = {0, 0, 0};
  INT ReleaseBlocked = 0;
  BYTE NockRequested = 0;
  INT LowerRequested = 0;
  INT CancelHeld = 0;
  INT ResumeFlag = 0;
  INT OutOfAmmo = 0;
  INT ZoomRequested = 0;
};

// Entry 22: the checkpoint restore, which speaks for the request of the saved move kind.
class FGloamMoveRestoreRequest : public FGloam3CMove {
public:
  using FGloam3CMove::FGloam3CMove;
  const void* GetTypeTag() const override {
    static const BYTE Tag = 0;
    return &Tag;
  }
  void SaveCheckpoint(FArchive& Ar) override;
  UBOOL LoadCheckpoint(FArchive& Ar) override;
  // The target's transition; none without a target.
  void GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const override;
  void Reset() override { Target = nullptr; }

  FGloam3CMove* Target = nullptr;
};

// The move-request entries the framework names.
enum EGloamMoveRequest : INT {
  MOVEREQ_Default = 0,
  MOVEREQ_Marksman = 2,
  MOVEREQ_Interaction = 3,
  MOVEREQ_Drag = 6,
  MOVEREQ_Dash = 7,
  MOVEREQ_Dodge = 8,
  MOVEREQ_Ladder = 10,
  MOVEREQ_GapJump = 11,
  MOVEREQ_CrossOver = 12,
  MOVEREQ_CornerLock = 13,
  MOVEREQ_PeekOver = 14,
  MOVEREQ_VerticalNavigation = 15,
  MOVEREQ_Fall = 18,
  MOVEREQ_Rope = 19,
  MOVEREQ_Melee = 21,
  MOVEREQ_Restore = 22,
  MOVEREQ_Count = 23,
};

// The move kinds a checkpoint may hold: 0 (none) and 1-16.
inline constexpr INT GLOAM_MaxMoveKind = 16;

class FGloam3CController {
public:
  explicit FGloam3CController(AGloamPawn_Hero* _Hero) : Hero(_Hero) {}
  ~FGloam3CController() { DestroyMoveRequests(); }
  FGloam3CController(const FGloam3CController&) = delete;
  FGloam3CController& operator=(const FGloam3CController&) = delete;

  // Builds the 23 move requests once, in entry order.
  void CreateMoveRequests();
  // Takes ownership of the move.
  void AddMove(FGloam3CMove* _Move);
  void DestroyMoveRequests();
  // Back to a fresh start: every move reset, nothing buffered, no resume pending.
  void Reset();
  // The move kind (0 in cinematic mode) as one byte, then its request's data.
  void SaveCurrentMove(FArchive& Ar);
  // The tunables back to the hero settings', then the kind and its request's data (a kind outside
  // 1-16 through the default move). FALSE (no resume, move kind 0) for a damaged record or a move
  // that cannot be restored.
  UBOOL LoadCurrentMove(FArchive& Ar);
  // MaxSpeed lowered to each speed cap that is 0 or more.
  FLOAT GetEffectiveMaxSpeed() const;
  void PostMachineUpdate();
  void AddReferencedObjects(TArray<UObject*>& _Objects) const;

  // The request entry of a move kind; entry 0 for kinds outside 1-16. Null before CreateMoveRequests.
  FGloam3CMove* GetMoveStateForKind(INT _Kind) const;
  FGloam3CMove* GetMoveRequest(INT _Entry) const { return _Entry >= 0 && _Entry < MoveRequests.Num() ? MoveRequests(_Entry) : nullptr; }
  FGloamDefaultMoveRequest* GetDefaultMoveRequest() const;
  FGloamMeleeMoveRequest* GetMeleeMoveRequest() const;
  FGloamMoveRestoreRequest* GetRestoreRequest() const;
  // The first move after the request entries that answers the tag; null without one.
  FGloam3CMove* FindExtraMove(const void* _Tag) const;
  template <class T> T* FindExtraMove() const { return static_cast<T*>(FindExtraMove(T::StaticTypeTag())); }

  // -- What the moves put back to the hero settings' values.
  void ResetViewLimits();
  void ResetMaxSpeed();
  void ResetHeroSettingsValue();
  void ResetTunables();
  // The pickpocket's timings from the hero's settings.
  void ResetPickPocketSettings();
  // The aim limits back to their start: a quarter turn each way, the yaw unlimited.
  void ResetAimLimits();
  void SetRestoreFlag() { RestoreFlag = 1; }
  void ClearCurrentMoveKind() { CurrentMoveKind = 0; }
  void ClearPendingBlendRequest() { PendingBlend.bActive = 0; }

  AGloamPawn_Hero* Hero;
  // The move requests, entries 0-22.
  TArray<FGloam3CMove*> MoveRequests;
  FName BufferedAction;
  FName LastExecutedAction;
  // The end-kind value the hero's death reads.
  INT DeathKind = 0;
  // The hero's top speed.
  FLOAT MaxSpeed = -1.01f;
  // Below 0: no cap.
  FLOAT SpeedCaps[2] = {-1.f, -1.f};
  FLOAT MaxAccel = 0.f;
  // Restore-pending: a checkpoint load found a move to restore.
  UBOOL bResumingFromCheckpoint = FALSE;
  // The bow-hold lock: while set, "Bow_Hold" does not start the bow from the default state.
  UBOOL bBowHold = FALSE;

  FVector DesiredVelocity;
  FRotator DesiredRotation;
  FLOAT HeroSettingsValue = -1.f;
  // Pitch min, pitch max, yaw min, yaw max in rotator units.
  INT ViewLimits[4] = {0, 0, 0, 0};
  // Bit 0: the view limits are written.
  DWORD ViewFlags = 0;
  // The third is the turn rate in degrees per second.
  FLOAT Tunables[5] = {0.f, 0.f, 0.f, 0.f, 0.f};
  INT RestoreFlag = 0;
  INT DefaultStateActive = 0;
  INT CurrentMoveKind = 0;
  INT BowMode = 0;
  FName LastInput;
  FName InteractionName;
  struct FPendingBlend {
    INT bActive = 0;
    FVector Location;
    FRotator Rotation;
    FLOAT Duration = 1.f;
  } PendingBlend;
  // -- Aim limits: what the camera aim keeps its offset within (rotator units) ------------------
  INT AimPitchMin = -16384;
  INT AimPitchMax = 16384;
  INT AimYawMin = -16384;
  INT AimYawMax = 16384;
  UBOOL bAimYawLimited = FALSE;

  // -- The complex interaction that runs (defined with the interaction request) --------------------
  // Holds the node, its flow's stack and its tree instance in the interaction request and sets move
  // kind 13; with nothing, forgets them and sets move kind 12.
  void SetComplexInteraction(class UGSOBActionComplexInteractionNodeBase* _Node, class UGSOBehaviorExecutionStack* _Stack,
                             class UGSOBehaviorTreeInstance* _Instance);

  // -- The interaction flag an interactant animation raises while it plays -----------------------
  UBOOL bInteractionFlag = FALSE;
  void SetInteractionFlag() { bInteractionFlag = TRUE; }
  void ResetInteractionFlag() { bInteractionFlag = FALSE; }

  // -- 1 while the hero hides in a hiding spot, else 0 ---------------------------------------------
  INT HidingSpotFlag = 0;
  // -- The ghost states alive on its machine, kept by their construction and destruction: the AI asks
  // every frame whether the hero is a ghost, and walking the state stack for it costs -------------
  INT GhostStateCount = 0;
  // -- Pickpocketing: the hero's timings and what the focus pickpocket took ------------------------
  struct FPickPocketSettings {
    // Seconds for the first item, added for each further one, paused before each further one, and
    // of the view's turn towards or away from the item.
    FLOAT BaseTime = 0.f;
    FLOAT ExtraTime = 0.f;
    FLOAT Pause = 0.f;
    FLOAT RotationBlendTime = 0.f;
  } PickPocketSettings;
  struct FPickPocketState {
    class AGloamPawn_NPCInterface* Victim = nullptr;
    // Loot slots in the order they were taken; kept after the end for whoever hands out the items.
    TArray<INT> SlotsTaken;
    // 1 while a focus pickpocket runs.
    INT Active = 0;
  } PickPocketState;
  // The target an interaction prepares for the hero's next 3C action (the pickpocket's victim and
  // the item he reaches for).
  FGloam3CActionData PendingActionData;
  // What the steal's move takes beside it: the victim's pickpocket data (none for a single steal)
  // and the hero's yaw relative to the victim's, -32768..32767.
  struct FPendingPickPocket {
    UObject* DataBlock = nullptr;
    INT RelativeYaw = 0;
  } PendingPickPocket;
  // The reach for a pick-up lying in the world: the object, a position and an offset in the
  // object's frame, and PICKUPACTION_... bits.
  struct FPickUpActionData {
    AActor* Object = nullptr;
    FVector Position;
    FVector Offset;
    INT Setting = 0;
    DWORD Flags = 0;
  } PendingPickUpAction;
  // The kind of the steal under way: PICKPOCKETKIND_OnCharacter or PICKPOCKETKIND_InWorld.
  BYTE PickPocketKind = 0;

  // -- The edge stop at ledges and beams -----------------------------------------------------------
  // While on, every ledge edge stops the hero (without it only those that need no drop test do).
  UBOOL bEdgeStop = FALSE;
  // The edge a move holds the hero on (its edge state); the ledge collection takes it alone.
  UBOOL bHoldsEdge = FALSE;
  FGloamTraversalEdge HeldEdge;
  // Where on the edge a move crossing it stops: the point of the segment nearest the location, at
  // its height. FALSE for an edge without length.
  UBOOL GetEdgeStopPoint(const FGloamTraversalEdge& _Edge, const FVector& _Location, FVector& _OutPoint) const;
  // The 3C navigation query: the settings' own guidance query from the point along the hero's
  // facing over their reach; TRUE with the best point found (GloamHeroTraversalChecks.cpp).
  UBOOL NavigationQuery(const FVector& _Point, const class UGloamTraversalOpeningSettings& _Settings,
                        FVector& _OutPoint) const;
};

inline constexpr BYTE PICKPOCKETKIND_OnCharacter = 2;
inline constexpr BYTE PICKPOCKETKIND_InWorld = 3;
inline constexpr DWORD PICKUPACTION_Attached = 1u << 0;
inline constexpr DWORD PICKUPACTION_Reach = 1u << 1;

// Degrees to rotator units, clamped to -32768..32767.
INT Gloam3CDegreesToRotatorUnits(FLOAT _Degrees);
// Whether a point read back from a save may place the hero: finite, within the engine's world
// and not below the world's kill height.
UBOOL IsLoadablePointInWorld(const AActor* _Pawn, const FVector& _Point);
