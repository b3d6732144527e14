/*
 * Turns the modifier choices made in script objects into the kit modifiers that steer a bot. A
 * setting names one script modifier per role; BuildModifierSet has each create its kit
 * counterpart, copies them into a set and keeps that set until TakeBuiltSet hands it over.
 * Modifiers that need a gap service or an async channel look it up in the kit world of the
 * innermost build scope, or in the current one. The module's own kit classes, defined first,
 * adjust avoidance, direct way checks and reachability tests for each bot.
 */
#include "KynapseModifiers.h"

#include <algorithm>
#include <cmath>

#include "KyBot.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseKitModifiers.h"
#include "UnClassBuilder.h"

namespace {

// The factories give the kit a bare new object, with its members at their defaults; no script
// settings are applied on this path.
Ky::Object* MakeVelocityObstacles() { return new GloamKynapseGoto_VelocityObstacles(); }
Ky::Object* MakeCheckDirectWayDistance() { return new GloamKYnapseCheckDirectWay_Distance(); }

// Registers the class under its name when the program starts. The Info it holds is the identity
// that StaticClass and GetClass return.
const Ky::ClassRegistration VelocityObstaclesRegistration(Ky::ClassKind::Modifier, "GloamKynapseGoto_VelocityObstacles",
                                                          &MakeVelocityObstacles);
const Ky::ClassRegistration CheckDirectWayRegistration(Ky::ClassKind::Modifier, "GloamKYnapseCheckDirectWay_Distance",
                                                       &MakeCheckDirectWayDistance);

// A forced direct way looks this far (metres).
constexpr float ForcedDirectWayDistance = 1000.f;
// At the destination: this close horizontally (squared metres).
constexpr float DestinationReachSquared = 0.0625f;
// Pi divided by 180.
constexpr float DegreesToRadians = 0.017453292f;

// Null outside a build scope, and then the current kit world serves.
Ky::World* GBuildKitWorld = nullptr;

// Null when there is no world or the world has no gap service; the creators below treat that as a
// failed build.
Ky::GapService* GetCurrentGapService() {
  Ky::World* World = FKynapseModifierBuildScope::GetKitWorld();
  return World ? World->GetGapService() : nullptr;
}
// Null when the world, its async service or the channel is absent, so one test by the caller
// covers all three.
void* GetCurrentAsyncChannel(Ky::AsyncChannel _Channel) {
  Ky::World* World = FKynapseModifierBuildScope::GetKitWorld();
  Ky::AsyncQueryService* Async = World ? World->GetAsyncQueryService() : nullptr;
  return Async ? Async->GetChannel(_Channel) : nullptr;
}

// The class must match exactly before the cast. A bot of another class has no Pawn to read and
// yields null, which the callers take as having no pawn to ask about.
APawn* PawnOfBot(const Ky::Bot& _Bot) {
  return _Bot.GetClass() == KynapseBot::StaticClass() ? static_cast<const KynapseBot&>(_Bot).Pawn : nullptr;
}

}  // namespace

// Makes the given world the one to build against for as long as the scope lives. Scopes can nest,
// since each remembers the world it replaced. It is one plain global, so builds on several threads
// would see each other's world.
FKynapseModifierBuildScope::FKynapseModifierBuildScope(Ky::World* _KitWorld) : mPrevious(GBuildKitWorld) {
  GBuildKitWorld = _KitWorld;
}
// Must run in reverse order of construction, as scopes on the stack do, or an older world would be
// put back too early.
FKynapseModifierBuildScope::~FKynapseModifierBuildScope() { GBuildKitWorld = mPrevious; }
// A scope opened with a null world counts as no scope.
Ky::World* FKynapseModifierBuildScope::GetKitWorld() { return GBuildKitWorld ? GBuildKitWorld : GetCurrentKitWorld(); }

// -- The module's kit modifiers ---------------------------------------------------------------------

const Ky::ClassInfo* GloamKynapseGoto_VelocityObstacles::StaticClass() { return VelocityObstaclesRegistration.Info; }
const Ky::ClassInfo* GloamKynapseGoto_VelocityObstacles::GetClass() const { return StaticClass(); }

