#include "GloamUIMainMenu.h"

#include "GloamEngine.h"
#include "GloamInputManager.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUIComponentManager.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnURL.h"

IMPLEMENT_STRUCT(FGloamMainMenuEntry, GloamGame) {
  PROPERTY(Category);
  PROPERTY(Name);
  PROPERTY(Label);
}

IMPLEMENT_STRUCT(FGloamMainMenuCategory, GloamGame) {
  PROPERTY(Name);
  PROPERTY(Label);
  PROPERTY(Entries);
}

IMPLEMENT_CLASS(UGloamUIMainMenu) {
  CONFIG(UI);
  PROPERTY(mMapName);
  PROPERTY(mDefaultCategory, CPF_Config);
  PROPERTY(mCategories, CPF_Config);
  PROPERTY(mEntries, CPF_Config);
  PROPERTY_INT(mMenuFlags);
  PROPERTY(mInfocastKind);
  PROPERTY(mInfocastClip);
  PROPERTY(mMessageClip);
  PROPERTY(mMessageStartX);
  PROPERTY(mMessageEndX);
  PROPERTY(mMessages);
  PROPERTY(mMessageIndex);
  PROPERTY(mCurrentMessage);
}

namespace {

const TCHAR* const InfocastNoticeKeys[] = {
    nullptr,
    TEXT("Infocast_DefaultMessage_NotSignedIn_STEAM"),
    TEXT("Infocast_DefaultMessage_ServerNotInitialized"),
    TEXT("Infocast_DefaultMessage_ServerError"),
    TEXT("Infocast_DefaultMessage_NetworkError"),
};

UGloamEngine* GetGloamEngine() { return Cast<UGloamEngine>(GEngine); }

}  // namespace

void UGloamUIMainMenu::Initialize(UGloamUITweenableMoviePlayer* _MoviePlayer) {
  Super::Initialize(_MoviePlayer);
  if (UPlatformManager* Platform = UPlatformManager::Get()) Platform->ClearSessionFlag();
}

void UGloamUIMainMenu::Shutdown() {
  ShowInfocastClips(FALSE);
  mMenuFlags &= ~bInfocastVisible;
  if (mMessageClip) mMessageClip->SetDisplayX(mMessageStartX);
  mMessageEndX = 0.f;
  mMessageIndex = 0;
  mMessages.Empty();
  mMenuFlags &= ~bInfocastResolved;
  mInfocastKind = IK_None;
  mInfocastClip = mMessageClip = nullptr;
  if (UGloamEngine* Engine = GetGloamEngine()) Engine->SetMainMenuActive(FALSE);
  Super::Shutdown();
}

void UGloamUIMainMenu::Tick(FLOAT DeltaTime) {
  // Its own movie player, which the UI component manager does not tick.
  UGloamUITweenableMoviePlayer* Movie = mMoviePlayer;
  const UGloamUIComponentManager* Manager = GetUIComponentManager();
  if (Movie && !(Manager && Manager->TweenMovies.ContainsItem(Movie))) Movie->TickMovie(DeltaTime);
  Super::Tick(DeltaTime);
  const AGloamPlayerController* Player = Cast<AGloamPlayerController>(mPlayerController);
  UGloamInputManager* Input = Player ? Player->mInputManager : nullptr;
  if (!(mMenuFlags & bShowHiddenMaps) && Input && Input->IsInputActionPressed(FName(TEXT("MainMenu_ShowHiddenMaps"))))
    mMenuFlags |= bShowHiddenMaps;
  if (!(mMenuFlags & bInfocastVisible)) return;
  ScrollInfocast(DeltaTime);
  if (IsLanguageChanged() && (mMenuFlags & bInfocastResolved)) {
    mMenuFlags &= ~bInfocastResolved;
    if (UGloamUIComponentManager* UI = GetUIComponentManager()) UI->mbLanguageChanged = 0;
  }
  // Asked every frame until the service answers.
  if (!(mMenuFlags & bInfocastResolved)) CheckInfocastService();
}

