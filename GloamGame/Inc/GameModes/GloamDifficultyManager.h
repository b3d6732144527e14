// The difficulty level of the running game: the manager applies a level of its class's list, keeps
// the choice in checkpoints, announces every application on the bus and turns casualties into a
// broken rule while the level forbids them. The game info holds the running game's manager.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamDifficultySettings.h"
#include "GloamManager.h"

class UBroadcastPublisher;

// A level was applied (Integer: new index, Integer: previous) and a casualty broke the level's
// rule (no values).
inline constexpr INT BROADCAST_DifficultyMessages = 0x020E0000;
inline constexpr INT BROADCAST_DifficultyApplied = 0x020E0001;
inline constexpr INT BROADCAST_DifficultyRuleBroken = 0x020E0002;
// The override state an NPC pawn enters when it dies.
inline constexpr INT NPCOVERRIDE_Dead = 6;

class UGloamDifficultyManager : public UGloamManager, public BroadcastReceiver {
  DECLARE_CLASS(UGloamDifficultyManager, UGloamManager, CLASS_Config, GloamGame)

public:
  // The sender of the manager's messages; may be null.
  UBroadcastPublisher* mPublisher = nullptr;
  // A default property: the levels, read from the class default object only.
  UGloamDifficultySettingsList* mDifficultyList = nullptr;
  // The applied level's settings; null until a level is applied.
  UGloamDifficultySettings* mCurrentSettings = nullptr;
  INT mCurrentIndex = 0;
  // Hears the NPCs' casualties for the manager.
  UBroadcastSubscriber* mSubscriber = nullptr;

  // A level applied again after a checkpoint that restored its index but not its settings.
  void PostLoadCheckpoint() override;
  void WriteCheckpointData(FArchive& Ar) override { SerializeCheckpoint(Ar); }
  void ReadCheckpointData(FArchive& Ar) override { SerializeCheckpoint(Ar); }
  // The same as SetDifficultyIndex.
  SCRIPT_NATIVE(void, Initialize, (INT Index))
  // Applies a level; an index of no level changes nothing and sends nothing.
  SCRIPT_NATIVE(void, SetDifficultyIndex, (INT Index))
  SCRIPT_NATIVE(INT, GetDifficultyIndex, ())

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // The level of the class's list at the index; null for an index outside it or an item that is
  // not a level.
  static UGloamDifficultySettings* GetDifficultyLevelSettings(INT _Index);
  static INT GetDifficultyLevelCount();
  // The applied level's AI and gameplay values; null before a level is applied, and their readers
  // then take the values of a game without a game info.
  UGloamDifficultySettingsAI* GetCurrentAISettings() const { return mCurrentSettings ? mCurrentSettings->AISettings : nullptr; }
  UGloamDifficultySettingsGP* GetCurrentGPSettings() const { return mCurrentSettings ? mCurrentSettings->GPSettings : nullptr; }

  // Makes the manager's publisher and its subscription to the casualties (a running game's, once).
  void SetUpMessages();

private:
  void SerializeCheckpoint(FArchive& Ar);
  UBOOL IsCasualtyRuleOn() const;
  void PublishRuleBroken();
};

// The running game's difficulty level (0 the first); -1 without a running game or its manager.
INT GetCurrentDifficultyIndex();
// The running game's applied AI and gameplay values; null without a running game, its manager or
// an applied level.
const UGloamDifficultySettingsAI* GetRunningDifficultyAISettings();
const UGloamDifficultySettingsGP* GetRunningDifficultyGPSettings();
// The platform's region code ("US", "JP", ...); empty without a region provider (the Steam client's
// country of the user's connection).
FString GetPlatformRegion();
