// The screen stack every menu and every menu screen is: its screens (oldest first) load into its
// holder clip, the top one is shown, a push or a pop takes the menu's focus away and runs the
// transition, after which the new top screen (or, for a closing menu, none) is shown. The tabbed
// menus keep their panels in a panel stack.
#pragma once

#include "Menus/GloamUIMenuInfo.h"
#include "UnMap.h"
#include "UnScript.h"

class UGloamObjectReferenceBase;
class UGloamUIMenu;
class UGloamUIMenuScreen;

class UGloamUIMenuScreenManager : public UObject {
  DECLARE_CLASS(UGloamUIMenuScreenManager, UObject, 0, GloamGame)

public:
  enum : DWORD {
    // A screen remains after the transition running.
    STACK_ScreenRemains = 0x1,
    STACK_Blocked = 0x2,
    // A screen with sub-screens shows its oldest first and switches to itself afterwards.
    STACK_PendingSwitch = 0x4,
  };
  UGloamUIMenu* mMenu = nullptr;
  // "screenHolder_mc": where the screens' clips are added.
  UGFxObject* mHolderClip = nullptr;
  TArray<UGloamUIMenuScreen*> mScreens;
  UGloamUIMenuScreen* mPoppedScreen = nullptr;
  UGloamUITransitionSettings* mTransitionSettings = nullptr;
  DWORD mStackFlags = 0;
  // Screens of a name pushed so far, for their instance numbers.
  NOT_REFLECTED TMap<FName, INT> mUseCounts;

  // -- The operations, in their slot order -----------------------------------------------------
  // The top screen's own active screen; null when the stack is empty.
  virtual UGloamUIMenuScreen* GetActiveScreen();
  // FALSE when empty or blocked; else whether the top screen may be left (0 close, 1 back).
  virtual UBOOL CanTopScreenLeave(INT _Reason);
  virtual UBOOL IsBlocked() const { return (mStackFlags & STACK_Blocked) ? TRUE : FALSE; }
  virtual void Reset();
  virtual void SwitchToScreen(UGloamUIMenuScreen* _Screen);
  virtual void UpdateBackButton() {}
  // Refused (FALSE) while blocked; the top screen may pop one of its own sub-screens instead.
  virtual UBOOL PopScreen();
  SCRIPT_NATIVE(void, OnTransitionFinished, ())

  UGloamUIMenuScreen* GetTopScreen() const { return mScreens.Num() > 0 ? mScreens.Last() : nullptr; }
  // The described screen goes on top (null when refused: deferred while blocked, or no screen class).
  UGloamUIMenuScreen* PushScreen(const FGloamUIScreenDescription& _Description, UBOOL _bDeferred);
  UGloamUIMenuScreen* PushScreenByClass(UClass* _ScreenClass, UObject* _ScreenData, UBOOL _bDeferred = FALSE);
  UGloamUIMenuScreen* PushScreenWithSubScreens(UClass* _ScreenClass, UObject* _ScreenData,
                                               const TArray<FGloamUIScreenDescription>& _SubScreens);
  // The screens of the stack, their sub-screens included.
  INT GetScreenCount() const;
  // A ready screen is switched to; another is loaded (a library symbol at once, a file through a
  // loader), and shows once its clip is there.
  void ShowScreen(UGloamUIMenuScreen* _Screen);
  void StartTransition();
  // The top screen's stack, then the active screen while it is ready (and its active tick).
  void TickScreens(FLOAT _DeltaTime);
  // Every screen whose clip is loaded lets it go, from the top down.
  void UnloadLoadedScreens(UBOOL _bImmediate);
  // From the top down, the first screen whose instance name is in the widget's path takes it.
  UBOOL OfferWidget(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget);
  // Every screen whose clip is ready (sub-screens too) hears of the resource.
  void ForwardToActiveScreens(UGloamObjectReferenceBase* _Reference);

  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

protected:
  void UnloadScreen(UGloamUIMenuScreen* _Screen);
  // The pushed screen's sub-screens join it, recursively.
  void PushSubScreens(UGloamUIMenuScreen* _Screen, const TArray<FGloamUIScreenDescription>& _SubScreens);
  UGloamUIMenuScreen* MakeScreen(UClass* _ScreenClass, UObject* _ScreenData);
  void AppendScreen(UGloamUIMenuScreen* _Screen);
};

// The stack of a tabbed menu: one panel screen per tab.
class UGloamUIMenuPanelScreenManager : public UGloamUIMenuScreenManager {
  DECLARE_CLASS(UGloamUIMenuPanelScreenManager, UGloamUIMenuScreenManager, 0, GloamGame)

public:
  TArray<UGloamUIMenuScreen*> mPanels;
  INT mCurrentPanel = -1;
  INT mPreviousPanel = -1;

  // One panel per class, in order; the initial class's panel is shown and its index returned (-1
  // when the class is not among them).
  INT CreatePanels(const TArray<UClass*>& _PanelClasses, UClass* _InitialClass);
  INT GetPanelCount() const { return mPanels.Num(); }
  UGloamUIMenuScreen* GetPanel(INT _Index) const { return mPanels.IsValidIndex(_Index) ? mPanels(_Index) : nullptr; }
  // Unless none is current or the stack is blocked: the index clamped to the panels, shown when it
  // differs. The current index (-1 when none).
  INT ShowPanel(INT _Index);
  // The neighbour, wrapping round.
  INT ShowPreviousPanel();
  INT ShowNextPanel();

  void Reset() override;

private:
  void ShowPanelScreen(INT _Index);
};
