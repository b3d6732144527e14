#include "3C/GloamDreskHandsComponent.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/GloamHeadHeightComponent.h"
#include "GloamHeroComponents.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/GloamCornerLock.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnSkeletalMeshComponent.h"

UBOOL GGloamHeroHandsStealing = FALSE;

IMPLEMENT_CLASS(UGloamPlayerHintingSettings) {
  CONFIG(Game);
  PROPERTY(mMinHandSpeed, CPF_Config | CPF_Edit);
  PROPERTY(mMoveDirectionSmoothing, CPF_Config | CPF_Edit);
}

IMPLEMENT_CLASS(UGloamDreskHandsComponent) {
  CONFIG(Game);
  PROPERTY(HeroPawn, CPF_Transient);
  PROPERTY(PlayerController, CPF_Transient);
  PROPERTY(BodyState, CPF_Transient);
  PROPERTY(LockOrient, CPF_Transient);
  PROPERTY(EvaluatedHand, CPF_Transient);
  PROPERTY(PeekSide, CPF_Transient);
  PROPERTY(PeekForward, CPF_Transient);
  PROPERTY_INT(HandsFlags, CPF_Transient);
  PROPERTY(TargetHeight, CPF_Transient);
  PROPERTY(ReachBlend, CPF_Transient);
  PROPERTY(ReachBlendYZDir, CPF_Transient);
  PROPERTY_INT(DebugFlags, CPF_Transient);
  PROPERTY(HintingSettings, CPF_Edit);
  PROPERTY(PickUpScaleRate, CPF_Edit);
}

namespace {

constexpr FLOAT OneSixth = 0.16666667f;

const TCHAR* const GuidanceBoneNames[2] = {TEXT("Bone-L-Hand-Guidance"), TEXT("Bone-R-Hand-Guidance")};
const TCHAR* const HandSlotKeys[2] = {TEXT("//LeftHandSmartObject"), TEXT("//RightHandSmartObject")};
const TCHAR* const HandPrefixes[2] = {TEXT("//HandLeft/"), TEXT("//HandRight/")};

void SetVariable(USkeletalMeshComponent& _Mesh, const TCHAR* _Name, FLOAT _Value) {
  _Mesh.SetAnimVariable(FName(_Name), _Value);
}

void SetHandVariable(USkeletalMeshComponent& _Mesh, INT _Hand, const TCHAR* _Name, FLOAT _Value) {
  _Mesh.SetAnimVariable(FName(*(FString(HandPrefixes[_Hand]) + _Name)), _Value);
}

}  // namespace

// == Engine ==========================================================================================

void UGloamDreskHandsComponent::BeginPlay() {
  Super::BeginPlay();
  HeroPawn = Cast<AGloamPawn_Hero>(Owner);
  const USkeletalMeshComponent* Mesh = HeroPawn ? HeroPawn->Mesh : nullptr;
  for (INT Hand = 0; Hand < 2; ++Hand) {
    Hands[Hand].GuidanceBone = Mesh ? Mesh->MatchRefBone(FName(GuidanceBoneNames[Hand])) : INDEX_NONE;
    Hands[Hand].SlotKey = FName(HandSlotKeys[Hand]);
  }
}

void UGloamDreskHandsComponent::ChangeController(AController* _NewController) {
  PlayerController = Cast<AGloamPlayerController>(_NewController);
  bTickComponent = PlayerController && !PlayerController->IsPendingKill() ? 1 : 0;
}

void UGloamDreskHandsComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  if (HeroPawn) ObjectArray.AddItem(HeroPawn);
  if (PlayerController) ObjectArray.AddItem(PlayerController);
  if (HintingSettings) ObjectArray.AddItem(HintingSettings);
}

void UGloamDreskHandsComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  if (!HeroPawn || HeroPawn->IsPendingKill() || !HeroPawn->Mesh) {
    bTickComponent = 0;
    return;
  }
  UpdateMoveDirections(DeltaSeconds);
  UpdateBodyState();
  UpdateHandStates();
  EvaluatedHand ^= 1;
  Publish();
}

// == Slots ===========================================================================================

FName UGloamDreskHandsComponent::GetSOSubtreeBlackboardKey(INT _Kind) {
  switch (_Kind) {
    case SLOT_LeftHand: return FName(HandSlotKeys[0]);
    case SLOT_RightHand: return FName(HandSlotKeys[1]);
    case SLOT_Body: return FName(TEXT("//BodySmartObject"));
    default: return NAME_None;
  }
}

void UGloamDreskHandsComponent::SetAnimationControlMode(BYTE _Mode) {
  if (_Mode == 0) HandsFlags |= HANDSFLAG_BodyControlled;
  else if (_Mode == 1) HandsFlags &= ~HANDSFLAG_BodyControlled;
}

