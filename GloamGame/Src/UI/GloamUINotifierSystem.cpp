/*
 * Queues notifications and plays them as movie clips. Pick-up entries go to their clip straight
 * away, without waiting for one another, while menu entries stand in line and only the head of
 * their queue plays. The movie calls back at the end of a clip's intro and outro; the clip itself
 * leads back to its entry, and the outro's end removes that entry, starts the next menu one and
 * unloads sub-movies no longer needed. A missing container pauses the menu queue until
 * OnContentLoaded resumes it. Activating a menu entry's hyperlink opens the journal at matching
 * screens.
 */
#include "GloamUINotifierSystem.h"

#include "AkSoundAssets.h"
#include "GFxMovie.h"
#include "GloamActionMapManager.h"
#include "GloamAudioComponent.h"
#include "GloamAudioDevice.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInteractionComponent.h"
#include "GloamNames.h"
#include "GloamObjective.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUIHyperlinkManager.h"
#include "GloamUIMenuLevelComponent.h"
#include "GloamUITweenableMoviePlayer.h"
#include "HUD/GloamUIHUD.h"
#include "HUD/GloamUIScreenPositioningManager.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"
#include "UnOutputDevice.h"
#include "Menus/GloamUIMenuInfo.h"

IMPLEMENT_CLASS(UGloamUINotifierSystem) {
  CONFIG(UI);
  PROPERTY(PickupNotifiersClip, CPF_Transient);
  PROPERTY(MenuNotifiersClip, CPF_Transient);
  PROPERTY(FocusPointNotifiersClip, CPF_Transient);
  PROPERTY(AudioSettings, CPF_Config);
  PROPERTY(PickupSound, CPF_Transient);
  NATIVE(OnHyperlinkActivated);
  NATIVE(OnIntroFinished);
  NATIVE(OnOutroFinished);
}

namespace {

constexpr BYTE NotifierLockLevel = 5;

// These names serve both to load and unload the sub-movies and to identify a container:
// GetContainer compares the pointers, not the text, so a name must come from these constants.
const TCHAR* const PickupContainer = TEXT("PickupNotifiers_mc");
const TCHAR* const MenuContainer = TEXT("MenuNotifiers_mc");
const TCHAR* const FocusPointContainer = TEXT("FocusPointNotifiers_mc");

// The movie's intro and outro callbacks of one clip: the clip itself is what the notifier looks
// its entry up by.
class FNotifierClipCallback : public IGFxFunction {
public:
  FNotifierClipCallback(UGloamUINotifierSystem* _Notifier, UGFxObject* _Clip, UBOOL _bIntro)
      : mNotifier(_Notifier), mNotifierIndex(_Notifier->GetIndex()), mClip(_Clip), mbIntro(_bIntro) {}

  FGFxValue Call(FGFxDisplayObject& /*This*/, const std::vector<FGFxValue>& /*Args*/) override {
    // The movie can call after the notifier is gone, so the pointer is first compared with what
    // the object table now holds at its index. Only when they match may IsPendingKill read through
    // it, so the order of the two tests matters.
    if (UObject::GetIndexedObject(mNotifierIndex) != mNotifier || mNotifier->IsPendingKill()) return FGFxValue();
    if (mbIntro)
      mNotifier->OnIntroFinished(mClip);
    else
      mNotifier->OnOutroFinished(mClip);
    return FGFxValue();
  }

private:
  UGloamUINotifierSystem* mNotifier;
  INT mNotifierIndex;
  UGFxObject* mClip;
  UBOOL mbIntro;
};

UBOOL IsChallengeMode() {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  return Game && Game->IsChallengeModeGame();
}

// A collection item taken while the hero picks a lock goes unannounced.
UBOOL IsHeroUnlocking() {
  static const FName Unlock(TEXT("Unlock"));
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  return Hero && Hero->mInteractionComponent && Hero->mInteractionComponent->mActionName == Unlock;
}

UGloamUIHyperlinkManager* GetHyperlinks() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  AGloamUIHUD* HUD = Manager ? Manager->GetHUD() : nullptr;
  return HUD ? HUD->HyperlinkManager : nullptr;
}

