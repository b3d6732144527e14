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

// The line a voice chose for a request: the database's group and the entry's variant number (as
// text), its level and weight, and where its sound event's name and facial animations are found.
struct FGloamBarkLine {
  FString GroupName;
  FString LineName;
  // Empty for chosen lines.
  FString Text1;
  FString Text2;
  FString Text3;
  INT Level = 0;
  FString LocalizationFile;
  class UFaceFXAnimSet* FaceFXAnimSet = nullptr;
  INT Weight = 0;
};
DECLARE_STRUCT(FGloamBarkLine)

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
  // The line's length once the sound engine has reported it (state 3).
  FLOAT mDuration = 0.f;
  // How long it may still wait in the queue.
  FLOAT QueueTimeout = DefaultQueueTimeout;
  static constexpr FLOAT DefaultQueueTimeout = 3.f;
  // What its voice says: chosen as the request is made.
  FGloamBarkLine Line;

  UBOOL IsPlaying() const { return mState >= BARKSTATE_PlayingFacial && mState <= BARKSTATE_Playing; }
  // Waiting, refused or playing: still the bark manager's.
  UBOOL IsQueuedOrPlaying() const { return mState <= BARKSTATE_Playing; }
  UBOOL IsFinished() const { return mState >= BARKSTATE_Completed; }
  // Playing, or its voice has posted its line and waits for the sound engine to say it started.
  UBOOL IsLineUnderWay() const;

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

  INT GetFeedBackType() override { return mDescriptor.FeedbackType; }
  INT GetPriorityType() override { return mDescriptor.PriorityType; }
  INT GetTimingType() override { return mDescriptor.TimingType; }
  INT IsBarkFeedbackAllowed() override { return 1; }
  INT GetContextKey() override { return mDescriptor.BarkKey; }
  INT GetContextualLevel() override { return 1; }
};

// What a kind of speaker's voice says its barks from: the full names ("Package.Object") of its
// bark databases.
class UGloamBarkVoiceDefinition : public UObject {
  DECLARE_CLASS(UGloamBarkVoiceDefinition, UObject, 0, GloamGame)

public:
  TArray<FString> DatabaseNames;

  // _Out (emptied first) gets each name's loaded database, or null when it is not loaded (or not a
  // database), each value once; with _bAllowLoad a missing one's package is loaded first.
  void ResolveDatabases(TArray<UGloamBarkAssetDB*>& _Out, UBOOL _bAllowLoad);
};

// A speaker's voice: plays one bark at a time. It looks its line's sound event up, posts it on the
// speaker (or lets the speaker start it with a facial animation), hears from the sound engine how
// long it lasts and when it ends, and then completes the request.
class UGloamBarkVoice : public UObject, public FTickableObject {
  DECLARE_CLASS(UGloamBarkVoice, UObject, 0, GloamGame)

public:
  // Bits of Flags.
  enum : DWORD {
    // The speaker plays the line with a facial animation; the event is posted later.
    VOICEFLAG_DeferredStart = 1u << 0,
    VOICEFLAG_EventEnded = 1u << 1,
    VOICEFLAG_SpeakerSoundOption = 1u << 2,
    VOICEFLAG_SpeakerSoundOptionApplied = 1u << 3,
  };
  // The game parameter its lines start with on the speaker, and the option its posts look the
  // speaker's sound object up with.
  static constexpr DWORD LineRtpc = 0x25AB876Fu;
  static constexpr DWORD ObjectLookupOption = 0x681u;
  // End of event, duration, and the play position.
  static constexpr DWORD LineCallbackMask = 0x10009u;
  // The speaker-sound option's bit on the speaker's sound components.
  static constexpr DWORD SpeakerSoundOptionBit = 0x40u;

