// Barks: the requests of lines to speak, the voices that speak them and the game-wide queue that
// moves them along. The running game info holds the manager; its reset drops what is still queued.
#pragma once

#include "UnArray.h"
#include "UnInterface.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"
#include "UnTick.h"
#include "GloamBarkAssetDB.h"
#include "GloamManager.h"

class AActor;
class UGloamBarkManager;
class UGloamBarkVoice;
class IGloamBarkRequesterInterface;

// What a hero bark is. Its key is computed from the group's line index when it is made; the
// three bytes after the group hold one line index per group.
struct FGloamHeroBarkDescriptor {
  INT BarkKey = 0;
  // Also the key's low five bits.
  BYTE FeedbackType = 0;
  // 1, 2 or 3: which GroupNIndex is the line index.
  BYTE BarkGroup = 0;
  BYTE Group1Index = 0;
  BYTE Group2Index = 0;
  BYTE Group3Index = 0;
  BYTE PriorityType = 0;
  BYTE TimingType = 0;
};
DECLARE_STRUCT(FGloamHeroBarkDescriptor)

// A bark asked of a requester (the speaker). Submitted to the game info's bark manager, which
// numbers it, moves it through the states the voice and the requester cannot move themselves
// and drops it once it has ended.
class UGloamBarkRequestBase : public UObject {
  DECLARE_CLASS(UGloamBarkRequestBase, UObject, 0, GloamGame)

public:
  enum : BYTE {
    BARKSTATE_Waiting = 0,
    BARKSTATE_Refused = 1,
    BARKSTATE_PlayingFacial = 2,
    BARKSTATE_StartPending = 3,
    BARKSTATE_Playing = 4,
    BARKSTATE_Completed = 5,
    BARKSTATE_Cancelled = 6,
    BARKSTATE_Expired = 7,
    BARKSTATE_Failed = 8
  };
  // The bark manager's sequence number; two requests are the same when their ids are equal.
  INT mId = 0;
  BYTE mState = BARKSTATE_Waiting;
  // Kept only when it implements IGloamBarkRequesterInterface / IGloamBarkListenerInterface.
  UObject* mRequester = nullptr;
  UObject* mListener = nullptr;
  // The line's length once the sound engine has reported it.
  FLOAT mDuration = 0.f;
  // How long it may still wait in the queue.
  FLOAT mQueueTimeout = DefaultQueueTimeout;
  static constexpr FLOAT DefaultQueueTimeout = 3.f;

  UBOOL IsPlaying() const { return mState >= BARKSTATE_PlayingFacial && mState <= BARKSTATE_Playing; }
  // Waiting, refused or playing: still the bark manager's.
  UBOOL IsQueuedOrPlaying() const { return mState <= BARKSTATE_Playing; }
  UBOOL IsFinished() const { return mState >= BARKSTATE_Completed; }

  IGloamBarkRequesterInterface* GetRequester() const;
  UObject* GetListener() const { return mListener; }
  void SetRequester(UObject* _Requester);
  void SetListener(UObject* _Listener);

  virtual INT GetFeedBackType() PURE_VIRTUAL_SEVERITY(GloamBarkRequestBase::GetFeedBackType, PVS_Error, return 0;)
  virtual INT GetPriorityType() PURE_VIRTUAL_SEVERITY(GloamBarkRequestBase::GetPriorityType, PVS_Error, return 0;)
  // 1: the requester is asked to play it as soon as it is submitted.
  virtual INT GetTimingType() PURE_VIRTUAL_SEVERITY(GloamBarkRequestBase::GetTimingType, PVS_Error, return 1;)
  // 0 and 1 let it be submitted; anything else refuses it.
  virtual INT IsBarkFeedbackAllowed() PURE_VIRTUAL_SEVERITY(GloamBarkRequestBase::IsBarkFeedbackAllowed, PVS_Error, return 2;)
  // Dropped by the manager without a word (its requester went away).
  virtual void OnDiscarded(UBOOL /*_bA*/, UBOOL /*_bB*/) {}
  virtual INT GetContextKey() PURE_VIRTUAL_SEVERITY(GloamBarkRequestBase::GetContextKey, PVS_Error, return 0;)
  virtual INT GetContextualLevel() PURE_VIRTUAL_SEVERITY(GloamBarkRequestBase::GetContextualLevel, PVS_Error, return 0;)
  virtual void OnBarkStarted() {}
  virtual void OnBarkEnded() {}

