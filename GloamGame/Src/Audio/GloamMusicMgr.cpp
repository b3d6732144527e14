/*
 * Drives the game's music through Wwise by posting events on one music game object. While the
 * music is started, Tick reads the AI's state, turns it into a situation and an intensity, and
 * posts events when these change; it also runs a periodic stinger draw and a reset timer. Events
 * chosen by number go through a table that is built on first use and again after an edit.
 * Checkpoints save the Wwise state groups and set them again before the music restarts. A debug
 * panel can show the timers and the states.
 */
#include "GloamMusicMgr.h"

#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "GloamAIController.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISchmittTrigger.h"
#include "GloamAudioDevice.h"
#include "GloamDebugGameComponent.h"
#include "GloamGameInfo.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnPawn.h"
#include "UnRandom.h"
#include "UnStringConv.h"
#include "UnWorld.h"

#include <cstring>

IMPLEMENT_STRUCT(FGloamMusicStinger, GloamGame) {
  PROPERTY(Event, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamMusicEventEntry, GloamGame) {
  PROPERTY(Index, CPF_Edit);
  PROPERTY(Event, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamMusicMgr) {
  CONFIG(Editor);
  PROPERTY(StartEvent, CPF_Config);
  PROPERTY(StopEvent, CPF_Config);
  PROPERTY(SuspicionMediumThreshold, CPF_Config);
  PROPERTY(SuspicionHighThreshold, CPF_Config);
  PROPERTY(mMusicEvents, CPF_Config);
  PROPERTY(ResetEvent, CPF_Config);
  PROPERTY(StingerNoneWeight, CPF_Config);
  PROPERTY(Stingers, CPF_Config);
  PROPERTY(StingerPeriod, CPF_Config);
  PROPERTY(ResetDelay, CPF_Config);
  PROPERTY(EventTable, CPF_Transient);
  PROPERTY(Situation, CPF_Transient);
  PROPERTY(Intensity, CPF_Transient);
  PROPERTY(RunningTime, CPF_Transient);
  PROPERTY_BOOL(bStarted, CPF_Transient);
  PROPERTY_BOOL(bDebug, CPF_Transient);
  PROPERTY_BOOL(bEventTableBuilt, CPF_Transient);
  PROPERTY(ResetTimer, CPF_Transient);
  PROPERTY(mLastMusicEvent, CPF_Transient);
  NATIVE(PlayMusicEvent);
  NATIVE(ResetRunningTime);
  NATIVE(SetDebug);
}

namespace {

// The state groups in save order, each with its states.
struct FMusicStateGroup {
  const ANSICHAR* Name;
  std::initializer_list<const ANSICHAR*> States;
};

// The row order is also the checkpoint layout: one state ID is written per row, without the
// group's name. RestoreOrder, PanelOrder and the GROUP_ constants index these rows too, so moving
// a row means changing all of them, and changes how existing saves are read.
const FMusicStateGroup StateGroups[UGloamMusicMgr::NumStateGroups] = {
    {"STGR_MU_Generic_Gameplay_Type", {"ST_MU_Hub", "ST_MU_Mission", "ST_MU_Combat"}},
    {"STGR_MU_Gameplay", {"ST_MU_Specific_Gameplay", "ST_MU_Generic_Gameplay"}},
    {"STGR_MU_Combat_Action", {"ST_MU_Stealth_Kill", "ST_MU_Flee", "ST_MU_Fight"}},
    {"STGR_MU_InCinematic", {"ST_MU_YES", "ST_MU_NO"}},
    {"STGR_MU_Mission_Number",
     {"ST_MU_Mis_00", "ST_MU_Mis_01", "ST_MU_Mis_02", "ST_MU_Mis_03", "ST_MU_Mis_04", "ST_MU_Mis_05", "ST_MU_Mis_06",
      "ST_MU_Mis_07", "ST_MU_Mis_08"}},
    {"STGR_MU_MissionType",
     {"ST_MU_MType_Suspicious", "ST_MU_MType_Follow", "ST_MU_MType_Race", "ST_MU_MType_Escape", "ST_MU_MType_Alerted",
      "ST_MU_MType_Infiltrate"}},
    {"STGR_MU_ThreatSeverity", {"ST_MU_SeverityLow", "ST_MU_SeverityMed", "ST_MU_SeverityHigh"}},
    {"STGR_MU_ThreatSeverity_Sus", {"ST_MU_SeverityLow_Sus", "ST_MU_SeverityMed_Sus", "ST_MU_SeverityHigh_Sus"}},
    {"STGR_MU_Players_Location", {"ST_MU_In_Menu", "ST_MU_In_Game"}},
    {"STGR_MU_Mis_InfiltrationCue_Lenght", {"ST_MU_Short", "ST_MU_Medium", "ST_MU_Long"}},
    {"STGR_MU_MenuType", {"ST_MU_DeathMenu", "ST_MU_PauseMenu", "ST_MU_MainMenu"}},
    {"STGR_MU_HUB_Actions", {"ST_MU_Hub_Navigation", "ST_MU_Hub_SideMission"}},
    {"STGR_MU_Cine_SceneNumber",
     {"ST_MU_Scene_01", "ST_MU_Scene_02", "ST_MU_Scene_03", "ST_MU_Scene_04", "ST_MU_Scene_05", "ST_MU_Scene_06",
      "ST_MU_Scene_07", "ST_MU_Scene_08"}},
    {"STGR_MU_MissionSpecific_Type", {"ST_MU_MST_01", "ST_MU_MST_02", "ST_MU_MST_03", "ST_MU_MST_04", "ST_MU_MST_05"}},
};
enum { GROUP_GenericGameplayType = 0, GROUP_MissionType = 5 };

// The order a checkpoint load sets them in (indices into the save order).
constexpr INT RestoreOrder[UGloamMusicMgr::NumStateGroups] = {0, 13, 12, 11, 10, 9, 8, 5, 6, 7, 4, 3, 2, 1};
// The panel's order.
constexpr INT PanelOrder[UGloamMusicMgr::NumStateGroups] = {8, 1, 0, 5, 6, 7, 4, 9, 3, 2, 10, 11, 12, 13};

// Tick indexes this with the new situation, so the order has to follow the SITUATION_ values.
constexpr BYTE SituationEvents[] = {0, MUSICEVENT_Calm, MUSICEVENT_Suspicious, MUSICEVENT_Alert, MUSICEVENT_ChaseEntry};

UBOOL HasAudioDevice() { return UGloamAudioDevice::GetEngineAudioDevice() != nullptr; }

DWORD StateGroupId(INT _Index) { return AK::SoundEngine::GetIDFromString(StateGroups[_Index].Name); }

}  // namespace

UGloamMusicMgr::UGloamMusicMgr() = default;

UBOOL UGloamMusicMgr::IsTickable() const { return !HasAnyFlags(RF_ClassDefaultObject | RF_BeginDestroyed); }

UBOOL UGloamMusicMgr::PostOnMusicObject(const UAkEvent* _Event) const {
  // A null event or a missing device is a quiet FALSE, so callers may pass unassigned events
  // without checking them.
  if (!_Event || !HasAudioDevice()) return FALSE;
  return AK::SoundEngine::PostEvent(_Event->GetEventID(), UGloamAudioDevice::MusicManagerGameObject) != AK_INVALID_PLAYING_ID;
}

void UGloamMusicMgr::BuildEventTable() {
  EventTable.Empty();
  for (INT Index = 0; Index < NumEvents; ++Index) {
    UAkEvent* Event = nullptr;
    // The search does not stop at a match, so of two entries with the same Index the later one
    // wins.
    for (const FGloamMusicEventEntry& Entry : mMusicEvents) {
      if (Entry.Index == Index) Event = Entry.Event;
    }
    // Stinger and reset slots are taken from their own properties and replace whatever
    // mMusicEvents gave for that index, even when the property is null.
    if (Index >= MUSICEVENT_FirstStinger && Index < MUSICEVENT_FirstStinger + (INT)NumStingers) {
      Event = Stingers[Index - MUSICEVENT_FirstStinger].Event;
    } else if (Index == MUSICEVENT_Reset) {
      Event = ResetEvent;
    }
    // Each index gets a slot, null if nothing is assigned, so that a position in the table equals
    // the event number.
    EventTable.AddItem(Event);
  }
  bEventTableBuilt = 1;
}

UBOOL UGloamMusicMgr::PlayMusicEvent(INT Event) {
  // Stored before the checks below, so it names the last event asked for, even if nothing was
  // posted.
  mLastMusicEvent = Event;
  if (!bEventTableBuilt) BuildEventTable();
  if (!EventTable.IsValidIndex(Event)) return FALSE;
  return PostOnMusicObject(EventTable(Event));
}

void UGloamMusicMgr::PostStartEvent() {
  if (bStarted) return;
  PostOnMusicObject(StartEvent);
  // Set whatever the post returned, so a second call does not post the event again until the music
  // has been ended or reset.
  bStarted = 1;
}

void UGloamMusicMgr::PostEndEvent() {
  if (!bStarted) return;
  PostOnMusicObject(StopEvent);
  bStarted = 0;
}

void UGloamMusicMgr::ResetPlayState() {
  // Unlike PostEndEvent this posts no stop event. With the situation back at None, the first Tick
  // after the next start sees a change and posts the event of the situation it reads.
  bStarted = 0;
  bDebug = 0;
  Situation = SITUATION_None;
  RunningTime = 0.f;
}

void UGloamMusicMgr::ResetRunningTime() { RunningTime = 0.f; }

void UGloamMusicMgr::SetDebug(UBOOL bOn) { bDebug = bOn ? 1 : 0; }

UBOOL UGloamMusicMgr::Exec(const TCHAR* Cmd, FOutputDevice& /*Ar*/) {
  const TCHAR* Command = Cmd;
  // FALSE tells the caller that the command was not taken here.
  if (!ParseCommand(&Command, TEXT("DEBUGMUSIC"))) return FALSE;
  bDebug = !bDebug;
  return TRUE;
}

void UGloamMusicMgr::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  // The edited property may be one the table was built from, so the next PlayMusicEvent builds it
  // again.
  bEventTableBuilt = 0;
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

// == Per frame =========================================================================================

BYTE UGloamMusicMgr::ReadSituation(FLOAT& _OutSearchTimer) const {
  _OutSearchTimer = 0.f;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamAIManager* AI = Game ? Game->AIManager : nullptr;
  const UGloamAISTAGE* Stage = AI ? AI->Stage : nullptr;
  // Without a game, AI manager or stage the music counts as calm, with a search timer of zero.
  if (!Stage) return SITUATION_Calm;
  BYTE Found = SITUATION_Calm;
  // The three checks run from weakest to strongest and each overwrites the last. With both the
  // suspicious and the alert flag set, the result is Alert.
  if (Stage->mStageFlags & UGloamAISTAGE::STAGEFLAG_SuspiciousRuns) Found = SITUATION_Suspicious;
  if (Stage->mStageFlags & UGloamAISTAGE::STAGEFLAG_AlertRuns) Found = SITUATION_Alert;
  // A chase that lost the hero sounds as the search it has become.
  if (Stage->mStageFlags & UGloamAISTAGE::STAGEFLAG_ChaseRuns) Found = AI->mbHeroLost ? SITUATION_Alert : SITUATION_Chase;
  _OutSearchTimer = Stage->GetAlertTimeRemaining();
  return Found;
}

void UGloamMusicMgr::Tick(FLOAT DeltaSeconds) {
  if (bStarted) {
    // ResetTimer holds the running time of the last frame while that is below ResetDelay, and zero
    // afterwards. With a delay of 20, a timer of 19.9 and a frame of 0.2 the event is posted; the
    // timer then drops to zero, so the next frame does not post it again.
    if (ResetTimer + DeltaSeconds >= ResetDelay && ResetEvent) PostOnMusicObject(ResetEvent);

    // True just in the frame that crosses the period, because RunningTime still holds the value
    // before this frame.
    if (RunningTime < StingerPeriod && RunningTime + DeltaSeconds >= StingerPeriod) {
      // A weighted draw over "no stinger" and the three stingers, laid out in the order none, 2,
      // 1, 0. With a none weight of 50 and stinger weights of 10, 20 and 20, draws 0 to 49 play
      // nothing, 50 to 69 play Stingers[2], 70 to 89 play Stingers[1] and 90 to 99 play
      // Stingers[0].
      const INT Total = StingerNoneWeight + Stingers[0].Weight + Stingers[1].Weight + Stingers[2].Weight;
      const INT Draw = Total > 0 ? appFloor(appRand() / (FLOAT)(APP_RAND_MAX + 1) * Total) : 0;
      const FGloamMusicStinger* Chosen = &Stingers[0];
      if (Draw < StingerNoneWeight) Chosen = nullptr;
      else if (Draw < StingerNoneWeight + Stingers[2].Weight) Chosen = &Stingers[2];
      else if (Draw < StingerNoneWeight + Stingers[2].Weight + Stingers[1].Weight) Chosen = &Stingers[1];
      if (Chosen) PostOnMusicObject(Chosen->Event);
      // Subtracting keeps the overshoot where setting zero would lose it. With a period of 30, a
      // time of 29.9 and a frame of 0.2, this gives -0.1, and the addition further down makes it
      // 0.1.
      RunningTime -= StingerPeriod;
    }

    FLOAT SearchTimer = 0.f;
    const BYTE NewSituation = ReadSituation(SearchTimer);
    // Situation keeps the old value until the end of this block, since the chase exit test needs
    // it. Entering a chase posts two events; leaving one posts the new situation's event first and
    // the exit event after it.
    if (NewSituation != Situation) {
      PlayMusicEvent(SituationEvents[NewSituation]);
      if (NewSituation == SITUATION_Chase) PlayMusicEvent(MUSICEVENT_ChaseEntrySecond);
      if (Situation == SITUATION_Chase) PlayMusicEvent(MUSICEVENT_ChaseExit);
      Situation = NewSituation;
    }

    // Both level updates share Intensity, and this runs each frame, not just on a change. Calm and
    // Chase fall to the last branch, which clears it.
    if (Situation == SITUATION_Suspicious) UpdateSuspicionLevel();
    else if (Situation == SITUATION_Alert) UpdateThreatLevel();
    else ClearIntensity();

    if (HasAudioDevice()) {
      AK::SoundEngine::SetRTPCValue(SearchTimerRtpc, SearchTimer, UGloamAudioDevice::MusicManagerGameObject, 0,
                                    AkCurveInterpolation_Linear);
    }
    RunningTime += DeltaSeconds;
    ResetTimer = RunningTime < ResetDelay ? RunningTime : 0.f;
  }
  // Outside the started block, so the panel can also be seen while the music is stopped.
  if (bDebug) DrawDebugPanel();
}

void UGloamMusicMgr::UpdateSuspicionLevel() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamAIManager* AI = Game ? Game->AIManager : nullptr;
  FLOAT Highest = 0.f;
  if (AI) {
    TArray<APawn*> Near;
    AI->CollectNPCsInBand(Near, SuspicionRadius, 0.f);
    for (APawn* Pawn : Near) {
      // A pawn with no AI controller, mindset manager or gauge ends up with a null Gauge and is
      // skipped.
      const auto* Controller = Pawn ? Cast<AGloamAIController>(Pawn->Controller) : nullptr;
      const UGloamAIAwarenessMindsetManager* Mindset = Controller ? Controller->mAwarenessMindsetManager : nullptr;
      const UGloamAISchmittTrigger* Gauge = Mindset ? Mindset->mAwarenessTrigger : nullptr;
      if (!Gauge) continue;
      // A gauge without a span says nothing of a build-up.
      const FLOAT Span = Gauge->mUpperThreshold - Gauge->mLowerThreshold;
      if (Span == 0.f) continue;
      // The gauge's value becomes a share of its span, and the most suspicious NPC nearby decides.
      // With thresholds of 20 and 60, a value of 40 gives (40 - 20) / 40 = 0.5. Starting at zero
      // keeps gauges below their lower threshold from counting.
      Highest = Max(Highest, (Gauge->mValue - Gauge->mLowerThreshold) / Span);
    }
  }
  // A share equal to a threshold already belongs to the higher level. With thresholds of 0.4 and
  // 0.8, a share of 0.5 is level 1 and 0.8 is level 2.
  const BYTE Level = Highest < SuspicionMediumThreshold ? 0 : Highest < SuspicionHighThreshold ? 1 : 2;
  // Falls are posted as well as rises. Coming from NoIntensity, level 0 is a change too and posts
  // its event.
  if (Level == Intensity) return;
  // The level is added to the first event number, so the three suspicion events must stay
  // consecutive.
  PlayMusicEvent(MUSICEVENT_SuspicionZero + Level);
  Intensity = Level;
}

void UGloamMusicMgr::UpdateThreatLevel() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamAIManager* AI = Game ? Game->AIManager : nullptr;
  BYTE Level = 0;
  // Tick comes here in the Alert situation, where a running chase is one that lost the hero. It
  // counts as the top level whatever mAlertLevel says.
  if (AI && AI->Stage && (AI->Stage->mStageFlags & UGloamAISTAGE::STAGEFLAG_ChaseRuns)) Level = 2;
  else if (AI && AI->mAlertLevel == 2) Level = 1;
  else if (AI && AI->mAlertLevel == 3) Level = 2;
  // Only a rise is heard; coming from no level (3) says nothing.
  if (Level > Intensity) PlayMusicEvent(Level == 1 ? MUSICEVENT_ThreatOne : MUSICEVENT_ThreatTwo);
  // Stored on a fall too, so that a later rise is heard again: going from 2 to 1 is silent, and
  // going back to 2 posts MUSICEVENT_ThreatTwo.
  Intensity = Level;
}

