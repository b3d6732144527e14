/*
 * Keeps a table of named input actions and answers whether an action is requested and how
 * strongly. Initialize loads the scheme list, applies the profile's scheme and fills the group
 * tables; UpdateActionMap then evaluates the bindings into stored values. Readers combine those
 * values with the lock bits, the filter weight and any keyboard or mouse override. Locks are one
 * bit per level, so several systems can block the same action independently. Changing scheme
 * rebuilds the table but carries the locks across, using the same record format as checkpoints.
 */
#include "GloamActionMapManager.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamActionMapScheme.h"
#include "ActionKeysCache.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInputKeyBinding.h"
#include "GloamInputManager.h"
#include "GloamPlayerController.h"
#include "GloamRecordArchives.h"
#include "PCKeyboardMouseInput.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnOutputDevice.h"
#include "UnWorldInfo.h"
#include "UnWorld.h"
#include "WindowDriverFlags.h"

#include <cmath>

// Each level serves as a bit position in LockFlags, so reordering levels changes the meaning of
// stored lock records and of the status dump.
IMPLEMENT_ENUM(ELockLevel, GloamGame, "ACTIONLOCK_System|Lock Level System", "ACTIONLOCK_3C|Lock Level 3C",
               "ACTIONLOCK_3C_HSM|Lock Level 3C HSM", "ACTIONLOCK_Script|Lock Level Script",
               "ACTIONLOCK_Debug|Lock Level Debug", "ACTIONLOCK_UI|Lock Level UI",
               "ACTIONLOCK_Gameplay|Lock Level Gameplay", "ACTIONLOCK_WeaponMenu|Lock Level Weapon Menu",
               "ACTIONLOCK_MAX")

IMPLEMENT_CLASS(UGloamActionMapManager) {
  CONFIG(Input);
  PROPERTY(mActionMapSchemeList);
  PROPERTY(mCurrentScheme);
  PROPERTY(mInputManager);
  PROPERTY_BOOL(mbBufferingEnabled, CPF_Config);
  PROPERTY_BOOL(mbResetBufferedPending);
  PROPERTY(mActionMapSchemeListPath, CPF_Config);
  NATIVE(Initialize);
  NATIVE(IsActionRequested);
  NATIVE(GetAnalogAction);
  NATIVE(LockMetaGroup);
  NATIVE(UnlockMetaGroup);
  NATIVE(LockGroup);
  NATIVE(UnlockGroup);
  NATIVE(LockAction);
  NATIVE(UnlockAction);
  NATIVE(IsGroupLocked);
  NATIVE(IsActionLocked);
  NATIVE(IsActionAvailable);
  NATIVE(LockGroups);
  NATIVE(UnlockGroups);
  NATIVE(LockAllGroups);
  NATIVE(UnlockAllGroups);
  NATIVE(LockAllGroupsExcept);
  NATIVE(UnlockAllGroupsExcept);
  NATIVE(LockActions);
  NATIVE(UnlockActions);
  NATIVE(IsGroupsLocked);
  NATIVE(IsActionsLocked);
  NATIVE(SetActionBuffer);
  NATIVE(ResetAllActionBuffers);
  NATIVE(ResetAllCurrentlyBufferedActions);
  NATIVE(SetActionFilter);
  NATIVE(ResetAllActionFilters);
  NATIVE(LogStatus);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
  NATIVE(SetActionMapScheme);
  NATIVE(UpdateRemotePlayActionMapScheme);
}

