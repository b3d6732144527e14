// NPC barks: the requests of lines to speak, served as the speakers become free. The running game
// info holds the manager; the world's clean-up drops what is still asked for.
#pragma once

#include "UnArray.h"
#include "UnInterface.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

class AActor;
class UGloamBarkManager;
class UGloamBarkVoice;
class IGloamBarkRequesterInterface;

// What a bark is: its kind and two option bytes.
struct FGloamBarkDescription {
  BYTE mKind = 0;
  BYTE mOptions[2] = {0, 0};
};
DECLARE_STRUCT(FGloamBarkDescription)

// A bark asked of a requester (the speaker): submitted to the bark manager, which hands it to its
// requester's PlayBark once the requester allows barking.
class UGloamBarkRequestBase : public UObject {
  DECLARE_CLASS(UGloamBarkRequestBase, UObject, 0, GloamGame)

public:
  FGloamBarkDescription mDescription;
  // The requester's object (it implements IGloamBarkRequesterInterface).
  UObject* mRequester = nullptr;
  BITFIELD mbFinished : 1 = 0;
  // Set with mbFinished when the requester could not speak it.
  BITFIELD mbRefused : 1 = 0;
  // Where it stands: 0 and 1 idle (it may be submitted), BARKSTATE_Queued once submitted, 3 and 4
  // the sound system's starting and playing, BARKSTATE_Cancelled and BARKSTATE_Done when it
  // ended, BARKSTATE_Refused when it could not be spoken.
  enum : BYTE {
    BARKSTATE_None = 0,
    BARKSTATE_Idle = 1,
    BARKSTATE_Queued = 2,
    BARKSTATE_Starting = 3,
    BARKSTATE_Playing = 4,
    BARKSTATE_Cancelled = 6,
    BARKSTATE_Done = 7,
    BARKSTATE_Refused = 8
  };
  BYTE mState = BARKSTATE_None;
  // How much it matters against the other requests of the bark manager.
  BYTE mPriority = 0;
  UBOOL IsIdle() const { return mState == BARKSTATE_None || mState == BARKSTATE_Idle; }
  // Queued, starting or playing.
  UBOOL IsQueuedOrPlaying() const { return mState >= BARKSTATE_Queued && mState <= BARKSTATE_Playing; }

  IGloamBarkRequesterInterface* GetRequester() const;
  // The kind of bark it asks for; the AI's requests answer their event's kind.
  virtual BYTE GetRequestKind() const { return 0; }
  // Who hears of its end; none here.
  virtual UObject* GetListener() const { return nullptr; }
  virtual void SetListener(UObject* /*_Listener*/) {}
  // Ends it unspoken: a queued or playing one stops its requester's bark; unless it already ended
  // it is cancelled (state 6). With _bNotify its requester and listener hear of it and the bark
  // manager lets it go. The listener is cleared either way.
  void Cancel(UBOOL _bNotify);
  // An idle request (state 0 or 1) goes into the manager's queue; FALSE without a manager or when
  // it is not idle.
  UBOOL Submit(UGloamBarkManager* _Manager);
  // The same with the running game's bark manager.
  UBOOL Submit();
  void Refuse() {
    mbRefused = 1;
    mState = BARKSTATE_Refused;
    Finish();
  }
  void Finish() {
    const UBOOL bWasFinished = mbFinished;
    mbFinished = 1;
    if (!bWasFinished) OnFinished();
  }

  // A voice began speaking it.
  virtual void OnStarted() {}

protected:
  // Once, when the request first finishes (spoken, stopped or refused).
  virtual void OnFinished() {}
};

// The hero's own barks (its exclamations): who speaks it, its six subtitle texts and who hears of
// its start and end (IGloamBarkListenerInterface); a refused one ends as cancelled.
class UGloamHeroBarkRequest : public UGloamBarkRequestBase {
  DECLARE_CLASS(UGloamHeroBarkRequest, UGloamBarkRequestBase, 0, GloamGame)

public:
  static constexpr INT NumTexts = 6;
  AActor* mSpeaker = nullptr;
  FString mTexts[NumTexts];
  UObject* mListener = nullptr;

  UObject* GetListener() const override { return mListener; }
  void SetListener(UObject* _Listener) override { mListener = _Listener; }
  void OnStarted() override;

protected:
  void OnFinished() override;
};

// A speaker's voice: plays one bark at a time.
class UGloamBarkVoice : public UObject {
  DECLARE_CLASS(UGloamBarkVoice, UObject, 0, GloamGame)

public:
  UGloamBarkRequestBase* mCurrent = nullptr;
  // The fade time the last stop used.
  FLOAT mLastStopFade = -1.f;