void UGloamMusicMgr::ClearIntensity() {
  // Lets the two cleared events out once per build-up, although Tick calls this in each calm or
  // chase frame.
  if (Intensity == NoIntensity) return;
  PlayMusicEvent(MUSICEVENT_IntensityClearedFirst);
  PlayMusicEvent(MUSICEVENT_IntensityClearedSecond);
  Intensity = NoIntensity;
}

// == Checkpoints =======================================================================================

void UGloamMusicMgr::WriteCheckpointData(FArchive& Ar) {
  const UBOOL bDevice = HasAudioDevice();
  for (INT Index = 0; Index < NumStateGroups; ++Index) {
    DWORD State = 0;
    // A group that can't be queried is written as zero and not left out, so the record always
    // holds NumStateGroups values and the reader stays in step.
    if (bDevice && AK::SoundEngine::Query::GetState(StateGroupId(Index), State) != AK_Success) State = 0;
    Ar << State;
  }
}

void UGloamMusicMgr::ReadCheckpointData(FArchive& Ar) {
  DWORD States[NumStateGroups] = {};
  for (DWORD& State : States) Ar << State;
  // The whole record is read before anything changes, so a failed read leaves the current music as
  // it was.
  if (Ar.IsError()) return;
  if (bStarted) {
    PostOnMusicObject(StopEvent);
    bStarted = 0;
  }
  // Makes the next Tick see a change and post the event of the situation it finds after the load.
  Situation = SITUATION_None;
  RunningTime = 0.f;
  if (HasAudioDevice()) {
    // A checkpoint saved in combat comes back as a mission with the infiltration type, so the load
    // does not resume combat music. Both entries must be replaced before the loop below sends
    // them.
    const UBOOL bCombat = States[GROUP_GenericGameplayType] == AK::SoundEngine::GetIDFromString("ST_MU_Combat");
    if (bCombat) {
      States[GROUP_GenericGameplayType] = AK::SoundEngine::GetIDFromString("ST_MU_Mission");
      States[GROUP_MissionType] = AK::SoundEngine::GetIDFromString("ST_MU_MType_Infiltrate");
    }
    for (INT Group : RestoreOrder) AK::SoundEngine::SetState(StateGroupId(Group), States[Group]);
  }
  // Posted after the states are set, so the music starts with the restored states in place.
  PostOnMusicObject(StartEvent);
  bStarted = 1;
}

