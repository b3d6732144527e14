/*
 * Chooses between an animated, a motor-driven and a simulated body for a pawn, out of requests
 * held in priority slots. Pushing, popping or clearing a request selects the winner anew and steps
 * the state machine at once if the top slot is concerned; Tick steps it otherwise. The root state
 * puts the winning request into a context shared by all states and opens the child that sets up
 * stack, collision and physics. The component owns both machine and context, makes them in
 * InitializeRagdoll and takes them down in TerminateRagdoll. Hits reach single bodies by bone
 * name, outside the machine.
 */
#include "GloamRagdollComponent.h"

#include "GameStateMachineBase.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnPawn.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "ZudidStack.h"

IMPLEMENT_STRUCT(FGloamRagdollRequest, GloamGame) {
  PROPERTY(mDuration);
  PROPERTY(mLayer);
  PROPERTY(mRagdollState);
  PROPERTY(mActive);
  PROPERTY(mSpare);
}

IMPLEMENT_CLASS(UGloamRagdollComponent) {
  CONFIG(Engine);
  PROPERTY(mCurrentState, CPF_Transient);
  PROPERTY_BOOL(mbPhysicsBound, CPF_Transient);
  PROPERTY(mLastRequest, CPF_Transient);
  PROPERTY(mRequests, CPF_Transient);
  PROPERTY_BOOL(mbFinished, CPF_Transient);
  PROPERTY_INT(mRagdollFlags, CPF_Transient);
  PROPERTY_BOOL(mbInheritVelocity, CPF_Config);
}

// Shared by all components and read when a full ragdoll is entered, so a change does not reach a
// ragdoll already running.
UBOOL UGloamRagdollComponent::GRagdollCollisionNotify = TRUE;

UGloamRagdollComponent::UGloamRagdollComponent() {
  // An empty slot asks for no body of its own: a body nobody asked to change stays as it is.
  for (INT Slot = 0; Slot < NumPriorities; ++Slot) {
    // A slot's mLayer equals its index; the request methods below keep to that.
    mRequests[Slot].mLayer = (BYTE)Slot;
    mRequests[Slot].mRagdollState = RAGDOLLKIND_Default;
  }
}

