// The texts, paths and clips the UI's movies show, made from game data: play times and dates in
// the player's language, item image and mesh paths, text fields, UI sounds, reward stackers, play
// style panels and the describing texts of save slots. They hold no state.
#pragma once

#include "UnArray.h"
#include "UnString.h"

class UAkEvent;
class UGFxMoviePlayer;
class UGFxObject;
class UGloamGloamingObjective;
class UGloamInventoryItemSettings;
class UObject;
struct FCheckpointInfo;
struct FGloamCollectionReward;
struct FGloamSaveSlotEntry;
struct FCheckpointInfo;
struct FSaveTime;
struct FSlotChoiceItem;

FString FormatClockTime(INT _Seconds, INT _Minutes, INT _Hours, UBOOL _bForceHours);
FString FormatDuration(INT _TotalSeconds, UBOOL _bForceHours);
FString FormatTimeOfDay(const FSaveTime& _Time, UBOOL _bForceHours);
// By the language code: "INT" month/day/year, "FRA", "ITA", "ESM" day/month/year, "DEU" and
// "RUS" day.month.year, any other year-month-day. Null: the running game's language.
FString FormatDate(const FSaveTime& _Time, const TCHAR* _LanguageExt = nullptr);

// "img://package.name" and "mesh://package.name".
FString MakeImagePath(const FString& _Package, const FString& _Name);
FString MakeMeshPath(const FString& _Package, const FString& _Name);
// The image path of the object's package and name; empty for null.
FString GetObjectReferenceImagePath(const UObject* _Object);
// The "img://" path of the item's icon, empty while the icon is not loaded (or the item has none);
// the "mesh://" path of its UI model, empty without one; whether it has a UI model.
FString GetItemImagePath(const UGloamInventoryItemSettings* _Item);
FString GetItemMeshPath(const UGloamInventoryItemSettings* _Item);
UBOOL HasItemMesh(const UGloamInventoryItemSettings* _Item);

// The text of the clip's child "textField"; nothing when the clip or the child is missing.
void SetGFxTextFieldText(UGFxObject* _Clip, const FString& _Text);
// Plays the event on the listener (2D) or through the device's ordinary post; FALSE for a null
// event or without the engine's audio device.
UBOOL PlaySoundEvent(UAkEvent* _Event, UBOOL _b2D);

// One clip per reward with an item under the stacker ("reward_0", ... of the prefix + "RewardGold"
// for gold, else + "Reward"), with its name and count; the stacker's "stack" member is the array
// and it is visible exactly when a clip was made. Nothing without a stacker.
void FillRewardsStack(UGFxObject* _Stacker, UGFxObject* _Items, const TArray<FGloamCollectionReward>& _Rewards,
                      const FString& _SymbolPrefix);

// The entry clip of a pilfering objective (prefix + "GloamingObj", under the list clip at (0, offset)
// for an offset of 0 or more, else under the stacker, which places it): its text, icon and play
// style, the clips of its state (0 active, 1 cancelled, 2 failed, 3 completed; 4 asks the objective,
// its alternative state first when asked) with the progress of a counted objective and the rewards
// of a completed one. Null without an objective or a parent, or when the objective's state is 4.
UGFxObject* AttachGloamingObjectiveClip(UGloamGloamingObjective* _Objective, UBOOL _bUseAlternativeState, UBOOL _bHidePlayStyle,
                                        UGFxObject* _List, const FString& _SymbolPrefix, const FString& _InstanceName,
                                        FLOAT _VerticalOffset, UGFxObject* _Stacker, UGFxObject* _RewardItems,
                                        UGFxObject* _ProgressSettings, BYTE _State);

// The missions as the save-slot texts find them: story missions, side quests, hub revisits; each a
// name and the names of its maps.
struct FGloamUIMission {
  FString Name;
  TArray<FString> Maps;
  // The goal the mission's record refers to (none: not found by goal).
  const UObject* Goal = nullptr;
};
enum EGloamUIMissionListKind : INT {
  UIMISSIONS_Story = 0,
  UIMISSIONS_SideQuest = 1,
  UIMISSIONS_HubRevisit = 2,
  UIMISSIONS_NumLists = 3,
  UIMISSIONS_Unofficial = 4,
};
struct FGloamUIMissionLists {
  TArray<FGloamUIMission> Lists[UIMISSIONS_NumLists];
};

