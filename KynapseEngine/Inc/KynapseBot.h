// The module's kit bot ("KynapseBot"): the bot a pawn's bot handle makes. It follows its pawn each
// frame (TickNavigation), plans through a brain initialised with its modifier setting's set (the
// world's default set when that cannot be had), and hands its thinking to its current agent.
#pragma once

#include "CoreTypes.h"
#include "KyBot.h"
#include "KyModifiers.h"
#include "KyPath.h"
#include "UnHook.h"
#include "UnVector.h"

class APawn;
class FKynapseAgentHolder;
class UKynapseBotHandle;
class UKynapseModifierSetting;
class UKynapsePathdataFamily;
class UObject;
class UWorld;

// The base of the game's player constraint "GloamPlayerConstraint_AvoidSphere": path edges passing
// closer than the radius to the player's pawn cost more.
class KynapseAvoidSphereConstraint : public Ky::Constraint {
public:
  // Engine units.
  float AvoidRadius = 5.f;
};

class KynapseBot : public Ky::Bot {
public:
  KynapseBot();
  ~KynapseBot() override;
  KynapseBot(const KynapseBot&) = delete;
  KynapseBot& operator=(const KynapseBot&) = delete;

  // -- Kit virtuals, in the kit's slot order --
  void Update(float _DeltaSeconds) override;
  const Ky::ClassInfo* GetClass() const override;
  // The current agent's target; the bot's own position without one (it stands still).
  Ky::Vec3 GetCurrentTargetPosition() override;
  // A dummy bot is usable only while its pawn is one of the game's.
  bool IsUsable() const override;
  // Sizes the body from the pawn and builds the brain; negative when the brain cannot be had.
  int OnInitialize() override;
  // Lets go of the agent, then of the brain.
  void Release() override;
  // Another bot's body is avoided as the bot's filter says; any other body always.
  bool AvoidsBody(const Ky::Body& _Other) const override;

  // The registration of "KynapseBot".
  static const Ky::ClassInfo* StaticClass();

  // -- What the game and the agents use --
  void SetCurrentAgent(FKynapseAgentHolder* _Agent) { CurrentAgent = _Agent; }
  FKynapseAgentHolder* GetCurrentAgent() const { return CurrentAgent; }
  void EnablePathFollowing();
  // Requests 1 when switching on, (2, 3) when switching off; nothing when it stays.
  void SetPathFollowing(UBOOL _bEnable);
  // The brain's goto modifier when it is the module's velocity-obstacle one; null otherwise.
  Ky::GotoModifier* GetVelocityObstaclesGoto() const;
  // 0: the base constraint, 1: the avoid-sphere one; other kinds change nothing.
  void SelectPlayerConstraint(INT _Kind);
  void SetDummy(UBOOL _bDummy) { bDummy = _bDummy; }
  // Engine units per second.
  void SetMaxSpeed(FLOAT _EngineSpeed);
  // Into the handle's PathObjectState, when the bot has a handle.
  void SetPathObjectState(INT _State);

  // Follows the pawn: pose, speed and the speed limit into the body's inputs (dummies and bots
  // without pawn stay put).
  void SyncWithPawn();

  // The avoid-sphere constraint's radius, engine units, at construction and once initialised.
  static constexpr FLOAT InitialAvoidRadius = 5.f;
  static constexpr FLOAT PlayerAvoidRadius = 150.f;

  // -- The game's answers about its pawns (it registers them at start) --
  // Whether the pawn is one of the game's pawns.
  static TMulticastHook<bool(const APawn*)> OnIsGamePawn;
  // Whether the NPC forces its long direct-way test.
  static TMulticastHook<bool(const APawn*)> OnIsDirectWayForced;
  // Whether the NPC avoids others by velocity obstacles.
  static TMulticastHook<bool(const APawn*)> OnIsAvoidanceEnabled;

  APawn* Pawn = nullptr;
  UKynapseBotHandle* Handle = nullptr;
  // The player constraints: the game's avoid sphere (from the kit's registry) and the kit's base.
  Ky::Constraint* AvoidSphereConstraint = nullptr;
  Ky::Constraint* BaseConstraint = nullptr;
  UKynapsePathdataFamily* PathdataFamily = nullptr;
  UObject* BotData = nullptr;
  UKynapseModifierSetting* ModifierSetting = nullptr;
  // Owned: released with the bot.
  FKynapseAgentHolder* CurrentAgent = nullptr;
  UBOOL bDummy = FALSE;
  UBOOL bPathFollowing = TRUE;
  // Kit units per second.
  FLOAT MaxSpeedKit = 6.f;

  // -- Avoidance of other bots --
  // Whether this bot treats the other as an obstacle to step around.
  using FAvoidanceFilter = bool (*)(const KynapseBot& _This, const KynapseBot& _Other);
  struct FAvoidanceConfig {
    FAvoidanceFilter Filter = nullptr;
    FLOAT Params[4] = {0.f, 0.f, 0.f, 0.f};
  };
  FAvoidanceConfig AvoidanceConfig;
  // A bot that asks to be left out of avoidance, on either side.
  UBOOL bIgnoreAvoidance = FALSE;
  // Engine units, from its pawn's collision (0: the family's).
  FLOAT AvoidanceRadius = 0.f;
  FLOAT AvoidanceHeight = 0.f;
  void SetAvoidanceConfig(FAvoidanceFilter _Filter, FLOAT _A, FLOAT _B, FLOAT _C, FLOAT _D);
  void SetAvoidanceSize(FLOAT _Radius, FLOAT _Height) {
    AvoidanceRadius = _Radius;
    AvoidanceHeight = _Height;
  }
  // The filter's answer; without one every other bot is avoided.
  bool ShouldAvoid(const KynapseBot& _Other) const {
    return AvoidanceConfig.Filter ? AvoidanceConfig.Filter(*this, _Other) : true;
  }

private:
  // Creates the brain and initialises it; the kit's result.
  int BuildBrain();
};

// The next-path-node selection of bots built from a modifier setting: a dummy bot has no path node
// to update to, the others select as the kit does (its initial 50.0, 2, 4).
class NoPathNodeUpdateForDummiesModifier : public Ky::SelectNextPathNode {
public:
  bool SelectCandidate(Ky::Bot& _Bot, const Ky::Path& _Path, int _CurrentNode, int& _OutNode) override;
  const Ky::ClassInfo* GetClass() const override;
  static const Ky::ClassInfo* StaticClass();
};

// A vector already in kit space, as the kit holds it.
inline Ky::Vec3 ToKyVec3(const FVector& _Kit) { return Ky::Vec3(_Kit.X, _Kit.Y, _Kit.Z); }
// The kit world of the world's navigation world (GWorld's when none is given), or null.
Ky::World* GetCurrentKitWorld(UWorld* _World = nullptr);

// The kit's kind of a bot's pose: the front direction (kit space) of an actor from its velocity when
// it moves, else from its rotation.
Ky::Vec3 KyFrontOfActor(const class AActor* _Actor);
