/*
 * Turns game data into the texts, paths and Flash clips that menus and HUD show. Save data goes
 * from a checkpoint header into a slot record and then through BuildSaveSlotTexts, which
 * classifies the location against the mission lists and localises the parts. Those lists come from
 * GetGameMissionLists and keep the order of the quest list, which the mission numbers depend on.
 * Other helpers fill reward stacks, objective entries and the play style panel with whichever
 * child clips they find. The last functions ask the platform to delete a group of saves.
 */
#include "GloamUIHelpers.h"

#include "GloamObjectReference.h"

#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamObjective.h"
#include "GloamQuestList.h"
#include "GloamSaveSlots.h"
#include "GloamUIText.h"
#include "Menus/GloamUIMenu.h"
#include "UnAkAudioDevice.h"
#include "UnGFxObjects.h"
#include "UnCString.h"
#include "UnLocalize.h"
#include "PlatformManager.h"
#include "UnFile.h"
#include "UnObjPackage.h"

#include <cmath>
#include <initializer_list>

FString FormatClockTime(INT _Seconds, INT _Minutes, INT _Hours, UBOOL _bForceHours) {
  if (_bForceHours || _Hours != 0) return FString::Printf(TEXT("%02d:%02d:%02d"), _Hours, _Minutes, _Seconds);
  return FString::Printf(TEXT("%02d:%02d"), _Minutes, _Seconds);
}

FString FormatDuration(INT _TotalSeconds, UBOOL _bForceHours) {
  // 3725 seconds split into 5 seconds, 62 % 60 = 2 minutes and 1 hour, giving 01:02:05. 125
  // seconds give 02:05, or 00:02:05 with hours forced. The total must not be negative, as the
  // remainders would be negative too.
  return FormatClockTime(_TotalSeconds % 60, (_TotalSeconds / 60) % 60, _TotalSeconds / 3600, _bForceHours);
}

FString FormatTimeOfDay(const FSaveTime& _Time, UBOOL _bForceHours) {
  return FormatClockTime(_Time.Second, _Time.Minute, _Time.Hour, _bForceHours);
}

FString FormatDate(const FSaveTime& _Time, const TCHAR* _LanguageExt) {
  // Null means the running language, and codes compare without regard to case. For 5 March 2013,
  // INT gives 03/05/2013, FRA, ITA and ESM give 05/03/2013, DEU and RUS give 05.03.2013, and other
  // languages get 2013-03-05.
  const TCHAR* Language = _LanguageExt ? _LanguageExt : appGetLanguageExt();
  auto Is = [Language](const TCHAR* _Code) { return appStricmp(Language, _Code) == 0; };
  if (Is(TEXT("INT"))) return FString::Printf(TEXT("%02d/%02d/%04d"), _Time.Month, _Time.Day, _Time.Year);
  if (Is(TEXT("FRA")) || Is(TEXT("ITA")) || Is(TEXT("ESM")))
    return FString::Printf(TEXT("%02d/%02d/%04d"), _Time.Day, _Time.Month, _Time.Year);
  if (Is(TEXT("DEU")) || Is(TEXT("RUS"))) return FString::Printf(TEXT("%02d.%02d.%04d"), _Time.Day, _Time.Month, _Time.Year);
  return FString::Printf(TEXT("%04d-%02d-%02d"), _Time.Year, _Time.Month, _Time.Day);
}

FString MakeImagePath(const FString& _Package, const FString& _Name) {
  return FString::Printf(TEXT("img://%s.%s"), *_Package, *_Name);
}

FString MakeMeshPath(const FString& _Package, const FString& _Name) {
  return FString::Printf(TEXT("mesh://%s.%s"), *_Package, *_Name);
}

FString GetObjectReferenceImagePath(const UObject* _Object) {
  if (!_Object) return FString();
  // Just the outermost package and the object's own name enter the path; groups in between are
  // left out.
  const UObject* Package = _Object->GetOutermost();
  return MakeImagePath(Package ? Package->GetName() : FString(), _Object->GetName());
}