UGloamUIScreenPositioningManager* GetPositioning() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  UGloamUITweenableMoviePlayer* Movie = Manager ? Manager->GetHUDMovie() : nullptr;
  return Movie ? Movie->PositioningManager : nullptr;
}

}  // namespace

// The ranges rest on the kinds' numeric values, so inserting or renumbering a kind can move it to
// the other queue. A kind accepted by neither this test nor IsMenuNotifierKind is dropped by
// AddNotification.
UBOOL IsPickupNotifierKind(INT _Kind) { return (_Kind >= 0 && _Kind <= 3) || _Kind == NOTIFIER_MissionLoot; }

UBOOL IsMenuNotifierKind(INT _Kind) { return _Kind == NOTIFIER_SpecialLoot || (_Kind >= 7 && _Kind <= 11); }

const TCHAR* GetNotifierSymbol(INT _Kind) {
  switch (_Kind) {
    case NOTIFIER_ConsumablePickup: return TEXT("ConsumablePickup");
    case NOTIFIER_CommonPickup: return TEXT("CommonPickup");
    case NOTIFIER_UncommonPickup: return TEXT("UncommonPickup");
    case NOTIFIER_RarePickup: return TEXT("RarePickup");
    case NOTIFIER_SpecialLoot: return TEXT("SpecialLoot");
    case NOTIFIER_MissionLoot: return TEXT("MissionLoot");
    case NOTIFIER_HintDocument:
    case NOTIFIER_Document:
    case NOTIFIER_NewMapData:
    case NOTIFIER_NewJobs: return TEXT("MenuNotifier_mc");
    case NOTIFIER_FocusPoints: return TEXT("FocusPointNotifier");
    default: return nullptr;
  }
}

const TCHAR* GetNotifierContainerName(INT _Kind) {
  // A special loot waits in the menu queue but is drawn in the pick-up container. It also passes
  // IsMenuNotifierKind, so it must be caught before that test.
  if (IsPickupNotifierKind(_Kind) || _Kind == NOTIFIER_SpecialLoot) return PickupContainer;
  if (_Kind == NOTIFIER_FocusPoints) return FocusPointContainer;
  if (IsMenuNotifierKind(_Kind)) return MenuContainer;
  return nullptr;
}

FString NotifierGuidText(const FGuid& _Guid) {
  // Gives 32 hexadecimal digits without separators: the parts 1, 2, 3, 4 become
  // 00000001000000020000000300000004. It names the clip when it is attached, and Clean removes the
  // clip by the same text.
  return FString::Printf(TEXT("%08X%08X%08X%08X"), _Guid.A, _Guid.B, _Guid.C, _Guid.D);
}

UGloamUINotifierSystem* GetNotifierSystem() { return GetHUDComponent<UGloamUINotifierSystem>(GLOAMUI_Notifier); }

UGFxObject* UGloamUINotifierSystem::GetContainer(INT _Kind) const {
  const TCHAR* Name = GetNotifierContainerName(_Kind);
  if (Name == PickupContainer) return PickupNotifiersClip;
  if (Name == FocusPointContainer) return FocusPointNotifiersClip;
  if (Name == MenuContainer) return MenuNotifiersClip;
  return nullptr;
}

void UGloamUINotifierSystem::AddNotification(INT _Kind, const FUIDataMap& _Data, const FVector& _Location, UObject* _Context) {
  // While hidden, a new notification is dropped and not kept for later.
  if (VisibilityState == UIVISIBILITY_Hidden) return;
  FNotifierEntry Entry;
  Entry.Kind = (BYTE)_Kind;
  Entry.Id = appCreateGuid();
  Entry.Data = _Data;
  Entry.Context = _Context;
  Entry.Location = _Location;
  if (IsPickupNotifierKind(_Kind)) {
    const INT Index = PickupQueue.AddItem(Entry);
    // The stored element is passed, not the local copy, because the clip and position id written
    // by the call must land in the queue, where the outro and Clean look for them.
    ShowPickupNotification(PickupQueue(Index));
  } else if (IsMenuNotifierKind(_Kind)) {
    MenuQueue.AddItem(Entry);
    ShowNextMenuNotification();
  }
}

