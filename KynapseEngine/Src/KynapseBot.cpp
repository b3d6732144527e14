/*
 * Joins a game pawn to the kit's bot: it feeds the pawn's pose and speed into the kit body, builds
 * the brain that finds and follows paths, and drives the current agent. OnInitialize reads the
 * pawn from the body's user data, opens the channels, sizes the body and then calls BuildBrain,
 * which needs a pathdata family, bot data and a loaded database. After that, SyncWithPawn
 * refreshes the inputs and GetCurrentTargetPosition runs the agent. Release undoes this in the
 * order agent, brain, base bot. Engine lengths are centimetres and kit lengths metres, hence the
 * factor 0.01.
 */
#include "KynapseBot.h"

#include <cmath>

#include "KyWorld.h"
#include "KynapseAgents.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "KynapseKitModifiers.h"
#include "KynapseModifiers.h"
#include "UnPawn.h"
#include "UnPrimitiveComponent.h"
#include "UnStringConv.h"

namespace {

Ky::Object* MakeKynapseBot() { return new KynapseBot(); }
Ky::Object* MakeNoPathNodeUpdateForDummies() { return new NoPathNodeUpdateForDummiesModifier(); }

// The kit's registry names the module's classes before the kit starts.
const Ky::ClassRegistration KynapseBotRegistration(Ky::ClassKind::BotController, "KynapseBot", &MakeKynapseBot,
                                                    Ky::Bot::StaticClass());
// This static registration lets the kit know the modifier by its class name, and its Info is what
// StaticClass returns.
const Ky::ClassRegistration NoPathNodeUpdateRegistration(Ky::ClassKind::Modifier, "NoPathNodeUpdateForDummiesModifier",
                                                         &MakeNoPathNodeUpdateForDummies);

const char* const ComputePathTaskName = "PathFinder::ComputePath";
const char* const FollowPathTaskName = "PathFinder::FollowPath";
const char* const AvoidSphereConstraintName = "GloamPlayerConstraint_AvoidSphere";

// Brain parameter and the turn-rate channel's setting and value: the kit's own tuning.
constexpr float BrainParameter = 10.f;
constexpr float TurnRateSetting = 45.f;
constexpr float TurnRateValue = 60.f;

void SetKyAvoidRadius(Ky::Constraint* _Constraint, FLOAT _Radius) {
  // Null or a constraint of another class is passed over, so callers need not check what the
  // registry created.
  if (auto* AvoidSphere = dynamic_cast<KynapseAvoidSphereConstraint*>(_Constraint)) AvoidSphere->AvoidRadius = _Radius;
}

UBOOL AskGame(TMulticastHook<bool(const APawn*)>& _Hook, const APawn* _Pawn) {
  // Without a pawn no listener is asked and the answer is no.
  return _Pawn && _Hook.BroadcastUntilHandled(_Pawn);
}

}  // namespace

TMulticastHook<bool(const APawn*)> KynapseBot::OnIsGamePawn;
TMulticastHook<bool(const APawn*)> KynapseBot::OnIsDirectWayForced;
TMulticastHook<bool(const APawn*)> KynapseBot::OnIsAvoidanceEnabled;

Ky::World* GetCurrentKitWorld(UWorld* _World) {
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(_World);
  return Navigation ? Navigation->GetKitWorld() : nullptr;
}

// A moving actor's front is its direction of travel, not its facing: with velocity (0, 300, 0) the
// direction is (0, 1, 0) before conversion, whatever the rotation. Only when each component is
// below 0.0001 does the rotation decide. The actor must not be null.
Ky::Vec3 KyFrontOfActor(const AActor* _Actor) {
  FVector Direction;
  const FVector& Velocity = _Actor->Velocity;
  if (std::fabs(Velocity.X) >= 0.0001f || std::fabs(Velocity.Y) >= 0.0001f || std::fabs(Velocity.Z) >= 0.0001f) {
    Direction = Velocity;
    if (Direction.SizeSquared() >= 1e-8f) Direction = Direction.SafeNormal();
  } else {
    Direction = _Actor->Rotation.Vector();
  }
  return ToKyVec3(KyEngineToKitDirection(Direction));
}

