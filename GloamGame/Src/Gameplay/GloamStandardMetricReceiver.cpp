/*
 * Turns broadcast messages into metrics and hands them to an appender that Configure creates from
 * JSON text. OnMessage passes a message to BuildMetric, which picks a case by channel id, starts
 * the metric through NewMetric with the common fields, adds the case's own fields and saves it.
 * Checkpoint channels then flush the appender. Without an appender no metric is built.
 * AddStatsRecordToPlayerStats stands apart from this path: it copies a statistics record into the
 * online player statistics under fixed keys.
 */
#include "GloamStandardMetricReceiver.h"

#include "GloamAIDisturbance.h"
#include "GloamAIEventOverride.h"
#include "GloamAISTAGE.h"
#include "GloamCheckpoint.h"
#include "GloamChallengeModeContext.h"
#include "GloamChallengeModeManager.h"
#include "GloamEngine.h"
#include "GloamGameplayMetricParameters.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamLoot.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamStatsRecord.h"
#include "GloamStatsTracker.h"
#include "Json.h"
#include "MetricAppender.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "PlatformManager.h"
#include "3C/GloamHealthComponent.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnStringConv.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cstring>
#include <string>

IMPLEMENT_CLASS(UGloamStandardMetricReceiver) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
  // Not saved with the object; Configure has to supply it again.
  PROPERTY(mAppender, CPF_Transient);
}

namespace {

// Message ids the receiver turns into metrics.
enum : INT {
  METRICMSG_DreskDetected = 0x02010001,
  METRICMSG_AIStateChange = 0x020D0001,
  METRICMSG_BonusAchievement = 0x020B0007,
  METRICMSG_ChallengeStarted = 0x05010001,
  METRICMSG_ChallengeEnded = 0x05010002,
  METRICMSG_ChallengeOver = 0x05010003,
};

std::string Ansi(const FString& _Text) { return _Text.GetStdString(); }

const FBroadcastValue* Value(const FBroadcastMessage& _Message, INT _Slot) { return _Message.GetValue(_Slot); }
// A missing slot reads as 0, so callers cannot tell it from a real zero.
FLOAT FloatAt(const FBroadcastMessage& _Message, INT _Slot) {
  const FBroadcastValue* V = Value(_Message, _Slot);
  return V ? V->GetFloat() : 0.f;
}
INT IntegerAt(const FBroadcastMessage& _Message, INT _Slot) {
  const FBroadcastValue* V = Value(_Message, _Slot);
  return V ? V->GetInteger() : 0;
}
// The value's first word whatever its kind (the item message's flag is a boolean).
INT WordAt(const FBroadcastMessage& _Message, INT _Slot) {
  const FBroadcastValue* V = Value(_Message, _Slot);
  INT Word = 0;
  // Copying the bytes avoids the typed getters, so the value's kind does not matter.
  if (V) std::memcpy(&Word, V->Payload, sizeof(Word));
  return Word;
}
FName NameAt(const FBroadcastMessage& _Message, INT _Slot) {
  const FBroadcastValue* V = Value(_Message, _Slot);
  return V ? V->GetName() : FName();
}
UObject* ObjectAt(const FBroadcastMessage& _Message, INT _Slot) {
  const FBroadcastValue* V = Value(_Message, _Slot);
  return V ? V->GetObject() : nullptr;
}
void* PointerAt(const FBroadcastMessage& _Message, INT _Slot) {
  const FBroadcastValue* V = Value(_Message, _Slot);
  return V ? V->GetPointer() : nullptr;
}

// A cast that reports an object of another class and yields none.
template <class T> T* ReportingCast(UObject* _Object) {
  // A null object passes quietly; the warning is kept for an object that exists but has the wrong
  // class.
  if (!_Object) return nullptr;
  T* Result = Cast<T>(_Object);
  if (!Result) warnf(TEXT("Cast of %s to %s failed"), *_Object->GetFullName(), *T::StaticClass()->GetName());
  return Result;
}

// An index outside the table, such as -1 or 5 with 5 entries, yields the fallback text instead of
// reading past the end. _Count must match the table's real length.
const ANSICHAR* TableText(const ANSICHAR* const* _Table, INT _Count, INT _Index) {
  return _Index >= 0 && _Index < _Count ? _Table[_Index] : "";
}

// "Section:Key" of an objective's current text.
std::string ObjectiveName(const UGloamObjectiveBase* _Objective) {
  if (!_Objective) return std::string();
  const FGloamTessitId Variant = _Objective->GetCurrentVariant();
  return Ansi(Variant.mSection) + ":" + Ansi(Variant.mKey);
}

// A missing game info or objective manager gives null, the same answer as having no current
// objective.
UGloamObjectiveBase* CurrentObjective() {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  return Game && Game->mObjectiveManager ? Game->mObjectiveManager->mCurrentObjective : nullptr;
}

// The record every metric sums up: the whole game's.
const FGloamStatsRecord* SummaryRecord() {
  const UGloamStatsTracker* Tracker = GetStatsTracker();
  return Tracker ? &Tracker->GlobalRecord : nullptr;
}

// A missing hero or inventory counts as holding none of the item.
INT ItemCount(const AGloamPawn_Hero* _Hero, const TCHAR* _Item) {
  return _Hero && _Hero->mInventory ? _Hero->mInventory->GetItemCount(FName(_Item)) : 0;
}

}  // namespace

