/*
 * Runs two front-end screens that lead to a new game: the list of difficulty levels and the option
 * screen of the custom hardest mode. The list ends with a row for the mode, if it is defined, and
 * that row opens the second screen. There, toggles are kept as bits in OptionSet and the point
 * totals are recomputed after each change. Both screens ask the same question, store a loading
 * screen once it is accepted, and start through StartFrontEndNewGame, which clears the save first.
 * Filling a list also sets the defaults and row ids that the later handlers read.
 */
#include "FrontEnd/GloamUIMainDifficultyScreen.h"

#include "GloamCustomHardestModeManager.h"
#include "GloamDifficultyManager.h"
#include "GloamDifficultySettings.h"
#include "GloamEngine.h"
#include "GloamUIHelpers.h"
#include "GloamUIMainMenu.h"
#include "Menus/GloamUIMenu.h"
#include "PlatformManager.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnTexture.h"

IMPLEMENT_CLASS(UGloamUIMainDifficultyScreen) {
  PROPERTY(StartLoadingScreen, CPF_Transient);
  PROPERTY(DifficultyFlags, CPF_Transient);
  NATIVE(OnWarningStorageDeviceNeededDialogConfirmationEvent);
}

IMPLEMENT_CLASS(UGloamUIMainCustomHardestScreen) {
  PROPERTY(TotalPointsText, CPF_Transient);
  PROPERTY(ModifiedTotalPointsText, CPF_Transient);
  PROPERTY(MultiplierText, CPF_Transient);
  PROPERTY(BaseDifficulty, CPF_Transient);
  PROPERTY(BaseDifficultyRowId, CPF_Transient);
  PROPERTY(OptionSet, CPF_Transient);
  PROPERTY(StartLoadingScreen, CPF_Transient);
  NATIVE(OnWarningStorageDeviceNeededDialogConfirmationEvent);
}

namespace {

// The service's ready state for a save wipe (the mask adds no condition of its own).
constexpr INT OnlineCheck_Wipe = 8;

// Indexed by option number, so the order has to follow the CHM_ values; moving a name would give
// an option another option's text key. The array takes its size from CHM_Count, so a new option
// without a name here leaves a null pointer at the end.
const TCHAR* const CustomHardestOptionNames[CHM_Count] = {
    TEXT("SaveChaptersOnly"), TEXT("IronMan"),     TEXT("NoUpgrades"),     TEXT("SpecialityArrowsOnly"), TEXT("NoFocus"),
    TEXT("NoRessource"),      TEXT("NoTakedown"),  TEXT("DreskEthics"),    TEXT("ZeroHealthLoss"),       TEXT("Ghost"),
    TEXT("ExpensiveTools"),   TEXT("NoReticle"),   TEXT("Sludge"),
};

FString TexturePath(const UTexture* _Texture) { return _Texture ? _Texture->GetPathName() : FString(); }

// Appends a row and rewrites length each time, so the script array agrees with the count after
// every call. With _Count at 0 the entry goes to element 0, then _Count and length both become 1.
// The provider must not be null; the callers check that first.
void AddEntry(UGFxObject* _DataProvider, INT& _Count, UGFxObject* _Entry) {
  _DataProvider->SetElement(_Count++, FASValue::Object(_Entry));
  _DataProvider->SetInt(TEXT("length"), _Count);
}

// The description members the displayer shows of a level or of the mode.
UGFxObject* MakeDescription(UGloamUIMenuScreen* _Screen, const FString& _NameKey, const FString& _DescriptionKey,
                            const TArray<FString>& _BulletKeys, const UTexture* _Texture) {
  UGloamUIMenu* Menu = _Screen->Menu;
  UGFxObject* Description = Menu ? Menu->CreateMovieObject(TEXT("Object")) : nullptr;
  // Null travels back to FillDisplayerData, which returns FALSE for it.
  if (!Description) return nullptr;
  Description->SetString(TEXT("localizedName"), _Screen->LocalizeText(_NameKey));
  Description->SetString(TEXT("desc"), _Screen->LocalizeText(_DescriptionKey));
  Description->SetString(TEXT("textureName"), TexturePath(_Texture));
  // The bullets are optional: if the array cannot be created, the description still goes back with
  // its name, text and texture.
  if (UGFxObject* Bullets = Menu->CreateMovieArray()) {
    for (INT Index = 0; Index < _BulletKeys.Num(); ++Index)
      Bullets->SetElement(Index, FASValue::String(_Screen->LocalizeText(_BulletKeys(Index))));
    Description->SetObject(TEXT("bulletPts"), Bullets);
  }
  return Description;
}

// Does nothing for a null clip or one without a textField child, so UpdatePoints may run before
// the clips are bound and after they are cleared.
void SetTextField(UGFxObject* _Clip, const FString& _Text) {
  if (UGFxObject* Field = _Clip ? _Clip->GetObject(TEXT("textField")) : nullptr) Field->SetText(_Text);
}

}  // namespace

