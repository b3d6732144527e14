// The configuration-data kinds of smart objects that stand on their own (the locks, the containers
// and pick-ups, the global data, the givers, the toggle switch, master and slave links and level
// streaming have headers of their own), with their per-placement instances. Each kind declares
// its runtime properties (AddRuntimeProperties) and checks itself (Validate).
#pragma once

#include "Data/GSOConfigData.h"
#include "GloamBarkManager.h"
#include "GloamPostProcessEffectManager.h"
#include "UnString.h"
#include "UnVector.h"

class AActor;
class AGSOPrefabActor;
class AVolume;
class UGloamBarkVoice;
class UGloamLevelStreamingOnDemand;
class ULevelStreaming;

// -- Timed waits -----------------------------------------------------------------------------------

class UGSOConfigDataWait : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataWait, UGSOConfigData, 0, GloamGame)
};

struct FGSOWaitData {
  FName mWaitName;
  // Seconds; above 0.
  FLOAT mWaitValue = 0.f;
};
DECLARE_STRUCT(FGSOWaitData)

class UGSOConfigDataWaitInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataWaitInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  TArray<FGSOWaitData> mWaitDataList;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
};

// -- Volumes and actors a placement names ----------------------------------------------------------

class UGSOConfigDataHitArea : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataHitArea, UGSOConfigData, 0, GloamGame)
};

class UGSOConfigDataHitAreaInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataHitAreaInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  AVolume* mHitAreaVolume = nullptr;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  UBOOL ReferencesOnlyStaticActors() override;
};

class UGSOConfigDataElementInteractionArea : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataElementInteractionArea, UGSOConfigData, 0, GloamGame)
};

class UGSOConfigDataElementInteractionAreaInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataElementInteractionAreaInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  AVolume* mElementInteractionVolume = nullptr;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  UBOOL ReferencesOnlyStaticActors() override;
  // The volume tells its owning smart object ("OnElementChange") when its cells' element changes.
  void InitializeRuntime() override;
};

class UGSOConfigDataSoundOcclusion : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataSoundOcclusion, UGSOConfigData, 0, GloamGame)
};

class UGSOConfigDataSoundOcclusionInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataSoundOcclusionInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  // The portal whose sound the object occludes.
  AActor* mPortal = nullptr;
  UBOOL ReferencesOnlyStaticActors() override;
};

class UGSOConfigDataDynamicAvoidanceVolume : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataDynamicAvoidanceVolume, UGSOConfigData, 0, GloamGame)
};

class UGSOConfigDataDynamicAvoidanceVolumeInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataDynamicAvoidanceVolumeInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  AVolume* mObstacleVolume = nullptr;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  UBOOL ReferencesOnlyStaticActors() override;
};

class UGSOConfigDataMiniMap : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataMiniMap, UGSOConfigData, 0, GloamGame)
};

class UGSOConfigDataMiniMapInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataMiniMapInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  AActor* mMiniMapActor = nullptr;
  UBOOL ReferencesOnlyStaticActors() override;
};

// -- Switches, lights, doors and breakables --------------------------------------------------------

class UGSOConfigDataLight : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataLight, UGSOConfigData, 0, GloamGame)

public:
  // The initial value of mLightSourceType.
  BYTE mLightSourceType = 0;
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;

  // What the light sources read of it: the scale of their light's radius for the AI, and the
  // brightness curves (a factor over seconds) they play as they light up and go out; none
  // switches at once.
  FLOAT mRadiusScale = 1.f;
  class UCurve* mLightOnTransition = nullptr;
  class UCurve* mLightOffTransition = nullptr;
  // Set by the light's configuration: what a light switched on or off inside a navigation room
  // adds to or takes from the room's ambient light.
  FLOAT mAmbientWeight = 1.f;
};

class UGSOConfigDataOpenable : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataOpenable, UGSOConfigData, 0, GloamGame)

public:
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataBlockable : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataBlockable, UGSOConfigData, 0, GloamGame)

public:
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataBreakable : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataBreakable, UGSOConfigData, 0, GloamGame)