namespace {

// Rigid-body channels of the mesh.
constexpr BYTE RagdollChannelHero = 4;
constexpr BYTE RagdollChannelPawn = 2;
constexpr BYTE RagdollChannelRagdoll = 3;
// A ragdoll's first moments report collisions; it is capped in speed and settles after a while.
constexpr FLOAT RagdollNotifyTime = 0.1f;
constexpr FLOAT RagdollMaxSpeed = 300.f;
constexpr FLOAT RagdollSettleDelay = 0.25f;
constexpr FLOAT RagdollSleepEnergy = 200.f;

// Relies on the machine having been started with the context as its user pointer, as
// InitializeRagdoll does. The context must therefore outlive the machine.
FGloamRagdollContext& ContextOf(const FGameState& _State) {
  return *static_cast<FGloamRagdollContext*>(_State.GetMachine().GetUserPointer());
}

// Null for an owner that is not a pawn, so callers test it before touching physics.
APawn* PawnOf(const FGloamRagdollContext& _Context) { return Cast<APawn>(_Context.Owner); }

// Indexed by body kind. Kinds 2 and 4 share a name, as do 0 and 6, so going from one to the other
// leaves the stack as it is. A kind past the table gives null.
const TCHAR* StackStateName(BYTE _Kind) {
  static const TCHAR* const Names[] = {TEXT("FullAnim"),           TEXT("Ragdoll"),        TEXT("FullMotorized"),
                                       TEXT("FullMotorizedLoose"), TEXT("FullMotorized"), TEXT("FullKinematic"),
                                       TEXT("FullAnim")};
  return _Kind < ARRAY_COUNT(Names) ? Names[_Kind] : nullptr;
}

UBOOL IsLive(const UObject* _Object) { return _Object && !_Object->IsPendingKill(); }

// Pushes the named state over the request's blend time and pops the one it replaces, unless the
// stack's top is that state already.
void SwitchStackState(FGloamRagdollContext& _Context, FName _Name) {
  USkeletalMeshComponent* Mesh = _Context.Mesh;
  UZudidStack* Stack = IsLive(Mesh) ? Mesh->ZudidStack : nullptr;
  // A stack that is missing or inactive is left alone, and so is one asked for no name.
  if (!Stack || !Stack->IsActive() || _Name.IsNone()) return;
  const FName Previous = Stack->GetTopStateName();
  if (Previous == _Name) return;
  // With no current request, -1 is passed as the blend time.
  const FLOAT BlendTime = _Context.Current ? _Context.Current->mDuration : -1.f;
  // The old state is popped only after the push has worked, so a failed push does not leave the
  // stack without it.
  if (!Stack->PushZudidState(_Name, BlendTime)) return;
  if (!Previous.IsNone()) Stack->PopZudidState(Previous, BlendTime);
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. Empty entries
// in the body list are skipped.
void ForEachBody(FGloamRagdollContext& _Context, void (*_Step)(URB_BodyInstance&)) {
  UPhysicsAssetInstance* Instance = IsLive(_Context.Mesh) ? _Context.Mesh->PhysicsAssetInstance : nullptr;
  if (!Instance) return;
  for (URB_BodyInstance* Body : Instance->Bodies) {
    if (Body) _Step(*Body);
  }
}

void WakeBodies(FGloamRagdollContext& _Context) {
  ForEachBody(_Context, [](URB_BodyInstance& _Body) { _Body.WakeUp(); });
}

void SleepBodies(FGloamRagdollContext& _Context) {
  ForEachBody(_Context, [](URB_BodyInstance& _Body) {
    // Velocities are cleared before sleep, so a later wake-up starts from rest.
    _Body.SetVelocities(FVector(), FVector());
    _Body.PutToSleep();
  });
}

// Both flags change together: a simulated body must not leave its upright cylinder blocking
// others.
void SetCylinderCollision(FGloamRagdollContext& _Context, UBOOL _bOn) {
  if (UPrimitiveComponent* Cylinder = _Context.Collision) {
    Cylinder->CollideActors = _bOn ? 1 : 0;
    Cylinder->BlockActors = _bOn ? 1 : 0;
  }
}

// The animated body of kinds 0, 5 and 6: the cylinder carries the pawn again.
void EnterAnimated(FGloamRagdollContext& _Context) {
  APawn* Pawn = PawnOf(_Context);
  USkeletalMeshComponent* Mesh = _Context.Mesh;
  if (!Pawn || !Mesh) return;
  // Undoes what EnterSimulated did, where the mesh had become the pawn's collision.
  if (_Context.Collision) Pawn->CollisionComponent = _Context.Collision;
  Mesh->RBChannel = Pawn->IsA(AGloamPawn_Hero::StaticClass()) ? RagdollChannelHero : RagdollChannelPawn;
  SetCylinderCollision(_Context, TRUE);
  Mesh->bNotifyRigidBodyCollision = 0;
  // A pawn coming out of rigid-body physics falls until it lands; other physics modes are kept.
  if (Pawn->Physics == PHYS_RigidBody) Pawn->SetPhysics(PHYS_Falling);
}

// The simulated body of kinds 1 to 3: the pawn follows its mesh's bodies.
void EnterSimulated(FGloamRagdollContext& _Context, UBOOL _bNotify, UBOOL _bInheritVelocity) {
  APawn* Pawn = PawnOf(_Context);
  USkeletalMeshComponent* Mesh = _Context.Mesh;
  if (!Pawn || !Mesh) return;
  // Rigid-body physics starts afresh.
  if (Pawn->Physics == PHYS_RigidBody) Pawn->SetPhysics(PHYS_Falling);
  Mesh->RBChannel = RagdollChannelRagdoll;
  // From here on the pawn collides with its bodies, which is why the cylinder is switched off
  // next.
  Pawn->CollisionComponent = Mesh;
  SetCylinderCollision(_Context, FALSE);
  // Read before the change of physics, so the bodies get the speed the pawn had when it let go.
  const FVector Velocity = Pawn->Velocity;
  Pawn->SetPhysics(PHYS_RigidBody);
  if (_bInheritVelocity) {
    UPhysicsAssetInstance* Instance = Mesh->PhysicsAssetInstance;
    if (Instance) {
      for (URB_BodyInstance* Body : Instance->Bodies) {
        // Bodies take on the pawn's speed but start without spin.
        if (Body && Body->IsRigidDynamic()) Body->SetVelocities(Velocity, FVector());
      }
    }
  }
  Mesh->bNotifyRigidBodyCollision = _bNotify ? 1 : 0;
  // Waking comes last, once channel, physics and velocities are set.
  WakeBodies(_Context);
}

// -- States ----------------------------------------------------------------------------------------

class FRagdollBodyState : public FGameState {
public:
  FRagdollBodyState(FGameStateMachine& _Machine, BYTE _Kind) : FGameState(_Machine), mKind(_Kind) {}
  // Whether the root may move the body on to a request of the kind.
  virtual UBOOL AllowsChange(BYTE /*_Kind*/) const { return TRUE; }

protected:
  void EnterStack() {
    FGloamRagdollContext& Context = ContextOf(*this);
    SwitchStackState(Context, FName(StackStateName(mKind)));
  }
  // Publishes the kind that GetCurrentBodyKind reports.
  void StoreKind() { ContextOf(*this).CurrentKind = mKind; }
  BYTE mKind;
};

// The animated body of kinds 0, 5 and 6. Entry sets up the stack and the cylinder, and there is
// nothing to update afterwards.
class FRagdollAnimatedState : public FRagdollBodyState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  // The root packs the kind shifted left by two, and this shift undoes it: kind 5 arrives as 20
  // and becomes 5 again.
  FRagdollAnimatedState(FGameStateMachine& _Machine, QWORD _Context) : FRagdollBodyState(_Machine, (BYTE)(_Context >> 2)) {}
  void OnEnter() override {
    EnterStack();
    FGloamRagdollContext& Context = ContextOf(*this);
    EnterAnimated(Context);
    // Kind 6 starts like the others, then gives up the cylinder and physics, so the pawn neither
    // blocks nor moves by itself.
    if (mKind == 6) {
      SetCylinderCollision(Context, FALSE);
      if (APawn* Pawn = PawnOf(Context)) Pawn->SetPhysics(PHYS_None);
    }
    StoreKind();
  }
};

// The fully simulated body. Entry lets the bodies go, Update limits and settles them, and exit
// puts them to sleep.
class FRagdollFullState : public FRagdollBodyState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FRagdollFullState(FGameStateMachine& _Machine, QWORD) : FRagdollBodyState(_Machine, RAGDOLLKIND_Ragdoll) {}
  void OnEnter() override {
    EnterStack();
    FGloamRagdollContext& Context = ContextOf(*this);
    EnterSimulated(Context, UGloamRagdollComponent::GRagdollCollisionNotify,
                   Context.Component && Context.Component->mbInheritVelocity);
    StoreKind();
  }
  void Update(FLOAT _DeltaTime) override;
  void OnExit() override {
    FGloamRagdollContext& Context = ContextOf(*this);
    AActor* Owner = Context.Owner;
    // With the owner being destroyed or the mesh gone, the bodies are left as they are.
    if (!Owner || Owner->IsPendingKillActor() || !Context.Mesh) return;
    SleepBodies(Context);
  }

