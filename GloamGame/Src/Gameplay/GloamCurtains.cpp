// The curtains' machine: Idle while no pawn is at the curtain, Occupied while one touches its
// trigger (the cloth and the opening follow the nearest pawn), Passing below it while the hero
// walks through facing the gap (his hands reach for the top corners).
#include "GloamClothActor.h"

#include "3C/Gloam3CDefaultState.h"
#include "3C/GloamDreskHandsComponent.h"
#include "GameStateMachineBase.h"
#include "GloamHelpers.h"
#include "GloamHeroStates.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"
#include "UnMath.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamCurtainsSettings) {
  CONFIG(Engine);
  PROPERTY(mRadius, CPF_Config | CPF_Edit);
  PROPERTY(mOpenOffset, CPF_Config | CPF_Edit);
  PROPERTY(mMaxAngle, CPF_Config | CPF_Edit);
  PROPERTY(mHalfWidth, CPF_Config | CPF_Edit);
  PROPERTY(mClothBlendTime, CPF_Config | CPF_Edit);
  PROPERTY(mReachRadius, CPF_Config | CPF_Edit);
}

IMPLEMENT_CLASS(AGloamCurtains) {
  CONFIG(Engine);
  PROPERTY(mTrigger, CPF_Edit);
  PROPERTY(mSettings, CPF_Edit);
}

namespace {

// In rotator units a full turn is 65536, so these are 180 and 90 degrees.
constexpr INT HalfCircle = 32768;
constexpr INT QuarterCircle = 16384;

// A rotator-unit angle kept in the signed 16-bit range.
INT WrapAxis(INT _Units) { return static_cast<SWORD>(static_cast<WORD>(_Units & 0xFFFF)); }
FLOAT UnitsToDegrees(INT _Units) { return _Units * 360.f / 65536.f; }

// The sign tells on which side of _B the vector _A lies. CurtainAngleAndDistance uses it to see
// whether the gap's edges lie to either side of the hero's facing.
FLOAT Cross2D(const FVector& _A, const FVector& _B) { return _A.X * _B.Y - _A.Y * _B.X; }

void SetMeshFloat(USkeletalMeshComponent* _Mesh, const TCHAR* _Name, FLOAT _Value) {
  if (_Mesh) _Mesh->SetAnimVariable(FName(_Name), _Value);
}
void SetMeshInt(USkeletalMeshComponent* _Mesh, const TCHAR* _Name, INT _Value) {
  if (_Mesh) _Mesh->SetAnimVariableInt(FName(_Name), _Value);
}

UGloamDreskHandsComponent* HandsOf(const AGloamPawn_Hero* _Hero) { return _Hero ? _Hero->mHandsComponent : nullptr; }

// Shared base of the curtain states. A state receives one integer word, so the context pointer
// travels as a QWORD and is cast back here. The states don't own the context: AGloamCurtains does,
// and must keep it alive as long as the machine.
class FCurtainsState : public FGameState {
public:
  FCurtainsState(FGameStateMachine& _Machine, QWORD _Context)
      : FGameState(_Machine), mContext(reinterpret_cast<FGloamCurtainsContext*>((UPTRINT)_Context)) {}

protected:
  FGloamCurtainsContext* Ctx() const { return mContext; }
  QWORD ContextWord() const { return (QWORD)(UPTRINT)mContext; }
  AGloamCurtains* Curtains() const { return mContext->mCurtains; }
  // Used without a null test, because InitializeCurtains starts no machine before mSettings is
  // there.
  const UGloamCurtainsSettings* Settings() const { return Curtains()->mSettings; }
  USkeletalMeshComponent* CurtainMesh() const { return Curtains()->SkeletalMeshComponent; }
  // The hero is stored once at initialization, so each access checks that he isn't being
  // destroyed. Callers have to cope with null.
  AGloamPawn_Hero* Hero() const {
    AGloamPawn_Hero* Hero = mContext->mHero;
    return Hero && !Hero->IsPendingKill() ? Hero : nullptr;
  }
  USkeletalMeshComponent* HeroMesh() const { return Hero() ? Hero()->Mesh : nullptr; }
  const TArray<AActor*>* TouchingList() const { return Curtains()->mTrigger ? &Curtains()->mTrigger->Touching : nullptr; }
  UBOOL AnyPawnTouching() const {
    if (const TArray<AActor*>* Touching = TouchingList()) {
      for (AActor* Actor : *Touching) {
        if (Cast<AGloamPawn>(Actor)) return TRUE;
      }
    }
    return FALSE;
  }
  void BlendCloth(UBOOL _bIn) const {
    // In: towards the simulated configuration; out: back to the base one.
    if (USkeletalMeshComponent* Mesh = CurtainMesh()) Mesh->SwitchClothConfiguration(Settings()->mClothBlendTime, !_bIn);
  }

