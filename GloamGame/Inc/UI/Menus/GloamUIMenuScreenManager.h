// The stack of screens of one menu. Every screen is a manager too, so a screen can host a stack of
// sub-screens of its own. The manager numbers the screens it creates, loads and unloads their
// movies under its root clip, collects their intros and outros into one animation group, refuses
// new requests while that group plays, and routes widgets, back requests, ticks and notices to
// its screens. Four flavours: the bare protocol (no animations), the default one (timelines plus a
// 3D slide by screen), the one that lays its screens along a line, and the panel stack of a
// tabbed screen.
#pragma once

#include "Menus/GloamUIMenuInfo.h"
#include "UnMap.h"
#include "UnScript.h"
#include "UnVector.h"

class UGloamObjectReferenceBase;
class UGloamUIAnimation;
class UGloamUIAnimationGroup;
class UGloamUIMenu;
class UGloamUIMenuScreen;
class UGloamUITransitionSettings;

// What to push: the screen's class, its parameter object and, for the second form, descriptors
// of sub-screens pushed into the new screen. Neither form owns the class or the parameter; the
// second owns its children.
struct ScreenDescriptor {
  UClass* ScreenClass = nullptr;
  UObject* Parameter = nullptr;

  ScreenDescriptor() = default;
  ScreenDescriptor(UClass* _ScreenClass, UObject* _Parameter) : ScreenClass(_ScreenClass), Parameter(_Parameter) {}
  ScreenDescriptor(const ScreenDescriptor&) = delete;
  ScreenDescriptor& operator=(const ScreenDescriptor&) = delete;
  virtual ~ScreenDescriptor() {
    ScreenClass = nullptr;
    Parameter = nullptr;
  }
  // 0: plain; 1: with children.
  virtual INT GetKind() const { return 0; }
};

struct ScreenDescriptorWithChildren : ScreenDescriptor {
  TArray<ScreenDescriptor*> Children;

  using ScreenDescriptor::ScreenDescriptor;
  ~ScreenDescriptorWithChildren() override;
  INT GetKind() const override { return 1; }
  // Takes ownership of the child.
  void AddChild(ScreenDescriptor* _Child) { Children.AddItem(_Child); }
};

class UGloamUIMenuScreenManager : public UObject {
  DECLARE_CLASS(UGloamUIMenuScreenManager, UObject, 0, GloamGame)

public:
  UGloamUIMenu* Menu = nullptr;
  // Where the screens' movies go (a screen's own: its "screenHolder_mc").
  UGFxObject* RootClip = nullptr;
  // Bottom first; the last is the top.
  TArray<UGloamUIMenuScreen*> Screens;
  // Popped already, its outro still to finish.
  UGloamUIMenuScreen* LeavingScreen = nullptr;
  // Live instances per screen base name (keys without case).
  NOT_REFLECTED TMap<FString, INT> InstanceCounts;
  UGloamUITransitionSettings* TransitionSettings = nullptr;
  // The group being collected or played; null between transitions.
  UGloamUIAnimationGroup* Transition = nullptr;
  BITFIELD bShowTopWhenDone : 1 = 0;
  BITFIELD bTransitionRunning : 1 = 0;
  BITFIELD bLoadAllScreens : 1 = 0;
  BITFIELD bReplacePending : 1 = 0;