  FLOAT mElapsed = 0.f;
};

// Works by time since entry: collision reports end first, the speed cap runs throughout, and
// settling may begin only after its delay.
void FRagdollFullState::Update(FLOAT _DeltaTime) {
  FGloamRagdollContext& Context = ContextOf(*this);
  const FLOAT Before = mElapsed;
  mElapsed += _DeltaTime;
  // Tests for the step that crosses the limit, so the flag is cleared once: from 0.09 a step of
  // 0.02 reaches 0.11 and does it, and later steps leave it alone.
  if (Before < RagdollNotifyTime && mElapsed >= RagdollNotifyTime && Context.Mesh) Context.Mesh->bNotifyRigidBodyCollision = 0;
  UPhysicsAssetInstance* Instance = IsLive(Context.Mesh) ? Context.Mesh->PhysicsAssetInstance : nullptr;
  if (!Instance || Instance->Bodies.Num() == 0) return;
  URB_BodyInstance* Root = Instance->Bodies[0];
  // Only the first body is capped; the others are left to the simulation.
  if (Root && Root->IsRigidDynamic() && !Root->bFixed) {
    const FVector Velocity = Root->GetLinearVelocity();
    if (Velocity.SizeSquared() > RagdollMaxSpeed * RagdollMaxSpeed) {
      // A speed of 600 becomes 300 in the same direction, and the spin is kept.
      Root->SetVelocities(Velocity.SafeNormal() * RagdollMaxSpeed, Root->GetAngularVelocity());
    }
  }
  // The delay gives a body that starts from rest time to get moving. If the first body already
  // sleeps there is nothing left to settle.
  if (mElapsed < RagdollSettleDelay || !Root || !Root->IsAwake()) return;
  for (URB_BodyInstance* Body : Instance->Bodies) {
    if (!Body || !Body->IsRigidDynamic() || Body->bFixed) continue;
    // Per unit of mass: the bodies' inertia is taken as their mass about every axis.
    const FLOAT Energy = 0.5f * (Body->GetAngularVelocity().SizeSquared() + Body->GetLinearVelocity().SizeSquared());
    // Moving at 20 without spin gives 0.5 * 400 = 200, which may sleep; 21 gives 220.5. One body
    // above the limit keeps the whole ragdoll awake.
    if (Energy > RagdollSleepEnergy) return;
  }
  SleepBodies(Context);
}

class FRagdollBlendBackState;

// The motor-driven body of kinds 2 to 4. It gives way to other kinds through the root, but goes
// back to full animation by its own transition, which blends first.
class FRagdollMotorizedState : public FRagdollBodyState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FRagdollMotorizedState(FGameStateMachine& _Machine, QWORD _Context) : FRagdollBodyState(_Machine, (BYTE)(_Context >> 2)) {}
  void OnEnter() override;
  void OnExit() override {
    FGloamRagdollContext& Context = ContextOf(*this);
    // If full animation comes next, the driver is kept for the blend-back state, which deletes it
    // on its own exit. For any other kind it goes now.
    if (mKind == 4 && Context.Current && Context.Current->mRagdollState != RAGDOLLKIND_FullAnim) {
      delete Context.MotorDriver;
      Context.MotorDriver = nullptr;
    }
  }
  // Refusing here keeps the root from opening the animated state directly and skipping the blend.
  UBOOL AllowsChange(BYTE _Kind) const override { return _Kind != RAGDOLLKIND_FullAnim; }
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

// No body of its own: reached after a blend back or at shutdown. Since it is not a body state, it
// does not hold up the root's next change.
class FRagdollOffState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FRagdollOffState(FGameStateMachine& _Machine, QWORD) : FGameState(_Machine) {}
  void OnEnter() override { ContextOf(*this).CurrentKind = RAGDOLLKIND_Default; }
};