  FGloamCurtainsContext* mContext;
};

class FCurtainsIdleState final : public FCurtainsState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FCurtainsState::FCurtainsState;
  // Sampled here once per update; CheckTransition and the debug line read the stored result.
  void Update(FLOAT /*_DeltaTime*/) override { mbPawnTouching = AnyPawnTouching(); }
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("CurtainsIdleState: pawn touching %d"), mbPawnTouching ? 1 : 0));
  }

private:
  UBOOL mbPawnTouching = FALSE;
};

class FCurtainsOccupiedState final : public FCurtainsState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FCurtainsState::FCurtainsState;
  void OnEnter() override;
  void OnExit() override;
  // The hero test (the machine's pre-update).
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  // The curtain's opening, after the transitions.
  void PostUpdate(FLOAT _DeltaTime) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("CurtainsOccupiedState: hero %d, cloth %d, blocked %d, distance %.1f"),
                                   mbHeroInteracting ? 1 : 0, mbClothActive ? 1 : 0, Ctx()->mBlocked, Ctx()->mHeroDistance));
  }

private:
  // The child asked for last, which lets CheckTransition act on changes only.
  FGameStateFactory mRequestedChild = nullptr;
  UBOOL mbHeroInteracting = FALSE;
  UBOOL mbClothActive = FALSE;
  // TRUE until the first update with the hero in the trigger, when the side he comes from is
  // settled.
  UBOOL mbEntryPending = TRUE;
  UBOOL mbKeep = FALSE;
};

class FCurtainsPassingState final : public FCurtainsState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FCurtainsState::FCurtainsState;
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("CurtainsPassingState: mirrored %d"), Ctx()->mMirrored));
  }

private:
  INT mBones[2] = {INDEX_NONE, INDEX_NONE};
  // Hand positions on entry, relative to the hero and in his local axes, so they can be turned and
  // moved along with him later.
  FVector mRestHands[2];
};

void FCurtainsIdleState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = mbPawnTouching ? FGameStateTransition::Replace(&ConstructGameState<FCurtainsOccupiedState>, ContextWord())
                        : FGameStateTransition();
}

void FCurtainsOccupiedState::OnEnter() {
  mbClothActive = FALSE;
  mbEntryPending = TRUE;
  Ctx()->mBlocked = 0;
  if (const TArray<AActor*>* Touching = TouchingList()) {
    // One pawn in the trigger is enough to blend the cloth in; after that PostUpdate switches it
    // by the size of the opening.
    for (INT Index = Touching->Num() - 1; Index >= 0; --Index) {
      if (!Cast<AGloamPawn>((*Touching)(Index))) continue;
      BlendCloth(TRUE);
      mbClothActive = TRUE;
      break;
    }
  }
}