FString GetItemImagePath(const UGloamInventoryItemSettings* _Item) {
  const UGloamObjectReferenceBase* Icon = _Item ? _Item->mIconReference : nullptr;
  // An icon counts only once its object is set, although the path is built from the stored names.
  // The mesh path below asks for the reference alone.
  return Icon && Icon->mObject ? MakeImagePath(Icon->mPackageName, Icon->mObjectName) : FString();
}

FString GetItemMeshPath(const UGloamInventoryItemSettings* _Item) {
  const UGloamObjectReferenceBase* Mesh = _Item ? _Item->mUIMeshReference : nullptr;
  return Mesh ? MakeMeshPath(Mesh->mPackageName, Mesh->mObjectName) : FString();
}

UBOOL HasItemMesh(const UGloamInventoryItemSettings* _Item) { return _Item && _Item->mUIMeshReference; }

// The text sits in a child called textField inside the clip. A null clip or a missing child is
// passed over, so callers can hand in the result of GetObject unchecked.
void SetGFxTextFieldText(UGFxObject* _Clip, const FString& _Text) {
  if (!_Clip) return;
  if (UGFxObject* Field = _Clip->GetObject(TEXT("textField"))) Field->SetText(_Text);
}

UBOOL PlaySoundEvent(UAkEvent* _Event, UBOOL _b2D) {
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  if (!_Event || !Device) return FALSE;
  if (_b2D)
    UGloamAudioDevice::PostEvent2D(_Event);
  else
    Device->PostGlobalEvent(_Event->GetEventID());
  return TRUE;
}

void FillRewardsStack(UGFxObject* _Stacker, UGFxObject* _Items, const TArray<FGloamCollectionReward>& _Rewards,
                      const FString& _SymbolPrefix) {
  if (!_Stacker) return;
  // Made counts the rewards that have an item, so instance names and array slots have no gaps:
  // with a null item first, the next reward is still reward_0.
  INT Made = 0;
  for (const FGloamCollectionReward& Reward : _Rewards) {
    if (!Reward.mItem) continue;
    const UBOOL bGold = Reward.mItem->GetName() == TEXT("Core_Gold");
    const FString Symbol = _SymbolPrefix + (bGold ? TEXT("RewardGold") : TEXT("Reward"));
    UGFxObject* Clip = _Stacker->AttachMovie(Symbol, FString::Printf(TEXT("reward_%d"), Made), -1);
    if (Clip) {
      SetGFxTextFieldText(Clip->GetObject(TEXT("itemNameTxt_mc")), LocalizeItemName(Reward.mItem));
      SetGFxTextFieldText(Clip->GetObject(TEXT("countTxt_mc")), FString::Printf(TEXT("%d"), Reward.mCount));
    }
    if (_Items) _Items->SetElement(Made, FASValue::Object(Clip));
    ++Made;
  }
  if (_Items) _Stacker->SetObject(TEXT("stack"), _Items);
  // Without a usable reward the whole stacker is hidden, even if the caller has just shown it.
  _Stacker->SetVisible(Made > 0);
}

