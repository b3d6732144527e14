/*
 * Runs the talk between NPCs during an alert as a tree of game states over one shared
 * FGloamAlertBarkContext. The root turns the manager's bark code into a branch: start, report,
 * finished or nothing. The start branch leads from a first call through a follow-up to a
 * conversation that picks line after line. A state with a line to say fills an FLineRecord and
 * pushes the play state, which finds a speaker and marks the record ready. Children report back
 * through flags in the context, which the states above read in CheckTransition.
 */
#include "GloamAlertBarkStates.h"

#include "GloamAIBarkManagerSettings.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationAlert.h"
#include "GloamBarkManager.h"
#include "GloamPawn_NPC.h"
#include "UnRandom.h"
#include "UnString.h"

// Named, not anonymous: the unity build puts this beside other files' helpers.
namespace GloamAlertBarkStates {

// Each link to the manager can be null; callers then work with bark code 0, no settings, and
// delays and chances of 0.
UGloamAIManager* ManagerOf(const FGloamAlertBarkContext& _Context) {
  return _Context.mSituation && _Context.mSituation->mStage ? _Context.mSituation->mStage->mManager : nullptr;
}

// The AI manager's alert phase is the machine's bark code: 1 asks for the report call, 2 for a
// follow-up, 3 or more ends the talk.
BYTE BarkCodeOf(const FGloamAlertBarkContext& _Context) {
  const UGloamAIManager* Manager = ManagerOf(_Context);
  return Manager ? Manager->mAlertPhase : 0;
}

void ClearBarkCode(const FGloamAlertBarkContext& _Context) {
  if (UGloamAIManager* Manager = ManagerOf(_Context)) Manager->mAlertPhase = 0;
}

const UGloamAIBarkManagerSettings* SettingsOf(const UGloamAIManager* _Manager) { return _Manager ? _Manager->BarkSettings : nullptr; }

// Delay ranges 1 to 4 are the settings' first four.
FLOAT DrawRange(const UGloamAIBarkManagerSettings* _Settings, INT _Range) {
  return _Settings ? _Settings->GetRandomRangeValue(_Range - 1) : 0.f;
}
FLOAT DrawRange(const FGloamAlertBarkContext& _Context, INT _Range) { return DrawRange(SettingsOf(ManagerOf(_Context)), _Range); }

// Chances 1 to 5; a draw passes when it is not above the chance.
UBOOL DrawPasses(const UGloamAIBarkManagerSettings* _Settings, INT _Chance) {
  // Without settings the chance is 0, so only a draw of exactly 0 passes. With a chance of 0.25, a
  // draw of 0.25 passes and 0.3 does not.
  const FLOAT Chance = _Settings ? _Settings->mConversationChances[_Chance - 1] : 0.f;
  return appFrand() <= Chance;
}

INT NPCCountOf(const FGloamAlertBarkContext& _Context) {
  return _Context.mSituation ? _Context.mSituation->mParticipants.Num() : 0;
}

// The last line was the answer that closes the exchange: nobody answers after it.
UBOOL LastLineClosesExchange(const FGloamAlertBarkContext& _Context) {
  return _Context.mLastLine.FeedbackType == 4 && _Context.mLastLine.Type4Value == 2;
}

struct FLineKey {
  BYTE Kind;
  BYTE Variant;
  BYTE SubVariant;
};

// A line to say: what, which lines count as said, how long to look for a speaker, who said it.
struct FLineRecord {
  UGloamAISTAGESituationAlert* mOwner = nullptr;
  FGloamBarkParams mParams;
  TArray<FLineKey> mAccepted;
  // Seconds; -1: none, and not counting.
  FLOAT mTimeout = -1.f;
  FLOAT mElapsed = -1.f;
  // Set when the line is said, but also when the search for a speaker times out; the state that
  // owns the record treats both alike.
  INT mReady = 0;
  INT mReply = 0;
  const UGloamBarkVoice* mSpeaker = nullptr;
  // Whose voice must not say it (the one that said the line it answers).
  const UGloamBarkVoice* mExcludedSpeaker = nullptr;

