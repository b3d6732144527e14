// The rope move: the hero grabs a rope (a level rope or one shot with a rope arrow), climbs it,
// swings round it within the rope's allowed yaw, slides down it and lets go. The move keeps the
// rope held, the rope about to be taken, the exit chosen and the player's pending rope input; the
// rope states (Gloam3CRopeStates.h) run inside the rope composite of the "3C" machine. Move kinds:
// 7 entering, 6 on the rope, 8 leaving.
#pragma once

#include "3C/Gloam3CController.h"
#include "GloamTraversalEdge.h"
#include "UnObject.h"

class AActor;
class UWorld;
class UAkEvent;

// The move kinds of the rope's phases.
enum EGloamRopeMoveKind : INT {
  ROPEKIND_On = 6,
  ROPEKIND_Entering = 7,
  ROPEKIND_Leaving = 8,
};

// The hero's rope tuning.
class UGloamRopeSettings : public UObject {
  DECLARE_CLASS(UGloamRopeSettings, UObject, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    // A hurt hero slides down.
    ROPESET_SlideWhenHurt = 1u << 0,
    // The hurt reaction blocks the rope moves until it ends.
    ROPESET_HurtBlocks = 1u << 1,
  };
  // How far below the rope's top the hero's grab lies, and the hero's height on the rope above
  // the mesh floor.
  FLOAT mGrabOffset = 100.f;
  // The look input times this is the swing.
  FLOAT mSwingFactor = 1.f;
  // Degrees inside each end of the rope's yaw range where no swing goes further out.
  FLOAT mSwingMargin = 2.f;
  // The fastest swing, degrees per second.
  FLOAT mTurnRate = 90.f;
  DWORD mRopeFlags = 0;
  // Play rates of the rope animations.
  FLOAT mClimbUpScale = 1.f;
  FLOAT mClimbDownScale = 1.f;
  FLOAT mSlideScale = 1.f;
  FLOAT mRotationScale = 1.f;
  // The rope clearance probe: its radius and how far below the anchor it starts.
  FLOAT RopeProbeRadius = 20.f;
  FLOAT RopeProbeDrop = 10.f;
};

// The rope's configuration on its smart object: whether the swing keeps within a yaw range, and
// the range (degrees from the yaw of the rope's normal; max below min wraps through 0). The two
// angles also bound the view while the hero is on the rope.
class UGloamRopeConfigData : public UObject {
  DECLARE_CLASS(UGloamRopeConfigData, UObject, CLASS_Config, GloamGame)

public:
  UBOOL bRestrictYaw = FALSE;
  FLOAT mMinYaw = -180.f;
  FLOAT mMaxYaw = 180.f;
  // Climbing stops once the climb animation has played this share of its length.
  FLOAT mClimbUpLimit = 1.f;
  FLOAT mClimbDownLimit = 1.f;
};

// A rope the hero holds or is about to take: its edge (Start the top, End the bottom) and point,
// where the hero takes it, and whether the record holds a rope at all.
struct FGloamRopeAttachment {
  FGloamTraversalTarget Target;
  FVector GrabPoint;
  INT Words[2] = {0, 0};
  DWORD Flags = 0;
  INT LastWord = 0;

  UBOOL IsValid() const { return (Flags & 1u) != 0; }
  void SetValid(UBOOL _bValid) { Flags = _bValid ? (Flags | 1u) : (Flags & ~1u); }
  // The rope's actor (the edge's owner); null without one.
  AActor* GetActor() const;
  void Clear() { *this = FGloamRopeAttachment(); }
};

class FGloam3CRopeMove : public FGloam3CMove {
public:
  FGloam3CRopeMove(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller);
  const void* GetTypeTag() const override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  void Reset() override;
  void SaveCheckpoint(FArchive& Ar) override;
  UBOOL LoadCheckpoint(FArchive& Ar) override;
  // The state that resumes the move after a load: kind 7 walks on at ExitLocation, the other
  // kinds take the saved rope again (no state when it cannot be found).
  void GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const override;
  void PostMachineUpdate() override;

