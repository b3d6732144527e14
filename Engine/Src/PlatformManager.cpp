/*
 * Runs the platform side of the game: the chosen user, the profile and save objects, the online
 * layer and the system dialogs. Init builds these parts and a state machine that shares a
 * PMPlatformContext with the manager; after that, Tick drives them in a fixed order. Dialogs wait
 * in a queue until the screen and a bound controller allow them, and several of their confirmation
 * events answer by setting flags in the context. Finished saves and deletes come back through
 * ProcessStorageCompletions. Exit takes the parts down, and the engine functions at the end create
 * the manager or end the process.
 */
#include "PlatformManager.h"

#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GameStateMachineBase.h"
#include "MetricOnlineServices.h"
#include "PlatformStateMachine.h"
#include "PortServices.h"
#include "RenderingThread.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnControllerPlayer.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnExec.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnCommandLine.h"
#include "UnWorld.h"
#include "WorkerPool.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_CLASS(UPlatformManagerUIInterface) {}

// The config properties name the classes that Init looks up, so a config can put another class in;
// the transient ones are run-time state. The natives are dialog answers found by name: the FName
// handed to a dialog, as in QueueSaveErrorMessage, must match the name registered here.
IMPLEMENT_CLASS(UPlatformManager) {
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mActiveUserIndex, CPF_Transient);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY(mProfileSettingsClassName, CPF_Config);
  PROPERTY(mProfileSettings, CPF_Transient);
  PROPERTY(mSaveClassName, CPF_Config);
  PROPERTY(mSave, CPF_Transient);
  PROPERTY(mLastSaveResult, CPF_Transient);
  PROPERTY(mUIInterfaceClassName, CPF_Config);
  PROPERTY(mUIInterface, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
  PROPERTY(mOnlinePublisher, CPF_Transient);
  PROPERTY(mPublisher, CPF_Transient);
  NATIVE(OnControllerDisconnectDialogConfirmationEvent);
  NATIVE(OnSignedOutDialogConfirmationEvent);
  NATIVE(OnDeviceRemovedDialogConfirmationEvent);
  NATIVE(OnSaveErrorDialogConfirmationEvent);
  NATIVE(OnProfileOrDeviceNeededDialogConfirmationEvent);
  NATIVE(OnFreeSpaceDialogConfirmationEvent);
  NATIVE(OnQuitGameDialogConfirmationEvent);
  NATIVE(OnHDDInstallDialogConfirmationEvent);
}

// A handler fills in the service and returns true. Init then owns the object and deletes it,
// either at once when it does not start or later in DestroyOnline.
TMulticastHook<bool(IPlatformOnlineService*& _OutService)> UPlatformManager::OnlineFactory;
UBOOL UPlatformManager::GIsQuitDialogShown = FALSE;

namespace {

// Serves as both the sleep and the time step of a poll in SelectUserBlocking, so that ticked time
// keeps roughly in step with real time.
constexpr FLOAT UserSelectionPollSeconds = 0.1f;
const INT SubscribedChannels[] = {BROADCAST_AchievementRequest, NimbrelMsg_ServiceReady,
                                  NimbrelMsg_PlayerId, BROADCAST_EngineSavesChanged};

// The dialog ids of the kinds, in kind order.
const INT DialogIds[SYSDIALOG_NumKinds] = {0, 1, 2, 7, 6, 3, 8, 55, DIALOGID_NeedSpaceProfile};

// Rendering stops while the game thread waits for the user (set on the rendering thread).
std::atomic<bool> GIsRenderingSuspended{false};

}  // namespace

// The table maps by position, so its order must follow the SYSDIALOG values: kind 3 gives id 7 and
// kind 7 gives id 55. A kind outside the range gives -1, which ProcessSystemMessages skips.
INT GetSystemDialogId(INT _Kind) { return _Kind >= 0 && _Kind < SYSDIALOG_NumKinds ? DialogIds[_Kind] : -1; }

UPlatformManager::UPlatformManager()
    : mProfileSettingsClassName(TEXT("Engine.PlatformProfileSettings")),
      mSaveClassName(TEXT("Engine.PlatformSave")),
      mUIInterfaceClassName(TEXT("Engine.PlatformManagerUIInterface")) {}