  // -- The operations, in their slot order -----------------------------------------------------
  SCRIPT_NATIVE(void, OnTransitionFinished, ())
  virtual UGloamUIMenuScreen* GetTopScreen();
  // The deepest top screen; null when the stack is empty.
  virtual UGloamUIMenuScreen* GetActiveScreen();
  // Nonzero when something was popped, here or below.
  virtual UBOOL PopScreen();
  // 1 back, 0 close: not empty, not blocked, and the top screen agrees.
  virtual UBOOL CanNavigateBack(INT _Kind);
  virtual void NotifyScreens(const FString& _Text);
  virtual void OnDeferredCall(UGFxObject* /*_Widget*/) {}
  // From the top down, the first screen whose instance name lies in the path is asked.
  virtual UBOOL WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget);
  // A screen of the menu's movie (bit 0 clear) takes the movie entry of its id.
  virtual void BindScreenEntry(UGloamUIMenuScreen* _Screen);
  virtual void ShowScreen(UGloamUIMenuScreen* _Screen);
  virtual void Reset();
  virtual void TickScreens(FLOAT _DeltaTime);
  virtual void Update(FLOAT /*_DeltaTime*/) {}
  virtual UBOOL IsBlocked() const { return bTransitionRunning; }
  virtual void OnInputModeChanged() {}
  virtual UGloamUIMenuScreen* GetScreenBelow(UGloamUIMenuScreen* _Screen);
  virtual void PlayShowTransition(UGloamUIMenuScreen* /*_Screen*/) {}
  virtual void PlayHideTransition(UGloamUIMenuScreen* /*_Screen*/) {}

  void BeginDestroy() override;

  // -- Non-virtual -----------------------------------------------------------------------------
  // Refused while blocked when shown. The new screen (null when refused or not a screen class).
  UGloamUIMenuScreen* PushScreen(const ScreenDescriptor& _Descriptor, UBOOL _bShow);
  UGloamUIMenuScreen* OpenScreen(UClass* _ScreenClass, UBOOL _bShow, UObject* _Parameter);
  // The new screen replaces the top one once the transition ends.
  UGloamUIMenuScreen* ReplaceScreen(UClass* _ScreenClass, UObject* _Parameter);
  void LoadScreen(UGloamUIMenuScreen* _Screen);
  void UnloadScreen(UGloamUIMenuScreen* _Screen, UBOOL _bReleaseInstance);
  // Top down, every loaded screen; the stack stays as it is.
  void UnloadAllScreens(UBOOL _bReleaseInstance);
  // Blocks the manager and plays the collected transition; without one the transition ends at once
  // (unblocked again within the call). The group's start, or FALSE.
  UBOOL StartTransition();
  // The menu's settings for the transitions of this stack.
  void SetTransitionSettings(UGloamUITransitionSettings* _Settings) { TransitionSettings = _Settings; }
  // FALSE for a null animation.
  UBOOL AddTransitionAnimation(UGloamUIAnimation* _Animation);
  INT GetTotalScreenCount() const;
  INT FindScreenIndex(const UGloamUIMenuScreen* _Screen) const { return Screens.FindItemIndex(const_cast<UGloamUIMenuScreen*>(_Screen)); }
  UGloamUIMenuScreen* GetScreenAt(INT _Index) const { return Screens.IsValidIndex(_Index) ? Screens(_Index) : nullptr; }
  UBOOL HasScreens() const { return Screens.Num() > 0; }
  // Every loaded screen (sub-screens too) hears of the resource it may have waited for.
  void ForwardToActiveScreens(UGloamObjectReferenceBase* _Reference);
  // The instance count of a screen base name (0 when none).
  INT GetInstanceCount(const FString& _BaseName) const;

protected:
  UBOOL IsMenuClosing() const;
};

// The screen's timeline and a 3D slide from the screen's offset.
class UGloamUIMenuDefaultScreenManager : public UGloamUIMenuScreenManager {
  DECLARE_CLASS(UGloamUIMenuDefaultScreenManager, UGloamUIMenuScreenManager, 0, GloamGame)

public:
  void PlayShowTransition(UGloamUIMenuScreen* _Screen) override;
  void PlayHideTransition(UGloamUIMenuScreen* _Screen) override;
};

// Screens follow each other to the right, one screen width apart, joined where the previous
// screen's line leaves it.
class UGloamUIMenuScreenManagerWithLines : public UGloamUIMenuScreenManager {
  DECLARE_CLASS(UGloamUIMenuScreenManagerWithLines, UGloamUIMenuScreenManager, 0, GloamGame)

public:
  // A stack of screen offsets.
  NOT_REFLECTED TArray<FVector2D> Lines;

  void PlayShowTransition(UGloamUIMenuScreen* _Screen) override;
  void PlayHideTransition(UGloamUIMenuScreen* _Screen) override;
};

// The panels of a tabbed screen: all stay in the stack, one is shown.
class UGloamUIMenuPanelScreenManager : public UGloamUIMenuScreenManager {
  DECLARE_CLASS(UGloamUIMenuPanelScreenManager, UGloamUIMenuScreenManager, 0, GloamGame)

public:
  INT CurrentPanel = -1;
  INT PreviousPanel = -1;

  // On an empty manager: one panel per class, the first class's shown; its index, or -1.
  INT InitPanels(const TArray<UClass*>& _PanelClasses, UClass* _FirstClass);
  // Unless blocked: the index clamped to the panels, shown when it differs. -1 when none is
  // current; else the current index.
  INT SelectPanel(INT _Index);
  INT SelectPreviousPanel();
  INT SelectNextPanel();
  INT GetPanelCount() const { return Screens.Num(); }
  UGloamUIMenuScreen* GetPanel(INT _Index) const { return GetScreenAt(_Index); }

  UGloamUIMenuScreen* GetTopScreen() override;
  UGloamUIMenuScreen* GetScreenBelow(UGloamUIMenuScreen* _Screen) override;
  UBOOL PopScreen() override;
  void OnTransitionFinished() override;
  void PlayShowTransition(UGloamUIMenuScreen* _Screen) override;
  void PlayHideTransition(UGloamUIMenuScreen* _Screen) override;
};

// The "TweenType" text of a tween type byte (empty for an unknown one).
FString GetTweenTypeName(BYTE _TweenType);
// An offset of unit directions (X right, Y up) in screen pixels at the current resolution.
FVector GetScreenSpaceOffset(const FVector& _Offset);
FVector GetScreenSpaceOffset(const FVector& _Offset, FLOAT _Width, FLOAT _Height);