// Builds one objective entry and returns it, or null when there is no objective, no state to show
// or no parent clip. It attaches the symbol, fills label and icon, shows the parts that match the
// state, and then adjusts the progress, failure and reward parts. The adjustments must come after
// the general pass, because they override what it made visible.
UGFxObject* AttachGloamingObjectiveClip(UGloamGloamingObjective* _Objective, UBOOL _bUseAlternativeState, UBOOL _bHidePlayStyle,
                                        UGFxObject* _List, const FString& _SymbolPrefix, const FString& _InstanceName,
                                        FLOAT _VerticalOffset, UGFxObject* _Stacker, UGFxObject* _RewardItems,
                                        UGFxObject* _ProgressSettings, BYTE _State) {
  if (!_Objective) return nullptr;
  BYTE State = _State;
  // A state given by the caller wins. Inactive means undecided here: the objective's alternative
  // state is tried if allowed, then its actual state, and an objective that is still inactive gets
  // no entry.
  if (State == GLOAMOBJ_Inactive) {
    if (_bUseAlternativeState) State = _Objective->GetAlternativeState();
    if (State == GLOAMOBJ_Inactive) State = GetObjectiveState(_Objective);
    if (State == GLOAMOBJ_Inactive) return nullptr;
  }
  // An offset of zero or more places the entry in the list at that height; a negative one puts it
  // in the stacker and sets no position.
  const UBOOL bPlaced = _VerticalOffset >= 0.f;
  UGFxObject* Parent = bPlaced ? _List : _Stacker;
  UGFxObject* Entry = Parent ? Parent->AttachMovie(_SymbolPrefix + TEXT("GloamingObj"), _InstanceName, -1) : nullptr;
  if (!Entry) return nullptr;
  if (bPlaced) Entry->SetPosition(0.f, _VerticalOffset);

  SetGFxTextFieldText(Entry->GetObject(TEXT("labelTxt_mc")), _Objective->GetText());
  if (UGFxObject* Icon = Entry->GetObject(TEXT("icon_mc"))) {
    Icon->GotoAndStop(_Objective->mIconLabel);
    if (UGFxObject* PlayStyle = Icon->GetObject(TEXT("playStyleBG_mc"))) {
      PlayStyle->SetVisible(!_bHidePlayStyle);
      // An index outside the name list leaves the background on its current frame instead of
      // reading past the array.
      if (!_bHidePlayStyle && GetPlayStyleNames().IsValidIndex(_Objective->OwnerListIndex))
        PlayStyle->GotoAndStop(GetPlayStyleNames()(_Objective->OwnerListIndex));
    }
  }
  UGFxObject* ProgressBar = Entry->GetObject(TEXT("activeProgressBar_mc"));
  UGFxObject* Cancelled = Entry->GetObject(TEXT("cancelledTxt_mc"));
  UGFxObject* Completed = Entry->GetObject(TEXT("completedTxt_mc"));
  UGFxObject* Rewards = _RewardItems ? Entry->GetObject(TEXT("rewardsStacker_mc")) : nullptr;
  UGFxObject* Failed = Entry->GetObject(TEXT("failedTxt_mc"));
  UGFxObject* FailProgress = Entry->GetObject(TEXT("failProgressTxt_mc"));
  auto Show = [](UGFxObject* _Clip, UBOOL _bVisible) {
    if (_Clip) _Clip->SetVisible(_bVisible);
  };
  Show(ProgressBar, State == GLOAMOBJ_Active && _ProgressSettings);
  Show(Cancelled, State == GLOAMOBJ_Canceled);
  Show(Completed, State == GLOAMOBJ_Completed);
  Show(Rewards, State == GLOAMOBJ_Completed);
  Show(Failed, State == GLOAMOBJ_Failed);
  Show(FailProgress, State == GLOAMOBJ_Failed);

  // A counted objective's numbers: reached and target (1 and 1 untracked), in percent when it shows them.
  const auto* Counted = Cast<UGloamGloamingObjective_Quantitative>(_Objective);
  const UBOOL bCounted = Counted != nullptr;
  INT Reached = 1, Target = 1;
  if (Counted) Counted->GetDisplayProgress(Reached, Target);
  if (State == GLOAMOBJ_Active && ProgressBar && _ProgressSettings) {
    // An objective without counts gives a bar nothing to measure, so the bar shown above is hidden
    // again.
    if (!bCounted) {
      ProgressBar->SetVisible(FALSE);
    } else {
      _ProgressSettings->SetFloat(TEXT("min"), 0.f);
      _ProgressSettings->SetFloat(TEXT("max"), (FLOAT)Target);
      _ProgressSettings->SetFloat(TEXT("startValue"), (FLOAT)(Reached > 0 ? Reached : 0));
      ProgressBar->SetObject(TEXT("animSettings"), _ProgressSettings);
    }
  }
  if (State == GLOAMOBJ_Failed) {
    if (bCounted) {
      // A target of exactly 100 is shown as percent: 35 of 100 reads 35 %, while 3 of 5 reads 3/5.
      // The doubled percent sign prints a single one.
      SetGFxTextFieldText(FailProgress, Target == 100 ? FString::Printf(TEXT("%i %%"), Reached)
                                                      : FString::Printf(TEXT("%i/%i"), Reached, Target));
      Show(FailProgress, TRUE);
      Show(Failed, FALSE);
    } else {
      Show(FailProgress, FALSE);
      Show(Failed, TRUE);
    }
  }
  if (State == GLOAMOBJ_Completed) {
    TArray<FGloamCollectionReward> Items;
    for (const FGloamItemStack& Reward : _Objective->mRewards) Items.AddItem(FGloamCollectionReward{Reward.Item, Reward.Count});
    FillRewardsStack(Rewards, _RewardItems, Items, TEXT("GloamingObj"));
  }
  return Entry;
}