namespace {

// A request must exceed this amount; SmallValue below is the finer limit under which a reading
// counts as released for buffering.
constexpr FLOAT RequestThreshold = 1e-4f;
constexpr FLOAT SmallValue = 1e-8f;
// Lock levels the scheme change carries over (all ten bits of the status dump).
constexpr DWORD AllLockLevels = 1023;
constexpr DWORD ScriptLockLevel = 1u << ACTIONLOCK_Script;

// The actions whose held key text is the plain one with "[HOLD]" after it.
UBOOL IsHoldAction(FName _Action) {
  static const TCHAR* const HoldActions[] = {"Rope_Slide", "SkipCinematic",  "FocusOnPOI_Held",
                                             "VN_Rappel",  "PickpocketHold", "TakedownOnTimer"};
  for (const TCHAR* Name : HoldActions) {
    // FNAME_Find does not register new names; an unknown one comes back as None, and the second
    // test keeps a None action from matching it.
    if (_Action == FName(Name, FNAME_Find) && !_Action.IsNone()) return TRUE;
  }
  return FALSE;
}

FName ToName(const FString& _Text) {
  // Empty, overlong and unregistered texts all become None, so callers need a single test for
  // failure.
  return !_Text.IsEmpty() && _Text.LenChars() <= FName::MaxNameLength ? FName(*_Text, FNAME_Find) : FName();
}

}  // namespace

// -- Set-up and schemes ---------------------------------------------------------------------------

void UGloamActionMapManager::Initialize(UGloamInputManager* _InputManager) {
  // A list that is already set is kept; the configured path is a fallback.
  if (!mActionMapSchemeList && !mActionMapSchemeListPath.IsEmpty()) {
    // The load warns when nothing is there.
    mActionMapSchemeList = Cast<UGloamActionMapSchemeList>(
        UObject::StaticLoadObject(UGloamActionMapSchemeList::StaticClass(), nullptr, *mActionMapSchemeListPath));
  }
  // Runs before a scheme is picked, because the scheme index counts entries of this list.
  if (mActionMapSchemeList) mActionMapSchemeList->RemoveEmptyEntries();
  // Must be set before the scheme is applied, since ApplyScheme passes it to the binding parser.
  mInputManager = _InputManager;
  SetActionMapScheme(UPlatformManager::Get()->GetProfileSettingsData().GetActionMapSchemeIndex());
  // Emptied first so that a repeated Initialize leaves no groups behind from an earlier list.
  mGroupMap.Empty();
  mMetaGroupMap.Empty();
  if (mActionMapSchemeList) {
    for (const FGloamActionGroup& Group : mActionMapSchemeList->mGroups) mGroupMap.Set(Group.mName, Group.mActions);
    for (const FGloamActionMetaGroup& Meta : mActionMapSchemeList->mMetaGroups) {
      mMetaGroupMap.Set(Meta.mName, Meta.mGroupNames);
    }
  }
  // ApplyScheme made this call too, but before the group tables were refilled.
  BuildControlSchemeTable(this);
}

void UGloamActionMapManager::SetActionMapScheme(INT _Index) {
  const INT Count = mActionMapSchemeList ? mActionMapSchemeList->ReferencedObjects.Num() : 0;
  FPlatformProfileSettingsData& Profile = UPlatformManager::Get()->GetProfileSettingsData();
  const INT OldIndex = Profile.GetActionMapSchemeIndex();
  // Index 7 with three schemes becomes 2. The inner Max keeps the upper limit at 0 when the list
  // is empty.
  const INT Index = Clamp(_Index, 0, Max(Count - 1, 0));
  Profile.SetActionMapSchemeIndex(Index);
  // An empty list, or an entry of another class, gives a null scheme, and ApplyScheme then leaves
  // the action map empty.
  mCurrentScheme = Count > 0 ? Cast<UGloamActionMapScheme>(mActionMapSchemeList->ReferencedObjects[Index]) : nullptr;
  ApplyScheme(mCurrentScheme);
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->mBroadcast && Game->mBroadcast->IsSubscribed()) {
    // An old index past the end is reported as 0: a stored 5 with three schemes goes out as 0.
    // Values lives on the stack, so the message is valid just for the Publish call.
    const FBroadcastValue Values[] = {FBroadcastValue::MakeInteger(OldIndex < Count ? OldIndex : 0),
                                      FBroadcastValue::MakeInteger(Index)};
    FBroadcastMessage Message;
    Message.Channel = BROADCAST_ActionMapSchemeChanged;
    Message.ValueCount = ARRAY_COUNT(Values);
    Message.Values = Values;
    Game->mBroadcast->Publish(Message);
  }
}