// False without a brain or a destination, so a bot with nowhere to go is not treated as having
// arrived.
bool GloamKynapseGoto_VelocityObstacles::IsAtDestination(const Ky::Bot& _Bot) {
  const Ky::Brain* Brain = _Bot.GetBrain();
  if (!Brain || !Brain->HasDestination()) return false;
  const Ky::Body& Body = _Bot.GetBody();
  const Ky::Vec3 Offset = Brain->GetDestination() - Body.Position;
  // A body with no height set is allowed its width as the vertical reach instead.
  const float Reach = Body.Height != 0.f ? Body.Height : Body.Width;
  // The limit is 0.25 metres squared. Offsets of 0.2 and 0.1 give 0.05 and pass; 0.2 and 0.2 give
  // 0.08 and fail. The vertical test keeps a bot from arriving on the floor below its goal.
  return Offset.SizeSquared2D() < DestinationReachSquared && std::fabs(Offset.Z) <= Reach;
}

// Avoidance runs only when the bot has a pawn, a listener of OnIsAvoidanceEnabled says yes for it,
// and the bot is not yet at its destination. In the other cases the bot heads straight for the
// target.
Ky::Vec3 GloamKynapseGoto_VelocityObstacles::ComputeVelocity(Ky::Bot& _Bot, const Ky::Vec3& _Target,
                                                             float _DeltaSeconds) {
  const APawn* Pawn = PawnOfBot(_Bot);
  if (Pawn && KynapseBot::OnIsAvoidanceEnabled.BroadcastUntilHandled(Pawn) && !IsAtDestination(_Bot))
    return Ky::GotoVelocityObstacles::ComputeVelocity(_Bot, _Target, _DeltaSeconds);
  // Straight at the target at the modifier's speed, slowing so as to arrive rather than overshoot.
  const Ky::Vec3 Offset = _Target - _Bot.GetBody().Position;
  const float Distance = Offset.Size();
  // At speed 4 with a step of 0.1 seconds the bot covers 0.4 metres; with 0.2 left, the speed
  // becomes 0.2 / 0.1 = 2 and it lands on the target. A zero step keeps the full speed and avoids
  // the division.
  const float StepSpeed = _DeltaSeconds > 0.f && Distance < Speed * _DeltaSeconds ? Distance / _DeltaSeconds : Speed;
  return Offset.GetNormalized() * StepSpeed;
}

const Ky::ClassInfo* GloamKYnapseCheckDirectWay_Distance::StaticClass() { return CheckDirectWayRegistration.Info; }
const Ky::ClassInfo* GloamKYnapseCheckDirectWay_Distance::GetClass() const { return StaticClass(); }

// Runs the kit's check with altered inputs. The body's width, the distance and the flag are
// changed for the one call and then put back, because other queries read the same body and this
// modifier serves later checks too.
bool GloamKYnapseCheckDirectWay_Distance::CheckDirectWay(Ky::Bot& _Bot, const Ky::Vec3& _From, const Ky::Vec3& _To) {
  Ky::Body& Body = _Bot.GetBody();
  const float Width = Body.Width;
  const float Distance = DirectWayDistance;
  const bool bFlag = bDirectWayFlag;
  const APawn* Pawn = PawnOfBot(_Bot);
  // A listener can force the direct way for a pawn, which lengthens the distance and sets the flag
  // for this check alone.
  if (Pawn && KynapseBot::OnIsDirectWayForced.BroadcastUntilHandled(Pawn)) {
    DirectWayDistance = ForcedDirectWayDistance;
    bDirectWayFlag = true;
  }
  // The check sees a body half as wide, for example 0.48 for one of 0.96, so narrower passages
  // count as direct.
  Body.Width = Width * 0.5f;
  const bool bDirect = Ky::CheckDirectWayDistance::CheckDirectWay(_Bot, _From, _To);
  // Restores the saved values before returning. An early return added above this point would leave
  // the body narrowed and the forced distance in place.
  Body.Width = Width;
  DirectWayDistance = Distance;
  bDirectWayFlag = bFlag;
  return bDirect;
}

// The caller's radius is ignored and half the body's width is used. As the width covers a
// cylinder's diagonal, a collision radius of 34 units gives about 0.48 metres here, not 0.34.
bool KynapseCanGo_NavMesh::CanGo(Ky::Bot& _Bot, const Ky::Vec3& _From, const Ky::Vec3& _To, float /*_Radius*/) {
  return Ky::CanGoNavMesh::CanGo(_Bot, _From, _To, _Bot.GetBody().Width * 0.5f);
}