void FCurtainsOccupiedState::Update(FLOAT /*_DeltaTime*/) {
  FGloamCurtainsContext* C = Ctx();
  const AGloamPawn_Hero* Pawn = Hero();
  const TArray<AActor*>* Touching = TouchingList();
  mbHeroInteracting = Pawn && Touching && Touching->ContainsItem(const_cast<AGloamPawn_Hero*>(Pawn));
  if (!mbHeroInteracting) {
    // Once he is out of the trigger, his side is chosen afresh on return and an earlier block is
    // forgotten.
    mbEntryPending = TRUE;
    C->mBlocked = 0;
  } else {
    const FVector Facing = Pawn->Rotation.Vector();
    if (mbEntryPending) {
      // Each entry takes the side he comes from again.
      mbEntryPending = FALSE;
      C->mRestRotation = Curtains()->Rotation;
      C->mMirrored = 0;
      // Mirrored if the curtain lies ahead of him and he faces against its forward direction. With
      // the curtain at yaw 0 and the hero at 32768, the rest yaw wraps to -32768, and RestError
      // below comes out as 0 degrees, just as for a hero at yaw 0 on the other side.
      if ((Facing | (Curtains()->Location - Pawn->Location)) > 0.f && (Facing | C->mRestRotation.Vector()) < 0.f) {
        C->mMirrored = 1;
        C->mRestRotation.Yaw = WrapAxis(C->mRestRotation.Yaw + HalfCircle);
      }
    }
    FLOAT Angle = 0.f, Distance = 0.f;
    AGloamCurtains::CurtainAngleAndDistance(*C, Angle, Distance);
    const UGloamCurtainsSettings* S = Settings();
    const FLOAT RestError = Abs(UnitsToDegrees(WrapAxis(C->mRestRotation.Yaw - Pawn->Rotation.Yaw)));
    const UBOOL bBlocked = Angle > S->mMaxAngle || RestError > S->mMaxAngle || !Pawn->IsInMoveStateA() ||
                           IsHeroInDashState(Pawn) || IsHeroInDragNpcState(Pawn);
    if (bBlocked) {
      mbHeroInteracting = FALSE;
      // No later update clears this while he stays in the trigger, so after a block he has to
      // leave it before he can pass, even if he turns back to the gap.
      C->mBlocked = 1;
    } else if (Distance > S->mRadius * S->mRadius) {
      // Too far is no block: passing starts as soon as he is near enough. The distance is squared
      // and turns negative once the curtain is behind him. With a radius of 100, 120 units ahead
      // gives 14400 > 10000 and fails, while 120 units beyond gives -14400 and passes.
      mbHeroInteracting = FALSE;
    } else {
      C->mHeroDistance = Distance;
    }
  }
  // Other pawns keep the state alive when the hero is gone or blocked, since the curtain opens for
  // them too.
  mbKeep = mbHeroInteracting || AnyPawnTouching();
}

void FCurtainsOccupiedState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (!Curtains()->mTrigger) return;
  if (!mbKeep) {
    _Out = FGameStateTransition::Replace(&ConstructGameState<FCurtainsIdleState>, ContextWord());
    return;
  }
  // HsmEmptyState takes the place of the passing state when the hero isn't walking through.
  const FGameStateFactory Wanted = mbHeroInteracting && Ctx()->mBlocked == 0 ? &ConstructGameState<FCurtainsPassingState>
                                                                            : &ConstructGameState<HsmEmptyState>;
  // An unchanged wish gives no transition, so the same child isn't requested again every frame.
  // The field starts as null, so the first check always requests one.
  if (Wanted == mRequestedChild) return;
  mRequestedChild = Wanted;
  _Out = FGameStateTransition::OpenChild(Wanted, ContextWord());
}

