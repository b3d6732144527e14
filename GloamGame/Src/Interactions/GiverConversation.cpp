/*
 * Runs the conversation with a quest giver, from greeting to goodbye, as game states that share
 * one context. CreateGiverContext picks the context from the config's type, and its constructor
 * works out what is on offer; StartGiverConversation then starts the greeting for that kind. When
 * polled in CheckTransition, a state either replaces itself with the next one or opens a child,
 * for instance to play a line. Job and side-quest givers run a second region beside the
 * conversation that owns the objective menu, and the two meet through mbMenuRequested. What was
 * given or bought helps pick the closing line.
 */
#include "GiverConversation.h"

#include "Data/GSOConfigDataGivers.h"
#include "Data/GSOPropertyValue.h"
#include "GiverInteraction.h"
#include "GloamAudioDevice.h"
#include "GloamGameInfo.h"
#include "GloamInputManager.h"
#include "GloamInventorySystem.h"
#include "GloamNames.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamHUD.h"
#include "GloamUIComponentManager.h"
#include "GloamUIObjectiveMenu.h"
#include "InGameMenus/GloamUIStationMenu.h"
#include "GloamUILoadingScreen.h"
#include "UIMenuMessageReceiver.h"
#include "UnRandom.h"

#include <cfloat>

namespace {

// The HUD's layer of the giver menus, and the menu layer and input lock level of a purchase.
constexpr INT GiverMenuLayer = 2;
// Entering and leaving, blocking and unblocking share this layer and level, so a change here keeps
// both sides matched.
constexpr INT PurchaseMenuLayer = 2;
constexpr INT PurchaseInputLockLevel = 6;
// The UI states around a purchase and after a giver menu hands something out.
constexpr INT UIStatePlaying = 0;
constexpr INT UIStateAfterPurchase = 2;
// The objective notification the player controller gets when a giver handed objectives out.
constexpr INT GivenObjectivesNotification = 2;
// Frames between a purchase and its transition screen.
constexpr INT PurchaseTransitionDelay = 2;

FName ScreenPosCenterName() {
  static const FName Name(TEXT("Giver_bScreenPosCenter"));
  return Name;
}

// The actions a purchase blocks.
const FName* PurchaseBlockedActions() {
  static const FName Names[] = {FName(TEXT("GameMenu_Open")), FName(TEXT("GameMenu_OpenOnly")), FName(NAME_JournalMenu_Open),
                                FName(NAME_JournalMenu_OpenOnly)};
  return Names;
}
constexpr INT NumPurchaseBlockedActions = 4;

// A transition carries no state object, just the function that will construct one and the context
// packed into a word. Anything else the next state needs has to be in the context beforehand.
template <class TState> FGameStateTransition ReplaceWith(const FGiverConversationContext* _Context) {
  return FGameStateTransition::Replace(&ConstructGameState<TState>, GiverContextWord(_Context));
}
template <class TState> FGameStateTransition OpenChildWith(const FGiverConversationContext* _Context) {
  return FGameStateTransition::OpenChild(&ConstructGameState<TState>, GiverContextWord(_Context));
}
FGameStateTransition EndOfConversation() { return FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>); }

// The line of a per-objective table at a position; null outside the table (no line).
template <INT N> const FGiverLine* LineAt(const FGiverLine (&_Table)[N], INT _Position) {
  // A position of -1 or one past the last line gives no line, so a table may hold fewer lines than
  // there are objectives.
  return _Position >= 0 && _Position < N ? &_Table[_Position] : nullptr;
}

UGloamUIComponentManager* UIManagerOf(const FGiverConversationContext* _Context) {
  return _Context->mInteraction ? _Context->mInteraction->GetUIComponentManager() : nullptr;
}

AGloamHUD* HUDOf(const FGiverConversationContext* _Context) {
  UGloamUIComponentManager* Manager = UIManagerOf(_Context);
  return Manager ? Manager->GetBaseHUD() : nullptr;
}

AGloamPawn_Hero* HeroOf(const FGiverConversationContext* _Context) {
  return _Context->mInteraction ? _Context->mInteraction->mHero : nullptr;
}

// Null without an interaction, without a hero, or while the hero's controller is of another class.
AGloamPlayerController* ControllerOf(const FGiverConversationContext* _Context) {
  AGloamPawn_Hero* Hero = HeroOf(_Context);
  return Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
}

// A giver state is at work until it is replaced; the ones that finish say so themselves.
template <class TContext> class TGiverState : public FGameState {
public:
  TGiverState(FGameStateMachine& _Machine, QWORD _Context)
      : FGameState(_Machine), mContext(GiverContextFromWord<TContext>(_Context)) {}
  UBOOL IsDone() const override { return FALSE; }

protected:
  UBOOL HasChild() const { return GetChild() != nullptr; }
  // FALSE both without a child and while one is still at work, so a CheckTransition has to ask
  // HasChild as well before it opens a new one.
  UBOOL ChildFinished() const {
    const FGameState* Child = GetChild();
    return Child && Child->IsDone();
  }
  // Pushes the line-playing state for the line; each state plays one line at most.
  void PlayLineOnce(FGameStateTransition& _Out, const FGiverLine* _Line) {
    // Leaves _Out alone when there is no line or one was played already, so the caller has to set
    // _Out first.
    if (mbLinePlayed || !_Line) return;
    mbLinePlayed = TRUE;
    // The transition passes just the context, so the line reaches the child through mCurrentLine.
    mContext->mCurrentLine = _Line;
    _Out = OpenChildWith<FGiverConfiguredLineState>(mContext);
  }
  UBOOL IsObjectiveMenuActive() const;

  TContext* mContext;
  UBOOL mbLinePlayed = FALSE;
};

// A giver menu: open while the state is, closed once the UI says its menu closed.
template <class TContext, INT Kind> class TGiverMenuState : public TGiverState<TContext> {
public:
  using TGiverState<TContext>::TGiverState;
  INT HandleEvent(const FGameStateEvent& _Event) override {
    const FUIMenuEvent* Menu = GameStateEventCast<FUIMenuEvent>(_Event);
    // The same Kind finds the component in BeginMenu and filters the events here, so another menu
    // closing does not end this state.
    if (!Menu || Menu->mbOpened || Menu->mUIKind != Kind) return 0;
    mbClosed = TRUE;
    return 1;
  }

protected:
  // The menu registration and the HUD's layer; the menu component, null when there is none (the
  // menu then counts as closed at once, so that the conversation goes on).
  template <class TMenu> TMenu* BeginMenu() {
    mbClosed = FALSE;
    if (this->mContext->mInteraction) this->mContext->mInteraction->SetMenuOpen(TRUE);
    this->mContext->SetGiverMenuPresence(TRUE);
    this->mContext->HideConversationHUD();
    if (AGloamHUD* HUD = HUDOf(this->mContext)) HUD->EnterMenu(GiverMenuLayer);
    UGloamUIComponentManager* Manager = UIManagerOf(this->mContext);
    TMenu* Menu = Manager ? Manager->GetComponent<TMenu>(Kind) : nullptr;
    if (!Menu) mbClosed = TRUE;
    return Menu;
  }
  // Undoes BeginMenu step by step. BeginMenu takes those steps even when it finds no menu, so
  // OnExit has to call this either way.
  void EndMenu() {
    if (this->mContext->mInteraction) this->mContext->mInteraction->SetMenuOpen(FALSE);
    this->mContext->SetGiverMenuPresence(FALSE);
    this->mContext->ShowConversationHUD();
    if (AGloamHUD* HUD = HUDOf(this->mContext)) HUD->ExitMenu(GiverMenuLayer);
  }

  UBOOL mbClosed = FALSE;
};