// Uses the same radius rule as the navigation mesh test, so switching between the two does not
// change the size tested.
bool KynapseCanGo_RayCast::CanGo(Ky::Bot& _Bot, const Ky::Vec3& _From, const Ky::Vec3& _To, float /*_Radius*/) {
  return Ky::CanGoRayCast::CanGo(_Bot, _From, _To, _Bot.GetBody().Width * 0.5f);
}

// -- Script classes ---------------------------------------------------------------------------------

IMPLEMENT_CLASS(UKynapseModifier) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierCanGo) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierCheckDirectWay) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierComputeTargetPoint) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierDetectAccident) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierDetectGoalChanged) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierDetectGoalReached) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierDetectPathNodeReached) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierGraphStatusAwareness) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierFindNodesFromPositions) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierGoto) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierRefineGoal) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierSelectPathNodeCandidate) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierSteering) { CONFIG(Engine); }
// The level is declared on the role's base, and the PathRefiner variant reads it when it creates
// its kit object.
IMPLEMENT_CLASS(UKynapseModifierPathRefiningControl) {
  CONFIG(Engine);
  PROPERTY(RefinerLevel, CPF_Edit);
}

IMPLEMENT_CLASS(UKynapseModifierCanGo_NavMesh) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierCanGo_RayCast) { CONFIG(Engine); }
// These values reach the kit only when CreateNativeModifier copies them, so an edit made after a
// build has no effect on the modifier already built.
IMPLEMENT_CLASS(UKynapseModifierCheckDirectWay_Distance) {
  CONFIG(Engine);
  PROPERTY(DirectWayDistance, CPF_Edit);
  PROPERTY_BOOL(bDirectWayFlag, CPF_Edit);
}
IMPLEMENT_CLASS(UKynapseModifierCheckDirectWay_Trivial) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierComputeTargetPoint_Queue) {
  CONFIG(Engine);
  PROPERTY(QueueDistance, CPF_Edit);
  PROPERTY(QueueTuning2, CPF_Edit);
  PROPERTY(QueueTuning3, CPF_Edit);
  PROPERTY(QueueTuning4, CPF_Edit);
}
// ShortCutDistance is a plain distance here; it is squared when the kit object is made.
IMPLEMENT_CLASS(UKynapseModifierComputeTargetPoint_ShortCut) {
  CONFIG(Engine);
  PROPERTY(ShortCutTuning1, CPF_Edit);
  PROPERTY(ShortCutDistance, CPF_Edit);
  PROPERTY(ShortCutTuning3, CPF_Edit);
  PROPERTY(ShortCutTuning4, CPF_Edit);
}
IMPLEMENT_CLASS(UKynapseModifierComputeTargetPoint_Trivial) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierDetectAccident_PredictMove) {
  CONFIG(Engine);
  PROPERTY(PredictionFactor, CPF_Edit);
}
IMPLEMENT_CLASS(UKynapseModifierDetectGoalChanged_Distance3D) {
  CONFIG(Engine);
  PROPERTY(GoalChangedDistance, CPF_Edit);
}
IMPLEMENT_CLASS(UKynapseModifierDetectGoalReached_Distance2D5) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierDetectGoalReached_Distance3D) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierDetectGoalReached_DontQueue) {
  CONFIG(Engine);
  PROPERTY(GoalReachedDistance, CPF_Edit);
}
IMPLEMENT_CLASS(UKynapseModifierDetectPathNodeReached_Distance2D5) {
  CONFIG(Engine);
  PROPERTY(NodeReachedDistance, CPF_Edit);
  PROPERTY(NodeReachedMaxHeight, CPF_Edit);
}
IMPLEMENT_CLASS(UKynapseModifierDetectPathNodeReached_Distance3D) {
  CONFIG(Engine);
  PROPERTY(NodeReachedDistance, CPF_Edit);
}
IMPLEMENT_CLASS(UKynapseModifierFindNodesFromPositions_NearestReachable) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierFindNodesFromPositions_AsyncNearestReachable) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierGoto_Trivial) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierGoto_GapDynamicAvoidance) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierGoto_AsyncGapDA) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierGoto_RepulsorDynamicAvoidance) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierGoto_VelocityObstacles) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierGraphStatusAwareness_LPFDistance2D) {
  CONFIG(Engine);
  PROPERTY(AwarenessDistance, CPF_Edit);
}
IMPLEMENT_CLASS(UKynapseModifierPathRefiningControl_PathRefiner) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierRefineGoal_AdjustAltitude) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierRefineGoal_NearestInsideNavMesh) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierRefineGoal_ToOutsideNavMesh) {
  CONFIG(Engine);
  PROPERTY(OutsideDistance, CPF_Edit);
}
IMPLEMENT_CLASS(UKynapseModifierRefineGoal_Trivial) { CONFIG(Engine); }
IMPLEMENT_CLASS(UKynapseModifierSelectPathNodeCandidate_NextPathNode) {
  CONFIG(Engine);
  PROPERTY(CandidateDistance, CPF_Edit);
  PROPERTY(CandidateTestsPerUpdate, CPF_Edit);
  PROPERTY(CandidateTestLimit, CPF_Edit);
}
IMPLEMENT_CLASS(UKynapseModifierSelectPathNodeCandidate_AsyncNextPathNode) {
  CONFIG(Engine);
  PROPERTY(CandidateDistance, CPF_Edit);
  PROPERTY(CandidateTestsPerUpdate, CPF_Edit);
  PROPERTY(CandidateTestLimit, CPF_Edit);
}
IMPLEMENT_CLASS(UKynapseModifierSteering_Fly) { CONFIG(Engine); }
// SteeringAngle is in degrees and is turned into a cosine when the kit object is made.
IMPLEMENT_CLASS(UKynapseModifierSteering_SimpleBiped) {
  CONFIG(Engine);
  PROPERTY(SteeringDistance, CPF_Edit);
  PROPERTY(SteeringAngle, CPF_Edit);
}