// Builds the text key of an option, for example 1 gives CHM_IronMan. An option outside 0 to
// CHM_Count - 1 gives an empty string instead of reading past the table.
FString GetCustomHardestOptionKey(INT _Option) {
  if (_Option < 0 || _Option >= CHM_Count) return FString();
  return FString(TEXT("CHM_")) + CustomHardestOptionNames[_Option];
}

// Shared last step of both screens. The old save is removed before StartGame is called, so the new
// game does not begin on top of it. The plain list passes -1 as _CustomHardest, while the custom
// screen passes its option bits.
void StartFrontEndNewGame(UGloamUIMenu* _Menu, const FString& _LoadingScreen, INT _DifficultyIndex, INT _CustomHardest) {
  DeleteSaveSlot(FALSE);
  UPlatformManager* Platform = UPlatformManager::Get();
  IPlatformOnlineService* Online = Platform ? Platform->GetOnlinePlayer() : nullptr;
  const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  // The online copy is wiped only when the service check returns 1; with any other answer, or no
  // online service, only DeleteSaveSlot has run.
  if (Online && Engine && Online->CheckServiceState(OnlineCheck_Wipe) == 1) Online->WipeSave(Engine->mCurrentSaveSlot);
  if (UGloamUIMainMenu* MainMenu = Cast<UGloamUIMainMenu>(_Menu))
    MainMenu->StartGame(MAPLOAD_Plain, _LoadingScreen, _DifficultyIndex, _CustomHardest);
}

// -- The difficulty list ---------------------------------------------------------------------------

void UGloamUIMainDifficultyScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("MainDifficultyScreen"));
}

void UGloamUIMainDifficultyScreen::OnDialogAccepted() {
  Super::OnDialogAccepted();
  DifficultyFlags |= bStarting;
  // Kept in a field because the storage device handler also starts the game and must use the same
  // loading screen.
  StartLoadingScreen = GetNewGameLoadingScreen();
  StartNewGame();
}

void UGloamUIMainDifficultyScreen::OnListItemClick(UGFxObject* _Event) {
  if (!_Event || IsStarting()) return;
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  const INT Index = (INT)_Event->GetFloat(TEXT("index"));
  // The mode's row comes after the levels, so an index past them means the custom screen. With
  // four levels that all have settings, rows 0 to 3 ask the question and row 4 opens the other
  // screen.
  if (Index < 0 || Index >= UGloamDifficultyManager::GetDifficultyLevelCount()) {
    if (Menu) Menu->OpenScreen(UGloamUIMainCustomHardestScreen::StaticClass(), TRUE, nullptr);
    return;
  }
  // Nothing is started or deleted yet; that waits for OnDialogAccepted.
  ShowPlatformMessage(QuestionDifficultyChoice);
}

void UGloamUIMainDifficultyScreen::FillDataProvider(UGFxObject* _DataProvider) {
  // Reset before the checks, so an early return leaves a count of zero and not that of the
  // previous fill.
  EntryCount = 0;
  if (!_DataProvider || !Menu) return;
  const INT Count = UGloamDifficultyManager::GetDifficultyLevelCount();
  for (INT Level = 0; Level < Count; ++Level) {
    const UGloamDifficultySettings* Settings = UGloamDifficultyManager::GetDifficultyLevelSettings(Level);
    if (!Settings) continue;
    FGloamUIOption Option;
    Option.Label = LocalizeText(Settings->NameKey);
    Option.CurrentAction = TEXT("Menu_Confirm");
    // Read before AddEntry raises EntryCount, so this is the position of the row about to be
    // added. If several levels are marked as default, the last one wins.
    if (Settings->bDefault) SelectedIndex = EntryCount;
    AddEntry(_DataProvider, EntryCount, CreateOptionObject(Option));
  }
  if (const UGloamCustomModeSwitchesSettings* Mode = UGloamCustomHardestModeManager::GetDefinition()) {
    FGloamUIOption Option;
    Option.Label = LocalizeText(Mode->NameKey);
    Option.CurrentAction = TEXT("Menu_Confirm");
    AddEntry(_DataProvider, EntryCount, CreateOptionObject(Option));
  }
}