  // Blanks the record for another line. mReply, mSpeaker and mExcludedSpeaker keep their values,
  // so a state that reuses a record has to set what it needs of them again.
  void Reset(UGloamAISTAGESituationAlert* _Owner) {
    mAccepted.Empty();
    mTimeout = -1.f;
    mElapsed = -1.f;
    mReady = 0;
    mParams = FGloamBarkParams();
    mOwner = _Owner;
  }
  // The alert's lines all come at priority 3.
  void SetLine(BYTE _Kind, BYTE _Variant, BYTE _SubVariant) { mParams.SetGeneric(_Kind, 3, _Variant, _SubVariant); }
  void Accept(BYTE _Kind, BYTE _Variant, BYTE _SubVariant) { mAccepted.AddItem(FLineKey{_Kind, _Variant, _SubVariant}); }
  UBOOL Accepts(const FGloamBarkParams& _Line) const {
    for (const FLineKey& Key : mAccepted) {
      if (Key.Kind == _Line.FeedbackType && Key.Variant == _Line.ExchangeRole && (Key.Kind != 10 || Key.SubVariant == _Line.ExtraFlag)) {
        return TRUE;
      }
    }
    return FALSE;
  }
  // The line said becomes the controller's last line.
  void RecordAsLastLine(FGloamAlertBarkContext& _Context) const {
    _Context.mLastLine = mParams;
    _Context.mLastSpeaker = mSpeaker;
  }
};

class FAlertBarkState : public FGameState {
public:
  using FGameState::FGameState;

  // Only the line states and the play state finish (their line is ready).
  UBOOL IsDone() const override { return FALSE; }

  INT HandleEvent(const FGameStateEvent& _Event) override {
    if (const auto* Query = GameStateEventCast<FGloamAlertBarkQueryEvent>(_Event)) return OnQuery(*Query);
    if (const auto* Notify = GameStateEventCast<FGloamAlertBarkNotifyEvent>(_Event)) return OnNotify(*Notify);
    return 0;
  }

protected:
  // Leaves the verdict and answers non-zero to end the dispatch; by default not this state's line.
  virtual INT OnQuery(const FGloamAlertBarkQueryEvent& _Query) {
    _Query.mVerdict = 3;
    return 0;
  }
  virtual INT OnNotify(const FGloamAlertBarkNotifyEvent& /*_Notify*/) { return 0; }

  // A state does not push the same state twice in a row until it forgets what it pushed.
  template <class T> void Push(FGameStateTransition& _Out, QWORD _Context) {
    const INT Id = T::StaticStateTypeId();
    // CheckTransition asks for the same child again and again; without this stop a running child
    // would be replaced by a new one each time. _Out is left unwritten here, so callers clear it
    // first.
    if (Id == mLastPushed) return;
    mLastPushed = Id;
    _Out = FGameStateTransition::OpenChild(&ConstructGameState<T>, _Context);
  }
  // Holds the branch: the terminal state above replaces whatever ran there.
  void Finish(FGameStateTransition& _Out) { Push<FGameTerminalState>(_Out, 0); }
  template <class T> void Switch(FGameStateTransition& _Out, QWORD _Context) {
    _Out = FGameStateTransition::Replace(&ConstructGameState<T>, _Context);
  }
  void ForgetPush() { mLastPushed = 0; }

  INT mLastPushed = 0;
};

// The states that work on the bark controller.
class FControllerState : public FAlertBarkState {
public:
  // The context travels as a pointer cast to an integer word and back. C is not owned and is used
  // without a null check, so it must outlive the states.
  FControllerState(FGameStateMachine& _Machine, QWORD _Context)
      : FAlertBarkState(_Machine), C(reinterpret_cast<FGloamAlertBarkContext*>((UPTRINT)_Context)) {}

protected:
  QWORD ContextWord() const { return (QWORD)(UPTRINT)C; }
  // The play state writes into the record through this address, so the record has to stay alive
  // and in place in the parent while the child runs.
  static QWORD LineWord(FLineRecord& _Record) { return (QWORD)(UPTRINT)&_Record; }

  FGloamAlertBarkContext* C;
};

// -- Play: finds a speaker for the record's line and waits for it to be said ------------------------

class FPlayState final : public FAlertBarkState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FPlayState(FGameStateMachine& _Machine, QWORD _Context)
      : FAlertBarkState(_Machine), R(reinterpret_cast<FLineRecord*>((UPTRINT)_Context)) {}

  UBOOL IsDone() const override { return R->mReady != 0; }

