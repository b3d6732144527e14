/*
 * Shows the PC input actions as rows with two key cells each and lets the player bind a cell anew.
 * A press arms the screen, and the click that follows starts a capture, during which the menu
 * input is locked and the input manager reports presses to a listener object. The listener passes
 * the key to OnKeyCaptured, which changes the binding at once, and UpdateScreen then waits for
 * that key to be released before EndKeyBinding unlocks the input. mKeyMapFlags carries the armed
 * and capturing states between these calls. The bindings are saved when the movie objects are
 * cleared.
 */
#include "Settings/GloamUIPCKeyboardMappingScreen.h"

#include "GloamActionMapManager.h"
#include "GloamUIComponentManager.h"
#include "GloamUIMainMenu.h"
#include "GloamUIWeaponSelector.h"
#include "Menus/GloamUIMenu.h"
#include "PCKeyBindings.h"
#include "PCKeyboardMouseInput.h"
#include "UnClassBuilder.h"
#include "UnLocalize.h"
#include "WindowDriverFlags.h"

IMPLEMENT_CLASS(UGloamUIKeyCaptureListener) { PROPERTY(mScreen, CPF_Transient); }

IMPLEMENT_CLASS(UGloamUIPCKeyboardMappingScreen) {
  PROPERTY_INT(mSelectedRow, CPF_Transient);
  PROPERTY_INT(mSelectedColumn, CPF_Transient);
  PROPERTY_INT(mKeyMapFlags, CPF_Transient);
  PROPERTY(mCapturedKey, CPF_Transient);
  PROPERTY(mListener, CPF_Transient);
  NATIVE(OnButtonPress);
  NATIVE(OnButtonClick);
}

// StartKeyBinding and EndKeyBinding change this together with KEYMAP_FlagCapturing in
// mKeyMapFlags, so the two must stay in step.
UBOOL GKeyCaptureActive = FALSE;

namespace {

// The menus' own input, locked at the UI's level while a key is captured.
const TCHAR* const MenuGroup = TEXT("Menu");
const TCHAR* const GameMenuAction = TEXT("GameMenu_Open");
// Locks and unlocks have to name the same level, so both sides take it from here.
constexpr BYTE UILockLevel = 5;

FString CellMember(INT _Column) { return FString::Printf(TEXT("keyBind_%d"), _Column); }

// Without a PC input object the name is empty, and GetKeyBindingLabel turns that into an empty
// cell.
FString BindingName(INT _Row, INT _Column) {
  const FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput();
  return Input ? Input->GetBindingText(_Row, _Column) : FString();
}

}  // namespace

void UGloamUIKeyCaptureListener::NotifyInputPressed(BYTE _Input) {
  if (mScreen) mScreen->OnKeyCaptured(_Input);
}

void UGloamUIPCKeyboardMappingScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("PCKeyboardMappingScreen"));
}

FString UGloamUIPCKeyboardMappingScreen::GetOptionLabelKey(INT _OptionId) const { return GetInputActionName(_OptionId); }

// The key's name is looked up as an entry of the picture table. A name with no entry there gives
// an empty text, and the plain name is shown instead.
FString UGloamUIPCKeyboardMappingScreen::GetKeyBindingLabel(const FString& _KeyName) {
  if (_KeyName.IsEmpty()) return FString();
  const FString Picture = Localize(TEXT("INPUT_TAG_PATH:PCNG"), *_KeyName, TEXT("GFxUI"), nullptr, TRUE);
  return Picture.IsEmpty() ? _KeyName : FString(TEXT("$$MouseButton$$ ")) + Picture;
}

UGFxObject* UGloamUIPCKeyboardMappingScreen::CreateKeyBindingRow(INT _Row, const FString& _Label) {
  UGFxObject* Row = CreateMovieObject(TEXT("Object"));
  if (!Row) return nullptr;
  Row->SetInt(TEXT("optionID"), _Row);
  Row->SetString(TEXT("label"), _Label);
  Row->SetBool(TEXT("disabled"), FALSE);
  Row->SetFunction(TEXT("onButtonPressed_CPP"), this, FName(TEXT("OnButtonPress")));
  Row->SetFunction(TEXT("onButtonClicked_CPP"), this, FName(TEXT("OnButtonClick")));
  return Row;
}