// Rebuilds every entry from the scheme. Lock bits are saved first and put back last; buffer times,
// filters and current values are not carried over and have to be set again by whoever needs them.
void UGloamActionMapManager::ApplyScheme(UGloamActionMapScheme* _Scheme) {
  TArray<BYTE> Locks;
  WriteLocks(Locks, AllLockLevels);
  mActionMap.Empty();
  if (_Scheme) {
    for (const FGloamActionBinding& Binding : _Scheme->mUnGroupedActionMapList) {
      FGloamActionMapEntry Entry;
      // The action name goes along as text beside the expression and the input manager.
      Entry.Binding = ParseBindingExpression(Binding.mBinding, mInputManager, Binding.mActionName.ToString());
      mActionMap.Set(Binding.mActionName, std::move(Entry));
    }
  }
  BuildControlSchemeTable(this);
  // Has to follow the filling, as ReadLocks writes to existing entries and drops locks of actions
  // the new scheme lacks.
  ReadLocks(Locks);
}

void UGloamActionMapManager::UpdateRemotePlayActionMapScheme() {}

// -- Each frame -----------------------------------------------------------------------------------

void UGloamActionMapManager::UpdateActionMap(FLOAT _DeltaTime) {
  // First the filter weight moves on, then the binding is read, then the buffer decides whether
  // the new reading replaces the stored one.
  for (auto& Pair : mActionMap) {
    FGloamActionMapEntry& Entry = Pair.Value;
    // Weight 1 means no filtering. A curve that reaches 1 before its last key is not sampled
    // further.
    if (Entry.Weight < 1.f) {
      Entry.FilterTime += _DeltaTime;
      if (Entry.FilterCurve) {
        Entry.Weight = Entry.FilterCurve->GetSafeValueAt(Entry.FilterTime);
        if (Entry.FilterCurve->HasKeys() && Entry.FilterTime > Entry.FilterCurve->GetLastKeyTime()) {
          // Past its last key the curve is let go; if the weight is still below 1, the easing in
          // the other branch finishes the climb.
          Entry.FilterCurve = nullptr;
        }
      } else {
        // Aims slightly above 1 so that Min can land on exactly 1 instead of creeping towards it.
        // With a step of 1/30 s, one sixth of the remaining distance is covered each frame.
        Entry.Weight = Min(Entry.Weight + (1.0001f - Entry.Weight) * _DeltaTime / (_DeltaTime + 1.f / 6.f), 1.f);
      }
      Entry.Weight = Clamp(Entry.Weight, 0.f, 1.f);
    }
    const FLOAT Value = Entry.Binding ? Entry.Binding->Evaluate(nullptr) : 0.f;
    if (Entry.BufferTime > 0.f && mbBufferingEnabled && std::fabs(Value) < SmallValue) {
      // The frame of release starts the countdown, and later frames run it down. With a buffer of
      // 0.2 and steps of 0.08 it goes 0.2, 0.12, 0.04, -0.04, so the old value survives three
      // frames and falls on the fourth.
      if (std::fabs(Entry.Value) >= SmallValue && Entry.BufferRemaining < 0.f) {
        Entry.BufferRemaining = Entry.BufferTime;
      } else {
        Entry.BufferRemaining -= _DeltaTime;
      }
    }
    // A negative remainder means no hold is running, so the fresh reading is stored and the marker
    // returns to -1. This also stops idle frames from counting ever further down.
    if (Entry.BufferRemaining < 0.f) {
      Entry.Value = Value;
      Entry.BufferRemaining = -1.f;
    }
  }
  // Handled after the main loop, so a hold that began in this same update is dropped as well.
  // Actions that are not being held over keep their values.
  if (mbResetBufferedPending) {
    for (auto& Pair : mActionMap) {
      if (Pair.Value.BufferRemaining >= 0.f) {
        Pair.Value.Value = 0.f;
        Pair.Value.BufferRemaining = -1.f;
      }
    }
    mbResetBufferedPending = 0;
  }
}

// The comparison is signed: a value of -0.5 does not count as requested, and neither does a locked
// action, which reads 0.
UBOOL UGloamActionMapManager::IsActionRequested(FName _Action) { return GetAnalogAction(_Action) > RequestThreshold; }