// == Debug panel =======================================================================================

const ANSICHAR* UGloamMusicMgr::GetStateGroupName(INT _Index) {
  return _Index >= 0 && _Index < NumStateGroups ? StateGroups[_Index].Name : "";
}

const ANSICHAR* UGloamMusicMgr::GetStateName(INT _GroupIndex, DWORD _StateId) {
  if (_GroupIndex < 0 || _GroupIndex >= NumStateGroups) return "None";
  // Wwise IDs are hashes of names and can't be turned back, so each name of the group is hashed
  // and compared. An ID that matches none of them gives "None".
  for (const ANSICHAR* State : StateGroups[_GroupIndex].States) {
    if (AK::SoundEngine::GetIDFromString(State) == _StateId) return State;
  }
  return "None";
}

void UGloamMusicMgr::DrawDebugPanel() const {
  UGloamDebugGameComponent* Debug = GWorld ? GWorld->DebugGameComponent : nullptr;
  if (!Debug) return;
  constexpr FLOAT LabelX = 250.f, ValueX = 508.f, FirstY = 100.f, LineHeight = 21.f;
  // Keys name the panel's lines, so that each frame's lines replace the last ones.
  constexpr INT FirstKey = 0x4D550000;
  const FLinearColor TitleColor(1.f, 0.8f, 0.f, 1.f);
  const FLinearColor LineColor(1.f, 1.f, 1.f, 1.f);
  INT Line = 0;
  auto Draw = [&](const FString& _Text, FLOAT _X, const FLinearColor& _Color) {
    Debug->AddText(FirstKey + Line * 2 + (_X == ValueX ? 1 : 0), _Text, FVector(_X, FirstY + Line * LineHeight, 0.f), _Color, 0.f,
                   SDPG_Foreground);
  };
  static const FName GroupName(TEXT("MusicManager"));
  Debug->BeginRenderGroup(GroupName, 0.f);
  const UBOOL bDevice = HasAudioDevice();
  FLOAT SearchTimer = 0.f;
  if (bDevice) AK::SoundEngine::Query::GetRTPCValue(SearchTimerRtpc, UGloamAudioDevice::MusicManagerGameObject, SearchTimer);
  const UBOOL bActive = bDevice && AK::SoundEngine::Query::GetIsGameObjectActive(UGloamAudioDevice::MusicManagerGameObject);

  Draw(TEXT("Music Manager Debugging Informations"), LabelX, TitleColor);
  ++Line;
  Draw(FString::Printf(TEXT("Running Time: %.2f / %.2f"), RunningTime, StingerPeriod), LabelX, LineColor);
  ++Line;
  Draw(FString::Printf(TEXT("Reset Timer: %.2f / %.2f"), ResetTimer, ResetDelay), LabelX, LineColor);
  ++Line;
  Draw(FString::Printf(TEXT("Started: %s"), bStarted ? TEXT("YES") : TEXT("NO")), LabelX, LineColor);
  ++Line;
  Draw(FString::Printf(TEXT("Active: %s"), bActive ? TEXT("YES") : TEXT("NO")), LabelX, LineColor);
  ++Line;
  Draw(FString::Printf(TEXT("Investigation timer: %.2f"), SearchTimer), LabelX, LineColor);
  ++Line;
  // Label and value are drawn before Line moves on, which puts them side by side.
  for (INT Group : PanelOrder) {
    DWORD State = 0;
    if (bDevice) AK::SoundEngine::Query::GetState(StateGroupId(Group), State);
    Draw(FString::Printf(TEXT("%s: "), ANSI_TO_TCHAR(StateGroups[Group].Name)), LabelX, LineColor);
    Draw(FString(ANSI_TO_TCHAR(GetStateName(Group, State))), ValueX, LineColor);
    ++Line;
  }
  Debug->EndRenderGroup(GroupName);
}