  void OnEnter() override {
    R->mReady = 0;
    mChosen = nullptr;
    mCountdown = R->mTimeout;
  }

  // The timeout bounds the search for a speaker only: once one is found, only the line said
  // makes the record ready.
  void Update(FLOAT _DeltaTime) override {
    // Tries again on each update until an NPC is found; the try comes before the countdown, so the
    // last update still gets its chance. With a timeout of 2 and updates of 0.5 seconds the
    // countdown goes 1.5, 1, 0.5, 0, and the fourth update sets the record ready. A timeout of 0
    // or less sets no limit.
    if (mChosen) return;
    mChosen = R->mOwner ? R->mOwner->StartBarkLine(R->mParams, R->mExcludedSpeaker, R->mElapsed) : nullptr;
    if (R->mTimeout > 0.f) {
      mCountdown -= _DeltaTime;
      if (mCountdown <= 0.f) R->mReady = 1;
    }
  }

  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("Play line %d/%d/%d: %s%s"), R->mParams.FeedbackType, R->mParams.ExchangeRole,
                                   R->mParams.ExtraFlag, mChosen ? *mChosen->GetName() : TEXT("no speaker yet"),
                                   R->mReady ? TEXT(", said") : TEXT("")));
  }

protected:
  INT OnQuery(const FGloamAlertBarkQueryEvent& _Query) override {
    _Query.mVerdict = _Query.mParams && R->Accepts(*_Query.mParams) ? 1 : 3;
    return 1;
  }
  INT OnNotify(const FGloamAlertBarkNotifyEvent& _Notify) override {
    const auto* Request = Cast<UGloamAIBarkRequest>(_Notify.mRequest);
    if (!Request || !mChosen || Request->mRequester != mChosen || !R->Accepts(Request->Params)) return 0;
    // Keeps what was said rather than what was asked for: a record set to 3/1/2 may be met by kind
    // 4 or 12, and the parent reads the line from here.
    R->mParams = Request->Params;
    R->mSpeaker = mChosen->mBarkVoice;
    R->mReady = 1;
    return 1;
  }

private:
  FLineRecord* R;
  // Only compared with a request's requester.
  AGloamPawn_NPC* mChosen = nullptr;
  FLOAT mCountdown = -1.f;
};

// -- The call, the report and the follow-up -----------------------------------------------------------

class FFinishedState final : public FControllerState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FControllerState::FControllerState;
  void OnEnter() override { C->mFinished = 1; }
  void AppendDebugLines(TArray<FString>& _Lines) const override { _Lines.AddItem(TEXT("Finished: the search is called off")); }
};

// Says the opening call and, if at least two NPCs take part, has another one answer it through the
// same record. It ends by setting mFollowUp, on which FStartState puts the follow-up in its place.
class FFirstCallState final : public FControllerState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FControllerState::FControllerState;

  void OnEnter() override {
    mTimer = -1.f;
    mRecord.Reset(C->mSituation);
    mRecord.SetLine(3, 1, 2);
    mRecord.mTimeout = 5.f;
    mRecord.mElapsed = 0.f;
    mRecord.Accept(3, 1, 2);
    mRecord.Accept(4, 1, 2);
    mRecord.Accept(12, 1, 2);
    mRecord.mReply = 0;
  }

  void Update(FLOAT _DeltaTime) override {
    if (mTimer > 0.f) mTimer -= _DeltaTime;
    if (mRecord.mElapsed >= 0.f) mRecord.mElapsed += _DeltaTime;
    if (!mRecord.mReady) return;
    if (mRecord.mParams.ExchangeRole == 1) {
      // The call was made: another answers it, unless nobody else is there to.
      mRecord.mElapsed = -1.f;
      // The closing check reads the line said before this call, since the call itself is recorded
      // only further down.
      if (NPCCountOf(*C) < 2 || LastLineClosesExchange(*C)) {
        mRecord.Reset(C->mSituation);
      } else {
        mTimer = DrawRange(*C, 1);
        // The answer needs a new FPlayState. If the pause drawn is 0, no terminal state is pushed
        // in between, and without this the second push would be dropped as a repeat.
        ForgetPush();
        mRecord.RecordAsLastLine(*C);
        // Copied before Reset blanks mParams, because the answer is built from the call. The
        // caller's voice is then excluded so that the caller does not answer itself.
        const FGloamBarkParams Played = mRecord.mParams;
        const UGloamBarkVoice* Caller = mRecord.mSpeaker;
        mRecord.Reset(C->mSituation);
        mRecord.mParams.CopyForNPC(Played, 1);
        mRecord.mTimeout = 2.f;
        mRecord.Accept(3, 2, 2);
        mRecord.Accept(4, 2, 2);
        mRecord.mReply = 1;
        mRecord.mExcludedSpeaker = Caller;
        return;
      }
    } else {
      mRecord.RecordAsLastLine(*C);
    }
    C->mFollowUp = 1;
  }

  void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) override {
    _Out = FGameStateTransition();
    if (mTimer > 0.f) {
      Finish(_Out);
    } else {
      Push<FPlayState>(_Out, LineWord(mRecord));
    }
  }

  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("First call (%s)"), mRecord.mReply ? TEXT("answer") : TEXT("call")));
  }

