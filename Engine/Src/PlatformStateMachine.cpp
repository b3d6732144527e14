/*
 * Drives the platform start-up as a stack of game states, from the wait for the start button to
 * the ready state. PMStateRoot sits at the bottom and opens PMStateStartupCheck, above which the
 * chain runs: start, controller, user, device, storage, profile. Each chain state replaces itself
 * with the next one from the table that the PMPlatformContext constructor fills, keyed by state
 * name. States share results through the flags in that context: a step that fails sets a flag, and
 * PMStateStartupCheck reads it and reopens the chain. Signals from outside arrive as events, as
 * the dialog answer and as acknowledge flags, which the states poll in CheckTransition.
 */
#include "PlatformStateMachine.h"

#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "PlatformSave.h"
#include "UnEngine.h"
#include "UnOutputDevice.h"
#include "UnTaskPool.h"

#include <atomic>
#include <cmath>

namespace {

// The context word is a bare address with no type check, so a state must be opened with the kind
// of context its constructor reads back.
PMPlatformContext& MainOf(QWORD _Context) { return *reinterpret_cast<PMPlatformContext*>(_Context); }
QWORD AsContext(const void* _Pointer) { return reinterpret_cast<QWORD>(_Pointer); }

void RunEngineCommand(const TCHAR* _Command) {
  if (GEngine) GEngine->Exec(_Command, *GLog);
}

// Whether a state of the type is active above the given one.
UBOOL IsBelow(const FGameState* _State, INT _TypeId) {
  const FGameStateMachine& Machine = _State->GetMachine();
  // Starts with the state above the given one, so the given state itself doesn't count.
  for (FGameState* Above = Machine.GetStateAbove(_State); Above; Above = Machine.GetStateAbove(Above)) {
    if (Above->GetStateTypeId() == _TypeId) return TRUE;
  }
  return FALSE;
}

// A state of the machine: its name (for the transition table) and the main context.
class FPMState : public FGameState {
public:
  // Keeps a reference to the context, which must outlive every state of the machine.
  FPMState(FGameStateMachine& _Machine, PMPlatformContext& _Main) : FGameState(_Machine), Main(_Main) {}
  virtual FName GetStateName() const = 0;

protected:
  // Replace by the next state of the start-up chain.
  FGameStateTransition NextInTable() const {
    // Looked up by the name PM_STATE gives the class. A state without an entry stops at the check,
    // so only chain states that have a successor may call this.
    const FPMTransition* Next = Main.Transitions.Find(GetStateName());
    checkf(Next != nullptr, TEXT("%s has no next state"), *GetStateName().ToString());
    // An entry without a context of its own gets the main one. The address passes through
    // PMContextBase and is read back as PMPlatformContext, so that base must stay at the start of
    // the object.
    PMContextBase* Context = Next->Context ? Next->Context : &Main;
    return FGameStateTransition::Replace(Next->Factory, AsContext(Context));
  }
  // Opens a state on top of this one. Without an argument the new state gets the main context,
  // which is wrong for user and device states: those read a PMUserContext or PMDeviceContext from
  // the word.
  template <class T> FGameStateTransition Child(const void* _Context = nullptr) const {
    return FGameStateTransition::OpenChild(&ConstructGameState<T>, AsContext(_Context ? _Context : &Main));
  }
  // Gives this state's own place to the new one, so the parent below stays and finds the new state
  // as its child.
  template <class T> FGameStateTransition ReplaceBy(const void* _Context = nullptr) const {
    return FGameStateTransition::Replace(&ConstructGameState<T>, AsContext(_Context ? _Context : &Main));
  }
  UPlatformManager& Manager() const { return *Main.Manager; }
  UPlatformSave* Save() const { return Main.Manager->GetSave(); }
  // Returns the state directly above, or null when this one is on top.
  FGameState* ChildState() const { return GetMachine().GetStateAbove(this); }