// Both calls clear the pointers they delete, so running them again after Exit or BeginDestroy does
// nothing.
UPlatformManager::~UPlatformManager() {
  StopMachine();
  DestroyOnline();
}

// Looks among the classes that already exist and loads nothing. A name with a dot, such as
// Engine.PlatformSave, is taken as a path; one without is looked for in any package. An empty or
// unknown name, or a class that does not derive from _Base, gives null.
UClass* UPlatformManager::FindClassByName(const FString& _Name, UClass* _Base) {
  if (_Name.IsEmpty()) return nullptr;
  UClass* Class = nullptr;
  const INT Dot = _Name.InStr(TEXT("."));
  if (Dot != INDEX_NONE) {
    Class = FindObject<UClass>(nullptr, *_Name);
  } else {
    Class = FindObject<UClass>(ANY_PACKAGE, *_Name);
  }
  return Class && Class->IsChildOf(_Base) ? Class : nullptr;
}

// FALSE means that the online layer, the profile settings or the save object could not be set up,
// and the engine then ends the game. A missing UI class is no failure: dialogs are then logged
// instead of shown. The subscriber, mPublisher, the profile and the save object are kept if they
// exist, while the machine and its context are made anew on each call.
UBOOL UPlatformManager::Init() {
  mFlags |= FLAG_Initialized;
  mSessionId = appCreateGuid();

  // The bus: achievement requests, the online player, the online configurations, saves changed.
  if (!mSubscriber) {
    mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
    for (INT Channel : SubscribedChannels) mSubscriber->Subscribe(Channel);
  }
  if (!mPublisher) {
    mPublisher = ConstructObject<UBroadcastPublisher>(this);
    mPublisher->SetChannel(BROADCAST_PlatformManager);
  }

  StopMachine();
  mContext = new PMPlatformContext(this);
  mMachine = new FGameStateMachine;
  StartPlatformStateMachine(*mMachine, *mContext);
  debugf(TEXT("%s started"), PLATFORM_StateMachineName);

  // The online layer, when one is linked in.
  if (!mOnline) {
    IPlatformOnlineService* Online = nullptr;
    // Having no handler is accepted: mOnline then stays null, and the methods that use it test for
    // that.
    if (OnlineFactory.BroadcastUntilHandled(Online) && Online) {
      // mOnline is set after Initialize succeeds, so a layer that did not start is deleted without
      // Shutdown and no other method gets to see it.
      if (!Online->Initialize()) {
        delete Online;
        debugf(NAME_Warning, "The platform's online layer did not start");
        return FALSE;
      }
      mOnline = Online;
    }
  }

  UClass* ProfileClass = FindClassByName(mProfileSettingsClassName, UPlatformProfileSettings::StaticClass());
  if (!mProfileSettings && ProfileClass) {
    mProfileSettings = Cast<UPlatformProfileSettings>(StaticConstructObject(ProfileClass, this));
    // What the stand-in held before the platform was up carries over.
    if (mProfileSettings) mProfileSettings->mData = mStandInProfile;
  }
  if (!mProfileSettings) {
    debugf(NAME_Warning, "No profile settings of the class \"%s\"", *mProfileSettingsClassName);
    DestroyOnline();
    return FALSE;
  }
  // The settings object asks this pointer first when it needs the save object or reports a load
  // result.
  mProfileSettings->mManager = this;
  mProfileSettings->Init();

  UClass* SaveClass = FindClassByName(mSaveClassName, UPlatformSave::StaticClass());
  if (!mSave && SaveClass) mSave = Cast<UPlatformSave>(StaticConstructObject(SaveClass, this));
  if (!mSave) {
    debugf(NAME_Warning, "No save object of the class \"%s\"", *mSaveClassName);
    DestroyOnline();
    return FALSE;
  }
  // Gives the save object the address of mLastSaveResult, which OnMessage reads when
  // BROADCAST_EngineSavesChanged comes in. The address lies inside this manager, so the save
  // object must not use it once the manager is gone.
  mSave->mSaveResultWord = &mLastSaveResult;
  mSave->Init();

  UClass* UIClass = FindClassByName(mUIInterfaceClassName, UPlatformManagerUIInterface::StaticClass());
  if (!mUIInterface && UIClass) mUIInterface = Cast<UPlatformManagerUIInterface>(StaticConstructObject(UIClass, this));

  if (mOnline) {
    mOnlinePublisher = ConstructObject<UBroadcastPublisher>(this);
    if (!mOnline->AttachPublisher(mOnlinePublisher)) {
      DestroyOnline();
      mOnlinePublisher = nullptr;
      return FALSE;
    }
  }

  // No controller has a user yet. Earlier bindings are wiped as well, so StartDirect has to come
  // after Init, which also makes the context that StartDirect writes to.
  for (INT& User : mControllerUsers) User = -1;
  return TRUE;
}