FLOAT UGloamActionMapManager::GetAnalogAction(FName _Action) {
  const FGloamActionMapEntry* Entry = mActionMap.Find(_Action);
  // Returning here keeps the keyboard and mouse override from getting past a lock.
  if (Entry && Entry->LockFlags) return 0.f;
  FLOAT Value = Entry ? Entry->Value : 0.f;
  const FLOAT Weight = Entry ? Entry->Weight : 1.f;
  // The override is also asked about actions missing from the map, which start from value 0 and
  // weight 1.
  if (const FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput()) Input->OverrideAnalogValue(Value, _Action);
  // The weight is applied last, so it scales an overridden value too: 0.8 at weight 0.5 gives 0.4.
  return Weight * Value;
}

// -- Locks ----------------------------------------------------------------------------------------

void UGloamActionMapManager::SetLockBit(const TArray<FName>& _Actions, BYTE _Level, UBOOL _bLocked) {
  // Shifting a 32-bit value by 32 or more is undefined in C++, so such levels are ignored.
  if (_Level >= 32) return;
  for (const FName& Action : _Actions) {
    if (FGloamActionMapEntry* Entry = mActionMap.Find(Action)) {
      if (_bLocked) {
        // Flags 9 mean levels 0 and 3 both hold the action; clearing level 3 leaves 1, and the
        // action stays locked. Locking twice at one level still needs a single unlock, as nothing
        // is counted.
        Entry->LockFlags |= 1u << _Level;
      } else {
        Entry->LockFlags &= ~(1u << _Level);
      }
    }
  }
}

void UGloamActionMapManager::LockActions(const TArray<FName>& _Actions, BYTE _Level) { SetLockBit(_Actions, _Level, TRUE); }
void UGloamActionMapManager::UnlockActions(const TArray<FName>& _Actions, BYTE _Level) {
  SetLockBit(_Actions, _Level, FALSE);
}

void UGloamActionMapManager::LockAction(FName _Action, BYTE _Level) { LockActions(TArray<FName>{_Action}, _Level); }
void UGloamActionMapManager::UnlockAction(FName _Action, BYTE _Level) { UnlockActions(TArray<FName>{_Action}, _Level); }

void UGloamActionMapManager::LockGroup(FName _Group, BYTE _Level) {
  // An unknown group name does nothing, and the same holds for the unlocking and meta group calls.
  if (const TArray<FName>* Actions = mGroupMap.Find(_Group)) LockActions(*Actions, _Level);
}
void UGloamActionMapManager::UnlockGroup(FName _Group, BYTE _Level) {
  if (const TArray<FName>* Actions = mGroupMap.Find(_Group)) UnlockActions(*Actions, _Level);
}

void UGloamActionMapManager::LockGroups(const TArray<FName>& _Groups, BYTE _Level) {
  for (const FName& Group : _Groups) LockGroup(Group, _Level);
}
void UGloamActionMapManager::UnlockGroups(const TArray<FName>& _Groups, BYTE _Level) {
  for (const FName& Group : _Groups) UnlockGroup(Group, _Level);
}

void UGloamActionMapManager::LockMetaGroup(FName _MetaGroup, BYTE _Level) {
  // Resolves in two steps, meta group to groups and group to actions, before the bits are written.
  if (const TArray<FName>* Groups = mMetaGroupMap.Find(_MetaGroup)) LockGroups(*Groups, _Level);
}
void UGloamActionMapManager::UnlockMetaGroup(FName _MetaGroup, BYTE _Level) {
  if (const TArray<FName>* Groups = mMetaGroupMap.Find(_MetaGroup)) UnlockGroups(*Groups, _Level);
}

void UGloamActionMapManager::LockAllGroups(BYTE _Level) {
  // Reaches actions through the groups, so an action that belongs to no group keeps its state.
  for (const auto& Pair : mGroupMap) LockActions(Pair.Value, _Level);
}
void UGloamActionMapManager::UnlockAllGroups(BYTE _Level) {
  for (const auto& Pair : mGroupMap) UnlockActions(Pair.Value, _Level);
}