void FCurtainsOccupiedState::PostUpdate(FLOAT /*_DeltaTime*/) {
  const TArray<AActor*>* Touching = TouchingList();
  if (!Touching) return;
  const FVector Centre = Curtains()->Location;
  FLOAT Nearest = -1.f;
  for (AActor* Actor : *Touching) {
    if (!Cast<AGloamPawn>(Actor)) continue;
    const FLOAT Squared = (Actor->Location - Centre).SizeSquared2D();
    if (Nearest < 0.f || Squared < Nearest) Nearest = Squared;
  }
  // With no pawn left the last ratio stands; OnExit sets it to 0.
  if (Nearest < 0.f) return;
  const FLOAT RadiusSquared = Square(Settings()->mRadius);
  // The opening falls with the square of the distance: with a radius of 100, a pawn at 50 gives 1
  // - 2500 / 10000 = 0.75, and one at 100 or more gives 0.
  const FLOAT Open = RadiusSquared > 0.f ? Clamp(1.f - Nearest / RadiusSquared, 0.f, 1.f) : 0.f;
  // The cloth is switched only when the opening leaves or reaches 0, so a blend isn't requested
  // again every frame.
  if (Open > 0.f && !mbClothActive) {
    BlendCloth(TRUE);
    mbClothActive = TRUE;
  } else if (Open == 0.f && mbClothActive) {
    BlendCloth(FALSE);
    mbClothActive = FALSE;
  }
  SetMeshFloat(CurtainMesh(), CURTAINS_OpenRatioParameter, Open);
}

void FCurtainsOccupiedState::OnExit() {
  // The hero's parameter and reach are cleared here as well as in the passing state's own exit, so
  // leaving this state releases him in either case.
  SetMeshInt(HeroMesh(), CURTAINS_ActiveParameter, 0);
  if (UGloamDreskHandsComponent* Hands = HandsOf(Hero())) Hands->SetCurtainReach(FALSE);
  SetMeshFloat(CurtainMesh(), CURTAINS_OpenRatioParameter, 0.f);
  BlendCloth(FALSE);
}

void FCurtainsPassingState::OnEnter() {
  AGloamPawn_Hero* Pawn = Hero();
  UGloamDreskHandsComponent* Hands = HandsOf(Pawn);
  if (Pawn && Hands) {
    const FInverseRotationMatrix ToLocal(Pawn->Rotation);
    for (INT Hand = 0; Hand < 2; ++Hand) {
      FVector World;
      // Without a hand bone the hero's own location is used, which makes the rest offset zero.
      if (!Hands->GetHandBoneLocation(Hand, World)) World = Pawn->Location;
      mRestHands[Hand] = ToLocal.TransformNormal(World - Pawn->Location);
    }
  }
  if (USkeletalMeshComponent* Mesh = CurtainMesh()) {
    mBones[0] = Mesh->MatchRefBone(FName(CURTAINS_LeftTopBone));
    mBones[1] = Mesh->MatchRefBone(FName(CURTAINS_RightTopBone));
  }
  SetMeshInt(HeroMesh(), CURTAINS_ActiveParameter, 1);
  if (Hands) Hands->SetCurtainReach(TRUE);
  SetMeshInt(HeroMesh(), CURTAINS_MirrorParameter, Ctx()->mMirrored);
}