UBOOL UGloamDreskHandsComponent::IsSlotHoldingTree(INT _Kind) const {
  const UGloamAnimationSubTreesComponent* Slots = HeroPawn ? HeroPawn->mAnimationSubTrees : nullptr;
  return Slots && _Kind > 0 && _Kind < UGloamAnimationSubTreesComponent::SLOT_Count && Slots->mSubTrees[_Kind];
}

UBOOL UGloamDreskHandsComponent::IsHandSlotInUse(INT _Hand) const {
  if (_Hand != HAND_Left && _Hand != HAND_Right) return FALSE;
  return Hands[_Hand].HandState == HANDSTATE_SmartObject || IsSlotHoldingTree(_Hand == HAND_Left ? SLOT_LeftHand : SLOT_RightHand);
}

UBOOL UGloamDreskHandsComponent::IsBodySlotInUse() const {
  return BodyState == HANDSBODY_SmartObject || IsSlotHoldingTree(SLOT_Body);
}

// == Setters =========================================================================================

void UGloamDreskHandsComponent::SetClawGrips(const FVector& _LeftLocation, const FVector& _RightLocation,
                                             const FRotator& _LeftRotation, const FRotator& _RightRotation) {
  Hands[HAND_Left].ClawGripLocation = _LeftLocation;
  Hands[HAND_Right].ClawGripLocation = _RightLocation;
  Hands[HAND_Left].ClawGripRotation = _LeftRotation;
  Hands[HAND_Right].ClawGripRotation = _RightRotation;
}

void UGloamDreskHandsComponent::SetClawHands(UBOOL _bOn) {
  if (_bOn) HandsFlags |= HANDSFLAG_ClawHands;
  else HandsFlags &= ~HANDSFLAG_ClawHands;
}

void UGloamDreskHandsComponent::SetHandsForced(UBOOL _bOn) {
  if (_bOn) HandsFlags |= HANDSFLAG_HandsForced;
  else HandsFlags &= ~HANDSFLAG_HandsForced;
}

void UGloamDreskHandsComponent::SetForcedHandPoints(const FVector& _Left, const FVector& _Right) {
  Hands[HAND_Left].ForcedHandPoint = _Left;
  Hands[HAND_Right].ForcedHandPoint = _Right;
}

void UGloamDreskHandsComponent::SetSmartObjectHandTargets(const FVector& _LeftLocation, const FVector& _RightLocation,
                                                          const FRotator* _LeftRotation, const FRotator* _RightRotation) {
  constexpr DWORD Wanted = FGloamSmartObjectHandUse::HANDUSE_Used | FGloamSmartObjectHandUse::HANDUSE_Targets;
  const FVector* Locations[2] = {&_LeftLocation, &_RightLocation};
  const FRotator* Rotations[2] = {_LeftRotation, _RightRotation};
  for (INT Hand = 0; Hand < 2; ++Hand) {
    FGloamSmartObjectHandUse& Use = Hands[Hand].SmartObjectHandUse;
    if ((Use.mFlags & Wanted) != Wanted) continue;
    Use.mTargetLocation = *Locations[Hand];
    Use.mTargetRotation = Rotations[Hand] ? *Rotations[Hand] : FRotator();
  }
}

void UGloamDreskHandsComponent::SetSmartObjectHandUse(const FGloamSmartObjectHandUse& _Left,
                                                      const FGloamSmartObjectHandUse& _Right) {
  Hands[HAND_Left].SmartObjectHandUse = _Left;
  Hands[HAND_Right].SmartObjectHandUse = _Right;
}

void UGloamDreskHandsComponent::StopInteractions(UBOOL _bAll) {
  const UBOOL bInUse = IsAnyHandSlotInUse() || IsBodySlotInUse();
  SetSmartObjectHandUse(FGloamSmartObjectHandUse(), FGloamSmartObjectHandUse());
  // The interactions' animation sub-trees go with them.
  if ((bInUse || _bAll) && HeroPawn) HeroPawn->ForceSOAnimationCleanUp();
}

UBOOL UGloamDreskHandsComponent::GetHandBoneLocation(INT _Hand, FVector& _OutLocation) const {
  const USkeletalMeshComponent* Mesh = HeroPawn ? HeroPawn->Mesh : nullptr;
  if (!Mesh || (_Hand != HAND_Left && _Hand != HAND_Right)) return FALSE;
  _OutLocation = Mesh->GetBoneLocation(FName(GuidanceBoneNames[_Hand]));
  return TRUE;
}

void UGloamDreskHandsComponent::SetPickUpScaleRate() {
  if (USkeletalMeshComponent* Mesh = HeroPawn ? HeroPawn->Mesh : nullptr) {
    SetVariable(*Mesh, TEXT("//PickUp_Group/ScaleRate"), Clamp(PickUpScaleRate, 0.2f, 5.f));
  }
}