namespace {

FGloamUISaveSlotRecord MakeHeaderRecord(const FCheckpointInfo& Info, BYTE _SaveKind) {
  FGloamUISaveSlotRecord Record;
  // IsUsableSlot turns down states 0 and 1, so a record made from a header needs another value to
  // get any texts.
  Record.State = 2;
  Record.SaveKind = _SaveKind;
  // FindMissionOfMap later compares this name with the missions' maps, so the map name stands in
  // when no location was stored.
  Record.LocationName = Info.LocationName.IsEmpty() ? Info.MapName : Info.LocationName;
  Record.Year = Info.SaveTime.Year;
  Record.Month = Info.SaveTime.Month;
  Record.Day = Info.SaveTime.Day;
  Record.Hour = Info.SaveTime.Hour;
  Record.Minute = Info.SaveTime.Minute;
  Record.Second = Info.SaveTime.Second;
  Record.PlayTime = (FLOAT)Info.PlayTime;
  Record.Difficulty = Info.Difficulty;
  Record.bCustomDifficulty = Info.bCustomModeFlag;
  return Record;
}

}  // namespace

FGloamUISaveSlotRecord MakeSaveSlotRecord(const FGloamSaveSlotEntry& _Entry, BYTE _SaveKind) {
  return _Entry.bPresent ? MakeHeaderRecord(_Entry.Info, _SaveKind) : FGloamUISaveSlotRecord();
}

void FormatSaveInfo(FSlotChoiceItem& _Record, const FCheckpointInfo& _Header) {
  const BYTE Kind = _Header.Kind >= 0 && _Header.Kind < SAVEKIND_Count ? (BYTE)_Header.Kind : 0;
  const FGloamUISaveSlotTexts Texts = BuildSaveSlotTexts(MakeHeaderRecord(_Header, Kind), GetGameMissionLists());
  _Record.Label = Texts.Title;
  _Record.Difficulty = Texts.Difficulty;
  _Record.ObjectiveType = Texts.Subtitle;
  _Record.LastSaveDate = Texts.LastSave;
  _Record.PlayedTime = Texts.PlayTime;
  _Record.CheckpointType = Texts.CheckpointType;
}

UBOOL FindMissionOfMap(const FString& _MapName, const TArray<FGloamUIMission>& _Missions, FString& _OutMission,
                       INT& _OutIndex) {
  // Cleared first, so a failed search leaves an empty name and -1, which ClassifySaveLocation
  // passes on for an unofficial location.
  _OutMission.Empty();
  _OutIndex = -1;
  if (_MapName.IsEmpty()) return FALSE;
  for (INT Index = 0; Index < _Missions.Num(); ++Index) {
    for (const FString& Map : _Missions(Index).Maps) {
      if (Map.IsEmpty() || appStricmp(*Map, *_MapName) != 0) continue;
      _OutMission = _Missions(Index).Name;
      _OutIndex = Index;
      return TRUE;
    }
  }
  return FALSE;
}

