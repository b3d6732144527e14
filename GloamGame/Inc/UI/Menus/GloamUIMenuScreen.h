// A screen of a menu (settings, journal, shop, death, recap, front end...): its movie loads into
// its stack's holder, its "MenuScreen" object is its ActionScript side, and while active it holds
// the focus scope, its input group and the menu's context bar. It is a screen stack itself, so it
// can host sub-screens; its list selection tilts the menu's frame and plays the selection sounds.
#pragma once

#include "Menus/GloamUIContextBar.h"
#include "GloamUIData.h"
#include "Menus/GloamUIMenuScreenManager.h"
#include "UnVector.h"

class UGloamUIDialog;
class UGFxLoader;
struct FGloamUIOption;
struct FGloamUITrackableOption;
struct FSlotChoiceItem;

class UGloamUIMenuScreen : public UGloamUIMenuScreenManager {
  DECLARE_CLASS(UGloamUIMenuScreen, UGloamUIMenuScreenManager, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    // A symbol attached from the menu's movie instead of an external movie.
    SCREEN_EmbeddedSymbol = 0x1,
    // Back requests may be granted and the per-frame screen update runs (the screen has focus).
    SCREEN_Interactive = 0x2,
    // Its clips are bound.
    SCREEN_Loaded = 0x4,
    SCREEN_ShowWhenLoaded = 0x8,
    SCREEN_Activated = 0x10,
  };
  // The attached symbol or the loader.
  UGFxObject* ContainerClip = nullptr;
  // The movie's "MenuScreen" object.
  UGFxObject* ContentClip = nullptr;
  UGFxObject* BackButtonClip = nullptr;
  UGloamUIMenuScreenManager* ParentManager = nullptr;
  DWORD ScreenFlags = 0;
  FString SymbolName;
  UGloamUIMenuScreenInfo* MovieResource = nullptr;
  // Base name plus the instance number the stack gives it (None: the class's name).
  FName InstanceName;
  // Shown on the menu's breadcrumb trail (empty: the base name).
  FString BreadcrumbTitle;
  FName mActionGroup;
  FString mLocalizationSection;
  INT SelectedIndex = 0;
  INT SelectedOptionId = 0;
  INT MarkedIndex = 0;
  // The entries the screen has put into its list.
  INT EntryCount = 0;
  // Its view may be turned by dragging with the mouse (a journal item's 3D model).
  BITFIELD mbAllowsDragging : 1 = 0;

  // -- Overrides of the manager ----------------------------------------------------------------
  UGloamUIMenuScreen* GetActiveScreen() override;
  // With sub-screens: the manager's answer. Without: only while interactive and no dialog is up;
  // back unless IsBackLocked.
  UBOOL CanNavigateBack(INT _Kind) override;
  void ShowScreen(UGloamUIMenuScreen* _Screen) override;
  void Reset() override;
  UBOOL IsBlocked() const override;
  // With the keyboard and mouse the back button hides, with a pad it shows "Menu_Back"; without
  // one, the parent's.
  void OnInputModeChanged() override;

