// A full-screen menu (the game menu, the journal, the main menu, the shops, the death menu, the
// credits, the recaps): its menu-level component loads its movie into the HUD's movie player, the
// menu binds the movie's frame, keeps a stack of screens loaded into the frame's screen holder,
// locks the game's input groups under owner 5 while it is open, answers "Menu_Back", translates
// for its screens, decorates the frame (help line, background, breadcrumbs, tilt, particles) and
// plays the menus' sounds.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamUITweenableMoviePlayer.h"
#include "Menus/GloamUIContextBar.h"
#include "Menus/GloamUIMenuScreenManager.h"
#include "Menus/GloamUIParticleGenerator.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

class AGloamPlayerController;
class APlayerController;
class FVector2D;
class UAkEvent;
class UBroadcastSubscriber;
class UGloamActionMapManager;
class UGloamObjectReferenceBase;
class UGloamUIAudioSettings;
class UGloamUIMenuScreen;
class UGloamUITimelineAnimation;

// Every menu locks under this owner.
inline constexpr BYTE UIMENU_LockOwner = 5;

// Menu sound kinds the menus name.
enum EGloamMenuSound : INT {
  MENUSOUND_SelectionUp = 0,
  MENUSOUND_SelectionDown = 1,
  MENUSOUND_Confirm = 4,
  MENUSOUND_Back = 5,
  MENUSOUND_OwnOpen = 6,
  MENUSOUND_Open = 7,
  MENUSOUND_OwnClose = 8,
  MENUSOUND_Close = 9,
  MENUSOUND_ChallengeStart = 11,
  MENUSOUND_Transition = 12,
  MENUSOUND_PopTransition = 13,
  MENUSOUND_ValueChanged = 33,
};

// The frame's tilt with the list selection and on screens that ask for it.
class UGloamUITiltSettings : public UObject {
  DECLARE_CLASS(UGloamUITiltSettings, UObject, CLASS_Config, GloamGame)

public:
  INT ShortListMinAngle = 0;
  INT ShortListMaxAngle = 0;
  INT ShortListItemLimit = 0;
  INT LongListMinAngle = 0;
  INT LongListMaxAngle = 0;
  BYTE Ease = 0;
  FLOAT Duration = 0.f;
  INT HorizontalAngle = 0;
};

// The background particles' drift with the list selection or a pointer delta.
class UGloamUIShiftParticlesSettings : public UObject {
  DECLARE_CLASS(UGloamUIShiftParticlesSettings, UObject, CLASS_Config, GloamGame)

public:
  INT ListShiftMin = 0;
  INT ListShiftMax = 0;
  BYTE ListEase = 0;
  BYTE DeltaEase = 0;
  FLOAT ListDuration = 0.f;
  FLOAT DeltaFactor = 0.f;
};

// The records a list screen's entries are made from.
struct FGloamUIOption {
  INT OptionId = -1;
  FString Label;
  BITFIELD bEnabled : 1 = 1;
  BITFIELD bIsNew : 1 = 0;
  BITFIELD bToSub : 1 = 0;
  FString CurrentAction;
};
struct FSlotChoiceItem : FGloamUIOption {
  BITFIELD bIsCurrent : 1 = 0;
  BITFIELD bIsEmpty : 1 = 0;
  INT SlotIndex = 0;
  FString Difficulty;
  FString ObjectiveType;
  FString LastSaveDate;
  FString PlayedTime;
  FString CheckpointType;
  FString CorruptedMessage;
  FString IronManMessage;
};
struct FGloamUITrackableOption : FGloamUIOption {
  BITFIELD bIsTracked : 1 = 0;
};

