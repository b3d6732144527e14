/*
 * Runs the two menu lists through which a challenge is started: first a map, then a type. Both
 * lists come from the catalogue in the challenge manager's default object, and an entry's place in
 * the list is its catalogue index. Confirming a map opens the type screen with that index in its
 * screen data; confirming a type looks up the configuration for the pair and passes its first
 * level to the main menu. Meanwhile the type screen asks for the player's score for the selected
 * type, and shows it when the answer arrives.
 */
#include "FrontEnd/GloamUIMainChallengeModeScreens.h"

#include "GloamChallengeModeManager.h"
#include "GloamEngine.h"
#include "GloamUIMainMenu.h"
#include "Kismet/GloamPlayerHighScores.h"
#include "Leaderboards/GloamUILeaderboardsMenu.h"
#include "Menus/GloamUIMenu.h"
#include "Menus/GloamUIMenuInfo.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnRandom.h"
#include "UnTexture.h"

IMPLEMENT_CLASS(UGloamUIMainChallengeModeMapScreen) {}

IMPLEMENT_CLASS(UGloamUIMainChallengeModeTypeScreen) {
  // Both hold state of the open screen only, so they are transient and are not saved.
  PROPERTY(PendingScoreIndex, CPF_Transient);
  PROPERTY(MapScreenData, CPF_Transient);
}

namespace {

const TArray<FChallengeCatalogueEntry>& NoEntries() {
  // The getters return references, so the empty list has to outlive the call.
  static const TArray<FChallengeCatalogueEntry> Empty;
  return Empty;
}

FString TexturePath(const FChallengeCatalogueEntry& _Entry) {
  return _Entry.Texture ? _Entry.Texture->GetPathName() : FString();
}

// The catalogue's entries as list options, in catalogue order.
void FillCatalogueOptions(UGloamUIMenuScreen* _Screen, const TArray<FChallengeCatalogueEntry>& _Entries,
                          UGFxObject* _DataProvider) {
  // The count is reset before the checks, so a screen without a provider or menu reports no
  // entries instead of an old number.
  _Screen->EntryCount = 0;
  if (!_DataProvider || !_Screen->Menu) return;
  for (const FChallengeCatalogueEntry& Entry : _Entries) {
    FGloamUIOption Option;
    Option.OptionId = -1;
    Option.Label = _Screen->LocalizeText(Entry.NameKey);
    Option.CurrentAction = TEXT("Menu_Confirm");
    // The count doubles as the next free index: the first entry goes to element 0 and length
    // becomes 1. No entry is skipped, which lets the click handlers use the movie's index directly
    // in the catalogue.
    _DataProvider->SetElement(_Screen->EntryCount++, FASValue::Object(_Screen->CreateOptionObject(Option)));
    _DataProvider->SetInt(TEXT("length"), _Screen->EntryCount);
  }
}

// The displayer's description of an entry; null without a movie to make it in.
UGFxObject* MakeDescription(UGloamUIMenuScreen* _Screen, const FChallengeCatalogueEntry& _Entry) {
  UGFxObject* Description = _Screen->Menu ? _Screen->Menu->CreateMovieObject(TEXT("Object")) : nullptr;
  if (!Description) return nullptr;
  Description->SetString(TEXT("localizedName"), _Screen->LocalizeText(_Entry.NameKey));
  Description->SetString(TEXT("desc"), _Screen->LocalizeText(_Entry.DescriptionKey));
  if (_Entry.Texture) Description->SetString(TEXT("textureName"), TexturePath(_Entry));
  return Description;
}

void SetDescriptionText(UGloamUIMenuScreen* _Screen, const TCHAR* _Key) {
  if (UGFxObject* Field = _Screen->GetScreenClip(TEXT("descTxt_mc"))) Field->SetText(_Screen->LocalizeText(_Key));
}

}  // namespace

// Reads the class default object, so no manager has to be running. The reference points into that
// object and is not a copy.
const TArray<FChallengeCatalogueEntry>& GetChallengeCatalogueMaps() {
  const UGloamChallengeModeManager* Manager = GetDefault<UGloamChallengeModeManager>();
  return Manager ? Manager->mChallengeMaps : NoEntries();
}