void UGloamActionMapManager::LockAllGroupsExcept(const TArray<FName>& _Groups, BYTE _Level) {
  // Writes both ways: listed groups are unlocked at this level, not merely left alone. For an
  // action in a listed and an unlisted group, the group visited last decides.
  for (const auto& Pair : mGroupMap) SetLockBit(Pair.Value, _Level, !_Groups.ContainsItem(Pair.Key));
}
void UGloamActionMapManager::UnlockAllGroupsExcept(const TArray<FName>& _Groups, BYTE _Level) {
  // The mirror case, which locks the listed groups at this level while unlocking the others.
  for (const auto& Pair : mGroupMap) SetLockBit(Pair.Value, _Level, _Groups.ContainsItem(Pair.Key));
}

void UGloamActionMapManager::UnlockAllActions() {
  // Clears all levels at once, including locks set by other systems, and unlike UnlockAllGroups it
  // covers ungrouped actions.
  for (auto& Pair : mActionMap) Pair.Value.LockFlags = 0;
}

UBOOL UGloamActionMapManager::IsActionLocked(FName _Action) {
  const FGloamActionMapEntry* Entry = mActionMap.Find(_Action);
  // An unknown action counts as unlocked, so IsActionAvailable returns TRUE for it.
  return Entry && Entry->LockFlags != 0;
}

UBOOL UGloamActionMapManager::IsActionAvailable(FName _Action) { return !IsActionLocked(_Action); }

UBOOL UGloamActionMapManager::IsActionsLocked(const TArray<FName>& _Actions) {
  // Without this test the loop would report an empty list as locked.
  if (_Actions.Num() == 0) return FALSE;
  for (const FName& Action : _Actions) {
    // One unlocked action is enough for FALSE; the levels holding the others need not match.
    if (!IsActionLocked(Action)) return FALSE;
  }
  return TRUE;
}

UBOOL UGloamActionMapManager::IsGroupLocked(FName _Group) {
  const TArray<FName>* Actions = mGroupMap.Find(_Group);
  // An unknown or empty group reads as unlocked.
  return Actions && IsActionsLocked(*Actions);
}

UBOOL UGloamActionMapManager::IsGroupsLocked(const TArray<FName>& _Groups) {
  if (_Groups.Num() == 0) return FALSE;
  for (const FName& Group : _Groups) {
    if (!IsGroupLocked(Group)) return FALSE;
  }
  return TRUE;
}

// -- Buffers and filters --------------------------------------------------------------------------

void UGloamActionMapManager::SetActionBuffer(FName _Action, FLOAT _Seconds) {
  // Sets how long UpdateActionMap keeps the last value after release. An action missing from the
  // map is ignored, so the scheme must be applied first.
  if (FGloamActionMapEntry* Entry = mActionMap.Find(_Action)) Entry->BufferTime = _Seconds;
}

void UGloamActionMapManager::ResetAllActionBuffers() {
  for (auto& Pair : mActionMap) Pair.Value.BufferTime = 0.f;
}

// Just raises a flag; held values stay readable until the next UpdateActionMap clears them.
void UGloamActionMapManager::ResetAllCurrentlyBufferedActions() { mbResetBufferedPending = 1; }

void UGloamActionMapManager::SetActionFilter(FName _Action, UCurve* _Curve) {
  FGloamActionMapEntry* Entry = mActionMap.Find(_Action);
  if (!Entry) return;
  Entry->FilterCurve = _Curve;
  Entry->FilterTime = 0.f;
  // Takes effect at once, without waiting for an update. A null curve starts from 0 and uses the
  // built-in easing, so passing null mutes the action briefly instead of removing its filter.
  Entry->Weight = _Curve ? _Curve->GetSafeValueAt(0.f) : 0.f;
}

void UGloamActionMapManager::ResetAllActionFilters() {
  for (auto& Pair : mActionMap) {
    Pair.Value.FilterCurve = nullptr;
    // Weight 1 is what switches filtering off; clearing the curve alone would leave the easing
    // running.
    Pair.Value.Weight = 1.f;
  }
}