UBOOL UGloamUIMainDifficultyScreen::FillDisplayerData() {
  // Cleared first, so a failed build cannot leave the previous row's description in place.
  DisplayerData = nullptr;
  if (SelectedIndex >= 0 && SelectedIndex < UGloamDifficultyManager::GetDifficultyLevelCount()) {
    const UGloamDifficultySettings* Level = UGloamDifficultyManager::GetDifficultyLevelSettings(SelectedIndex);
    if (Level)
      DisplayerData = MakeDescription(this, Level->NameKey, Level->DescriptionKey, Level->BulletPointKeys, Level->Texture);
    return DisplayerData != nullptr;
  }
  // Reached for an index outside the levels, which is where the mode's row lies.
  const UGloamCustomModeSwitchesSettings* Mode = UGloamCustomHardestModeManager::GetDefinition();
  if (!Mode || SelectedIndex == MarkedIndex) return FALSE;
  DisplayerData = MakeDescription(this, Mode->NameKey, Mode->DescriptionKey, Mode->BulletPointKeys, Mode->Texture);
  return DisplayerData != nullptr;
}

void UGloamUIMainDifficultyScreen::ClearMovieObjects() {
  DisplayerData = nullptr;
  Super::ClearMovieObjects();
}

// The answer is not looked at: either way the start goes ahead with the loading screen stored by
// OnDialogAccepted.
void UGloamUIMainDifficultyScreen::OnWarningStorageDeviceNeededDialogConfirmationEvent(BYTE /*Answer*/) { StartNewGame(); }

// The -1 stands where the custom screen passes its option bits, and so marks a game without them.
void UGloamUIMainDifficultyScreen::StartNewGame() {
  StartFrontEndNewGame(Menu, StartLoadingScreen, SelectedIndex, -1);
}

// -- The custom hardest screen ---------------------------------------------------------------------

void UGloamUIMainCustomHardestScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("MainCustomHardestScreen"));
}

// Adds the confirm action after those of the base class. The name has to match the one tested in
// UpdateScreen and OnContextAction, or the action would have no effect.
void UGloamUIMainCustomHardestScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  Super::CollectContextActions(_Actions);
  FGloamUIContextAction Confirm;
  Confirm.ActionName = TEXT("CustomHardest_Confirm");
  _Actions.AddItem(Confirm);
}

void UGloamUIMainCustomHardestScreen::BindClips() {
  Super::BindClips();
  TotalPointsText = GetScreenClip(TEXT("totalPtsTxt_mc"));
  ModifiedTotalPointsText = GetScreenClip(TEXT("modifiedTotalPtsTxt_mc"));
  MultiplierText = GetScreenClip(TEXT("multiplierTxt_mc"));
  // The new clips hold no totals yet, so they are filled at once from the current options.
  UpdatePoints();
}

void UGloamUIMainCustomHardestScreen::OnDialogAccepted() {
  Super::OnDialogAccepted();
  StartLoadingScreen = GetNewGameLoadingScreen();
  StartCustomHardestGame();
}

// Polls for the confirm action each update; OnContextAction covers the case where the action
// arrives by name. Both raise the same question, and the game starts only from OnDialogAccepted.
void UGloamUIMainCustomHardestScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  if (Menu && Menu->IsActionRequested(FName(TEXT("CustomHardest_Confirm"))))
    ShowPlatformMessage(UGloamUIMainDifficultyScreen::QuestionDifficultyChoice);
}

void UGloamUIMainCustomHardestScreen::OnContextAction(const FString& _ActionName) {
  if (appStricmp(*_ActionName, TEXT("CustomHardest_Confirm")) == 0) ShowPlatformMessage(UGloamUIMainDifficultyScreen::QuestionDifficultyChoice);
}