// The machine was started on mContext, so it is stopped and deleted while the context still
// exists.
void UPlatformManager::StopMachine() {
  if (mMachine) {
    mMachine->Stop(TRUE);
    delete mMachine;
    mMachine = nullptr;
  }
  delete mContext;
  mContext = nullptr;
}

void UPlatformManager::DestroyOnline() {
  if (!mOnline) return;
  mOnline->Shutdown();
  delete mOnline;
  mOnline = nullptr;
}

// The machine stops first, so it no longer acts on parts that are being taken down. The last
// storage completions therefore reach the engine object but send no event to the machine.
void UPlatformManager::Exit() {
  StopMachine();
  if (mProfileSettings) mProfileSettings->Exit();
  if (mSave) {
    mSave->Exit();
    // The tasks' results that came in after the last tick still reach the engine object.
    ProcessStorageCompletions();
  }
  DestroyOnline();
  mOnlinePublisher = nullptr;
  if (mSubscriber) {
    mSubscriber->UnsubscribeAll();
    mSubscriber = nullptr;
  }
}

// The wait comes first because running tasks may still need the save object and the result word
// inside this manager.
void UPlatformManager::BeginDestroy() {
  if (mSave) mSave->WaitForTasks();
  StopMachine();
  DestroyOnline();
  Super::BeginDestroy();
}

FString UPlatformManager::GetPlayerNameAnsi() { return mOnline ? mOnline->GetDefaultPlayerName() : FString(); }

// A true answer implies that mOnline is set, which lets IsOnline call through it without a test of
// its own.
UBOOL UPlatformManager::IsLoggedIn() {
  return HasActiveUser() && (mFlags & FLAG_Initialized) && mOnline && mOnline->IsDefaultPlayerLoggedIn();
}

UBOOL UPlatformManager::IsOnline() { return IsLoggedIn() && mOnline->IsDefaultPlayerOnline(); }

UBOOL UPlatformManager::IsOnlinePlayerSignedIn() {
  return GetStatus() != -1 && IsOnlineFeaturesEnabled() && mOnline && mOnline->IsDefaultPlayerLoggedIn();
}

UBOOL UPlatformManager::IsOnlinePlayerOnline() { return IsOnlinePlayerSignedIn() && mOnline->IsDefaultPlayerOnline(); }

// The status climbs in steps: 0 before Init, 1 or 2 without a user, 3 or 4 with a user who is not
// logged in, 5 when logged in but not online, then 6, or 7 if CanUseOnline agrees. In the pairs
// 1/2 and 3/4 the higher number means that a user selection is under way.
INT UPlatformManager::GetStatus() {
  if (!(mFlags & FLAG_Initialized)) return 0;
  if (!HasActiveUser()) return IsUserSelectionBusy() ? 2 : 1;
  if (!IsLoggedIn()) return IsUserSelectionBusy() ? 4 : 3;
  if (!IsOnline()) return 5;
  return CanUseOnline() ? 7 : 6;
}

// Without an online layer _OutName keeps its value, whereas GetPlayerNameAnsi gives an empty
// string.
UBOOL UPlatformManager::GetPlayerName(FString& _OutName) {
  if (!mOnline) return FALSE;
  _OutName = mOnline->GetDefaultPlayerName();
  return TRUE;
}

INT UPlatformManager::ClearPendingRequest() {
  mRequestWords[0] = mRequestWords[1] = 0;
  return 0;
}

IMetricSocket* UPlatformManager::CreateOnlineSocket() { return mOnline ? mOnline->CreateSocket() : nullptr; }

