// Named values handed to the UI kit's movies (ActionScript member lists), the dialogs that carry
// them, and the UI's animations: timelines, groups and tweens that a movie player runs.
#pragma once

#include "Broadcast/BroadcastMessage.h"
#include "GloamUITweenableMoviePlayer.h"
#include "UnGFxObjects.h"
#include "UnMap.h"
#include "UnScript.h"

// Member name to value; a name is there at most once, iteration follows insertion.
typedef TMap<FString, FASValue> FASMemberList;

// Adds (or replaces) a number member; its text stays empty.
void SetASNumberMember(FASMemberList& List, const FString& Name, FLOAT Value);
// An ActionScript "Object" holding the members; none without a movie or without a member, in
// which case the movie is not asked for anything.
UGFxObject* CreateASObjectFromMembers(const FASMemberList& List, UGFxMoviePlayer* Movie);
// Sets the number, string and boolean members on the object in list order; other types (integers
// included) are skipped. Nothing without an object.
void ApplyASMembers(const FASMemberList& List, UGFxObject* Object);


class UGloamUIDialogManager;

// The dialog kinds the dialog manager makes: 0 and 1 an OK dialog, 4 a message without buttons,
// 7 the travel dialog (a wait, then a confirmation); every other kind a confirmation (two buttons).
enum EGloamUIDialogKind : BYTE {
  GLOAMDIALOG_Ok = 0,
  GLOAMDIALOG_OkAlt = 1,
  GLOAMDIALOG_Confirmation = 2,
  GLOAMDIALOG_Message = 4,
  GLOAMDIALOG_Travel = 7,
  GLOAMDIALOG_LastKind = 7,
};

// The field that holds a dialog's title text.
inline constexpr const TCHAR* GLOAMDIALOG_TitleField = TEXT("_titleTxt");

class UGloamUIDialog : public UObject {
  DECLARE_CLASS(UGloamUIDialog, UObject, 0, GloamGame)

public:
  // The dialog's fields by name (its field map): they become the dialog's ActionScript data
  // object when it is shown.
  NOT_REFLECTED FASMemberList mParameters;
  // The data object the movie was given when the dialog was shown last.
  UGFxObject* mDataObject = nullptr;

  // What the dialog manager made it with.
  BYTE mKind = GLOAMDIALOG_Ok;
  FString mTitle;
  // How the dialog base presents it (passed on unchanged), its pop-up movie class and priority.
  BYTE mPresentationA = 0;
  BYTE mPresentationB = 0;
  UClass* mClipClass = nullptr;
  FLOAT mPriority = 0.f;
  // A name the creator gives the dialog (the travel dialog's destination).
  FName mName;
  // Who hears the answer, and the function of it that takes the button index (a byte).
  UObject* mCallbackObject = nullptr;
  FName mCallbackFunction;
  // The manager that shows it; the title clip once the pop-up movie bound one.
  UGloamUIDialogManager* mManager = nullptr;
  UGFxObject* mTitleClip = nullptr;
  // The buttons the contents laid out for the kind.
  INT mButtonCount = 0;
  // How long it stays up at least (0: no minimum) unless it may close early, how long it has been
  // up, and the result it closed with.
  FLOAT mMinDisplayTime = 0.f;
  BITFIELD mbMayCloseEarly : 1 = 0;
  FLOAT mDisplayedTime = 0.f;
  BYTE mCloseResult = 0;

  // Copies every member in, replacing the values of names already there.
  void AddParameters(const FASMemberList& List);
  // Hands the parameters to the movie as the dialog's data object (none without parameters).
  UGFxObject* Show(UGFxMoviePlayer* Movie);

