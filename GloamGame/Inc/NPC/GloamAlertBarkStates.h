// The alert's bark exchanges: the record the "Alert Bark HSM" states share, the two events
// through which the alert consults its machine, and the root state that the alert starts it on.
// One NPC calls out the search, another answers, then they keep talking in short rounds; when
// the search is over the group calls it off and the machine asks the alert to end.
#pragma once

#include "GameStateMachineBase.h"
#include "GloamBarkParams.h"

class APawn;
class UGloamAIBarkManagerSettings;
class UGloamAISTAGESituationAlert;
class UGloamBarkRequestBase;
class UGloamBarkVoice;

// The machine's name in the state listing, and its listing's heading.
#define GLOAM_AlertBarkMachineName TEXT("Alert Bark HSM")
#define GLOAM_AlertBarkMachineCategory TEXT("BarksInfo")

// The bark controller: one per running alert, made with its machine.
struct FGloamAlertBarkContext {
  UGloamAISTAGESituationAlert* mSituation = nullptr;
  // Whose voice said the last line recorded (only compared, never used).
  const UGloamBarkVoice* mLastSpeaker = nullptr;
  FGloamBarkParams mFirstParams;
  FGloamBarkParams mLastLine;
  // Non-zero while the alert holds the machine idle (a restart by the chase tracker).
  INT mMode = 0;
  INT mFollowUp = 0;
  // 1 when the last report call ended without an answer.
  INT mReported = 0;
  // 1 once the group has called the search off: the alert runs its end of alert.
  INT mFinished = 0;
  INT mEnabled = 1;

  // The alert starts over (mode 0) or holds the machine (non-zero); a search that had run out is
  // running again.
  void ResetBarkController(INT _Mode);
};

// A line offered to the STAGE while the alert runs. The verdict (1 allow, 2 refuse, 3 or 0 no
// opinion) is set to 3 before each dispatch; states that decide end the dispatch.
class FGloamAlertBarkQueryEvent final : public TGameStateEvent<FGloamAlertBarkQueryEvent> {
public:
  const FGloamBarkParams* mParams = nullptr;
  APawn* mSpeaker = nullptr;
  mutable INT mVerdict = 3;
};

// A bark request that completed or was cancelled.
class FGloamAlertBarkNotifyEvent final : public TGameStateEvent<FGloamAlertBarkNotifyEvent> {
public:
  UGloamBarkRequestBase* mRequest = nullptr;
};

// The states, for the alert to start its machine on the root and for whoever asks which runs.
enum EGloamAlertBarkState {
  ALERTBARK_Root,
  ALERTBARK_Busy,
  ALERTBARK_Start,
  ALERTBARK_Finished,
  ALERTBARK_Play,
  ALERTBARK_FirstCall,
  ALERTBARK_ReportCall,
  ALERTBARK_FollowUp,
  ALERTBARK_Conversation,
  // The conversation's six line states follow, 1 to 6.
  ALERTBARK_Line1,
  ALERTBARK_Line6 = ALERTBARK_Line1 + 5,
};
INT GetAlertBarkStateTypeId(EGloamAlertBarkState _State);
// The root state, built on the bark context (the context word points to it).
FGameStateFactory GetAlertBarkRootStateFactory();

// A round of the conversation: the line state that comes next (1 to 6), the pause before it and
// whether line state 1 may not come next.
struct FGloamAlertBarkRound {
  INT mNumber = 0;
  FLOAT mPause = 0.f;
  INT mNoRepeat = 0;
};
// The next line state after mNumber, with the settings' chances and pauses (none: every chance
// and pause is 0).
void ChooseNextAlertBarkLine(FGloamAlertBarkRound& _Round, const UGloamAIBarkManagerSettings* _Settings);