  // Whether the rope input can be served now; "Rope_Enter" and "Rope_Exit" pick their target.
  UBOOL CanUseRopeInput(FName _Input);

  // The rope (or rope-exit) targets of the hero's targeting, best first, and where the query
  // looked from. FALSE without targeting.
  virtual UBOOL FindTargets(UBOOL _bExit, TArray<FGloamTraversalCandidate>& _OutTargets, FVector& _OutOrigin);

  const UGloamRopeSettings* GetSettings() const;
  // The hero mesh's floor height (the mesh's world height).
  FLOAT GetMeshFloorHeight() const;

  FGloamRopeAttachment CurrentRope;
  FVector GroundPoint;
  AActor* RopeActor = nullptr;
  UGloamRopeConfigData* RopeConfig = nullptr;
  AActor* RequestedRope = nullptr;
  FVector StoredLocation;
  FGloamRopeAttachment TargetRope;
  FGloamRopeAttachment ExitRope;
  FName PendingInput;
  FName LoopEndNotify;
  FName EntryEndNotify;
  FName ExitEndNotify;
  FName ClimbNodeName;
  FRotator SwingRotation;
  FLOAT ClimbRatio = 0.f;
  INT bEntryFromRope = 0;
  INT bHurt = 0;
  INT bBusy = 0;
  INT bAtTop = 0;
  INT bAtBottom = 0;
  FVector ExitLocation;
  // The rope sound's playing id while it plays (0: none), and the last swing intensity.
  DWORD SoundPlayingId = 0;
  FLOAT SwingIntensity = 0.f;
  FVector LastPawnLocation;
  // The rope held before the entry began (the one a rope-to-rope entry lets go of).
  FGloamRopeAttachment PreviousRope;
};

// Why a rope cannot hang from an anchor.
enum : BYTE {
  ROPEANCHOR_Ok = 0,
  // The anchor's X axis leaves the horizontal plane.
  ROPEANCHOR_BadAngle = 3,
  // Something below the anchor stops a rope of the length.
  ROPEANCHOR_Blocked = 6,
};
// Whether a rope of _Length can hang straight down from the anchor (its X axis lying within
// about a degree of the horizontal, the world clear below it for the length); else FALSE with
// the reason. _Ignored (the anchor's own actor) does not block. Without a world only the angle
// is tested.
UBOOL CheckRopeAnchor(UWorld* _World, AActor* _Ignored, const FVector& _Location, const FVector& _AxisX, FLOAT _Length, BYTE& _OutReason);

// The rope's configuration on the smart object it belongs to (null without one).
UGloamRopeConfigData* FindRopeConfig(AActor* _RopeActor);

// The controller's rope move (null without one).
FGloam3CRopeMove* GetRopeMove(const FGloam3CController* _Controller);
FGloam3CRopeMove* GetHeroRopeMove(const AGloamPawn_Hero* _Hero);
// Puts the rope composite on the routers' route.
void RegisterRopeRoute();

// -- The swing's limit --------------------------------------------------------------------------

// The swing W (rotator units) kept inside the rope's yaw range [min, max] (degrees, relative to
// the yaw of the rope's normal; max below min wraps) with a margin of M degrees, for a hero whose
// yaw relative to the normal is _RelativeYaw: no swing further toward a limit inside its margin,
// and a hero outside the range is swung back by the nearer way.
FRotator LimitRopeSwing(const FRotator& _Swing, INT _RelativeYaw, FLOAT _MinDegrees, FLOAT _MaxDegrees,
                        FLOAT _MarginDegrees);
// Each component of the swing within +-(dt x turn rate x 182.04445, truncated).
FRotator ClampRopeSwing(const FRotator& _Swing, FLOAT _DeltaTime, FLOAT _TurnRate);