// Waits for the stack to finish blending to full animation. It refuses all changes until then, so
// a new request takes effect only after the blend.
class FRagdollBlendBackState : public FRagdollBodyState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FRagdollBlendBackState(FGameStateMachine& _Machine, QWORD) : FRagdollBodyState(_Machine, RAGDOLLKIND_FullAnim) {}
  void OnEnter() override {
    FGloamRagdollContext& Context = ContextOf(*this);
    // The bodies must be at rest before the animation takes over.
    SleepBodies(Context);
    SwitchStackState(Context, FName(TEXT("FullAnim")));
  }
  UBOOL AllowsChange(BYTE) const override { return FALSE; }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    FGloamRagdollContext& Context = ContextOf(*this);
    UZudidStack* Stack = IsLive(Context.Mesh) ? Context.Mesh->ZudidStack : nullptr;
    if (Stack && Context.Current) {
      // Written again on each check, so a request with a new duration changes a blend that is
      // under way.
      if (FZudidStackEntry* Top = Stack->GetTopEntry()) Top->BlendTime = Context.Current->mDuration;
      // Stays here while the stack blends. Without a stack or a request it moves on at once.
      if (Stack->IsBlending()) return;
    }
    // With the off state in place nothing refuses any more, so the root can open the animated
    // state for the waiting request.
    _Out = FGameStateTransition::Replace(&ConstructGameState<FRagdollOffState>);
  }
  void OnExit() override {
    FGloamRagdollContext& Context = ContextOf(*this);
    // Kinds 2 and 3 make no driver; deleting null does nothing.
    delete Context.MotorDriver;
    Context.MotorDriver = nullptr;
  }
};

void FRagdollMotorizedState::OnEnter() {
  EnterStack();
  FGloamRagdollContext& Context = ContextOf(*this);
  APawn* Pawn = PawnOf(Context);
  if (Pawn && Context.Mesh) {
    if (mKind == 4) {
      // On its feet: the cylinder keeps carrying it while the motors follow the animation.
      EnterAnimated(Context);
      // EnterAnimated may have left the pawn falling, so it is put back to walking unless it is
      // already walking or being moved by interpolation.
      if (Pawn->Physics != PHYS_Walking && Pawn->Physics != PHYS_Interpolating) Pawn->SetPhysics(PHYS_Walking);
      WakeBodies(Context);
      // Checked because a driver may still be held from before.
      if (!Context.MotorDriver) Context.MotorDriver = new FGloamRagdollMotorDriver{Context.Mesh};
    } else {
      // Unlike a full ragdoll, this reports no collisions and takes on the pawn's velocity
      // whatever the configuration says.
      EnterSimulated(Context, FALSE, TRUE);
    }
  }
  StoreKind();
}

// Looks out for full animation alone; changes to other kinds come from the root.
void FRagdollMotorizedState::CheckTransition(FGameStateTransition& _Out, FLOAT) {
  const FGloamRagdollContext& Context = ContextOf(*this);
  if (Context.Current && Context.Current->mRagdollState == RAGDOLLKIND_FullAnim) {
    _Out = FGameStateTransition::Replace(&ConstructGameState<FRagdollBlendBackState>);
  }
}

// The mesh's own default force-control state.
class FRagdollDefaultState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FRagdollDefaultState(FGameStateMachine& _Machine, QWORD) : FGameState(_Machine) {}
  void OnEnter() override {
    FGloamRagdollContext& Context = ContextOf(*this);
    USkeletalMeshComponent* Mesh = Context.Mesh;
    if (!IsLive(Mesh) || !Mesh->ZudidStack || !Mesh->ZudidStack->IsActive()) return;
    // A mesh component without an asset has no default state to name, but still gets its cylinder
    // back below.
    if (Mesh->SkeletalMesh) SwitchStackState(Context, Mesh->SkeletalMesh->DefaultZudidStateName);
    EnterAnimated(Context);
  }
};

// The bottom of the machine. Update brings the context up to date with the pawn and the requests,
// and CheckTransition opens a child when the wanted kind differs from the last one opened.
class FRagdollRootState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FRagdollRootState(FGameStateMachine& _Machine, QWORD) : FGameState(_Machine) {}
  void OnEnter() override { mLastKind = RAGDOLLKIND_Default; }
  void Update(FLOAT) override {
    FGloamRagdollContext& Context = ContextOf(*this);
    UGloamRagdollComponent* Component = Context.Component;
    // A pawn's mesh and cylinder may come after its start of play (its skinning makes them).
    if (APawn* Pawn = PawnOf(Context)) {
      // Only a missing or dying mesh is replaced, so a live one set through SetMeshes stays.
      if (!IsLive(Context.Mesh)) Context.Mesh = Pawn->Mesh;
      if (!IsLive(Context.Collision)) Context.Collision = Pawn->CylinderComponent;
    }
    const INT Slot = Component ? Component->GetHighestActiveSlot() : INDEX_NONE;
    // With no active slot this points at slot 0, so it is null only when the context has no
    // request array. IsMachineIdle relies on this.
    Context.Current = Context.Requests ? &Context.Requests[Slot == INDEX_NONE ? 0 : Slot] : nullptr;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("Ragdoll: last kind %d, body kind %d"), (INT)mLastKind, ContextOf(*this).CurrentKind));
  }

  // The kind a child was last opened for, not necessarily the one asked for now.
  BYTE mLastKind = RAGDOLLKIND_Default;
};

