// The level's fill-in manager: it decides when an idle NPC plays a fill-in and which one, so that
// at most one NPC at a time plays a fill-in the manager chose. It prefers NPCs the player looks at,
// close to him, long on screen and quiet of late, and keeps still while a scripted dialogue runs
// near the player or a cinematic insert plays. The STAGE creates, ticks, resets and shuts it down;
// the level script switches it on and off (UGloamSeqAct_EnableFillins).
#pragma once

#include "GloamAIFillInList.h"
#include "GloamManager.h"
#include "UnArray.h"
#include "UnMath.h"
#include "UnSequence.h"

class AGloamPawn_NPC;
class FGameStateMachine;
class UGloamAIFillInManager;

#define GLOAM_FillInMachineName TEXT("FillIn Manager HSM")
#define GLOAM_FillInMachineCategory TEXT("Scripting")

// One NPC of a selection pass and its score.
struct FGloamAIFillInCandidate {
  AGloamPawn_NPC* NPC = nullptr;
  FLOAT Score = 0.f;
};

// What the machine's states share: the manager, and the NPC it last started on a fill-in.
class UGloamAIFillInContext : public UObject {
  DECLARE_CLASS(UGloamAIFillInContext, UObject, 0, GloamGame)

public:
  // Its owner; the NPC is reported to the collector by AddReferencedObjects.
  NOT_REFLECTED UGloamAIFillInManager* mManager = nullptr;
  NOT_REFLECTED AGloamPawn_NPC* mCurrentNPC = nullptr;

  void AddReferencedObjects(TArray<UObject*>& _Objects) override;
};

class UGloamAIFillInManager : public UGloamManager {
  DECLARE_CLASS(UGloamAIFillInManager, UGloamManager, 0, GloamGame)

public:
  enum : DWORD { FILLINMGR_Enabled = 1u << 0 };
  enum { MachinePoolSize = 1024 };
  // How often the NPCs' fill-in play time is halved, and how long an NPC may go unrendered and
  // still count as on screen.
  static constexpr FLOAT PlayTimeHalvingPeriod = 60.f;
  static constexpr FLOAT OnScreenGrace = 0.083333336f;

  // Seconds run while enabled.
  FLOAT mEnabledTime = 0.f;
  NOT_REFLECTED FGameStateMachine* mMachine = nullptr;
  UGloamAIFillInContext* mContext = nullptr;
  // The Wait state's interval, drawn as it is entered.
  FLOAT mWaitInterval = 0.f;
  DWORD mFillInFlags = 0;
  TArray<UObject*> mObjects;
  // The last selection pass's candidates, best first; kept so that a steady pass allocates nothing.
  NOT_REFLECTED TArray<FGloamAIFillInCandidate> mCandidates;
  NOT_REFLECTED TArray<FGloamAIFillInOption> mOptions;
  NOT_REFLECTED TArray<UObject*> mConfigScratch;

  // Enabled: the time runs and the machine updates; disabled, everything stays where it is.
  virtual void Tick(FLOAT _DeltaTime);
  // Creates the context and the machine (in Start); disabled.
  virtual void Init();
  // Forgets the current NPC and starts the machine over from Start; the enabled flag stays.
  virtual void Reset();
  // Ends the machine and lets go of the context.
  virtual void ShutDown();
  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

  UBOOL IsEnabled() const { return (mFillInFlags & FILLINMGR_Enabled) != 0; }
  void SetEnabled(UBOOL _bEnabled);
  AGloamPawn_NPC* GetCurrentNPC() const { return mContext ? mContext->mCurrentNPC : nullptr; }

  // -- What the states run -------------------------------------------------------------------------
  // No fill-in now: no hero or game info, a dialogue or cinematic insert plays, or a waypoint
  // dialogue runs near the hero.
  UBOOL IsBlocked() const;
  // Scores the NPCs in front of the hero and starts a fill-in on the best one that takes it.
  void RunSelectionPass();
  // Every live NPC's fill-in counters move on.
  void UpdateNPCCounters(FLOAT _DeltaTime);
  // base + base x 0.33 x a random unit.
  FLOAT DrawWaitInterval() const;

  // Tuning from the AI settings (the alternate set while the AI manager asks for it).
  FLOAT GetWaitIntervalBase() const;
  FLOAT GetFillInRange() const;
  FLOAT GetRecencySpan() const;

  // The NPC's score for a hero at _HeroLocation; _Random is the draw's unit value.
  FLOAT ScoreCandidate(const AGloamPawn_NPC* _NPC, const FVector& _HeroLocation, FLOAT _WorldTime, FLOAT _Random) const;
  // The same with the tuning and the NPC's weight at hand (a pass looks them up once).
  static FLOAT ScoreWith(const AGloamPawn_NPC* _NPC, const FVector& _HeroLocation, FLOAT _WorldTime, FLOAT _Random, FLOAT _Range,
                         FLOAT _RecencySpan, FLOAT _Weight);
  // Whether the NPC may be offered a fill-in now; _HeroFacing is the hero's unit facing. A
  // candidate's capabilities go to _OutCaps when given.
  static UBOOL IsCandidate(AGloamPawn_NPC* _NPC, const FVector& _HeroLocation, const FVector& _HeroFacing,
                           FGloamAIFillInCaps* _OutCaps = nullptr);
  // The options the NPC is offered: the null option when it may play without a list, then each
  // list of its AI configuration that shares a capability with it. _Scratch holds the list.
  static void BuildOptions(AGloamPawn_NPC* _NPC, TArray<FGloamAIFillInOption>& _OutOptions, TArray<UObject*>& _Scratch);

  // A random fill-in of the list for the capabilities; 0 when it has none.
  static INT PickRandomFillin(UGloamAIFillInList* _List, INT _Caps);
};

// The fill-in manager of the running game's STAGE; null when any link is missing.
UGloamAIFillInManager* GetGameFillInManager();

// An NPC that starts where a waypoint stands (its spawner) takes the waypoint's fill-in
// capabilities and lists, as a route does on its first waypoint.
void TakeWaypointFillIns(AGloamPawn_NPC* _NPC, class AWaypoint* _Waypoint);

// Switches the level's fill-ins: the first input on, any other off.
class UGloamSeqAct_EnableFillins : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_EnableFillins, USequenceAction, 0, GloamGame)

public:
  // "Enable" and "Disable".
  UGloamSeqAct_EnableFillins();
  void Activated() override;
};