// One property for each role. Every one must be filled with a modifier that can be created, or
// BuildModifierSet fails as a whole.
IMPLEMENT_CLASS(UKynapseModifierSetting) {
  CONFIG(Engine);
  PROPERTY(CanGo, CPF_Edit | CPF_EditInline);
  PROPERTY(ComputeTargetPoint, CPF_Edit | CPF_EditInline);
  PROPERTY(DetectAccident, CPF_Edit | CPF_EditInline);
  PROPERTY(DetectGoalChanged, CPF_Edit | CPF_EditInline);
  PROPERTY(DetectGoalReached, CPF_Edit | CPF_EditInline);
  PROPERTY(DetectPathNodeReached, CPF_Edit | CPF_EditInline);
  PROPERTY(GraphStatusAwareness, CPF_Edit | CPF_EditInline);
  PROPERTY(FindNodesFromPositions, CPF_Edit | CPF_EditInline);
  PROPERTY(Goto, CPF_Edit | CPF_EditInline);
  PROPERTY(RefineGoal, CPF_Edit | CPF_EditInline);
  PROPERTY(SelectPathNodeCandidate, CPF_Edit | CPF_EditInline);
  PROPERTY(Steering, CPF_Edit | CPF_EditInline);
  PROPERTY(CheckDirectWay, CPF_Edit | CPF_EditInline);
  PROPERTY(PathRefiningControl, CPF_Edit | CPF_EditInline);
}

// -- Building ---------------------------------------------------------------------------------------

Ky::Modifier* UKynapseModifier::GetBuiltModifier() const { return static_cast<Ky::Modifier*>(mKitObject); }

// Null means failure and leaves the previous pointer alone. Otherwise the pointer is replaced
// without a delete, since the earlier modifier has an owner elsewhere.
UBOOL UKynapseModifier::KeepBuilt(Ky::Modifier* _Built) {
  if (!_Built) return FALSE;
  // The last build's modifier belongs to the set or brain that took it.
  mKitObject = _Built;
  return TRUE;
}

// Only for a modifier that no set has taken, as after a build that broke off. Calling it on one
// that a set owns would free it twice.
void UKynapseModifier::DestroyBuiltModifier() {
  delete mKitObject;
  mKitObject = nullptr;
}