// Whether the mesh, its force-control stack and the cylinder are there and the stack is ready.
// With _bPrepare, a mesh whose bodies are not in the world's scene yet joins it first.
UBOOL IsBodyReady(FGloamRagdollContext& _Context, UBOOL _bPrepare) {
  USkeletalMeshComponent* Mesh = _Context.Mesh;
  if (!IsLive(Mesh) || !IsLive(_Context.Collision)) return FALSE;
  // Made only once a body change is asked for: bodies in the scene stand in others' way.
  if (_bPrepare && Mesh->PhysicsAsset && !Mesh->bPhysicsSceneLinked && Mesh->IsAttached()) {
    Mesh->InitComponentRBPhys(FALSE);
    // Updated after the bodies are made, so the test below sees the stack in its new state.
    Mesh->UpdateZudidStack();
  }
  // Read here and not earlier, because the preparation above may have changed it.
  UZudidStack* Stack = Mesh->ZudidStack;
  return IsLive(Stack) && Stack->IsActive();
}

// The order matters: shutdown overrides everything, then the body must be ready, and only then is
// a different kind considered.
void FRagdollRootState::CheckTransition(FGameStateTransition& _Out, FLOAT) {
  FGloamRagdollContext& Context = ContextOf(*this);
  FGameState* Child = GetChild();
  if (Context.bShutdown) {
    // Opens the off state once; with it already open there is nothing to do.
    if (!Child || Child->GetStateTypeId() != FRagdollOffState::StaticStateTypeId()) {
      _Out = FGameStateTransition::OpenChild(&ConstructGameState<FRagdollOffState>);
    }
    return;
  }
  // Worked out before the readiness test, so that bodies are put into the scene only when another
  // kind is wanted.
  const UBOOL bChange = Context.Current && Context.Current->mRagdollState != mLastKind;
  if (!IsBodyReady(Context, bChange)) {
    // The body went away: fall back to the default state once. Resetting the last kind also makes
    // the root take up the request again when the body returns.
    if (mLastKind != RAGDOLLKIND_Default) {
      mLastKind = RAGDOLLKIND_Default;
      _Out = FGameStateTransition::OpenChild(&ConstructGameState<FRagdollDefaultState>);
    }
    return;
  }
  if (!Context.Current) return;
  const BYTE Kind = Context.Current->mRagdollState;
  // A new winner with the same kind, for instance from another slot, does not restart the body.
  if (Kind == mLastKind) return;
  const FGameStateMachine& Machine = GetMachine();
  // Looks at the child and all states above it. A refusal leaves mLastKind as it was, so the same
  // change is tried again on the next step.
  for (FGameState* State = Child; State; State = Machine.GetStateAbove(State)) {
    const INT Type = State->GetStateTypeId();
    const UBOOL bBody = Type == FRagdollAnimatedState::StaticStateTypeId() || Type == FRagdollFullState::StaticStateTypeId() ||
                        Type == FRagdollMotorizedState::StaticStateTypeId() ||
                        Type == FRagdollBlendBackState::StaticStateTypeId();
    // The cast holds only for the types tested above; a new state derived from FRagdollBodyState
    // has to be added to that list.
    if (bBody && !static_cast<FRagdollBodyState*>(State)->AllowsChange(Kind)) return;
  }
  // Recorded only once nothing has refused, otherwise the change would be taken as done and
  // dropped.
  mLastKind = Kind;
  // Must match the shift in the state constructors: kind 4 travels as 16.
  const QWORD KindWord = (QWORD)Kind << 2;
  switch (Kind) {
    case 0:
    case 5:
    case 6: _Out = FGameStateTransition::OpenChild(&ConstructGameState<FRagdollAnimatedState>, KindWord); break;
    case 1: _Out = FGameStateTransition::OpenChild(&ConstructGameState<FRagdollFullState>); break;
    case 2:
    case 3:
    case 4: _Out = FGameStateTransition::OpenChild(&ConstructGameState<FRagdollMotorizedState>, KindWord); break;
    // Kinds above 6 end up in the mesh's own default state.
    default: _Out = FGameStateTransition::OpenChild(&ConstructGameState<FRagdollDefaultState>); break;
  }
}

}  // namespace

// -- Requests --------------------------------------------------------------------------------------

INT UGloamRagdollComponent::GetHighestActiveSlot() const {
  // Searched from the top, so a higher slot outranks a lower one whenever it was pushed.
  for (INT Slot = NumPriorities - 1; Slot >= 0; --Slot) {
    if (mRequests[Slot].mActive) return Slot;
  }
  return INDEX_NONE;
}

// With no active request the tag of slot 0 is returned.
BYTE UGloamRagdollComponent::GetCurrentRagdollTag() const {
  const INT Slot = GetHighestActiveSlot();
  return mRequests[Slot == INDEX_NONE ? 0 : Slot].mSpare;
}

// Reports the kind the states last stored, which lags behind the winning request while a change is
// held up.
INT UGloamRagdollComponent::GetCurrentBodyKind() const {
  return mRagdollContext ? mRagdollContext->CurrentKind : RAGDOLLKIND_Default;
}