  // Into the running game's bark manager; FALSE without one or when the feedback is refused.
  UBOOL Submit();
  // The requester's PlayBark, when it is alive.
  void AskRequesterToPlay();
  // It plays (state 4): the listener, the AI's bark bookkeeping and OnBarkStarted hear of it.
  void Start();
  // It ended, heard (5) or not (8); nothing happens once its requester is gone.
  void Complete(UBOOL _bSuccess);
  // Stops a playing one and cancels it (an expired one stays expired); with _bNotify the
  // listener and the AI's bark bookkeeping hear of it. The listener is cleared either way.
  void Cancel(UBOOL _bNotify);
  // The queue time runs down while it waits; at 0 it has expired.
  void TickQueueTimeout(FLOAT _DeltaSeconds);
};

// The hero's own barks (its exclamations): its descriptor, who speaks it and its six subtitle
// texts. It always allows its feedback.
class UGloamHeroBarkRequest : public UGloamBarkRequestBase {
  DECLARE_CLASS(UGloamHeroBarkRequest, UGloamBarkRequestBase, 0, GloamGame)

public:
  static constexpr INT NumTexts = 6;
  FGloamHeroBarkDescriptor mDescriptor;
  AActor* mSpeaker = nullptr;
  FString mTexts[NumTexts];
  // The lines the requester's voice found for the key.
  TArray<FGloamBarkRecordName> mLines;

  INT GetFeedBackType() override { return mDescriptor.FeedbackType; }
  INT GetPriorityType() override { return mDescriptor.PriorityType; }
  INT GetTimingType() override { return mDescriptor.TimingType; }
  INT IsBarkFeedbackAllowed() override { return 1; }
  INT GetContextKey() override { return mDescriptor.BarkKey; }
  INT GetContextualLevel() override { return 1; }
};

// A speaker's voice: plays one bark at a time.
class UGloamBarkVoice : public UObject, public FTickableObject {
  DECLARE_CLASS(UGloamBarkVoice, UObject, 0, GloamGame)

public:
  UGloamBarkRequestBase* mCurrent = nullptr;
  // The length the sound engine reports for a line, and how long the current one has sounded.
  FLOAT mLineDuration = 1.f;
  FLOAT mPlayedTime = 0.f;
  // The fade time the last stop used.
  FLOAT mLastStopFade = -1.f;

  // The names of the resources its barks come from.
  TArray<FName> mObjectNames;
  // Its speaker's pitch, and the flag its NPC's spawn point gives it.
  FLOAT mPitch = 1.f;
  BITFIELD mbSpawnPointFlag : 1 = 0;
  // The context keys its line tables hold a line for.
  TArray<INT> mLineKeys;

  UBOOL IsPlaying() const { return mCurrent && mCurrent->IsPlaying(); }
  // A request is bound and has not started.
  UBOOL HasPendingRequest() const { return mCurrent && mCurrent->mState == UGloamBarkRequestBase::BARKSTATE_Waiting; }
  // Adds the object's name once; none adds nothing.
  void AppendObjectNameToList(UObject* _Object);
  // Whether its tables, or the bark databases the running game loaded, hold a line for the key (in
  // the databases, one at the level or above). The databases' lines found are named into _OutLines
  // when given.
  virtual UBOOL SelectLine(INT _Key, INT _MinLevel, TArray<struct FGloamBarkRecordName>* _OutLines = nullptr) const;
  // Binds the request (another one still bound is cancelled with notice) and plays it when it
  // is waiting.
  void SetRequest(UGloamBarkRequestBase* _Request);
  // Plays the bound request: the line has begun and its length is known (state 3); the bark
  // manager starts it and the voice finishes it once that length has sounded.
  virtual void Play();
  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override { return mCurrent && !HasAnyFlags(RF_ClassDefaultObject | RF_BeginDestroyed); }
  // The playing bark ends, fading over the time.
  virtual void Stop(FLOAT _FadeTime);
  // The bound request completes and the voice lets it go.
  void Finish();
};

