// The key mapping: one row per rebindable action with its two keys. A mouse click on a cell
// (after a press of the keyboard or the mouse) captures the next key: Backspace empties the cell,
// Escape keeps it, a keyboard key or mouse button binds it; the menu's input stays locked until
// the captured key is released. The bindings are saved when the screen goes.
#pragma once

#include "GloamInputManager.h"
#include "Menus/GloamUISettingsScreenBase.h"

class UGloamUIPCKeyboardMappingScreen;

// Hands the input manager's presses to the screen while it captures.
class UGloamUIKeyCaptureListener : public UGloamKeyBindingListener {
  DECLARE_CLASS(UGloamUIKeyCaptureListener, UGloamKeyBindingListener, 0, GloamGame)

public:
  UGloamUIPCKeyboardMappingScreen* mScreen = nullptr;
  void NotifyInputPressed(BYTE _Input) override;
};

// While set, the menus' movies get no key events (a key is being captured).
extern UBOOL GKeyCaptureActive;

class UGloamUIPCKeyboardMappingScreen : public UGloamUISettingsScreenBase {
  DECLARE_CLASS(UGloamUIPCKeyboardMappingScreen, UGloamUISettingsScreenBase, CLASS_Config, GloamGame)

public:
  enum : INT {
    KEYMAP_FlagArmed = 0x1,
    KEYMAP_FlagCapturing = 0x2,
    // The keys a capture takes: the keyboard's (Backspace 18 to 116) and the mouse's (117 to 123).
    KEYMAP_FirstKey = 18,
    KEYMAP_LastKey = 123,
    KEYMAP_Backspace = 18,
    KEYMAP_Escape = 23,
  };

  INT mSelectedRow = 0;
  INT mSelectedColumn = 0;
  INT mKeyMapFlags = 0;
  BYTE mCapturedKey = 140;
  UGloamUIKeyCaptureListener* mListener = nullptr;

  void SetScreenData(UObject* _ScreenData) override;
  // Ends a capture once its key is released; the base's polling waits until then.
  void UpdateScreen(FLOAT _DeltaTime) override;
  // The base's, then the key bindings saved and the weapon selector's key prompts renewed.
  void ClearMovieObjects() override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void RestoreDefaults() override;
  FString GetOptionLabelKey(INT _OptionId) const override;

  // -- New operations, in their slot order -----------------------------------------------------
  SCRIPT_NATIVE(void, OnButtonPress, (UGFxObject * _Event))
  SCRIPT_NATIVE(void, OnButtonClick, (UGFxObject * _Event))
  virtual UGFxObject* CreateKeyBindingRow(INT _Row, const FString& _Label);

  void StartKeyBinding();
  // Every press of any controller while the screen captures.
  void OnKeyCaptured(INT _Key);
  // "$$MouseButton$$ " and the key's picture when the UI kit has one, else the name itself.
  static FString GetKeyBindingLabel(const FString& _KeyName);
  UBOOL IsCapturing() const { return (mKeyMapFlags & KEYMAP_FlagCapturing) != 0; }

private:
  void SetCellLabel(INT _Row, INT _Column, const FString& _Label);
  void EndKeyBinding();
};