  // The names of the resources its barks come from.
  TArray<FName> mObjectNames;
  // Its speaker's pitch, and the flag its NPC's spawn point gives it.
  FLOAT mPitch = 1.f;
  BITFIELD mbSpawnPointFlag : 1 = 0;

  UBOOL IsPlaying() const { return mCurrent && !mCurrent->mbFinished; }
  // Adds the object's name once; none adds nothing.
  void AppendObjectNameToList(UObject* _Object);
  virtual void Play(UGloamBarkRequestBase* _Request) { mCurrent = _Request; }
  // Binds the request to the voice; a request of another speaker that still holds it is ended.
  void SetRequest(UGloamBarkRequestBase* _Request);
  // The playing bark ends (finished), fading over the time.
  virtual void Stop(FLOAT _FadeTime);
};

// What speaks barks.
class UGloamBarkRequesterInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamBarkRequesterInterface, UInterface, GloamGame, IGloamBarkRequesterInterface)
};

class IGloamBarkRequesterInterface {
  DECLARE_NATIVE_INTERFACE(IGloamBarkRequesterInterface, UGloamBarkRequesterInterface)

  virtual UObject* GetBarkRequesterObject() = 0;
  virtual UBOOL IsBarkingAllowed() PURE_VIRTUAL(IGloamBarkRequesterInterface::IsBarkingAllowed, return FALSE;)
  // TRUE when the voice took the request.
  virtual UBOOL PlayBark(UGloamBarkRequestBase* /*_Request*/) PURE_VIRTUAL(IGloamBarkRequesterInterface::PlayBark, return FALSE;)
  virtual void StopBark() PURE_VIRTUAL(IGloamBarkRequesterInterface::StopBark, )
  virtual UGloamBarkVoice* GetBarkVoice() PURE_VIRTUAL(IGloamBarkRequesterInterface::GetBarkVoice, return nullptr;)
  // The face animation of a bark.
  virtual UBOOL PlayBarkFaceFX(UGloamBarkRequestBase* /*_Request*/) { return FALSE; }
  virtual void StopBarkFaceFX() {}
  virtual void StopFaceFXAnim() {}
};

// Who hears of a bark request's course.
class UGloamBarkListenerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamBarkListenerInterface, UInterface, GloamGame, IGloamBarkListenerInterface)
};

class IGloamBarkListenerInterface {
  DECLARE_NATIVE_INTERFACE(IGloamBarkListenerInterface, UGloamBarkListenerInterface)

  virtual void OnBarkRequestStarted(UGloamBarkRequestBase* /*_Request*/) {}
  virtual void OnBarkRequestCompleted(UGloamBarkRequestBase* /*_Request*/) {}
  virtual void OnBarkRequestCancelled(UGloamBarkRequestBase* /*_Request*/) {}
};

// A hero bark of that description, spoken by the speaker, asked of the requester, which also
// hears of it; null without a requester.
UGloamHeroBarkRequest* CreateHeroBarkRequest(const FGloamBarkDescription& _Description, AActor* _Speaker, UObject* _Outer,
                                             IGloamBarkRequesterInterface* _Requester);
// The hero may bark: the profile's option for it is on and the running game's difficulty does not
// mute him.
UBOOL AreHeroBarksAllowed();
// The profile option flag (HUD flags B) and the difficulty flag of hero barks.
inline constexpr DWORD PROFILE_HeroBarks = 0x2;
inline constexpr DWORD DIFFICULTYFLAG_NoHeroBarks = 0x2;

struct FGloamBarkRequest {
  AActor* mSpeaker = nullptr;
  FName mBark;
};
DECLARE_STRUCT(FGloamBarkRequest)

class UGloamBarkManager : public UObject {
  DECLARE_CLASS(UGloamBarkManager, UObject, 0, GloamGame)

public:
  TArray<FGloamBarkRequest> mRequests;

  // Submitted requests still waiting for their requester.
  TArray<UGloamBarkRequestBase*> mSubmitted;

  void RequestBark(AActor* _Speaker, FName _Bark);
  // Queues the request, then serves the queue.
  void Submit(UGloamBarkRequestBase* _Request);
  // Every waiting request whose requester allows barking goes to its PlayBark; finished ones and
  // those without a requester leave the queue.
  void ServeSubmitted();
  void ClearRequests() { mRequests.Empty(); }
  // Drops every request of that speaker.
  void CancelRequestsOf(const AActor* _Speaker);
};