void UGloamUINotifierSystem::ShowPickupNotification(FNotifierEntry& _Entry) {
  UGFxObject* Clip = CreateNotificationClip(_Entry.Kind, NotifierGuidText(_Entry.Id), PickupNotifiersClip);
  if (!Clip) return;
  _Entry.Clip = Clip;
  if (UGFxObject* Data = CreateUIDataObject(_Entry.Data, Clip->mMoviePlayer)) Clip->SetObject(TEXT("data"), Data);
  if (UGloamUIScreenPositioningManager* Positioning = GetPositioning())
    _Entry.PositionId = Positioning->AddElement(Clip, _Entry.Location, 0, 0.f, FVector2D(0.f, 0.f));
  _Entry.bSoundStarted = 1;
  if (PickupSound) PickupSound->Play();
}

void UGloamUINotifierSystem::ShowNextMenuNotification() {
  while (VisibilityState != UIVISIBILITY_Hidden && MenuQueue.Num() > 0) {
    FNotifierEntry& Head = MenuQueue(0);
    // A head already in its intro or shown blocks the line, so this can be called at any time
    // without starting a second one.
    if (Head.State != FNotifierEntry::STATE_Queued) return;
    if (Head.Kind == NOTIFIER_SpecialLoot && IsHeroUnlocking()) {
      ReleaseNotificationEntry(Head);
      MenuQueue.Remove(0);
      continue;
    }
    LoadSubMovieByName(FName(GetNotifierContainerName(Head.Kind)));
    UGFxObject* Container = GetContainer(Head.Kind);
    // The load may not have finished yet. The head stays queued, and OnContentLoaded calls again
    // once the container is there.
    if (!Container) return;
    Head.State = FNotifierEntry::STATE_Intro;
    if (!IsChallengeMode()) {
      if (UGloamUIHyperlinkManager* Links = GetHyperlinks()) Head.HyperlinkId = Links->AddHyperlink(FName(NAME_JournalMenu_OpenOnly), this);
    }
    Head.bSoundStarted = 0;
    Head.Clip = CreateNotificationClip(Head.Kind, NotifierGuidText(Head.Id), Container);
    if (Head.Clip && Head.Data.Num() > 0) {
      if (UGFxObject* Data = CreateUIDataObject(Head.Data, Head.Clip->mMoviePlayer)) Head.Clip->SetObject(TEXT("data"), Data);
    }
    if (AudioSettings) PostAudioEvent(Head.Kind == NOTIFIER_FocusPoints ? AudioSettings->FocusPointNotifierSound : AudioSettings->MenuNotifierSound);
    return;
  }
}

void UGloamUINotifierSystem::PostAudioEvent(UAkEvent* _Event) const {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AActor* Source = Player && Player->Pawn ? static_cast<AActor*>(Player->Pawn) : static_cast<AActor*>(Player);
  if (_Event && Source) UGloamAudioDevice::PostSoundEvent(Source, _Event, FName());
}

UGFxObject* UGloamUINotifierSystem::CreateNotificationClip(INT _Kind, const FString& _InstanceName, UGFxObject* _Container) {
  const TCHAR* Symbol = GetNotifierSymbol(_Kind);
  if (!_Container || !Symbol) return nullptr;
  UGFxObject* Clip = _Container->AttachMovie(Symbol, _InstanceName, -1, UGFxObject::StaticClass());
  if (!Clip) return nullptr;
  // FindQueueOfClip reads this value back to choose the queue, so it has to be set for the two
  // callbacks below to reach the entry.
  Clip->SetInt(TEXT("type"), _Kind);
  Clip->SetNativeFunction(TEXT("onIntroFinished_CPP"), std::make_shared<FNotifierClipCallback>(this, Clip, TRUE));
  Clip->SetNativeFunction(TEXT("onOutroFinished_CPP"), std::make_shared<FNotifierClipCallback>(this, Clip, FALSE));
  return Clip;
}