const TArray<FChallengeCatalogueEntry>& GetChallengeCatalogueTypes() {
  const UGloamChallengeModeManager* Manager = GetDefault<UGloamChallengeModeManager>();
  return Manager ? Manager->mChallengeTypes : NoEntries();
}

// -- The map list ------------------------------------------------------------------------------------

void UGloamUIMainChallengeModeMapScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("MainChallengeModeMapScreen"));
}

void UGloamUIMainChallengeModeMapScreen::BindClips() {
  Super::BindClips();
  // The movie turns the raw key into its title.
  if (ContentClip) ContentClip->SetString(TEXT("title"), TEXT("ChallengeMode_TypeScreen_Title"));
  SetDescriptionText(this, TEXT("ChallengeMode_MapScreen_Desc"));
}

void UGloamUIMainChallengeModeMapScreen::ClearMovieObjects() {
  // The pictures are content objects the package keeps: the descriptions' paths are all that goes.
  DisplayerData = nullptr;
  Super::ClearMovieObjects();
}

void UGloamUIMainChallengeModeMapScreen::OnListItemClick(UGFxObject* _Event) {
  if (!_Event) return;
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  const INT Index = (INT)_Event->GetFloat(TEXT("index"));
  // Only negative indices are stopped here. The type screen checks the index against the map list
  // before each use.
  if (Index < 0 || !ParentManager) return;
  auto* Data = ConstructObject<UGloamUIMenuScreenData>(this);
  // SelectedIndex carries the chosen map to the next screen, which reads it through GetMapIndex.
  Data->SelectedIndex = Index;
  // Refused while the owner's transition runs: the entry can be confirmed again.
  ParentManager->OpenScreen(UGloamUIMainChallengeModeTypeScreen::StaticClass(), TRUE, Data);
}

void UGloamUIMainChallengeModeMapScreen::FillDataProvider(UGFxObject* _DataProvider) {
  FillCatalogueOptions(this, GetChallengeCatalogueMaps(), _DataProvider);
}

UBOOL UGloamUIMainChallengeModeMapScreen::FillDisplayerData() {
  DisplayerData = nullptr;
  const TArray<FChallengeCatalogueEntry>& Maps = GetChallengeCatalogueMaps();
  if (!Maps.IsValidIndex(SelectedIndex)) return FALSE;
  DisplayerData = MakeDescription(this, Maps(SelectedIndex));
  // TRUE means that the selection is valid; DisplayerData can still be null when there is no movie
  // to create the object in.
  return TRUE;
}

// -- The type list -----------------------------------------------------------------------------------

void UGloamUIMainChallengeModeTypeScreen::SetScreenData(UObject* _ScreenData) {
  // The data's integer is the map, not a selection of this list: the list screen's reading of it
  // is not wanted.
  UseMainMenuSymbol(this, TEXT("MainChallengeModeTypeScreen"));
  // Data of another class is logged and null is passed over quietly; in both cases MapScreenData
  // keeps its value.
  if (auto* Data = Cast<UGloamUIMenuScreenData>(_ScreenData)) {
    MapScreenData = Data;
    return;
  }
  if (_ScreenData)
    debugf(NAME_Warning, TEXT("Cast of %s to %s failed"), *_ScreenData->GetFullName(),
           *UGloamUIMenuScreenData::StaticClass()->GetName());
}

void UGloamUIMainChallengeModeTypeScreen::OnUnloaded() {
  Super::OnUnloaded();
  MapScreenData = nullptr;
}

// Without screen data the result is -1, which fails the IsValidIndex checks, so no title is set,
// no score requested and no challenge started.
INT UGloamUIMainChallengeModeTypeScreen::GetMapIndex() const { return MapScreenData ? MapScreenData->SelectedIndex : -1; }