// -- Configuration ------------------------------------------------------------------------------------

void UGloamStandardMetricReceiver::Configure(const FString& _Configuration) {
  // Each failure along the way, from empty text or a parse error to a missing "Appender" member or
  // an appender that could not be created, leaves the present mAppender in place. A bad
  // configuration therefore does not switch off metrics that already work.
  if (_Configuration.IsEmpty()) return;
  const std::string Text = Ansi(_Configuration);
  FJsonTokens Tokens;
  if (!Tokens.Parse(Text.c_str())) return;
  const FJsonValue Root(Tokens, TRUE);
  if (!Root.HasMember("Appender")) return;
  if (UMetricAppenderBase* Appender = Root.GetMember("Appender").CreateMetricAppender(this)) mAppender = Appender;
}

// -- Messages -------------------------------------------------------------------------------------------

void UGloamStandardMetricReceiver::OnMessage(const FBroadcastMessage& _Message) {
  // The metric is built and saved before the flush, so a checkpoint's own metric goes out with
  // that flush. The flush does not depend on whether BuildMetric produced anything.
  BuildMetric(_Message);
  if (IsMetricFlushChannel(_Message.Channel) && mAppender) mAppender->Flush();
}

UBOOL IsMetricFlushChannel(INT _Channel) {
  // The checkpoint messages: system 3, component 2, matched at the channel's own level.
  const DWORD Id = (DWORD)_Channel;
  // The mask covers the parts of the id that are filled in. 0x03020001 compares in full and
  // matches, and 0x03000000 compares its top byte only and matches too. 0x03010001 fails because
  // its second byte is 1, not 2. An id of 0 has an empty mask and matches.
  const DWORD Mask = (Id & 0xFFFFu) ? 0xFFFFFFFFu : (Id & 0x00FF0000u) ? 0xFFFF0000u : Id ? 0xFF000000u : 0u;
  return (Mask & 0x03020000u) == (Id & 0xFFFF0000u);
}

// Returns null without an appender or when the appender gives no metric, so callers must test the
// result before adding fields.
FMetric* UGloamStandardMetricReceiver::NewMetric(const ANSICHAR* _Name) {
  if (!mAppender) return nullptr;
  FMetric* Metric = mAppender->NewMetric(_Name);
  if (Metric) WriteCommonFields(*Metric);
  return Metric;
}

const ANSICHAR* UGloamStandardMetricReceiver::GetZoneName() {
  // The current game's world comes first; GWorld serves when there is no game info.
  UWorld* World = GCurrentGameInfo ? GCurrentGameInfo->GetWorld() : GWorld;
  const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  if (!Info) return "";
  FString Name = Info->Title;
  // A map without a title is named after its outermost package.
  if (Name.IsEmpty()) {
    const UPackage* Package = Info->GetOutermost();
    if (Package) Name = Package->GetName();
  }
  // The conversion runs only when the zone changes.
  static FString CachedName;
  static std::string CachedText;
  // Both statics change together, so the text always belongs to the name it was converted from.
  if (Name != CachedName) {
    CachedName = Name;
    CachedText = Ansi(Name);
  }
  // The pointer leads into the static text. It outlives this call, but a later call that sees
  // another zone name may invalidate it, so callers should use it at once or copy it.
  return CachedText.c_str();
}

// Without a hero the position and rotation are written as zeros rather than left out, so the keys
// are present either way.
void WriteMetricPlaceFields(FMetric& _Metric) {
  _Metric.SetString("_Zone", UGloamStandardMetricReceiver::GetZoneName());
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  const FVector Location = Hero ? Hero->Location : FVector(0.f, 0.f, 0.f);
  const FRotator Rotation = Hero ? Hero->Rotation : FRotator(0, 0, 0);
  _Metric.SetFloat("_x", Location.X);
  _Metric.SetFloat("_y", Location.Y);
  _Metric.SetFloat("_z", Location.Z);
  // Rotator parts are engine integer units with 65536 to a full turn, so a yaw of 16384 means a
  // quarter turn.
  _Metric.SetInt("pitch", Rotation.Pitch);
  _Metric.SetInt("yaw", Rotation.Yaw);
  _Metric.SetInt("roll", Rotation.Roll);
  UWorld* World = GCurrentGameInfo ? GCurrentGameInfo->GetWorld() : GWorld;
  const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  // World time is turned from seconds into whole milliseconds by truncation: 1.2345 seconds
  // becomes 1234.
  _Metric.SetInt("_GTime", Info ? appTrunc(Info->TimeSeconds * 1000.f) : 0);
}