// A row's element index is its action id. A row whose object could not be made still takes its
// element, so the rows after it keep their numbers and SetCellLabel can find an entry by row
// alone.
void UGloamUIPCKeyboardMappingScreen::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  if (!_DataProvider) return;
  for (INT Row = 0; Row < PCACTION_Count; ++Row) {
    UGFxObject* Entry = CreateKeyBindingRow(Row, LocalizeText(GetOptionLabelKey(Row)));
    if (Entry)
      for (INT Column = 0; Column < 2; ++Column) Entry->SetString(CellMember(Column), GetKeyBindingLabel(BindingName(Row, Column)));
    _DataProvider->SetElement(Row, FASValue::Object(Entry));
    EntryCount = Row + 1;
    _DataProvider->SetInt(TEXT("length"), EntryCount);
  }
}

// The bindings are reset before the refresh because the labels are read from the input object.
void UGloamUIPCKeyboardMappingScreen::RestoreDefaults() {
  if (FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput()) Input->ResetKeyBindingsToDefaults();
  RefreshList();
}

// Presses made during a capture do not arm, so a mouse button that is being bound cannot prepare
// the next capture.
void UGloamUIPCKeyboardMappingScreen::OnButtonPress(UGFxObject* /*_Event*/) {
  if (!IsCapturing() && GUsingKeyboardMouse) mKeyMapFlags |= KEYMAP_FlagArmed;
}

void UGloamUIPCKeyboardMappingScreen::OnButtonClick(UGFxObject* _Event) {
  if (!_Event) return;
  // A click from the pad, or one that no press of the keyboard or the mouse came before, starts
  // nothing.
  if (IsCapturing() || !(mKeyMapFlags & KEYMAP_FlagArmed) || !GUsingKeyboardMouse) return;
  const INT Row = (INT)_Event->GetFloat(TEXT("row"));
  const INT Column = (INT)_Event->GetFloat(TEXT("column"));
  // The press is used up here, even if the cell turns out to be invalid below. Another capture
  // needs another press.
  mKeyMapFlags &= ~KEYMAP_FlagArmed;
  // The cell comes from the movie: one outside the table binds nothing.
  if (!IsPCInputAction(Row) || Column < 0 || Column > 1) return;
  mSelectedRow = Row;
  mSelectedColumn = Column;
  SetCellLabel(Row, Column, TEXT("..."));
  StartKeyBinding();
}

void UGloamUIPCKeyboardMappingScreen::SetCellLabel(INT _Row, INT _Column, const FString& _Label) {
  if (!DataProvider) return;
  if (UGFxObject* Entry = DataProvider->GetElement(_Row).o) Entry->SetString(CellMember(_Column), _Label);
  DataProvider->Invoke(TEXT("invalidate"), TArray<FASValue>{FASValue::Integer(0)});
}

// The input is locked before the listener is hooked up. Each lock taken here has its matching
// unlock in EndKeyBinding, so a lock added to one needs its counterpart in the other.
void UGloamUIPCKeyboardMappingScreen::StartKeyBinding() {
  if (UGloamActionMapManager* Actions = Menu ? Menu->mActionMapManager : nullptr) {
    Actions->LockGroup(FName(MenuGroup), UILockLevel);
    Actions->LockAction(FName(GameMenuAction), UILockLevel);
  }
  GKeyCaptureActive = TRUE;
  mKeyMapFlags |= KEYMAP_FlagCapturing;
  mCapturedKey = PCKEY_None;
  // The listener is made for the first capture and used again for later ones.
  if (!mListener) mListener = ConstructObject<UGloamUIKeyCaptureListener>(this);
  mListener->mScreen = this;
  if (UGloamInputManager* Input = GetGloamInputManager()) Input->mPressListener = mListener;
  if (UGFxObject* Hint = GetScreenClip(TEXT("HintTxt_mc"))) {
    Hint->SetText(LocalizeText(TEXT("PCKeyboardMapping_CancelKeyBinding")));
    Hint->SetVisible(TRUE);
  }
}