  void SetCallback(UObject* _Object, FName _FunctionName);
  // The field map: a text field, emptied, a map copied in (AddParameters), built as a movie object.
  void SetTextField(const FString& _Name, const FString& _Text);
  FString GetTextField(const FString& _Name) const;
  void ClearFields() { mParameters.Empty(); }
  UGFxObject* CreateFieldsObject(UGFxMoviePlayer* _Movie) const { return CreateASObjectFromMembers(mParameters, _Movie); }
  // Lays the contents out again: the title ("_titleTxt" when the fields hold one, else the title
  // text) on the title clip and the buttons of the kind.
  virtual void Refresh();
  // The buttons a kind has: one for an OK dialog, none for a message or a travel wait, else two.
  static INT GetButtonCount(BYTE _Kind);
  // The dialog's frame while it is shown; nothing of the base's own.
  virtual void Tick(FLOAT _DeltaTime) { (void)_DeltaTime; }
  // A button of the dialog was pressed: the callback hears the index, then the dialog closes. An
  // index the dialog has no button for changes nothing.
  SCRIPT_NATIVE(void, OnDialogButtonClicked, (INT _ButtonIndex))
  // Tells the callback of the answer; FALSE when no callback takes it.
  UBOOL NotifyCallback(BYTE _ButtonIndex);
};

enum EGloamUIAnimationState : BYTE {
  UIANIM_Idle = 0,
  UIANIM_Playing = 2,
  // Started, but the movie or a child animation refused; it still completes at its time-out.
  UIANIM_StartRefused = 3,
  UIANIM_Completed = 4,
};

class UGloamUITweenableMoviePlayer;

class UGloamUIAnimation : public UObject {
  DECLARE_CLASS(UGloamUIAnimation, UObject, CLASS_Config, GloamGame)

public:
  BYTE mState = UIANIM_Idle;
  UGFxObject* mTarget = nullptr;
  UGFxMoviePlayer* mMoviePlayer = nullptr;
  FLOAT mTimeOut = 0.f;
  FLOAT mElapsedTime = 0.f;
  FScriptDelegate mCompletionDelegate;

  // Completion: state 4, the delegate (as "OnAnimFinished") when bound, then Stop. The movie's
  // tween calls it back by name.
  SCRIPT_NATIVE(void, OnAnimationCompleted, ())
  // Starts on the player; FALSE when the animation could not start (it then still times out).
  virtual UBOOL Play(UGFxMoviePlayer* Player, UGFxObject* Target);
  // Advances the elapsed time while playing and completes at the time-out.
  virtual void TickAnimation(FLOAT DeltaTime);
  virtual UGFxMoviePlayer* GetMoviePlayer() const { return mMoviePlayer; }
  // Leaves the player's running list and goes back to idle, unbound.
  virtual void Stop();

protected:
  // The base play's bookkeeping: the player's running list, the state, the references.
  UBOOL BeginPlay(UGFxMoviePlayer* Player, UGFxObject* Target, UBOOL bStarted);
};

class UGloamUITimelineAnimation : public UGloamUIAnimation {
  DECLARE_CLASS(UGloamUITimelineAnimation, UGloamUIAnimation, CLASS_Config, GloamGame)

public:
  FString mStartLabel;
  FString mEndLabel;
};

class UGloamUIAnimationGroup : public UGloamUIAnimation {
  DECLARE_CLASS(UGloamUIAnimationGroup, UGloamUIAnimation, CLASS_Config, GloamGame)

public:
  TArray<UGloamUIAnimation*> mAnimations;
};

class UGloamUIScreenAnimation : public UGloamUIAnimationGroup {
  DECLARE_CLASS(UGloamUIScreenAnimation, UGloamUIAnimationGroup, CLASS_Config, GloamGame)
};

class UGloamUITweenAnimation : public UGloamUIAnimation {
  DECLARE_CLASS(UGloamUITweenAnimation, UGloamUIAnimation, CLASS_Config, GloamGame)

public:
  FLOAT mTweenDuration = 0.f;
  // Filled by the screen before play ("TweenType", "x", "y", ...).
  NOT_REFLECTED FASMemberList mTweenTargets;
  // The ActionScript object the last play built from the targets.
  UGFxObject* mTweenObject = nullptr;

  // Adds "callback" = "OnAnimationCompleted" and builds the tween's object from the targets.
  UBOOL Play(UGFxMoviePlayer* Player, UGFxObject* Target) override;
  // The base stop, after the targets are emptied.
  void Stop() override;
};