// The states name one another as targets in circles, such as FMenuClosedState and
// FObjectiveMenuState, so they are declared ahead of their definitions.
class FJobGiverGreetingState;
class FSideQuestGreetingState;
class FStationGreetingState;
class FMenuClosedState;
class FObjectiveMenuState;
class FWaitForMenuState;
class FIdleLoopState;
class FIdleHoldState;
class FAcceptLineState;
class FTalkLineState;
class FJobGiverIdleState;
class FSideQuestCheckState;
class FTurnInState;
class FOfferState;
class FSideQuestIdleState;
class FReminderState;
class FJobGiverGoodbyeState;
class FSideQuestGoodbyeState;
class FStationMenuState;
class FStationGoodbyeState;
class FFenceGreetingState;
class FFenceMenuState;
class FPurchaseState;
class FFenceGoodbyeState;
class FFenceAcceptLineState;

// ----------------------------------------------------------------------------------------------
// Greetings: the entry and the update every giver kind shares; what follows the greeting, and
// the goodbye when there is nothing to offer, are the kind's. The giver greets with its bark
// lines in a talk state: first meeting, a visit within its recent-visit window, or an older one.

class FGiverGreetingState : public TGiverState<FGiverConversationContext> {
public:
  using TGiverState::TGiverState;
  void OnEnter() override { mbRecentVisit = mContext->BeginGreeting(); }
  // The first pass picks a variant and opens the talk state; later passes wait for that child to
  // finish and go on to AfterGreeting. A first meeting is tested before the content, so a giver
  // with nothing to offer still greets a newcomer and then takes the same path as one that has
  // something.
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (HasChild()) {
      if (ChildFinished()) _Out = AfterGreeting();
      return;
    }
    if (mbTalkStarted) return;
    INT Variant;
    if (mContext->bFirstMeeting) {
      Variant = GIVERGREETING_FirstMeeting;
    } else if (mContext->HasContent()) {
      Variant = mbRecentVisit ? GIVERGREETING_RecentVisit : GIVERGREETING_Visit;
    } else {
      _Out = WithNothingToOffer();
      return;
    }
    mbTalkStarted = TRUE;
    // Set ahead of the transition, which carries no descriptor of its own.
    mContext->BarkDescriptor = GetGiverGreetingDescriptor(Variant);
    _Out = OpenChildWith<FGiverTalkState>(mContext);
  }

protected:
  virtual FGameStateTransition AfterGreeting() const = 0;
  virtual FGameStateTransition WithNothingToOffer() const = 0;

  UBOOL mbRecentVisit = FALSE;
  UBOOL mbTalkStarted = FALSE;
};

// The two ways out as types: TNext follows the greeting, and TGoodbye replaces it when there is
// nothing to offer.
template <class TNext, class TGoodbye> class TKindGreetingState : public FGiverGreetingState {
public:
  using FGiverGreetingState::FGiverGreetingState;

protected:
  FGameStateTransition AfterGreeting() const override { return ReplaceWith<TNext>(mContext); }
  FGameStateTransition WithNothingToOffer() const override { return ReplaceWith<TGoodbye>(mContext); }
};

class FJobGiverGreetingState : public TKindGreetingState<FJobGiverIdleState, FJobGiverGoodbyeState> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TKindGreetingState::TKindGreetingState;
};

class FSideQuestGreetingState : public TKindGreetingState<FSideQuestCheckState, FSideQuestGoodbyeState> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TKindGreetingState::TKindGreetingState;
};

class FStationGreetingState : public TKindGreetingState<FStationMenuState, FStationGoodbyeState> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TKindGreetingState::TKindGreetingState;
};

// ----------------------------------------------------------------------------------------------
// The job and side-quest givers.

class FMenuClosedState : public TGiverState<FObjectiveGiverContext> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TGiverState::TGiverState;
  // The menu region rests here and reports done, yet still takes a request: CheckTransition swaps
  // in the menu once the other region has set mbMenuRequested.
  UBOOL IsDone() const override { return TRUE; }
  void OnEnter() override { mContext->mbMenuRequested = FALSE; }
  // Clearing the flag on the way out is the answer to FWaitForMenuState, which takes a cleared
  // request as a sign that the menu came.
  void OnExit() override { mContext->mbMenuRequested = FALSE; }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (mContext->mbMenuRequested) _Out = ReplaceWith<FObjectiveMenuState>(mContext);
  }
};

class FObjectiveMenuState : public TGiverMenuState<FObjectiveGiverContext, GLOAMUI_ObjectiveMenu> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TGiverMenuState::TGiverMenuState;

  void OnEnter() override {
    UGloamUIObjectiveMenuComponent* Menu = BeginMenu<UGloamUIObjectiveMenuComponent>();
    // Set even without a menu component, since OnExit puts the parameter back to 1 either way.
    if (AGloamPawn_Hero* Hero = HeroOf(mContext)) Hero->SetNamedParameter(ScreenPosCenterName(), mContext->CentersOnScreen() ? 1 : 0);
    if (!Menu) return;
    TArray<UGloamObjective*> Objectives;
    mContext->GetAvailableObjectives(Objectives);
    // An offer no screen takes opens nothing: the conversation goes on as after a close.
    if (!Menu->ShowObjectives(Objectives, mContext)) mbClosed = TRUE;
  }

  void OnExit() override {
    EndMenu();
    if (AGloamPawn_Hero* Hero = HeroOf(mContext)) Hero->SetNamedParameter(ScreenPosCenterName(), 1);
    // A giver that exits with its menu starts leaving here; otherwise the UI goes back to
    // UIStatePlaying, but just when something was given.
    if (mContext->ExitsOnMenuClose()) {
      mContext->SetExiting(TRUE);
    } else if (mContext->mGivenObjectives.Num() > 0) {
      if (UGloamUIComponentManager* Manager = UIManagerOf(mContext)) Manager->SetUIState(UIStatePlaying);
    }
  }

  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    // mbClosed comes from the UI's event, from a missing menu component or from an offer the menu
    // refused; the three are treated alike.
    if (mbClosed) _Out = ReplaceWith<FMenuClosedState>(mContext);
  }
};

// Defined down here because it names FObjectiveMenuState's type id, for which that class has to be
// complete.
template <class TContext> UBOOL TGiverState<TContext>::IsObjectiveMenuActive() const {
  return mContext->mInteraction && mContext->mInteraction->mMachine.IsInState(FObjectiveMenuState::StaticStateTypeId());
}