private:
  FLineRecord mRecord;
  FLOAT mTimer = -1.f;
};

// Says the report line and, when somebody is there to answer, waits for the answer too. mReported
// becomes 1 at the end, and if the bark code is still 1 the root then pushes the finished state.
class FReportCallState final : public FControllerState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FControllerState::FControllerState;

  void OnEnter() override {
    mTimer = -1.f;
    mRecord.Reset(C->mSituation);
    mRecord.SetLine(6, 1, 2);
    mRecord.mTimeout = 6.f;
    mRecord.Accept(6, 1, 2);
    mRecord.Accept(13, 1, 2);
    mRecord.mReply = 0;
  }

  void Update(FLOAT _DeltaTime) override {
    // The timer holds back only the reading of the record: CheckTransition pushes the play state
    // for the answer without waiting, and an answer said early is taken up once the timer has run
    // out.
    if (mTimer > 0.f) {
      mTimer -= _DeltaTime;
      return;
    }
    if (!mRecord.mReady) return;
    if (mRecord.mParams.ExchangeRole == 1 && NPCCountOf(*C) >= 2 && !LastLineClosesExchange(*C)) {
      mTimer = DrawRange(*C, 1);
      ForgetPush();
      mRecord.RecordAsLastLine(*C);
      const FGloamBarkParams Played = mRecord.mParams;
      const UGloamBarkVoice* Caller = mRecord.mSpeaker;
      mRecord.Reset(C->mSituation);
      mRecord.mParams.Copy(Played);
      mRecord.mTimeout = 5.f;
      mRecord.Accept(6, 2, 2);
      mRecord.mReply = 0;
      mRecord.mExcludedSpeaker = Caller;
      C->mReported = 0;
    } else {
      C->mReported = 1;
    }
  }

  void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) override {
    _Out = FGameStateTransition();
    Push<FPlayState>(_Out, LineWord(mRecord));
  }

  void AppendDebugLines(TArray<FString>& _Lines) const override { _Lines.AddItem(TEXT("Report call")); }

private:
  FLineRecord mRecord;
  FLOAT mTimer = -1.f;
};

// -- The conversation -----------------------------------------------------------------------------------

struct FLineStateRow {
  BYTE Kind;
  BYTE Variant;
  BYTE SubVariant;
  // Answers build on the controller's last line and leave out its speaker.
  UBOOL bAnswer;
  // 0: a draw from delay range 3.
  FLOAT Timeout;
  UBOOL bAlsoAcceptsThirteen;
};
constexpr FLineStateRow LineStateRows[6] = {
    {10, 1, 0, FALSE, 5.f, FALSE}, {10, 2, 0, TRUE, 5.f, FALSE}, {10, 1, 1, FALSE, 0.f, FALSE},
    {10, 2, 1, TRUE, 5.f, FALSE},  {9, 1, 2, FALSE, 5.f, TRUE},  {9, 2, 2, TRUE, 5.f, TRUE},
};

