// The NPCs' target point: NPCs walking in line (the queued path following) keep a steady target
// and move it along the path in steps, so that the line does not jitter; every other NPC steers to
// the kit's proposal. "GloamComputeTargetPoint" in the navigation kit's class registry.
#pragma once

#include "KyModifiers.h"
#include "KynapseModifiers.h"

#include <cstdint>

// The kit's target-point record: a position and further data, copied as a whole.
struct FGloamTargetPoint {
  Ky::Vec3 Position;
  std::uint64_t Words[16] = {};
};

// What the modifier reads of its agent and NPC for one proposal.
struct FGloamTargetPointAgent {
  static constexpr std::uint16_t NoQueueIndex = 0xFFFF;
  static constexpr std::uint16_t NoQueueIndexToo = 0xFFFE;

  // Bit 31 of the NPC's state word.
  bool bPathFollowingFlag = false;
  // The agent's path list: its entry count, whether the next entry is marked, its current node N0,
  // next node N1 (and whether N1 is marked) and first entry.
  int PathEntryCount = 0;
  bool bNextEntryMarked = false;
  Ky::Vec3 N0, N1, FirstEntry;
  bool bN1Marked = false;
  // The NPC's path-state object: its state, whether it is blocked. No object: state 0.
  int PathState = 0;
  bool bPathStateBlocked = false;
  std::uint16_t QueueIndex = NoQueueIndex;
  bool bSteadyMode = false;
  bool bReplan = false;
  bool bValidatorRejectsN0 = false;
  // The agent's check of the way from its position to the proposal refuses it.
  bool bRefusesWay = false;
  Ky::Vec3 Position;
  // Kit units a second.
  float Speed = 0.f;
  // Seconds of the kit's clock.
  float Now = 0.f;
  // Told when the kept target is handed out or moved on.
  int PathStateNotifications = 0;
};

class FGloamComputeTargetPoint : public Ky::ComputeTargetPointShortCut {
public:
  static constexpr const char* ClassName = "GloamComputeTargetPoint";

  FGloamComputeTargetPoint();

  Ky::Vec3 ComputeTargetPoint(Ky::Bot& _Bot, const Ky::Path& _Path, int _NodeIndex) override;
  const Ky::ClassInfo* GetClass() const override;
  static const Ky::ClassInfo*& StaticClassInfo();
  static Ky::Object* Create();

  // The proposal handed on, or the kept target; false when the agent refuses the way.
  bool ComputeTargetPoint(FGloamTargetPointAgent& _Agent, const FGloamTargetPoint& _Proposal, FGloamTargetPoint& _OutResult);

  // The base's first and fourth tuning values.
  float GetStepScale() const { return Tuning1; }
  void SetStepScale(float _Scale) { Tuning1 = _Scale; }
  float GetRefreshInterval() const { return Tuning4; }
  void SetRefreshInterval(float _Seconds) { Tuning4 = _Seconds; }

  Ky::Bot* Agent = nullptr;
  // The proposal's position and N1 when the target was last computed again.
  Ky::Vec3 CachedSegment[2];
  FGloamTargetPoint CachedTarget;
  float StepLength = 0.f;
  float StepProgress = 0.f;
  float LastRefreshTime = 0.f;

private:
  bool ComputeQueued(FGloamTargetPointAgent& _Agent, const FGloamTargetPoint& _Proposal, FGloamTargetPoint& _OutResult);
  // Moves the kept target one step along the direction; false when there is no step to make.
  bool Advance(const Ky::Vec3& _Direction);
};

class UGloamKynapseModifierComputeTargetPoint : public UKynapseModifierComputeTargetPoint {
  DECLARE_CLASS(UGloamKynapseModifierComputeTargetPoint, UKynapseModifierComputeTargetPoint, CLASS_Config, GloamGame)

public:
  UBOOL CreateNativeModifier() override;
};

namespace Ky {
class World;
}
// The clear-area agents' traversal, "ClearAreaTraversal" in the world's traversal table (made once
// by the AI manager's start), set for the world's agent type "ClearAreaAgent": its search has no
// cost limit either way. The kind's id, or negative (none without that agent type).
int RegisterClearAreaTraversal(Ky::World& _World);