// Works out the winner from the slots afresh, so it must follow every change to them. With no
// active slot the default state is stored.
void UGloamRagdollComponent::SelectState() {
  FGloamRagdollState Winner;
  const INT Slot = GetHighestActiveSlot();
  if (Slot != INDEX_NONE) {
    Winner.State = mRequests[Slot].mRagdollState;
    Winner.Priority = (BYTE)Slot;
  }
  mCurrentState = Winner;
  mbPhysicsBound = Winner.State != GLOAMPAWN_NoRagdollState;
}

void UGloamRagdollComponent::PushRagdollRequest(const FGloamRagdollRequest& _Request) {
  const INT Slot = Min<INT>(_Request.mLayer, NumPriorities - 1);
  // Taken before the slot is written. It is -1 when nothing is active, so a first push always
  // steps the machine.
  const INT Top = GetHighestActiveSlot();
  FGloamRagdollRequest& Held = mRequests[Slot];
  Held = _Request;
  // Layer and active flag are set here whatever the request carried, so a layer past the last slot
  // ends up in the last one.
  Held.mLayer = (BYTE)Slot;
  Held.mActive = 1;
  SelectState();
  // A push below the top cannot change the winner: slot 1 under an active slot 2 just waits.
  if (Slot >= Top) UpdateMachine(0.f);
}

// Only switches the request off; its contents stay in the slot. Use ClearRagdollRequest to empty
// it.
void UGloamRagdollComponent::PopRagdollRequest(BYTE _Slot) {
  const INT Slot = Min<INT>(_Slot, NumPriorities - 1);
  // Must be asked before the slot is switched off, or the top would already be the next one down.
  const UBOOL bWasTop = GetHighestActiveSlot() == Slot;
  mRequests[Slot].mActive = 0;
  SelectState();
  if (bWasTop) UpdateMachine(0.f);
}

void UGloamRagdollComponent::ClearRagdollRequest(BYTE _Layer) {
  const INT Slot = Min<INT>(_Layer, NumPriorities - 1);
  const UBOOL bWasTop = GetHighestActiveSlot() == Slot;
  // Brings the slot back to what the constructor made of it. This matters for slot 0, which the
  // root reads when nothing is active.
  mRequests[Slot] = FGloamRagdollRequest();
  mRequests[Slot].mLayer = (BYTE)Slot;
  mRequests[Slot].mRagdollState = RAGDOLLKIND_Default;
  SelectState();
  if (bWasTop) UpdateMachine(0.f);
}

void UGloamRagdollComponent::SetRagdollState(const FGloamRagdollState& _State) {
  const INT Slot = Min<INT>(_State.Priority, NumPriorities - 1);
  // Asking for no state means giving up the slot.
  if (_State.State == GLOAMPAWN_NoRagdollState) {
    ClearRagdollRequest((BYTE)Slot);
    return;
  }
  // Starts from what the slot holds, so the blend duration and the other fields survive a change
  // of state.
  FGloamRagdollRequest Request = mRequests[Slot];
  Request.mLayer = (BYTE)Slot;
  Request.mRagdollState = _State.State;
  PushRagdollRequest(Request);
}

// Lasts until the next SelectState, which works the flag out again from the winner.
void UGloamRagdollComponent::ReleasePhysicsBinding() { mbPhysicsBound = FALSE; }

// Records the three numbers; slots and machine are not touched.
void UGloamRagdollComponent::Request(INT _A, INT _B, INT _C) {
  mLastRequest[0] = _A;
  mLastRequest[1] = _B;
  mLastRequest[2] = _C;
}

void UGloamRagdollComponent::SetMeshes(USkeletalMeshComponent* _Mesh, UPrimitiveComponent* _Collision) {
  // Before InitializeRagdoll there is no context to hold the meshes, so such a call has no effect.
  if (!mRagdollContext) return;
  mRagdollContext->Mesh = _Mesh;
  mRagdollContext->Collision = _Collision;
}

// Takes the top slot, so it outranks everything. The requests below stay and come back into force
// once InitializeRagdoll frees that slot.
void UGloamRagdollComponent::ForceOff() {
  FGloamRagdollRequest Off;
  Off.mLayer = NumPriorities - 1;
  Off.mRagdollState = RAGDOLLKIND_Default;
  Off.mActive = 1;
  mRequests[NumPriorities - 1] = Off;
  SelectState();
  UpdateMachine(0.f);
}

// -- The machine -----------------------------------------------------------------------------------