void FCurtainsPassingState::PostUpdate(FLOAT /*_DeltaTime*/) {
  AGloamPawn_Hero* Pawn = Hero();
  USkeletalMeshComponent* Mesh = CurtainMesh();
  if (!Pawn || !Mesh) return;
  const FGloamCurtainsContext* C = Ctx();
  const UGloamCurtainsSettings* S = Settings();
  // The left hand takes the left corner, unless the hero comes from the other side.
  FVector Targets[2];
  for (INT Hand = 0; Hand < 2; ++Hand) {
    // For a mirrored hero the corners swap: hand 0 takes bone 1 and hand 1 takes bone 0.
    const INT Bone = mBones[C->mMirrored ? 1 - Hand : Hand];
    Targets[Hand] = Bone != INDEX_NONE ? Mesh->GetBoneMatrix(Bone).GetOrigin() : Curtains()->Location;
  }
  const FLOAT RadiusSquared = Square(S->mRadius), ReachSquared = Square(S->mReachRadius);
  const FLOAT Span = RadiusSquared - ReachSquared;
  // Grows from 0 at mRadius to 1 at mReachRadius, in squared distances. With 100 and 50 the span
  // is 7500, so a squared distance of 6250 gives 1 - 3750 / 7500 = 0.5. Beyond the curtain the
  // distance is negative and the clamp holds the reach at 1. Equal radii would divide by zero,
  // hence the 1.
  const FLOAT Reach = Span != 0.f ? Clamp(1.f - (C->mHeroDistance - ReachSquared) / Span, 0.f, 1.f) : 1.f;
  // At full reach the targets stay on the corners themselves; below it each hand goes only part of
  // the way from its rest position.
  if (Abs(Reach - 1.f) >= 0.0001f) {
    const FRotationMatrix ToWorld(Pawn->Rotation);
    const FLOAT HandLength = mRestHands[0].Size2D();
    // Measured from the curtain's own rotation even for a mirrored hero: his error is then near
    // 32768 units, whose sine is again close to 0.
    const FLOAT YawError = (FLOAT)Abs(WrapAxis(Pawn->Rotation.Yaw - Curtains()->Rotation.Yaw));
    // Squared, to be compared with the squared distance below. Facing straight on, with a hand
    // length of 30, mReachRadius 60 and Reach 0.5, it is (69 - 30) * 0.5 = 19.5, squared 380.25.
    const FLOAT Limit = Square(appSin(YawError * 2.f * PI / 65536.f) * HandLength + (1.15f * S->mReachRadius - HandLength) * Reach);
    for (INT Hand = 0; Hand < 2; ++Hand) {
      const FVector Rest = ToWorld.TransformNormal(mRestHands[Hand]) + Pawn->Location;
      const FVector ToBone = Targets[Hand] - Rest;
      const FLOAT Squared = ToBone.SizeSquared2D();
      // At most 1, so a hand doesn't go past its corner. The ratio is one of squares: a limit of
      // 400 against a squared distance of 1600 moves the hand a quarter of the way. A hand already
      // at its target would divide by zero and stays put.
      const FLOAT Fraction = Squared > 0.f ? Min(Limit, Squared) / Squared : 0.f;
      Targets[Hand] = Rest + ToBone * Fraction;
    }
  }
  if (UGloamDreskHandsComponent* Hands = HandsOf(Pawn)) Hands->SetCurtainHandTargets(Targets[0], Targets[1]);
  const FLOAT OffsetSquared = Square(S->mOpenOffset);
  const FLOAT Denominator = RadiusSquared + OffsetSquared;
  // The offset puts the full opening a little beyond the curtain. With a radius of 100 and an
  // offset of 20, a squared distance of 10000 gives 0, the curtain line gives 1 - 400 / 10400,
  // about 0.96, and 1 is reached 20 units past it.
  const FLOAT HeroOpen = Denominator > 0.f ? Clamp(1.f - (OffsetSquared + C->mHeroDistance) / Denominator, 0.f, 1.f) : 0.f;
  SetMeshFloat(HeroMesh(), CURTAINS_OpenRatioParameter, HeroOpen);
}

void FCurtainsPassingState::OnExit() {
  SetMeshInt(HeroMesh(), CURTAINS_ActiveParameter, 0);
  if (UGloamDreskHandsComponent* Hands = HandsOf(Hero())) Hands->SetCurtainReach(FALSE);
}

}  // namespace