class UGloamUIMenu : public UObject,
                     public BroadcastReceiver,
                     public IGloamUITranslatorInterface,
                     public IGloamUIGFxWidgetInitHandler {
  DECLARE_CLASS(UGloamUIMenu, UObject, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    MENU_WorldView = 0x1,
    MENU_Focused = 0x2,
    MENU_Closing = 0x4,
    MENU_CannotClose = 0x8,
    MENU_Bound = 0x10,
    MENU_ContextBarUnbound = 0x20,
    // The first screen shows without a slide.
    MENU_SuppressSlide = 0x40,
  };
  struct FBreadcrumb {
    FString Key;
    UGFxObject* Clip = nullptr;
  };

  UGloamUITweenableMoviePlayer* mMoviePlayer = nullptr;
  UGloamUIMenuInfo* mMenuInfo = nullptr;
  UGFxObject* mRootClip = nullptr;
  UGloamUIContextBar* mContextBar = nullptr;
  UGFxObject* mBackgroundImageClip = nullptr;
  UGFxObject* mHelpFieldClip = nullptr;
  UGFxObject* mBreadcrumbStacker = nullptr;
  UGFxObject* mRotationHolder = nullptr;
  TArray<UGFxObject*> mCounterTiltClipsX;
  TArray<UGFxObject*> mCounterTiltClipsY;
  TArray<UGloamUIParticleGenerator*> mParticleGenerators;
  NOT_REFLECTED TArray<std::pair<UGloamUIMenuScreen*, UGFxObject*>> mPendingWidgetInits;
  UGloamUIAudioSettings* mSoundSet = nullptr;
  UGloamUIAudioSettings* mMenuSoundSet = nullptr;
  UGloamUIMenuScreenManager* mScreenManager = nullptr;
  UClass* mScreenManagerClass = nullptr;
  UClass* mInitialScreenClass = nullptr;
  APlayerController* mPlayerController = nullptr;
  UGloamActionMapManager* mActionMapManager = nullptr;
  TArray<FName> mAllowedActionGroups;
  BYTE mComponentKind = 0;
  FString mLocalizationSection;
  DWORD mMenuFlags = 0;
  FString mBackgroundImagePath;
  UGloamUITiltSettings* mTiltSettings = nullptr;
  UGloamUIShiftParticlesSettings* mShiftParticlesSettings = nullptr;
  FLOAT mListTiltAngle = 0.f;
  FLOAT mHorizontalTiltAngle = 0.f;
  NOT_REFLECTED TArray<FBreadcrumb> mBreadcrumbs;
  // Hears the dialog queue empty and the movie's UI commands while initialised.
  UBroadcastSubscriber* mSubscriber = nullptr;

  UGloamUIMenu();

  // -- The operations, in their slot order -----------------------------------------------------
  SCRIPT_NATIVE(UGloamUIContextBar*, GetContextBar, ())
  virtual void UpdateCounterTilt();
  virtual void Initialize(UGloamUITweenableMoviePlayer* _MoviePlayer);
  virtual void Shutdown();
  virtual void Tick(FLOAT _DeltaTime);
  virtual void ForwardToScreens(UGloamObjectReferenceBase* _Reference);
  virtual void OnMovieLoaded(UBOOL _bShowBackground);
  virtual void RequestClose();
  virtual UBOOL CanClose();
  // A screen of the class on top (refused while a transition runs when shown).
  virtual UGloamUIMenuScreen* OpenScreen(UClass* _ScreenClass, UBOOL _bShow, UObject* _Parameter);
  // The screen with its sub-screens (none shown before it).
  virtual UGloamUIMenuScreen* PushScreenWithSubScreens(UClass* _ScreenClass, UObject* _Parameter,
                                                       const TArray<FGloamUIScreenDescription>& _SubScreens);
  // The new screen takes the top one's place once the transition ends.
  virtual UGloamUIMenuScreen* ReplaceScreen(UClass* _ScreenClass, UObject* _Parameter);
  virtual void OpenInitialScreens();
  virtual void OnHidden();
  virtual void Back();
  // The kind's event of the shared or the menu's own set; null for a kind neither plays.
  virtual UAkEvent* GetMenuSound(INT _Kind) const;
  virtual void OnUICommand(const FString& /*_Command*/) {}
  // A screen that ran to its end (the credits in the main menu): it goes as Back takes it.
  virtual void CompleteScreen(UGloamUIMenuScreen* /*_Screen*/) { Back(); }

  // -- Interfaces ------------------------------------------------------------------------------
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
  FString Translate(const FString& _Key) override;
  UBOOL WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) override;
  void PostWidgetInit() override;
  void OnResourceLoaded(UGloamObjectReferenceBase* _Reference) override { ForwardToScreens(_Reference); }

  void SetInputEnabled(UBOOL _bFocused);
  UBOOL PopScreen();
  void QueueDeferredCall(UGloamUIMenuScreen* _Screen, UGFxObject* _Argument);
  void AssignScreenInfo(UGloamUIMenuScreen* _Screen) const;
  void PlayMenuSound(INT _Kind, UBOOL _bImmediate);
  UBOOL IsClosing() const { return (mMenuFlags & MENU_Closing) ? TRUE : FALSE; }
  UBOOL IsSlideSuppressed() const { return (mMenuFlags & MENU_SuppressSlide) ? TRUE : FALSE; }
  void SetSlideSuppressed(UBOOL _bSuppressed) {
    if (_bSuppressed) mMenuFlags |= MENU_SuppressSlide;
    else mMenuFlags &= ~MENU_SuppressSlide;
  }
  // Whether the player asks for the action now (through the menu's action map).
  UBOOL IsActionRequested(FName _Action) const;

  // -- The frame's decoration ------------------------------------------------------------------
  void SetHelpText(const FString& _Text, UBOOL _bTranslate);
  void SetBackgroundImage(const FString& _Path, UBOOL _bForce);
  UBOOL PushBreadcrumb(const FString& _Key);
  UBOOL PopBreadcrumb();
  void TiltWithList(INT _LastIndex, INT _SelectedIndex, UBOOL _bAnimated);
  void ResetListTilt(UBOOL _bAnimated);
  void ApplyHorizontalTilt();
  void ResetHorizontalTilt();
  void AddCounterTiltClip(UGFxObject* _Clip) { if (_Clip) mCounterTiltClipsX.AddItem(_Clip); }
  void RemoveCounterTiltClip(UGFxObject* _Clip) { mCounterTiltClipsX.RemoveItem(_Clip); }
  void ShiftParticlesWithList(INT _LastIndex, UBOOL _bReverse);
  void ShiftParticlesWithDelta(const FVector2D& _Delta, FLOAT _Duration);
  SCRIPT_NATIVE(void, OnTiltWithListCompleted, ())

  // -- Forwards to the movie player ------------------------------------------------------------
  UGFxObject* CreateMovieObject(const FString& _ASClass, const TArray<FASValue>* _Args = nullptr);
  UGFxObject* CreateMovieArray();
  UBOOL TweenTo(UGFxObject* _Target, const FString& _Name, FLOAT _Duration, UGFxObject* _Props, UObject* _CallbackObject);
  // A timeline animation of the clip playing the label (outer: the menu).
  UGloamUITimelineAnimation* CreateTimelineAnimation(const FString& _FrameLabel, const FString& _CallbackMember, UGFxObject* _Clip);
  void RegisterImage(UGloamObjectReferenceBase* _Reference, const FString& _Path);
  void UnregisterImage(UGloamObjectReferenceBase* _Reference);
  // A mesh preview's resource becomes a user of the movie player's mesh renderer, or stops being one.
  void AddMeshRendererUser(UGFxObject* _Resource);
  void RemoveMeshRendererUser(UGFxObject* _Resource);

  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

private:
  void RegisterImages(UBOOL _bRegister);
  UGloamUIMenuScreen* GetActiveScreen() const;
};

// The clip's "mouseEnabled" and "mouseChildren" (nothing for none).
void SetMouseEnabled(UGFxObject* _Clip, UBOOL _bMouseEnabled, UBOOL _bMouseChildren);

// The package name of the world's persistent streaming level (the first entry that is one), else
// the world's outermost package name; empty without a world.
FString GetPersistentMapName();