void UGloamRagdollComponent::InitializeRagdoll() {
  // A second call skips the building and only frees the top slot, which lifts an earlier ForceOff.
  if (!mRagdollHSM) {
    APawn* Pawn = Cast<APawn>(GetOwner() ? GetOwner() : Cast<AActor>(GetOuter()));
    mRagdollContext = new FGloamRagdollContext();
    // Without an owner the outer object stands in, if it is an actor.
    mRagdollContext->Owner = GetOwner() ? GetOwner() : Cast<AActor>(GetOuter());
    mRagdollContext->Mesh = Pawn ? Pawn->Mesh : nullptr;
    mRagdollContext->Collision = Pawn ? (UPrimitiveComponent*)Pawn->CylinderComponent : nullptr;
    mRagdollContext->Component = this;
    // Points into the component's own array, so the context must not outlive the component.
    mRagdollContext->Requests = mRequests;
    mRagdollHSM = new FGameStateMachine();
    mbMachineSettled = FALSE;
    // The context has to be filled by now, as the states reach it as soon as they are entered.
    mRagdollHSM->Start(FGameStateMachineDesc{&ConstructGameState<FRagdollRootState>}, mRagdollContext, 1024);
    RegisterGameStateMachine(TEXT("Ragdoll HSM"), mRagdollHSM);
  }
  const UBOOL bWasTop = GetHighestActiveSlot() == NumPriorities - 1;
  mRequests[NumPriorities - 1].mActive = 0;
  SelectState();
  if (bWasTop) UpdateMachine(0.f);
}

// Any step may move the machine, so the settled mark is dropped first. Request changes pass 0
// seconds, which lets transitions happen without time going by.
void UGloamRagdollComponent::UpdateMachine(FLOAT _DeltaSeconds) {
  mbMachineSettled = FALSE;
  if (mRagdollHSM && mRagdollHSM->IsStarted()) mRagdollHSM->Tick(_DeltaSeconds);
}

void UGloamRagdollComponent::TerminateRagdoll() {
  // Makes a repeated call harmless, as BeginDestroy may follow an earlier termination.
  if (!mRagdollHSM) return;
  mRagdollContext->bShutdown = TRUE;
  // This step lets the root leave the body states in an orderly way, while context and mesh are
  // still there.
  UpdateMachine(0.f);
  delete mRagdollContext->MotorDriver;
  // Set to null so that a state leaving during Stop does not delete the driver again.
  mRagdollContext->MotorDriver = nullptr;
  UnregisterGameStateMachine(mRagdollHSM);
  mRagdollHSM->Stop(TRUE);
  // The machine goes before the context, because its states read the context up to their end.
  delete mRagdollHSM;
  mRagdollHSM = nullptr;
  delete mRagdollContext;
  mRagdollContext = nullptr;
}

// Attaching again also frees the top slot, through InitializeRagdoll.
void UGloamRagdollComponent::Attach() {
  Super::Attach();
  InitializeRagdoll();
}

// Tells whether a step may be skipped. The cheap tests on requests and meshes are made on every
// call; the look into the machine is skipped once it has been found settled.
UBOOL UGloamRagdollComponent::IsMachineIdle() const {
  const FGloamRagdollContext* Context = mRagdollContext;
  if (!Context) return FALSE;
  // No request: the root points at slot 0, which holds no body kind.
  if (GetHighestActiveSlot() != INDEX_NONE || mRequests[0].mRagdollState != RAGDOLLKIND_Default ||
      Context->Current != &mRequests[0]) {
    return FALSE;
  }
  // The root still looks for a pawn's mesh and cylinder until its skinning has made them.
  if (!IsLive(Context->Mesh) || !IsLive(Context->Collision)) return FALSE;
  // The stored mark is enough, because UpdateMachine drops it whenever the machine steps.
  return mbMachineSettled || IsMachineSettled();
}

// Settled means a started machine with no shutdown pending, whose root last opened no body kind.
UBOOL UGloamRagdollComponent::IsMachineSettled() const {
  const FGloamRagdollContext* Context = mRagdollContext;
  if (!mRagdollHSM || !mRagdollHSM->IsStarted() || !Context || Context->bShutdown) return FALSE;
  const FGameState* Root = mRagdollHSM->GetRootState();
  if (!Root || Root->GetStateTypeId() != FRagdollRootState::StaticStateTypeId() ||
      static_cast<const FRagdollRootState*>(Root)->mLastKind != RAGDOLLKIND_Default) {
    return FALSE;
  }
  // Two arrangements count: the root alone, or the default state directly on top of it. Anything
  // else may still have work to do.
  const FGameState* Top = mRagdollHSM->GetTopState();
  return Top == Root ||
         (Top->GetStateTypeId() == FRagdollDefaultState::StaticStateTypeId() && mRagdollHSM->GetStateBelow(Top) == Root);
}

void UGloamRagdollComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  // Settled with nothing asked of it, its machine's step would leave everything as it is. What
  // the machine's own states show is looked at again only after it has moved.
  if (IsMachineIdle()) {
    // From now on IsMachineIdle need not look through the states, until the next UpdateMachine.
    mbMachineSettled = TRUE;
    return;
  }
  UpdateMachine(_DeltaSeconds);
}

void UGloamRagdollComponent::BeginDestroy() {
  // The machine is taken down while the component is still whole, before the base class begins its
  // own destruction.
  TerminateRagdoll();
  Super::BeginDestroy();
}

// -- The bodies ------------------------------------------------------------------------------------