void UGloamUIMainCustomHardestScreen::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  // Set before the checks below, so the options return to their defaults even when no rows can be
  // built.
  OptionSet[0] = (INT)UGloamCustomHardestModeManager::GetDefaultSwitches();
  const UGloamCustomModeSwitchesSettings* Mode = UGloamCustomHardestModeManager::GetDefinition();
  if (!Mode || !_DataProvider || !Menu) {
    UpdatePoints();
    return;
  }
  TArray<FString> Levels;
  const INT Count = UGloamDifficultyManager::GetDifficultyLevelCount();
  for (INT Level = 0; Level < Count; ++Level)
    if (const UGloamDifficultySettings* Settings = UGloamDifficultyManager::GetDifficultyLevelSettings(Level))
      Levels.AddItem(LocalizeText(Settings->NameKey));
  // Row ids share one number space: options use their own number, categories start at
  // FirstCategoryRowId, and the base difficulty takes the id after the last category. With three
  // categories it is FirstCategoryRowId + 3. FillDisplayerData relies on this order to tell the
  // kinds apart.
  BaseDifficultyRowId = FirstCategoryRowId + Mode->Categories.Num();
  // Starts on the last level in the list. With no levels this is -1, for which GetBaseMultiplier
  // falls back to 1.
  BaseDifficulty = Levels.Num() - 1;
  AddEntry(_DataProvider, EntryCount,
           CreateChoiceOption(BaseDifficultyRowId, LocalizeText(TEXT("CHM_DifficultySetting")), BaseDifficulty, Levels, TRUE));
  for (INT Category = 0; Category < Mode->Categories.Num(); ++Category) {
    const FGloamCustomHardestCategory& Group = Mode->Categories(Category);
    UGFxObject* HeaderRow = CreatePlainOption(FirstCategoryRowId + Category, LocalizeText(Group.LabelKey));
    if (HeaderRow) HeaderRow->SetBool(TEXT("bIsCategory"), TRUE);
    AddEntry(_DataProvider, EntryCount, HeaderRow);
    for (INT Option = 0; Option < CHM_Count; ++Option) {
      // OptionSet of the category is a bit mask of the options listed under it. A value of 5,
      // binary 101, gives rows for options 0 and 2, SaveChaptersOnly and NoUpgrades.
      if (!((Group.OptionSet >> Option) & 1)) continue;
      UGFxObject* Row = CreateToggleOption(Option, LocalizeText(GetCustomHardestOptionKey(Option)), IsOptionOn(Option), TRUE);
      // The row carries the plain points; the multiplier is applied only in the description and in
      // the modified total.
      if (Row) Row->SetInt(TEXT("count"), Mode->SwitchPoints[Option]);
      AddEntry(_DataProvider, EntryCount, Row);
    }
  }
  UpdatePoints();
}

// Describes the selected row by the range its id falls in: option, category or base difficulty.
// DisplayerData is set only at the end, so each failing path leaves it null and returns FALSE.
UBOOL UGloamUIMainCustomHardestScreen::FillDisplayerData() {
  DisplayerData = nullptr;
  const INT Row = SelectedOptionId;
  if (Row < 0 || !Menu) return FALSE;
  const UGloamCustomModeSwitchesSettings* Mode = UGloamCustomHardestModeManager::GetDefinition();
  const UGloamDifficultySettings* Base = UGloamDifficultyManager::GetDifficultyLevelSettings(BaseDifficulty);
  UGFxObject* Description = Menu->CreateMovieObject(TEXT("Object"));
  if (!Description) return FALSE;
  if (Row < CHM_Count) {
    const FString Key = GetCustomHardestOptionKey(Row);
    const INT Points = Mode ? Mode->SwitchPoints[Row] : 0;
    Description->SetString(TEXT("label"), LocalizeText(Key));
    Description->SetString(TEXT("desc"), LocalizeText(Key + TEXT("_Desc")));
    // The cast drops the fraction: 25 points at a multiplier of 1.5 are 37.5 and show as 37.
    Description->SetInt(TEXT("count"), (INT)((FLOAT)Points * GetBaseMultiplier()));
    Description->SetFloat(TEXT("multiplier"), 0.f);
  } else if (Row < BaseDifficultyRowId) {
    // IsValidIndex also turns away ids between the options and FirstCategoryRowId, for which the
    // difference is negative.
    if (!Mode || !Mode->Categories.IsValidIndex(Row - FirstCategoryRowId)) return FALSE;
    const FGloamCustomHardestCategory& Group = Mode->Categories(Row - FirstCategoryRowId);
    Description->SetString(TEXT("label"), LocalizeText(Group.LabelKey));
    Description->SetString(TEXT("desc"), LocalizeText(Group.DescriptionKey));
    // A category has no points of its own, so -1 is sent in place of a count; the base difficulty
    // row does the same but sends its multiplier.
    Description->SetInt(TEXT("count"), -1);
    Description->SetFloat(TEXT("multiplier"), 0.f);
  } else if (Row == BaseDifficultyRowId && Base) {
    Description->SetString(TEXT("label"), LocalizeText(Base->NameKey));
    Description->SetString(TEXT("desc"), LocalizeText(Base->DescriptionKey));
    Description->SetInt(TEXT("count"), -1);
    Description->SetFloat(TEXT("multiplier"), Base->PointsMultiplier);
  } else {
    return FALSE;
  }
  DisplayerData = Description;
  return TRUE;
}