namespace {

UBOOL IsUsableSlot(const FGloamUISaveSlotRecord& _Slot) { return _Slot.State != 0 && _Slot.State != 1; }

// A localised text used as a format of one number.
FString FormatGlobalUIText(const TCHAR* _Key, INT _Number) {
  const FString Format = LocalizeGlobalUIText(_Key, TRUE);
  // The number goes in where the text has its one "%d"; a text without one is shown as it is.
  const INT At = Format.InStr(TEXT("%d"));
  if (At == INDEX_NONE) return Format;
  // The number is spliced in instead of using the text as a Printf format, so other percent signs
  // in a translation stay as they are. In "Mission %d" At is 8, so Left keeps 8 characters and Mid
  // resumes at 10.
  return Format.Left(At) + FString::Printf(TEXT("%d"), _Number) + Format.Mid(At + 2);
}

// A localised text with its "%s" placeholders filled in order; missing placeholders drop values.
FString FormatGlobalUIStrings(const TCHAR* _Key, std::initializer_list<FString> _Values) {
  FString Result = LocalizeGlobalUIText(_Key, TRUE);
  INT From = 0;
  for (const FString& Value : _Values) {
    const INT At = Result.Mid(From).InStr(TEXT("%s"));
    if (At == INDEX_NONE) break;
    Result = Result.Left(From + At) + Value + Result.Mid(From + At + 2);
    // Moving past the inserted value keeps a "%s" inside that value from being filled. For "%s at
    // %s" with A and B, From becomes 1, the next search returns 4, and B goes in at position 5.
    From += At + Value.Len();
  }
  return Result;
}

}  // namespace

void BuildSaveLocationTexts(INT _Kind, FString& _OutTitle, FString& _OutSubtitle, const FString& _Mission, INT _Index,
                            const FGloamUISaveSlotRecord* _Slot, const FGloamUIMissionLists& _Missions) {
  // Relies on the mission kinds being consecutive from Story to HubRevisit, as does the loop in
  // ClassifySaveLocation. For these the mission name is the key of the title; other kinds use one
  // shared text for title and subtitle.
  if (_Kind >= UIMISSIONS_Story && _Kind <= UIMISSIONS_HubRevisit)
    _OutTitle = _Mission.IsEmpty() ? FString() : LocalizeGlobalUIText(_Mission, TRUE);
  else
    _OutTitle = LocalizeGlobalUIText(TEXT("UnOfficial_Checkpoint"), TRUE);
  switch (_Kind) {
    case UIMISSIONS_Story:
      // The story list starts with the prologue, so positions serve directly as mission numbers:
      // index 3 is mission 3.
      _OutSubtitle = _Index == 0 ? LocalizeGlobalUIText(TEXT("Global_Prologue"), TRUE) : FormatGlobalUIText(TEXT("Global_Mission"), _Index);
      break;
    case UIMISSIONS_SideQuest: {
      // The part before the first underscore selects the menu title: a mission called Docks_Rescue
      // would use the key Docks_SideQuestMenuTitle. A name without an underscore gets an empty
      // subtitle.
      const INT Underscore = _Mission.InStr(TEXT("_"));
      _OutSubtitle = Underscore == INDEX_NONE ? FString()
                                              : LocalizeGlobalUIText(_Mission.Left(Underscore) + TEXT("_SideQuestMenuTitle"), TRUE);
      break;
    }
    case UIMISSIONS_HubRevisit: {
      INT Last = -1;
      if (_Slot) {
        // Walks the completed missions from the end and stops at the first one found in the story
        // list. If they end with story missions 1 and 2 and then a side quest, the side quest
        // yields -1, the walk goes on, and Last becomes 2.
        for (INT Done = _Slot->CompletedMissions.Num() - 1; Done >= 0 && Last < 0; --Done) {
          FString Name;
          INT Index = -1;
          for (INT Story = 0; Story < _Missions.Lists[UIMISSIONS_Story].Num(); ++Story)
            if (appStricmp(*_Missions.Lists[UIMISSIONS_Story](Story).Name, *_Slot->CompletedMissions(Done)) == 0) Index = Story;
          Last = Index;
        }
      }
      _OutSubtitle = FormatGlobalUIText(TEXT("Global_HubRevisit"), Last);
      break;
    }
    default: _OutSubtitle = LocalizeGlobalUIText(TEXT("UnOfficial_Checkpoint"), TRUE); break;
  }
}

