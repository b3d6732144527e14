// A screen of a menu (settings, journal, shop, death, recap, front end...): its movie loads into
// its stack's holder, its "MenuScreen" object is its ActionScript side, and while active it holds
// the focus scope, its input group and the menu's context bar. It is a screen stack itself, so it
// can host sub-screens; its list selection tilts the menu's frame and plays the selection sounds.
#pragma once

#include "Menus/GloamUIContextBar.h"
#include "GloamUIData.h"
#include "Menus/GloamUIMenuScreenManager.h"

class UGloamUIDialog;
class FVector2D;
class UGFxLoader;

class UGloamUIMenuScreen : public UGloamUIMenuScreenManager {
  DECLARE_CLASS(UGloamUIMenuScreen, UGloamUIMenuScreenManager, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    SCREEN_LibrarySymbol = 0x1,
    SCREEN_Active = 0x2,
    SCREEN_ClipReady = 0x4,
    SCREEN_ShowRequested = 0x8,
    SCREEN_Shown = 0x10,
  };
  UGFxObject* mLoaderClip = nullptr;
  UGFxObject* mMenuScreenObject = nullptr;
  UGFxObject* mBackButtonClip = nullptr;
  UGloamUIMenuScreenManager* mParentStack = nullptr;
  DWORD mScreenFlags = 0;
  FString mSymbolName;
  UGloamUIMenuScreenInfo* mScreenInfo = nullptr;
  // The screen's name; the stack numbers it as it pushes it (None: the class's name).
  FName mScreenName;
  FName mActionGroup;
  FString mLocalizationSection;
  INT mSelectedIndex = 0;
  INT mSelectedOptionId = 0;
  // The entry the screen stands for in its parent's list (-1: none).
  INT mMarkedIndex = -1;
  INT mItemCount = 0;
  // Its view may be turned by dragging with the mouse (a journal item's 3D model).
  BITFIELD mbAllowsDragging : 1 = 0;

  // -- Overrides of the stack ------------------------------------------------------------------
  UGloamUIMenuScreen* GetActiveScreen() override;
  // With sub-screens: the top one's answer, FALSE when blocked. Without: only while active and no
  // dialog is up; back unless IsBackLocked.
  virtual UBOOL CanLeave(INT _Reason);
  void SwitchToScreen(UGloamUIMenuScreen* _Screen) override;
  void Reset() override;
  UBOOL IsBlocked() const override;
  void UpdateBackButton() override;