void UGloamUIMainChallengeModeTypeScreen::BindClips() {
  Super::BindClips();
  const TArray<FChallengeCatalogueEntry>& Maps = GetChallengeCatalogueMaps();
  if (Maps.IsValidIndex(GetMapIndex())) {
    if (ContentClip) ContentClip->SetString(TEXT("title"), Maps(GetMapIndex()).NameKey);
    const INT Types = GetChallengeCatalogueTypes().Num();
    // Zeroed slots carry neither flag and so count as not yet asked. The array only grows: with
    // three slots and five types, two are added and the first three keep their answers.
    if (TypeScores.Num() < Types) TypeScores.AddZeroed(Types - TypeScores.Num());
  }
  SetDescriptionText(this, TEXT("ChallengeMode_TypeScreen_Desc"));
}

// Detaches the screen from a running request without deleting the cell. The score service still
// holds the cell's pointer, and OnTypeScoreReceived deletes it when the answer comes.
void UGloamUIMainChallengeModeTypeScreen::CutScoreRequest() {
  if (ScoreRequest) ScoreRequest->Requester = nullptr;
  ScoreRequest = nullptr;
}

void UGloamUIMainChallengeModeTypeScreen::ClearMovieObjects() {
  DisplayerData = nullptr;
  // A late answer would otherwise try to refresh a displayer whose movie objects are gone.
  CutScoreRequest();
  Super::ClearMovieObjects();
}

void UGloamUIMainChallengeModeTypeScreen::BeginDestroy() {
  // The cell can outlive this screen, so its pointer back must be cleared before the object goes
  // away.
  CutScoreRequest();
  Super::BeginDestroy();
}

UBOOL UGloamUIMainChallengeModeTypeScreen::OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) {
  const UBOOL bResult = Super::OnCurrentIndexChanged(_OldIndex, _NewIndex);
  // bAnswered is set for a missing score too, so a type without one is not asked for again each
  // time it is selected.
  if (!TypeScores.IsValidIndex(_NewIndex) || (TypeScores(_NewIndex).ScoreFlags & bAnswered)) return bResult;
  const TArray<FChallengeCatalogueEntry>& Maps = GetChallengeCatalogueMaps();
  const TArray<FChallengeCatalogueEntry>& Types = GetChallengeCatalogueTypes();
  FChallengeConfig Config;
  if (Maps.IsValidIndex(GetMapIndex()) && Types.IsValidIndex(_NewIndex) &&
      UGloamChallengeModeManager::FindChallengeConfig(Maps(GetMapIndex()), Types(_NewIndex), Config))
    RequestTypeScore(_NewIndex, Config.LeaderboardId);
  return bResult;
}

// Keeps one request attached at a time. If type 0 is still pending when type 1 is selected, the
// cell for type 0 loses its requester and its answer is dropped; type 0 stays unanswered and is
// asked for again on the next visit.
void UGloamUIMainChallengeModeTypeScreen::RequestTypeScore(INT _TypeIndex, INT _LeaderboardId) {
  PendingScoreIndex = _TypeIndex;
  CutScoreRequest();
  auto* Cell = new FGloamLeaderboardRequestCell{this};
  // Must be set before the request goes out: an immediate answer deletes the cell and clears this
  // pointer, and setting it afterwards would leave it pointing at freed memory.
  ScoreRequest = Cell;
  UGloamPlayerHighScores* Scores = GetPlayerHighScores();
  if (!Scores) {
    // Nobody to ask: the cell would never be answered.
    ScoreRequest = nullptr;
    delete Cell;
    return;
  }
  // Offline the answer comes before this returns.
  Scores->RequestScore(_LeaderboardId, &OnTypeScoreReceived, Cell);
}

