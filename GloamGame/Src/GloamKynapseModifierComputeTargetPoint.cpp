/*
 * Chooses the point a bot steers to: either the path node it approaches or a cached target that
 * slides along a path segment. The bot-facing overload copies bot and pawn state into a view, the
 * second overload picks a case from that view, and ComputeQueued moves the cached target. The
 * cached segment, step length, progress and refresh time persist between calls, so a result can
 * depend on earlier ones. The last part registers a traversal for clear-area agents.
 */
#include "GloamKynapseModifierComputeTargetPoint.h"

#include "GloamPawn_NPC.h"
#include "KyAgents.h"
#include "KyBot.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "UnClassBuilder.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UGloamKynapseModifierComputeTargetPoint) { CONFIG(Engine); }

namespace {

FGloamTargetPoint PointAt(const Ky::Vec3& _Position) {
  FGloamTargetPoint Point;
  Point.Position = _Position;
  return Point;
}

}  // namespace

FGloamComputeTargetPoint::FGloamComputeTargetPoint() {
  Tuning1 = 0.5f;
  ShortCutDistanceSquared = 0.25f;
  Tuning3 = Ky::LargestFloat;
  Tuning4 = 0.5f;
}

const Ky::ClassInfo*& FGloamComputeTargetPoint::StaticClassInfo() {
  static const Ky::ClassInfo* Info = nullptr;
  return Info;
}

Ky::Object* FGloamComputeTargetPoint::Create() { return new FGloamComputeTargetPoint; }

const Ky::ClassInfo* FGloamComputeTargetPoint::GetClass() const { return StaticClassInfo(); }

Ky::Vec3 FGloamComputeTargetPoint::ComputeTargetPoint(Ky::Bot& _Bot, const Ky::Path& _Path, int _NodeIndex) {
  Agent = &_Bot;
  // The kit's proposal is the node approached, never a shortcut past it: a shortcut would aim beyond
  // a path object's entry, which the bot must reach first.
  if (_Path.Nodes.empty()) return Ky::Vec3();
  // Index -1 picks the first node, and 5 on a five-node path picks the last. The empty-path return
  // must stay ahead of this, as clamp needs a high bound not below the low one.
  const FGloamTargetPoint Proposal = PointAt(_Path.Nodes[std::size_t(std::clamp(_NodeIndex, 0, int(_Path.Nodes.size()) - 1))]);
  const Ky::ClassInfo* Class = _Bot.GetClass();
  APawn* Pawn = Class && Class->IsA(KynapseBot::StaticClass()) ? static_cast<KynapseBot&>(_Bot).Pawn : nullptr;
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Pawn);
  FGloamTargetPointAgent View;
  if (NPC) {
    View.PathState = NPC->mPathState.State;
    View.bPathStateBlocked = NPC->mPathState.bBlocked;
  }
  // The kit gives its agents no queue (nor a steady mode): the index stays "none".
  View.PathEntryCount = _Path.GetNodeCount() - _NodeIndex;
  View.bNextEntryMarked = (_Path.GetNodeFlags(_NodeIndex + 1) & Ky::PathNodeEnd) != 0;
  View.Position = _Bot.GetBody().Position;
  View.Speed = _Bot.GetBody().Speed;
  View.Now = _Bot.GetWorld() ? float(_Bot.GetWorld()->GetCurrentTime()) : 0.f;
  FGloamTargetPoint Result;
  const bool bTaken = ComputeTargetPoint(View, Proposal, Result);
  if (NPC) {
    // The case logic only counts notifications in the view. They reach the pawn here, so that
    // logic needs no pawn, and without an NPC the count is dropped.
    for (int Each = 0; Each < View.PathStateNotifications; ++Each) NPC->mPathState.Notify();
  }
  return bTaken ? Result.Position : Proposal.Position;
}

bool FGloamComputeTargetPoint::ComputeTargetPoint(FGloamTargetPointAgent& _Agent, const FGloamTargetPoint& _Proposal,
                                                  FGloamTargetPoint& _OutResult) {
  // Index 2 of five nodes leaves three entries, so with node 3 unmarked the proposal is returned
  // at once. Index 3 leaves two; if node 4 bears the end mark, the path state decides instead.
  if (_Agent.bPathFollowingFlag || (_Agent.PathEntryCount >= 2 && !_Agent.bNextEntryMarked)) {
    _OutResult = _Proposal;
    return true;
  }
  if (_Agent.PathState == 2 && !_Agent.bPathStateBlocked) {
    if (_Agent.QueueIndex != FGloamTargetPointAgent::NoQueueIndex && _Agent.QueueIndex != FGloamTargetPointAgent::NoQueueIndexToo)
      return ComputeQueued(_Agent, _Proposal, _OutResult);
    if (_Agent.bSteadyMode) CachedTarget = _Proposal;
    _OutResult = CachedTarget;
    return true;
  }
  _OutResult = _Proposal;
  return true;
}

bool FGloamComputeTargetPoint::Advance(const Ky::Vec3& _Direction) {
  // The negated test refuses NaN as well as zero and negative steps. The steady loop in
  // ComputeQueued relies on this false to end when progress cannot grow.
  if (!(StepLength > 0.f)) return false;
  CachedTarget.Position += _Direction * StepLength;
  StepProgress += StepLength;
  return true;
}