// Gives the angle in degrees between the hero's facing and the gap, and the squared distance on
// the floor to the curtain line, negative when the curtain is not ahead of him. Both are 0 without
// a curtain or hero.
void AGloamCurtains::CurtainAngleAndDistance(const FGloamCurtainsContext& _Context, FLOAT& _OutAngle, FLOAT& _OutDistance) {
  const AGloamCurtains* Curtains = _Context.mCurtains;
  const AGloamPawn_Hero* Hero = _Context.mHero;
  _OutAngle = 0.f;
  _OutDistance = 0.f;
  if (!Curtains || !Hero) return;
  const FLOAT HalfWidth = Curtains->mSettings ? Curtains->mSettings->mHalfWidth : 0.f;
  const FRotator& Rest = _Context.mRestRotation;
  // Taken from the rest rotation, so for a mirrored hero the two edges A and B change places.
  const FVector Right = FRotator(Rest.Pitch, Rest.Yaw + QuarterCircle, 0).Vector();
  const FVector A = Curtains->Location + Right * HalfWidth;
  const FVector B = Curtains->Location - Right * HalfWidth;
  const FVector H = Hero->Location;
  const FVector Facing = Hero->Rotation.Vector();
  const FLOAT CrossA = Cross2D(A - H, Facing), CrossB = Cross2D(B - H, Facing);
  // Edges on opposite sides mean that the facing line cuts the gap, ahead of him or behind, and
  // the angle stays 0. Otherwise the nearer edge counts.
  if (!((CrossA < 0.f && CrossB > 0.f) || (CrossA > 0.f && CrossB < 0.f))) {
    const INT ToA = Abs(WrapAxis((A - H).Rotation().Yaw - Hero->Rotation.Yaw));
    const INT ToB = Abs(WrapAxis((B - H).Rotation().Yaw - Hero->Rotation.Yaw));
    _OutAngle = UnitsToDegrees(Min(ToA, ToB));
  }
  // The closest point of the curtain line, on the floor's plane.
  FVector Segment = B - A;
  Segment.Z = 0.f;
  FVector FromA = H - A;
  FromA.Z = 0.f;
  const FLOAT Length = Segment.SizeSquared2D();
  // T is the hero's place along the line, 0 at A and 1 at B. The clamp makes the edge itself the
  // closest point for a hero standing beside the curtain.
  const FLOAT T = Length > 0.f ? Clamp((FromA | Segment) / Length, 0.f, 1.f) : 0.f;
  _OutDistance = (FromA - Segment * T).SizeSquared2D();
  if (((Curtains->Location - H) | Facing) <= 0.f) _OutDistance = -_OutDistance;
}

void AGloamCurtains::PostBeginPlay() {
  Super::PostBeginPlay();
  InitializeCurtains();
}

void AGloamCurtains::InitializeCurtains() {
  // PostBeginPlay and every Tick call this, since the hero may not exist yet when play begins. The
  // flag is set only after settings and hero are found, so failed attempts are repeated and a
  // successful one is not.
  if (mbInitialized || !mSettings) return;
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero) return;
  mbInitialized = TRUE;
  mContext = new FGloamCurtainsContext();
  mContext->mCurtains = this;
  mContext->mHero = Hero;
  mContext->mRestRotation = Rotation;
  mStateMachine = new FGameStateMachine();
  mStateMachine->Start(FGameStateMachineDesc{&ConstructGameState<FCurtainsIdleState>, (QWORD)(UPTRINT)mContext}, this, 1024);
  RegisterGameStateMachine(CURTAINS_StateMachineName, mStateMachine);
}

UBOOL AGloamCurtains::Tick(FLOAT DeltaSeconds, ELevelTick TickType) {
  const UBOOL bTicked = Super::Tick(DeltaSeconds, TickType);
  if (!bTicked) return FALSE;
  InitializeCurtains();
  if (mStateMachine) mStateMachine->Tick(DeltaSeconds);
  return TRUE;
}

void AGloamCurtains::BeginDestroy() {
  Super::BeginDestroy();
  if (mStateMachine) {
    // The order matters: the machine leaves the registry before it is stopped and deleted, and the
    // context goes last because the states point to it.
    UnregisterGameStateMachine(mStateMachine);
    mStateMachine->Stop(FALSE);
    delete mStateMachine;
    mStateMachine = nullptr;
  }
  delete mContext;
  mContext = nullptr;
}