// -- Checkpoints ----------------------------------------------------------------------------------

void UGloamActionMapManager::WriteLocks(TArray<BYTE>& _Record, DWORD _Mask) {
  _Record.Empty();
  FRecordArchiveWriter Ar(_Record);
  INT Count = 0;
  for (const auto& Pair : mActionMap) {
    // Counts with the unmasked flags, the same test the writing loop uses, so the count matches
    // the pairs that follow.
    if (Pair.Value.LockFlags) ++Count;
  }
  Ar << Count;
  for (const auto& Pair : mActionMap) {
    if (!Pair.Value.LockFlags) continue;
    // Local copies, because the archive operators take non-const references and the map is walked
    // as const.
    FName Action = Pair.Key;
    // The mask can leave 0, and the pair is still written: flags 9 under the script mask 8 store
    // 8, while flags 1 store 0.
    DWORD Flags = Pair.Value.LockFlags & _Mask;
    Ar << Action << Flags;
  }
}

void UGloamActionMapManager::ReadLocks(const TArray<BYTE>& _Record) {
  // An empty record leaves the present locks alone.
  if (_Record.Num() == 0) return;
  FRecordArchiveReader Ar(_Record);
  INT Count = 0;
  Ar << Count;
  // A damaged record stops at its end: each pair takes bytes.
  for (INT Index = 0; Index < Count && !Ar.IsError(); ++Index) {
    FName Action;
    DWORD Flags = 0;
    Ar << Action << Flags;
    // Leaves before a half-read pair could reach the map.
    if (Ar.IsError()) break;
    // Replaces all flags of the action rather than merging them. Actions not named in the record
    // keep theirs, and names unknown to the map are skipped.
    if (FGloamActionMapEntry* Entry = mActionMap.Find(Action)) Entry->LockFlags = Flags;
  }
}

// Stores the script level alone; locks of other levels are masked out of the record.
void UGloamActionMapManager::CreateCheckpointRecord(TArray<BYTE>& _Record) { WriteLocks(_Record, ScriptLockLevel); }

void UGloamActionMapManager::ApplyCheckpointRecord(const TArray<BYTE>& _Record) { ReadLocks(_Record); }

// -- Texts ----------------------------------------------------------------------------------------

void UGloamActionMapManager::LogStatus(const FString& _Filter) {
  TArray<FString> Wanted;
  FString Word;
  // Runs one step past the text so that the last word is added too; the end test comes first and
  // keeps that step from indexing the string.
  for (INT Index = 0; Index <= _Filter.Len(); ++Index) {
    if (Index == _Filter.Len() || _Filter[Index] == ' ') {
      // Repeated spaces produce no empty words.
      if (!Word.IsEmpty()) Wanted.AddItem(Word);
      Word.Empty();
    } else {
      Word += FString::Printf(TEXT("%c"), _Filter[Index]);
    }
  }
  GLog->Log(TEXT("-------- Action Map Manager Status --------"));
  GLog->Log(TEXT("Lock Level Flags: [System, 3C, 3C_HSM, Script, Debug, UI, Gameplay]"));
  for (const auto& Pair : mGroupMap) {
    const FString GroupName = Pair.Key.ToString();
    // With no words given, every group is wanted.
    UBOOL bWanted = Wanted.Num() == 0;
    for (const FString& Name : Wanted) bWanted = bWanted || Name.Equals(GroupName);
    if (!bWanted) continue;
    const UBOOL bLocked = IsGroupLocked(Pair.Key);
    GLog->Log(*FString::Printf(TEXT("[%-11s] %s"), bLocked ? TEXT("Locked") : TEXT("Unlocked"), *GroupName));
    // The unfiltered dump shows a locked group by its heading alone; naming the group in the
    // filter lists its actions as well.
    if (Wanted.Num() == 0 && bLocked) continue;
    for (const FName& Action : Pair.Value) {
      const FGloamActionMapEntry* Entry = mActionMap.Find(Action);
      const DWORD Flags = Entry ? Entry->LockFlags : 0;
      FString Bits;
      // Bit 0 is printed first, to follow the order of the heading: flags 9 appear as 1001000000.
      for (INT Bit = 0; Bit < 10; ++Bit) Bits += (Flags & (1u << Bit)) ? TEXT("1") : TEXT("0");
      GLog->Log(*FString::Printf(TEXT("Lock Levels: %s - %s"), *Bits, *Action.ToString()));
    }
  }
  GLog->Log(TEXT("------ Action Map Manager Status END ------"));
}