  PMPlatformContext& Main;
};

// Gives a state its type id and its name. The name is the class name as text and serves as the key
// in the transition table, so renaming a chain state means changing its text in the
// PMPlatformContext constructor too. It leaves the class in its public section, which the
// constructors below rely on.
#define PM_STATE(TName)                                                              \
  DECLARE_GAME_STATE_TYPE_ID()                                                       \
public:                                                                              \
  FName GetStateName() const override {                                              \
    static const FName Name(TEXT(#TName));                                           \
    return Name;                                                                     \
  }

// Scratch data shared by the states of one device selection; the parent state owns it and the
// children hold references.
struct PMDeviceContext : PMContextBase {
  const void* GetTypeTag() const override {
    // Its address serves as the type's identity: each context type has its own static, so the
    // pointers differ although the values are equal.
    static const char Tag = 0;
    return &Tag;
  }
  // Becomes 1 once a device was asked for, which tells PMDeviceStateCheck that a missing device is
  // now a failure.
  INT Flags = 0;
  // The device in use before an in-game selection, to go back to if the selection fails.
  INT RememberedDevice = -1;
  PMPlatformContext* Main = nullptr;
};

// The user-side counterpart, with Flags marking that a sign-in was already tried.
struct PMUserContext : PMContextBase {
  const void* GetTypeTag() const override {
    static const char Tag = 0;
    return &Tag;
  }
  INT Flags = 0;
  PMPlatformContext* Main = nullptr;
};

// A state whose context word is a device or user context (which knows the main one).
template <class TContext> TContext& SubOf(QWORD _Context) { return *reinterpret_cast<TContext*>(_Context); }

class PMStateRoot;
class PMStateStartupCheck;
class PMStateWaitForStart;
class PMStateController;
class PMStateUser;
class PMStateDevice;
class PMStateConnectedStorage;
class PMStateProfileSettings;
class PMStateStartupOk;
class PMStateReady;

// -- Controller ---------------------------------------------------------------------------------

class PMControllerStateConnected : public FPMState {
  // Keeps the inherited IsDone, which PMStateController asks before it moves along the chain.
  PM_STATE(PMControllerStateConnected)
  PMControllerStateConnected(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
};

// A pass-through step: it gives way to the connected state at its first transition check, with no
// condition.
class PMControllerStateCheck : public FPMState {
  PM_STATE(PMControllerStateCheck)
  PMControllerStateCheck(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
  UBOOL IsDone() const override { return FALSE; }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override { _Out = ReplaceBy<PMControllerStateConnected>(); }
};

// Opens its check state, then waits until whatever stands above it reports done and moves to the
// state the table names.
class PMStateController : public FPMState {
  PM_STATE(PMStateController)
  PMStateController(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
  UBOOL IsDone() const override { return FALSE; }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    FGameState* Child = ChildState();
    // The local variable Child hides the template method of the same name, hence the explicit
    // this.
    if (!Child) _Out = this->Child<PMControllerStateCheck>();
    else if (Child->IsDone()) _Out = NextInTable();
  }
};

// -- User ---------------------------------------------------------------------------------------

class PMStateUserSignedIn : public FPMState {
  PM_STATE(PMStateUserSignedIn)
  PMStateUserSignedIn(FGameStateMachine& _M, QWORD _C) : FPMState(_M, *SubOf<PMUserContext>(_C).Main) {}
};

class PMStateUserFailed : public FPMState {
  PM_STATE(PMStateUserFailed)
  PMStateUserFailed(FGameStateMachine& _M, QWORD _C) : FPMState(_M, *SubOf<PMUserContext>(_C).Main) {}
};

class PMStateUserCheck;

// Starts the user selection on entry and waits until the manager is no longer busy with it. The
// outcome isn't judged here but by a second run of PMStateUserCheck.
class PMStateUserSigningIn : public FPMState {
  PM_STATE(PMStateUserSigningIn)
  PMStateUserSigningIn(FGameStateMachine& _M, QWORD _C) : FPMState(_M, *SubOf<PMUserContext>(_C).Main), User(SubOf<PMUserContext>(_C)) {}
  void OnEnter() override {
    Manager().BeginUserSelection(0);
    // Marks the one attempt as used; without it the check and this state would replace each other
    // endlessly while no user is active.
    User.Flags = 1;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override;
  PMUserContext& User;
};

// Decides by the active user index and the attempt flag. With index -1 and Flags 0 it goes to
// signing in, which sets Flags to 1; if the index is still -1 on the way back, it goes to failed.
// Any other index means signed in, whatever the flag says.
class PMStateUserCheck : public FPMState {
  PM_STATE(PMStateUserCheck)
  PMStateUserCheck(FGameStateMachine& _M, QWORD _C) : FPMState(_M, *SubOf<PMUserContext>(_C).Main), User(SubOf<PMUserContext>(_C)) {}
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    if (Manager().mActiveUserIndex == -1) {
      _Out = User.Flags ? ReplaceBy<PMStateUserFailed>(&User) : ReplaceBy<PMStateUserSigningIn>(&User);
    } else {
      _Out = ReplaceBy<PMStateUserSignedIn>(&User);
    }
  }
  PMUserContext& User;
};

// Defined after PMStateUserCheck, because constructing that state needs its full class.
void PMStateUserSigningIn::CheckTransition(FGameStateTransition& _Out, FLOAT) {
  _Out = FGameStateTransition();
  if (!Manager().IsUserSelectionBusy()) _Out = ReplaceBy<PMStateUserCheck>(&User);
}

// The player must answer before the chain starts again.
template <INT DialogId> class TPMFailedWarning : public FPMState {
public:
  TPMFailedWarning(FGameStateMachine& _M, PMPlatformContext& _Main) : FPMState(_M, _Main) {}
  void OnEnter() override {
    if (UPlatformManagerUIInterface* UI = Manager().GetUIInterface()) {
      UI->ShowMessage(DialogId, &Manager(), FName(TEXT("OnProfileOrDeviceNeededDialogConfirmationEvent")), FALSE,
                      FString());
    }
    Main.DialogAnswer = PMPlatformContext::NoAnswer;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    // Stays on screen until the answer changes from NoAnswer. Which answer it is makes no
    // difference here.
    if (Main.DialogAnswer == PMPlatformContext::NoAnswer) return;
    // The restart isn't done here: PMStateStartupCheck sees this flag and opens the chain again
    // from PMStateWaitForStart. The marker state just takes this state's place until then.
    Main.ProgressFlags |= PMPlatformContext::PROG_StartupChainFailed;
    _Out = ReplaceBy<FGameRegionMarkerState>();
  }
};

class PMStateUserFailedWarning : public TPMFailedWarning<DIALOGID_ProfileOrDeviceNeeded> {
  PM_STATE(PMStateUserFailedWarning)
  PMStateUserFailedWarning(FGameStateMachine& _M, QWORD _C) : TPMFailedWarning(_M, *SubOf<PMUserContext>(_C).Main) {}
};

// Owns the user context and steers by the type of state found above it: signed in moves the chain
// on, failed brings up the warning.
class PMStateUser : public FPMState {
  PM_STATE(PMStateUser)
  PMStateUser(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
  // Covers a state destroyed without OnExit. After OnExit the pointer is null and this delete does
  // nothing.
  ~PMStateUser() override { delete User; }
  UBOOL IsDone() const override { return FALSE; }
  void OnEnter() override {
    // A fresh context on each entry, so the sign-in attempt of an earlier run doesn't count
    // against this one.
    User = new PMUserContext;
    User->Main = &Main;
  }
  void OnExit() override {
    delete User;
    User = nullptr;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    // Children receive the address of this context, so it must stay alive as long as they are on
    // the stack.
    if (!ChildState()) _Out = Child<PMStateUserCheck>(User);
    else if (IsBelow(this, PMStateUserSignedIn::StaticStateTypeId())) _Out = NextInTable();
    else if (IsBelow(this, PMStateUserFailed::StaticStateTypeId())) _Out = Child<PMStateUserFailedWarning>(User);
  }
  PMUserContext* User = nullptr;
};

// -- Device -------------------------------------------------------------------------------------

class PMDeviceStateConnected : public FPMState {
  PM_STATE(PMDeviceStateConnected)
  PMDeviceStateConnected(FGameStateMachine& _M, QWORD _C) : FPMState(_M, *SubOf<PMDeviceContext>(_C).Main) {}
};

class PMDeviceStateFailed : public FPMState {
  PM_STATE(PMDeviceStateFailed)
  PMDeviceStateFailed(FGameStateMachine& _M, QWORD _C) : FPMState(_M, *SubOf<PMDeviceContext>(_C).Main) {}
};

class PMDeviceStateCheck;

class PMDeviceStateConnecting : public FPMState {
  PM_STATE(PMDeviceStateConnecting)
  PMDeviceStateConnecting(FGameStateMachine& _M, QWORD _C) : FPMState(_M, *SubOf<PMDeviceContext>(_C).Main), Device(SubOf<PMDeviceContext>(_C)) {}
  // The request goes out in the update step, and the flag it sets is what lets CheckTransition
  // return to the check state.
  void PostUpdate(FLOAT) override {
    Manager().SelectStorageDevice(-1);
    Device.Flags = 1;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override;
  PMDeviceContext& Device;
};

// Presence wins over the flag: a device that turns up after the attempt still counts as connected.
// Without a save object no device can be present, so the path is check, connecting, check, failed.
class PMDeviceStateCheck : public FPMState {
  PM_STATE(PMDeviceStateCheck)
  PMDeviceStateCheck(FGameStateMachine& _M, QWORD _C) : FPMState(_M, *SubOf<PMDeviceContext>(_C).Main), Device(SubOf<PMDeviceContext>(_C)) {}
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    if (Save() && Save()->IsDevicePresent(0)) _Out = ReplaceBy<PMDeviceStateConnected>(&Device);
    else if (Device.Flags) _Out = ReplaceBy<PMDeviceStateFailed>(&Device);
    else _Out = ReplaceBy<PMDeviceStateConnecting>(&Device);
  }
  PMDeviceContext& Device;
};

void PMDeviceStateConnecting::CheckTransition(FGameStateTransition& _Out, FLOAT) {
  _Out = FGameStateTransition();
  if (Device.Flags) _Out = ReplaceBy<PMDeviceStateCheck>(&Device);
}

class PMDeviceStateFailedWarning : public TPMFailedWarning<DIALOGID_ProfileOrDeviceNeededXbox> {
  PM_STATE(PMDeviceStateFailedWarning)
  PMDeviceStateFailedWarning(FGameStateMachine& _M, QWORD _C) : TPMFailedWarning(_M, *SubOf<PMDeviceContext>(_C).Main) {}
};

// Works like PMStateUser, but holds its context as a member, so there is nothing to free.
class PMStateDevice : public FPMState {
  PM_STATE(PMStateDevice)
  PMStateDevice(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) { Device.Main = &Main; }
  UBOOL IsDone() const override { return FALSE; }
  // The constructor sets only the link to the main context; the attempt flag is cleared on entry,
  // so that one selection is allowed.
  void OnEnter() override { Device.Flags = 0; }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (!ChildState()) _Out = Child<PMDeviceStateCheck>(&Device);
    else if (IsBelow(this, PMDeviceStateConnected::StaticStateTypeId())) _Out = NextInTable();
    else if (IsBelow(this, PMDeviceStateFailed::StaticStateTypeId())) _Out = Child<PMDeviceStateFailedWarning>(&Device);
  }
  alignas(8) PMDeviceContext Device;
};

// Has no child states: it polls the manager and stays for as long as the storage isn't ready.
class PMStateConnectedStorage : public FPMState {
  PM_STATE(PMStateConnectedStorage)
  PMStateConnectedStorage(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
  UBOOL IsDone() const override { return FALSE; }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (Manager().IsStorageReady()) _Out = NextInTable();
  }
};

// -- Profile ------------------------------------------------------------------------------------

class PMFSC_Done : public FPMState {
  PM_STATE(PMFSC_Done)
  PMFSC_Done(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
  // PMStateFreeSpaceCheck recognises the end by finding this type above it, so the state remains
  // in place and needn't report done.
  UBOOL IsDone() const override { return FALSE; }
};

// Measures the space once, on entry, on the thread that runs the machine. The result travels in
// FreeSpace.Flags, which PMStateProfileSettings reads.
class PMFSC_Checking : public FPMState {
  PM_STATE(PMFSC_Checking)
  PMFSC_Checking(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
  UBOOL IsDone() const override { return FALSE; }
  void OnEnter() override {
    PMFreeSpaceRecord& Space = Main.FreeSpace;
    UPlatformSave* SaveObject = Save();
    Space.Free = SaveObject ? (SQWORD)SaveObject->GetFreeSpace() : 0;
    Space.Existing = 0;
    // The files are read only when the free space alone falls short, since each one costs a full
    // load. With 100 needed, 70 free and an old file of 40, the sum is 110 and the save fits.
    if (SaveObject && Space.Free < Space.Needed) {
      // The files a save would replace give their room back.
      for (PMFreeSpaceFile& File : Space.Files) {
        if (!SaveObject->FileExists(File.FileName)) continue;
        FChunkedData Chunks;
        INT Size = 0;
        // Load also verifies the chunks, so a damaged file adds nothing to the room counted as
        // regained.
        if (SaveObject->Load(File.FileName, Chunks, &Size) == PLATFORMLOAD_Ok) Space.Existing += Size;
        // Load releases the list itself on failure; this call frees it after a success.
        Chunks.ReleaseChunks();
      }
    }
    // Exactly the needed amount is enough. The flag is only set here, never cleared, so
    // PMStateFreeSpaceCheck must reset it first.
    if (Space.Free + Space.Existing >= Space.Needed) Space.Flags |= PMFreeSpaceRecord::FLAG_Enough;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override { _Out = ReplaceBy<PMFSC_Done>(); }
};

// Asks the save object whether a check applies, then opens either the measuring state or the done
// state. Its own IsDone follows from PMFSC_Done being above it.
class PMStateFreeSpaceCheck : public FPMState {
  PM_STATE(PMStateFreeSpaceCheck)
  PMStateFreeSpaceCheck(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
  UBOOL IsDone() const override { return IsBelow(this, PMFSC_Done::StaticStateTypeId()); }
  void OnEnter() override {
    Main.FreeSpace.Free = Main.FreeSpace.Existing = 0;
    // Clears the verdict of an earlier run, which would otherwise let a full device pass.
    Main.FreeSpace.Flags &= ~PMFreeSpaceRecord::FLAG_Enough;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (ChildState()) return;
    if (Save() && Save()->NeedsFreeSpaceCheck()) {
      _Out = Child<PMFSC_Checking>();
    } else {
      // Where there is no save object, or it needs no check, the space is taken as sufficient.
      Main.FreeSpace.Flags |= PMFreeSpaceRecord::FLAG_Enough;
      _Out = Child<PMFSC_Done>();
    }
  }
};

// Ends the profile step by keeping the inherited IsDone, which the state below asks for.
class PMStateProfileSettings_Done : public FPMState {
  PM_STATE(PMStateProfileSettings_Done)
  PMStateProfileSettings_Done(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
};

// Tells the player how much space the profile needs and holds until the dialog is answered.
class PMStateProfileSettings_UIPopupFreeSpace : public FPMState {
  PM_STATE(PMStateProfileSettings_UIPopupFreeSpace)
  PMStateProfileSettings_UIPopupFreeSpace(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
  UBOOL IsDone() const override { return FALSE; }
  void OnEnter() override {
    FSystemDialogRequest Request;
    Request.Kind = SYSDIALOG_NeedSpaceProfile;
    Request.Owner = &Manager();
    Request.ConfirmFunction = FName(TEXT("OnFreeSpaceDialogConfirmationEvent"));
    Request.Text = FormatStorageSize(Main.FreeSpace.Needed);
    Manager().QueueSystemMessage(Request);
    Main.DialogAnswer = PMPlatformContext::NoAnswer;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (Main.DialogAnswer == PMPlatformContext::NoAnswer) return;
    _Out = ReplaceBy<PMStateProfileSettings_Done>();
    // PMStateProfileSettings replaced itself with this popup, so PMStateStartupCheck stands
    // directly below. It tests this flag before it asks its child for IsDone, so the done state
    // isn't taken for a finished chain.
    Main.ProgressFlags |= PMPlatformContext::PROG_StartupChainFailed;
  }
};

// Loads the profile on the task pool (the file read only), then takes it into use here; a profile
// that had to be made from the defaults is saved at once, and the machine waits for that save.
class PMStateProfileSettings_Load : public FPMState {
  PM_STATE(PMStateProfileSettings_Load)
  PMStateProfileSettings_Load(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
  ~PMStateProfileSettings_Load() override {
    // The worker writes to members of this state, so they may not go away while the read is still
    // running.
    if (Task) Task->EnsureCompletion();
    Chunks.ReleaseChunks();
  }
  UBOOL IsDone() const override { return FALSE; }
  void OnEnter() override {
    // Resets the progress on entry, so that the load begins again at stage 0.
    LoadCode.store(PLATFORMLOAD_NotLoaded);
    Stage = 0;
    bSaveSucceeded = FALSE;
  }
  INT HandleEvent(const FGameStateEvent& _Event) override {
    const PMSaveCompleteEvent* Done = GameStateEventCast<PMSaveCompleteEvent>(_Event);
    // A save that completes outside stage 2 isn't the one started here; returning 0 leaves the
    // event unhandled.
    if (!Done || Stage != 2) return 0;
    bSaveSucceeded = Done->bSucceeded;
    Stage = 3;
    return 1;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override;

  // The file read, on the engine's task pool.
  class LoadProfileAsyncTask : public FAsyncWork {
  public:
    // The work holds a reference to the state, which is why the state waits for the task before it
    // is destroyed.
    explicit LoadProfileAsyncTask(PMStateProfileSettings_Load& _State) : FAsyncWork([&_State] { _State.LoadProfileAsync(); }) {
      _State.LoadCode.store(PLATFORMLOAD_NotLoaded);
    }
  };

  // The worker's part. FileExists and Load take the storage lock themselves: the task holds none
  // around them (the lock is not reentrant).
  void LoadProfileAsync() {
    UPlatformSave* SaveObject = Save();
    UPlatformProfileSettings* Profile = Manager().GetProfileSettings();
    // Stands when there is no save object, no profile or no file, and leads to a new profile from
    // the defaults.
    INT Code = PLATFORMLOAD_NotFound;
    if (SaveObject && Profile && SaveObject->FileExists(Profile->mFileName)) {
      Code = SaveObject->Load(Profile->mFileName, Chunks);
    }
    // Stored last: the machine reads any value other than NotLoaded as a sign that the worker has
    // finished with Chunks.
    LoadCode.store(Code);
  }

  // The signal between the worker and the machine's thread. NotLoaded means the read is still
  // going on.
  std::atomic<INT> LoadCode{PLATFORMLOAD_NotLoaded};
  FChunkedData Chunks;
  std::unique_ptr<LoadProfileAsyncTask> Task;
  UBOOL bSaveSucceeded = FALSE;
  // Steps of the load: 0 starts the read, 1 waits for it, 2 waits for the save of the defaults, 3
  // judges that save, 4 takes the profile into use and ends.
  INT Stage = 0;
  // The defaults replace a stored profile that could not be used (else there was none).
  UBOOL bReplaced = FALSE;
};

void PMStateProfileSettings_Load::CheckTransition(FGameStateTransition& _Out, FLOAT) {
  _Out = FGameStateTransition();
  // The load holds at its current stage until the permission flag is set in the main context.
  if (!(Main.ProgressFlags & PMPlatformContext::PROG_ProfileLoadAllowed)) return;
  UPlatformProfileSettings* Profile = Manager().GetProfileSettings();
  switch (Stage) {
    case 0:
      Task = std::make_unique<LoadProfileAsyncTask>(*this);
      Task->StartBackgroundTask();
      Stage = 1;
      return;
    case 1: {
      const INT Code = LoadCode.load();
      if (Code == PLATFORMLOAD_NotLoaded) return;
      // The code is stored inside the work, so the task may still be on its way out when the code
      // is seen. It must have ended before it is destroyed.
      Task->EnsureCompletion();
      Task.reset();
      // A result of 1 selects the path that saves a profile made from defaults. Without a profile
      // object that path is taken as well and ends in the failed save at stage 3.
      const INT Result = Profile ? Profile->LoadProfile(&Chunks, &Code) : 1;
      Chunks.ReleaseChunks();
      if (Result == 1) {
        // Set before the save starts, because HandleEvent accepts a completion only in stage 2.
        Stage = 2;
        // Only chooses the word in the log: a missing file gives Created, while a corrupt one, for
        // example, gives Replaced.
        bReplaced = Code != PLATFORMLOAD_NotFound;
        if (!Profile || !Profile->SaveProfile()) {
          // The save didn't start, so no completion will come; going straight to stage 3 avoids
          // waiting for one.
          bSaveSucceeded = FALSE;
          Stage = 3;
        }
        return;
      }
      debugf(TEXT("Loaded the profile %s"), Profile ? *Profile->mFileName : TEXT(""));
      Stage = 4;
      return;
    }
    case 2: return;
    case 3:
      if (!bSaveSucceeded) {
        warnf(TEXT("The profile %s could not be saved"), Profile ? *Profile->mFileName : TEXT(""));
        _Out = ReplaceBy<PMStateProfileSettings_Done>();
        // Without a stored profile the start-up counts as failed, and PMStateStartupCheck takes
        // over from here.
        Main.ProgressFlags |= PMPlatformContext::PROG_StartupChainFailed;
        return;
      }
      debugf(TEXT("%s the profile %s with the defaults"), bReplaced ? TEXT("Replaced") : TEXT("Created"),
             Profile ? *Profile->mFileName : TEXT(""));
      Stage = 4;
      // A saved default profile is put to use in the same check, just like a loaded one.
      [[fallthrough]];
    case 4:
      // Reached for loaded and for newly made profiles, but not after a failed save. The cast
      // skips engines that aren't a UGameEngine.
      if (UGameEngine* Engine = Cast<UGameEngine>(GEngine)) Engine->OnProfileLoaded();
      _Out = ReplaceBy<PMStateProfileSettings_Done>();
      return;
  }
}

// Runs two children in turn, the space check and then the load, and tells them apart by type id.
// The inherited or overridden IsDone of the child decides when to go on.
class PMStateProfileSettings : public FPMState {
  PM_STATE(PMStateProfileSettings)
  PMStateProfileSettings(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
  UBOOL IsDone() const override { return FALSE; }
  void OnEnter() override {
    PMFreeSpaceRecord& Space = Main.FreeSpace;
    // The context outlives this state, so the list is emptied before the profile file is added;
    // otherwise each restart would count the file once more.
    Space.Files.Empty();
    PMFreeSpaceFile File;
    if (UPlatformProfileSettings* Profile = Manager().GetProfileSettings()) File.FileName = Profile->mFileName;
    Space.Files.AddItem(File);
    Space.Needed = PROFILE_SpaceRequirement;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    FGameState* Child = ChildState();
    if (!Child) {
      _Out = this->Child<PMStateFreeSpaceCheck>();
    } else if (Child->GetStateTypeId() == PMStateFreeSpaceCheck::StaticStateTypeId()) {
      // The space check is the one child whose end doesn't mean the end of this state: its verdict
      // selects the next step.
      if (!Child->IsDone()) return;
      if (Main.FreeSpace.Flags & PMFreeSpaceRecord::FLAG_Enough) {
        _Out = this->Child<PMStateProfileSettings_Load>();
      } else {
        if (Save()) Save()->BeginDeviceSelection();
        // Replaces this whole state rather than opening a child, so no load can follow after the
        // popup.
        _Out = ReplaceBy<PMStateProfileSettings_UIPopupFreeSpace>();
      }
    } else if (Child->IsDone()) {
      _Out = NextInTable();
    }
  }
};

// Last link of the chain, with no entry in the table. PMStateStartupCheck moves to PMStateReady
// once its child reports done.
class PMStateStartupOk : public FPMState {
  PM_STATE(PMStateStartupOk)
  PMStateStartupOk(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
};

// -- The chain and the ready state --------------------------------------------------------------

class PMStateWaitForStart : public FPMState {
  PM_STATE(PMStateWaitForStart)
  PMStateWaitForStart(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
  UBOOL IsDone() const override { return FALSE; }
  virtual void OnStartPressed() { Main.ProgressFlags |= PMPlatformContext::PROG_StartPressed; }
  // Records the press as a flag; the transition itself follows at the next check.
  INT HandleEvent(const FGameStateEvent& _Event) override {
    if (!GameStateEventCast<PMStartEvent>(_Event)) return 0;
    OnStartPressed();
    return 1;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    // A restart needs no new press: the Restarting flag alone lets the chain go on.
    if (!(Main.ProgressFlags & (PMPlatformContext::PROG_StartPressed | PMPlatformContext::PROG_Restarting))) return;
    // Used up here, so that a later pass through the chain waits for a new press. Restarting stays
    // set, because PMStateStartupCheck still needs it.
    Main.ProgressFlags &= ~PMPlatformContext::PROG_StartPressed;
    _Out = NextInTable();
  }
};

// Lets the player change the device while the game is ready, by running the same device states as
// the start-up. Success asks for a restart of the chain, failure goes back to the device used
// before.
class PMStateDeviceInGameSelection : public FPMState {
  PM_STATE(PMStateDeviceInGameSelection)
  PMStateDeviceInGameSelection(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) { Device.Main = &Main; }
  UBOOL IsDone() const override { return FALSE; }
  void OnEnter() override {
    Device.Flags = 0;
    // Saved before the selection begins, as the selection may change the current device.
    Device.RememberedDevice = Save() ? Save()->GetCurrentDevice() : 0;
    if (Save()) Save()->BeginDeviceSelection();
    // The restarted chain reaches the profile load again, and that state waits for this flag.
    Main.ProgressFlags |= PMPlatformContext::PROG_ProfileLoadAllowed;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (!ChildState()) {
      _Out = Child<PMDeviceStateCheck>(&Device);
    } else if (IsBelow(this, PMDeviceStateConnected::StaticStateTypeId())) {
      // Only a request: PMStateRoot, at the bottom of the stack, clears it and opens the chain
      // anew.
      Main.RequestFlags |= PMPlatformContext::REQ_RestartRequested;
      _Out = ReplaceBy<FGameRegionMarkerState>();
    } else if (IsBelow(this, PMDeviceStateFailed::StaticStateTypeId())) {
      // The second check found no device either, so the remembered one is selected again and the
      // game stays without a restart.
      if (Save()) Save()->SelectDevice(Device.RememberedDevice, 0);
      _Out = ReplaceBy<FGameRegionMarkerState>();
    }
  }
  alignas(8) PMDeviceContext Device;
};

// The resting state after start-up. It waits for acknowledge flags from outside and either goes
// back to the chain or opens the device selection.
class PMStateReady : public FPMState {
  PM_STATE(PMStateReady)
  PMStateReady(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
  UBOOL IsDone() const override { return FALSE; }
  void OnEnter() override { debugf(TEXT("The platform is ready")); }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override;
};

// Supervises the chain above it. While no stop is flagged it waits for the child to be done and
// then gives way to PMStateReady; on a failure, a sign-out or a removed device it clears the flags
// and may open the chain again.
class PMStateStartupCheck : public FPMState {
  PM_STATE(PMStateStartupCheck)
  PMStateStartupCheck(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
  UBOOL IsDone() const override { return FALSE; }
  void OnEnter() override {
    // PMStateReady leaves this flag when it falls back here. Clearing it first keeps the menu from
    // being opened again on a later entry.
    if (Main.ProgressFlags & PMPlatformContext::PROG_OpenMainMenuPending) {
      Main.ProgressFlags &= ~PMPlatformContext::PROG_OpenMainMenuPending;
      RunEngineCommand(TEXT("OPENMAINMENU"));
    }
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    FGameState* Child = ChildState();
    if (!Child) {
      _Out = this->Child<PMStateWaitForStart>();
      return;
    }
    const DWORD Stops = PMPlatformContext::PROG_StartupChainFailed;
    const DWORD Acks = PMPlatformContext::ACK_SignedOut | PMPlatformContext::ACK_DeviceRemoved;
    // Stops are tested before IsDone, so a chain that ended in failure can't be taken for a
    // finished one.
    if (!(Main.ProgressFlags & Stops) && !(Main.AckFlags & Acks)) {
      if (!Child->IsDone()) return;
      // The restart ends with the chain; if the flag stayed, PMStateWaitForStart would skip the
      // start button next time.
      Main.ProgressFlags &= ~PMPlatformContext::PROG_Restarting;
      _Out = ReplaceBy<PMStateReady>();
      return;
    }
    // Outside a restart any stop reopens the chain. During a restart a removed device alone is
    // just acknowledged and the chain runs on, while a sign-out still sends it back to the start.
    const UBOOL bGoOn =
        !(Main.ProgressFlags & PMPlatformContext::PROG_Restarting) || (Main.AckFlags & PMPlatformContext::ACK_SignedOut);
    // Cleared before the early return below, so a stop is handled once and not at every check.
    Main.AckFlags &= ~Acks;
    Main.ProgressFlags &= ~Stops;
    if (!bGoOn) return;
    // Back to the normal mode: the reopened chain waits for the start button again.
    Main.ProgressFlags &= ~PMPlatformContext::PROG_Restarting;
    RunEngineCommand(TEXT("OPENMAINMENU"));
    _Out = this->Child<PMStateWaitForStart>();
  }
};

void PMStateReady::CheckTransition(FGameStateTransition& _Out, FLOAT) {
  _Out = FGameStateTransition();
  if (Main.AckFlags & PMPlatformContext::ACK_SignedOut) {
    Main.AckFlags &= ~PMPlatformContext::ACK_SignedOut;
    // The menu isn't opened here; PMStateStartupCheck does it on entry, when it finds this flag.
    Main.ProgressFlags |= PMPlatformContext::PROG_OpenMainMenuPending;
    _Out = ReplaceBy<PMStateStartupCheck>();
  }
  if (Main.AckFlags & PMPlatformContext::ACK_DeviceRemoved) {
    Main.AckFlags &= ~PMPlatformContext::ACK_DeviceRemoved;
    Main.ProgressFlags |= PMPlatformContext::PROG_OpenMainMenuPending;
    _Out = ReplaceBy<PMStateStartupCheck>();
  }
  // A save error opens the menu but requests no transition, so the platform remains ready.
  if (Main.AckFlags & PMPlatformContext::ACK_SaveError) {
    Main.AckFlags &= ~PMPlatformContext::ACK_SaveError;
    RunEngineCommand(TEXT("OPENMAINMENU"));
  }
  if (Main.AckFlags & PMPlatformContext::ACK_InGameDeviceSelection) {
    Main.AckFlags &= ~PMPlatformContext::ACK_InGameDeviceSelection;
    _Out = Child<PMStateDeviceInGameSelection>();
  }
}

// Stays at the bottom of the stack. It chooses the first child and rebuilds the chain when a
// restart is requested.
class PMStateRoot : public FPMState {
  PM_STATE(PMStateRoot)
  PMStateRoot(FGameStateMachine& _M, QWORD _C) : FPMState(_M, MainOf(_C)) {}
  UBOOL IsDone() const override { return FALSE; }
  INT HandleEvent(const FGameStateEvent& _Event) override {
    // Handles a start press only while there is no child yet, and keeps it as a flag for
    // PMStateWaitForStart. Later presses are left to the states above.
    if (ChildState() || !GameStateEventCast<PMStartEvent>(_Event)) return 0;
    Main.ProgressFlags |= PMPlatformContext::PROG_StartPressed;
    return 1;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (!ChildState()) {
      // A direct start skips the whole chain, profile load included, and goes straight to ready.
      _Out = (Main.RequestFlags & PMPlatformContext::REQ_DirectStart) ? Child<PMStateReady>() : Child<PMStateStartupCheck>();
    } else if (Main.RequestFlags & PMPlatformContext::REQ_RestartRequested) {
      // Cleared as it is served, since the request would otherwise reopen the chain at each check.
      Main.RequestFlags &= ~PMPlatformContext::REQ_RestartRequested;
      // Lets PMStateWaitForStart go on without a press, so the player isn't sent back to the start
      // screen.
      Main.ProgressFlags |= PMPlatformContext::PROG_Restarting;
      _Out = Child<PMStateStartupCheck>();
    }
  }
};

}  // namespace

// Fills the table that NextInTable reads, one entry for each link: the key is the state being
// left, the factory makes its successor. To insert a step, point its predecessor's entry at it and
// add an entry under its own name.
PMPlatformContext::PMPlatformContext(UPlatformManager* _Manager) : Manager(_Manager) {
  // The key is plain text and must equal the class name given to PM_STATE; a mismatch shows only
  // at run time, when NextInTable finds no entry.
  const auto Add = [this](const TCHAR* _After, FGameStateFactory _Factory, INT _TypeId) {
    FPMTransition Next;
    Next.Factory = _Factory;
    Next.NextTypeId = _TypeId;
    Transitions.Set(FName(_After), Next);
  };
  Add(TEXT("PMStateWaitForStart"), &ConstructGameState<PMStateController>, PMStateController::StaticStateTypeId());
  Add(TEXT("PMStateController"), &ConstructGameState<PMStateUser>, PMStateUser::StaticStateTypeId());
  Add(TEXT("PMStateUser"), &ConstructGameState<PMStateDevice>, PMStateDevice::StaticStateTypeId());
  Add(TEXT("PMStateDevice"), &ConstructGameState<PMStateConnectedStorage>, PMStateConnectedStorage::StaticStateTypeId());
  Add(TEXT("PMStateConnectedStorage"), &ConstructGameState<PMStateProfileSettings>,
      PMStateProfileSettings::StaticStateTypeId());
  // The chain ends here: PMStateStartupOk has no entry, as PMStateStartupCheck takes over from it.
  Add(TEXT("PMStateProfileSettings"), &ConstructGameState<PMStateStartupOk>, PMStateStartupOk::StaticStateTypeId());
}

const void* PMPlatformContext::GetTypeTag() const {
  static const char Tag = 0;
  return &Tag;
}

// The state classes are local to this code, so other code identifies them through this mapping
// from the enum to type ids. A value without a case gives 0.
INT GetPlatformMgrStateTypeId(EPlatformMgrState _State) {
  switch (_State) {
    case PMS_Root: return PMStateRoot::StaticStateTypeId();
    case PMS_StartupCheck: return PMStateStartupCheck::StaticStateTypeId();
    case PMS_WaitForStart: return PMStateWaitForStart::StaticStateTypeId();
    case PMS_Controller: return PMStateController::StaticStateTypeId();
    case PMS_User: return PMStateUser::StaticStateTypeId();
    case PMS_Device: return PMStateDevice::StaticStateTypeId();
    case PMS_ConnectedStorage: return PMStateConnectedStorage::StaticStateTypeId();
    case PMS_ProfileSettings: return PMStateProfileSettings::StaticStateTypeId();
    case PMS_ProfileSettingsLoad: return PMStateProfileSettings_Load::StaticStateTypeId();
    case PMS_ProfileSettingsUIPopupFreeSpace: return PMStateProfileSettings_UIPopupFreeSpace::StaticStateTypeId();
    case PMS_ProfileSettingsDone: return PMStateProfileSettings_Done::StaticStateTypeId();
    case PMS_StartupOk: return PMStateStartupOk::StaticStateTypeId();
    case PMS_Ready: return PMStateReady::StaticStateTypeId();
    case PMS_DeviceInGameSelection: return PMStateDeviceInGameSelection::StaticStateTypeId();
    case PMS_UserFailedWarning: return PMStateUserFailedWarning::StaticStateTypeId();
    case PMS_DeviceFailedWarning: return PMDeviceStateFailedWarning::StaticStateTypeId();
  }
  return 0;
}

void StartPlatformStateMachine(FGameStateMachine& _Machine, PMPlatformContext& _Context) {
  FGameStateMachineDesc Desc;
  Desc.Factory = &ConstructGameState<PMStateRoot>;
  // Only the address is passed on, so the context must stay alive and in place while the machine
  // runs.
  Desc.Context = AsContext(&_Context);
  _Machine.Start(Desc, _Context.Manager, 1024);
}

// Divides by 1024 until the value is at most 1024 and prints as many decimals as there were
// divisions. 1536 gives 1.5 kB, and 5242880 gives 5.00 MB after two divisions.
FString FormatStorageSize(SQWORD _Bytes) {
  static const TCHAR* const Units[] = {TEXT("B"), TEXT("kB"), TEXT("MB"), TEXT("GB"), TEXT("TB"), TEXT("PB")};
  double Size = (double)_Bytes;
  INT Divisions = 0;
  // The comparison is strict, so exactly 1024 stays 1024 B. The limit of 5 keeps the index within
  // the six units; a negative size isn't divided and prints in bytes.
  while (Size > 1024.0 && Divisions < 5) {
    Size /= 1024.0;
    ++Divisions;
  }
  return FString::Printf(TEXT("%.*f %s"), Divisions, Size, Units[Divisions]);
}