void ClassifySaveLocation(const FGloamUISaveSlotRecord& _Slot, const FGloamUIMissionLists& _Missions, FString& _OutTitle,
                          FString& _OutSubtitle, INT& _OutKind) {
  _OutKind = UIMISSIONS_Unofficial;
  if (!IsUsableSlot(_Slot)) {
    _OutTitle.Empty();
    _OutSubtitle.Empty();
    return;
  }
  FString Mission;
  INT Index = -1;
  // The lists are tried in the order of their kinds, so a map found in several counts for the
  // first. When none has it, the kind stays Unofficial and Mission stays empty.
  for (INT Kind = UIMISSIONS_Story; Kind <= UIMISSIONS_HubRevisit; ++Kind) {
    if (!FindMissionOfMap(_Slot.LocationName, _Missions.Lists[Kind], Mission, Index)) continue;
    _OutKind = Kind;
    if (Kind == UIMISSIONS_HubRevisit) Index = -1;
    break;
  }
  BuildSaveLocationTexts(_OutKind, _OutTitle, _OutSubtitle, Mission, Index, &_Slot, _Missions);
}

// Assembles the texts of one slot part by part; an unusable slot returns early with nothing filled
// in.
FGloamUISaveSlotTexts BuildSaveSlotTexts(const FGloamUISaveSlotRecord& _Slot, const FGloamUIMissionLists& _Missions) {
  FGloamUISaveSlotTexts Texts;
  if (!IsUsableSlot(_Slot)) return Texts;
  Texts.Difficulty = FString::Printf(TEXT("%s %s"), *LocalizeGlobalUIText(TEXT("Global_Difficulty"), TRUE),
                                     *LocalizeGlobalUIText(FString::Printf(TEXT("Difficulty_%d"), _Slot.Difficulty), TRUE));
  if (_Slot.bCustomDifficulty)
    Texts.Difficulty = FString::Printf(TEXT("%s - %s"), *Texts.Difficulty, *LocalizeGlobalUIText(TEXT("Difficulty_Custom"), TRUE));
  INT Kind = UIMISSIONS_Unofficial;
  ClassifySaveLocation(_Slot, _Missions, Texts.Title, Texts.Subtitle, Kind);
  const TCHAR* TypeKey = nullptr;
  switch (_Slot.SaveKind) {
    case 0:
      // Save kind 0 is named after the place, so ClassifySaveLocation must have run before. An
      // unofficial place leaves the key null, and then no type text is set.
      TypeKey = Kind == UIMISSIONS_Story       ? TEXT("Global_CheckpointType_Mission")
                : Kind == UIMISSIONS_SideQuest ? TEXT("Global_CheckpointType_SideQuest")
                : Kind == UIMISSIONS_HubRevisit ? TEXT("Global_CheckpointType_Hub")
                                                : nullptr;
      break;
    case 1: TypeKey = TEXT("Global_CheckpointType_Hub"); break;
    case 2: TypeKey = TEXT("Global_CheckpointType_Checkpoint"); break;
    case 3: TypeKey = TEXT("Global_CheckpointType_Instant"); break;
    default: break;
  }
  if (TypeKey) Texts.CheckpointType = LocalizeGlobalUIText(TypeKey, TRUE);
  FSaveTime Time;
  Time.Year = _Slot.Year;
  Time.Month = _Slot.Month;
  Time.Day = _Slot.Day;
  Time.Hour = _Slot.Hour;
  Time.Minute = _Slot.Minute;
  Time.Second = _Slot.Second;
  Texts.LastSave = FormatGlobalUIStrings(TEXT("Global_LastSave"), {FormatDate(Time), FormatTimeOfDay(Time, TRUE)});
  // A damaged slot's play time (negative, or not a number) reads as none rather than as garbage.
  const FLOAT PlayTime = std::isfinite(_Slot.PlayTime) && _Slot.PlayTime > 0.f ? _Slot.PlayTime : 0.f;
  // As a float the limit is 2147483648, and the next lower float, 2147483520, fits an INT.
  // Converting anything larger would be undefined, so it is capped. The cast drops fractions:
  // 3725.9 seconds read 01:02:05.
  const INT Seconds = PlayTime >= 2147483647.f ? 2147483647 : (INT)PlayTime;
  Texts.PlayTime = FormatGlobalUIStrings(TEXT("Global_PlayedTime"), {FormatDuration(Seconds, TRUE)});
  return Texts;
}