void UGloamActionMapManager::GetActionBindingText(FString& _OutText, FName _Action, UBOOL _bIncludeState,
                                                  UBOOL _bForceBinding) {
  // Cleared up front, so a missing entry, binding or input object yields an empty text.
  _OutText.Empty();
  // The binding describes itself when forced or when keyboard and mouse are not in use; otherwise
  // the text comes from the key lookup.
  if (_bForceBinding || !GUsingKeyboardMouse) {
    const FGloamActionMapEntry* Entry = mActionMap.Find(_Action);
    if (Entry && Entry->Binding) Entry->Binding->DescribeBinding(_OutText, _bIncludeState);
    return;
  }
  const FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput();
  if (!Input) return;
  if (!_bIncludeState) {
    Input->GetActionKeyText(_OutText, _Action, 0);
  } else if (IsHoldAction(_Action)) {
    // Asks for the plain text with 0 and adds the marker here, whereas other actions pass 1 to the
    // lookup.
    Input->GetActionKeyText(_OutText, _Action, 0);
    _OutText += TEXT("[HOLD]");
  } else {
    Input->GetActionKeyText(_OutText, _Action, 1);
  }
}

void UGloamActionMapManager::GetActionNames(TArray<FName>& _OutNames, FName _Group) const {
  _OutNames.Empty();
  // None asks for every action in the map, while an unknown group gives an empty list.
  if (_Group.IsNone()) {
    for (const auto& Pair : mActionMap) _OutNames.AddItem(Pair.Key);
  } else if (const TArray<FName>* Actions = mGroupMap.Find(_Group)) {
    _OutNames = *Actions;
  }
}

void UGloamActionMapManager::GetActionsSharingKeys(FName _Action, TArray<FName>& _OutActions) const {
  _OutActions.Empty();
  if (!mCurrentScheme) return;
  for (const FGloamKeyIndexEntry& Entry : mCurrentScheme->mKeyIndex) {
    if (!Entry.mActionNames.ContainsItem(_Action)) continue;
    for (const FName& Name : Entry.mActionNames) _OutActions.AddItem(Name);
    // Takes out the one copy of _Action just added. Others can repeat: entries {A, B} and {A, C,
    // B} asked about A give B, C, B.
    _OutActions.RemoveSingleItem(_Action);
  }
}

// -- Conditions over actions ----------------------------------------------------------------------

namespace {

// Carries the manager into evaluation, so the nodes themselves hold no pointer to it.
struct FActionArgs : FConditionArgs {
  const UGloamActionMapManager* mManager = nullptr;
};

// Leaf of a condition tree. It stores a name and looks the value up on each evaluation, so it
// refers to no map entry that a scheme change could remove.
class FActionNode : public FConditionNode {
public:
  explicit FActionNode(FName _Action) : mAction(_Action) {}
  FLOAT Evaluate(FConditionArgs* _Args) override {
    // The cast is unchecked: a tree with these nodes must be evaluated with FActionArgs or null,
    // and null gives 0.
    const FActionArgs* Args = static_cast<FActionArgs*>(_Args);
    return Args && Args->mManager ? Args->mManager->GetActionValue(mAction) : 0.f;
  }
  void AppendText(FString& _Text) const override { _Text += mAction.ToString(); }

private:
  FName mAction;
};

// Turns identifiers into action nodes while a condition is parsed. It keeps a reference to the
// manager, which must outlive it.
class FActionResolver : public FConditionIdentifierResolver {
public:
  explicit FActionResolver(const UGloamActionMapManager& _Manager) : mManager(_Manager) {}
  FConditionNodePtr ResolveIdentifier(const FString& _Text, INT, FConditionTokenList&) override {
    const FName Action = ToName(_Text);
    if (Action.IsNone() || !mManager.HasAction(Action)) {
      warnf(TEXT("Input actions \"%s\" doesn't exist!"), *_Text);
      // Stays set for the rest of the parse, so one unknown action rejects the whole condition.
      mbFailed = TRUE;
      return nullptr;
    }
    return std::make_unique<FActionNode>(Action);
  }
  UBOOL mbFailed = FALSE;

private:
  const UGloamActionMapManager& mManager;
};

}  // namespace