TArray<FNotifierEntry>* UGloamUINotifierSystem::FindQueueOfClip(UGFxObject* _Clip, INT& _OutIndex) {
  _OutIndex = INDEX_NONE;
  if (!_Clip) return nullptr;
  const INT Kind = (INT)_Clip->GetFloat(TEXT("type"));
  if (Kind < 0) return nullptr;
  TArray<FNotifierEntry>* Queue = IsPickupNotifierKind(Kind) ? &PickupQueue : IsMenuNotifierKind(Kind) ? &MenuQueue : nullptr;
  if (!Queue) return nullptr;
  // Matching by pointer means a released entry, whose clip is null, is no longer found, and a late
  // callback for it is ignored.
  for (INT Index = 0; Index < Queue->Num(); ++Index)
    if ((*Queue)(Index).Clip == _Clip) {
      _OutIndex = Index;
      return Queue;
    }
  return nullptr;
}

void UGloamUINotifierSystem::OnIntroFinished(UGFxObject* _Clip) {
  INT Index = INDEX_NONE;
  if (TArray<FNotifierEntry>* Queue = FindQueueOfClip(_Clip, Index)) (*Queue)(Index).State = FNotifierEntry::STATE_Shown;
}

void UGloamUINotifierSystem::OnOutroFinished(UGFxObject* _Clip) {
  INT Index = INDEX_NONE;
  TArray<FNotifierEntry>* Queue = FindQueueOfClip(_Clip, Index);
  if (!Queue) return;
  if (Queue == &PickupQueue) {
    // The pick-ups share one sound, which may stop only with the last of them: with two queued,
    // the first outro sees a count of 2 and lets it play on, the second sees 1 and stops it.
    if (PickupQueue(Index).bSoundStarted && PickupQueue.Num() == 1 && PickupSound) PickupSound->Stop();
    // Released before removal, as the position and link ids live in the entry and would be lost
    // with it.
    ReleaseNotificationEntry(PickupQueue(Index));
    PickupQueue.Remove(Index);
  } else {
    ReleaseNotificationEntry(MenuQueue(Index));
    MenuQueue.Remove(Index);
    if (MenuQueue.Num() > 0) {
      ShowNextMenuNotification();
    } else {
      UnloadSubMovieByName(FName(MenuContainer));
      UnloadSubMovieByName(FName(FocusPointContainer));
    }
  }
  // The pick-up container waits for both queues, since special loots from the menu queue are drawn
  // in it too. With no pick-ups but one special loot left, it stays loaded.
  if (PickupQueue.Num() == 0 && MenuQueue.Num() == 0) UnloadSubMovieByName(FName(PickupContainer));
}

void UGloamUINotifierSystem::ReleaseNotificationEntry(FNotifierEntry& _Entry) {
  _Entry.Clip = nullptr;
  _Entry.Context = nullptr;
  _Entry.Data.Empty();
  // An id of -1 means there is nothing to remove, and setting it again after removal makes a
  // second release harmless. The clip isn't taken out of its container here; Clean does that
  // itself before releasing.
  if (_Entry.PositionId != -1) {
    if (UGloamUIScreenPositioningManager* Positioning = GetPositioning()) Positioning->RemoveElement(_Entry.PositionId);
    _Entry.PositionId = -1;
  }
  if (_Entry.HyperlinkId != -1) {
    if (UGloamUIHyperlinkManager* Links = GetHyperlinks()) Links->RemoveHyperlink(_Entry.HyperlinkId);
    _Entry.HyperlinkId = -1;
  }
}

