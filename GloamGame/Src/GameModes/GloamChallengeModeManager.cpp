/*
 * Runs a challenge on the current map and provides the lookups that menus or other callers need to
 * find one. StartChallenge matches the map and mCurrentChallengeType to a game flow entry, then
 * builds a context for scoring state and a state machine that works on it. Tick drives the machine
 * until the context reports its end, and EndChallenge then stops the machine, fills in the results
 * and frees both. mContext and mStateMachine are the shared state: they are created together, and
 * most methods do nothing without them. The config settings translate type and map names into
 * indices and keys, while the broadcasters set up their own message publisher and subscriptions.
 */
#include "GloamChallengeModeManager.h"

#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Broadcast/BroadcastMessage.h"
#include "GloamHUDMapDataComponent.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GameStateMachineBase.h"
#include "GloamAudioManager.h"
#include "UnTexture.h"
#include "GloamChallengeModeContext.h"
#include "GloamChallengeModeStates.h"
#include "GloamChaseManager.h"
#include "GloamFocusModeContext.h"
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamMissionData.h"
#include "GloamMusicMgr.h"
#include "GloamUIHideOutComponent.h"
#include "MapAndWorldHooks.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamChallengeModeBroadcaster) {
  PROPERTY(mOwner);
  PROPERTY(mPublisher);
  PROPERTY(mSubscriber);
  NATIVE(Initialize);
  NATIVE(UnInitialize);
}
IMPLEMENT_CLASS(UGloamChallengeModeChainBroadcaster) {}
IMPLEMENT_CLASS(UGloamChallengeModeGhostBroadcaster) {}
IMPLEMENT_CLASS(UGloamChallengeModeTimerBroadcaster) {}

IMPLEMENT_STRUCT(FChallengeCatalogueEntry, GloamGame) {
  PROPERTY(Id);
  PROPERTY(NameKey);
  PROPERTY(DescriptionKey);
  PROPERTY(Texture);
}

// mContext and mStateMachine are absent from this list because they are plain C++ objects made
// with new. DestroyChallenge frees them, and AddReferencedObjects reports the objects the context
// holds.
IMPLEMENT_CLASS(UGloamChallengeModeManager) {
  CONFIG(Engine);
  PROPERTY(mConfigSettings, CPF_Edit);
  PROPERTY(mChainSettings, CPF_Edit);
  PROPERTY(mGhostSettings, CPF_Edit);
  PROPERTY(mTimerSettings, CPF_Edit);
  PROPERTY(mCurrentChallengeType);
  PROPERTY(mPublisher);
  PROPERTY(mChallengeTypes, CPF_Edit);
  PROPERTY(mChallengeMaps, CPF_Edit);
}

// Names and keys are parallel arrays: the key at index i belongs to the name at index i, so
// reordering one means reordering the other.
IMPLEMENT_CLASS(UGloamChallengeModeConfigSettings) {
  CONFIG(Engine);
  PROPERTY(mChallengeTypeNames, CPF_Edit);
  PROPERTY(mChallengeMapNames, CPF_Edit);
  PROPERTY(mChallengeTypeKeys, CPF_Edit);
  PROPERTY(mChallengeMapKeys, CPF_Edit);
}

// -- Broadcasters ---------------------------------------------------------------------------------

void UGloamChallengeModeBroadcaster::PostInitProperties() {
  Super::PostInitProperties();
  // Templates stop here, so the publisher and subscriber are built for real instances and not for
  // class defaults.
  if (IsTemplate()) return;
  // What the script defaults of the challenge's broadcaster set up.
  if (!mPublisher) {
    mPublisher = ConstructObject<UBroadcastPublisher>(this);
    // The mask keeps the upper 16 bits of the message id as the channel; an id of 0x05010002, for
    // example, would give 0x05010000.
    mPublisher->SetChannel(BROADCAST_ChallengeContextCreated & 0xFFFF0000);
  }
  // A subscriber that is already set keeps its own subscriptions; the list below applies just to
  // one created here.
  if (!mSubscriber) {
    mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
    const INT Channels[] = {BROADCAST_ChaseStarted,   BROADCAST_ChaseEnded,         BROADCAST_SearchCompleted,
                            BROADCAST_LootTaken,      BROADCAST_NPCOverrideStateChanged, BROADCAST_FocusAbilityChanged,
                            BROADCAST_ObjectiveCompleted, BROADCAST_LockPicked,      BROADCAST_ItemCountChanged,
                            BROADCAST_GhostPhaseStarted};
    for (const INT Channel : Channels) mSubscriber->Subscribe(Channel);
  }
}