KynapseBot::KynapseBot() {
  // Both constraints belong to the bot for its whole life; the brain only borrows them through
  // SelectPlayerConstraint.
  AvoidSphereConstraint = static_cast<Ky::Constraint*>(
      Ky::ClassRegistry::Create(Ky::ClassKind::Constraint, AvoidSphereConstraintName));
  SetKyAvoidRadius(AvoidSphereConstraint, InitialAvoidRadius);
  BaseConstraint = new Ky::Constraint();
}

KynapseBot::~KynapseBot() {
  // A bot destroyed without its release still lets go of what it owns.
  KynapseBot::Release();
  // Deleted only after Release has destroyed the brain, which may still have been pointing at one
  // of them.
  delete AvoidSphereConstraint;
  delete BaseConstraint;
}

const Ky::ClassInfo* KynapseBot::StaticClass() { return KynapseBotRegistration.Info; }
const Ky::ClassInfo* KynapseBot::GetClass() const { return StaticClass(); }

void KynapseBot::Update(float _DeltaSeconds) {
  Ky::Bot::Update(_DeltaSeconds);
  // The base class does not update the brain for this bot, so it is done here, after the bot's own
  // step.
  if (Ky::Brain* Brain = GetBrain()) Brain->Update(_DeltaSeconds);
}

// More than a getter: this is where the current agent's holder is updated, so each call lets the
// agent think. Without an agent or a target the body's own position is returned, which means
// staying put.
Ky::Vec3 KynapseBot::GetCurrentTargetPosition() {
  if (CurrentAgent) {
    CurrentAgent->UpdateAgent();
    Ky::Vec3 Target;
    if (const Ky::Agent* Agent = CurrentAgent->GetAgent(); Agent && Agent->GetTargetPosition(Target)) return Target;
  }
  return GetBody().Position;
}

// A dummy bot counts only when a listener claims its pawn for the game.
bool KynapseBot::IsUsable() const { return !bDummy || AskGame(OnIsGamePawn, Pawn); }

int KynapseBot::OnInitialize() {
  Ky::Body& Body = GetBody();
  // The user data must have been stored as a UObject pointer, since the cast from void goes back
  // through that type; nothing checks that it is a pawn.
  Pawn = static_cast<APawn*>(static_cast<UObject*>(Body.UserData));
  // Pose, speed, the speed limit and the turn rate in; the kit's results out.
  Body.ActivateInput(Ky::BodyInput::Position);
  Body.ActivateInput(Ky::BodyInput::Front);
  Body.ActivateInput(Ky::BodyInput::Speed);
  Body.ActivateInput(Ky::BodyInput::MaxSpeed);
  if (Ky::Channel* TurnRate = Body.ActivateInput(Ky::BodyInput::TurnRate)) {
    TurnRate->Configure(TurnRateSetting);
    TurnRate->Value = TurnRateValue;
  }
  if (Pawn) {
    FLOAT Radius = 0.f, HalfHeight = 0.f;
    GetKyCollisionCylinder(Pawn, Radius, HalfHeight);
    // A radius of 34 gives a width and depth of 0.68, and a half height of 78 a height of 1.56. A
    // negative size leaves the body's own value.
    if (Radius > 0.f) Body.Width = Radius * 2.f * 0.01f;
    if (Radius >= 0.f) Body.Depth = Radius * 2.f * 0.01f;
    if (HalfHeight >= 0.f) Body.Height = HalfHeight * 2.f * 0.01f;
    // The body has the pawn's pose before the brain is built on it.
    SyncWithPawn();
  }
  // Looping to Count also opens outputs added to the enum later.
  for (INT Kind = 0; Kind < INT(Ky::BodyOutput::Count); ++Kind) Body.ActivateOutput(Ky::BodyOutput(Kind));

  const int Result = BuildBrain();
  if (Result < 0) return Result;
  if (Ky::Brain* Brain = GetBrain()) {
    if (Pawn) Brain->SetMaxSpeed(Pawn->GetMaxSpeed() * 0.01f);
    Brain->SetParameter(BrainParameter);
  }
  // The constructor's initial radius holds until the brain has been built.
  SetKyAvoidRadius(AvoidSphereConstraint, PlayerAvoidRadius);
  return Result;
}