void UGloamUIMainMenu::OnMovieLoaded(UBOOL _bShowBackground) {
  mInfocastClip = mRootClip ? mRootClip->GetObject(TEXT("infocast_mc")) : nullptr;
  mMessageClip = mInfocastClip ? mInfocastClip->GetObject(TEXT("messageTxt_mc")) : nullptr;
  if (mMessageClip) mMessageStartX = mMessageClip->GetDisplayX();
  ShowInfocastClips(FALSE);
  BuildCategories();
  if (UGloamEngine* Engine = GetGloamEngine()) Engine->SetMainMenuActive(TRUE);
  Super::OnMovieLoaded(_bShowBackground);
}

void UGloamUIMainMenu::OpenInitialScreens() {
  const UGloamUIMenuLevelComponent* Component = Cast<UGloamUIMenuLevelComponent>(GetOuter());
  if (Component && Component->InitInfo && Component->InitInfo->Entries.Num() > 0) {
    Super::OpenInitialScreens();
    return;
  }
  UPlatformManager* Platform = UPlatformManager::Get();
  if (Platform && Platform->IsReady() && Platform->HasActiveUser()) {
    PushScreenOfClass(UGloamUIMainMenuMainScreen::StaticClass(), TRUE, nullptr);
    return;
  }
  if (Platform) Platform->BindController(0);
  PushScreenOfClass(UGloamUIMainMenuAutosaveScreen::StaticClass(), TRUE, nullptr);
}

UAkEvent* UGloamUIMainMenu::GetMenuSound(INT Kind) const {
  if (mMenuSoundSet && mSoundSet && (Kind == 6 || Kind == 34)) {
    UAkEvent* Sound = Kind == 6 ? mSoundSet->GetMenuSound(Kind) : mMenuSoundSet->GetMenuSound(Kind);
    if (Sound) return Sound;
  }
  return Super::GetMenuSound(Kind);
}

void UGloamUIMainMenu::OpenStoredMap(INT LoadKind, const FString& LoadingScreenName, INT DifficultyIndex,
                                     INT CustomHardestIndex) {
  OpenMap(mMapName, LoadKind, LoadingScreenName, DifficultyIndex, CustomHardestIndex, -1);
}

void UGloamUIMainMenu::OpenChallengeMap(const FString& MapName, const FString& LoadingScreenName,
                                        INT ChallengeModeIndex) {
  if (UPlatformManager* Platform = UPlatformManager::Get()) Platform->RequestRefresh();
  OpenMap(MapName, MAPLOAD_Plain, LoadingScreenName, -1, -1, ChallengeModeIndex);
}

FString UGloamUIMainMenu::BuildOpenMapURL(const FString& MapName, INT LoadKind, const FString& LoadingScreenName,
                                          INT DifficultyIndex, INT CustomHardestIndex, INT ChallengeModeIndex) {
  if (MapName.IsEmpty()) return FString();
  // The names come from content and saves: one holding '?' would add launch options of its own.
  if (!FURL::IsSafeURLValue(*MapName) || !FURL::IsSafeURLValue(*LoadingScreenName)) {
    warnf(TEXT("The main menu does not open map '%s' (loading screen '%s'): the name holds URL separators"),
          *MapName, *LoadingScreenName);
    return FString();
  }
  FString URL = FString::Printf(TEXT("open %s?QUIET"), *MapName);
  switch (LoadKind) {
  case MAPLOAD_Checkpoint: URL += TEXT("?loadcheckpoint?FromMainMenu"); break;
  case MAPLOAD_Chapter: URL += TEXT("?loadchapter"); break;
  case MAPLOAD_Instant: URL += TEXT("?loadinstant"); break;
  case MAPLOAD_Regular: URL += TEXT("?loadregular"); break;
  case MAPLOAD_Bbq: URL += TEXT("?loadbbq"); break;
  default: break;
  }
  if (DifficultyIndex != -1) {
    URL += FString::Printf(TEXT("?difficultyindex=%d"), DifficultyIndex);
    if (CustomHardestIndex != -1) URL += FString::Printf(TEXT("?customhardest=%d"), CustomHardestIndex);
  }
  if (!LoadingScreenName.IsEmpty()) URL += FString::Printf(TEXT("?loadingScreenName=%s"), *LoadingScreenName);
  if (ChallengeModeIndex != -1) URL += FString::Printf(TEXT("?cm=%d"), ChallengeModeIndex);
  return URL;
}

