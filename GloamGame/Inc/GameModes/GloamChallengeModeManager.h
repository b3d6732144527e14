// Challenge mode: a story map replayed as a score attack. The game info makes the manager
// (InitializeChallengeMode); the level script starts the challenge of mCurrentChallengeType for
// the map; a per-type scoring context driven by a state machine counts the points until the
// challenge ends, and the result goes to the recap.
#pragma once

#include "GloamManager.h"
#include "UnTick.h"

class FArchive;
class FGameStateMachine;
class FGloamChallengeModeContext;
class UBroadcastPublisher;
class UBroadcastSubscriber;
class UGloamChallengeModeChainSettings;
class UGloamChallengeModeConfigSettings;
class UGloamChallengeModeGhostSettings;
class UGloamChallengeModeTimerSettings;
class UTexture;
struct FGloamGameFlowEntry;

enum EGloamChallengeType : BYTE {
  CHALLENGE_Chain = 0,
  CHALLENGE_Ghost = 1,
  CHALLENGE_Timer = 2,
  CHALLENGE_None = 3,
};

// Why a challenge ended. 6 and 7 are aborts: the states' leave handling is skipped.
enum EGloamChallengeEndReason : INT {
  CHALLENGEEND_None = 0,
  CHALLENGEEND_AllSpecialLoot = 2,
  CHALLENGEEND_Spotted = 3,
  CHALLENGEEND_TimeOut = 4,
  CHALLENGEEND_ExitReached = 5,
  CHALLENGEEND_Destroyed = 6,
  CHALLENGEEND_Aborted = 7,
};

// The challenge messages of the bus.
enum : INT {
  BROADCAST_ChallengeContextCreated = 0x05010001,
  BROADCAST_ChallengeContextDeleted = 0x05010002,
  BROADCAST_ChallengeFinalScore = 0x05010003,
  BROADCAST_ChallengeLootCounted = 0x05010004,
  BROADCAST_ChallengeExitReached = 0x05020001,
};

// A challenge type or map of the front end's catalogue: the id the configurations name it by, its
// texts and its picture (none: no picture).
struct FChallengeCatalogueEntry {
  FString Id;
  FString NameKey;
  FString DescriptionKey;
  UTexture* Texture = nullptr;
};
DECLARE_STRUCT(FChallengeCatalogueEntry)

// A level a challenge plays: the map and the loading screens one of which shows while it loads.
struct FChallengeLevel {
  FString MapName;
  TArray<FString> LoadingScreenNames;
};

// What a (map, type) pair of the catalogue starts: its levels and its board.
struct FChallengeConfig {
  TArray<FChallengeLevel> Levels;
  INT LeaderboardId = 0;
};

// What a challenge's context sends and what its states hear. Script defaults set both up; a
// broadcaster made natively gets its publisher and the challenge's subscriptions here.
class UGloamChallengeModeBroadcaster : public UObject {
  DECLARE_CLASS(UGloamChallengeModeBroadcaster, UObject, 0, GloamGame)

public:
  // Not read natively.
  UObject* mOwner = nullptr;
  UBroadcastPublisher* mPublisher = nullptr;
  UBroadcastSubscriber* mSubscriber = nullptr;

  SCRIPT_NATIVE(void, Initialize, (UBOOL _bAddToRoot))
  SCRIPT_NATIVE(void, UnInitialize, ())

  void PostInitProperties() override;
};

class UGloamChallengeModeChainBroadcaster : public UGloamChallengeModeBroadcaster {
  DECLARE_CLASS(UGloamChallengeModeChainBroadcaster, UGloamChallengeModeBroadcaster, 0, GloamGame)
};
class UGloamChallengeModeGhostBroadcaster : public UGloamChallengeModeBroadcaster {
  DECLARE_CLASS(UGloamChallengeModeGhostBroadcaster, UGloamChallengeModeBroadcaster, 0, GloamGame)
};
class UGloamChallengeModeTimerBroadcaster : public UGloamChallengeModeBroadcaster {
  DECLARE_CLASS(UGloamChallengeModeTimerBroadcaster, UGloamChallengeModeBroadcaster, 0, GloamGame)
};

class UGloamChallengeModeManager : public UGloamManager, public FTickableObject {
  DECLARE_CLASS(UGloamChallengeModeManager, UGloamManager, CLASS_Config, GloamGame)

public:
  // The running challenge's machine and scoring context; null when none runs.
  FGameStateMachine* mStateMachine = nullptr;
  FGloamChallengeModeContext* mContext = nullptr;
  UGloamChallengeModeConfigSettings* mConfigSettings = nullptr;
  UGloamChallengeModeChainSettings* mChainSettings = nullptr;
  UGloamChallengeModeGhostSettings* mGhostSettings = nullptr;
  UGloamChallengeModeTimerSettings* mTimerSettings = nullptr;
  // The type to build.
  BYTE mCurrentChallengeType = CHALLENGE_None;
  // The level scripts' challenge messages (the exit, the ghost phases).
  UBroadcastPublisher* mPublisher = nullptr;
  // The front end's catalogue: the types and the maps a challenge is chosen from, in list order.
  TArray<FChallengeCatalogueEntry> mChallengeTypes;
  TArray<FChallengeCatalogueEntry> mChallengeMaps;

  ~UGloamChallengeModeManager() override;
  // A manager made natively gets the level scripts' publisher its script defaults give it.
  void PostInitProperties() override;

  // Builds and starts the challenge of mCurrentChallengeType for the current map; nothing for
  // type 3 or a map without its challenge entry. A running challenge is not ended first.
  void StartChallenge();
  // Ends the running challenge: a reason once set stays; with _bShowResults the recap gets the
  // result.
  void EndChallenge(INT _Reason, UBOOL _bShowResults);
  // The level script reached the exit (reason 5).
  void NotifyExitReached();
  void SetEndReason(INT _Reason);

  // The current map's category-2 entry of the running game info's game flow whose challenge type
  // is mCurrentChallengeType; null when none.
  const FGloamGameFlowEntry* FindCurrentChallengeEntry() const;
  // The default game info's challenge entry of the map and type (without regard to case).
  static UBOOL FindChallengeEntry(const FString& _MapName, const FString& _TypeName, FGloamGameFlowEntry& _OutEntry);
  // The default game info's challenge whose data names the map's and the type's ids (without
  // regard to case): its records are the levels, its name hash the board. FALSE when none.
  static UBOOL FindChallengeConfig(const FChallengeCatalogueEntry& _Map, const FChallengeCatalogueEntry& _Type,
                                   FChallengeConfig& _OutConfig);

  // -- Tickable --------------------------------------------------------------------------------
  void Tick(FLOAT _DeltaTime) override;
  // While a challenge runs.
  UBOOL IsTickable() const override;

  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;
  // A checkpoint load ends the challenge silently: no result, no recap.
  void PreLoadCheckpoint() override;

private:
  void DestroyChallenge();
};