// What speaks barks.
class UGloamBarkRequesterInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamBarkRequesterInterface, UInterface, GloamGame, IGloamBarkRequesterInterface)
};

class IGloamBarkRequesterInterface {
  DECLARE_NATIVE_INTERFACE(IGloamBarkRequesterInterface, UGloamBarkRequesterInterface)

  virtual UObject* GetBarkRequesterObject() = 0;
  virtual UBOOL IsBarkingAllowed() PURE_VIRTUAL_SEVERITY(IGloamBarkRequesterInterface::IsBarkingAllowed, PVS_Error, return FALSE;)
  // TRUE when the voice took the request.
  virtual UBOOL PlayBark(UGloamBarkRequestBase* /*_Request*/) PURE_VIRTUAL_SEVERITY(IGloamBarkRequesterInterface::PlayBark, PVS_Error, return FALSE;)
  virtual void StopBark() PURE_VIRTUAL_SEVERITY(IGloamBarkRequesterInterface::StopBark(), PVS_Error, )
  virtual UGloamBarkVoice* GetBarkVoice() PURE_VIRTUAL_SEVERITY(IGloamBarkRequesterInterface::GetBarkVoice, PVS_Error, return nullptr;)
  // The face animation of a bark; TRUE puts the request into its facial playing state.
  virtual UBOOL PlayBarkFaceFX(UGloamBarkRequestBase* /*_Request*/)
      PURE_VIRTUAL_SEVERITY(IGloamBarkRequesterInterface::PlayBarkFaceFX, PVS_Error, return FALSE;)
  virtual void StopBarkFaceFX() PURE_VIRTUAL_SEVERITY(IGloamBarkRequesterInterface::StopBarkFaceFX, PVS_Error, )
  virtual void StopFaceFXAnim() PURE_VIRTUAL_SEVERITY(IGloamBarkRequesterInterface::StopFaceFXAnim, PVS_Error, )
};

// Who hears of a bark request's course.
class UGloamBarkListenerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamBarkListenerInterface, UInterface, GloamGame, IGloamBarkListenerInterface)
};

class IGloamBarkListenerInterface {
  DECLARE_NATIVE_INTERFACE(IGloamBarkListenerInterface, UGloamBarkListenerInterface)

  virtual void OnBarkRequestStarted(UGloamBarkRequestBase* _Request);
  virtual void OnBarkRequestCompleted(UGloamBarkRequestBase* _Request);
  virtual void OnBarkRequestCancelled(UGloamBarkRequestBase* _Request);
};

// Feedback type 21, group 1, the kind as its line index; nothing else is touched.
void InitHeroBarkDescriptor(FGloamHeroBarkDescriptor& _Descriptor, BYTE _Kind);
// A hero bark of that descriptor made in the outer (the transient package for none). Its key is
// computed with the requester's voice (the outer's when no requester is given) and written back
// into the caller's descriptor; a key the voice does not know becomes 0. The request's requester
// is the outer and its listener the listener, each only when it implements its interface.
UGloamHeroBarkRequest* CreateHeroBarkRequest(FGloamHeroBarkDescriptor& _Descriptor, UObject* _Outer, UObject* _Listener,
                                             IGloamBarkRequesterInterface* _Requester);

// The game-wide queue of bark requests. Its tick starts the lines the voices have begun, refuses
// and times out the ones that cannot play, and drops the ended ones in the tick after they end.
class UGloamBarkManager : public UGloamManager, public FTickableObject {
  DECLARE_CLASS(UGloamBarkManager, UGloamManager, 0, GloamGame)

public:
  // The last sequence number handed out.
  INT mSequenceCounter = 0;
  TArray<UGloamBarkRequestBase*> mRequests;

  // Numbers the request and queues it once: waiting when its requester may bark, else refused.
  void AddRequest(UGloamBarkRequestBase* _Request);
  void Tick(FLOAT _DeltaTime) override;
  UBOOL IsTickable() const override;
  // Forgets every request without touching them (the game info's reset).
  void Reset() { mRequests.Empty(); }
  // Drops the requests of a requester that goes away; nobody is told.
  void CancelRequestsOf(const UObject* _Requester);
};