void UGloamUINotifierSystem::Update(FLOAT /*_DeltaTime*/) {
  if (VisibilityState != UIVISIBILITY_Shown || !PickupNotifiersClip || MenuQueue.Num() == 0) return;
  FNotifierEntry& Head = MenuQueue(0);
  // Only a special loot that heads the queue and has finished its intro can be cleared; during the
  // intro the action has no effect here.
  if (Head.Kind != NOTIFIER_SpecialLoot || Head.State != FNotifierEntry::STATE_Shown || !Head.Clip) return;
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  UGloamActionMapManager* Actions = Player ? Player->mActionMapManager : nullptr;
  if (!Actions || !Actions->IsActionRequested(FName(NAME_ClearNotifier))) return;
  Head.Clip->SetVisible(TRUE);
  Head.Clip->Invoke(TEXT("skip"));
}

void UGloamUINotifierSystem::SkipSpecialLootNotification() {
  if (VisibilityState != UIVISIBILITY_Shown || !PickupNotifiersClip || MenuQueue.Num() == 0) return;
  FNotifierEntry& Head = MenuQueue(0);
  if (Head.Kind != NOTIFIER_SpecialLoot || Head.State != FNotifierEntry::STATE_Shown || !Head.Clip) return;
  // The clip is hidden before it skips, whereas Update keeps it visible. In both cases the entry
  // stays at the head, and it is OnOutroFinished that removes it and starts the next.
  Head.Clip->SetVisible(FALSE);
  Head.Clip->Invoke(TEXT("skip"));
}

void UGloamUINotifierSystem::OnHyperlinkActivated(INT _HyperlinkId) {
  for (TArray<FNotifierEntry>* Queue : {&MenuQueue, &PickupQueue}) {
    for (INT Index = 0; Index < Queue->Num(); ++Index) {
      FNotifierEntry& Entry = (*Queue)(Index);
      if (Entry.HyperlinkId != _HyperlinkId) continue;
      if (IsMenuNotifierKind(Entry.Kind)) OpenJournalForNotification(Entry);
      if (UGloamUIHyperlinkManager* Links = GetHyperlinks()) Links->RemoveHyperlink(_HyperlinkId);
      Entry.HyperlinkId = -1;
      return;
    }
  }
}

namespace {

struct FJournalPage {
  INT Tab;
  const TCHAR* Screens[3];
};

// The journal's screens by name (they are the journal's own classes); none that the game does not
// have.
void PushJournalScreen(UGloamUIMenuInitInfo* _Init, const TCHAR* _ClassName, UObject* _Data) {
  UClass* Class = FindObject<UClass>(ANY_PACKAGE, _ClassName);
  if (!Class || !_Init) return;
  FGloamUIScreenDescription Description;
  Description.ScreenClass = Class;
  Description.ScreenData = _Data;
  _Init->Entries.AddItem(Description);
}

}  // namespace