void UGloamActionMapManager::SetActionValue(FName _Action, FLOAT _Value) {
  if (FGloamActionMapEntry* Entry = mActionMap.Find(_Action)) {
    // Lasts until UpdateActionMap stores a fresh reading over it.
    Entry->Value = _Value;
    return;
  }
  // An unknown action gets an entry without a binding, which UpdateActionMap evaluates as 0.
  FGloamActionMapEntry Entry;
  Entry.Value = _Value;
  mActionMap.Set(_Action, std::move(Entry));
}

FLOAT UGloamActionMapManager::GetActionValue(FName _Action) const {
  const FGloamActionMapEntry* Entry = mActionMap.Find(_Action);
  // The raw stored value: locks, filter weight and the keyboard or mouse override play no part, so
  // conditions can see a locked action as active.
  return Entry ? Entry->Value : 0.f;
}

FConditionNodePtr UGloamActionMapManager::ParseActionCondition(const FString& _Condition) {
  FConditionTokenList Tokens;
  TokenizeCondition(Tokens, _Condition);
  FActionResolver Resolver(*this);
  FConditionNodePtr Root = ParseCondition(Resolver, Tokens);
  // Checked after parsing, since the parser may still return a tree when an identifier failed.
  return Resolver.mbFailed ? nullptr : std::move(Root);
}

FLOAT UGloamActionMapManager::EvaluateActionCondition(const FString& _Condition) {
  // Parses the text on every call; for repeated tests, keep the tree from ParseActionCondition and
  // evaluate that.
  FConditionNodePtr Root = ParseActionCondition(_Condition);
  if (!Root) return 0.f;
  FActionArgs Args;
  Args.mManager = this;
  return Root->Evaluate(&Args);
}

// -- Object life ----------------------------------------------------------------------------------

void UGloamActionMapManager::AddReferencedObjects(TArray<UObject*>& _ObjectArray) {
  Super::AddReferencedObjects(_ObjectArray);
  // The map is not among the registered properties, so its curves and the objects used by bindings
  // are reported by hand.
  for (auto& Pair : mActionMap) {
    if (Pair.Value.FilterCurve) _ObjectArray.AddItem(Pair.Value.FilterCurve);
    if (Pair.Value.Binding) Pair.Value.Binding->CollectReferences(_ObjectArray);
  }
}

void UGloamActionMapManager::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Ordinary saving and loading skip the map; its contents come from the scheme and from runtime
  // calls.
  if (!Ar.IsObjectReferenceCollector()) return;
  for (auto& Pair : mActionMap) {
    UObject* Curve = Pair.Value.FilterCurve;
    Ar << Curve;
  }
}

void UGloamActionMapManager::BeginDestroy() {
  // Entries and their bindings go before the base class tears the object down.
  mActionMap.Empty();
  Super::BeginDestroy();
}

UGloamActionMapManager* GetPlayerActionMapManager() {
  const AGloamPlayerController* Controller = GetLocalGloamPlayerController();
  // Null without a local player controller, so callers have to test the result.
  return Controller ? Controller->mActionMapManager : nullptr;
}

UGloamActionMapManager* GetFrontEndActionMapManager() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  const AGloamMenuGameInfo* Menu = Info ? Cast<AGloamMenuGameInfo>(Info->Game) : nullptr;
  // Needs a menu game that is not about to be destroyed; during normal play the cast fails and the
  // result is null.
  return Menu && !Menu->IsPendingKillActor() ? Menu->ActionMapManager : nullptr;
}