public:
  // How a hit that breaks it throws the pieces: the breakable mesh's impulse mode and level.
  BYTE mBreakImpulseMode = 0;
  BYTE mBreakImpulseLevel = 0;

  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataHandwheel : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataHandwheel, UGSOConfigData, 0, GloamGame)

public:
  // The turning of the player's handwheel: turns a second at most and at least (once turning),
  // the stick deflection it needs, and the fractions of the maximum rate above which the camera
  // shakes and the AI hears it.
  FLOAT mMaxTurnRate = 0.f;
  FLOAT mTurnRateThreshold = 0.f;
  FLOAT mMinStickDeflection = 0.f;
  FLOAT mShakeThreshold = 0.f;
  FLOAT mNoiseThreshold = 0.f;
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataHandwheelInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataHandwheelInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  // What the handwheel conditions read of the placement.
  enum : DWORD {
    HANDWHEEL_MakesNoise = 1u << 0,
    HANDWHEEL_AutoComplete = 1u << 1,
    HANDWHEEL_ResetOnCancellation = 1u << 2,
    HANDWHEEL_ResetOnCancellationSecond = 1u << 3,
  };
  // The turn limit; 0 makes the handwheel loop.
  FLOAT mTurnTarget = 0.f;
  DWORD mHandwheelFlags = 0;
  // Seconds a wind from one end to the other takes (the winding-back actions).
  FLOAT mFullBlendTime = 0.f;
};

class UGSOConfigDataPersistentPickup : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataPersistentPickup, UGSOConfigData, 0, GloamGame)
};

class UGSOConfigDataMine : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataMine, UGSOConfigData, 0, GloamGame)
};

class UGSOConfigDataInterestingTarget : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataInterestingTarget, UGSOConfigData, 0, GloamGame)

public:
  // Seconds before a pick-up first glints once looked at, and between glints after.
  FLOAT mFirstDelayMin = 0.f;
  FLOAT mFirstDelayMax = 0.f;
  FLOAT mRepeatDelayMin = 0.f;
  FLOAT mRepeatDelayMax = 0.f;
};

// -- Materials and frame search --------------------------------------------------------------------

class UGSOConfigDataMaterialOption : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataMaterialOption, UGSOConfigData, 0, GloamGame)
};

class UGSOConfigDataMaterialOptionInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataMaterialOptionInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  // The chosen material option; None: the meshes' own materials.
  FName mMaterialId;
  void InitializeRuntime() override;
  void ApplyDefinitionState() override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
  // Sets the material of every record of the option on its descriptor's mesh; with _bOwnGroup
  // only the meshes of its own group.
  void ApplyMaterialOption(UBOOL _bOwnGroup);
};

class UGSOConfigDataFrameSearch : public UGSOConfigDataMaterialOption {
  DECLARE_CLASS(UGSOConfigDataFrameSearch, UGSOConfigDataMaterialOption, 0, GloamGame)

public:
  class UGSOGameplaySettingsFrameSearch* mGPSettings = nullptr;
  // The search's shape: bit 0 the hand follows the edges, the others enable edges 3, 1, 0 and 2;
  // how near a corner the hand comes, and the largest frame searched (frame units).
  enum : DWORD {
    FRAMESEARCH_FollowEdges = 1u << 0,
    FRAMESEARCH_Edge3Enabled = 1u << 1,
    FRAMESEARCH_Edge1Enabled = 1u << 2,
    FRAMESEARCH_Edge0Enabled = 1u << 3,
    FRAMESEARCH_Edge2Enabled = 1u << 4,
  };
  DWORD mFrameSearchFlags = 0;
  FLOAT mCornerMargin = 0.f;
  FLOAT mMaxWidth = 0.f;
  FLOAT mMaxHeight = 0.f;
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataFrameSearchInstance : public UGSOConfigDataMaterialOptionInstance {
  DECLARE_CLASS(UGSOConfigDataFrameSearchInstance, UGSOConfigDataMaterialOptionInstance, 0, GloamGame)

public:
  FName mSettingId;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
  // The template's setting entry of mSettingId into _OutSetting; FALSE, leaving it, without one.
  UBOOL GetSetting(struct FFrameSearchSetting& _OutSetting) const;

  // The flag word the frame-search conditions read (bit 0: the frame slides on completion).
  enum : DWORD { FRAMESEARCH_SlideOnCompletion = 1u << 0 };
  DWORD mFrameSearchFlags = 0;
  // How the targets are laid out: 0 the setting's (fixed or random), 2 one random slot of
  // mSlotCount, 3 the slot mFixedSlot; any other none.
  BYTE mTargetMode = 0;
  INT mSlotCount = 0;
  INT mFixedSlot = 0;
};

// -- Alternate gameplay ----------------------------------------------------------------------------

class UGSOConfigDataSetupAlternateGameplay : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataSetupAlternateGameplay, UGSOConfigData, 0, GloamGame)
};