void UGloamUINotifierSystem::OpenJournalForNotification(FNotifierEntry& _Entry) {
  // Runs at the end for each kind, so the notification is skipped even when no journal opens.
  auto Dismiss = [&_Entry] {
    if (!_Entry.Clip) return;
    _Entry.Clip->SetVisible(FALSE);
    _Entry.Clip->Invoke(TEXT("skip"));
  };
  UGloamUIComponentManager* Manager = GetManager() ? GetManager() : GetUIComponentManager();
  auto* Journal = Manager ? Manager->GetComponent<UGloamUIMenuLevelComponent>(GLOAMUI_JournalMenu) : nullptr;
  INT Tab = 0;
  const TCHAR* Screens[3] = {nullptr, nullptr, nullptr};
  const TCHAR* DataClass = nullptr;
  // Each case lists the screens to stack after the journal's main screen, in order, and the tab
  // for that screen to select; kinds that set no tab keep 0.
  switch (_Entry.Kind) {
    case NOTIFIER_SpecialLoot:
      Tab = 3;
      Screens[0] = TEXT("GloamUIJournalMSLootCollectionScreen");
      Screens[1] = TEXT("GloamUIJournalLootScreen");
      DataClass = TEXT("GloamUICollectibleScreenData");
      break;
    case NOTIFIER_Document:
      Tab = 4;
      Screens[0] = TEXT("GloamUIJournalMSDocumentScreen");
      Screens[1] = TEXT("GloamUIJournalDocumentScreen");
      DataClass = TEXT("GloamUICollectibleScreenData");
      break;
    case NOTIFIER_NewMapData:
      Screens[0] = TEXT("GloamUIJournalBrowseMapScreen");
      DataClass = TEXT("GloamUIMapScreenData");
      break;
    case NOTIFIER_NewJobs:
      // Only the hub lists the jobs.
      if (GetPlayerWorldContext(GCurrentGameInfo) == 2) Screens[0] = TEXT("GloamUIJournalObjectiveListScreen");
      break;
    case NOTIFIER_FocusPoints:
      Tab = 2;
      Screens[0] = TEXT("GloamUIFocusUpgradesScreen");
      break;
    case NOTIFIER_HintDocument:
      // Without the objective the document belongs to the notification is only dismissed.
      if (FindObjectiveOwningDocument(_Entry.Context)) {
        // Next packs the names without a gap. In the hub the list, the objective and the hint fill
        // all three slots; elsewhere the objective and the hint take slots 0 and 1. Slot 0 must be
        // filled, because it decides whether the journal opens.
        INT Next = 0;
        if (GetPlayerWorldContext(GCurrentGameInfo) == 2) Screens[Next++] = TEXT("GloamUIJournalObjectiveListScreen");
        Screens[Next++] = TEXT("GloamUIJournalObjectiveScreen");
        Screens[Next] = TEXT("GloamUIJournalHintScreen");
      }
      break;
    default: GLog->Logf(TEXT("Journal Hyperlink Not Supported")); break;
  }
  if (Journal && Screens[0]) {
    UGloamUIMenuLevelComponent* Component = Journal;
    if (!Component->InitInfo) Component->InitInfo = ConstructObject<UGloamUIMenuInitInfo>(Component);
    // The init info is reused between openings, so the entries of the last one have to go before
    // new ones are added.
    Component->InitInfo->ClearEntries();
    auto* MainData = ConstructObject<UGloamUIMenuScreenData>(Component);
    MainData->SelectedIndex = Tab;
    UObject* ScreenData = nullptr;
    // One data object serves the screens after the main one; without a data class, or if the class
    // isn't found, they get null.
    if (DataClass)
      if (UClass* Class = FindObject<UClass>(ANY_PACKAGE, DataClass)) ScreenData = StaticConstructObject(Class, Component);
    PushJournalScreen(Component->InitInfo, TEXT("GloamUIJournalMenuMainScreen"), MainData);
    for (const TCHAR* Screen : Screens)
      if (Screen) PushJournalScreen(Component->InitInfo, Screen, ScreenData);
    // The entries must be complete by now. A special loot has the main screen with tab 3, then the
    // loot collection screen, then the loot screen.
    Component->OpenMenu();
  }
  Dismiss();
}

UBOOL UGloamUINotifierSystem::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  const FString Name = _MovieName.ToString();
  if (Name == PickupContainer) {
    PickupNotifiersClip = _Content;
    if (!PickupSound) {
      PickupSound = ConstructObject<UGloamAudioComponent>(this);
      if (AudioSettings) {
        PickupSound->PlayEvent = AudioSettings->PickupNotifierPlayEvent;
        PickupSound->StopEvent = AudioSettings->PickupNotifierStopEvent;
      }
      // Every pick-up plays the event again.
      PickupSound->bIgnorePlayWhilePlaying = 0;
    }
  } else if (Name == MenuContainer) {
    MenuNotifiersClip = _Content;
  } else if (Name == FocusPointContainer) {
    FocusPointNotifiersClip = _Content;
  } else {
    return FALSE;
  }
  if (IsReady()) {
    // OnShow comes first because it sets the visibility to shown; while that is hidden,
    // ShowNextMenuNotification does nothing.
    OnShow();
    ShowNextMenuNotification();
  }
  return TRUE;
}