int KynapseBot::BuildBrain() {
  Ky::World* World = GetWorld();
  if (!PathdataFamily || !BotData || !World) return Ky::ErrorMissingData;
  // The database carries the family's name, so the level's pathdata must have been loaded before
  // the bot is initialized. The converted string is a temporary, good only within this call.
  Ky::Database* Database = World->GetDatabaseManager().FindDatabase(TCHAR_TO_ANSI(*PathdataFamily->GetName()));
  if (!Database) return Ky::ErrorMissingData;
  const int ComputeTask = World->GetTimeManager().FindTask(ComputePathTaskName);
  const int FollowTask = World->GetTimeManager().FindTask(FollowPathTaskName);

  Ky::Brain* Brain = new Ky::Brain(*this);
  // The bot owns the brain from here on, so DestroyBrain can remove it if no initialization
  // succeeds.
  SetBrain(Brain);
  // Starting from a failure code sends a missing setting, a failed build and a refused set down
  // the same path to the defaults below.
  int Result = Ky::ErrorRefused;
  // Lives to the end of the function, so it covers the setting's build and the fallback alike.
  const FKynapseModifierBuildScope BuildScope(World);
  if (ModifierSetting && ModifierSetting->BuildModifierSet()) {
    if (Ky::ModifierSet* Set = ModifierSetting->TakeBuiltSet()) {
      // The setting's own candidate selection goes with the slot it leaves.
      Set->Set(Ky::ModifierRole::SelectPathNodeCandidate, new NoPathNodeUpdateForDummiesModifier());
      Result = Brain->Initialize(*Set, Database, ComputeTask, FollowTask);
      // Taking the set made this function its owner, so it is deleted whether or not the brain
      // accepted it.
      delete Set;
    }
  }
  if (Result < 0) {
    Ky::ModifierSet Defaults;
    World->FillDefaultModifierSet(Defaults);
    Result = Brain->Initialize(Defaults, Database, ComputeTask, FollowTask);
  }
  // A failed build leaves no half-made brain behind; users of GetBrain test for null.
  if (Result < 0) DestroyBrain();
  return Result;
}

void KynapseBot::Release() {
  // The agent goes before the brain because a go-to holder's StopAgent reaches into the brain to
  // give back its constraint. Clearing the pointer lets the destructor call this again.
  if (CurrentAgent) {
    CurrentAgent->StopAgent();
    delete CurrentAgent;
    CurrentAgent = nullptr;
  }
  DestroyBrain();
  Ky::Bot::Release();
}

// Posts a start request even when following is already on, whereas SetPathFollowing posts only on
// a change.
void KynapseBot::EnablePathFollowing() {
  PostPathFollowingRequest(Ky::PathFollowingStart);
  bPathFollowing = TRUE;
}

void KynapseBot::SetPathFollowing(UBOOL _bEnable) {
  if (_bEnable && !bPathFollowing) {
    PostPathFollowingRequest(Ky::PathFollowingStart);
  } else if (!_bEnable && bPathFollowing) {
    // Switching off takes two requests, a stop and then the clearing of the path.
    PostPathFollowingRequest(Ky::PathFollowingStop);
    PostPathFollowingRequest(Ky::PathFollowingClearPath);
  }
  bPathFollowing = _bEnable ? TRUE : FALSE;
}

Ky::GotoModifier* KynapseBot::GetVelocityObstaclesGoto() const {
  const Ky::Brain* Brain = GetBrain();
  Ky::Modifier* Goto = Brain ? Brain->GetModifier(Ky::ModifierRole::Goto) : nullptr;
  // The exact class is compared, so the cast holds and a goto modifier of any other class gives
  // null.
  return Goto && Goto->GetClass() == GloamKynapseGoto_VelocityObstacles::StaticClass()
             ? static_cast<Ky::GotoModifier*>(Goto)
             : nullptr;
}