UBOOL UKynapseModifierCanGo_NavMesh::CreateNativeModifier() { return KeepBuilt(new KynapseCanGo_NavMesh()); }
UBOOL UKynapseModifierCanGo_RayCast::CreateNativeModifier() { return KeepBuilt(new KynapseCanGo_RayCast()); }

// A negative distance means not set and keeps the kit's own default; zero is passed on as a real
// value.
UBOOL UKynapseModifierCheckDirectWay_Distance::CreateNativeModifier() {
  auto* Kit = new GloamKYnapseCheckDirectWay_Distance();
  if (DirectWayDistance >= 0.f) Kit->DirectWayDistance = DirectWayDistance;
  Kit->bDirectWayFlag = bDirectWayFlag != 0;
  return KeepBuilt(Kit);
}
UBOOL UKynapseModifierCheckDirectWay_Trivial::CreateNativeModifier() { return KeepBuilt(new Ky::CheckDirectWayTrivial()); }

// The queue values are copied as they stand, without a range check.
UBOOL UKynapseModifierComputeTargetPoint_Queue::CreateNativeModifier() {
  auto* Kit = new Ky::ComputeTargetPointQueue();
  Kit->QueueDistance = QueueDistance;
  Kit->Tuning2 = QueueTuning2;
  Kit->Tuning3 = QueueTuning3;
  Kit->Tuning4 = QueueTuning4;
  return KeepBuilt(Kit);
}
UBOOL UKynapseModifierComputeTargetPoint_ShortCut::CreateNativeModifier() {
  auto* Kit = new Ky::ComputeTargetPointShortCut();
  Kit->Tuning1 = ShortCutTuning1;
  // The kit compares squared distances, so a setting of 3 is stored as 9. The sign is lost: -3
  // gives 9 as well.
  Kit->ShortCutDistanceSquared = ShortCutDistance * ShortCutDistance;
  Kit->Tuning3 = ShortCutTuning3;
  Kit->Tuning4 = ShortCutTuning4;
  return KeepBuilt(Kit);
}
UBOOL UKynapseModifierComputeTargetPoint_Trivial::CreateNativeModifier() {
  return KeepBuilt(new Ky::ComputeTargetPointTrivial());
}

// Like the other plain creators, makes a fresh kit object on each call, so two bots built from one
// setting do not share a modifier.
UBOOL UKynapseModifierDetectAccident_PredictMove::CreateNativeModifier() {
  auto* Kit = new Ky::DetectAccidentPredictMove();
  Kit->PredictionFactor = PredictionFactor;
  return KeepBuilt(Kit);
}

UBOOL UKynapseModifierDetectGoalChanged_Distance3D::CreateNativeModifier() {
  auto* Kit = new Ky::DetectGoalChangedDistance3D();
  Kit->GoalChangedDistance = GoalChangedDistance;
  return KeepBuilt(Kit);
}

UBOOL UKynapseModifierDetectGoalReached_Distance2D5::CreateNativeModifier() {
  return KeepBuilt(new Ky::DetectGoalReachedDistance2D5());
}
UBOOL UKynapseModifierDetectGoalReached_Distance3D::CreateNativeModifier() {
  return KeepBuilt(new Ky::DetectGoalReachedDistance3D());
}
UBOOL UKynapseModifierDetectGoalReached_DontQueue::CreateNativeModifier() {
  auto* Kit = new Ky::DetectGoalReachedDontQueue();
  Kit->GoalReachedDistance = GoalReachedDistance;
  return KeepBuilt(Kit);
}

// Takes a distance and a separate height limit, where the 3D variant below has the distance alone.
UBOOL UKynapseModifierDetectPathNodeReached_Distance2D5::CreateNativeModifier() {
  auto* Kit = new Ky::DetectPathNodeReachedDistance2D5();
  Kit->NodeReachedDistance = NodeReachedDistance;
  Kit->NodeReachedMaxHeight = NodeReachedMaxHeight;
  return KeepBuilt(Kit);
}
UBOOL UKynapseModifierDetectPathNodeReached_Distance3D::CreateNativeModifier() {
  auto* Kit = new Ky::DetectPathNodeReachedDistance3D();
  Kit->NodeReachedDistance = NodeReachedDistance;
  return KeepBuilt(Kit);
}