// NewMetric calls this before the message's own fields are added. A missing hero, health component
// or tracker gives zeros, so these keys do not depend on the state of the game.
void UGloamStandardMetricReceiver::WriteCommonFields(FMetric& _Metric) {
  WriteMetricPlaceFields(_Metric);
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  // The tracker keeps no mission, side-quest or job progress figures yet.
  _Metric.SetFloat("_Progress", 0.f);
  _Metric.SetInt("SQProgress", 0);
  _Metric.SetInt("JobsProgress", 0);
  _Metric.SetString("CurrentGoalName", ObjectiveName(CurrentObjective()).c_str());
  const FGloamStatsRecord* Summary = SummaryRecord();
  // Focus is worked out from the whole game's record, not read from the hero: 300 gained and 120
  // lost gives 180. Health below comes from the hero's component instead.
  _Metric.SetFloat("CurrentFocus", Summary ? Summary->ValueGained - Summary->ValueLost : 0.f);
  _Metric.SetFloat("CurrentHealth", Hero && Hero->mHealthComponent ? Hero->mHealthComponent->mHealth : 0.f);
  // The three gold figures fit together: with 500 gained and 200 spent, the current gold is 300,
  // the spent gold 200 and the cumulative gold 500.
  _Metric.SetInt("CurrentGold", Summary ? Summary->GoldGained - Summary->GoldSpent : 0);
  _Metric.SetInt("SpentGold", Summary ? Summary->GoldSpent : 0);
  _Metric.SetInt("CumulativeGold", Summary ? Summary->GoldGained : 0);
  _Metric.SetInt("PickUpTotal", Summary ? Summary->LootCounts[FLootTally::LootPickedUp] : 0);
}

void UGloamStandardMetricReceiver::WriteNPCFields(FMetric& _Metric, const AGloamPawn_NPC* _NPC) {
  // Without an NPC the type and position keys get placeholders, while the three rotation keys are
  // not written at all.
  if (!_NPC) {
    _Metric.SetString("NPCType", "Unknown");
    _Metric.SetString("NPCSubType", "Unknown");
    _Metric.SetFloat("NPC_X", 0.f);
    _Metric.SetFloat("NPC_Y", 0.f);
    _Metric.SetFloat("NPC_Z", 0.f);
    return;
  }
  _Metric.SetString("NPCType", GetNPCMainTypeName(_NPC->mNPCVariant));
  _Metric.SetString("NPCSubType", GetNPCSubTypeName(_NPC->mNPCKind));
  _Metric.SetFloat("NPC_X", _NPC->Location.X);
  _Metric.SetFloat("NPC_Y", _NPC->Location.Y);
  _Metric.SetFloat("NPC_Z", _NPC->Location.Z);
  _Metric.SetInt("NPC_Pitch", _NPC->Rotation.Pitch);
  _Metric.SetInt("NPC_Yaw", _NPC->Rotation.Yaw);
  _Metric.SetInt("NPC_Roll", _NPC->Rotation.Roll);
}