// The socket is closed and then handed back to the online layer that made it, so the caller must
// not use or delete it afterwards. Null is accepted.
void UPlatformManager::DestroyOnlineSocket(IMetricSocket* _Socket) {
  if (!_Socket) return;
  _Socket->Close();
  if (mOnline) mOnline->ReleaseSocket(_Socket);
}

void UPlatformManager::GetOnlineFriends(TArray<FString>& _InOutFriends) {
  if (mOnline) mOnline->GetFriends(_InOutFriends);
}

// Names the online layer knows are reported at once, and the rest go to DoResolvePlayerNames in
// one batch. With three ids of which two are known, the callback runs twice here and one id is
// passed on. When nothing is left over, a last callback with two nulls marks the end; an empty
// list gives just that one.
void UPlatformManager::ResolvePlayerNames(const TArray<FString>& _Ids, FResolvePlayerNameCallback _Callback,
                                          void* _UserData) {
  if (!mOnline) {
    DoResolvePlayerNames(_Ids, _Callback, _UserData);
    return;
  }
  TArray<FString> Unresolved;
  for (const FString& Id : _Ids) {
    FString Name;
    if (mOnline->LookupPlayerName(Id, Name)) {
      if (_Callback) _Callback(_UserData, *Id, *Name);
    } else {
      Unresolved.AddItem(Id);
    }
  }
  if (Unresolved.Num() > 0) DoResolvePlayerNames(Unresolved, _Callback, _UserData);
  else if (_Callback) _Callback(_UserData, nullptr, nullptr);
}

// A platform's subclass has to supply this, as well as DoAwardAchievement and
// DoResolvePlayerNames; the base versions do no more than report the call as an error.
UBOOL UPlatformManager::SetDefaultNimbrelPlayer() {
  ReportPureVirtual(TEXT("PlatformManager::SetDefaultNimbrelPlayer"), PVS_Error);
  return FALSE;
}

void UPlatformManager::DoAwardAchievement(FName, INT) {
  ReportPureVirtual(TEXT("PlatformManager::DoAwardAchievement"), PVS_Error);
}

void UPlatformManager::DoResolvePlayerNames(const TArray<FString>&, FResolvePlayerNameCallback, void*) {
  ReportPureVirtual(TEXT("PlatformManager::DoResolvePlayerNames"), PVS_Error);
}

// One player controller that blocks dialogs is enough to hold them back, and so is having no bound
// controller, since nobody could answer. The queue is kept meanwhile and tried again on the next
// tick.
UBOOL UPlatformManager::CanShowSystemDialogs() {
  UGameEngine* Engine = Cast<UGameEngine>(GEngine);
  if (Engine && Engine->IsShowingBlockingScreen()) return FALSE;
  if (GWorld) {
    for (FActorIterator It(GWorld); It; ++It) {
      const APlayerController* Player = Cast<APlayerController>(*It);
      if (Player && Player->IsBlockingSystemDialogs()) return FALSE;
    }
  }
  return GetActiveController() != -1;
}

// The queue holds at most one request of a kind. A repeat replaces the earlier one in its place,
// so a save that fails again and again leads to a single dialog with the latest owner and text.
void UPlatformManager::QueueSystemMessage(const FSystemDialogRequest& _Request) {
  for (FSystemDialogRequest& Queued : mSystemDialogs) {
    if (Queued.Kind == _Request.Kind) {
      Queued = _Request;
      return;
    }
  }
  mSystemDialogs.AddItem(_Request);
}

void UPlatformManager::QueueSaveErrorMessage() {
  FSystemDialogRequest Request;
  Request.Kind = SYSDIALOG_SaveError;
  Request.Owner = this;
  Request.ConfirmFunction = FName(TEXT("OnSaveErrorDialogConfirmationEvent"));
  QueueSystemMessage(Request);
}

// This dialog has no confirm function, so the acknowledgement is set at once; for a plain save
// error it waits for OnSaveErrorDialogConfirmationEvent.
void UPlatformManager::QueueSaveCorruptMessage() {
  if (mContext) mContext->AckFlags |= PMPlatformContext::ACK_SaveError;
  FSystemDialogRequest Request;
  Request.Kind = SYSDIALOG_SaveCorrupt;
  QueueSystemMessage(Request);
}