template <INT N> class TLineState final : public FControllerState {
  static_assert(N >= 1 && N <= 6, "six line states");
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FControllerState::FControllerState;

  UBOOL IsDone() const override { return mRecord.mReady != 0; }

  void OnEnter() override {
    const FLineStateRow& Row = LineStateRows[N - 1];
    mRecord.Reset(C->mSituation);
    // The answer starts as a copy of the last line and SetLine then puts in its own kind and
    // variants; in the other order the copy would overwrite them.
    if (Row.bAnswer) mRecord.mParams = C->mLastLine;
    mRecord.SetLine(Row.Kind, Row.Variant, Row.SubVariant);
    mRecord.mTimeout = Row.Timeout > 0.f ? Row.Timeout : DrawRange(*C, 3);
    mRecord.Accept(Row.Kind, Row.Variant, Row.SubVariant);
    if (Row.bAlsoAcceptsThirteen) mRecord.Accept(13, 1, 2);
    mRecord.mExcludedSpeaker = Row.bAnswer ? C->mLastSpeaker : nullptr;
  }

  void OnExit() override {
    // Recording on exit lets the next answer build on this line. A line cut off before it was
    // ready leaves the context's last line as it was.
    if (mRecord.mReady) mRecord.RecordAsLastLine(*C);
  }

  void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) override {
    _Out = FGameStateTransition();
    Push<FPlayState>(_Out, LineWord(mRecord));
  }

  void AppendDebugLines(TArray<FString>& _Lines) const override { _Lines.AddItem(FString::Printf(TEXT("Line %d"), N)); }

private:
  FLineRecord mRecord;
};

// Goes round choosing, pausing and playing until a state above replaces the branch. Update moves
// the phase on, except from ready to playing, which CheckTransition does as it pushes the line
// state.
class FConversationState final : public FControllerState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FControllerState::FControllerState;

  enum { PHASE_Choose = 0, PHASE_Pause = 1, PHASE_Ready = 2, PHASE_Playing = 3 };

  void OnEnter() override {
    mRound = FGloamAlertBarkRound();
    mPhase = PHASE_Choose;
  }

  void Update(FLOAT _DeltaTime) override {
    switch (mPhase) {
      case PHASE_Choose:
        ChooseNextAlertBarkLine(mRound, SettingsOf(ManagerOf(*C)));
        mPhase = mRound.mPause > 0.f ? PHASE_Pause : PHASE_Ready;
        break;
      case PHASE_Pause:
        mRound.mPause -= _DeltaTime;
        // Exactly 0 still waits: a pause of 1 with updates of 0.5 seconds goes 0.5, 0, -0.5 and is
        // over on the third.
        if (mRound.mPause < 0.f) mPhase = PHASE_Ready;
        break;
      case PHASE_Playing:
        if (GetChild() && GetChild()->IsDone()) mPhase = PHASE_Choose;
        break;
      default: break;
    }
  }

  void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) override {
    _Out = FGameStateTransition();
    // No transition is given while a line plays, which leaves its state running. While choosing or
    // pausing, the terminal state takes the place of the line that is done.
    if (mPhase == PHASE_Playing) return;
    if (mPhase != PHASE_Ready) {
      Finish(_Out);
      return;
    }
    mPhase = PHASE_Playing;
    switch (mRound.mNumber) {
      case 1: Push<TLineState<1>>(_Out, ContextWord()); break;
      case 2: Push<TLineState<2>>(_Out, ContextWord()); break;
      case 3: Push<TLineState<3>>(_Out, ContextWord()); break;
      case 4: Push<TLineState<4>>(_Out, ContextWord()); break;
      case 5: Push<TLineState<5>>(_Out, ContextWord()); break;
      case 6: Push<TLineState<6>>(_Out, ContextWord()); break;
      default: Finish(_Out); break;
    }
    ForgetPush();
  }

  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("Conversation: line %d, phase %d"), mRound.mNumber, mPhase));
  }

private:
  FGloamAlertBarkRound mRound;
  INT mPhase = PHASE_Choose;
};

class FFollowUpState final : public FControllerState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FControllerState::FControllerState;

  void OnEnter() override {
    mTimer = DrawRange(*C, 2);
    mRecord.Reset(C->mSituation);
    mRecord.SetLine(8, 1, 2);
    mRecord.mTimeout = 5.f;
    mRecord.Accept(8, 1, 2);
    mRecord.Accept(13, 1, 2);
    mRecord.mReply = 1;
  }

  void Update(FLOAT _DeltaTime) override {
    if (mTimer > 0.f) mTimer -= _DeltaTime;
  }

  void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) override {
    _Out = FGameStateTransition();
    if (mTimer > 0.f) {
      Finish(_Out);
    } else if (mRecord.mReady) {
      // A timeout sets mReady too, so the conversation starts even if no speaker was found for the
      // follow-up.
      Switch<FConversationState>(_Out, ContextWord());
    } else {
      Push<FPlayState>(_Out, LineWord(mRecord));
    }
  }

  void AppendDebugLines(TArray<FString>& _Lines) const override { _Lines.AddItem(TEXT("Follow-up")); }