// Gathers figures for the goal that the current objective belongs to. Counters come from the
// tracker's entry for that goal, objective states from the objective manager, and item counts from
// the hero's inventory at this moment. When a source is missing, its fields are still written with
// defaults.
void UGloamStandardMetricReceiver::WriteGoalStatistics(FMetric& _Metric) {
  UGloamObjectiveBase* Current = CurrentObjective();
  _Metric.SetString("CurrentGoalName", ObjectiveName(Current).c_str());
  const UGloamObjectiveGoal* Goal = Current ? UGloamObjectiveBase::GetObjectiveGoalOf(Current) : nullptr;
  FGloamStatsRecord Record;
  Record.BestTime = 3.4e38f;
  // The lookup fills Record only when both a tracker and a goal exist; otherwise the figures below
  // are the ones Record started with.
  if (UGloamStatsTracker* Tracker = GetStatsTracker(); Tracker && Goal) Tracker->FindStatEntry(Goal, Record);
  INT Completed = 0, Cancelled = 0, Total = 0;
  UBOOL bGloaming[3] = {FALSE, FALSE, FALSE};
  const UGloamObjectiveManager* Manager = GCurrentGameInfo ? GCurrentGameInfo->mObjectiveManager : nullptr;
  // An objective without a record, or a missing manager, counts as inactive and so as neither
  // completed nor canceled.
  auto StateOf = [Manager](const UGloamObjectiveBase* _Objective) -> INT {
    const FGloamObjectiveRecord* State = Manager ? Manager->GetObjectiveRecordOf(_Objective) : nullptr;
    return State ? (INT)State->mState : (INT)GLOAMOBJ_Inactive;
  };
  if (Goal) {
    for (const UGloamObjective* Objective : Goal->mObjectives) {
      if (!Objective) continue;
      // Null entries are skipped before counting. A list of five with one null entry and two
      // completed objectives reports 2 completed out of 4.
      ++Total;
      const INT State = StateOf(Objective);
      // The comparison yields 1 or 0, which is added to the count directly.
      Completed += State == GLOAMOBJ_Completed;
      Cancelled += State == GLOAMOBJ_Canceled;
    }
    for (INT i = 0; i < 3; ++i) {
      const UGloamObjectiveBase* Optional = (const UGloamObjectiveBase*)Goal->mGloamingObjectives[i];
      // An empty slot reports FALSE, just like an optional objective that is not completed.
      bGloaming[i] = Optional && StateOf(Optional) == GLOAMOBJ_Completed;
    }
  }
  _Metric.SetInt("SubObjectivesCompleted", Completed);
  _Metric.SetInt("SubObjectivesCancelled", Cancelled);
  _Metric.SetInt("SubObjectivesTotal", Total);
  _Metric.SetInt("GoalReplay", Record.Completions);
  _Metric.SetInt("NPCKilled", Record.Stat03);
  _Metric.SetInt("NPCStunned", Record.Stat15);
  // The profile has no light-gem or alert-icon settings: those two keys are left out.
  UPlatformManager* Platform = GetPlatformManager();
  // The value is the profile's focus option bit, FALSE without a platform manager; it is not a
  // count of focus uses.
  _Metric.SetBool("FocusUsed", Platform && (Platform->GetProfileSettingsData().GameplayFlagsA & PROFILE_FocusOption));
  _Metric.SetInt("LightsOut", Record.Stat27);
  for (INT i = 0; i < 3; ++i) {
    // Keys are numbered from 1 while the array starts at 0, so slot 0 becomes GloamingObjective1.
    const std::string Key = "GloamingObjective" + std::to_string(i + 1);
    _Metric.SetBool(Key.c_str(), bGloaming[i]);
  }
  _Metric.SetFloat("GoalTime", Record.ActivePlayTime);
  _Metric.SetInt("BowUsed", Record.Stat34);
  _Metric.SetInt("BlackJackUsed", Record.Stat35);
  _Metric.SetInt("SpecialLoot", Record.LootCounts[FLootTally::SpecialLootPickedUp]);
  _Metric.SetInt("SecretArea", Record.Stat33);
  _Metric.SetInt("GoldFound", Record.GoldGained);
  _Metric.SetInt("AlertBroadcasted", Record.Stat10);
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  const UGloamInventorySystem* Inventory = Hero ? Hero->mInventory : nullptr;
  const UGloamInventoryItemDatabase* Database = GCurrentGameInfo ? GCurrentGameInfo->ItemDatabase : nullptr;
  // The total needs both the inventory and the database that lists which items are consumable; if
  // either is missing it is 0.
  _Metric.SetInt("ItemsOwnedEnd", Inventory && Database ? Inventory->GetTotalCountOfItems(Database->mConsumableItems) : 0);
  // The owned figures are what the hero holds now, while the used and picked-up figures beside
  // them come from the goal's record.
  _Metric.SetInt("PoppyOwned", ItemCount(Hero, TEXT("Consumables_Focus")));
  _Metric.SetInt("PoppyUsed", Record.Stat20);
  _Metric.SetInt("PoppyPickUp", Record.LootCounts[FLootTally::FocusPotionPickedUp]);
  _Metric.SetInt("FoodOwned", ItemCount(Hero, TEXT("Consumables_Health")));
  _Metric.SetInt("FoodUsed", Record.Stat19);
  _Metric.SetInt("FoodPickUp", Record.LootCounts[FLootTally::HealthPotionPickedUp]);
  _Metric.SetInt("AmmoOwned", Inventory && Database ? Inventory->GetTotalCountOfItems(Database->mGearItems) : 0);
  _Metric.SetInt("Pickpocket", Record.LootCounts[FLootTally::PickPockets]);
  _Metric.SetInt("LockPicked", Record.Stat24);
  _Metric.SetInt("TrapTriggered", Record.Stat31);
  _Metric.SetInt("TrapDisabled", Record.Stat32);
}