void UPlatformManager::QueueLoadErrorMessage() {
  if (mContext) mContext->AckFlags |= PMPlatformContext::ACK_SaveError;
  // The acknowledgement above is given even when no dialog follows, as happens when the device is
  // absent.
  if (!mSave || !mSave->IsDevicePresent(0)) return;
  FSystemDialogRequest Request;
  Request.Kind = SYSDIALOG_LoadError;
  QueueSystemMessage(Request);
}

void UPlatformManager::QueueProfileCorruptMessage() {
  FSystemDialogRequest Request;
  Request.Kind = SYSDIALOG_ProfileCorrupt;
  QueueSystemMessage(Request);
}

void UPlatformManager::ProcessSystemMessages() {
  if (mSystemDialogs.Num() == 0 || !CanShowSystemDialogs()) return;
  // A dialog's confirmation may queue another: that one waits for the next tick.
  TArray<FSystemDialogRequest> Shown = mSystemDialogs;
  mSystemDialogs.Empty();
  for (const FSystemDialogRequest& Request : Shown) {
    const INT Id = GetSystemDialogId(Request.Kind);
    if (Id < 0) continue;
    // This is the one kind that brings its own text; the others are shown with an empty string and
    // bHasText off.
    const UBOOL bHasText = Request.Kind == SYSDIALOG_NeedSpaceProfile;
    if (mUIInterface) {
      mUIInterface->ShowMessage(Id, Request.Owner, Request.ConfirmFunction, bHasText,
                                bHasText ? Request.Text : FString());
    } else {
      debugf(NAME_Warning, "System dialog %d: no UI shows it", Id);
    }
  }
}

// Command form of the two profile reports, for instance ONPROFILELOADED ISDEFAULT=1 ISERROR=0.
// Other commands return FALSE, which leaves them to whoever called.
UBOOL UPlatformManager::Exec(const TCHAR* _Cmd, FOutputDevice&) {
  const TCHAR* Str = _Cmd;
  if (ParseCommand(&Str, TEXT("ONLOADINGCORRUPTEDPROFILE"))) {
    QueueProfileCorruptMessage();
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("ONPROFILELOADED"))) {
    UBOOL bIsDefault = FALSE, bIsError = FALSE;
    ParseUBOOL(Str, TEXT("ISDEFAULT="), bIsDefault);
    ParseUBOOL(Str, TEXT("ISERROR="), bIsError);
    OnProfileLoadedResult(bIsDefault, bIsError);
    return TRUE;
  }
  return FALSE;
}

void UPlatformManager::OnProfileLoadedResult(UBOOL _bIsDefault, UBOOL _bIsError) {
  UBroadcastPublisher* Publisher = mProfileSettings ? mProfileSettings->mPublisher : nullptr;
  if (!Publisher || !Publisher->IsSubscribed()) return;
  // Listeners read the values by position: the error flag is value 0 and the default flag value 1,
  // the reverse of the parameter order. The array lives on the stack, so the message is good for
  // the length of this call.
  const FBroadcastValue Values[2] = {FBroadcastValue::MakeBoolean(_bIsError), FBroadcastValue::MakeBoolean(_bIsDefault)};
  FBroadcastMessage Message;
  Message.Channel = BROADCAST_ProfileLoaded;
  Message.ValueCount = 2;
  Message.Values = Values;
  Publisher->Publish(Message);
}

// Init also makes an id but leaves FLAG_Session alone; this call sets it.
void UPlatformManager::NewSessionId() {
  mFlags |= FLAG_Session;
  mSessionId = appCreateGuid();
}

INT UPlatformManager::GetControllerUser(INT _Controller) const {
  return _Controller >= 0 && _Controller < NumControllers ? mControllerUsers[_Controller] : -1;
}

// A controller counts as active when user 0 is bound to it. BindController clears the whole table
// before it binds, so at most one matches after it; otherwise the lowest index wins.
INT UPlatformManager::GetActiveController() const {
  for (INT Controller = 0; Controller < NumControllers; ++Controller) {
    if (mControllerUsers[Controller] == 0) return Controller;
  }
  return -1;
}

// An index out of range, such as -1, unbinds every controller. OnControllerBound is called in that
// case too, with the index as given.
void UPlatformManager::BindController(INT _Controller) {
  for (INT& User : mControllerUsers) User = -1;
  if (_Controller >= 0 && _Controller < NumControllers) mControllerUsers[_Controller] = 0;
  OnControllerBound(_Controller);
}