void UGloamUIMainMenu::OpenMap(const FString& MapName, INT LoadKind, const FString& LoadingScreenName,
                               INT DifficultyIndex, INT CustomHardestIndex, INT ChallengeModeIndex) {
  const FString URL =
      BuildOpenMapURL(MapName, LoadKind, LoadingScreenName, DifficultyIndex, CustomHardestIndex, ChallengeModeIndex);
  if (URL.IsEmpty()) return;
  if (ChallengeModeIndex != -1) PlayMenuSound(MENUSOUND_ChallengeStart, TRUE);
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  if (UGloamUIMainMenuComponent* Component =
          Manager ? Manager->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu) : nullptr)
    Component->SetPendingURL(URL);
  RequestClose();
  if (UPlatformManager* Platform = UPlatformManager::Get()) Platform->NewSessionId();
}

void UGloamUIMainMenu::ShowInfocastClips(UBOOL bShow) {
  if (mInfocastClip) mInfocastClip->SetVisible(bShow);
  if (mMessageClip) mMessageClip->SetVisible(bShow);
}

void UGloamUIMainMenu::HideInfocast() {
  ShowInfocastClips(FALSE);
  mMenuFlags &= ~bInfocastVisible;
}

UBOOL UGloamUIMainMenu::CheckInfocastService() {
  UPlatformManager* Platform = UPlatformManager::Get();
  IPlatformOnlineService* Online = Platform ? Platform->GetOnlinePlayer() : nullptr;
  INT Kind = IK_NetworkError;
  const UBOOL bPlatformAvailable = Platform && (Platform->mFlags & UPlatformManager::FLAG_Initialized);
  if (Online && bPlatformAvailable && Platform->HasActiveUser()) {
    if (!Platform->IsLoggedIn()) {
      mMenuFlags |= bInfocastResolved;
      HideInfocast();
      return FALSE;
    }
    switch (Online->CheckServiceState(ONLINESERVICE_DailyMessages)) {
    case -1: Kind = IK_ServerError; break;
    case 0: Kind = IK_ServerNotInitialized; break;
    case 1: {
      mMenuFlags |= bInfocastResolved;
      TArray<FString> Messages;
      Online->GetDailyMessages(Messages);
      ShowInfocastNotice(Messages.Num() == 0 ? IK_NotSignedIn : IK_Messages);
      mMessages = Messages;
      return TRUE;
    }
    default: return TRUE;  // pending: asked again next frame
    }
  } else {
    Kind = bPlatformAvailable ? IK_NotSignedIn : IK_NetworkError;
  }
  ShowInfocastNotice(Kind);
  return TRUE;
}

void UGloamUIMainMenu::RefreshInfocast() {
  const UBOOL bShow = CheckInfocastService();
  NextInfocastMessage();
  if (!bShow) return;
  ShowInfocastClips(TRUE);
  mMenuFlags |= bInfocastVisible;
}

void UGloamUIMainMenu::ShowInfocastNotice(INT Kind) {
  if (Kind == mInfocastKind && !IsLanguageChanged()) return;
  mInfocastKind = Kind;
  if (Kind >= IK_NotSignedIn && Kind <= IK_NetworkError) mCurrentMessage = Translate(InfocastNoticeKeys[Kind]);
}