// Returns TRUE only once a metric has been saved. The cases make their rejecting checks before
// Begin, so after a successful Begin each one runs on to SaveMetric. Keep that order in a new
// case, or a started metric would be dropped without being saved.
UBOOL UGloamStandardMetricReceiver::BuildMetric(const FBroadcastMessage& _Message) {
  if (!mAppender) return FALSE;
  const INT Id = _Message.Channel;
  FMetric* Metric = nullptr;
  // Captures by reference, so a call both sets Metric for the code after the switch and tells the
  // case whether it may go on.
  auto Begin = [&](const ANSICHAR* _Name) { return (Metric = NewMetric(_Name)) != nullptr; };

  switch (Id) {
    case METRICMSG_DreskDetected: {
      if (!Begin("DreskDetected")) return FALSE;
      // The light gem's state is left out: no HUD widget reports it. The hiding flag only with a hero.
      if (const AGloamPawn_Hero* Hero = GetHeroPawn()) Metric->SetBool("Hiding", Hero->IsHiddenFromAI());
      break;
    }
    case BROADCAST_HeroDied: {
      if (!Begin("DreskDied")) return FALSE;
      Metric->SetFloat("DamageAmount", FloatAt(_Message, 0));
      Metric->SetString("Weapon", NameAt(_Message, 1).ToString());
      UObject* Source = ObjectAt(_Message, 2);
      Metric->SetString("Source", Source ? FString(Source->GetName()) : FString(TEXT("Unknown")));
      // An ordinary Cast is used here, so a source that is not an NPC simply gets the Unknown
      // fields without a warning.
      WriteNPCFields(*Metric, Cast<AGloamPawn_NPC>(Source));
      break;
    }
    case BROADCAST_HeroDragEnded: {
      if (!Begin("NPCBodyDrop")) return FALSE;
      WriteNPCFields(*Metric, Cast<AGloamPawn_NPC>(ObjectAt(_Message, 0)));
      break;
    }
    case BROADCAST_HeroHidden:
    case BROADCAST_HeroUnhidden: {
      if (!Begin("DreskHide")) return FALSE;
      // Hiding and unhiding share one metric. Slots 1 and 2 are read for the unhide message alone;
      // a hide message writes 0 and FALSE for them.
      const UBOOL bUnhide = Id == BROADCAST_HeroUnhidden;
      UObject* Spot = ObjectAt(_Message, 0);
      Metric->SetString("HideStatus", bUnhide ? "Unhide" : "Hide");
      Metric->SetString("HidingSpotName", Spot ? FString(Spot->GetName()) : FString());
      Metric->SetFloat("TimeHidden", bUnhide ? FloatAt(_Message, 1) : 0.f);
      Metric->SetBool("RushOut", bUnhide ? IntegerAt(_Message, 2) != 0 : FALSE);
      break;
    }
    case BROADCAST_NPCDeathEvent: {
      AGloamPawn_NPC* NPC = ReportingCast<AGloamPawn_NPC>(ObjectAt(_Message, 0));
      UGloamAIEventOverride* Event = ReportingCast<UGloamAIEventOverride>(ObjectAt(_Message, 1));
      // Begin comes last in the condition, so a missing or wrongly typed parameter ends the case
      // before a metric is started.
      if (!NPC || !Event || !Begin("NPCEliminated")) return FALSE;
      WriteNPCFields(*Metric, NPC);
      // The message also arrives for an NPC that is not dead, which is then reported as stunned.
      if (NPC->IsDead()) {
        FString Cause = Event->mHit.WeaponId.ToString();
        const DWORD HitTypes = Event->mHit.GetHitTypes();
        // With hit bits 0 and 20 both set, as in 0x00100001, and no weapon name, the cause is
        // given as a thrown bottle. A named weapon keeps its own name.
        if ((HitTypes & 1u) && (HitTypes & (1u << 20)) && Cause == TEXT("None")) Cause = TEXT("Bottle Thrown");
        const UEnum* Enum = FindObject<UEnum>(ANY_PACKAGE, TEXT("EHitType"), TRUE);
        FString Types = TEXT("[");
        UBOOL bFirst = TRUE;
        // Lists the set bits in ascending order, parted by semicolons. A mask of 5 has bits 0 and
        // 2, so it gives the enum's display names for 0 and 2 in brackets, or [0;2] when the enum
        // is not found. Bits beyond the enum's entries also fall back to their number.
        for (INT Bit = 0; Bit < 32; ++Bit) {
          if (!(HitTypes & (1u << Bit))) continue;
          if (!bFirst) Types += TEXT(";");
          bFirst = FALSE;
          Types += Enum && Bit < Enum->NumEnums() ? Enum->GetDisplayName(Bit) : FString::Printf(TEXT("%d"), Bit);
        }
        Types += TEXT("]");
        Metric->SetString("EliminateType", "Killed");
        Metric->SetString("EliminateCause", Cause);
        Metric->SetString("DamageType", Types);
      } else {
        // Without a hero or game info the takedown counts as stealth.
        const UBOOL bCombat = GetHeroPawn() && GCurrentGameInfo && GCurrentGameInfo->PollSubManager();
        Metric->SetString("EliminateType", "Stunned");
        Metric->SetString("EliminateCause", bCombat ? "Combat Takedown" : "Stealth Takedown");
        Metric->SetString("DamageType", "BlackJack");
      }
      Metric->SetFloat("DamageDone", Event->mHit.GetDamage());
      // Body zone 1 is the head.
      Metric->SetBool("Headshot", Event->mHit.HitZone == 1);
      break;
    }
    case BROADCAST_ObjectiveActivated:
    case BROADCAST_ObjectiveCompleted: {
      if (!Begin("ObjectiveTriggered")) return FALSE;
      const UGloamObjectiveBase* Objective = Cast<UGloamObjectiveBase>(ObjectAt(_Message, 0));
      Metric->SetString("ObjectiveName", ObjectiveName(Objective).c_str());
      FGloamStatsRecord Record;
      UGloamStatsTracker* Tracker = GetStatsTracker();
      // An objective reports the time recorded for its goal. A message without an objective
      // reports the whole game's time, and an objective without a goal entry leaves Record at its
      // starting values.
      if (Objective) {
        const UGloamObjectiveGoal* Goal = UGloamObjectiveBase::GetObjectiveGoalOf(Objective);
        if (Tracker && Goal) Tracker->FindStatEntry(Goal, Record);
      } else if (const FGloamStatsRecord* Summary = SummaryRecord()) {
        Record = *Summary;
      }
      Metric->SetFloat("CompleteTime", Record.ActivePlayTime);
      break;
    }
    case METRICMSG_BonusAchievement: {
      if (!Begin("BonusCompleted")) return FALSE;
      Metric->SetString("BonusType", "Achievement");
      Metric->SetString("BonusName", NameAt(_Message, 0).ToString());
      break;
    }
    case METRICMSG_AIStateChange: {
      // Situations and Causes are indexed directly by the situation's mKind and the disturbance's
      // Type, so the order of the entries carries meaning. A new entry must also raise the 5 or 14
      // passed to TableText below.
      static const ANSICHAR* const Situations[] = {"None", "Suspicious", "Deprecated", "Alert", "Chase"};
      static const ANSICHAR* const Causes[] = {"None", "Threat", "Sound", "Light", "BodyOnGround", "NPCHurt",
                                              "BarkSound", "Door", "ImportantObject", "CritterAlert",
                                              "SecurityCamera", "FireSight", "NPCDisappearFromPatrol",
                                              "TrickyGloam"};
      const UGloamAISTAGESituation* Situation = ReportingCast<UGloamAISTAGESituation>(ObjectAt(_Message, 0));
      const UGloamAIDisturbance* Disturbance = ReportingCast<UGloamAIDisturbance>(ObjectAt(_Message, 1));
      if (!Begin("AIStateChange")) return FALSE;
      // A parameter that is missing or of another class leaves its keys out.
      if (Situation) {
        Metric->SetString("Situation", TableText(Situations, 5, Situation->mKind));
        // Kinds 3 and 4, Alert and Chase, count as an alert; kind 2 and lower do not.
        Metric->SetBool("AlertTriggered", Situation->mKind >= 3);
      }
      if (Disturbance) Metric->SetString("SChangeCause", TableText(Causes, 14, Disturbance->Type));
      WriteNPCFields(*Metric, Cast<AGloamPawn_NPC>(ObjectAt(_Message, 2)));
      break;
    }
    case BROADCAST_CheckpointSaved:
    case BROADCAST_CheckpointLoaded: {
      if (!Begin("CheckpointActivated")) return FALSE;
      Metric->SetString("CheckpointState", Id == BROADCAST_CheckpointSaved ? "Save" : "Load");
      // Slot 0 must point to an FCheckpointHeader, since a void pointer carries no type to check
      // against. A null pointer leaves out the name and type, but the goal statistics are still
      // written.
      if (const auto* Header = static_cast<const FCheckpointHeader*>(PointerAt(_Message, 0))) {
        static const ANSICHAR* const Types[] = {"Chapter", "Backup Before Quest", "Regular", "Instant"};
        Metric->SetString("CheckpointName", Header->Name);
        Metric->SetString("CheckpointType", TableText(Types, 4, Header->Type));
      }
      WriteGoalStatistics(*Metric);
      break;
    }
    case BROADCAST_ItemCountChanged: {
      const AGloamGameInfo* Game = GCurrentGameInfo;
      // Goes on only when slot 3 is zero and slot 1 is greater than slot 2: 3 against 2 passes, 2
      // against 2 or 1 against 2 does not.
      if (!Game || WordAt(_Message, 3) != 0 || IntegerAt(_Message, 1) <= IntegerAt(_Message, 2)) return FALSE;
      const FName Item = NameAt(_Message, 0);
      const FString ItemText = Item.ToString();
      const UGloamInventoryItemDatabase* Database = Game->ItemDatabase;
      const UGloamInventoryItemSettings* Settings = Database ? Database->FindItem(Item) : nullptr;
      // The collection test comes first, so a collection item whose name starts with "Upgrades" is
      // still reported as special loot.
      if (Settings && Database->IsInCollection(Settings)) {
        if (!Begin("BonusCompleted")) return FALSE;
        Metric->SetString("BonusType", "SpecialLoot");
        Metric->SetString("BonusName", ItemText);
      } else if (ItemText.StartsWith(TEXT("Upgrades"))) {
        // The first matching prefix names the type, and an upgrade that matches none of the four
        // becomes "Items". Upgrades_RopeArrow_2, for example, gives RopeArrow.
        const ANSICHAR* Type = ItemText.StartsWith(TEXT("Upgrades_Focus"))        ? "Focus"
                               : ItemText.StartsWith(TEXT("Upgrades_Gear"))      ? "Gear"
                               : ItemText.StartsWith(TEXT("Upgrades_Blackjack")) ? "Blackjack"
                               : ItemText.StartsWith(TEXT("Upgrades_RopeArrow")) ? "RopeArrow"
                                                                                  : "Items";
        if (!Begin("Upgrade")) return FALSE;
        Metric->SetString("UpgradeType", Type);
        Metric->SetString("ObjectName", ItemText);
      } else {
        // Other items produce no metric.
        return FALSE;
      }
      break;
    }
    case METRICMSG_ChallengeStarted:
    case METRICMSG_ChallengeEnded:
    case METRICMSG_ChallengeOver: {
      const AGloamGameInfo* Game = GCurrentGameInfo;
      const UGloamChallengeModeManager* Challenge = Game ? Game->ChallengeModeManager : nullptr;
      if (!Challenge || !Challenge->mContext) return FALSE;
      const INT Reason = Challenge->mContext->mEndReason;
      // The three messages are filtered by the context's end reason. A start counts only while the
      // reason is 0, and an ended message only for 6 or 7, which the table below calls Quit and
      // Restarted. The over message passes with any reason.
      if (Id == METRICMSG_ChallengeStarted && Reason != 0) return FALSE;
      if (Id == METRICMSG_ChallengeEnded && Reason != 6 && Reason != 7) return FALSE;
      if (!Begin("Challenge")) return FALSE;
      static const ANSICHAR* const Modes[] = {"Chain", "Ghost", "Timer"};
      static const ANSICHAR* const Ways[] = {"Not Ended",   "Hero Dead", "All Special Loot Picked Up",
                                            "Spotted",     "Time Ran Out", "Exit Reached",
                                            "Quit",        "Restarted", "Unknown"};
      Metric->SetString("ChallengeMode", TableText(Modes, 3, Challenge->mContext->GetChallengeType()));
      // Status 1 stands for reason 0, 4 for reason 6, 3 for reason 7 and 2 for the rest. A
      // challenge with reason 4, Time Ran Out, therefore has status 2.
      Metric->SetInt("ChallengeStatus", Reason == 0 ? 1 : Reason == 6 ? 4 : Reason == 7 ? 3 : 2);
      Metric->SetString("ChallengeCompleteWay", TableText(Ways, 9, Reason));
      Metric->SetInt("ChallengeScore", Challenge->mContext->mTotalScore);
      break;
    }
    default: return FALSE;
  }
  // Reached only by cases that began a metric, so Metric is not null here.
  mAppender->SaveMetric(Metric);
  return TRUE;
}