UBOOL UKynapseModifierFindNodesFromPositions_NearestReachable::CreateNativeModifier() {
  return KeepBuilt(new Ky::FindNodesNearestReachable());
}
// Without its channel nothing is allocated and the result is FALSE, which stops the whole set from
// being built.
UBOOL UKynapseModifierFindNodesFromPositions_AsyncNearestReachable::CreateNativeModifier() {
  void* Channel = GetCurrentAsyncChannel(Ky::AsyncChannel::NearestReachable);
  return Channel && KeepBuilt(new Ky::FindNodesAsyncNearestReachable(Channel));
}

UBOOL UKynapseModifierGoto_Trivial::CreateNativeModifier() { return KeepBuilt(new Ky::GotoTrivial()); }
// Needs the world's gap service; in a world without one, any setting that uses this variant fails
// to build.
UBOOL UKynapseModifierGoto_GapDynamicAvoidance::CreateNativeModifier() {
  Ky::GapService* Gaps = GetCurrentGapService();
  return Gaps && KeepBuilt(new Ky::GotoGapDynamicAvoidance(Gaps));
}
// Both the service and the channel are looked up before anything is allocated, so a missing one
// leaves nothing to clean up.
UBOOL UKynapseModifierGoto_AsyncGapDA::CreateNativeModifier() {
  Ky::GapService* Gaps = GetCurrentGapService();
  void* Channel = GetCurrentAsyncChannel(Ky::AsyncChannel::Gap);
  return Gaps && Channel && KeepBuilt(new Ky::GotoAsyncGapDynamicAvoidance(Gaps, Channel));
}
UBOOL UKynapseModifierGoto_RepulsorDynamicAvoidance::CreateNativeModifier() {
  return KeepBuilt(new Ky::GotoRepulsorDynamicAvoidance(0.5f, 0.1f, -1.f, 10.f, 0.5f, 0.25f, 5.f, 0.7f, 5.f));
}
// Creates the module's own subclass rather than the kit's class, so that avoidance can be switched
// per pawn.
UBOOL UKynapseModifierGoto_VelocityObstacles::CreateNativeModifier() {
  return KeepBuilt(new GloamKynapseGoto_VelocityObstacles());
}

UBOOL UKynapseModifierGraphStatusAwareness_LPFDistance2D::CreateNativeModifier() {
  auto* Kit = new Ky::GraphStatusAwarenessLpfDistance2D();
  Kit->AwarenessDistance = AwarenessDistance;
  return KeepBuilt(Kit);
}

UBOOL UKynapseModifierPathRefiningControl_PathRefiner::CreateNativeModifier() {
  auto* Kit = new Ky::PathRefiner();
  Kit->RefinerLevel = RefinerLevel;
  return KeepBuilt(Kit);
}

UBOOL UKynapseModifierRefineGoal_AdjustAltitude::CreateNativeModifier() {
  return KeepBuilt(new Ky::RefineGoalAdjustAltitude());
}
UBOOL UKynapseModifierRefineGoal_NearestInsideNavMesh::CreateNativeModifier() {
  return KeepBuilt(new Ky::RefineGoalNearestInsideNavMesh());
}
// The distance is passed on unchanged, so it must be given in the unit the kit works in.
UBOOL UKynapseModifierRefineGoal_ToOutsideNavMesh::CreateNativeModifier() {
  auto* Kit = new Ky::RefineGoalToOutsideNavMesh();
  Kit->OutsideDistance = OutsideDistance;
  return KeepBuilt(Kit);
}
UBOOL UKynapseModifierRefineGoal_Trivial::CreateNativeModifier() { return KeepBuilt(new Ky::RefineGoalTrivial()); }

UBOOL UKynapseModifierSelectPathNodeCandidate_NextPathNode::CreateNativeModifier() {
  auto* Kit = new Ky::SelectNextPathNode();
  Kit->CandidateDistance = CandidateDistance;
  Kit->CandidateTestsPerUpdate = CandidateTestsPerUpdate;
  Kit->CandidateTestLimit = CandidateTestLimit;
  return KeepBuilt(Kit);
}
// Fails without the Candidate channel, in the same way as the other asynchronous variants.
UBOOL UKynapseModifierSelectPathNodeCandidate_AsyncNextPathNode::CreateNativeModifier() {
  void* Channel = GetCurrentAsyncChannel(Ky::AsyncChannel::Candidate);
  return Channel && KeepBuilt(new Ky::SelectAsyncNextPathNode(Channel));
}