// Takes over the cell and deletes it on every path that has one. A cleared requester fails the
// cast, so an answer to a cut request changes nothing on the screen.
void UGloamUIMainChallengeModeTypeScreen::OnTypeScoreReceived(void* _Cell, UBOOL _bFound, INT /*_LeaderboardId*/, INT _Score,
                                                              const ANSICHAR* /*_Text*/) {
  auto* Cell = static_cast<FGloamLeaderboardRequestCell*>(_Cell);
  if (!Cell) return;
  if (auto* Screen = Cast<UGloamUIMainChallengeModeTypeScreen>(Cell->Requester)) {
    if (Screen->TypeScores.IsValidIndex(Screen->PendingScoreIndex)) {
      FTypeScore& Entry = Screen->TypeScores(Screen->PendingScoreIndex);
      // A found score gets both flags, a missing one only bAnswered, which leaves its displayed
      // score empty.
      Entry.ScoreFlags = (_bFound ? bValid : 0) | bAnswered;
      if (_bFound) Entry.Score = _Score;
    }
    Screen->PendingScoreIndex = -1;
    if (Screen->ScoreRequest == Cell) Screen->ScoreRequest = nullptr;
    // The displayer is rebuilt for the current selection, and only when there is a new score to
    // show.
    if (_bFound && Screen->FillDisplayerData()) Screen->ShowDisplayer();
  }
  delete Cell;
}

void UGloamUIMainChallengeModeTypeScreen::OnListItemClick(UGFxObject* _Event) {
  if (!_Event) return;
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  // The index is passed on unchecked, as StartChallenge tests it against the catalogue.
  StartChallenge((INT)_Event->GetFloat(TEXT("index")));
}

// Starts the first level of the configuration for the chosen map and type. An invalid index, a
// pair without a configuration, an empty level list or an empty map name ends the call with
// nothing started.
void UGloamUIMainChallengeModeTypeScreen::StartChallenge(INT _TypeIndex) {
  const TArray<FChallengeCatalogueEntry>& Maps = GetChallengeCatalogueMaps();
  const TArray<FChallengeCatalogueEntry>& Types = GetChallengeCatalogueTypes();
  FChallengeConfig Config;
  if (!Maps.IsValidIndex(GetMapIndex()) || !Types.IsValidIndex(_TypeIndex) ||
      !UGloamChallengeModeManager::FindChallengeConfig(Maps(GetMapIndex()), Types(_TypeIndex), Config) || Config.Levels.Num() == 0)
    return;
  const FChallengeLevel& Level = Config.Levels(0);
  const TArray<FString>& Screens = Level.LoadingScreenNames;
  // Picks one of the names at random: with three names a random value of 7 gives index 1. The
  // count is tested first because a remainder by zero is undefined; without names the loading
  // screen is left empty.
  const FString LoadingScreen = Screens.Num() > 0 ? Screens(appRand() % Screens.Num()) : FString();
  if (Level.MapName.IsEmpty()) return;
  // The cast also fails for a null menu, so only a main menu can start the level.
  if (UGloamUIMainMenu* MainMenu = Cast<UGloamUIMainMenu>(Menu)) MainMenu->StartChallenge(Level.MapName, LoadingScreen, _TypeIndex);
}

void UGloamUIMainChallengeModeTypeScreen::FillDataProvider(UGFxObject* _DataProvider) {
  FillCatalogueOptions(this, GetChallengeCatalogueTypes(), _DataProvider);
}

UBOOL UGloamUIMainChallengeModeTypeScreen::FillDisplayerData() {
  DisplayerData = nullptr;
  const TArray<FChallengeCatalogueEntry>& Types = GetChallengeCatalogueTypes();
  if (!Types.IsValidIndex(SelectedIndex)) return FALSE;
  DisplayerData = MakeDescription(this, Types(SelectedIndex));
  if (DisplayerData) {
    // TypeScores can be shorter than the catalogue, for instance when BindClips found no valid
    // map, so the index is checked again here.
    const FTypeScore* Entry = TypeScores.IsValidIndex(SelectedIndex) ? &TypeScores(SelectedIndex) : nullptr;
    // The flag decides, not the number: a valid score of 0 is shown as "0", while an unanswered or
    // missing one is shown as an empty text.
    DisplayerData->SetString(TEXT("score"), Entry && (Entry->ScoreFlags & bValid) ? FString::Printf(TEXT("%d"), Entry->Score)
                                                                                       : FString());
  }
  return TRUE;
}
