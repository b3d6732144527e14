// Level scripting: the actions that bring NPCs in and take them out through their spawners.
#pragma once

#include "GloamSeqAct_AILatent.h"

// Takes its NPCs out of the level: NPCs, light NPCs and spawners (a spawner stands for the NPCs it
// spawned). Their spawners spawn no more, or wait to spawn again when bit 0 is set.
class UGloamSeqAct_DespawnNPC : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_DespawnNPC, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  enum : DWORD { DESPAWNFLAG_RearmSpawners = 1u << 0 };
  DWORD mDespawnFlags = 0;

  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  void CheckForErrors() override;
};

// Lets the spawners of its first variable link spawn (those waiting for permission).
class UGloamSeqAct_SpawnWaypointNpc : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SpawnWaypointNpc, USequenceAction, 0, GloamGame)

public:
  void Activated() override;
  void CheckForErrors() override;
};