void UPlatformManager::StartDirect() {
  mControllerUsers[0] = 0;
  if (mContext) mContext->RequestFlags |= PMPlatformContext::REQ_DirectStart;
}

UBOOL UPlatformManager::IsDirectStart() const {
  return mContext && (mContext->RequestFlags & PMPlatformContext::REQ_DirectStart) != 0;
}

// Holds the game thread until the selection is over. It returns at once when unattended, when a
// selection is already running or when a user is active.
void UPlatformManager::SelectUserBlocking(INT _Controller) {
  if (GIsUnattended || IsUserSelectionBusy() || HasActiveUser()) return;
  ENQUEUE_UNIQUE_RENDER_COMMAND(SuspendRendering, { GIsRenderingSuspended.store(true); });
  // Waits until the rendering thread has run the suspend command, so the state is in force before
  // the polling starts.
  FlushRenderingCommands();
  BeginUserSelection(_Controller);
  // The normal game loop stands still here, so the manager has to tick itself; otherwise the state
  // machine would not advance and the loop would not end.
  while (IsUserSelectionBusy()) {
    appSleep(UserSelectionPollSeconds);
    Tick(UserSelectionPollSeconds);
  }
  ENQUEUE_UNIQUE_RENDER_COMMAND(ResumeRendering, { GIsRenderingSuspended.store(false); });
}

void UPlatformManager::PressStart() {
  if (mMachine) mMachine->DispatchEvent(PMStartEvent());
}

void UPlatformManager::AllowProfileLoad() {
  if (mContext) mContext->ProgressFlags |= PMPlatformContext::PROG_ProfileLoadAllowed;
}

void UPlatformManager::DisallowProfileLoad() {
  if (mContext) mContext->ProgressFlags &= ~PMPlatformContext::PROG_ProfileLoadAllowed;
}

UBOOL UPlatformManager::IsReady() const {
  return mMachine && mMachine->IsInState(GetPlatformMgrStateTypeId(PMS_Ready)) && GetActiveController() != -1;
}

// FALSE without a machine and in the four states that still wait for the start, a controller, a
// user or a device. IsReady is stricter: it asks for one certain state and a bound controller.
UBOOL UPlatformManager::CanStart() const {
  if (!mMachine) return FALSE;
  for (EPlatformMgrState State : {PMS_WaitForStart, PMS_Controller, PMS_User, PMS_Device}) {
    if (mMachine->IsInState(GetPlatformMgrStateTypeId(State))) return FALSE;
  }
  return TRUE;
}

// TRUE says that the save object was given the request, not that the files are gone; the outcome
// arrives through ProcessStorageCompletions.
UBOOL UPlatformManager::DeleteSaveFilesAsync(const FPlatformDeleteRequest& _Request) {
  if (!mSave) return FALSE;
  mSave->DeleteSlot(_Request);
  return TRUE;
}

void UPlatformManager::WipeOnlineSave(INT _Slot) {
  if (mOnline && mOnline->CheckServiceState(8) == 1) mOnline->WipeSave(_Slot);
}

void UPlatformManager::OnGameLanguageChanged() {
  if (mOnline && IsOnlinePlayerSignedIn()) mOnline->RequestDailyMessages();
}

// Two marks keep the message away: the flag in mFlags, which lasts as long as this manager, and
// the acknowledged bit, which is stored in the profile.
UBOOL UPlatformManager::ShouldShowHDDInstallMessage() {
  if ((mFlags & FLAG_HDDInstallMessageShown) || IsInstalledToHardDisk()) return FALSE;
  return !(GetProfileSettingsData().SystemFlags & PROFILE_HDDInstallAcknowledged);
}

void UPlatformManager::ShowHDDInstallMessage() {
  if (mUIInterface) {
    mUIInterface->ShowMessage(DIALOGID_MessageHDDInstall, this, FName(TEXT("OnHDDInstallDialogConfirmationEvent")),
                              FALSE, FString());
  }
  // Set even when there is no UI to show the message, so it is not asked for again.
  mFlags |= FLAG_HDDInstallMessageShown;
}