void UGloamUIMainMenu::NextInfocastMessage() {
  FString Text = mCurrentMessage;
  if (mInfocastKind == IK_Messages) {
    // A ready service with no message shows the sign-in notice instead, so the list is not empty
    // here; guard the modulo all the same.
    if (mMessages.Num() > 0) {
      mMessageIndex = (mMessageIndex + 1) % mMessages.Num();
      Text = mMessages(mMessageIndex);
    } else {
      Text = FString();
    }
  }
  if (!mMessageClip) return;
  mMessageClip->SetDisplayX(mMessageStartX);
  mMessageEndX = 0.f;
  mMessageClip->SetText(Text);
}

void UGloamUIMainMenu::ScrollInfocast(FLOAT DeltaTime) {
  if (!mMessageClip) return;
  if (mMessageEndX == 0.f) mMessageEndX = -mMessageClip->GetFloat(TEXT("width"));
  const FLOAT X = mMessageClip->GetDisplayX();
  if (X > mMessageEndX) mMessageClip->SetDisplayX(X - DeltaTime * InfocastScrollSpeed);
  else NextInfocastMessage();
}

FGloamMainMenuCategory* UGloamUIMainMenu::FindCategory(const FString& Name) {
  for (FGloamMainMenuCategory& Category : mCategories)
    if (Category.Name == Name) return &Category;  // FString compares without regard to case
  return nullptr;
}

void UGloamUIMainMenu::BuildCategories() {
  if (mCategories.Num() == 0) mMenuFlags |= bSingleCategory;
  if (mCategories.Num() == 1 && mCategories(0).Name == mDefaultCategory) mMenuFlags |= bSingleCategory;
  FGloamMainMenuCategory Uncategorized;
  Uncategorized.Name = TEXT("Uncategorized");
  Uncategorized.Label = TEXT("Uncategorized");
  mCategories.AddItem(Uncategorized);
  for (const FGloamMainMenuEntry& Entry : mEntries) {
    FGloamMainMenuCategory* Category = FindCategory(Entry.Category);
    // Found by index: adding to one category never moves the list.
    if (!Category) Category = &mCategories(mCategories.Num() - 1);
    Category->Entries.AddItem(Entry);
  }
  for (INT Index = mCategories.Num() - 1; Index >= 0; --Index)
    if (mCategories(Index).Entries.Num() == 0) mCategories.Remove(Index);
}

UBOOL UGloamUIMainMenu::IsLanguageChanged() const {
  const UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager && Manager->mbLanguageChanged;
}

IMPLEMENT_CLASS(UGloamUIMainMenuMainScreen) {}

// The front end's screens are symbols of the main menu's own movie.
UGloamUIMainMenuMainScreen::UGloamUIMainMenuMainScreen() {
  ScreenFlags = SCREEN_EmbeddedSymbol;
  SymbolName = TEXT("MainMenuMainScreen");
}

void UGloamUIMainMenuMainScreen::ShowAnimated() {
  Super::ShowAnimated();
  if (UGloamUIMainMenu* MainMenu = Cast<UGloamUIMainMenu>(Menu)) MainMenu->RefreshInfocast();
}

IMPLEMENT_CLASS(UGloamUIMainMenuAutosaveScreen) {}

UGloamUIMainMenuAutosaveScreen::UGloamUIMainMenuAutosaveScreen() {
  ScreenFlags = SCREEN_EmbeddedSymbol;
  SymbolName = TEXT("MainMenuAutosaveScreen");
}

void UGloamUIMainMenuAutosaveScreen::Continue() {
  // The notice gives way to the main screen (the pop resets this screen: the menu is kept here).
  UGloamUIMenu* const OwnMenu = Menu;
  if (!OwnMenu || !OwnMenu->PopScreen()) return;
  OwnMenu->PushScreenOfClass(UGloamUIMainMenuMainScreen::StaticClass(), TRUE, nullptr);
}
