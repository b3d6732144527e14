// The alert: the STAGE situation that gathers every alerted NPC into one group search. Its template
// only collects the NPCs that reach the alerted level; the running instance sorts them into
// investigators, civilians and passive NPCs, keeps the investigation timer, and once the search
// and the end-of-alert period are over sends them back to their duties one after another.
#pragma once

#include "GloamAISTAGE.h"

class FGameStateMachine;
class FGloamAlertBarkNotifyEvent;
class FGloamAlertBarkQueryEvent;
struct FGloamAlertBarkContext;

class UGloamAISTAGESituationAlert : public UGloamAISTAGESituation {
  DECLARE_CLASS(UGloamAISTAGESituationAlert, UGloamAISTAGESituation, 0, GloamGame)

public:
  enum : DWORD {
    // The investigators have been told that one of them found the disturbance.
    ALERTSITFLAG_InvestigatorsToldFound = 1u << 0,
  };
  enum : BYTE {
    // The NPC's alert-involvement byte on recruiting and restart, and the one that says it found it.
    INVOLVEMENT_Recruited = 6,
    INVOLVEMENT_Found = 5,
  };
  // The NPC's role in the situation, as its STAGE bookkeeping keeps it per situation kind.
  enum : BYTE { ROLE_None = 0, ROLE_Investigator = 1, ROLE_Civilian = 2, ROLE_Passive = 3 };
  // Activity kinds outside 1 to 8 search this long.
  static constexpr FLOAT DefaultInvestigationTime = 32.f;
  enum { NumActivityKinds = 8 };
  // The alarm an alert's first NPC raises: an alert stimulus of the alerted severity, to the NPCs of
  // his own room (and, carried like a sound, to those around him).
  enum : BYTE { AlarmStimulusType = 7, AlarmSeverity = 2, AlarmSectorMode = 1 };

  UGloamAISTAGESituationAlert() { mKind = KIND_Alert; }

  TArray<AGloamPawn_NPC*> mInvestigators;
  TArray<AGloamPawn_NPC*> mCivilians;
  // Their role is decided at the next update.
  TArray<AGloamPawn_NPC*> mPending;
  TArray<AGloamPawn_NPC*> mPassive;
  INT mAlertId = 0;
  INT mDisturbanceId = -1;
  FLOAT mInvestigationTimer = 0.f;
  FLOAT mSpeakerDelay = 1.f;
  // By activity kind 1 to 8.
  FLOAT mInvestigationTimes[NumActivityKinds] = {32.f, 32.f, 32.f, 32.f, 32.f, 32.f, 32.f, 32.f};
  FLOAT mEndOfAlertTimer = 0.f;
  FLOAT mEndOfAlertDuration = 5.f;
  DWORD mAlertFlags = 0;
  FLOAT mStandDownBaseTime = 1.f;
  FLOAT mStandDownTimePerNPC = 2.f;
  // The group's bark exchanges, from the start of the alert to its reset or end.
  NOT_REFLECTED FGameStateMachine* mBarkMachine = nullptr;
  NOT_REFLECTED FGloamAlertBarkQueryEvent* mBarkQueryEvent = nullptr;
  NOT_REFLECTED FGloamAlertBarkNotifyEvent* mBarkNotifyEvent = nullptr;
  NOT_REFLECTED FGloamAlertBarkContext* mBarkContext = nullptr;

  // -- Situation ------------------------------------------------------------------------------------
  // The template, while no alert runs and it has someone to hand over.
  UBOOL ShouldStart(UObject* _Event, APawn* _Pawn) override;
  UGloamAISTAGESituation* CreateInstance() override;
  void Start() override;
  UBOOL Update(FLOAT _DeltaTime) override;
  void Reset() override;
  void OnNPCUnregistered(APawn* _Pawn) override;
  // Also script natives: a participant's role is decided again, anyone else may be recruited.
  SCRIPT_NATIVE(void, OnContainerChanged, (BYTE _From, BYTE _To, APawn* _Pawn))
  SCRIPT_NATIVE(void, OnNPCStateChanged, (APawn * _Pawn, BYTE _OldState, BYTE _NewState))
  SCRIPT_NATIVE(void, OnKnowledgeChanged, (APawn * _Pawn, UGloamAITypedKnowledge* _Knowledge))
  void DisplayDebug(UCanvas* _Canvas, FLOAT& _Position, FLOAT _LineSize) override;
  // A confirmed disturbance restarts the search on it; the event stays open to the others.
  UBOOL OnDisturbanceEvent(UGloamAIDisturbance* _Disturbance, BYTE _EventKind, APawn* _Pawn, UBOOL _bFlag) override;
  // The bark machine's vote (3 without a machine), and what it hears of the lines said.
  INT CanPlayBark(const FGloamBarkParams& _Params, APawn* _Pawn) override;
  void OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) override;
  void OnBarkRequestCancelled(UGloamBarkRequestBase* _Request) override;
  void BeginDestroy() override;

  virtual UBOOL CanRecruit(APawn* _Pawn);

  // -- Roles ---------------------------------------------------------------------------------------
  void AddNPC(AGloamPawn_NPC* _Pawn);
  void DismissNPC(AGloamPawn_NPC* _Pawn);
  void MakeInvestigator(AGloamPawn_NPC* _Pawn);
  void MakeCivilian(AGloamPawn_NPC* _Pawn);
  void MakePassive(AGloamPawn_NPC* _Pawn);
  void ClassifyPendingNPCs();
  void RequeueFreePassives();
  void DropCalmedCivilians();
  void CheckInvestigatorsFound();

  // -- Timers and the end ---------------------------------------------------------------------------
  void RestartAlert(BYTE _Phase, INT _DisturbanceId);
  void ComputeInvestigationTime();
  void OnEndOfAlert();
  void EndAlert();
  void StaggerStandDown();
  // At the start: the first participant alerted by what he perceived himself, not by an alarm,
  // raises one.
  void RaiseAlarm();

  // -- Barks ----------------------------------------------------------------------------------------
  // Nothing when a machine exists / when there is none.
  void CreateBarkMachine();
  void FreeBarkMachine();
  void StepBarkMachine(FLOAT _DeltaTime);
  // A line of the bark machine: its speaker (see ChooseSpeaker) is offered the line, which its
  // behaviours say their way; the speaker when one took it, else null.
  AGloamPawn_NPC* StartBarkLine(const FGloamBarkParams& _Params, const class UGloamBarkVoice* _ExcludedVoice, FLOAT _Elapsed);
  // Who says the line: null when nobody qualifies or, within the speaker delay, nobody but a
  // captain or an NPC in behaviour 16 (the caller tries again later). The voice of the NPC that
  // must not answer itself is left out.
  AGloamPawn_NPC* ChooseSpeaker(const FGloamBarkParams& _Params, const class UGloamBarkVoice* _ExcludedVoice, FLOAT _Elapsed);
  // Of the candidates on the alert's disturbance and free to talk, the nearest to it.
  AGloamPawn_NPC* NearestToDisturbance(const TArray<AGloamPawn_NPC*>& _Candidates) const;

  // A civilian: NPC kind 1 with variant 1.
  static UBOOL IsCivilian(const AGloamPawn_NPC* _Pawn);

private:
  // Whichever notification: its pawn's role is decided again, or it is recruited.
  void ReconsiderNPC(APawn* _Pawn);
  // The bark machine starts over (0) or is held (non-zero); a search that had run out runs again.
  void SetPhase(BYTE _Phase);
};
