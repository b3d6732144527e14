// The configuration data of the giver smart objects (job givers, side-quest givers, stations
// (shops) and the fence) and their per-placement instances, with the lines their conversations
// play.
#pragma once

#include "Data/GSOConfigData.h"
#include "GloamBarkParams.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class UGloamBarkVoice;
class UGloamInventoryItemSettings;
class UGloamObjective;

class UGSOConfigDataGiverBase : public UGSOConfigData {
  DECLARE_ABSTRACT_CLASS(UGSOConfigDataGiverBase, UGSOConfigData, 0, GloamGame)

public:
  // Seconds between two interactions.
  FLOAT mInteractionDelay = 0.f;
  FLOAT mIdleBreakerDelayMin = 0.f;
  FLOAT mIdleBreakerDelayMax = 0.f;
  // Seconds after a conversation within which the next greeting counts as a recent visit.
  FLOAT RecentVisitWindow = 0.f;

  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
  // Whether its character turns to look at a hero in range and in view.
  virtual UBOOL CanLookAtHero() const { return TRUE; }
  // Whether it counts down to its idle breakers.
  virtual UBOOL HasIdleBreaker() const { return TRUE; }
};

class UGSOConfigDataObjectiveGiverBase : public UGSOConfigDataGiverBase {
  DECLARE_CLASS(UGSOConfigDataObjectiveGiverBase, UGSOConfigDataGiverBase, 0, GloamGame)

public:
  UBOOL CanLookAtHero() const override { return FALSE; }
};

class UGSOConfigDataJobGiver : public UGSOConfigDataObjectiveGiverBase {
  DECLARE_CLASS(UGSOConfigDataJobGiver, UGSOConfigDataObjectiveGiverBase, 0, GloamGame)
};

class UGSOConfigDataSideQuestGiver : public UGSOConfigDataObjectiveGiverBase {
  DECLARE_CLASS(UGSOConfigDataSideQuestGiver, UGSOConfigDataObjectiveGiverBase, 0, GloamGame)

public:
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

// The fence, who sells focus points.
class UGSOConfigDataHollowdames : public UGSOConfigDataGiverBase {
  DECLARE_CLASS(UGSOConfigDataHollowdames, UGSOConfigDataGiverBase, 0, GloamGame)

public:
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
  UBOOL CanLookAtHero() const override { return FALSE; }
  UBOOL HasIdleBreaker() const override { return FALSE; }
};

class UGSOConfigDataStation : public UGSOConfigDataGiverBase {
  DECLARE_CLASS(UGSOConfigDataStation, UGSOConfigDataGiverBase, 0, GloamGame)

public:
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

// One line a giver says: its name ("Greet", "Talk", ...), then what the line-playing state plays:
// the giver's animation (its notification ends the line) and the audio descriptor started with
// it. A line without an animation ends at once.
struct FGiverLine {
  FName mName;
  FName mAnimation;
  FName mAudioDescriptorId;
};
DECLARE_STRUCT(FGiverLine)

// An objective a giver hands out; with an unlock index, only once the story reaches it.
struct FGloamGiverObjective {
  UGloamObjective* mObjective = nullptr;
  INT mUnlockIndex = -1;
};
DECLARE_STRUCT(FGloamGiverObjective)

// When and how a giver utters its idle barks and looks at the hero while nobody talks to it.
struct FGSOGiverBarkSettings {
  BITFIELD mbLookAt : 1 = 0;
  // Seconds between idle barks: a random pick between the two.
  FLOAT mMinDelay = 0.f;
  FLOAT mMaxDelay = 0.f;
  // The idle bark; the settings hold a bark once its type is set.
  FGloamBarkParams mIdleBark;

  UBOOL IsValid() const { return mIdleBark.FeedbackType != 0; }
};

// Kept constructible: the conversations run on plain giver instances too.
class UGSOConfigDataGiverBaseInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataGiverBaseInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  enum : INT {
    FLAG_ConfigFlag = 1,
    // Read by HasGiverConfigFlag.
    FLAG_GiverConfig = 1 << 1,
  };

  INT mFlags = 0;
  // Within this distance the giver turns its head to the hero.
  FLOAT mLookAtDistance = 0.f;
  NOT_REFLECTED FGSOGiverBarkSettings mBarkSettings;
  // The name its bark voice is made under.
  FName mBarkVoiceName;
  // The idle loop's wait before a "Talk" line: between the two (no "Talk" when the maximum is 0).
  FLOAT mIdleTimeMin = 0.f;
  FLOAT mIdleTimeMax = 0.f;
  // The fence's greeting; the other givers greet with their bark lines.
  FGiverLine mGreet;
  FGiverLine mTalk[2];
  FGiverLine mAccept;
  // "Goodbye": something given, nothing given. "NoJob": nothing left, everything done.
  FGiverLine mGoodbyeGiven;
  FGiverLine mGoodbyeNothingGiven;
  FGiverLine mNoJobNothingLeft;
  FGiverLine mNoJobAllDone;

