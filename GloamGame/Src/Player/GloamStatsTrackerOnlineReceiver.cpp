/*
 * Sends the tracker's records and the hero's inventory to the platform's online service. OnMessage
 * picks what to send: an objective event sends its goal's record, a checkpoint event sends the
 * global record and the inventory. SendAllStats sends the global and hub records, the inventory
 * and the goals of listed missions in one go. Each send first asks whether the service is ready
 * and otherwise sends nothing.
 */
#include "GloamStatsTracker.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamEngine.h"
#include "GloamFramework.h"
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventorySystem.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamStandardMetricReceiver.h"
#include "Json.h"
#include "NimbrelStatsRecord.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"

#include <string>

IMPLEMENT_CLASS(UGloamStatsTrackerOnlineReceiver) { IMPLEMENTS(BroadcastReceiver); }

namespace {

// Statistics and profile data are asked for separately, so one can be sent while the other is not
// ready.
constexpr INT StatsMask = 8;
constexpr INT ProfileMask = 16;

// The online layer when the service is ready for what the mask names.
IPlatformOnlineService* ReadyOnline(INT _Mask) {
  UPlatformManager* Platform = GetPlatformManager();
  IPlatformOnlineService* Online = Platform ? Platform->GetOnlinePlayer() : nullptr;
  // Only an answer of exactly 1 counts as ready; anything else gives null.
  return Online && Online->CheckServiceState(_Mask) == 1 ? Online : nullptr;
}

// The four play-style suffixes of a bit set, bit 0 first.
void AddStyleBits(FNimbrelStatsRecord& _Stats, const char* _Prefix, DWORD _Bits) {
  static const char* const Styles[] = {"ClassicGloam", "Opportunist", "Predator", "Hybrid"};
  // All four names are written each time, false ones included. Bits of 5 with the prefix
  // PlayStylesAll_ set ClassicGloam and Predator to true, Opportunist and Hybrid to false.
  for (INT Bit = 0; Bit < 4; ++Bit) _Stats.AddBool((std::string(_Prefix) + Styles[Bit]).c_str(), (_Bits >> Bit) & 1);
}

// The goal's record when the tracker has one.
UBOOL FindGoalRecord(const UGloamObjectiveGoal* _Goal, FGloamStatsRecord& _OutRecord) {
  UGloamStatsTracker* Tracker = GetStatsTracker();
  // Cleared first, so a failed lookup leaves an empty record and not the caller's old values.
  _OutRecord = FGloamStatsRecord();
  return Tracker && Tracker->FindStatEntry(_Goal, _OutRecord);
}

}  // namespace

void UGloamStatsTrackerOnlineReceiver::OnMessage(const FBroadcastMessage& _Message) {
  if (!Cast<UGloamEngine>(GEngine)) return;
  // The upper 16 bits of a channel name its group, so 0x00030002 would belong to group 3. One
  // comparison then covers a whole family of events.
  const DWORD Group = (DWORD)_Message.Channel >> 16;
  if (Group == (BROADCAST_ObjectiveEvents >> 16)) {
    const FBroadcastValue* First = _Message.GetValue(0);
    const UGloamObjectiveGoal* Goal = First ? Cast<UGloamObjectiveGoal>(First->GetObject()) : nullptr;
    if (!Goal) return;
    if (_Message.Channel == BROADCAST_ObjectiveSummary) {
      const FBroadcastValue* Second = _Message.GetValue(1);
      const DWORD* States = Second ? static_cast<const DWORD*>(Second->GetPointer()) : nullptr;
      // A summary is sent only if its state bits include one of the uploaded states. Other events
      // of the group skip this test.
      if (!States || !(*States & UploadedGoalStates)) return;
    }
    FGloamStatsRecord Record;
    if (FindGoalRecord(Goal, Record)) SendStatsRecord(Record, Goal);
    return;
  }
  if (Group == (BROADCAST_CheckpointEvents >> 16)) {
    // The inventory goes out even when there is no tracker.
    if (UGloamStatsTracker* Tracker = GetStatsTracker()) SendStatsRecord(Tracker->GlobalRecord, nullptr);
    SendInventory();
  }
}

void UGloamStatsTrackerOnlineReceiver::SendStatsRecord(const FGloamStatsRecord& _Record, const UGloamObjectiveGoal* _Goal) {
  IPlatformOnlineService* Online = ReadyOnline(StatsMask);
  if (!Online) return;
  FNimbrelStatsRecord Stats;
  // The converted text lives only until the end of this statement, so Init must not keep the
  // pointer.
  Stats.Init(_Record.mStatId.IsNone() ? "" : *_Record.mStatId.ToString(), 0);
  if (_Goal) {
    Stats.AddInt("GoalCompleted", _Record.Completions);
    Stats.AddInt("GoalTries", _Record.Attempts);
    AddStyleBits(Stats, "PlayStylesAll_", _Record.PlayStyleMask);
    AddStyleBits(Stats, "GloamingObjectivesAll_", _Record.CollectibleMaskA);
    AddStyleBits(Stats, "GloamingObjectivesLast_", _Record.CollectibleMaskB);
  } else {
    // The tracker keeps whether the current run lost no health, no run of such missions.
    Stats.AddInt("ConsecutiveUndamagedMissions", _Record.bNoHealthLost);
  }
  // Values common to both kinds of record follow the ones specific to a goal or to the game.
  AddStatsRecordToPlayerStats(Stats, _Record);
  Online->UpdatePlayerStats(Stats);
}

void UGloamStatsTrackerOnlineReceiver::SendInventory() {
  IPlatformOnlineService* Online = ReadyOnline(ProfileMask);
  // The hero is looked up only once the service is ready, so one null test covers both cases.
  AGloamPawn_Hero* Hero = Online ? GetHeroPawn() : nullptr;
  if (!Hero) return;
  FJsonWriter Items;
  Items.BeginObject();
  // A hero without an inventory still sends an object, with no fields in it.
  if (UGloamInventorySystem* Inventory = Hero->mInventory) {
    for (TMap<FName, INT>::TIterator It(Inventory->mItemCounts); It; ++It) Items.WriteIntField(*It.Key().ToString(), It.Value());
  }
  Items.EndObject();
  Online->UpdatePlayerProfile("save0_Inventory", *Items.GetText());
}

void UGloamStatsTrackerOnlineReceiver::SendAllStats() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamStatsTracker* Tracker = GetStatsTracker();
  // Everything needed is checked up front, so either the whole set is attempted or nothing is.
  if (!Game || !Game->mObjectiveManager || !Game->mGameFlow || !Tracker) return;
  SendStatsRecord(Tracker->GlobalRecord, nullptr);
  SendStatsRecord(Tracker->HubRecord, nullptr);
  SendInventory();
  TArray<UGloamObjectiveGoal*> Goals;
  Game->mObjectiveManager->CollectGoalsByState(Goals, 4, TRUE);
  const TArray<FGloamGameFlowEntry>& Missions = Game->mGameFlow->mEntryLists[UGloamGameFlow::CATEGORY_Missions];
  for (const UGloamObjectiveGoal* Goal : Goals) {
    const UGloamMissionData* Mission = GetOwningMissionData(Goal);
    // Goals whose mission is missing from the game flow's mission list are left out.
    if (!Mission || !UGloamGameFlow::FindStatsEntryForObject(Missions, Mission)) continue;
    FGloamStatsRecord Record;
    if (FindGoalRecord(Goal, Record)) SendStatsRecord(Record, Goal);
  }
}