void UGloamUINotifierSystem::OnSubMovieUnloaded(FName _MovieName) {
  const FString Name = _MovieName.ToString();
  // Clearing the pointers keeps the menu queue from attaching clips to an unloaded container; its
  // head waits for the next load.
  if (Name == PickupContainer) PickupNotifiersClip = nullptr;
  else if (Name == MenuContainer) MenuNotifiersClip = nullptr;
  else if (Name == FocusPointContainer) FocusPointNotifiersClip = nullptr;
}

void UGloamUINotifierSystem::OnShow() {
  for (UGFxObject* Container : {PickupNotifiersClip, MenuNotifiersClip, FocusPointNotifiersClip})
    if (Container) Container->SetVisible(TRUE);
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  UGloamActionMapManager* Actions = Player ? Player->mActionMapManager : nullptr;
  // Only a locked group is unlocked, as OnShow also runs after a container load, without an OnHide
  // before it.
  if (Actions && Actions->IsGroupLocked(FName(NAME_UI_Notifiers))) Actions->UnlockGroup(FName(NAME_UI_Notifiers), NotifierLockLevel);
  VisibilityState = UIVISIBILITY_Shown;
}

void UGloamUINotifierSystem::OnHide() {
  for (UGFxObject* Container : {PickupNotifiersClip, MenuNotifiersClip, FocusPointNotifiersClip})
    if (Container) Container->SetVisible(FALSE);
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (UGloamActionMapManager* Actions = Player ? Player->mActionMapManager : nullptr) Actions->LockGroup(FName(NAME_UI_Notifiers), NotifierLockLevel);
  // The queues are left alone: entries already in them wait, while AddNotification turns new ones
  // away.
  VisibilityState = UIVISIBILITY_Hidden;
}

void UGloamUINotifierSystem::OnUIStateChanged(BYTE _State) {
  if (_State == 2 && VisibilityState == UIVISIBILITY_Shown) ShowNextMenuNotification();
  Super::OnUIStateChanged(_State);
}

void UGloamUINotifierSystem::Clean() {
  for (FNotifierEntry& Entry : PickupQueue) {
    // The child is removed while the entry still has its clip, since the release that follows
    // clears it.
    if (PickupNotifiersClip && Entry.Clip) PickupNotifiersClip->RemoveChild(NotifierGuidText(Entry.Id));
    ReleaseNotificationEntry(Entry);
  }
  PickupQueue.Empty();
  for (FNotifierEntry& Entry : MenuQueue) {
    UGFxObject* Container = GetContainer(Entry.Kind);
    if (Container && Entry.Clip) Container->RemoveChild(NotifierGuidText(Entry.Id));
    ReleaseNotificationEntry(Entry);
  }
  MenuQueue.Empty();
}

void UGloamUINotifierSystem::ResetHideCounters() {
  Super::ResetHideCounters();
  Clean();
}

void UGloamUINotifierSystem::ClearContent(UBOOL /*_bA*/, UBOOL /*_bB*/) { Clean(); }

void UGloamUINotifierSystem::BeginDestroy() {
  // Only the arrays are emptied, without calling the positioning or hyperlink managers: during
  // destruction other objects may already be gone.
  PickupQueue.Empty();
  MenuQueue.Empty();
  Super::BeginDestroy();
}

void UGloamUINotifierSystem::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const TArray<FNotifierEntry>* Queue : {&PickupQueue, &MenuQueue})
    for (const FNotifierEntry& Entry : *Queue) {
      // The queues aren't registered as properties, so the garbage collector learns of these
      // pointers here. Without this, a clip or context held only by an entry could be collected
      // while still in use.
      if (Entry.Clip) ObjectArray.AddItem(Entry.Clip);
      if (Entry.Context) ObjectArray.AddItem(Entry.Context);
    }
}