// Bridges the time between asking for the menu and seeing it. FGiverIdleState counts as done while
// no menu is open, so going straight to it would end the parent's wait before the menu had come
// up.
class FWaitForMenuState : public TGiverState<FObjectiveGiverContext> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TGiverState::TGiverState;
  void OnEnter() override {
    mbMenuShown = FALSE;
    mContext->mbMenuRequested = TRUE;
  }
  void Update(FLOAT) override {
    // A taken request means the menu came (and may have gone already, when there is none).
    mbMenuShown = IsObjectiveMenuActive() || !mContext->mbMenuRequested;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    // The idle child comes first, so the giver is animated before the wait can end.
    if (!HasChild()) {
      _Out = OpenChildWith<FGiverIdleAnimState>(mContext);
    } else if (mbMenuShown) {
      _Out = ReplaceWith<FIdleLoopState>(mContext);
    }
  }

private:
  UBOOL mbMenuShown = FALSE;
};

// The giver idles while its menu is open; finished once the menu is closed.
class FGiverIdleState : public TGiverState<FObjectiveGiverContext> {
public:
  using TGiverState::TGiverState;
  // TMenuIdleState polls this through ChildFinished and then leaves for the reminder or the
  // goodbye. The line states in between don't report done, so a line that is playing when the menu
  // closes is heard out first.
  UBOOL IsDone() const override { return !IsObjectiveMenuActive(); }
  void OnEnter() override { mContext->PlayGiverAnimation(NAME_Idle); }
  INT HandleEvent(const FGameStateEvent& _Event) override {
    const FGiverAnimNotifyEvent* Notify = GameStateEventCast<FGiverAnimNotifyEvent>(_Event);
    return Notify && Notify->mName == FName(NAME_Idle) ? 1 : 0;
  }

protected:
  FLOAT mTimer = 0.f;
};

class FIdleLoopState : public FGiverIdleState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGiverIdleState::FGiverIdleState;
  void OnEnter() override {
    FGiverIdleState::OnEnter();
    const UGSOConfigDataGiverBaseInstance* Config = mContext->mConfig;
    // An even draw between the two limits: with 4 and 12 a roll of 0.25 gives 0.25 * 8 + 4 = 6.
    mTimer = appFrand() * (Config->mIdleTimeMax - Config->mIdleTimeMin) + Config->mIdleTimeMin;
    mbObjectiveGiven = FALSE;
  }
  INT HandleEvent(const FGameStateEvent& _Event) override {
    // The given objective is noted here and acted on in CheckTransition; other events go to the
    // base class.
    if (!GameStateEventCast<FGiverObjectiveGivenEvent>(_Event)) return FGiverIdleState::HandleEvent(_Event);
    mbObjectiveGiven = TRUE;
    return 1;
  }
  void PostUpdate(FLOAT _DeltaTime) override {
    // A maximum of zero or less turns the talk lines off, here and in CheckTransition.
    if (mContext->mConfig->mIdleTimeMax > 0.f) mTimer -= _DeltaTime;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    // A given objective wins over an expired timer, so the accept line is not put off by a talk
    // line.
    if (mbObjectiveGiven) {
      _Out = ReplaceWith<FAcceptLineState>(mContext);
    } else if (mContext->mConfig->mIdleTimeMax > 0.f && mTimer <= 0.f) {
      _Out = ReplaceWith<FTalkLineState>(mContext);
    }
  }

private:
  UBOOL mbObjectiveGiven = FALSE;
};

class FIdleHoldState : public FGiverIdleState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGiverIdleState::FGiverIdleState;
  void OnEnter() override {
    FGiverIdleState::OnEnter();
    // The pause between an accept line and the idle loop, which then draws a new time; with a hold
    // time of 0 it ends at the first check.
    mTimer = mContext->GetObjectiveConfig()->mHoldTime;
  }
  void PostUpdate(FLOAT _DeltaTime) override { mTimer -= _DeltaTime; }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (mTimer <= 0.f) _Out = ReplaceWith<FIdleLoopState>(mContext);
  }
};

// A line in the middle of the idle: the input lock is the line's while it plays.
template <class TNext> class TIdleLineState : public TGiverState<FObjectiveGiverContext> {
public:
  using TGiverState::TGiverState;
  // Restores what Begin saved, so the OnEnter of a derived state has to call Begin; otherwise the
  // member's default TRUE would end up in the context.
  void OnExit() override { mContext->bManageInput = mSavedInputLock; }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (ChildFinished()) {
      _Out = ReplaceWith<TNext>(mContext);
    } else if (!HasChild()) {
      PlayLineOnce(_Out, mLine);
    }
  }

protected:
  void Begin(UBOOL _bInputLock, const FGiverLine* _Line) {
    mSavedInputLock = mContext->bManageInput;
    mContext->bManageInput = _bInputLock;
    mLine = _Line;
  }

private:
  UBOOL mSavedInputLock = TRUE;
  const FGiverLine* mLine = nullptr;
};

class FAcceptLineState : public TIdleLineState<FIdleHoldState> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TIdleLineState::TIdleLineState;
  // The context decides on the input lock for the accept line, while a talk line runs without one.
  void OnEnter() override { Begin(mContext->LocksDuringAccept(), &mContext->mConfig->mAccept); }
};

class FTalkLineState : public TIdleLineState<FIdleLoopState> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TIdleLineState::TIdleLineState;
  // One of the giver's two "Talk" lines, by chance.
  void OnEnter() override { Begin(FALSE, &mContext->mConfig->mTalk[appRand() % 2]); }
};

// Waits for the giver's menu, then moves on once the menu's idle is over.
template <class TContext> class TMenuIdleState : public TGiverState<TContext> {
public:
  using TGiverState<TContext>::TGiverState;
  // The child starts as FWaitForMenuState and is then swapped for the idle and line states as they
  // replace one another, so this state deals with a single child until the menu is closed.
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (!this->HasChild()) {
      _Out = OpenChildWith<FWaitForMenuState>(this->mContext);
    } else if (this->ChildFinished()) {
      _Out = AfterMenu();
    }
  }

protected:
  virtual FGameStateTransition AfterMenu() const = 0;
};

class FJobGiverIdleState : public TMenuIdleState<FObjectiveGiverContext> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TMenuIdleState::TMenuIdleState;

protected:
  FGameStateTransition AfterMenu() const override { return ReplaceWith<FJobGiverGoodbyeState>(mContext); }
};

class FSideQuestCheckState : public TGiverState<FSideQuestGiverContext> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TGiverState::TGiverState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    // A side quest already taken comes before a new offer: a completed one is turned in, and in
    // another state the giver reminds the player of it. With none taken, mAvailableCount, counted
    // when the context was built, picks between an offer and the goodbye.
    if (UGloamObjective* SideQuest = mContext->GetCurrentSideQuest()) {
      _Out = mContext->GetObjectiveState(SideQuest) == GLOAMOBJ_Completed ? ReplaceWith<FTurnInState>(mContext)
                                                                         : ReplaceWith<FReminderState>(mContext);
    } else {
      _Out = mContext->mAvailableCount > 0 ? ReplaceWith<FOfferState>(mContext) : ReplaceWith<FSideQuestGoodbyeState>(mContext);
    }
  }
};