UBOOL UKynapseModifierSteering_Fly::CreateNativeModifier() { return KeepBuilt(new Ky::SteeringFly()); }
UBOOL UKynapseModifierSteering_SimpleBiped::CreateNativeModifier() {
  auto* Kit = new Ky::SteeringSimpleBiped();
  Kit->SteeringDistance = SteeringDistance;
  // A wider angle gives a smaller cosine: 60 degrees becomes about 0.5 and 90 about 0. The clamp
  // holds the result within the range of a cosine.
  Kit->SteeringCosine = std::clamp(std::cos(SteeringAngle * DegreesToRadians), -1.f, 1.f);
  return KeepBuilt(Kit);
}

// All or nothing up to the point where each role has its modifier; then the set takes them over.
// FALSE leaves a set from an earlier build in place, still waiting to be taken.
UBOOL UKynapseModifierSetting::BuildModifierSet() {
  // In the order they are built; each with the slot it fills.
  struct FRoleEntry {
    UKynapseModifier* Modifier;
    Ky::ModifierRole Role;
  };
  const FRoleEntry Roles[] = {
      {CanGo, Ky::ModifierRole::CanGo},
      {ComputeTargetPoint, Ky::ModifierRole::ComputeTargetPoint},
      {DetectAccident, Ky::ModifierRole::DetectAccident},
      {DetectGoalChanged, Ky::ModifierRole::DetectGoalChanged},
      {DetectGoalReached, Ky::ModifierRole::DetectGoalReached},
      {DetectPathNodeReached, Ky::ModifierRole::DetectPathNodeReached},
      {FindNodesFromPositions, Ky::ModifierRole::FindNodesFromPositions},
      {Goto, Ky::ModifierRole::Goto},
      {RefineGoal, Ky::ModifierRole::RefineGoal},
      {SelectPathNodeCandidate, Ky::ModifierRole::SelectPathNodeCandidate},
      {Steering, Ky::ModifierRole::Steering},
      {CheckDirectWay, Ky::ModifierRole::CheckDirectWay},
      {GraphStatusAwareness, Ky::ModifierRole::GraphStatusAwareness},
      {PathRefiningControl, Ky::ModifierRole::PathRefiningControl},
  };
  // Adding a role to the kit without a row in this table stops compilation here.
  static_assert(ARRAY_COUNT(Roles) == Ky::ModifierRoleCount, "one modifier per role");

  Ky::ModifierSet* Set = new Ky::ModifierSet();
  constexpr INT RoleCount = INT(ARRAY_COUNT(Roles));
  // Ends as the number of leading roles that succeeded, and so also as the index of the first
  // failure. If Goto cannot be created, the loop stops at 7 and entries 0 to 6 are freed below.
  INT Built = 0;
  while (Built < RoleCount && Roles[Built].Modifier && Roles[Built].Modifier->CreateNativeModifier()) ++Built;
  if (Built < RoleCount) {
    // No set took what this attempt built: free it rather than leave it to the script objects.
    for (INT Index = 0; Index < Built; ++Index) Roles[Index].Modifier->DestroyBuiltModifier();
    // Still empty at this point, so deleting it does not touch the modifiers freed just above.
    delete Set;
    return FALSE;
  }
  for (const FRoleEntry& Entry : Roles) {
    // The script object keeps this pointer after the set takes the modifier, but no longer owns
    // it; the next build overwrites it.
    Ky::Modifier* Kit = Entry.Modifier->GetBuiltModifier();
    // A negative result means the set did not take the modifier, which then has no owner and is
    // deleted. The other roles carry on and the build still returns TRUE.
    if (Set->Set(Entry.Role, Kit) < 0) delete Kit;
  }
  // A set built before and never taken has no other owner.
  delete static_cast<Ky::ModifierSet*>(mKitObject);
  // The setting owns the set from here until TakeBuiltSet.
  mKitObject = Set;
  return TRUE;
}