USkeletalMeshComponent* UGloamRagdollComponent::GetOwnerMesh() const {
  APawn* Pawn = Cast<APawn>(GetOwner() ? GetOwner() : Cast<AActor>(GetOuter()));
  // Read from the pawn each time, so a mesh replaced later is found without telling this
  // component.
  if (Pawn) return Pawn->Mesh;
  // An owner that is no pawn names its mesh itself (SetMeshes).
  return mRagdollContext ? mRagdollContext->Mesh : nullptr;
}

UPhysicsAssetInstance* UGloamRagdollComponent::GetPhysicsAssetInstance() const {
  USkeletalMeshComponent* Mesh = GetOwnerMesh();
  return Mesh ? Mesh->PhysicsAssetInstance : nullptr;
}

URB_BodyInstance* UGloamRagdollComponent::FindBoneBody(FName _Bone) const {
  USkeletalMeshComponent* Mesh = GetOwnerMesh();
  if (!Mesh || !Mesh->PhysicsAsset || !Mesh->PhysicsAssetInstance) return nullptr;
  // The asset's body index is also the index into the instance's list. An unknown bone fails the
  // range test below and gives null.
  const INT Index = Mesh->PhysicsAsset->FindBodyIndex(_Bone);
  const TArray<URB_BodyInstance*>& Bodies = Mesh->PhysicsAssetInstance->Bodies;
  return Bodies.IsValidIndex(Index) ? Bodies[Index] : nullptr;
}

void UGloamRagdollComponent::ApplyHit(const FGloamHitDescription& _Hit) {
  // Counts the hit even if its bone has no body to push.
  ++mHitsTaken;
  AddForceAtBone(_Hit.BoneName, _Hit.HitLocation, _Hit.HitDirection * _Hit.Impulse);
}

// Without a body for the bone nothing happens; the other bone methods below behave the same way.
void UGloamRagdollComponent::AddForceAtBone(FName _Bone, const FVector& _Location, const FVector& _Force) {
  if (URB_BodyInstance* Body = FindBoneBody(_Bone)) Body->AddForceAtPosition(_Force, _Location);
}

void UGloamRagdollComponent::AddTorqueToBone(FName _Bone, const FVector& _Torque) {
  // The value is added straight to the angular velocity, so the body's mass and inertia play no
  // part.
  if (URB_BodyInstance* Body = FindBoneBody(_Bone)) Body->AddAngularVelocity(_Torque);
}

namespace {
// A velocity change at a point: the linear change and the turn it gives about the body's centre.
void AddVelocityChangeAt(URB_BodyInstance& _Body, const FVector& _Delta, const FVector& _Location) {
  const FVector Arm = _Location - _Body.GetGlobalPose().GetOrigin();
  // The operator ^ is the cross product. An arm of (10, 0, 0) and a change of (0, 100, 0) give (0,
  // 0, 1000), scaled to 0.1 of spin about Z; the linear change is applied in full.
  _Body.SetVelocities(_Body.GetLinearVelocity() + _Delta, _Body.GetAngularVelocity() + (Arm ^ _Delta) * 0.0001f);
  _Body.WakeUp();
}
}  // namespace

// The impulse is used as a change of velocity, so heavy and light bodies gain the same speed.
void UGloamRagdollComponent::ApplyBoneImpulse(FName _Bone, const FVector& _Impulse, const FVector& _Location) {
  if (URB_BodyInstance* Body = FindBoneBody(_Bone)) AddVelocityChangeAt(*Body, _Impulse, _Location);
}

void UGloamRagdollComponent::SetBoneVelocityChange(FName _Bone, const FVector& _Delta) {
  if (URB_BodyInstance* Body = FindBoneBody(_Bone)) {
    // Added to the present velocity, not put in its place; the spin is kept.
    Body->SetVelocities(Body->GetLinearVelocity() + _Delta, Body->GetAngularVelocity());
    Body->WakeUp();
  }
}

// Hit types 0x1 and 0x2 push the hit bone alone, while bit 17 pushes all bodies outwards. A hit
// with both kinds is treated as the first, and one with neither does nothing.
void UGloamRagdollComponent::ApplyDamageImpulse(const FGloamHitDescription& _Damage) {
  const FLOAT Magnitude = _Damage.Impulse;
  if (Magnitude <= 0.f) return;
  const DWORD Kinds = _Damage.GetHitTypes();
  if (Kinds & 0x3u) {
    if (URB_BodyInstance* Body = FindBoneBody(_Damage.BoneName)) {
      AddVelocityChangeAt(*Body, _Damage.HitDirection * Magnitude, _Damage.HitLocation);
    }
  } else if (Kinds & (1u << 17)) {
    UPhysicsAssetInstance* Instance = GetPhysicsAssetInstance();
    // The push spreads from the instigator if there is one, otherwise from the point of the hit.
    const FVector From = _Damage.mInstigator ? _Damage.mInstigator->Location : _Damage.HitLocation;
    if (!Instance) return;
    for (URB_BodyInstance* Body : Instance->Bodies) {
      if (!Body) continue;
      const FVector Direction = (Body->GetGlobalPose().GetOrigin() - From).SafeNormal();
      // Each body gets the full magnitude however far away it is. The spin is measured from the
      // hit location, even when the direction comes from the instigator.
      AddVelocityChangeAt(*Body, Direction * Magnitude, _Damage.HitLocation);
    }
  }
}
