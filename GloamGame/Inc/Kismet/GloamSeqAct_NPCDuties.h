// Level scripting of NPCs' duties and spawns, each waiting, as every latent AI action does, until
// the AI of the actors it works on has started: read an NPC's three duty waypoints, set them, or
// find a spawner's NPC and an NPC's spawner.
#pragma once

#include "GloamAINPCObjects.h"
#include "GloamSeqAct_AILatent.h"

class AGloamPawn_NPC;

// The NPC (or the first NPC of the spawner) linked to variable link 0: its calm, suspicious and
// alerted duty waypoints.
class UGloamSeqAct_GetNPCOccupation : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_GetNPCOccupation, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  AActor* mDutyWaypoints[FGloamDutySet::NumDuties] = {};

  UGloamSeqAct_GetNPCOccupation();
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// Input 0: the first NPC the spawner of variable link 0 spawned; input 1: the spawner of the NPC
// of variable link 0.
class UGloamSeqAct_GetNPCSpawnInfo : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_GetNPCSpawnInfo, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  UObject* mResult = nullptr;

  UGloamSeqAct_GetNPCSpawnInfo();
  void Initialize() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// Gives its "Target" NPCs (or spawners' first NPCs) the duty set: entry k from the waypoint of
// variable link k + 1 where the action has that link, the stored entry otherwise.
class UGloamSeqAct_SetDuty : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_SetDuty, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  FGloamDutySet mDuties;

  UGloamSeqAct_SetDuty();
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// The first NPC a spawner spawned, or the object itself when it is an NPC; none otherwise.
AGloamPawn_NPC* ResolveNPCOrSpawnersFirst(UObject* _Object);