// Passes ownership to the caller, who must delete the set or give it to something that will. A
// second call without a new build returns null.
Ky::ModifierSet* UKynapseModifierSetting::TakeBuiltSet() {
  Ky::ModifierSet* Set = static_cast<Ky::ModifierSet*>(mKitObject);
  mKitObject = nullptr;
  return Set;
}

void UKynapseModifierSetting::BeginDestroy() {
  // Frees a set that was built but never taken; with none waiting, the delete gets null and does
  // nothing.
  delete TakeBuiltSet();
  Super::BeginDestroy();
}

// The base comes first, then the role bases, then their variants, and the setting that refers to
// them last. A new modifier class needs its own entry here besides its IMPLEMENT_CLASS.
void RegisterKynapseModifiersNatives(FNativePackageContents& P) {
  P.Class<UKynapseModifier>();
  P.Class<UKynapseModifierCanGo>();
  P.Class<UKynapseModifierCheckDirectWay>();
  P.Class<UKynapseModifierComputeTargetPoint>();
  P.Class<UKynapseModifierDetectAccident>();
  P.Class<UKynapseModifierDetectGoalChanged>();
  P.Class<UKynapseModifierDetectGoalReached>();
  P.Class<UKynapseModifierDetectPathNodeReached>();
  P.Class<UKynapseModifierGraphStatusAwareness>();
  P.Class<UKynapseModifierFindNodesFromPositions>();
  P.Class<UKynapseModifierGoto>();
  P.Class<UKynapseModifierRefineGoal>();
  P.Class<UKynapseModifierSelectPathNodeCandidate>();
  P.Class<UKynapseModifierSteering>();
  P.Class<UKynapseModifierPathRefiningControl>();
  P.Class<UKynapseModifierCanGo_NavMesh>();
  P.Class<UKynapseModifierCanGo_RayCast>();
  P.Class<UKynapseModifierCheckDirectWay_Distance>();
  P.Class<UKynapseModifierCheckDirectWay_Trivial>();
  P.Class<UKynapseModifierComputeTargetPoint_Queue>();
  P.Class<UKynapseModifierComputeTargetPoint_ShortCut>();
  P.Class<UKynapseModifierComputeTargetPoint_Trivial>();
  P.Class<UKynapseModifierDetectAccident_PredictMove>();
  P.Class<UKynapseModifierDetectGoalChanged_Distance3D>();
  P.Class<UKynapseModifierDetectGoalReached_Distance2D5>();
  P.Class<UKynapseModifierDetectGoalReached_Distance3D>();
  P.Class<UKynapseModifierDetectGoalReached_DontQueue>();
  P.Class<UKynapseModifierDetectPathNodeReached_Distance2D5>();
  P.Class<UKynapseModifierDetectPathNodeReached_Distance3D>();
  P.Class<UKynapseModifierFindNodesFromPositions_NearestReachable>();
  P.Class<UKynapseModifierFindNodesFromPositions_AsyncNearestReachable>();
  P.Class<UKynapseModifierGoto_Trivial>();
  P.Class<UKynapseModifierGoto_GapDynamicAvoidance>();
  P.Class<UKynapseModifierGoto_AsyncGapDA>();
  P.Class<UKynapseModifierGoto_RepulsorDynamicAvoidance>();
  P.Class<UKynapseModifierGoto_VelocityObstacles>();
  P.Class<UKynapseModifierGraphStatusAwareness_LPFDistance2D>();
  P.Class<UKynapseModifierPathRefiningControl_PathRefiner>();
  P.Class<UKynapseModifierRefineGoal_AdjustAltitude>();
  P.Class<UKynapseModifierRefineGoal_NearestInsideNavMesh>();
  P.Class<UKynapseModifierRefineGoal_ToOutsideNavMesh>();
  P.Class<UKynapseModifierRefineGoal_Trivial>();
  P.Class<UKynapseModifierSelectPathNodeCandidate_NextPathNode>();
  P.Class<UKynapseModifierSelectPathNodeCandidate_AsyncNextPathNode>();
  P.Class<UKynapseModifierSteering_Fly>();
  P.Class<UKynapseModifierSteering_SimpleBiped>();
  P.Class<UKynapseModifierSetting>();
}
