// Where the climbing hero's hands and feet go: each frame it takes the edges the climbing move
// holds, spreads the feet between the edge he leaves and the one he reaches, puts each limb on
// its edge (an edge, a pole or a plane), traces for foot holds, and writes the targets into the
// climbing reach node's effectors. The node does the blending.
#pragma once

#include "GloamTraversalEdge.h"
#include "UnBoneAtom.h"
#include "UnComponent.h"

class AActor;
class AGloamPawn_Hero;
class FGloam3CVerticalNavigation;
class UAnimNode;
class UAnimSequence;
class UCurve;
class UGloamAnimNodeHIKReachVNav;
struct FAnimSequenceInstance;

// The limbs, in the node's effector order; 4 and 5 are spare.
enum : INT {
  VNLIMB_LeftHand = 0,
  VNLIMB_RightHand = 1,
  VNLIMB_LeftFoot = 2,
  VNLIMB_RightFoot = 3,
  VNLIMB_Count = 6,
};

// The contact class of an edge for the limbs.
enum : INT { VNCONTACT_Pole = 1, VNCONTACT_Edge = 2, VNCONTACT_Free = 3 };

struct FGloamVNLimbRecord {
  enum : DWORD { LIMB_Hit = 1u << 0, LIMB_Dirty = 1u << 1, LIMB_Moved = 1u << 2, LIMB_ContactChanged = 1u << 3 };
  FBoneAtom HitTransform;
  FLOAT LastReachBlend = -1.f;
  INT LastBlendDirection = 0;
  DWORD Flags = 0;
  FGloamTraversalEdge Contact;
  FQuat StartRotation = FQuat::Identity;
  FVector StartLocation;
  FQuat EndRotation = FQuat::Identity;
  FVector EndLocation;

  // Back to untraced: identity hit, a trace due, no blend seen.
  void ResetTrace() {
    HitTransform = FBoneAtom();
    Flags = (Flags & ~LIMB_Hit) | LIMB_Dirty;
    LastReachBlend = -1.f;
    LastBlendDirection = 0;
  }
  UBOOL IsHit() const { return (Flags & LIMB_Hit) != 0; }
};

class UGloamDreskVNComponent : public UActorComponent {
  DECLARE_CLASS(UGloamDreskVNComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    // Flip the lower end of an edge out instead of pulling both ends in.
    VNFLAG_EdgeExtension = 1u << 0,
    VNFLAG_DebugDraw = 1u << 1,
    VNFLAG_BoxFootTrace = 1u << 2,
  };
  // The blend tables, by the transfer's direction.
  enum : INT { CURVES_Up, CURVES_UpDiagonal, CURVES_Down, CURVES_DownDiagonal, CURVES_Horizontal, CURVES_Count };

  DWORD mFlags = 0;
  FLOAT mPoleMargin = 5.f;
  FLOAT mEdgeMargin = 10.f;
  FVector mFootTraceExtentA;
  FVector mFootTraceExtentB;
  // One curve per limb index, each evaluated at the transfer animation's position.
  TArray<UCurve*> mUpCurves;
  TArray<UCurve*> mUpDiagonalCurves;
  TArray<UCurve*> mDownCurves;
  TArray<UCurve*> mDownDiagonalCurves;
  TArray<UCurve*> mHorizontalCurves;
  NOT_REFLECTED TArray<FGloamVNLimbRecord> mLimbs;
  FVector mStoredContactNormal;
  BYTE mStoredContactCode = 0;
  NOT_REFLECTED FBoneAtom mBasePlacement;
  // Whose placement that is (only compared: a new base has not moved yet).
  NOT_REFLECTED const AActor* mBasePlacementOf = nullptr;
  // What plays the current move's animation (its node's state in the hero's tree), and the
  // animation it plays; resolved afresh each update.
  NOT_REFLECTED const FAnimSequenceInstance* mTransferRecord = nullptr;
  UAnimSequence* mTransferAnimation = nullptr;
  AGloamPawn_Hero* mHero = nullptr;
  UGloamAnimNodeHIKReachVNav* mReachNode = nullptr;

  UGloamDreskVNComponent();

  // Keeps the first live "VNav Reach" climbing node of the list.
  void FindReachNode(const TArray<UAnimNode*>& _Nodes);
  // The per-frame placement, given the node's four effectors (written in place); FALSE, doing
  // nothing, without the hero or the node.
  virtual UBOOL UpdateLimbs(FBoneAtom& _LeftHand, FBoneAtom& _RightHand, FBoneAtom& _LeftFoot, FBoneAtom& _RightFoot);
  // Six fresh records; the hands and feet untraced.
  UBOOL ResetLimbs();
  // Clears the hero and the node; FALSE.
  UBOOL ForgetHero();

  // The post-attach check: without the hero or the node nothing ticks.
  void BeginPlay() override;
  // Drives the node's frame when no HumanIK chain of the mesh does.
  void Tick(FLOAT DeltaSeconds) override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  void BeginDestroy() override;

  // 3 for a claw surface, 2 for a ledge or pipe segment whose surface stands within 30 degrees of
  // the vertical, else 1.
  static INT GetContactClass(const FGloamTraversalEdge& _Contact);
  // The feet's share of a transfer: its animation's position over its length, 0 without one.
  FLOAT GetTransferRatio() const;
  // The curve table's entry for the limb; null for a limb past its end.
  static UCurve* GetLimbCurve(const TArray<UCurve*>& _Table, INT _Limb);

  // The steps of an update, in their order.
  UBOOL ResolveTransferAnimation(const FGloam3CVerticalNavigation& _VN);
  void UpdateMovingBase(const FGloam3CVerticalNavigation& _VN, FBoneAtom* _Effectors[4]);
  void UpdateHand(const FGloam3CVerticalNavigation& _VN, INT _Limb, FBoneAtom& _Effector);
  void UpdateFeet(const FGloam3CVerticalNavigation& _VN, FBoneAtom& _LeftFoot, FBoneAtom& _RightFoot);
  void UpdateTransferBlend(const FGloam3CVerticalNavigation& _VN, FBoneAtom* _Effectors[4]);
  // The code of the hero's kind of hold, compared from one update to the next.
  static BYTE GetContactCode(const FGloam3CVerticalNavigation& _VN);

  // Puts a limb on its contact.
  void PlaceOnContact(FBoneAtom& _Effector, UBOOL _bLeft, const FGloamTraversalEdge& _Contact) const;
  void PlaceOnEdge(FBoneAtom& _Effector, UBOOL _bLeft, const FGloamTraversalEdge& _Contact) const;
  void PlaceOnPole(FBoneAtom& _Effector, const FGloamTraversalEdge& _Contact) const;
  // The foot's hold: TRUE when it changed enough for the node to blend again.
  UBOOL ReachFoot(const FGloam3CVerticalNavigation& _VN, INT _Limb, FBoneAtom& _Effector);
  // The limb's trace along the normal (a box sweep for two different extents when asked): the hit
  // flag.
  UBOOL TraceLimb(FBoneAtom& _Effector, const FVector& _Normal, INT _Limb, const FVector& _ExtentA,
                  const FVector& _ExtentB);

protected:
  void Attach() override;
  // Unless it is attached again at once, the node is forgotten.
  void Detach() override;

private:
  FLOAT GetLimbWeight(INT _Limb) const;
  FVector GetHeldLocation(INT _Limb) const;
  UBOOL IsNodeFrozen() const;
  void RestartLimbBlend(INT _Limb, FLOAT _Time) const;
};