bool FGloamComputeTargetPoint::ComputeQueued(FGloamTargetPointAgent& _Agent, const FGloamTargetPoint& _Proposal,
                                             FGloamTargetPoint& _OutResult) {
  const Ky::Vec3& P = _Proposal.Position;
  const Ky::Vec3& N0 = _Agent.N0;
  const Ky::Vec3& N1 = _Agent.N1;
  _OutResult = _Proposal;
  if (_Agent.PathEntryCount < 3) return true;
  if (!_Agent.bSteadyMode && (N0 != P || _Agent.bN1Marked || _Agent.bValidatorRejectsN0)) return true;
  // The one false result of this method: N0 is the first entry, differs from the proposal, and the
  // agent refuses the way.
  if (N0 == _Agent.FirstEntry) return N0 == P || !_Agent.bRefusesWay;

  const float RefreshInterval = GetRefreshInterval();
  const float Now = _Agent.Now;
  const float Since = Now - LastRefreshTime;
  const float Distance = (CachedTarget.Position - _Agent.Position).Size();
  const float TimeToTarget = _Agent.Speed > 0.f ? Distance / _Agent.Speed : Ky::LargestFloat;
  // Keeps the cached target while it is far enough off and fresh enough. With an interval of 0.5,
  // a target 3 away at speed 2 is 1.5 off in time; 0.8 after the last refresh it is kept unless a
  // replan is wanted, and 1.1 after it is refreshed regardless.
  if (TimeToTarget >= RefreshInterval && Since <= 2.f * RefreshInterval && !_Agent.bSteadyMode &&
      !(Since > RefreshInterval && _Agent.bReplan)) {
    if (CachedSegment[0] == N0 && CachedSegment[1] == N1) {
      _OutResult = CachedTarget;
      ++_Agent.PathStateNotifications;
    }
    return true;
  }

  LastRefreshTime = Now;
  if (CachedSegment[0] != N0 || CachedSegment[1] != N1) {
    CachedSegment[0] = P;
    CachedSegment[1] = N1;
    const Ky::Vec3 ToProposal = P - _Agent.Position;
    const float ToProposalLength = ToProposal.Size();
    StepLength = GetStepScale();
    if (ToProposalLength > 0.f) {
      const Ky::Vec3 Unit = ToProposal * (1.f / ToProposalLength);
      // Signed sideways offset of N1 from the agent's line to the proposal. Agent (0, 0, 0), P (4,
      // 0, 0) and N1 (8, 3, 0) give -3 and a segment of 5, so a scale of 0.5 makes a step of about
      // 0.83, which shifts the target 0.5 sideways.
      const float Across = (N1 - _Agent.Position).Dot(Ky::Vec3(Unit.Y, -Unit.X, 0.f));
      // N1 on the line from the agent to the proposal leaves no sideways distance to divide by:
      // the step is the scale, as for a proposal at the agent.
      if (Across != 0.f) StepLength = (N1 - P).Size() * GetStepScale() / std::fabs(Across);
    }
    StepProgress = 0.f;
    CachedTarget = _Proposal;
  }

  const Ky::Vec3 Segment = N1 - N0;
  const float Length = Segment.Size();
  if (Length == 0.f) {
    CachedTarget = _Proposal;
    _OutResult = _Proposal;
    return true;
  }
  const Ky::Vec3 Direction = Segment * (1.f / Length);
  bool bAdvanced = false;
  // Steady mode covers the segment in one call: from progress 0, length 5 with step 2 takes three
  // steps and ends at progress 6. Otherwise a refresh takes at most one step, even when progress
  // exactly equals the length.
  if (_Agent.bSteadyMode) {
    while (Length > StepProgress && Advance(Direction)) bAdvanced = true;
  } else if (Length >= StepProgress) {
    bAdvanced = Advance(Direction);
  }
  if (bAdvanced) ++_Agent.PathStateNotifications;
  _OutResult = CachedTarget;
  return true;
}

UBOOL UGloamKynapseModifierComputeTargetPoint::CreateNativeModifier() { return BuildRegistered<FGloamComputeTargetPoint>(); }

// -- The clear-area agents' traversal -------------------------------------------------------------

namespace {

// The nearest polygons score best.
class FGloamClearAreaTraversal : public Ky::Traversal {
public:
  // Adding 1 keeps a cost of 0 from dividing by zero: it scores 1, and a cost of 3 scores 0.25.
  float Score(const Ky::Vec3& /*_Center*/, float _Cost) override { return 1.f / (1.f + _Cost); }
};

// Makes each agent's traversal; a copy keeps its integer and its two values.
class FGloamClearAreaTraversalCustomizer {
public:
  INT mValue = 0;
  FLOAT mFirst = Ky::LargestFloat;
  FLOAT mSecond = Ky::LargestFloat;

  Ky::Traversal* CreateTraversal(Ky::World& _World, const Ky::TraversalDescriptor& _Descriptor) const {
    auto* Made = new FGloamClearAreaTraversal;
    Made->Bind(_World, _Descriptor);
    return Made;
  }
};

Ky::Traversal* CreateClearAreaTraversal(Ky::World& _World, const Ky::TraversalDescriptor& _Descriptor) {
  const FGloamClearAreaTraversalCustomizer Customizer;
  return Customizer.CreateTraversal(_World, _Descriptor);
}

}  // namespace

int RegisterClearAreaTraversal(Ky::World& _World) {
  Ky::TraversalRegistry& Registry = _World.GetTraversalRegistry();
  // A navigation that has no clear-area agents needs no traversal for them.
  const int AgentType = Registry.FindAgentType("ClearAreaAgent");
  // Nothing has been registered when this code is returned; otherwise the result is whatever
  // RegisterKind gives.
  if (AgentType < 0) return Ky::ErrorMissingData;
  Ky::TraversalDescriptor Descriptor;
  Descriptor.AgentType = AgentType;
  Descriptor.FirstLimit = Ky::LargestFloat;
  Descriptor.SecondLimit = Ky::LargestFloat;
  return Registry.RegisterKind("ClearAreaTraversal", Descriptor, &CreateClearAreaTraversal);
}