  class UGloamBarkVoiceDefinition* mBarkVoiceDefinition = nullptr;
  BITFIELD mbDialogsSupported : 1 = 0;
  FString mCharacterName;
  // Set: only the line of TalkAnimationLineKey (case ignored) plays the greet or talk animation,
  // every other line the idle one.
  BITFIELD bRestrictTalkAnimation : 1 = 0;
  FString TalkAnimationLineKey;
  // Per item, the soft revisit from which it is offered.
  TArray<INT> RevisitIndices;
  // Within it the giver greets the hero; the squares are kept by InitializeRuntime.
  FLOAT mInteractionRadius = 0.f;
  FLOAT mInteractionRadiusSquared = 0.f;
  FLOAT mLookAtDistanceSquared = 0.f;

  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  void InitializeRuntime() override;
  // The revisit list is empty or holds one index per item (_Count).
  virtual void ValidateRevisitIndices(INT _Count, TArray<FGSOValidationMessage>& _Messages);
  // The giver's configuration data, which its actor asks CanLookAtHero and HasIdleBreaker.
  virtual UGSOConfigDataGiverBase* GetAsset() PURE_VIRTUAL(UGSOConfigDataGiverBaseInstance::GetAsset, return nullptr;)
};

class UGSOConfigDataObjectiveGiverBaseInstance : public UGSOConfigDataGiverBaseInstance {
  DECLARE_CLASS(UGSOConfigDataObjectiveGiverBaseInstance, UGSOConfigDataGiverBaseInstance, 0, GloamGame)

public:
  static constexpr INT OfferTalkCount = 30;
  static constexpr INT ReminderTalkCount = 30;
  static constexpr INT TurnInTalkCount = 33;

  TArray<FGloamGiverObjective> mObjectives;
  UObject* mObjectiveData = nullptr;
  // The idle hold after an "Accept".
  FLOAT mHoldTime = 0.f;
  // "Talk" lines by an objective's position in mObjectives.
  FGiverLine mOfferTalk[OfferTalkCount];
  FGiverLine mReminderTalk[ReminderTalkCount];
  FGiverLine mTurnInTalk[TurnInTalkCount];

  // The objective's position in mObjectives, or -1.
  INT FindObjective(const UGloamObjective* _Objective) const;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  UGSOConfigDataGiverBase* GetAsset() override
      PURE_VIRTUAL(UGSOConfigDataObjectiveGiverBaseInstance::GetAsset, return nullptr;)
};

class UGSOConfigDataJobGiverInstance : public UGSOConfigDataObjectiveGiverBaseInstance {
  DECLARE_CLASS(UGSOConfigDataJobGiverInstance, UGSOConfigDataObjectiveGiverBaseInstance, 0, GloamGame)

public:
  UGSOConfigDataGiverBase* GetAsset() override;
};

class UGSOConfigDataSideQuestGiverInstance : public UGSOConfigDataObjectiveGiverBaseInstance {
  DECLARE_CLASS(UGSOConfigDataSideQuestGiverInstance, UGSOConfigDataObjectiveGiverBaseInstance, 0, GloamGame)

public:
  UObject* mSideQuestData = nullptr;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  UGSOConfigDataGiverBase* GetAsset() override;
};

// An item of a station's stock: its settings and an index; valid with settings and an index of 0
// or more.
struct FGSOStationItem {
  UGloamInventoryItemSettings* mItem = nullptr;
  INT mIndex = 0;
  UBOOL IsValid() const { return mItem && mIndex >= 0; }
};
DECLARE_STRUCT(FGSOStationItem)

// One stock of a station (one per revisit).
struct FGSOStationItemList {
  TArray<FGSOStationItem> mItems;
};
DECLARE_STRUCT(FGSOStationItemList)

class UGSOConfigDataStationInstance : public UGSOConfigDataGiverBaseInstance {
  DECLARE_CLASS(UGSOConfigDataStationInstance, UGSOConfigDataGiverBaseInstance, 0, GloamGame)

public:
  // The single stock of older data; moved into mItemList on load.
  TArray<FGSOStationItem> mLegacyItemList;
  TArray<FGSOStationItemList> mItemList;
  // The shop also offers the game's extra inventory.
  BITFIELD mbUseExtraInventory : 1 = 0;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  // Older data's single stock becomes the first list.
  void PostLoad() override;
  UGSOConfigDataGiverBase* GetAsset() override;
};

// A focus point the fence sells, once the story reaches its unlock index.
struct FGloamFocusPointOffer {
  INT mPrice = 0;
  INT mUnlockIndex = 0;
};
DECLARE_STRUCT(FGloamFocusPointOffer)

class UGSOConfigDataHollowdamesInstance : public UGSOConfigDataGiverBaseInstance {
  DECLARE_CLASS(UGSOConfigDataHollowdamesInstance, UGSOConfigDataGiverBaseInstance, 0, GloamGame)

public:
  TArray<FGloamFocusPointOffer> mFocusPointPrices;
  // The transition screen's transition around a purchase, and the audio played behind it.
  FName mTransition;
  FName mAudioDescriptorId;

  // How many offers the progress index has unlocked (from the first, in order).
  INT GetUnlockedOfferCount(INT _ProgressIndex) const;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  UGSOConfigDataGiverBase* GetAsset() override;
};