void UPlatformManager::SetHDDInstallMessageShown(UBOOL _bShown) {
  if (_bShown) mFlags |= FLAG_HDDInstallMessageShown;
  else mFlags &= ~FLAG_HDDInstallMessageShown;
}

FPlatformProfileSettingsData& UPlatformManager::GetProfileSettingsData() {
  return mProfileSettings ? mProfileSettings->mData : mStandInProfile;
}

// Answer 0 quits. Any other answer just clears the shown mark, so that the dialog can come up
// again.
void UPlatformManager::QuitGame(BYTE _Answer) {
  GIsQuitDialogShown = FALSE;
  if (_Answer != 0) return;
  APlayerController* Player = nullptr;
  if (GWorld) {
    for (FActorIterator It(GWorld); It && !Player; ++It) Player = Cast<APlayerController>(*It);
  }
  // The command goes through the first player controller found, and through the engine when the
  // world has none.
  if (Player) Player->ConsoleCommand(FString(TEXT("EXIT")), TRUE);
  else if (GEngine) GEngine->Exec(TEXT("EXIT"), *GLog);
}

void UPlatformManager::OnControllerDisconnectDialogConfirmationEvent(BYTE) { mFlags &= ~FLAG_ControllerDisconnectPending; }

void UPlatformManager::OnSignedOutDialogConfirmationEvent(BYTE) {
  if (mOnline) mOnline->ResetState();
  if (mUIInterface) mUIInterface->CloseMessage();
  if (mContext) mContext->AckFlags |= PMPlatformContext::ACK_SignedOut;
}

void UPlatformManager::OnDeviceRemovedDialogConfirmationEvent(BYTE) {
  if (mUIInterface) mUIInterface->CloseMessage();
  if (mContext) mContext->AckFlags |= PMPlatformContext::ACK_DeviceRemoved;
}

void UPlatformManager::OnSaveErrorDialogConfirmationEvent(BYTE) {
  if (mContext) mContext->AckFlags |= PMPlatformContext::ACK_SaveError;
}

// The answer stays in the context's DialogAnswer. The free space dialog writes the same field, so
// the later answer replaces the earlier.
void UPlatformManager::OnProfileOrDeviceNeededDialogConfirmationEvent(BYTE Answer) {
  if (mContext) mContext->DialogAnswer = Answer;
}

void UPlatformManager::OnFreeSpaceDialogConfirmationEvent(BYTE Answer) {
  if (mContext) mContext->DialogAnswer = Answer;
}

void UPlatformManager::OnQuitGameDialogConfirmationEvent(BYTE Answer) { QuitGame(Answer); }

// Only answer 1 is remembered for good, and it is saved right away; with other answers the message
// may come back in a later run.
void UPlatformManager::OnHDDInstallDialogConfirmationEvent(BYTE Answer) {
  if (Answer != 1) return;
  GetProfileSettingsData().SystemFlags |= PROFILE_HDDInstallAcknowledged;
  if (mProfileSettings) mProfileSettings->SaveProfile();
}

// Takes the finished storage tasks from the save object and reports them on the game side. Saves
// and deletes go to different engine calls.
void UPlatformManager::ProcessStorageCompletions() {
  if (!mSave) return;
  TArray<FPlatformStorageCompletion> Completions;
  mSave->TakeCompletions(Completions);
  UGameEngine* Engine = Cast<UGameEngine>(GEngine);
  for (const FPlatformStorageCompletion& Completion : Completions) {
    if (Completion.Kind == FPlatformStorageCompletion::Save) {
      if (!Completion.bSucceeded) warnf(TEXT("The save %s failed"), *Completion.ContextName);
      // Slot -1 is the one the profile is saved under, and the state machine is told about that
      // one alone; the engine hears of every slot.
      if (Completion.Slot == -1 && mMachine) mMachine->DispatchEvent(PMSaveCompleteEvent(Completion.bSucceeded));
      if (Engine) Engine->OnSaveComplete(Completion.bSucceeded, Completion.Slot);
    } else {
      if (Engine) Engine->OnDeleteComplete(Completion.DeleteCode, Completion.Slot, Completion.bRecreate);
    }
  }
}