void UGloamUIPCKeyboardMappingScreen::OnKeyCaptured(INT _Key) {
  // Only the keyboard's keys and the mouse's buttons bind here; the capture goes on.
  if (_Key < KEYMAP_FirstKey || _Key > KEYMAP_LastKey || !IsCapturing()) return;
  mCapturedKey = (BYTE)_Key;
  FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput();
  // Backspace empties the cell and Escape leaves the old binding alone, so neither can be bound
  // itself. Both still count as the captured key and so end the capture.
  if (Input && _Key == KEYMAP_Backspace) Input->ClearKeyBinding(mSelectedRow, mSelectedColumn);
  else if (Input && _Key != KEYMAP_Escape) Input->SetKeyBinding(mSelectedRow, mSelectedColumn, _Key);
  // The label is read back from the input object and not made from _Key. After Escape this
  // replaces the "..." with the old binding's name.
  SetCellLabel(mSelectedRow, mSelectedColumn, GetKeyBindingLabel(BindingName(mSelectedRow, mSelectedColumn)));
  UGloamInputManager* Manager = GetGloamInputManager();
  // One accepted key is enough, so no further presses are reported. A listener that someone else
  // has installed since is left in place.
  if (Manager && Manager->mPressListener == mListener) Manager->mPressListener = nullptr;
}

void UGloamUIPCKeyboardMappingScreen::EndKeyBinding() {
  mCapturedKey = PCKEY_None;
  if (UGloamActionMapManager* Actions = Menu ? Menu->mActionMapManager : nullptr) {
    Actions->UnlockGroup(FName(MenuGroup), UILockLevel);
    Actions->UnlockAction(FName(GameMenuAction), UILockLevel);
  }
  GKeyCaptureActive = FALSE;
  mKeyMapFlags &= ~KEYMAP_FlagCapturing;
  if (UGFxObject* Hint = GetScreenClip(TEXT("HintTxt_mc"))) Hint->SetVisible(FALSE);
}

void UGloamUIPCKeyboardMappingScreen::UpdateScreen(FLOAT _DeltaTime) {
  if (!IsCapturing()) {
    Super::UpdateScreen(_DeltaTime);
    return;
  }
  // No key has been accepted yet, so the capture stays open. The base class update is left out for
  // as long as the capture lasts.
  if (mCapturedKey < KEYMAP_FirstKey || mCapturedKey > KEYMAP_LastKey) return;
  const UGloamInputManager* Input = GetGloamInputManager();
  const INT Key = mCapturedKey;
  // Ending the capture while the key is still down would unlock the menus with that same press
  // still held.
  if (Input && Input->IsKeyPressed(Key, UGloamInputManager::GetInputDeviceClass(Key), 0)) return;
  EndKeyBinding();
}

void UGloamUIPCKeyboardMappingScreen::ClearMovieObjects() {
  // A screen that goes while it captures gives the input back.
  if (IsCapturing()) EndKeyBinding();
  UGloamInputManager* Manager = GetGloamInputManager();
  // EndKeyBinding does not unhook the listener. If the screen goes before a key was accepted, it
  // is still installed and has to be taken off here.
  if (Manager && mListener && Manager->mPressListener == mListener) Manager->mPressListener = nullptr;
  Super::ClearMovieObjects();
  // OnKeyCaptured and RestoreDefaults change the bindings without saving them, so this call is
  // what keeps the player's changes.
  if (FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput()) Input->SaveKeyBindings();
  if (UGloamUIWeaponSelector* Selector = GetHUDComponent<UGloamUIWeaponSelector>(GLOAMUI_WeaponSelector)) Selector->RefreshItemNames();
}