// Plays the line of a position in a table once, then moves on (at once without a line).
template <class TContext> class TTableLineState : public TGiverState<TContext> {
public:
  using TGiverState<TContext>::TGiverState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    // Without a line Next is taken on the first check. Otherwise the first check opens the line,
    // and a later one moves on after it has finished.
    if (!mLine || this->ChildFinished()) {
      _Out = Next();
    } else if (!this->HasChild()) {
      this->PlayLineOnce(_Out, mLine);
    }
  }

protected:
  virtual FGameStateTransition Next() const = 0;
  const FGiverLine* mLine = nullptr;
};

class FTurnInState : public TTableLineState<FSideQuestGiverContext> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TTableLineState::TTableLineState;
  void OnEnter() override {
    UGloamObjective* SideQuest = mContext->GetCurrentSideQuest();
    // The line is taken at the position FindObjective gives for the quest, so the quest has to be
    // read before the slot is cleared below.
    mLine = LineAt(mContext->GetObjectiveConfig()->mTurnInTalk, mContext->GetObjectiveConfig()->FindObjective(SideQuest));
    if (SideQuest) {
      if (UGloamObjective* Entry = SideQuest->mJournalEntry) {
        // The last goal of the journal entry is reported completed before the entry that holds it.
        if (Entry->mChildren.Num() > 0 && Entry->mChildren.Last()) Entry->mChildren.Last()->NotifyObjectiveUpdate(GLOAMOBJ_Completed, FALSE);
        Entry->NotifyObjectiveUpdate(GLOAMOBJ_Completed, FALSE);
      }
      if (UGloamObjectiveManager* Manager = mContext->mInteraction ? mContext->mInteraction->GetObjectiveManager() : nullptr) {
        Manager->OnSideQuestTurnedIn(SideQuest);
      }
    }
    // Empties the slot that GetCurrentSideQuest reads, so the quest is not turned in again on the
    // next visit and a new one can take its place.
    mContext->WriteObject(NAME_mCurrentSideQuest, nullptr);
  }

protected:
  FGameStateTransition Next() const override {
    return mContext->mAvailableCount > 0 ? ReplaceWith<FOfferState>(mContext) : ReplaceWith<FSideQuestGoodbyeState>(mContext);
  }
};

class FOfferState : public TTableLineState<FSideQuestGiverContext> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TTableLineState::TTableLineState;
  void OnEnter() override { mLine = LineAt(mContext->GetObjectiveConfig()->mOfferTalk, mContext->mCompletedCount); }

protected:
  FGameStateTransition Next() const override { return ReplaceWith<FSideQuestIdleState>(mContext); }
};

class FSideQuestIdleState : public TMenuIdleState<FSideQuestGiverContext> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TMenuIdleState::TMenuIdleState;

protected:
  FGameStateTransition AfterMenu() const override {
    // A quest taken in the menu is already in the current slot, as GiveObjective wrote it there,
    // so the reminder can look up its line.
    return mContext->mGivenObjectives.Num() > 0 ? ReplaceWith<FReminderState>(mContext)
                                                : ReplaceWith<FSideQuestGoodbyeState>(mContext);
  }
};

class FReminderState : public TTableLineState<FSideQuestGiverContext> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TTableLineState::TTableLineState;
  void OnEnter() override {
    mLine = LineAt(mContext->GetObjectiveConfig()->mReminderTalk,
                   mContext->GetObjectiveConfig()->FindObjective(mContext->GetCurrentSideQuest()));
  }

protected:
  FGameStateTransition Next() const override { return ReplaceWith<FSideQuestGoodbyeState>(mContext); }
};

// Both goodbyes: the line by what the conversation gave, then the end.
class FObjectiveGoodbyeState : public TGiverState<FObjectiveGiverContext> {
public:
  using TGiverState::TGiverState;

  void OnExit() override {
    if (mContext->mGivenObjectives.Num() == 0) return;
    if (AGloamPlayerController* Controller = ControllerOf(mContext)) {
      Controller->NotifyObjectives(GivenObjectivesNotification, 0, TArray<UObject*>());
    }
  }

  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (ChildFinished()) {
      _Out = EndOfConversation();
      return;
    }
    if (HasChild()) return;
    const UGSOConfigDataGiverBaseInstance* Config = mContext->mConfig;
    const FGiverLine* Line;
    // Given objectives decide first. The counts below were taken when the context was built and so
    // don't show what was given since.
    if (mContext->mGivenObjectives.Num() > 0) {
      Line = &Config->mGoodbyeGiven;
    } else {
      const INT Count = mContext->GetObjectiveConfig()->mObjectives.Num();
      const INT Done = mContext->mCompletedCount;
      const INT Busy = mContext->mInProgressCount;
      // All done means that the listed objectives are completed, or that they are completed or in
      // progress and the context agrees. With five listed, five done pass at once, while three
      // done and two busy ask IsEverythingDone(0, 5). An empty list fails the first test through
      // Done > 0.
      if ((Done > 0 && Count == Done) || (Count == Done + Busy && mContext->IsEverythingDone(Count - Busy - Done, Count))) {
        Line = &Config->mNoJobAllDone;
      } else if (mContext->mAvailableCount > 0) {
        // Something was on offer and nothing was taken; a giver that stays silent in this case
        // ends the conversation without a line.
        if (!mContext->SaysGoodbyeWhenBusy()) {
          _Out = EndOfConversation();
          return;
        }
        Line = &Config->mGoodbyeNothingGiven;
      } else {
        Line = &Config->mNoJobNothingLeft;
      }
    }
    PlayLineOnce(_Out, Line);
  }

protected:
  void BeginGoodbye() {
    mContext->bManageInput = FALSE;
    UGloamAudioDevice::PostUISoundEvent(GLOAMSOUND_GiverGoodbye);
  }
  // The first goal of each objective (or of the objective's journal entry) hears of it; the
  // selected objective's goal is highlighted while it does.
  void NotifyFirstGoals(UBOOL _bJournalEntries, UBOOL _bFlag) {
    for (UGloamObjective* Objective : mContext->mGivenObjectives) {
      UGloamObjective* Holder = Objective && _bJournalEntries ? Objective->mJournalEntry : Objective;
      // An objective that is null, is being destroyed, has no goals or lacks the journal entry
      // asked for is passed over, and the others are still notified.
      if (!Holder || Holder->IsPendingKill() || Holder->mChildren.Num() == 0 || !Holder->mChildren(0)) continue;
      UGloamObjectiveBase* Goal = Holder->mChildren(0);
      const UBOOL bSelected = Objective == mContext->mSelectedObjective;
      // The whole flag word is saved, so a goal that was highlighted before keeps its highlight
      // afterwards.
      const INT SavedFlags = Goal->mFlags;
      if (bSelected) Goal->mFlags |= UGloamObjectiveBase::FLAG_Highlight;
      Goal->NotifyObjectiveUpdate(GLOAMOBJ_Active, _bFlag);
      Goal->mFlags = SavedFlags;
    }
  }
};