private:
  FLineRecord mRecord;
  FLOAT mTimer = -1.f;
};

// Begins with the first call or goes straight to the follow-up. mFollowUp can also be set later,
// by the first call itself, and the different push then replaces that call.
class FStartState final : public FControllerState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FControllerState::FControllerState;

  void OnEnter() override {
    // The code is turned into the flag before it is cleared. Code 0 still leads the root to this
    // state, so clearing it does not end the branch.
    if (BarkCodeOf(*C) == 2) C->mFollowUp = 1;
    ClearBarkCode(*C);
  }

  void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) override {
    _Out = FGameStateTransition();
    if (C->mFollowUp) {
      Push<FFollowUpState>(_Out, ContextWord());
    } else {
      Push<FFirstCallState>(_Out, ContextWord());
    }
  }

  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("Start (follow-up %d)"), C->mFollowUp));
  }
};

// -- Root and busy ---------------------------------------------------------------------------------------

class FRootState;

// Stands in for the root while the mode is not 0 and pushes nothing, so no alert line is started
// from here. Going back enters a new root, which clears the flags.
class FBusyState final : public FControllerState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FControllerState::FControllerState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("Busy (mode %d)"), C->mMode));
  }

protected:
  // The alert is held: only the most urgent lines are not refused.
  INT OnQuery(const FGloamAlertBarkQueryEvent& _Query) override {
    // Category 4 and up gets verdict 0 and the dispatch goes on. Category 3, which the root lets
    // through, is refused here with 2, as is a query without params.
    _Query.mVerdict = _Query.mParams && FGloamBarkParams::GetBarkCategory(*_Query.mParams) > 3 ? 0 : 2;
    return _Query.mVerdict == 2;
  }
};

// Acts on bark code and mode by swapping the branch below it or giving way to FBusyState. Because
// Push ignores repeats, a branch runs on until the code or mReported calls for another.
class FRootState final : public FControllerState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FControllerState::FControllerState;

  void OnEnter() override {
    C->mMode = 0;
    C->mFollowUp = 0;
    C->mReported = 0;
    C->mFinished = 0;
    if (BarkCodeOf(*C) == 1) ClearBarkCode(*C);
  }

  void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) override {
    _Out = FGameStateTransition();
    if (C->mMode != 0) {
      Switch<FBusyState>(_Out, ContextWord());
      return;
    }
    const BYTE Code = BarkCodeOf(*C);
    // Code 1 runs the report first and the finished state once mReported is set; 0 and 2 both go
    // to FStartState, which tells them apart on entry.
    if (Code == 1) {
      if (C->mReported) {
        Push<FFinishedState>(_Out, ContextWord());
      } else {
        Push<FReportCallState>(_Out, ContextWord());
      }
    } else if (Code >= 3) {
      Finish(_Out);
    } else {
      Push<FStartState>(_Out, ContextWord());
    }
  }

  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("Alert barks: %d NPCs, bark code %d"), NPCCountOf(*C), (INT)BarkCodeOf(*C)));
  }

protected:
  // While the alert runs, lines of the lower classes are refused.
  INT OnQuery(const FGloamAlertBarkQueryEvent& _Query) override {
    _Query.mVerdict = _Query.mParams && FGloamBarkParams::GetBarkCategory(*_Query.mParams) > 2 ? 3 : 2;
    return _Query.mVerdict == 2;
  }
};

void FBusyState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (C->mMode == 0) Switch<FRootState>(_Out, ContextWord());
}

}  // namespace GloamAlertBarkStates



void FGloamAlertBarkContext::ResetBarkController(INT _Mode) {
  // The running state sees the new mode at its next CheckTransition. The flags are cleared here as
  // well, because a root that is already running is not entered again.
  mMode = _Mode;
  mFollowUp = 0;
  mReported = 0;
  mFinished = 0;
  if (GloamAlertBarkStates::BarkCodeOf(*this) == 1) GloamAlertBarkStates::ClearBarkCode(*this);
}