const TArray<FString>& GetPlayStyleNames() {
  // The order matters to the callers: positions serve as style numbers, as list indices of
  // objectives and, for the first three, as pie wedges. The array is built on the first call and
  // shared after that.
  static const TArray<FString> Names = {TEXT("ClassicGloam"), TEXT("Opportunist"), TEXT("Predator"), TEXT("Hybrid")};
  return Names;
}

void FillPlayStylePanel(UGFxObject* _Panel, BYTE _Style, const FLOAT (&_Shares)[3], UGFxMoviePlayer* _Movie) {
  const TArray<FString>& Names = GetPlayStyleNames();
  if (!_Panel || !_Movie || _Style >= Names.Num()) return;
  const FString& Name = Names(_Style);
  SetGFxTextFieldText(_Panel->GetObject(TEXT("playStyleNameTxt_mc")),
                      LocalizeGlobalUIText(FString::Printf(TEXT("Global_Playstyle_%s"), *Name), TRUE));
  SetGFxTextFieldText(_Panel->GetObject(TEXT("playStyleDescTxt_mc")),
                      LocalizeGlobalUIText(FString::Printf(TEXT("Global_Playstyle_%s_Desc"), *Name), TRUE));
  if (UGFxObject* Icon = _Panel->GetObject(TEXT("playStyleIcon_mc"))) Icon->GotoAndStop(Name);
  UGFxObject* Chart = _Panel->GetObject(TEXT("playStylePieChart_mc"));
  if (!Chart) return;
  UGFxObject* Data = _Movie->CreateObject(TEXT("Object"));
  UGFxObject* Wedges = _Movie->CreateArray();
  if (!Data || !Wedges) return;
  // The three shares pair with the first three names. Hybrid, the fourth, can be the style of the
  // panel but has no wedge.
  for (INT Index = 0; Index < 3; ++Index) {
    UGFxObject* Wedge = _Movie->CreateObject(TEXT("Object"));
    if (!Wedge) continue;
    Wedge->SetFloat(TEXT("id"), (FLOAT)Index);
    Wedge->SetFloat(TEXT("percent"), _Shares[Index]);
    Wedge->SetString(TEXT("legend"), LocalizeGlobalUIText(FString::Printf(TEXT("Global_Playstyle_%s"), *Names(Index)), TRUE));
    Wedges->SetElement(Index, FASValue::Object(Wedge));
  }
  Data->SetObject(TEXT("wedges"), Wedges);
  Chart->SetObject(TEXT("data"), Data);
}

// -- Missions of the game info --------------------------------------------------------------------