class FJobGiverGoodbyeState : public FObjectiveGoodbyeState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FObjectiveGoodbyeState::FObjectiveGoodbyeState;
  void OnEnter() override {
    BeginGoodbye();
    if (mContext->mGivenObjectives.Num() == 0) return;
    // The queue is flushed before the goals are notified; in the other order the flush would come
    // after anything those notifications had queued.
    if (AGloamHUD* HUD = HUDOf(mContext)) HUD->FlushNotificationQueue();
    NotifyFirstGoals(FALSE, TRUE);
  }
};

class FSideQuestGoodbyeState : public FObjectiveGoodbyeState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FObjectiveGoodbyeState::FObjectiveGoodbyeState;
  void OnEnter() override {
    BeginGoodbye();
    // The side-quest giver is marked as exiting even when nothing was given. Its goals are
    // notified through the journal entries, the job giver's through the objectives themselves.
    mContext->SetExiting(TRUE);
    if (mContext->mGivenObjectives.Num() > 0) NotifyFirstGoals(TRUE, FALSE);
  }
};

// ----------------------------------------------------------------------------------------------
// The station.

class FStationMenuState : public TGiverMenuState<FStationGiverContext, GLOAMUI_StationMenu> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TGiverMenuState::TGiverMenuState;

  void OnEnter() override {
    if (UGloamUIStationMenuComponent* Menu = BeginMenu<UGloamUIStationMenuComponent>()) {
      const AGloamPawn_Hero* Hero = HeroOf(mContext);
      // The inventories are handed over before the menu opens. The upgrades shop goes in just when
      // the config uses an extra inventory, and null takes its place otherwise.
      Menu->SetInventories(Hero ? Hero->mInventory : nullptr, mContext->GetShop(),
                           mContext->GetStationConfig()->mbUseExtraInventory ? mContext->GetUpgradesShop() : nullptr);
      Menu->OpenMenu();
    }
  }

  void OnExit() override {
    EndMenu();
    mContext->SetExiting(TRUE);
  }

  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (mbClosed) _Out = ReplaceWith<FStationGoodbyeState>(mContext);
  }
};

class FStationGoodbyeState : public TGiverState<FStationGiverContext> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TGiverState::TGiverState;
  void OnEnter() override {
    mContext->bManageInput = FALSE;
    UGloamAudioDevice::PostUISoundEvent(GLOAMSOUND_GiverGoodbye);
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (ChildFinished()) {
      _Out = EndOfConversation();
      return;
    }
    if (HasChild()) return;
    const UGSOConfigDataGiverBaseInstance* Config = mContext->mConfig;
    // A changed count means goods changed hands: 7 at the start and 5 now takes mGoodbyeGiven, 7
    // and 7 takes mGoodbyeNothingGiven, 0 and 0 takes mNoJobNothingLeft.
    const INT Count = mContext->CountItems();
    const FGiverLine* Line = Count != mContext->mItemCountAtStart ? &Config->mGoodbyeGiven
                             : Count != 0                          ? &Config->mGoodbyeNothingGiven
                                                                   : &Config->mNoJobNothingLeft;
    PlayLineOnce(_Out, Line);
  }
};

// ----------------------------------------------------------------------------------------------
// The fence.

// The fence greets only when it has a focus point for sale.
class FFenceGreetingState : public FGiverGreetingState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGiverGreetingState::FGiverGreetingState;
  // Replaces the shared update: the greeting is the configured mGreet line, not a bark, and a
  // first meeting makes no difference.
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (ChildFinished()) {
      _Out = AfterGreeting();
    } else if (!HasChild()) {
      if (Fence()->mbOfferAvailable) {
        PlayLineOnce(_Out, &mContext->mConfig->mGreet);
      } else {
        _Out = WithNothingToOffer();
      }
    }
  }

protected:
  // The cast holds because StartGiverConversation starts this state just for a context that passed
  // the IsA check for FHollowdamesGiverContext.
  FHollowdamesGiverContext* Fence() const { return static_cast<FHollowdamesGiverContext*>(mContext); }
  FGameStateTransition AfterGreeting() const override { return ReplaceWith<FFenceMenuState>(mContext); }
  FGameStateTransition WithNothingToOffer() const override { return ReplaceWith<FFenceGoodbyeState>(mContext); }
};

class FFenceMenuState : public TGiverMenuState<FHollowdamesGiverContext, GLOAMUI_ObjectiveMenu> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TGiverMenuState::TGiverMenuState;

  void OnEnter() override {
    // Reset before the menu gets the context, since mbBought picks the state that follows the menu
    // and later lets the goodbye skip its line.
    mContext->mbBought = FALSE;
    if (UGloamUIObjectiveMenuComponent* Menu = BeginMenu<UGloamUIObjectiveMenuComponent>()) Menu->OpenFocusPointShop(mContext->mPrice, mContext);
  }

  void OnExit() override { EndMenu(); }

  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    // The giver idles again each time its idle ends, until the menu closes.
    if (!HasChild() || ChildFinished()) {
      _Out = OpenChildWith<FGiverIdleAnimState>(mContext);
    } else if (mbClosed) {
      // A close is looked at while an idle is running. If the idle ends at the same moment, a new
      // one opens first and a later check leaves.
      _Out = mContext->mbBought ? ReplaceWith<FFenceAcceptLineState>(mContext) : ReplaceWith<FFenceGoodbyeState>(mContext);
    }
  }
};

class FFenceAcceptLineState : public TGiverState<FHollowdamesGiverContext> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TGiverState::TGiverState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (ChildFinished()) {
      // The accept line is played out before the purchase state takes over the screen and the
      // input.
      _Out = ReplaceWith<FPurchaseState>(mContext);
    } else if (!HasChild()) {
      PlayLineOnce(_Out, &mContext->mConfig->mAccept);
    }
  }
};