// The order matters. Completions are handled before the machine ticks, so it gets a save's event
// before its own step; messages come after it, so a dialog it queues can show in the same tick.
void UPlatformManager::Tick(FLOAT _DeltaSeconds) {
  if (mOnline && !GIsRequestingExit) mOnline->Tick(_DeltaSeconds);
  ProcessStorageCompletions();
  if (mMachine) mMachine->Tick(_DeltaSeconds);
  ProcessSystemMessages();
  if (mUIInterface) mUIInterface->Tick(_DeltaSeconds);
}

// There is a machine between Init and Exit, so the manager ticks only in that span and not once
// its destruction has begun.
UBOOL UPlatformManager::IsTickable() const {
  return mMachine != nullptr && !HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed);
}

void UPlatformManager::OnMessage(const FBroadcastMessage& _Message) {
  switch (_Message.Channel) {
    case BROADCAST_AchievementRequest: {
      const FBroadcastValue* Name = _Message.GetValue(0);
      const FBroadcastValue* Value = _Message.GetValue(2);
      DoAwardAchievement(Name ? Name->GetName() : FName(), Value ? Value->GetInteger() : 0);
      break;
    }
    case BROADCAST_EngineSavesChanged:
      GOnPlatformBlockingOperation.Broadcast(FALSE);
      // A zero in mLastSaveResult counts as a failed save, and the error dialog is queued for a
      // later ProcessSystemMessages.
      if (mLastSaveResult == 0) QueueSaveErrorMessage();
      break;
    case NimbrelMsg_PlayerId: mFlags |= FLAG_OnlineReported; break;
    default: break;
  }
}

UPlatformManager* UPlatformManager::Get() {
  if (UPlatformManager* Engines = GetPlatformManager()) return Engines;
  // Found by name, so that a stand-in a collection took is made again rather than used.
  static const TCHAR* const Name = TEXT("PlatformManager");
  UPlatformManager* Manager = FindObject<UPlatformManager>(GetTransientPackage(), Name, TRUE);
  if (!Manager) {
    Manager = ConstructObject<UPlatformManager>(GetTransientPackage(), FName(Name));
    Manager->AddToRoot();
  }
  return Manager;
}

UPlatformManager* GetPlatformManager() {
  const UGameEngine* Engine = Cast<UGameEngine>(GEngine);
  return Engine ? Engine->GetPlatformManager() : nullptr;
}

INT GetPlatformStateFlag() { return UPlatformSave::GetPlatformStateFlag(); }

void UGameEngine::ExitPlatformManager() {
  if (PlatformManager) PlatformManager->Exit();
}

// The game cannot run without its platform: say why, then end at once, without the orderly
// shut-down (nothing of the engine may run on without it).
void UGameEngine::InitializePlatformManager() {
  // Having no class configured is not a failure: the engine goes on without a manager.
  if (!PlatformManagerClass) return;
  PortDebugLogf(TEXT("GameEngine"), TEXT("Creating PlatformManager: %s"), *PlatformManagerClass->GetFullName());
  UObject* Made = StaticConstructObject(PlatformManagerClass, GetTransientPackage());
  PlatformManager = Cast<UPlatformManager>(Made);
  // Stays null on success. The three texts tell apart an object that was not made, one of the
  // wrong class and one whose Init returned FALSE.
  const TCHAR* Failure = nullptr;
  if (!PlatformManager) {
    Failure = Made ? TEXT("is not a platform manager") : TEXT("could not be made");
  } else if (!PlatformManager->Init()) {
    PlatformManager = nullptr;
    Failure = TEXT("failed to initialise");
  }
  // The engine's command chain reaches the manager through its own link, made with the chain.
  if (!Failure) return;
  PortDebugLogf(TEXT("GameEngine"), TEXT("The platform manager %s %s: the game cannot run without it; ending"),
                *PlatformManagerClass->GetPathName(), Failure);
  debugf(NAME_Error, "The platform manager %s %s: the game cannot run without it; ending",
         *PlatformManagerClass->GetPathName(), Failure);
  // std::_Exit runs no destructors or atexit handlers and may leave stdio buffers unwritten, so
  // the log and the open streams are flushed by hand or the reason for the end could be lost.
  if (GLog) GLog->Flush();
  WorkerPoolStop();
  fflush(nullptr);
  std::_Exit(1);
}
