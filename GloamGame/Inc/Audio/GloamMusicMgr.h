// The game's interactive music. Each frame it reads the AI's situation (calm, suspicious, alert,
// chase), posts the event of a change, tracks the suspicion or threat level inside a situation,
// draws weighted stingers on a fixed period and hands the alert search's timer to the sound
// engine. Other systems post its events by table index. The audio manager holds the one music
// manager; each game info takes it into its managers, so checkpoints save and restore its state
// groups.
#pragma once

#include "GloamManager.h"
#include "UnArray.h"
#include "UnExec.h"
#include "UnScript.h"
#include "UnTick.h"

class UAkEvent;

struct FGloamMusicStinger {
  UAkEvent* Event = nullptr;
  INT Weight = 0;
};
DECLARE_STRUCT(FGloamMusicStinger)

// One entry of the content's event table.
struct FGloamMusicEventEntry {
  INT Index = -1;
  UAkEvent* Event = nullptr;
};
DECLARE_STRUCT(FGloamMusicEventEntry)

// The event table's indices the game posts itself; the others are posted on request only.
enum EGloamMusicEvent : INT {
  MUSICEVENT_ChaseEntrySecond = 8,
  MUSICEVENT_QuickTimeEvent = 10,
  MUSICEVENT_ChaseEntry = 11,
  MUSICEVENT_ChaseExit = 13,
  MUSICEVENT_VideoEnd = 16,
  MUSICEVENT_VideoStart = 17,
  MUSICEVENT_CreditsOpen = 19,
  MUSICEVENT_FirstStinger = 21,
  MUSICEVENT_Reset = 24,
  MUSICEVENT_ChallengeStartSecond = 25,
  MUSICEVENT_Calm = 34,
  MUSICEVENT_Alert = 36,
  MUSICEVENT_CreditsClose = 37,
  MUSICEVENT_Suspicious = 39,
  MUSICEVENT_ChallengeStart = 41,
  MUSICEVENT_ThreatOne = 52,
  MUSICEVENT_ThreatTwo = 53,
  MUSICEVENT_SuspicionZero = 54,
  MUSICEVENT_IntensityClearedFirst = 57,
  MUSICEVENT_IntensityClearedSecond = 58,
  MUSICEVENT_HeroDeath = 59,
};

class UGloamMusicMgr : public UGloamManager, public FTickableObject, public FExec {
  DECLARE_CLASS(UGloamMusicMgr, UGloamManager, CLASS_Config, GloamGame)

public:
  enum { NumEvents = 77, NumStingers = 3, NumStateGroups = 14 };
  enum : BYTE { SITUATION_None = 0, SITUATION_Calm = 1, SITUATION_Suspicious = 2, SITUATION_Alert = 3, SITUATION_Chase = 4 };
  // No suspicion or threat level.
  static constexpr BYTE NoIntensity = 3;
  // The sound engine's parameter that carries the alert search's timer.
  static constexpr DWORD SearchTimerRtpc = 350820382u;
  // NPCs farther from the hero take no part in the suspicion level.
  static constexpr FLOAT SuspicionRadius = 2500.f;

  UAkEvent* StartEvent = nullptr;
  UAkEvent* StopEvent = nullptr;
  FLOAT SuspicionMediumThreshold = 0.4f;
  FLOAT SuspicionHighThreshold = 0.75f;
  // The content's events by table index; the stinger and reset entries come from their own fields.
  TArray<FGloamMusicEventEntry> mMusicEvents;
  UAkEvent* ResetEvent = nullptr;
  INT StingerNoneWeight = 0;
  FGloamMusicStinger Stingers[NumStingers];
  FLOAT StingerPeriod = 30.f;
  FLOAT ResetDelay = 60.f;
  // Built on the first post, and again after an edit.
  TArray<UAkEvent*> EventTable;
  BYTE Situation = SITUATION_None;
  BYTE Intensity = NoIntensity;
  FLOAT RunningTime = 0.f;
  BITFIELD bStarted : 1 = 0;
  BITFIELD bDebug : 1 = 0;
  BITFIELD bEventTableBuilt : 1 = 0;
  FLOAT ResetTimer = 0.f;
  // The last index asked for (-1: none yet).
  INT mLastMusicEvent = -1;

  UGloamMusicMgr();

  // Posts the table's entry on the music object when it is set and an audio device runs; FALSE
  // otherwise (an index outside the table too). The index is remembered either way.
  SCRIPT_NATIVE(UBOOL, PlayMusicEvent, (INT Event))
  SCRIPT_NATIVE(void, ResetRunningTime, ())
  SCRIPT_NATIVE(void, SetDebug, (UBOOL bOn))
  // When not started: posts the start event and marks it started.
  void PostStartEvent();
  // When started: posts the stop event and marks it stopped.
  void PostEndEvent();
  // Not started, no situation, the timer at 0 (the level stays); the next audio update starts it.
  void ResetPlayState();
  void BuildEventTable();
  // The credits screen's two shortcuts.
  void PlayCreditsOpen() { PlayMusicEvent(MUSICEVENT_CreditsOpen); }
  void PlayCreditsClose() { PlayMusicEvent(MUSICEVENT_CreditsClose); }

  // "DEBUGMUSIC" toggles the panel; nothing else is taken.
  UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
  void Tick(FLOAT DeltaSeconds) override;
  UBOOL IsTickable() const override;
  // The fourteen state groups' current states, in save order; zeros without an audio device.
  void WriteCheckpointData(FArchive& Ar) override;
  // The music stops, the saved states are set again (combat music comes back as mission music)
  // and the music starts.
  void ReadCheckpointData(FArchive& Ar) override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;

  // The AI's situation now, and the alert search's timer with it.
  BYTE ReadSituation(FLOAT& _OutSearchTimer) const;
  void UpdateSuspicionLevel();
  void UpdateThreatLevel();
  void ClearIntensity();
  // The panel's lines through the world's debug component.
  void DrawDebugPanel() const;

  // The state groups, in save order, and the name of a group's state (none of its list: "None").
  static const ANSICHAR* GetStateGroupName(INT _Index);
  static const ANSICHAR* GetStateName(INT _GroupIndex, DWORD _StateId);

private:
  UBOOL PostOnMusicObject(const UAkEvent* _Event) const;
};