// The purchase behind a transition screen: the hero's input is locked, the fence's audio plays,
// and on the way out the hero has one more focus point.
class FPurchaseState : public TGiverState<FHollowdamesGiverContext> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TGiverState::TGiverState;

  void OnEnter() override {
    AGloamPlayerController* Controller = ControllerOf(mContext);
    // Kept for OnExit, and null when the conversation does not manage the input. The blocks are
    // lifted through this pointer, so a change of bManageInput in the meantime does not leave
    // actions blocked.
    mInputManager = Controller && mContext->bManageInput ? Controller->mInputManager : nullptr;
    if (mInputManager) {
      for (INT Index = 0; Index < NumPurchaseBlockedActions; ++Index) {
        mInputManager->BlockAction(PurchaseBlockedActions()[Index], PurchaseInputLockLevel);
      }
      // Remembered for OnExit, which disables the action map just when it was enabled here.
      // Without an interaction the cinematics are allowed.
      mbCinematics = !mContext->mInteraction || mContext->mInteraction->AllowsCinematicsDuringPurchase();
      if (mbCinematics) mInputManager->EnableActionMap(NAME_Cinematics, PurchaseInputLockLevel);
    }
    if (UGloamUIComponentManager* Manager = UIManagerOf(mContext)) {
      Manager->EnterMenuLayer(PurchaseMenuLayer, PurchaseMenuLayer);
      Manager->SetUIState(UIStatePlaying);
    }
    // FLT_MAX stands for a wait of unknown length: frame times don't bring it below zero, so the
    // state stays until the audio has set a real one.
    mWaitTime = FLT_MAX;
    mCountdown = PurchaseTransitionDelay;
  }

  void Update(FLOAT _DeltaTime) override {
    if (mbTransitionStarted) mWaitTime -= _DeltaTime;
  }

  void PostUpdate(FLOAT) override {
    // Counts down from 2: the first PostUpdate leaves 1, the second reaches 0 and starts the
    // transition.
    if (!mbTransitionStarted && --mCountdown <= 0) {
      mbTransitionStarted = TRUE;
      if (UGloamUITransitionScreen* Screen = GetTransitionScreen()) Screen->StartTransition(mContext->GetFenceConfig()->mTransition);
    }
    if (mbTransitionStarted && !mbAudioStarted) {
      // Without a transition screen there is nothing to wait for.
      UGloamUITransitionScreen* Screen = GetTransitionScreen();
      // The audio holds off until the screen reports that it is showing, and starts once.
      if (!Screen || Screen->IsShowing()) {
        mbAudioStarted = TRUE;
        // The returned value serves as the time to wait; without an interaction -1 ends the state
        // at the next check.
        mWaitTime = mContext->mInteraction ? mContext->mInteraction->StartAudioDescriptor(mContext->GetFenceConfig()->mAudioDescriptorId)
                                           : -1.f;
      }
    }
  }

  void OnExit() override {
    if (mInputManager) {
      for (INT Index = 0; Index < NumPurchaseBlockedActions; ++Index) {
        mInputManager->UnblockAction(PurchaseBlockedActions()[Index], PurchaseInputLockLevel);
      }
      if (mbCinematics) mInputManager->DisableActionMap(NAME_Cinematics, PurchaseInputLockLevel);
    }
    if (UGloamUIComponentManager* Manager = UIManagerOf(mContext)) {
      Manager->ExitMenuLayer(PurchaseMenuLayer, PurchaseMenuLayer);
      Manager->SetUIState(UIStateAfterPurchase);
    }
    // The focus point is handed over on exit, before the transition screen is told to end.
    AGloamPawn_Hero* Hero = HeroOf(mContext);
    if (Hero && Hero->mInventory) Hero->mInventory->AddItemByName(FName(NAME_Core_FocusPoint), 1, FALSE);
    // The sold count is also the index of the next price, so after one sale the next context looks
    // at entry 1.
    mContext->WriteInt(NAME_mFocusPointSold, mContext->ReadInt(NAME_mFocusPointSold, 0) + 1);
    if (UGloamUITransitionScreen* Screen = GetTransitionScreen()) Screen->EndTransition(mContext->GetFenceConfig()->mTransition);
  }

  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (mWaitTime < 0.f) _Out = ReplaceWith<FFenceGoodbyeState>(mContext);
  }

private:
  UGloamUITransitionScreen* GetTransitionScreen() const {
    UGloamUIComponentManager* Manager = UIManagerOf(mContext);
    return Manager ? Manager->GetComponent<UGloamUITransitionScreen>(GLOAMUI_TransitionScreen) : nullptr;
  }

  UGloamInputManager* mInputManager = nullptr;
  UBOOL mbCinematics = FALSE;
  UBOOL mbTransitionStarted = FALSE;
  UBOOL mbAudioStarted = FALSE;
  FLOAT mWaitTime = FLT_MAX;
  INT mCountdown = PurchaseTransitionDelay;
};

class FFenceGoodbyeState : public TGiverState<FHollowdamesGiverContext> {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using TGiverState::TGiverState;
  void OnEnter() override {
    mContext->bManageInput = FALSE;
    UGloamAudioDevice::PostUISoundEvent(GLOAMSOUND_GiverGoodbye);
    mContext->SetExiting(TRUE);
    UGloamAudioDevice::PostUISoundEvent(GLOAMSOUND_GiverGoodbye);
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    // After a purchase the accept line has already been spoken, so the conversation ends without a
    // goodbye line.
    if (ChildFinished() || mContext->mbBought) {
      _Out = EndOfConversation();
    } else if (!HasChild()) {
      PlayLineOnce(_Out, mContext->mbOfferAvailable ? &mContext->mConfig->mGoodbyeNothingGiven : &mContext->mConfig->mNoJobNothingLeft);
    }
  }
};

// A negative index means no condition. At progress 3 an entry with index 3 is open and one with
// index 4 is not.
UBOOL IsUnlocked(const FGloamGiverObjective& _Entry, INT _ProgressIndex) {
  return _Entry.mUnlockIndex < 0 || _Entry.mUnlockIndex <= _ProgressIndex;
}

// Unlocked by the story and by the current soft revisit.
UBOOL IsOffered(const FObjectiveGiverContext& _Context, const FGloamGiverObjective& _Entry, INT _Index, INT _ProgressIndex) {
  return IsUnlocked(_Entry, _ProgressIndex) && _Context.IsUnlockedForRevisit(_Index);
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Contexts.

FObjectiveGiverContext::FObjectiveGiverContext(UGSOConfigDataObjectiveGiverBaseInstance* _Config,
                                               UGSOBActionQuestGiverNode* _Node, FGSOPropertyList* _PropertyStore,
                                               FGiverInteraction* _Interaction, FName _PropertyKey)
    : FGiverConversationContext(_Config, _Node, _PropertyStore, _Interaction, _PropertyKey) {
  const INT Progress = mInteraction ? mInteraction->GetProgressIndex() : 0;
  // Sorts the objectives into three counts that the states read later. A null entry can't count as
  // available, and an inactive objective that is still locked lands in none of the counts.
  for (INT Index = 0; Index < _Config->mObjectives.Num(); ++Index) {
    const FGloamGiverObjective& Entry = _Config->mObjectives(Index);
    const INT State = GetObjectiveState(Entry.mObjective);
    if (State == GLOAMOBJ_Active) ++mInProgressCount;
    if (State == GLOAMOBJ_Completed) ++mCompletedCount;
    if (State == GLOAMOBJ_Inactive && Entry.mObjective && IsOffered(*this, Entry, Index, Progress)) ++mAvailableCount;
  }
}

void FObjectiveGiverContext::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  FGiverConversationContext::AddReferencedObjects(_Objects);
  // These are plain pointers in a class the garbage collector doesn't walk, so they are reported
  // to keep the objectives alive.
  for (UGloamObjective* Objective : mGivenObjectives) _Objects.AddItem(Objective);
  if (mSelectedObjective) _Objects.AddItem(mSelectedObjective);
}

UGSOConfigDataObjectiveGiverBaseInstance* FObjectiveGiverContext::GetObjectiveConfig() const {
  return static_cast<UGSOConfigDataObjectiveGiverBaseInstance*>(mConfig);
}