  // -- The screen's operations, in their slot order --------------------------------------------
  SCRIPT_NATIVE(void, OnLoadCompleted, (UGFxObject * _Clip))
  SCRIPT_NATIVE(void, OnUnloadCompleted, (UGFxObject * _Clip))
  virtual UBOOL IsBackLocked() const { return FALSE; }
  // Loaded and activated.
  virtual UBOOL IsReady() const { return (ScreenFlags & (SCREEN_Loaded | SCREEN_Activated)) == (SCREEN_Loaded | SCREEN_Activated); }
  virtual UBOOL IsContainerScreen() const { return FALSE; }
  // The per-frame update while the screen is interactive.
  // After a change of input device: OnInputModeChanged, then the context bar again.
  virtual void UpdateScreen(FLOAT _DeltaTime);
  virtual FString LocalizeText(const FString& _Key);
  virtual void CollectContextActions(TArray<FGloamUIContextAction>& /*_Actions*/) {}
  virtual UBOOL ShowsBackButton() const { return TRUE; }
  // Group 0 back, 1 exit journal, 2 open game menu.
  virtual void AddContextBarEntries(TArray<FGloamUIContextAction>& _Actions, INT _Group);
  virtual UBOOL HasBackAction() const { return TRUE; }
  virtual UBOOL AnimatesContextBar() const { return FALSE; }
  virtual UBOOL IsActionFocused() const { return FALSE; }
  // The descriptor's parameter object.
  virtual void SetScreenData(UObject* /*_ScreenData*/) {}
  // The movie is there: binds the content clip, "getContextBar", "screenHolder_mc", the clips.
  virtual void OnMovieLoaded(UGFxObject* _Clip);
  virtual void Activate();
  virtual void Deactivate();
  virtual void ClearClips();
  // The base binds the header's back button, then refreshes it and the context bar.
  virtual void BindClips();
  virtual void OnFocusGained() {}
  virtual void ShowAnimated();
  virtual void OnShowAnimationEnded() {}
  virtual void OnFocusLost() {}
  virtual void HideAnimated();
  virtual void OnHideAnimationEnded() {}
  virtual void ClearMovieObjects() {}
  // Plays the up (0) or down (1) sound and shifts the particles when the index moved; tilts.
  virtual UBOOL OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex);
  virtual void OnCurrentOptionChanged(INT /*_OldOptionId*/, INT /*_NewOptionId*/) {}
  // A dialog's confirmation: the confirm sound (4).
  virtual void OnDialogAccepted();
  // A declined or cancelled dialog: the back sound (5), then ResumeAfterDialog.
  virtual void OnDialogCancelled();
  // Nothing while a dialog shows; else the focus comes back to the screen.
  virtual void ResumeAfterDialog();
  virtual UBOOL TiltWithList(UBOOL _bAnimated);
  virtual void ShiftParticlesWithList(UBOOL _bReverse);
  // A resource the screen waited for arrived.
  virtual void OnResourceLoaded(UGloamObjectReferenceBase* /*_Reference*/) {}
  // After UnloadScreen gave back the instance number.
  virtual void OnUnloaded() {}
  virtual UBOOL AllowsDragging() const { return mbAllowsDragging; }
  // Its argument is TRUE when the dialog was cancelled.
  SCRIPT_NATIVE(void, OnDialogConfirmationEvent, (BYTE _bCancelled))

  // -- Non-virtual -----------------------------------------------------------------------------
  // Once: a screen with sub-screens loads its top one (all from the bottom when covered screens
  // stay); one without asks its parent to show it.
  void Show();
  // The header's back button ("header_mc"."backBtn_mc"), then the button and the context bar.
  void BindHeaderClips();
  // Stores both, then OnCurrentIndexChanged and OnCurrentOptionChanged.
  void SetCurrentOption(INT _Index, INT _OptionId);
  // Moves the menu's particles by the delta when the content asks for it.
  void ShiftMenuParticles(const FVector2D& _Delta, FLOAT _Duration);
  // A platform question of the kind; its answer comes back through OnDialogConfirmationEvent.
  void ShowPlatformMessage(INT _MessageKind);
  void RefreshContextActions();
  // A dialog of the kind with the key's text as title; its answer comes back through
  // OnDialogConfirmationEvent. Nothing without the dialog manager.
  UGloamUIDialog* ShowDialog(INT _DialogKind, const FString& _TextKey, const FUIDataMap* _ExtraData = nullptr);
  // The menu calls OnDeferredCall with the widget after the movie's widget pass.
  void QueueDeferredCall(UGFxObject* _Widget);
  // An object of the ActionScript class in the menu's movie; null without a movie.
  UGFxObject* CreateMovieObject(const FString& _ASClass, const TArray<FASValue>* _Args = nullptr);
  // An empty ActionScript array in the menu's movie; null without a movie.
  UGFxObject* CreateMovieArray();
  // A list element from its record: "optionID" (unless -1), "label", "disabled" (not enabled),
  // "bIsNew", "bToSub", "CurrentAction"; the tracked variant adds "bIsTracked", the save-slot one
  // its slot's members.
  UGFxObject* CreateOptionObject(const FGloamUIOption& _Option);
  UGFxObject* CreateTrackedOptionObject(const FGloamUITrackableOption& _Option);
  UGFxObject* CreateSaveSlotOptionObject(const FSlotChoiceItem& _Option);
  // The symbol name, or "/ package/<outer>/<name>.swf" of the movie resource.
  FString GetMoviePath() const;
  FName GetInstanceName() const { return InstanceName; }
  FString GetScreenNameText() const { return InstanceName.ToString(); }
  // The name without its number (the class's name for a screen without one).
  FString GetScreenBaseName() const;
  // The object's numeric "optionID"; else the default (-1 stands for the current option).
  INT GetOptionId(UGFxObject* _Object, INT _Default) const;
  FString GetBreadcrumbTitle() const { return BreadcrumbTitle.Len() ? BreadcrumbTitle : GetScreenBaseName(); }
  void SetInstanceNumber(INT _Number);
  // The content clip's boolean (FALSE without one).
  UBOOL GetScreenFlag(const TCHAR* _Member) const;
  // A clip of the content clip; null without one.
  UGFxObject* GetScreenClip(const FString& _Name) const;
  UBOOL IsInteractive() const { return (ScreenFlags & SCREEN_Interactive) ? TRUE : FALSE; }
  UBOOL IsLoadedFlag() const { return (ScreenFlags & SCREEN_Loaded) ? TRUE : FALSE; }
  // Loaded, and so is its top sub-screen, recursively.
  UBOOL IsLoaded() const;
  // Its parent showed it since it was loaded.
  NOT_REFLECTED UBOOL mbShownInParent = FALSE;
  // Whether its menu shows it now (the menu's active screen).
  UBOOL IsActiveScreen() const;
  // Positions (display "x" and "y") of the container or the content clip: (0, 0) without one;
  // placing a missing clip does nothing.
  FVector2D GetContainerPosition() const;
  void SetContainerPosition(const FVector2D& _Position);
  FVector2D GetContentPosition() const;
  void SetContentPosition(const FVector2D& _Position);
};

// Invokes "invalidate" on the object so that a CLIK component redraws.
void InvalidateGFxObject(UGFxObject* _Object);
// The hero's inventory forgets the item as new; the provider's element at the index (when the
// provider has elements and the index is 0 or more) gets "bIsNew" false and the provider redraws.
void MarkListItemSeen(FName _ItemName, UGFxObject* _DataProvider, INT _Index);

// The names of the upgrades of the item's chain, lowest first: the item, the chain of its
// requirements below it (each level's first requirement of the category), and with
// _bWithSuccessors the items of the category that require the highest level so far above it.
// Items of the "DLC" category are left out; an item the running game's database does not hold
// gives an empty array.
void CollectUpgradeChain(FName _ItemName, UBOOL _bWithSuccessors, FName _Category, TArray<FName>& _Chain);

// A confirmation dialog (kind 0) with the text as given, answered to the object's
// "OnDialogConfirmationEvent".
UGloamUIDialog* ShowConfirmationDialog(UObject* _CallbackObject, const FString& _Text);