  // -- The screen's operations, in their slot order --------------------------------------------
  SCRIPT_NATIVE(void, OnLoadCompleted, (UGFxObject * _Clip))
  SCRIPT_NATIVE(void, OnUnloadCompleted, (UGFxObject * _Clip))
  virtual UBOOL IsBackLocked() const { return FALSE; }
  UBOOL IsReady() const { return (mScreenFlags & (SCREEN_ClipReady | SCREEN_Shown)) == (SCREEN_ClipReady | SCREEN_Shown); }
  virtual void TickActive(FLOAT /*_DeltaTime*/) {}
  virtual FString Translate(const FString& _Key);
  virtual void GetContextActions(TArray<FGloamUIContextAction>& /*_Actions*/) {}
  virtual UBOOL ShowsBackButton() const { return TRUE; }
  virtual void AddDefaultContextAction(TArray<FGloamUIContextAction>& _Actions, INT _Kind);
  virtual UBOOL HasBackAction() const { return TRUE; }
  virtual UBOOL AnimatesContextBar() const { return FALSE; }
  virtual UBOOL IsActionFocused() const { return FALSE; }
  virtual void SetScreenData(UObject* /*_ScreenData*/) {}
  virtual void OnClipLoaded(UGFxObject* _Clip);
  virtual void Activate();
  virtual void Deactivate();
  virtual void ClearClips();
  // The base binds the header's back button, then refreshes it and the context bar.
  virtual void BindScreenClips();
  virtual void OnActivated() {}
  virtual void ShowAnimated();
  virtual void OnShowAnimationEnded() {}
  virtual void OnDeactivated() {}
  virtual void HideAnimated();
  virtual void OnHideAnimationEnded() {}
  virtual void OnClipsCleared() {}
  // Plays the up (0) or down (1) sound and shifts the particles when the index moved; tilts.
  virtual UBOOL OnSelectionMoved(INT _OldIndex, INT _NewIndex);
  virtual void OnSelectedOptionChanged(INT /*_OldOptionId*/, INT /*_NewOptionId*/) {}
  // A dialog's confirmation: the confirm sound (4).
  virtual void PlayOwnerMenuSound();
  // Back from a declined dialog: the back sound (5), and the screen is active again.
  virtual void OnReturnedTo();
  virtual UBOOL TiltWithList(UBOOL _bAnimated);
  virtual void ShiftParticlesWithList(UBOOL _bReverse);
  // Further hooks the stack reaches: a widget of the screen's movie initialised (TRUE when taken),
  // a resource it waited for arrived, and the screen became the top one again (not the clip).
  virtual UBOOL WidgetInitialized(FName /*_WidgetName*/, FName /*_WidgetPath*/, UGFxObject* /*_Widget*/) { return FALSE; }
  virtual void OnResourceLoaded(UGloamObjectReferenceBase* /*_Reference*/) {}
  // A call the screen queued on the menu during widget initialisation.
  virtual void OnPostWidgetInit(UGFxObject* /*_Argument*/) {}
  virtual void Tick(FLOAT /*_DeltaTime*/) {}
  virtual UBOOL AllowsDragging() const { return mbAllowsDragging; }
  SCRIPT_NATIVE(void, OnDialogConfirmationEvent, (BYTE _Result))

  // -- Non-virtual -----------------------------------------------------------------------------
  void Show();
  // The header's back button ("header_mc"."backBtn_mc"), then the button and the context bar.
  void BindHeaderClips();
  void SetSelection(INT _Index, INT _OptionId);
  void ShiftParticlesWithDelta(const FVector2D& _Delta, FLOAT _Duration);
  void ShowPlatformMessage(INT _MessageKind);
  void RefreshContextBar();
  // A dialog of the kind with the key's text as title; its answer comes back through
  // OnDialogConfirmationEvent. Nothing without the dialog manager.
  UGloamUIDialog* ShowDialog(INT _DialogKind, const FString& _TextKey, const FUIDataMap* _ExtraData = nullptr);
  FString GetMoviePath() const;
  FName GetScreenName() const { return mScreenName; }
  FString GetScreenNameText() const { return mScreenName.ToString(); }
  // The name without its number (the class's name for a screen without one).
  FString GetScreenBaseName() const;
  void SetInstanceNumber(INT _Number);
  // The "MenuScreen" object's boolean (FALSE without one).
  UBOOL GetScreenFlag(const TCHAR* _Member) const;
  // A clip of the "MenuScreen" object; null without one.
  UGFxObject* GetScreenClip(const FString& _Name) const;
  UBOOL IsActive() const { return (mScreenFlags & SCREEN_Active) ? TRUE : FALSE; }
  UBOOL IsClipReady() const { return (mScreenFlags & SCREEN_ClipReady) ? TRUE : FALSE; }
  // The clip and those of its top sub-screens are ready, recursively.
  UBOOL AreClipsReady() const;
  // Whether its menu shows it now (the menu's active screen).
  UBOOL IsActiveScreen() const;
  void GetLoaderPosition(FLOAT& _X, FLOAT& _Y) const;
  void SetLoaderPosition(FLOAT _X, FLOAT _Y);
};

// A confirmation dialog (kind 0) with the text as given, answered to the object's
// "OnDialogConfirmationEvent".
UGloamUIDialog* ShowConfirmationDialog(UObject* _CallbackObject, const FString& _Text);