INT FObjectiveGiverContext::GetObjectiveState(const UGloamObjective* _Objective) const {
  const UGloamObjectiveManager* Manager = mInteraction ? mInteraction->GetObjectiveManager() : nullptr;
  const FGloamObjectiveRecord* Record = Manager ? Manager->GetObjectiveRecordOf(_Objective) : nullptr;
  // An objective without a record counts as not started, which leaves it open to being offered.
  return Record ? INT(Record->mState) : INT(GLOAMOBJ_Inactive);
}

void FObjectiveGiverContext::GetAvailableObjectives(TArray<UGloamObjective*>& _Out) const {
  const INT Progress = mInteraction ? mInteraction->GetProgressIndex() : 0;
  const TArray<FGloamGiverObjective>& Entries = GetObjectiveConfig()->mObjectives;
  for (INT Index = 0; Index < Entries.Num(); ++Index) {
    const FGloamGiverObjective& Entry = Entries(Index);
    // The same test as in the constructor, so the list fits mAvailableCount as long as no
    // objective has changed state since; the two have to be edited together.
    if (Entry.mObjective && GetObjectiveState(Entry.mObjective) == GLOAMOBJ_Inactive && IsOffered(*this, Entry, Index, Progress)) {
      _Out.AddItem(Entry.mObjective);
    }
  }
}

void FObjectiveGiverContext::GiveObjective(UGloamObjective* _Objective, UBOOL _bSelect) {
  if (!_Objective) return;
  // Giving the same objective twice lists it once, yet the event goes out both times.
  // FIdleLoopState answers it with the accept line.
  mGivenObjectives.AddUniqueItem(_Objective);
  if (_bSelect) mSelectedObjective = _Objective;
  DispatchToMachine(FGiverObjectiveGivenEvent(_Objective));
}

UGloamObjective* FSideQuestGiverContext::GetCurrentSideQuest() const {
  return Cast<UGloamObjective>(ReadObject(NAME_mCurrentSideQuest));
}

UBOOL FSideQuestGiverContext::HasContent() const {
  // A quest already taken counts as content too; without this a giver with no new offer would skip
  // to the goodbye, and the quest could be neither recalled nor turned in.
  return FObjectiveGiverContext::HasContent() || GetCurrentSideQuest() != nullptr;
}

void FSideQuestGiverContext::GiveObjective(UGloamObjective* _Objective, UBOOL _bSelect) {
  FObjectiveGiverContext::GiveObjective(_Objective, _bSelect);
  // GetCurrentSideQuest reads this slot, both for the reminder in this conversation and on the
  // next visit.
  if (_Objective) WriteObject(NAME_mCurrentSideQuest, _Objective);
}

FStationGiverContext::FStationGiverContext(UGSOConfigDataStationInstance* _Config, UGSOBActionQuestGiverNode* _Node,
                                           FGSOPropertyList* _PropertyStore, FGiverInteraction* _Interaction,
                                           FName _PropertyKey)
    : FGiverConversationContext(_Config, _Node, _PropertyStore, _Interaction, _PropertyKey) {
  const INT Progress = mInteraction ? mInteraction->GetProgressIndex() : 0;
  // Restocks once per progress index: coming back at the same index leaves the shop as it was. The
  // default -1 differs from an index of 0 and up, so the first visit restocks too.
  if (ReadInt(NAME_mLastRevisitIndex, -1) != Progress) {
    auto* Shop = Cast<UGloamInventorySystem_Shop>(GetShop());
    // A shop made for the station takes its stocks from the station's lists, one per revisit (a
    // unit of each listed item).
    if (Shop && Shop->mStock.Num() == 0) {
      const TArray<FGSOStationItemList>& Lists = _Config->mItemList;
      for (INT Index = 0; Index < Lists.Num(); ++Index) {
        FGloamShopStock Stock;
        // List 0 becomes the stock for progress index 0, list 1 the one for index 1, and so on.
        Stock.mProgressIndex = Index;
        for (const FGSOStationItem& Item : Lists(Index).mItems)
          if (Item.IsValid()) Stock.mItems.AddItem(FGloamItemStack{Item.mItem, 1});
        Shop->mStock.AddItem(Stock);
      }
    }
    if (Shop) Shop->Restock(Progress);
    WriteInt(NAME_mLastRevisitIndex, Progress);
  }
  // Counted after the restock; counted before it, the new goods would look like a trade to
  // FStationGoodbyeState.
  mItemCountAtStart = CountItems();
}

void FStationGiverContext::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  FGiverConversationContext::AddReferencedObjects(_Objects);
  if (UGloamInventorySystem* Shop = GetShop()) _Objects.AddItem(Shop);
}

UGSOConfigDataStationInstance* FStationGiverContext::GetStationConfig() const {
  return static_cast<UGSOConfigDataStationInstance*>(mConfig);
}

UGloamInventorySystem* FStationGiverContext::GetShop() const { return Cast<UGloamInventorySystem>(ReadObject(NAME_mInventory)); }

UGloamInventorySystem* FStationGiverContext::GetExtraInventory() const {
  return mInteraction ? mInteraction->GetExtraInventory() : nullptr;
}

UGloamInventorySystem_Shop* FStationGiverContext::GetUpgradesShop() const {
  // The interaction's extra inventory comes first if it is a shop; otherwise the current game's
  // upgrades shop fills in.
  if (auto* Extra = Cast<UGloamInventorySystem_Shop>(GetExtraInventory())) return Extra;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->GetUpgradesShop() : nullptr;
}

INT FStationGiverContext::CountItems() const {
  INT Count = 0;
  if (const UGloamInventorySystem* Shop = GetShop()) Count += Shop->GetTotalItemCount(FString());
  // The extra goods count just when the config uses them. The count at the start and the one at
  // the goodbye both come from here, so they cover the same inventories.
  if (GetStationConfig()->mbUseExtraInventory) {
    if (const UGloamInventorySystem* Extra = GetExtraInventory()) Count += Extra->GetTotalItemCount(FString());
  }
  return Count;
}

FHollowdamesGiverContext::FHollowdamesGiverContext(UGSOConfigDataHollowdamesInstance* _Config,
                                                   UGSOBActionQuestGiverNode* _Node, FGSOPropertyList* _PropertyStore,
                                                   FGiverInteraction* _Interaction, FName _PropertyKey)
    : FGiverConversationContext(_Config, _Node, _PropertyStore, _Interaction, _PropertyKey) {
  const INT Sold = ReadInt(NAME_mFocusPointSold, 0);
  const INT Unlocked = _Config->GetUnlockedOfferCount(mInteraction ? mInteraction->GetProgressIndex() : 0);
  // Offers are sold in order, so the number sold is the index of the next one: with 1 sold of 3
  // unlocked the price is entry 1, the second. With 3 of 3 sold nothing is on offer and the price
  // is 0.
  mbOfferAvailable = Sold >= 0 && Sold < Unlocked;
  mPrice = mbOfferAvailable ? _Config->mFocusPointPrices(Sold).mPrice : 0;
}