void ChooseNextAlertBarkLine(FGloamAlertBarkRound& _Round, const UGloamAIBarkManagerSettings* _Settings) {
  const INT Previous = _Round.mNumber;
  if (Previous > 6) return;
  _Round.mPause = 0.f;
  _Round.mNumber = 0;
  auto Default = [&]() {
    if (GloamAlertBarkStates::DrawPasses(_Settings, 1) && !_Round.mNoRepeat) {
      _Round.mNumber = 1;
      _Round.mNoRepeat = _Settings ? _Settings->mNoRepeatConversationLine : 0;
    } else {
      _Round.mNumber = 5;
      _Round.mNoRepeat = 0;
    }
    _Round.mPause = GloamAlertBarkStates::DrawRange(_Settings, 4);
  };
  auto AfterTwo = [&]() {
    if (GloamAlertBarkStates::DrawPasses(_Settings, 3)) {
      _Round.mNumber = 3;
    } else {
      _Round.mNumber = 5;
      _Round.mPause = GloamAlertBarkStates::DrawRange(_Settings, 4);
    }
  };
  switch (Previous) {
    case 1:
      if (GloamAlertBarkStates::DrawPasses(_Settings, 2)) {
        _Round.mNumber = 2;
        _Round.mPause = GloamAlertBarkStates::DrawRange(_Settings, 1);
      } else {
        AfterTwo();
      }
      break;
    case 2: AfterTwo(); break;
    case 3:
      if (GloamAlertBarkStates::DrawPasses(_Settings, 4)) {
        _Round.mNumber = 4;
        _Round.mPause = GloamAlertBarkStates::DrawRange(_Settings, 1);
      } else {
        Default();
      }
      break;
    case 5:
      _Round.mNoRepeat = 0;
      if (GloamAlertBarkStates::DrawPasses(_Settings, 5)) {
        _Round.mNumber = 6;
        _Round.mPause = GloamAlertBarkStates::DrawRange(_Settings, 1);
      } else {
        Default();
      }
      break;
    default: Default(); break;
  }
}

FGameStateFactory GetAlertBarkRootStateFactory() { return &ConstructGameState<GloamAlertBarkStates::FRootState>; }

INT GetAlertBarkStateTypeId(EGloamAlertBarkState _State) {
  switch ((INT)_State) {
    case ALERTBARK_Root: return GloamAlertBarkStates::FRootState::StaticStateTypeId();
    case ALERTBARK_Busy: return GloamAlertBarkStates::FBusyState::StaticStateTypeId();
    case ALERTBARK_Start: return GloamAlertBarkStates::FStartState::StaticStateTypeId();
    case ALERTBARK_Finished: return GloamAlertBarkStates::FFinishedState::StaticStateTypeId();
    case ALERTBARK_Play: return GloamAlertBarkStates::FPlayState::StaticStateTypeId();
    case ALERTBARK_FirstCall: return GloamAlertBarkStates::FFirstCallState::StaticStateTypeId();
    case ALERTBARK_ReportCall: return GloamAlertBarkStates::FReportCallState::StaticStateTypeId();
    case ALERTBARK_FollowUp: return GloamAlertBarkStates::FFollowUpState::StaticStateTypeId();
    case ALERTBARK_Conversation: return GloamAlertBarkStates::FConversationState::StaticStateTypeId();
    case ALERTBARK_Line1: return GloamAlertBarkStates::TLineState<1>::StaticStateTypeId();
    case ALERTBARK_Line1 + 1: return GloamAlertBarkStates::TLineState<2>::StaticStateTypeId();
    case ALERTBARK_Line1 + 2: return GloamAlertBarkStates::TLineState<3>::StaticStateTypeId();
    case ALERTBARK_Line1 + 3: return GloamAlertBarkStates::TLineState<4>::StaticStateTypeId();
    case ALERTBARK_Line1 + 4: return GloamAlertBarkStates::TLineState<5>::StaticStateTypeId();
    case ALERTBARK_Line6: return GloamAlertBarkStates::TLineState<6>::StaticStateTypeId();
    default: return 0;
  }
}