// What the save-slot texts read of a slot: its state (0 and 1: no usable save), the save kind,
// the checkpoint's location, the date, the play time in seconds, the difficulty and the missions
// completed in it.
struct FGloamUISaveSlotRecord {
  INT State = 0;
  BYTE SaveKind = 0;
  FString LocationName;
  INT Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  FLOAT PlayTime = 0.f;
  INT Difficulty = 0;
  UBOOL bCustomDifficulty = FALSE;
  TArray<FString> CompletedMissions;
};
// The record of a catalogue entry: state 2 for a present save, else 0.
FGloamUISaveSlotRecord MakeSaveSlotRecord(const FGloamSaveSlotEntry& _Entry, BYTE _SaveKind);

// The first mission of the list one of whose maps is the map (any case): its name and index.
UBOOL FindMissionOfMap(const FString& _MapName, const TArray<FGloamUIMission>& _Missions, FString& _OutMission,
                       INT& _OutIndex);
void ClassifySaveLocation(const FGloamUISaveSlotRecord& _Slot, const FGloamUIMissionLists& _Missions, FString& _OutTitle,
                          FString& _OutSubtitle, INT& _OutKind);
void BuildSaveLocationTexts(INT _Kind, FString& _OutTitle, FString& _OutSubtitle, const FString& _Mission, INT _Index,
                            const FGloamUISaveSlotRecord* _Slot, const FGloamUIMissionLists& _Missions);
// The game info's quest list (of its class defaults) as these texts read it: its missions, side
// quests and other quests in the three lists; empty lists without one.
FGloamUIMissionLists GetGameMissionLists();
// The title and subtitle of the mission (list kind 0-2) whose record refers to the goal. Kind 3 or
// more, or no goal, empties both; a goal no record refers to leaves them as they are.
void BuildMissionLocationTexts(INT _Kind, const UObject* _Goal, FString& _OutTitle, FString& _OutSubtitle,
                               const FGloamUIMissionLists& _Missions);
void BuildMissionLocationTexts(INT _Kind, const UObject* _Goal, FString& _OutTitle, FString& _OutSubtitle);
// The first map of the first story mission and its title; both empty without one.
void GetFirstMissionTexts(FString& _OutMapName, FString& _OutMapTitle);

// Deletes the four save files of the group (slot) in the background through the platform manager;
// with _bNotify the start is announced on the platform's channel. Nothing without the game's engine
// or a platform manager.
void DeleteSaveSlot(INT _Group, UBOOL _bNotify);
// The same for the engine's current save-slot group.
void DeleteSaveSlot(UBOOL _bNotify);

struct FGloamUISaveSlotTexts {
  FString Difficulty, Title, Subtitle, LastSave, PlayTime, CheckpointType;
};
FGloamUISaveSlotTexts BuildSaveSlotTexts(const FGloamUISaveSlotRecord& _Slot, const FGloamUIMissionLists& _Missions);
// A save-slot option record's texts from a save's header as the slot lists show them (label,
// difficulty, objective type, last save date, played time, checkpoint type), with the game's
// mission lists; the record's other members stay.
void FormatSaveInfo(FSlotChoiceItem& _Record, const FCheckpointInfo& _Header);

// The play styles' names by index 0-3 ("ClassicGloam", "Opportunist", "Predator", "Hybrid"); 4 is
// none.
const TArray<FString>& GetPlayStyleNames();
// The panel's name, description, icon and (with a pie chart) three wedges of the shares. Nothing
// without a panel or a movie, or for style 4.
void FillPlayStylePanel(UGFxObject* _Panel, BYTE _Style, const FLOAT (&_Shares)[3], UGFxMoviePlayer* _Movie);