INT FHollowdamesGiverContext::GetContentCount() const {
  const INT Unlocked = GetFenceConfig()->GetUnlockedOfferCount(mInteraction ? mInteraction->GetProgressIndex() : 0);
  // With 3 unlocked and 1 sold 2 are left; a sold count above the unlocked one gives 0, not a
  // negative number. Unlike mbOfferAvailable this is worked out anew on each call.
  const INT Left = Unlocked - ReadInt(NAME_mFocusPointSold, 0);
  return Left > 0 ? Left : 0;
}

UGSOConfigDataHollowdamesInstance* FHollowdamesGiverContext::GetFenceConfig() const {
  return static_cast<UGSOConfigDataHollowdamesInstance*>(mConfig);
}

// ----------------------------------------------------------------------------------------------

std::unique_ptr<FGiverConversationContext> CreateGiverContext(UGSOConfigDataGiverBaseInstance* _Config,
                                                      UGSOBActionQuestGiverNode* _Node, FGSOPropertyList* _PropertyStore,
                                                      FGiverInteraction* _Interaction, FName _PropertyKey) {
  // The cast that succeeds decides the kind. A null config or one of another type falls through to
  // null, so the caller has to check the result.
  if (auto* Job = Cast<UGSOConfigDataJobGiverInstance>(_Config)) {
    return std::make_unique<FJobGiverContext>(Job, _Node, _PropertyStore, _Interaction, _PropertyKey);
  }
  if (auto* SideQuest = Cast<UGSOConfigDataSideQuestGiverInstance>(_Config)) {
    return std::make_unique<FSideQuestGiverContext>(SideQuest, _Node, _PropertyStore, _Interaction, _PropertyKey);
  }
  if (auto* Station = Cast<UGSOConfigDataStationInstance>(_Config)) {
    return std::make_unique<FStationGiverContext>(Station, _Node, _PropertyStore, _Interaction, _PropertyKey);
  }
  if (auto* Fence = Cast<UGSOConfigDataHollowdamesInstance>(_Config)) {
    return std::make_unique<FHollowdamesGiverContext>(Fence, _Node, _PropertyStore, _Interaction, _PropertyKey);
  }
  return nullptr;
}

void StartGiverConversation(FGiverConversationContext& _Context, FGameStateMachine& _Machine) {
  const QWORD Word = GiverContextWord(&_Context);
  constexpr INT PageSize = 1024;
  // The descriptors live in the context because the machine gets the address of mParallelDesc, and
  // a local would be gone once this function returns. The context thus has to stay at its address
  // while the machine uses it.
  auto StartSideBySide = [&](FGameStateFactory _Greeting) {
    _Context.mGreetingDesc = FGameStateMachineDesc{_Greeting, Word};
    _Context.mMenuClosedDesc = FGameStateMachineDesc{&ConstructGameState<FMenuClosedState>, Word};
    _Context.mParallelDesc.Regions[0] = FGameStateRegionDesc{_Context.mGreetingDesc, &_Context, PageSize};
    _Context.mParallelDesc.Regions[1] = FGameStateRegionDesc{_Context.mMenuClosedDesc, &_Context, PageSize};
    // The word here is the address of the parallel descriptor, not the context; the context word
    // is in the descriptors of the two regions.
    _Machine.Start(FGameStateMachineDesc{&ConstructGameState<FDualMachineState>, (QWORD)(UPTRINT)&_Context.mParallelDesc},
                   &_Context, PageSize);
  };
  // Station and fence open their menus as states of the conversation itself, so they need no menu
  // region.
  auto StartAlone = [&](FGameStateFactory _Greeting) {
    _Context.mGreetingDesc = FGameStateMachineDesc{_Greeting, Word};
    _Machine.Start(_Context.mGreetingDesc, &_Context, PageSize);
  };
  // Job and side-quest givers need the second region because FObjectiveMenuState is reached
  // through FMenuClosedState, which runs there. A context of another type starts nothing.
  if (_Context.IsA(FJobGiverContext::StaticContextTypeId())) {
    StartSideBySide(&ConstructGameState<FJobGiverGreetingState>);
  } else if (_Context.IsA(FSideQuestGiverContext::StaticContextTypeId())) {
    StartSideBySide(&ConstructGameState<FSideQuestGreetingState>);
  } else if (_Context.IsA(FStationGiverContext::StaticContextTypeId())) {
    StartAlone(&ConstructGameState<FStationGreetingState>);
  } else if (_Context.IsA(FHollowdamesGiverContext::StaticContextTypeId())) {
    StartAlone(&ConstructGameState<FFenceGreetingState>);
  }
}

// The state classes are in an unnamed namespace, so code outside asks for their type ids by
// enumerator. A new state needs a case here, or its enumerator yields 0.
INT GetGiverStateTypeId(EGiverState _State) {
  switch (_State) {
    case GIVERSTATE_JobGiverGreeting: return FJobGiverGreetingState::StaticStateTypeId();
    case GIVERSTATE_SideQuestGreeting: return FSideQuestGreetingState::StaticStateTypeId();
    case GIVERSTATE_StationGreeting: return FStationGreetingState::StaticStateTypeId();
    case GIVERSTATE_MenuClosed: return FMenuClosedState::StaticStateTypeId();
    case GIVERSTATE_ObjectiveMenu: return FObjectiveMenuState::StaticStateTypeId();
    case GIVERSTATE_WaitForMenu: return FWaitForMenuState::StaticStateTypeId();
    case GIVERSTATE_IdleLoop: return FIdleLoopState::StaticStateTypeId();
    case GIVERSTATE_IdleHold: return FIdleHoldState::StaticStateTypeId();
    case GIVERSTATE_AcceptLine: return FAcceptLineState::StaticStateTypeId();
    case GIVERSTATE_TalkLine: return FTalkLineState::StaticStateTypeId();
    case GIVERSTATE_JobGiverIdle: return FJobGiverIdleState::StaticStateTypeId();
    case GIVERSTATE_SideQuestCheck: return FSideQuestCheckState::StaticStateTypeId();
    case GIVERSTATE_TurnIn: return FTurnInState::StaticStateTypeId();
    case GIVERSTATE_Offer: return FOfferState::StaticStateTypeId();
    case GIVERSTATE_SideQuestIdle: return FSideQuestIdleState::StaticStateTypeId();
    case GIVERSTATE_Reminder: return FReminderState::StaticStateTypeId();
    case GIVERSTATE_JobGiverGoodbye: return FJobGiverGoodbyeState::StaticStateTypeId();
    case GIVERSTATE_SideQuestGoodbye: return FSideQuestGoodbyeState::StaticStateTypeId();
    case GIVERSTATE_StationMenu: return FStationMenuState::StaticStateTypeId();
    case GIVERSTATE_StationGoodbye: return FStationGoodbyeState::StaticStateTypeId();
    case GIVERSTATE_FenceGreeting: return FFenceGreetingState::StaticStateTypeId();
    case GIVERSTATE_FenceMenu: return FFenceMenuState::StaticStateTypeId();
    case GIVERSTATE_Purchase: return FPurchaseState::StaticStateTypeId();
    case GIVERSTATE_FenceGoodbye: return FFenceGoodbyeState::StaticStateTypeId();
    case GIVERSTATE_FenceAcceptLine: return FFenceAcceptLineState::StaticStateTypeId();
  }
  return 0;
}