void UGloamUIMainCustomHardestScreen::RestoreDefaults() {
  // The refill brings back the default switches and the last level.
  Super::RestoreDefaults();
  UpdatePoints();
}

void UGloamUIMainCustomHardestScreen::OnToggleChanged(INT _RowId, UBOOL _bValue) {
  // Category and base difficulty rows are not options. The limit of 32 also keeps the index below
  // at word 0.
  if (_RowId < 0 || _RowId >= 32) return;
  // The row id is the bit number. Row 10 gives word 0 and bit 1024, which is set for on and
  // cleared for off, leaving the other options alone. The unsigned type keeps the shift defined up
  // to bit 31.
  const DWORD Bit = 1u << (_RowId % 32);
  const DWORD Word = (DWORD)OptionSet[_RowId / 32];
  OptionSet[_RowId / 32] = (INT)(_bValue ? Word | Bit : Word & ~Bit);
  UpdatePoints();
}

void UGloamUIMainCustomHardestScreen::OnListChanged(INT _RowId, INT _Value) {
  if (_RowId != BaseDifficultyRowId) return;
  BaseDifficulty = _Value;
  UpdatePoints();
  // The description depends on the base level, through its text and multiplier or through an
  // option's scaled points, so it is rebuilt for the selected row.
  if (FillDisplayerData()) ShowDisplayer();
}

// Drops the clip pointers before the base class clears its own, so a later UpdatePoints finds null
// and writes nothing.
void UGloamUIMainCustomHardestScreen::ClearMovieObjects() {
  TotalPointsText = ModifiedTotalPointsText = MultiplierText = nullptr;
  DisplayerData = nullptr;
  Super::ClearMovieObjects();
}

void UGloamUIMainCustomHardestScreen::OnWarningStorageDeviceNeededDialogConfirmationEvent(BYTE /*Answer*/) {
  StartCustomHardestGame();
}

// Passes the base level and the option bits together. With every option off the bits are 0, which
// still differs from the -1 of a plain game.
void UGloamUIMainCustomHardestScreen::StartCustomHardestGame() {
  StartFrontEndNewGame(Menu, StartLoadingScreen, BaseDifficulty, (INT)OptionSet[0]);
}

// The range test comes first and guards the array access. The cast to DWORD makes the shift bring
// in zeros, so the top bit reads correctly too.
UBOOL UGloamUIMainCustomHardestScreen::IsOptionOn(INT _Option) const {
  return _Option >= 0 && _Option < 32 && (((DWORD)OptionSet[_Option / 32] >> (_Option % 32)) & 1);
}

FLOAT UGloamUIMainCustomHardestScreen::GetBaseMultiplier() const {
  // A base level without settings (no levels, or a gap) counts as the plain points.
  const UGloamDifficultySettings* Base = UGloamDifficultyManager::GetDifficultyLevelSettings(BaseDifficulty);
  return Base ? Base->PointsMultiplier : 1.f;
}

// Sums the points of the options that are on and writes the three texts. It must run after any
// change to OptionSet, BaseDifficulty or the clips; without a mode definition the total is 0.
void UGloamUIMainCustomHardestScreen::UpdatePoints() {
  const UGloamCustomModeSwitchesSettings* Mode = UGloamCustomHardestModeManager::GetDefinition();
  INT Total = 0;
  for (INT Option = 0; Option < CHM_Count; ++Option)
    if (Mode && IsOptionOn(Option)) Total += Mode->SwitchPoints[Option];
  const FLOAT Multiplier = GetBaseMultiplier();
  SetTextField(TotalPointsText, FString::Printf(TEXT("%d"), Total));
  // The sum is scaled once and then cut, so it can exceed the sum of the scaled points shown per
  // option: two options of 25 at 1.5 give 75 here, but 37 each in their descriptions.
  SetTextField(ModifiedTotalPointsText, FString::Printf(TEXT("%d"), (INT)((FLOAT)Total * Multiplier)));
  SetTextField(MultiplierText, FString::Printf(TEXT("%f"), Multiplier));
}