class UGSOConfigDataSetupVoyeurism : public UGSOConfigDataSetupAlternateGameplay {
  DECLARE_CLASS(UGSOConfigDataSetupVoyeurism, UGSOConfigDataSetupAlternateGameplay, 0, GloamGame)
};

class UGSOConfigDataSetupAlternateGameplayInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataSetupAlternateGameplayInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  UObject* mPrefab = nullptr;
  UObject* mPostProcess = nullptr;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;

  // The set-up actions: the effect's order, and what the enable run leaves for the disable run
  // (the spawned prefab root and the pushed effect's handle, -1 for none).
  BYTE mPostProcessPriority = 0;
  AGSOPrefabActor* mSpawnedPrefabActor = nullptr;
  INT mPostProcessHandle = -1;
};

class UGSOConfigDataSetupVoyeurismInstance : public UGSOConfigDataSetupAlternateGameplayInstance {
  DECLARE_CLASS(UGSOConfigDataSetupVoyeurismInstance, UGSOConfigDataSetupAlternateGameplayInstance, 0, GloamGame)

public:
  // The peek's view point from the object, in the hero mesh's frame.
  FVector mCameraOffset;
};

// -- Pickpocketing ---------------------------------------------------------------------------------

class UGSOConfigDataPickPocket : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataPickPocket, UGSOConfigData, 0, GloamGame)

public:
  class UGSOGameplaySettingsPickPocket* mGPSettings = nullptr;
};

class UGSOConfigDataPickPocketInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataPickPocketInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  // What the pickpocket interaction plays its sounds from: its gameplay settings' audio; none
  // without gameplay settings.
  class UGloamPickPocketAudioSettings* GetAudioSettings() const;
};

class UGSOConfigDataSingleLootPickpocket : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataSingleLootPickpocket, UGSOConfigData, 0, GloamGame)

public:
  // Seconds the hold must last; the post-process effect pushed while it runs (may be null); the
  // sounds of the steal (may be null).
  FLOAT mDuration = 0.f;
  UObject* mPostProcessTemplate = nullptr;
  class UGloamPickPocketAudioSettings* mAudioSettings = nullptr;
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

// -- AI fill-ins -----------------------------------------------------------------------------------

// Its group is the AI's ("AI").
class UGSOConfigDataFillIn : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataFillIn, UGSOConfigData, 0, GloamGame)

public:
  UObject* mFillInsTable = nullptr;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
};

// The AI configuration value an interaction puts in force on the NPC that runs it (group "AI"):
// a number and a factor. NPCs also have them pushed on them outside interactions.
class UGSOConfigDataAIValue : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataAIValue, UGSOConfigData, 0, GloamGame)

public:
  INT mValue = 0;
  FLOAT mFactor = 1.f;
};

// -- Verozadas -------------------------------------------------------------------------------------

class UGSOConfigDataPlayVerozada : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataPlayVerozada, UGSOConfigData, 0, GloamGame)

public:
  // The remote event it plays; None plays nothing.
  FName mVerozadaName;
  // The verozada kind (VEROZADAKIND_...) whose component plays it.
  BYTE mVerozadaKey = 0;
};