// == The frame =======================================================================================

void UGloamDreskHandsComponent::UpdateMoveDirections(FLOAT _DeltaTime) {
  const UGloamPlayerHintingSettings* Settings = HintingSettings ? HintingSettings : GetDefault<UGloamPlayerHintingSettings>();
  const USkeletalMeshComponent* Mesh = HeroPawn->Mesh;
  const FLOAT MinSpeedSquared = Settings->mMinHandSpeed * Settings->mMinHandSpeed;
  for (FGloamHandRecord& Hand : Hands) {
    const FVector Location = Mesh->GetBoneLocation(FName(GuidanceBoneNames[&Hand - Hands]));
    FVector Velocity;
    const FVector& Previous = Hand.PreviousGuidanceLocation;
    const UBOOL bHasPrevious = Abs(Previous.X) >= 1e-4f || Abs(Previous.Y) >= 1e-4f || Abs(Previous.Z) >= 1e-4f;
    if (bHasPrevious && _DeltaTime > 0.f) {
      Velocity = Mesh->LocalToWorld.InverseTransformNormal((Location - Previous) / _DeltaTime);
    }
    Hand.PreviousGuidanceLocation = Location;
    const FLOAT SpeedSquared = Velocity.SizeSquared();
    if (SpeedSquared != 1.f) Velocity = SpeedSquared >= MinSpeedSquared ? Velocity.SafeNormal() : FVector();
    const FLOAT Denominator = Settings->mMoveDirectionSmoothing * OneSixth + _DeltaTime;
    if (Denominator > 0.f) Hand.MoveDirection += (Velocity - Hand.MoveDirection) * (_DeltaTime / Denominator);
  }
}

void UGloamDreskHandsComponent::UpdateBodyState() {
  BodyState = HANDSBODY_Default;
  LockOrient = 0;
  if (HeroPawn->IsInMoveStateA()) {
    BodyState = HANDSBODY_FreeMove;
  } else if (IsHeroInDragNpcState(HeroPawn)) {
    BodyState = HANDSBODY_Dragging;
  } else if (IsHeroInCornerLockState(HeroPawn)) {
    BodyState = HANDSBODY_Busy;
    const FGloamCornerLockRequest* Request = GetHeroCornerLockRequest(HeroPawn);
    LockOrient = Request && GetCornerSide(*Request) ? 3 : 2;
  }
  if ((HandsFlags & HANDSFLAG_BodyControlled) && IsSlotHoldingTree(SLOT_Body)) BodyState = HANDSBODY_SmartObject;
}

void UGloamDreskHandsComponent::UpdateHandStates() {
  BYTE Candidates[2];
  for (INT Hand = 0; Hand < 2; ++Hand) {
    Hands[Hand].bIsDifferentToBody = TRUE;
    Candidates[Hand] = (HandsFlags & HANDSFLAG_HandsForced) ? HANDSTATE_Forced : HANDSTATE_Free;
  }
  if (HandsFlags & HANDSFLAG_BodyControlled) {
    UBOOL bUsed[2];
    for (INT Hand = 0; Hand < 2; ++Hand) {
      const DWORD Flags = Hands[Hand].SmartObjectHandUse.mFlags;
      bUsed[Hand] = (Flags & FGloamSmartObjectHandUse::HANDUSE_Used) ||
                    (!(Flags & FGloamSmartObjectHandUse::HANDUSE_LeftFree) &&
                     IsSlotHoldingTree(Hand == HAND_Left ? SLOT_LeftHand : SLOT_RightHand));
    }
    const UBOOL bNoneHeld = Hands[HAND_Left].HandState != HANDSTATE_SmartObject &&
                            Hands[HAND_Right].HandState != HANDSTATE_SmartObject;
    if ((bUsed[HAND_Left] || bUsed[HAND_Right]) && bNoneHeld) {
      const DWORD Right = Hands[HAND_Right].SmartObjectHandUse.mFlags;
      const UBOOL bRightHand = (Right & FGloamSmartObjectHandUse::HANDUSE_Handedness)
                                   ? (Right & FGloamSmartObjectHandUse::HANDUSE_Used) != 0
                                   : TRUE;
      if (bRightHand) HandsFlags |= HANDSFLAG_InteractWithRightHand;
      else HandsFlags &= ~HANDSFLAG_InteractWithRightHand;
    }
    for (INT Hand = 0; Hand < 2; ++Hand) {
      if (!bUsed[Hand]) continue;
      Hands[Hand].HandFlags |= FGloamHandRecord::HAND_Blocked;
      Candidates[Hand] = HANDSTATE_SmartObject;
    }
  }
  for (INT Hand = 0; Hand < 2; ++Hand) {
    if (Candidates[Hand] == HANDSTATE_Free && LockOrient) {
      Candidates[Hand] = LockOrient == 2 ? HANDSTATE_CornerLockRight : HANDSTATE_CornerLockLeft;
    }
    if (Candidates[Hand] == HANDSTATE_Free && Hands[Hand].TargetKind) Candidates[Hand] = HANDSTATE_Reaching;
  }
  if (PlayerController && PlayerController->bCinematicMode) Candidates[0] = Candidates[1] = HANDSTATE_Cinematic;
  if (IsHeroInClawClimbState(HeroPawn) && (HandsFlags & HANDSFLAG_ClawHands)) {
    Candidates[0] = Candidates[1] = HANDSTATE_Claw;
  }
  for (INT Hand = 0; Hand < 2; ++Hand) {
    Hands[Hand].HandState = Candidates[Hand];
    if (BodyState == HANDSBODY_Dragging) Hands[Hand].bIsDifferentToBody = FALSE;
    if (Candidates[Hand] == HANDSTATE_CornerLockRight || Candidates[Hand] == HANDSTATE_CornerLockLeft) {
      Hands[Hand].bIsDifferentToBody = FALSE;
    }
  }
}

