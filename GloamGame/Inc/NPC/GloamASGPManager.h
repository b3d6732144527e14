// Positioning around a client: NPCs that gather around one thing (a disturbance, the hero) each ask
// for a kind of position and a ring and get a spot there. This is its least form: it keeps who
// takes part and what each asked for, and places them at the client's centre; the sector analysis
// that spreads them around it is not here yet.
#pragma once

#include "GloamPawn_NPC.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnVector.h"

class UGloamAIDisturbance;

// What a manager places NPCs around.
class UGloamASGPClientInterface : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamASGPClientInterface, UObject, 0, GloamGame)

public:
  virtual FVector GetTCADCenter() const { return FVector(0.f, 0.f, 0.f); }
  // Where kind 9 puts an NPC: the client's exact spot.
  virtual FVector GetRealTCADCenter() const { return GetTCADCenter(); }
  // The client moved or its participants changed.
  virtual void UpdateClient() {}
};

// Places investigators around a disturbance's investigate location.
class UGloamASGPClientDisturbance : public UGloamASGPClientInterface {
  DECLARE_CLASS(UGloamASGPClientDisturbance, UGloamASGPClientInterface, 0, GloamGame)

public:
  UGloamAIDisturbance* mDisturbance = nullptr;
  INT mUpdateCount = 0;

  FVector GetTCADCenter() const override;
  void UpdateClient() override { ++mUpdateCount; }
};

// Places the chasers around the hero. The chase's role tick reads its quotas (how many ranged
// spots, close and far places there are; a zero close or far count falls back to its fallback) and
// sets which rings it wants.
class UGloamASGPClientHero : public UGloamASGPClientInterface {
  DECLARE_CLASS(UGloamASGPClientHero, UGloamASGPClientInterface, 0, GloamGame)

public:
  INT mRangedQuota = 0;
  INT mCloseQuota = 0;
  INT mCloseFallbackQuota = 4;
  INT mFarQuota = 0;
  INT mFarFallbackQuota = 4;
  BITFIELD mbPrimaryRingWanted : 1 = 0;
  BITFIELD mbSecondaryRingWanted : 1 = 0;

  FVector GetTCADCenter() const override;
};

// Places NPCs around a point of a room (the AI manager's positioning of an NPC near a place).
class UGloamASGPClientLocation : public UGloamASGPClientInterface {
  DECLARE_CLASS(UGloamASGPClientLocation, UGloamASGPClientInterface, 0, GloamGame)

public:
  FVector mLocation;
  INT mRoomID = -1;

  FVector GetTCADCenter() const override { return mLocation; }
};

class UGloamASGPManager : public UObject, public IGloamNPCTargetResolver {
  DECLARE_CLASS(UGloamASGPManager, UObject, 0, GloamGame)

public:
  enum : BYTE {
    POSITION_FixedPoint = 5,
    POSITION_ClientCenter = 9,
  };
  enum : DWORD { POSITIONING_Invalid = 1u << 0 };

  UGloamASGPClientInterface* mClient = nullptr;
  // The NPCs placed here, each once.
  TArray<AGloamPawn_NPC*> mNPCs;
  INT mNPCCount = 0;

  virtual void Initialize(UGloamASGPClientInterface* _Client) { mClient = _Client; }
  // The NPC takes part here (its request stays as it is).
  void AddNPC(AGloamPawn_NPC* _NPC);
  // The NPC leaves; the kind it had (a fixed-point kind 8 reads as 5).
  BYTE RemoveNPC(AGloamPawn_NPC* _NPC);
  // Lets every NPC go (the client goes away).
  void RemoveAllNPCs();
  // Where the NPC's request places it; FALSE (and its request marked invalid) when nowhere.
  UBOOL GetSlotPosition(AGloamPawn_NPC* _NPC, FVector& _OutLocation);

  UBOOL ResolveTargetLocation(AGloamPawn_NPC* _NPC, const FGloamNPCTargetDescriptor& _Target,
                              FVector& _OutLocation) override;
};

// The NPC's positioning request: kind and ring; a change marks the request for a new slot.
void SetPositionKind(AGloamPawn_NPC* _NPC, BYTE _Kind);
void SetPositionRing(AGloamPawn_NPC* _NPC, BYTE _Ring);