void UGloamChallengeModeBroadcaster::Initialize(UBOOL _bAddToRoot) {
  // Rooting keeps the broadcaster from being garbage collected even when nothing references it, so
  // such an instance needs UnInitialize to become collectable again.
  if (_bAddToRoot) AddToRoot();
}

void UGloamChallengeModeBroadcaster::UnInitialize() {
  // The check lets this pair with Initialize(FALSE), where the object was not rooted by that call.
  if (IsRooted()) RemoveFromRoot();
  if (mSubscriber) mSubscriber->UnsubscribeAll();
}

// -- Names ----------------------------------------------------------------------------------------

namespace {
// Returns a pointer into the list itself, not to a copy, because callers subtract GetData() from
// it to recover the index. An empty name finds nothing, even if the list holds an empty entry.
const FString* FindNoCase(const TArray<FString>& _List, const FString& _Name) {
  if (_Name.IsEmpty()) return nullptr;
  for (const FString& Entry : _List) {
    if (Entry.Equals(_Name)) return &Entry;
  }
  return nullptr;
}
}  // namespace

INT UGloamChallengeModeConfigSettings::GetTypeIndex(const FString& _Name) const {
  const FString* Found = FindNoCase(mChallengeTypeNames, _Name);
  // With names A, B, C, looking up B gives 1. The result is compared with mCurrentChallengeType,
  // so the configured names must stand in the same order as the CHALLENGE_ values.
  return Found ? (INT)(Found - mChallengeTypeNames.GetData()) : CHALLENGE_None;
}

const FString* UGloamChallengeModeConfigSettings::FindTypeName(const FString& _Name) const {
  return FindNoCase(mChallengeTypeNames, _Name);
}

const FString* UGloamChallengeModeConfigSettings::FindMapName(const FString& _Name) const {
  return FindNoCase(mChallengeMapNames, _Name);
}

namespace {
// An unknown name yields an empty string, while a known name without a usable key falls back to
// the name. With names A, B and the single key K, A gives K and B gives B.
FString KeyOf(const TArray<FString>& _Names, const TArray<FString>& _Keys, const FString& _Name) {
  const FString* Found = FindNoCase(_Names, _Name);
  if (!Found) return FString();
  const INT Index = (INT)(Found - _Names.GetData());
  return _Keys.IsValidIndex(Index) && !_Keys(Index).IsEmpty() ? _Keys(Index) : *Found;
}
}  // namespace

FString UGloamChallengeModeConfigSettings::GetTypeKey(const FString& _Name) const {
  return KeyOf(mChallengeTypeNames, mChallengeTypeKeys, _Name);
}

FString UGloamChallengeModeConfigSettings::GetMapKey(const FString& _Name) const {
  return KeyOf(mChallengeMapNames, mChallengeMapKeys, _Name);
}

// -- Entries --------------------------------------------------------------------------------------

const FGloamGameFlowEntry* UGloamChallengeModeManager::FindCurrentChallengeEntry() const {
  // Uses the running game's flow and needs a world, unlike the two lookups below, which read the
  // class defaults and so work without a current game.
  const AGloamGameInfo* Game = GCurrentGameInfo;
  const UGloamGameFlow* Flow = Game ? Game->mGameFlow : nullptr;
  if (!Flow || !Game->GetWorld()) return nullptr;
  const FString Map = GetCurrentMapName();
  for (const FGloamGameFlowEntry& Entry : Flow->mEntryLists[UGloamGameFlow::CATEGORY_Challenges]) {
    // Only the first record is compared with the current map, so an entry is found from its
    // starting level and not from later ones.
    if (Entry.Records.Num() == 0 || Entry.Records(0).RecordName != FName(*Map)) continue;
    const UGloamChallengeData* Data = Cast<UGloamChallengeData>(Entry.ContentList);
    if (!Data) continue;
    // An unknown type name becomes CHALLENGE_None and would match a current type of None;
    // StartChallenge returns early in that case.
    const INT Type = mConfigSettings ? mConfigSettings->GetTypeIndex(Data->mChallengeType) : CHALLENGE_None;
    if (Type == mCurrentChallengeType) return &Entry;
  }
  return nullptr;
}