void UGloamDreskHandsComponent::Publish() {
  USkeletalMeshComponent& Mesh = *HeroPawn->Mesh;
  // An interaction without a name leaves the flag as it was.
  if (!HeroPawn->IsInteracting()) {
    GGloamHeroHandsStealing = FALSE;
  } else {
    const UGloam3CComponentManager* Manager = HeroPawn->m3CComponentManager;
    const FName Interaction = Manager && Manager->Controller ? Manager->Controller->InteractionName : NAME_None;
    if (!Interaction.IsNone()) GGloamHeroHandsStealing = Interaction == FName(TEXT("Pickpocket"));
  }
  SetVariable(Mesh, TEXT("Hands_bIsStealing"), GGloamHeroHandsStealing ? 1.f : 0.f);
  SetVariable(Mesh, TEXT("Hands_eBodyState"), BodyState);
  SetVariable(Mesh, TEXT("Hands_eLockOrient"), LockOrient);
  const UGloamHeadHeightComponent* HeadHeight = HeroPawn->mHeadHeightComponent;
  SetVariable(Mesh, TEXT("Hands_fHeadHeight"), HeadHeight ? HeadHeight->GetCurrentHeight() : 0.f);
  SetVariable(Mesh, TEXT("Hands_fPeekSide"), PeekSide);
  SetVariable(Mesh, TEXT("Hands_fPeekForward"), PeekForward);
  SetVariable(Mesh, TEXT("Hands_bInteractWithRightHand"), (HandsFlags & HANDSFLAG_InteractWithRightHand) ? 1.f : 0.f);
  SetVariable(Mesh, TEXT("Hands_fTargetHeight"), TargetHeight);
  SetVariable(Mesh, TEXT("Hands_fReachBlendScrubX"), ReachBlend[0]);
  SetVariable(Mesh, TEXT("Hands_fReachBlendScrubY"), ReachBlend[1]);
  SetVariable(Mesh, TEXT("Hands_fReachBlendScrubZ"), ReachBlend[2]);
  SetVariable(Mesh, TEXT("Hands_fReachBlendYZDir"), ReachBlendYZDir);
  const FVector Tracked = PlayerController ? PlayerController->BaseTrackedPointB : FVector();
  SetVariable(Mesh, TEXT("Hands_fBodyReachDist"), Tracked.Size());
  SetVariable(Mesh, TEXT("Hands_fBodyReachDistX"), Tracked.X);
  SetVariable(Mesh, TEXT("HandLeft_eState"), Hands[HAND_Left].HandState);
  SetVariable(Mesh, TEXT("HandRight_eState"), Hands[HAND_Right].HandState);
  SetVariable(Mesh, TEXT("HandLeft_bIsDifferentToBody"), Hands[HAND_Left].bIsDifferentToBody ? 1.f : 0.f);
  SetVariable(Mesh, TEXT("HandRight_bIsDifferentToBody"), Hands[HAND_Right].bIsDifferentToBody ? 1.f : 0.f);
  for (INT Hand = 0; Hand < 2; ++Hand) {
    const FGloamHandRecord& Record = Hands[Hand];
    SetHandVariable(Mesh, Hand, TEXT("eCurrentHintTargetType"), Record.TargetKind ? Record.TargetKind : Record.PreviousTargetKind);
    SetHandVariable(Mesh, Hand, TEXT("fHandMoveDirX"), Record.MoveDirection.X);
    SetHandVariable(Mesh, Hand, TEXT("fHandMoveDirY"), Record.MoveDirection.Y);
    SetHandVariable(Mesh, Hand, TEXT("fHandMoveDirZ"), Record.MoveDirection.Z);
  }
}