// Asks for its verozada's level to stay loaded while it lives (an on-demand streaming level).
class UGSOConfigDataPlayVerozadaInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataPlayVerozadaInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  FName mKismetEventName;
  FString mVerozadaLevelName;
  FString mLevelStreamingClassName;
  // The level its request went to; the request is taken back from there.
  NOT_REFLECTED UGloamLevelStreamingOnDemand* mRequestedLevel = nullptr;

  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  void InitializeRuntime() override;
  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  // The world's on-demand streaming level of the verozada level's package; null when none.
  UGloamLevelStreamingOnDemand* FindVerozadaLevel() const;
};

// -- Medallions ------------------------------------------------------------------------------------

class UGSOConfigDataMedallion : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataMedallion, UGSOConfigData, 0, GloamGame)

public:
  // The medallion node's: one ring turn follows it over its length; none, a turn takes a second.
  class UCurve* mRotationCurve = nullptr;

  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataMedallionInsertInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataMedallionInsertInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  // The medallion node's: per ring (1 to 4) the position (0 to 7, 45 degrees apart) that solves
  // it, and the one it takes the first time the medallion is used.
  INT mSolutionPositions[4] = {};
  INT mInitialPositions[4] = {};
};

// -- Objectives and items --------------------------------------------------------------------------

class UGSOConfigDataObjectiveState : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataObjectiveState, UGSOConfigData, 0, GloamGame)
};

class UGSOConfigDataObjectiveStateInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataObjectiveStateInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  // The objective the object sets.
  FString mSectionGuid;
  FString mUniqueID;
  // The state it takes; 4 is not a state to set.
  BYTE mState = 0;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
};

class UGSOConfigDataInventoryItem : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataInventoryItem, UGSOConfigData, 0, GloamGame)
};

class UGSOConfigDataInventoryItemInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataInventoryItemInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  class UGloamInventoryItemSettings* mItem = nullptr;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
};

// -- Ropes -----------------------------------------------------------------------------------------

class UGSOConfigDataRope : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataRope, UGSOConfigData, 0, GloamGame)

public:
  FName mRopeSpawnSocketName;
  UObject* mRopeGuidanceMaterial = nullptr;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataRopeInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataRopeInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  UObject* mRopeArchetype = nullptr;
  AActor* mAnchor = nullptr;
  FLOAT mRopeLength = 0.f;
  // X the minimum, Y the maximum (degrees).
  FVector2D mPitchLimits;
  FVector2D mYawLimits;
  // Whether a rope of mRopeLength can hang from the template's spawn socket here.
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
};

// -- Post-processing, barks and views --------------------------------------------------------------

struct FGSOPostProcessEntry {
  FName mIdentifier;
  UObject* mPostProcess = nullptr;

  // What the post-process node pushes under mIdentifier: the layers, the order and the times.
  FPostProcessSettings mEffectSettings;
  BYTE mEffectPriority = 0;
  FLOAT mEffectHoldTime = 0.f;
  FLOAT mEffectBlendOutTime = 0.f;
};
DECLARE_STRUCT(FGSOPostProcessEntry)

class UGSOConfigDataPostProcess : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataPostProcess, UGSOConfigData, 0, GloamGame)

public:
  TArray<FGSOPostProcessEntry> mPostProcessList;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

struct FGSOBarkData {
  FName mBarkName;
  // 0: on its audio cue (not supported yet).
  BYTE mTiming = 0;
  // What the hero's bark of that name asks for; a priority or timing type 0 keeps it from starting.
  FGloamHeroBarkDescriptor mDescription;
};
DECLARE_STRUCT(FGSOBarkData)

class UGSOConfigDataNPCBark : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataNPCBark, UGSOConfigData, 0, GloamGame)

public:
  TArray<FGSOBarkData> BarkDataList;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
};

class UGSOConfigDataHeroBark : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataHeroBark, UGSOConfigData, 0, GloamGame)

public:
  class UGloamBarkVoiceDefinition* mBarkVoiceDefinition = nullptr;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
};

class UGSOConfigDataHeroBarkInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataHeroBarkInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  TArray<FGSOBarkData> BarkDataList;
};