// -- Player statistics ----------------------------------------------------------------------------------

void AddStatsRecordToPlayerStats(IOnlinePlayerStatistics& _Stats, const FGloamStatsRecord& _Record) {
  const FGloamStatsRecord& R = _Record;
  const INT* Loot = R.LootCounts;
  // Each key takes the counter that the tracker's message of the same meaning raises (a focus potion
  // drunk 20, a chase over 26, a trap's shot at the hero 31, a switch turned off 32, a secret area 33);
  // the loot tally holds the pick-up kinds.
  const struct {
    const ANSICHAR* Key;
    INT Value;
  } Leading[] = {{"AirRecoveries", R.Stat01},        {"MidAirBreakableHits", R.Stat02}, {"Kills", R.Stat03},
                 {"NPCChoked", R.Stat04},            {"NPCStunned", R.Stat05},          {"FreakKills", R.Stat06},
                 {"TrickyKills", R.Stat07},          {"Detections", R.Stat08},          {"Distractions", R.Stat09},
                 {"SuspiciousSituations", R.Stat10}, {"AlertSituations", R.Stat11},     {"CombatSituations", R.Stat12},
                 {"UniqueEstatesVisited", R.Stat13}, {"UniqueEstatesInAlert", R.Stat14}, {"KOs", R.Stat15},
                 {"DropTakedowns", R.Stat16},        {"CombatTakedowns", R.Stat17},     {"StealthTakedowns", R.Stat18},
                 {"Gold", R.GoldGained},             {"GoldSpent", R.GoldSpent}};
  for (const auto& Entry : Leading) _Stats.AddInteger(Entry.Key, Entry.Value);
  _Stats.AddFloat("HealthGained", R.HealthGained);
  _Stats.AddFloat("HealthLost", R.HealthLost);
  _Stats.AddInteger("HealthPotionUsed", R.Stat19);
  _Stats.AddInteger("HealthPotionPickedUp", Loot[FLootTally::HealthPotionPickedUp]);
  _Stats.AddFloat("FocusGained", R.ValueGained);
  // FocusUsed is an amount here, whereas the metric key of the same name in WriteGoalStatistics
  // holds a yes or no value.
  _Stats.AddFloat("FocusUsed", R.ValueLost);
  const struct {
    const ANSICHAR* Key;
    INT Value;
  } Middle[] = {{"FocusPotionUsed", R.Stat20},
                {"FocusPotionPickedUp", Loot[FLootTally::FocusPotionPickedUp]},
                {"LootPickedUp", Loot[FLootTally::LootPickedUp]},
                {"MonetaryValueOfLootPickedUp", Loot[FLootTally::MonetaryValueOfLootPickedUp]},
                {"SpecialLootPickedUp", Loot[FLootTally::SpecialLootPickedUp]},
                {"PickPockets", Loot[FLootTally::PickPockets]},
                {"FrameSearchesTotal", Loot[FLootTally::FrameSearchesTotal]},
                {"LockPicksTotal", Loot[FLootTally::LockPicksTotal]},
                {"PickPocketsVictims", R.Stat21},
                {"FocusPickPockets", R.Stat22},
                {"AsleepPickPockets", R.Stat23},
                {"LockPicks", R.Stat24},
                {"FocusLockPicks", R.Stat25}};
  for (const auto& Entry : Middle) _Stats.AddInteger(Entry.Key, Entry.Value);
  _Stats.AddFloat("FastestNoFocusLockPickTime", R.BestTime);
  // TrickyGloam in this table is the top byte of PlayStyleMask: 0x05000012 shifted right by 24
  // gives 5. The final mask with 0xFF keeps the result within 0 to 255.
  const struct {
    const ANSICHAR* Key;
    INT Value;
  } Trailing[] = {{"CandlesExtinguished", R.Stat27},
                  {"FrameSearches", R.Stat29},
                  {"Points", R.ExperienceGained},
                  {"GloamingObjectivesAll", R.SpecialItemsCollected},
                  {"TrapsTriggered", R.Stat31},
                  {"WireBoxesCut", R.Stat32},
                  {"SecretAreasFound", R.Stat33},
                  {"TrickyGloam", (INT)((R.PlayStyleMask >> 24) & 0xFF)},
                  {"LightsTurnedOff", R.Stat28},
                  {"EscapeCombat", R.Stat26}};
  for (const auto& Entry : Trailing) _Stats.AddInteger(Entry.Key, Entry.Value);
  // The two run times go out under the plain keys and the two play times under the Cumulative
  // ones. ActivePlayTime is also the figure behind GoalTime and CompleteTime in the metrics.
  _Stats.AddFloat("WorldTime", R.RunActiveTime);
  _Stats.AddFloat("TotalTime", R.RunTotalTime);
  _Stats.AddFloat("CumulativeWorldTime", R.ActivePlayTime);
  _Stats.AddFloat("CumulativeTotalTime", R.TotalPlayTime);
  _Stats.AddInteger("BowUsed", R.Stat34);
  _Stats.AddInteger("BlackJackUsed", R.Stat35);
}