FGloamUIMissionLists GetGameMissionLists() {
  FGloamUIMissionLists Missions;
  // Reads the class defaults, so no running game is needed. The lists are rebuilt on every call
  // and returned by value.
  const AGloamGameInfo* Defaults = GetDefault<AGloamGameInfo>();
  const UGloamQuestList* Quests = Defaults ? Defaults->mQuestList : nullptr;
  if (!Quests) return Missions;
  // The order must match the UIMISSIONS values, as Kind indexes both this array and the result.
  const TArray<FGloamQuestRecord>* Lists[UIMISSIONS_NumLists] = {&Quests->mMissions, &Quests->mSideQuests,
                                                                 &Quests->mOtherQuests};
  for (INT Kind = 0; Kind < UIMISSIONS_NumLists; ++Kind) {
    for (const FGloamQuestRecord& Record : *Lists[Kind]) {
      // Zeroed memory is a valid empty string and array. The reference is good until the next add
      // to this list, which may move the elements.
      FGloamUIMission& Mission = Missions.Lists[Kind](Missions.Lists[Kind].AddZeroed());
      // An unset name would turn into the word None, so it becomes an empty string, which the
      // title and map lookups treat as nothing.
      Mission.Name = Record.mQuestName == NAME_None ? FString() : Record.mQuestName.ToString();
      for (const FGloamQuestLevelRecord& Level : Record.mLevels)
        Mission.Maps.AddItem(Level.mLevelName == NAME_None ? FString() : Level.mLevelName.ToString());
      Mission.Goal = Record.GetReferencedGoal();
    }
  }
  return Missions;
}

// Identifies the mission by its goal object, and its position in the list becomes the index given
// to BuildSaveLocationTexts. A kind outside the lists or a null goal clears both texts.
void BuildMissionLocationTexts(INT _Kind, const UObject* _Goal, FString& _OutTitle, FString& _OutSubtitle,
                               const FGloamUIMissionLists& _Missions) {
  if (_Kind < UIMISSIONS_Story || _Kind >= UIMISSIONS_NumLists || !_Goal) {
    _OutTitle.Empty();
    _OutSubtitle.Empty();
    return;
  }
  const TArray<FGloamUIMission>& List = _Missions.Lists[_Kind];
  for (INT Index = 0; Index < List.Num(); ++Index) {
    if (List(Index).Goal != _Goal) continue;
    BuildSaveLocationTexts(_Kind, _OutTitle, _OutSubtitle, List(Index).Name, Index, nullptr, _Missions);
    return;
  }
}

void BuildMissionLocationTexts(INT _Kind, const UObject* _Goal, FString& _OutTitle, FString& _OutSubtitle) {
  BuildMissionLocationTexts(_Kind, _Goal, _OutTitle, _OutSubtitle, GetGameMissionLists());
}

void GetFirstMissionTexts(FString& _OutMapName, FString& _OutMapTitle) {
  _OutMapName.Empty();
  _OutMapTitle.Empty();
  const FGloamUIMissionLists Missions = GetGameMissionLists();
  const TArray<FGloamUIMission>& Story = Missions.Lists[UIMISSIONS_Story];
  // Both outputs are empty by now, so a missing story mission or map leaves them that way.
  if (Story.Num() == 0 || Story(0).Maps.Num() == 0) return;
  _OutMapName = Story(0).Maps(0);
  _OutMapTitle = LocalizeGlobalUIText(_OutMapName, TRUE);
}

// -- Save groups ----------------------------------------------------------------------------------

void DeleteSaveSlot(INT _Group, UBOOL _bNotify) {
  // A group has one file name for each save kind, and all of them go into a single request. The
  // deletion is asynchronous, so the files may still exist when this returns.
  UPlatformManager* Platform = GetPlatformManager();
  if (!Cast<UGloamEngine>(GEngine) || !Platform) return;
  FPlatformDeleteRequest Request;
  Request.Slot = _Group;
  Request.Name = FFilename(UGloamEngine::GetSaveFileName(_Group, 0)).GetPath();
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) Request.FileNames.AddItem(UGloamEngine::GetSaveFileName(_Group, Kind));
  Request.bRecreate = _bNotify ? 1 : 0;
  Platform->DeleteSaveFilesAsync(Request);
}

void DeleteSaveSlot(UBOOL _bNotify) {
  // No current slot (-1) names no group: its path would be another folder's.
  const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  if (Engine && Engine->mCurrentSaveSlot >= 0) DeleteSaveSlot(Engine->mCurrentSaveSlot, _bNotify);
}
