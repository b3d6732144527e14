#include "KynapseAgents.h"

#include "KyBot.h"
#include "KyDatabase.h"
#include "KyWorld.h"

namespace {

// How often a followed path's danger cost is summed again (seconds of the kit's clock).
constexpr DOUBLE DangerCheckPeriod = 0.33333;

const TCHAR* const FleeTask = TEXT("FleeAgent::CheckDangerVisible");
const TCHAR* const HideTask = TEXT("HideAgent::ReconsiderHidingPlace");
const TCHAR* const FleeingKind = TEXT("FleeingTraversal");
const TCHAR* const HidingKind = TEXT("HidingTraversal");
const TCHAR* const WanderKind = TEXT("WanderTraversal");

Ky::Object* CreateDangerAreaConstraint() { return new FKynapseDangerAreaConstraint; }

const Ky::ClassInfo* DangerAreaClass() {
  static const Ky::ClassInfo* Info = Ky::ClassRegistry::Register(
      Ky::ClassKind::Constraint, "DangerAreaConstraint", &CreateDangerAreaConstraint);
  return Info;
}

Ky::Traversal* CreateFleeingTraversal(Ky::World& _World, const Ky::TraversalDescriptor& _Descriptor) {
  return new Ky::FleeTraversal(_World, _Descriptor.FirstLimit, _Descriptor.SecondLimit);
}
Ky::Traversal* CreateHidingTraversal(Ky::World& _World, const Ky::TraversalDescriptor& _Descriptor) {
  return new Ky::HideTraversal(_World, _Descriptor.FirstLimit, _Descriptor.SecondLimit);
}

}  // namespace

// -- Danger area ------------------------------------------------------------------------------------

const Ky::ClassInfo* FKynapseDangerAreaConstraint::StaticClass() { return DangerAreaClass(); }
const Ky::ClassInfo* FKynapseDangerAreaConstraint::GetClass() const { return DangerAreaClass(); }

float FKynapseDangerAreaConstraint::GetCost(const Ky::Vec3& _From, const Ky::Vec3& _To, std::uint32_t) const {
  const FLOAT Length = (_To - _From).Size();
  const FLOAT Distance = Ky::DistancePointSegment(mDangerPoint, _From, _To);
  if (Distance >= mDangerRadius) return Length;
  return Length * ((mDangerRadius - Distance) / mDangerRadius + 1.f) * 1000.f;
}

FLOAT FKynapseDangerAreaConstraint::GetPathCost(const Ky::Path& _Path) const {
  FLOAT Sum = 0.f;
  for (size_t Index = 1; Index < _Path.Nodes.size(); ++Index) Sum += GetCost(_Path.Nodes[Index - 1], _Path.Nodes[Index], 0);
  return Sum;
}

bool FKynapseDangerAreaConstraint::IsPathAcceptable(const Ky::Path& _Path, double _Now) {
  const UBOOL bNewPath = _Path.Id != mLastPathId;
  if (bNewPath) mLastPathId = _Path.Id;
  else if (_Now < mNextCheckTime) return true;
  const FLOAT Sum = GetPathCost(_Path);
  mNextCheckTime = _Now + DangerCheckPeriod;
  if (bNewPath) {
    mBaselineCost = Sum;
    return true;
  }
  // In doubles: twice the initial baseline (the largest float) does not fit a float.
  return !(DOUBLE(Sum) > 2.0 * DOUBLE(mBaselineCost));
}

void FKynapseDangerAreaConstraint::ResetCheck() {
  mLastPathId = -1;
  mNextCheckTime = -1.0;
  mBaselineCost = Ky::LargestFloat;
}

// -- Holders (contract stubs: no agent is made yet) ----------------------------------------------

FKynapseAgentHolder::~FKynapseAgentHolder() { DestroyAgent(); }
UBOOL FKynapseAgentHolder::CreateAgent(KynapseBot*) { return FALSE; }
void FKynapseAgentHolder::UpdateAgent() {}
void FKynapseAgentHolder::StopAgent() { DestroyAgent(); }
UBOOL FKynapseAgentHolder::SetDangerArea(const Ky::Vec3&, FLOAT) { return FALSE; }
void FKynapseAgentHolder::ClearDangerArea() {}
void FKynapseAgentHolder::DestroyAgent() {
  if (!mAgent) return;
  mAgent->Stop();
  delete mAgent;
  mAgent = nullptr;
}

FKynapseGoToAgentHolder::~FKynapseGoToAgentHolder() { StopAgent(); }
UBOOL FKynapseGoToAgentHolder::CreateAgent(KynapseBot*) { return FALSE; }
void FKynapseGoToAgentHolder::UpdateAgent() {}
void FKynapseGoToAgentHolder::StopAgent() {
  DestroyAgent();
  mBot = nullptr;
}
UBOOL FKynapseGoToAgentHolder::SetDangerArea(const Ky::Vec3&, FLOAT) { return FALSE; }
void FKynapseGoToAgentHolder::ClearDangerArea() {}
void FKynapseGoToAgentHolder::SetDestination(const Ky::Vec3&) {}
void FKynapseGoToAgentHolder::RestoreDefaultConstraint() {}

UBOOL FKynapseFleeAgentHolder::CreateAgent(KynapseBot*) { return FALSE; }
void FKynapseFleeAgentHolder::UpdateAgent() {}
UBOOL FKynapseHideAgentHolder::CreateAgent(KynapseBot*) { return FALSE; }
void FKynapseHideAgentHolder::UpdateAgent() {}
UBOOL FKynapseFollowAgentHolder::CreateAgent(KynapseBot*) { return FALSE; }
void FKynapseFollowAgentHolder::UpdateAgent() {}
UBOOL FKynapseWanderAgentHolder::CreateAgent(KynapseBot*) { return FALSE; }
void FKynapseWanderAgentHolder::UpdateAgent() {}

// -- Traversal kinds --------------------------------------------------------------------------------

void RegisterWanderTraversal(Ky::World& _World) {
  Ky::TraversalDescriptor Descriptor;
  Descriptor.TaskIndex = _World.GetTimeManager().RegisterTask(WanderKind);
  Descriptor.FirstLimit = 100.f;
  Descriptor.SecondLimit = Ky::LargestFloat;
  Descriptor.Values = {50.f, 150.f};
  _World.GetTraversalRegistry().RegisterKind(WanderKind, Descriptor, &Ky::WanderTraversal::Create);
}

void RegisterFleeingTraversal(Ky::World& _World) {
  Ky::TimeManager& Time = _World.GetTimeManager();
  Time.RegisterTask(FleeTask);
  Ky::TraversalDescriptor Descriptor;
  Descriptor.TaskIndex = Time.RegisterTask(FleeingKind);
  _World.GetTraversalRegistry().RegisterKind(FleeingKind, Descriptor, &CreateFleeingTraversal);
}

void RegisterHidingTraversal(Ky::World& _World) {
  Ky::TimeManager& Time = _World.GetTimeManager();
  Time.RegisterTask(HideTask);
  Ky::TraversalDescriptor Descriptor;
  Descriptor.TaskIndex = Time.RegisterTask(HidingKind);
  _World.GetTraversalRegistry().RegisterKind(HidingKind, Descriptor, &CreateHidingTraversal);
}

void RegisterKynapseAgentClasses() { DangerAreaClass(); }
