// Navigation agents: the holders through which a bot gets a standing goal that the kit pursues
// frame after frame (go to a point, flee, hide, follow, wander). A bot keeps one holder as its
// CurrentAgent and owns it; the holder owns the kit agent. Also here: the danger-area cost of the
// go-to agent's searches, and the traversal kinds every navigation world registers.
#pragma once

#include "CoreTypes.h"
#include "KyAgents.h"
#include "KyPath.h"

class KynapseBot;

namespace Ky {
class World;
}

// The go-to agent's search cost round one danger point (kit class "DangerAreaConstraint"): segments
// that pass within the radius cost between 1000 and 2000 times their length, and a path whose cost
// has more than doubled since it was planned is no longer acceptable.
class FKynapseDangerAreaConstraint : public Ky::Constraint {
public:
  static const Ky::ClassInfo* StaticClass();
  const Ky::ClassInfo* GetClass() const override;

  float GetCost(const Ky::Vec3& _From, const Ky::Vec3& _To, std::uint32_t _TerrainMask) const override;
  bool IsPathAcceptable(const Ky::Path& _Path, double _Now) override;

  // Forgets the path examined last, so the next check takes a new baseline.
  void ResetCheck();
  // The sum of the segment costs along a path's nodes.
  FLOAT GetPathCost(const Ky::Path& _Path) const;

  Ky::World* mWorld = nullptr;
  Ky::Vec3 mDangerPoint;
  FLOAT mDangerRadius = 0.f;
  INT mLastPathId = -1;
  DOUBLE mNextCheckTime = -1.0;
  FLOAT mBaselineCost = Ky::LargestFloat;
};

// The native base of all agent holders.
class FKynapseAgentHolder {
public:
  FKynapseAgentHolder() = default;
  FKynapseAgentHolder(const FKynapseAgentHolder&) = delete;
  FKynapseAgentHolder& operator=(const FKynapseAgentHolder&) = delete;
  // Stops the agent it still holds, so that a holder deleted after a failed creation or while
  // running leaves no kit agent bound to the bot.
  virtual ~FKynapseAgentHolder();

  // Creates and binds the kit agent for the bot; false leaves the holder empty.
  virtual UBOOL CreateAgent(KynapseBot* _Bot);
  // One think step of the kit agent.
  virtual void UpdateAgent();
  // Stops and destroys the kit agent; the holder survives, empty.
  virtual void StopAgent();
  // Only the go-to holder has a danger area (kit space, metres).
  virtual UBOOL SetDangerArea(const Ky::Vec3& _Point, FLOAT _Radius);
  virtual void ClearDangerArea();

  Ky::Agent* GetAgent() const { return mAgent; }

protected:
  // Stop, destroy, forget.
  void DestroyAgent();

  Ky::Agent* mAgent = nullptr;
};

class FKynapseGoToAgentHolder : public FKynapseAgentHolder {
public:
  // Deleting a go-to holder stops its agent first.
  ~FKynapseGoToAgentHolder() override;

  UBOOL CreateAgent(KynapseBot* _Bot) override;
  void UpdateAgent() override;
  void StopAgent() override;
  UBOOL SetDangerArea(const Ky::Vec3& _Point, FLOAT _Radius) override;
  void ClearDangerArea() override;

  // The agent's destination (kit space); clears the brain's goal-reached flag. Nothing without an
  // agent.
  void SetDestination(const Ky::Vec3& _Point);

  Ky::GoToAgent* GetGoToAgent() const { return static_cast<Ky::GoToAgent*>(mAgent); }
  KynapseBot* GetBot() const { return mBot; }
  FKynapseDangerAreaConstraint& GetDangerAreaConstraint() { return mDangerArea; }

private:
  // Hands the world's default cost back to the brain when it still searches with this holder's
  // constraint, which goes with the holder.
  void RestoreDefaultConstraint();

  KynapseBot* mBot = nullptr;
  FKynapseDangerAreaConstraint mDangerArea;
};

class FKynapseFleeAgentHolder : public FKynapseAgentHolder {
public:
  UBOOL CreateAgent(KynapseBot* _Bot) override;
  void UpdateAgent() override;
  Ky::FleeAgent* GetFleeAgent() const { return static_cast<Ky::FleeAgent*>(mAgent); }
};

class FKynapseHideAgentHolder : public FKynapseAgentHolder {
public:
  UBOOL CreateAgent(KynapseBot* _Bot) override;
  void UpdateAgent() override;
  Ky::HideAgent* GetHideAgent() const { return static_cast<Ky::HideAgent*>(mAgent); }
};

class FKynapseFollowAgentHolder : public FKynapseAgentHolder {
public:
  UBOOL CreateAgent(KynapseBot* _Bot) override;
  void UpdateAgent() override;
  Ky::FollowAgent* GetFollowAgent() const { return static_cast<Ky::FollowAgent*>(mAgent); }
};

class FKynapseWanderAgentHolder : public FKynapseAgentHolder {
public:
  UBOOL CreateAgent(KynapseBot* _Bot) override;
  void UpdateAgent() override;
  Ky::WanderAgent* GetWanderAgent() const { return static_cast<Ky::WanderAgent*>(mAgent); }
};

// The traversal kinds the agents search with, registered by every navigation world when it starts
// (wander first; fleeing and hiding after the follow task). Each registers its time-manager task,
// then the kind.
void RegisterWanderTraversal(Ky::World& _World);
void RegisterFleeingTraversal(Ky::World& _World);
void RegisterHidingTraversal(Ky::World& _World);

// The module's kit classes of this file in the kit's class registry ("DangerAreaConstraint").
void RegisterKynapseAgentClasses();