  // The sound engine's playing id of the current line; 0 when none.
  DWORD PlayingId = 0;
  // The current line's length as last reported.
  FLOAT Duration = 0.f;
  UGloamBarkRequestBase* CurrentRequest = nullptr;
  // Set on the speaker's sound object under LineRtpc whenever a line starts.
  FLOAT RtpcValue = 0.f;
  DWORD Flags = 0;
  class UAkEvent* CurrentEvent = nullptr;
  // Its line databases, searched in order, and the path names of the definitions they came from.
  TArray<UGloamBarkAssetDB*> Databases;
  TArray<FString> DefinitionNames;
  // Its speaker's pitch, and the flag its NPC's spawn point gives it.
  FLOAT mPitch = 1.f;
  BITFIELD mbSpawnPointFlag : 1 = 0;

  // Adds itself to the engine's tickable objects.
  UGloamBarkVoice() = default;
  // No notification reaches a voice that goes.
  void BeginDestroy() override;

  UBOOL IsPlaying() const;
  // The request is bound here and its line posted (or handed to the speaker's face).
  UBOOL HasPostedLine(const UGloamBarkRequestBase* _Request) const {
    return _Request && CurrentRequest == _Request && (PlayingId != 0 || (Flags & VOICEFLAG_DeferredStart));
  }
  // A request is bound and has not started.
  UBOOL HasPendingRequest() const {
    return CurrentRequest && CurrentRequest->mState == UGloamBarkRequestBase::BARKSTATE_Waiting;
  }
  // The definition's databases (as loaded now) and its path name; nothing for none.
  void AddVoiceDefinition(UGloamBarkVoiceDefinition* _Definition);
  // A voice set of the speaker: a definition is added, a database joins the databases, and any
  // other object is only named.
  void AppendObjectNameToList(UObject* _Object);
  // Weighted draw among the lines of the key at the level or above in its databases and then the
  // running game's; FALSE, _Out untouched, when there is none.
  virtual UBOOL SelectLine(INT _Key, INT _MinLevel, FGloamBarkLine& _Out) const;
  // The looked-up event name's text after its last underscore.
  FString GetLineShortKey() const;
  // Binds the request (another one still bound is cancelled with notice) and plays it when it
  // is waiting.
  void SetRequest(UGloamBarkRequestBase* _Request);
  // Posts the event of a line whose start the speaker took over.
  void PostDeferredEvent();
  // The playing line ends, fading over the time.
  virtual void Stop(FLOAT _FadeSeconds);
  // Where the sound engine is in the line, in ms; -1 without an audio device or a playing id.
  FLOAT GetPlayPosition() const;
  void SetSpeakerSoundOption(UBOOL _bOn);
  // The bound request completes and the voice lets it go.
  void Finish();
  // A cancelled request: its line stops at once and the voice lets it go, completing nothing.
  void ReleaseRequest();

  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override {
    return CurrentRequest && !HasAnyFlags(RF_ClassDefaultObject | RF_BeginDestroyed);
  }

  // What the sound engine tells of a line it posted: its end (type 1, for that playing id) or its
  // length (type 8, estimated milliseconds).
  void OnSoundEngineNotification(INT _Type, DWORD _PlayingId, FLOAT _EstimatedDurationMs);

protected:
  // The event of the current request's line; null when there is none.
  class UAkEvent* FindLineEvent(FString* _OutName = nullptr) const;
  void PlayCurrentRequest();
  // Posts the current event on the speaker; 0 when it could not.
  DWORD PostCurrentEvent();
  void ApplySpeakerSoundOption();
  AActor* GetSpeaker() const;
  void ClearCurrent();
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
  // The bark's line said with the set's animation of that name; TRUE puts the request into its
  // facial playing state, and the requester posts the line's event (the voice's
  // PostDeferredEvent) once the animation is under way.
  virtual UBOOL PlayBarkFaceFX(class UFaceFXAnimSet* /*_AnimSet*/, const FString& /*_AnimName*/,
                               UGloamBarkRequestBase* /*_Request*/)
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
// into the caller's descriptor, the line the voice chose for it into the request; a key the voice
// has no line for becomes 0. The request's requester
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
