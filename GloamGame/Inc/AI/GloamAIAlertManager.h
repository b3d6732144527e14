// The AI manager's alert manager: the one way an alarm (a shout, a found body, a rung bell) reaches
// the other NPCs. Its strategy picks them by the room hierarchy or by radius and sends each a
// type-7 stimulus; the STAGE is given the alarm too. It also keeps the game-wide alert level the
// smart objects raise.
#pragma once

#include "UnVector.h"
#include "UnObject.h"

#include "UnArray.h"
#include "Data/GSOPropertyHandle.h"

class AActor;
class AGloamPawn_NPC;
class APawn;
class UGloamAIEventStimulus;
class UGloamAIManager;

// Picks the NPCs an alarm reaches and sends each of them its alert.
class UGloamAIAlertStrategy : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamAIAlertStrategy, UObject, 0, GloamGame)

public:
  UGloamAIManager* mManager = nullptr;
  // Adds (once each) the NPCs it alerted.
  virtual void Alert(TArray<APawn*>& _AlertedList, UGloamAIEventStimulus* _Event, AActor* _Instigator);
  // Sends the NPC its type-7 stimulus of the alarm; FALSE when it cannot take one.
  virtual UBOOL AlertNPC(AGloamPawn_NPC* _NPC, UGloamAIEventStimulus* _Event);
};

// Every registered NPC within the radius of the instigator.
class UGloamAIAlertStrategyRadius : public UGloamAIAlertStrategy {
  DECLARE_CLASS(UGloamAIAlertStrategyRadius, UGloamAIAlertStrategy, 0, GloamGame)

public:
  FLOAT mAlertRadius = 0.f;
  void Alert(TArray<APawn*>& _AlertedList, UGloamAIEventStimulus* _Event, AActor* _Instigator) override;
};

// The NPCs of the instigator's room (mode 1), of every room sharing its id's two highest bytes
// (mode 2) or its highest byte (mode 3).
class UGloamAIAlertStrategySector : public UGloamAIAlertStrategy {
  DECLARE_CLASS(UGloamAIAlertStrategySector, UGloamAIAlertStrategy, 0, GloamGame)

public:
  enum : BYTE { MODE_Room = 1, MODE_Sector = 2, MODE_Zone = 3 };
  // Written by the alert manager before each call.
  BYTE mMode = MODE_Room;
  void Alert(TArray<APawn*>& _AlertedList, UGloamAIEventStimulus* _Event, AActor* _Instigator) override;

  // A portal's door is asked once for its open state; the reference is kept for later alarms.
  struct FPortalDoor {
    class AGloamKynapseRoomDelimiter* mPortal = nullptr;
    FGSOPropertyHandle mOpened;
  };
  NOT_REFLECTED TArray<FPortalDoor> mPortalDoors;

  // FALSE only when the portal's door reads closed (a door without the state does not block).
  UBOOL IsPortalOpen(class AGloamKynapseRoomDelimiter* _Portal);

private:
  // The NPCs of the rooms beyond the room's open portals that stand near the passage.
  void AddCandidatesBeyondPortals(class AGloamKynapseRoom* _Room, const TArray<AGloamKynapseRoom*>& _Searched,
                                  TArray<AGloamPawn_NPC*>& _Candidates);
};

class UGloamAIAlertManager : public UObject {
  DECLARE_CLASS(UGloamAIAlertManager, UObject, 0, GloamGame)

public:
  UGloamAIAlertStrategy* mStrategy = nullptr;
  // The AI manager that owns it.
  UGloamAIManager* mManager = nullptr;
  // How an alarm spreads: 0 through the strategy only, 1 like a sound around the instigator only,
  // anything else both.
  NOT_REFLECTED INT mAlertMode = 2;
  // How far that sound-like alarm carries; the second while the alternate ranges are on.
  NOT_REFLECTED FLOAT mAlertRadii[2] = {1000.f, 1500.f};

  virtual void Initialize(UGloamAIManager* _Manager) { mManager = _Manager; }
  // 5 while a chase runs, 4 an alert, 2 a suspicious situation; else the highest awareness of the
  // live NPCs, at least 1 (1 without the AI manager's STAGE).
  INT GetGlobalAlertLevel() const;
  virtual void Update(FLOAT /*_DeltaSeconds*/) {}
  // Right after the AI manager made it: the sector strategy.
  void InitAlertManager();
  // Spreads the alarm of the instigator (or of the event's place) through the strategy in the
  // sector mode; the event, when given, says where and how severe. Nothing without a strategy.
  virtual void Alert(BYTE _Mode, UGloamAIEventStimulus* _Event, AActor* _Instigator);
  // How far the alarm carries like a sound: the AI manager's alert radius, scaled by the
  // instigator's room as a sound there would be.
  FLOAT AlertRadius(AActor* _Instigator) const;
  // Every room of the room's group becomes alerted, and the bus hears each room's zone.
  virtual void MarkRoomGroupAlerted(class AGloamKynapseRoom* _Room);

private:
  // The alarm sent like a sound to the NPCs and critters around it that the strategy left out.
  void Propagate(BYTE _Severity, const TArray<APawn*>& _Alerted, UGloamAIEventStimulus* _Event, AActor* _Instigator);
};

// The bus channel of an alert's start (no value) and of a zone whose rooms became alerted (the zone).
inline constexpr INT BROADCAST_AlertStarted = 0x020D0002;
inline constexpr INT BROADCAST_AlertZone = 0x020D0005;