// Copies the first entry whose map and type both match. On FALSE, _OutEntry is left as the caller
// passed it.
UBOOL UGloamChallengeModeManager::FindChallengeEntry(const FString& _MapName, const FString& _TypeName, FGloamGameFlowEntry& _OutEntry) {
  const AGloamGameInfo* Defaults = GetDefault<AGloamGameInfo>();
  const UGloamGameFlow* Flow = Defaults ? Defaults->mGameFlow : nullptr;
  if (!Flow) return FALSE;
  for (const FGloamGameFlowEntry& Entry : Flow->mEntryLists[UGloamGameFlow::CATEGORY_Challenges]) {
    const UGloamChallengeData* Data = CastChecked<UGloamChallengeData>(Entry.ContentList);
    if (Data->mChallengeMap.Equals(_MapName) && Data->mChallengeType.Equals(_TypeName)) {
      _OutEntry = Entry;
      return TRUE;
    }
  }
  return FALSE;
}

UBOOL UGloamChallengeModeManager::FindChallengeConfig(const FChallengeCatalogueEntry& _Map, const FChallengeCatalogueEntry& _Type,
                                                     FChallengeConfig& _OutConfig) {
  const AGloamGameInfo* Defaults = GetDefault<AGloamGameInfo>();
  const UGloamGameFlow* Flow = Defaults ? Defaults->mGameFlow : nullptr;
  if (!Flow || _Map.Id.IsEmpty() || _Type.Id.IsEmpty()) return FALSE;
  for (const FGloamGameFlowEntry& Entry : Flow->mEntryLists[UGloamGameFlow::CATEGORY_Challenges]) {
    const UGloamChallengeData* Data = Cast<UGloamChallengeData>(Entry.ContentList);
    if (!Data || !Data->mChallengeMap.Equals(_Map.Id) || !Data->mChallengeType.Equals(_Type.Id)) continue;
    // Resetting drops any levels from an earlier call, so a reused config does not accumulate
    // them. Without a match it is left untouched.
    _OutConfig = FChallengeConfig();
    for (const FGloamGameFlowRecord& Record : Entry.Records) {
      FChallengeLevel& Level = _OutConfig.Levels(_OutConfig.Levels.AddZeroed());
      // NAME_None would otherwise turn into the text "None". Each record still adds a level, so
      // level indices stay aligned with record indices.
      Level.MapName = Record.RecordName == NAME_None ? FString() : Record.RecordName.ToString();
      Level.LoadingScreenNames = Record.LoadingScreens;
    }
    _OutConfig.LeaderboardId = Entry.NameHash;
    return TRUE;
  }
  return FALSE;
}

// -- The challenge --------------------------------------------------------------------------------

UGloamChallengeModeManager::~UGloamChallengeModeManager() { DestroyChallenge(); }

void UGloamChallengeModeManager::PostInitProperties() {
  Super::PostInitProperties();
  if (IsTemplate() || mPublisher) return;
  mPublisher = ConstructObject<UBroadcastPublisher>(this);
  mPublisher->SetChannel(BROADCAST_ChallengeExitReached & 0xFFFF0000);
}

void UGloamChallengeModeManager::StartChallenge() {
  if (mCurrentChallengeType == CHALLENGE_None) return;
  const FGloamGameFlowEntry* Entry = FindCurrentChallengeEntry();
  if (!Entry) return;
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  // This message is optional: without a hero, map component or publisher the challenge still
  // starts.
  if (UBroadcastPublisher* Publisher = Hero && Hero->HUDMapDataComponent ? Hero->HUDMapDataComponent->Publisher : nullptr)
    Publisher->Publish(FBroadcastMessage{BROADCAST_ItemAcquired, 0, nullptr});
  // The context must exist before the machine starts, since Start receives it. An unhandled type
  // returns with neither created.
  switch (mCurrentChallengeType) {
    case CHALLENGE_Chain: mContext = new FGloamChallengeModeChainContext(mChainSettings, Entry); break;
    case CHALLENGE_Ghost: mContext = new FGloamChallengeModeGhostContext(mGhostSettings, Entry); break;
    case CHALLENGE_Timer: mContext = new FGloamChallengeModeTimerContext(mTimerSettings, Entry); break;
    default: return;
  }
  // Indexed directly by challenge type, so the order must follow the CHALLENGE_ values and a new
  // type needs a name here as well as a case above.
  static const TCHAR* const MachineNames[] = {TEXT("Chain Challenge Mode Context"), TEXT("Ghost Challenge Mode Context"),
                                              TEXT("Timer Challenge Mode Context")};
  mStateMachine = new FGameStateMachine();
  mStateMachine->Start(FGameStateMachineDesc{GetChallengeRootFactory(mCurrentChallengeType)}, mContext, 1024);
  RegisterGameStateMachine(MachineNames[mCurrentChallengeType], mStateMachine, TEXT("ChallengeMode"));
  debugf(TEXT("Challenge started: %s"), MachineNames[mCurrentChallengeType]);
  UGloamMusicMgr* Music = GCurrentGameInfo && GCurrentGameInfo->AudioManager ? GCurrentGameInfo->AudioManager->mMusicManager : nullptr;
  if (Music) {
    Music->PlayMusicEvent(41);
    Music->PlayMusicEvent(25);
  }
}