// Where the hero looks while an action of the object runs, by entry name.
struct FGSOLookAtEntry {
  FName mName;
  FName mSocketName;
  // Handed to the look-at controller as it is.
  FLOAT mSettings = 0.f;
};
DECLARE_STRUCT(FGSOLookAtEntry)

class UGSOConfigDataLookAt : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataLookAt, UGSOConfigData, 0, GloamGame)

public:
  TArray<FGSOLookAtEntry> mEntries;
  // The entry of that name; null for none.
  const FGSOLookAtEntry* FindEntry(FName _Name) const;
};

// The hero's field of view while an action of the object runs, by entry name.
struct FGSOFOVEntry {
  FName mName;
  FLOAT mFOV = 90.f;
};
DECLARE_STRUCT(FGSOFOVEntry)

class UGSOConfigDataFOV : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataFOV, UGSOConfigData, 0, GloamGame)

public:
  TArray<FGSOFOVEntry> mEntries;
  const FGSOFOVEntry* FindEntry(FName _Name) const;
};

// The three guidance material names a mesh takes while its override of that name is on.
struct FGSOGuidanceOverrideEntry {
  FName mName;
  FString mGuidance0;
  FString mGuidance1;
  FString mGuidance2;
};
DECLARE_STRUCT(FGSOGuidanceOverrideEntry)

class UGSOConfigDataGuidanceOverride : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataGuidanceOverride, UGSOConfigData, 0, GloamGame)

public:
  TArray<FGSOGuidanceOverrideEntry> mEntries;
  const FGSOGuidanceOverrideEntry* FindEntry(FName _Name) const;
};

// -- Game flow -------------------------------------------------------------------------------------

class UGSOConfigDataGameFlow : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataGameFlow, UGSOConfigData, 0, GloamGame)

public:
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

// A localized-text reference: the text's identifier (its section is the identifier followed by
// "_txt") and its key there.
struct FGSOQuestRecord {
  FString mTextId;
  FString mTextKey;
};
DECLARE_STRUCT(FGSOQuestRecord)

class UGSOConfigDataGameFlowInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataGameFlowInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  enum : DWORD { GAMEFLOW_SaveCheckpoint = 0x1 };
  enum { GAMEFLOW_TextNotComplete = 0, GAMEFLOW_TextComplete = 1 };

  // The game-flow entry the object leads to.
  FName mQuestId;
  // The travel question while that entry is not complete, and once it is.
  FGSOQuestRecord mQuests[2];
  // GAMEFLOW_SaveCheckpoint: a checkpoint is saved before the player moves on.
  DWORD mGameFlowFlags = 0;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
};

// The property helpers the kinds declare their properties with: each value is saved (the slot's
// interaction values are the ones never saved).
void AddGSOBoolProperty(FGSOPropertyList& _Group, FName _Name, UBOOL _bValue);
void AddGSOByteProperty(FGSOPropertyList& _Group, FName _Name, BYTE _Value);
void AddGSOIntProperty(FGSOPropertyList& _Group, FName _Name, INT _Value);
void AddGSOFloatProperty(FGSOPropertyList& _Group, FName _Name, FLOAT _Value);
void AddGSONameProperty(FGSOPropertyList& _Group, FName _Name, FName _Value);
void AddGSOObjectProperty(FGSOPropertyList& _Group, FName _Name, UObject* _Value, UClass* _Class);
// The low 32 bits of the high-resolution counter now: a seed of its own for each placement.
INT MakeGSOFreshSeed();
// The ContentPlatform rule of the instances that name a volume or an actor: TRUE when the actor
// and the instance's owner agree (or either is missing).
UBOOL GSOContentPlatformsMatch(const UGSOConfigData* _Owner, const AActor* _Actor);

// Whether any action of the global configuration data, in order and passing over empty entries,
// has the interaction (the actions' rule: interactant 4 any interactant, method 3 any method).
UBOOL HasGSOInteraction(const class UGSOConfigDataGlobal* _Global, BYTE _InteractantType, BYTE _Method);
