// Each NPC's AI event manager: it collects the stimuli and overrides addressed to its NPC, tells
// its listeners at once, keeps the overrides ordered and picks the most pressing stimulus on
// request. Its consumers (the AI controller, the STAGE) read it during their update and clear it.
// While the engine's demo records, every stimulus received goes into the demo under the
// manager's path name, and comes back through the same channel on playback.
#pragma once

#include "UnArray.h"
#include "UnDemoRec.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnString.h"
#include "UnVector.h"

class APawn;
class UGloamAIEvent;
class UGloamAIEventManager;
class UGloamAIEventOverride;
class UGloamAIEventStimulus;

// Told of every event its manager receives: the event and the pawn it came with.
class UGloamAIEventManagerListener : public UObject {
  DECLARE_CLASS(UGloamAIEventManagerListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnNewStimulus, (UGloamAIEventStimulus * _Stimulus, APawn* _Pawn))
  SCRIPT_DELEGATE(void, OnNewOverride, (UGloamAIEventOverride * _Override, APawn* _Pawn))
};

// The manager's channel of the demo: a played-back record is a stimulus received again.
class FGloamAIEventManagerReceiver : public FDemoRecChannelReceiver {
public:
  explicit FGloamAIEventManagerReceiver(UGloamAIEventManager* _Manager) : mManager(_Manager) {}
  UObject* GetChannelObject() override;
  // A record holds (pawn, stimulus); one holding anything else is dropped.
  void ReceivedMessage(FArchive& _Reader) override;

private:
  UGloamAIEventManager* mManager;
};

class UGloamAIEventManager : public UObject {
  DECLARE_CLASS(UGloamAIEventManager, UObject, 0, GloamGame)

public:
  NOT_REFLECTED FGloamAIEventManagerReceiver mRecordingReceiver{this};
  // The NPC (pawn, NPC-lite actor or critter) it belongs to.
  UObject* mOwner = nullptr;
  // Received and not yet cleared, each once, in arrival order.
  TArray<UGloamAIEventStimulus*> mStimuli;
  // Received and not yet taken, by type ascending (see ReceiveOverride).
  TArray<UGloamAIEventOverride*> mOverrides;
  TArray<UGloamAIEventManagerListener*> mListeners;
  // Events of each kind are received only while its switch is on.
  BITFIELD mAcceptOverrides : 1 = 1;
  BITFIELD mAcceptStimuli : 1 = 1;

  virtual void ReceiveStimulus(UGloamAIEventStimulus* _Stimulus, APawn* _Pawn);
  virtual void ReceiveOverride(UGloamAIEventOverride* _Override, APawn* _Pawn);
  // Takes the owner and joins the demo's channels under its path name.
  virtual void Init(UObject* _Owner);
  virtual UBOOL HasStimuli() const { return mStimuli.Num() > 0; }
  virtual UBOOL HasOverrides() const { return mOverrides.Num() > 0; }
  // The last override, removed; none when there is none.
  virtual UGloamAIEventOverride* PopOverride();
  // By priority index, descending: the override whose type stands earliest in its list is last.
  virtual void SortOverrides();
  // The most severe, then of the most important type, then the nearest to the location, then the
  // earliest; none without stimuli.
  virtual UGloamAIEventStimulus* GetBestStimulus(const FVector& _Location);
  virtual void ClearOverrides();
  virtual void ClearStimuli();
  // Null is ignored; a listener added twice is told twice.
  virtual void AddListener(UGloamAIEventManagerListener* _Listener);
  // Every occurrence.
  virtual void RemoveListener(UGloamAIEventManagerListener* _Listener);
  // Extension points: a stimulus at the start of its turn in GetBestStimulus, an override once
  // inserted.
  virtual void ScoreStimulus(UGloamAIEventStimulus* /*_Stimulus*/) {}
  virtual void OnOverrideQueued(UGloamAIEventOverride* /*_Override*/, APawn* /*_Pawn*/) {}

  // The channel leaves the demo's registry.
  void BeginDestroy() override;

protected:
  // The owner as one of the NPC kinds, or none.
  AActor* ResolveOwnerNPC() const;
  // Stamps the resolved owner as the event's receiver, when there is one.
  void StampReceiver(UGloamAIEvent* _Event) const;
  // Every listener still registered, in list order.
  template <class F> void TellListeners(F&& _Tell);
  // The channel name Init registered (the path name at that time).
  NOT_REFLECTED FString mChannelName;
};

// A channel for script objects that want to hear the events passing a STAGE-level stream: it
// keeps nothing and tells its listeners only, each with the event and the manager's owner.
class UGloamAISTAGEEventManager : public UGloamAIEventManager {
  DECLARE_CLASS(UGloamAISTAGEEventManager, UGloamAIEventManager, 0, GloamGame)

public:
  // No enable bits, no stamp, no queue, no demo record: the relay alone. Every listener present
  // when the push starts is told once, even when one leaves while it is told.
  void ReceiveStimulus(UGloamAIEventStimulus* _Stimulus, APawn* _Pawn) override;
  void ReceiveOverride(UGloamAIEventOverride* _Override, APawn* _Pawn) override;
};