// Unregisters the machine before deleting it, so the registry is not left with a dangling pointer.
// The machine goes before the context it was started with. Clearing both pointers makes a repeated
// call harmless, as when the destructor runs after BeginDestroy.
void UGloamChallengeModeManager::DestroyChallenge() {
  if (mStateMachine) UnregisterGameStateMachine(mStateMachine);
  delete mStateMachine;
  mStateMachine = nullptr;
  // The context's end publishes 0x05010002 while the manager still holds it.
  delete mContext;
  mContext = nullptr;
}

void UGloamChallengeModeManager::EndChallenge(INT _Reason, UBOOL _bShowResults) {
  if (!mStateMachine || !mContext) return;
  // Zero means no reason yet, so one recorded earlier wins: after NotifyExitReached, the _Reason
  // passed here is ignored.
  if (mContext->mEndReason == 0) mContext->mEndReason = _Reason;
  mStateMachine->Stop(TRUE);
  if (_bShowResults) {
    UGloamUIComponentManager* UI = GCurrentGameInfo ? GCurrentGameInfo->UIComponentManager : nullptr;
    UGloamUIMissionRecapMenuComponent* Recap = UI ? UI->GetComponent<UGloamUIMissionRecapMenuComponent>(GLOAMUI_MissionRecapMenu) : nullptr;
    UGloamUIChallengeScreenData* ScreenData = Recap ? ConstructObject<UGloamUIChallengeScreenData>(Recap) : nullptr;
    // Runs after the machine has stopped. ScreenData is null when there is no recap component, and
    // Finish is called regardless.
    mContext->Finish(ScreenData);
    debugf(TEXT("Challenge ended: reason %d, score %d"), mContext->mEndReason, mContext->mTotalScore);
    if (UGloamUIMissionRecapMenuComponent* Shown = GetHUDComponent<UGloamUIMissionRecapMenuComponent>(GLOAMUI_MissionRecapMenu))
      Shown->ShowChallengeRecap(ScreenData);
  }
  // Has to come last, because the results and the log line above still read the context.
  DestroyChallenge();
}

// Overwrites any earlier reason, unlike EndChallenge. It does not stop the challenge itself; that
// happens once mEnded is set and Tick sees it.
void UGloamChallengeModeManager::NotifyExitReached() {
  if (!mContext) return;
  mContext->mExitReached = 1;
  mContext->mEndReason = CHALLENGEEND_ExitReached;
}

void UGloamChallengeModeManager::SetEndReason(INT _Reason) {
  if (mContext) mContext->mEndReason = _Reason;
}

// Relies on IsTickable having been true, as neither pointer is checked here.
void UGloamChallengeModeManager::Tick(FLOAT _DeltaTime) {
  if (mContext->mEnded) {
    EndChallenge(mContext->mEndReason, TRUE);
    // EndChallenge has deleted the machine and the context, so going on to the line below would
    // use a null pointer. An end flagged during the machine's tick is picked up on the next call.
    return;
  }
  mStateMachine->Tick(_DeltaTime);
}

UBOOL UGloamChallengeModeManager::IsTickable() const { return mStateMachine && mContext; }

// Ends a running challenge without results or recap, keeping a reason that was already set. The
// machine is stopped while the context is still alive.
void UGloamChallengeModeManager::BeginDestroy() {
  if (mStateMachine && mContext) {
    if (mContext->mEndReason == 0) mContext->mEndReason = CHALLENGEEND_Destroyed;
    mStateMachine->Stop(TRUE);
  }
  DestroyChallenge();
  Super::BeginDestroy();
}

// The garbage collector cannot see into the context, so its objects are handed over here;
// otherwise they could be collected during a challenge.
void UGloamChallengeModeManager::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  if (!mContext) return;
  TArray<UObject*> Referenced;
  mContext->GetReferencedObjects(Referenced);
  for (UObject* Object : Referenced)
    if (Object) _Objects.AddUniqueItem(Object);
}

void UGloamChallengeModeManager::PreLoadCheckpoint() {
  if (!mContext) return;
  // Set before Stop, so that anything running while the machine shuts down already sees scoring as
  // stopped. The challenge is then dropped without Finish or a recap.
  mContext->mScoringStopped = 1;
  if (mStateMachine) {
    mStateMachine->Stop(TRUE);
    DestroyChallenge();
  }
}