void KynapseBot::SelectPlayerConstraint(INT _Kind) {
  Ky::Brain* Brain = GetBrain();
  if (!Brain) return;
  // Kinds other than 0 and 1 leave the present constraint in place.
  if (_Kind == 0) Brain->SetPlayerConstraint(BaseConstraint);
  else if (_Kind == 1) Brain->SetPlayerConstraint(AvoidSphereConstraint);
}

// 600 centimetres per second is kept as 6; the body's channel gets it at the next SyncWithPawn.
void KynapseBot::SetMaxSpeed(FLOAT _EngineSpeed) { MaxSpeedKit = _EngineSpeed * 0.01f; }

void KynapseBot::SetPathObjectState(INT _State) {
  if (Handle) Handle->PathObjectState = _State;
}

void KynapseBot::SyncWithPawn() {
  // A dummy's body is left as it is, even when it has a pawn.
  if (bDummy || !Pawn) return;
  Ky::Body& Body = GetBody();
  Ky::Channel* MaxSpeed = Body.GetInput(Ky::BodyInput::MaxSpeed);
  if (!MaxSpeed || !MaxSpeed->bActive) MaxSpeed = Body.ActivateInput(Ky::BodyInput::MaxSpeed);
  // A negative limit means none was set, and the channel keeps its value.
  if (MaxSpeed && MaxSpeedKit >= 0.f) MaxSpeed->Value = MaxSpeedKit;
  if (Ky::Brain* Brain = GetBrain()) {
    if (Ky::GotoModifier* Goto = Brain->GetModifier<Ky::GotoModifier>(Ky::ModifierRole::Goto)) Goto->Speed = MaxSpeedKit;
  }

  Body.Position = ToKyVec3(KyEngineToKit(Pawn->Location));
  // This front follows the movement, while the front input below follows the pawn's rotation, so
  // the two differ when it walks sideways.
  Body.SetFrontAndAngles(KyFrontOfActor(Pawn));

  // The front input takes the facing as it is, only scaled into kit space.
  const FVector Facing = Pawn->Rotation.Vector();
  if (Ky::Channel* Front = Body.GetInput(Ky::BodyInput::Front)) Front->Vector = ToKyVec3(KyEngineToKit(Facing));
  if (Ky::Channel* Speed = Body.GetInput(Ky::BodyInput::Speed)) Speed->Value = Pawn->Velocity.Size() * 0.01f;
  if (Ky::Channel* Position = Body.GetInput(Ky::BodyInput::Position)) Position->Vector = Body.Position;
}

const Ky::ClassInfo* NoPathNodeUpdateForDummiesModifier::StaticClass() { return NoPathNodeUpdateRegistration.Info; }
const Ky::ClassInfo* NoPathNodeUpdateForDummiesModifier::GetClass() const { return StaticClass(); }

bool NoPathNodeUpdateForDummiesModifier::SelectCandidate(Ky::Bot& _Bot, const Ky::Path& _Path, int _CurrentNode,
                                                         int& _OutNode) {
  // False tells the kit that there is no new node, so a dummy keeps its place on the path. The
  // exact class test is what makes the cast valid.
  if (_Bot.GetClass() == KynapseBot::StaticClass() && static_cast<KynapseBot&>(_Bot).bDummy) return false;
  return Ky::SelectNextPathNode::SelectCandidate(_Bot, _Path, _CurrentNode, _OutNode);
}

void KynapseBot::SetAvoidanceConfig(FAvoidanceFilter _Filter, FLOAT _A, FLOAT _B, FLOAT _C, FLOAT _D) {
  AvoidanceConfig.Filter = _Filter;
  AvoidanceConfig.Params[0] = _A;
  AvoidanceConfig.Params[1] = _B;
  AvoidanceConfig.Params[2] = _C;
  AvoidanceConfig.Params[3] = _D;
}

bool KynapseBot::AvoidsBody(const Ky::Body& _Other) const {
  const Ky::Bot* Owner = _Other.GetOwnerBot();
  // A body without a bot, or with a bot of another class, is always avoided; ShouldAvoid decides
  // only between two bots of this class.
  if (!Owner || Owner->GetClass() != StaticClass()) return true;
  return ShouldAvoid(static_cast<const KynapseBot&>(*Owner));
}
