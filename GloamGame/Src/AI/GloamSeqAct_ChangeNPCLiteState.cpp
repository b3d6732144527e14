/*
 * Moves lite NPCs to the state tied to the input that fired, once the base action has finished
 * waiting for its targets. Targets may be NPCs or spawners, which stand for the NPCs they spawned.
 * A dismissal can also be published as a kill.
 */
#include "GloamSeqAct_ChangeNPCLiteState.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamNPCLite.h"
#include "UnClassBuilder.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_CLASS(UGloamSeqAct_ChangeNPCLiteState) { PROPERTY_BOOL(mbReportKill, CPF_Edit); }

namespace {

// The game's statistics of a kill, and of a kill with its victim.
constexpr INT KillStatisticsChannel = 0x02030008;
constexpr INT KilledNPCLiteStatisticsChannel = 0x02110002;

}  // namespace

UGloamSeqAct_ChangeNPCLiteState::UGloamSeqAct_ChangeNPCLiteState() {
  InputLinks.Empty();
  // One input per table entry, in table order, because UpdateOp uses the input's number as the
  // index into InputStates.
  for (const INT State : InputStates) AddInputLink(FString::Printf(TEXT("State %d"), State));
}

void UGloamSeqAct_ChangeNPCLiteState::GatherNPCLites(TArray<AGloamNPCLite*>& _OutNPCs) const {
  _OutNPCs.Empty();
  for (UObject* Target : Targets) {
    if (AGloamNPCLite* NPC = Cast<AGloamNPCLite>(Target)) {
      _OutNPCs.AddItem(NPC);
    } else if (const AWaypointNPCSpawnerLite* Spawner = Cast<AWaypointNPCSpawnerLite>(Target)) {
      for (AGloamNPCLite* Spawned : Spawner->mSpawnedNPCLites) _OutNPCs.AddItem(Spawned);
    }
  }
}

UBOOL UGloamSeqAct_ChangeNPCLiteState::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  INT State = INDEX_NONE;
  for (INT Input = 0; Input < INT(ARRAY_COUNT(InputStates)); ++Input) {
    // The lowest input wins: a mask of 6 has inputs 1 and 2 set and picks InputStates[1].
    if (mInputMask & (1u << Input)) {
      State = InputStates[Input];
      break;
    }
  }
  if (State == INDEX_NONE) return TRUE;
  TArray<AGloamNPCLite*> NPCs;
  GatherNPCLites(NPCs);
  for (AGloamNPCLite* NPC : NPCs) {
    if (!NPC || NPC->IsPendingKillActor()) continue;
    // Read before the state request below, so an NPC that was already dismissed is not counted
    // again.
    const UBOOL bCountsKill = State == AGloamNPCLite::LITESTATE_Dismissed && mbReportKill && !NPC->IsDismissed();
    UBroadcastPublisher* Statistics = NPC->Publisher;
    if (bCountsKill && Statistics && Statistics->IsSubscribed()) {
      Statistics->PublishEmpty(KillStatisticsChannel);
      Statistics->PublishObject(KilledNPCLiteStatisticsChannel, NPC);
    }
    NPC->RequestLiteState(State);
  }
  return TRUE;
}
