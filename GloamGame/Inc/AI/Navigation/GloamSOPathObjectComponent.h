// A door smart object's part in NPC navigation: one path object per navigation database across
// the door, opened and closed each frame from the door's state, and the turns pawns take at it
// (one user at a time; the next is the waiting pawn nearest the door, on the last user's side
// first).
#pragma once

#include "Data/GSOPropertyHandle.h"
#include "UnComponent.h"

class APawn;
class FGloamSOPathObject;
class UGSOInteractionSlotTicket;

// What the door keeps of an NPC crossing it: where he enters and leaves (world), and whether he is
// crossing now.
struct FGloamSOPathObjectUserState {
  APawn* mPawn = nullptr;
  FVector mEntry;
  FVector mExit;
  UBOOL mbCrossing = FALSE;
};
DECLARE_STRUCT(FGloamSOPathObjectUserState)

// mPathObjectFlags.
enum : DWORD {
  // Property references fetched and path objects created.
  SOPATHOBJECT_SetUp = 0x1,
  // Set once a detach has run its course; not read here.
  SOPATHOBJECT_Detached = 0x2,
};

// The sides of the door a pawn stands on (mSide).
enum : BYTE {
  SOPATHSIDE_None = 0,
  SOPATHSIDE_A = 1,
  SOPATHSIDE_B = 2,
};

class UGloamSOPathObjectComponent : public UActorComponent {
  DECLARE_CLASS(UGloamSOPathObjectComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  // Owned: made by CreatePathObjects, destroyed by DestroyPathObjects.
  NOT_REFLECTED TArray<FGloamSOPathObject*> mPathObjects;
  NOT_REFLECTED DWORD mPathObjectFlags = 0;
  // Group "AI" of the door: "mIsInteractible" 0 shuts the door, "mIsBlocked" non-zero too, else
  // "mIsUnlocked" says whether it is open. The opening and closing ones are fetched for the path
  // objects.
  NOT_REFLECTED FGSOPropertyHandle mLockState;
  NOT_REFLECTED FGSOPropertyHandle mOpenState;
  NOT_REFLECTED FGSOPropertyHandle mBlockedState;
  NOT_REFLECTED FGSOPropertyHandle mOpeningState;
  NOT_REFLECTED FGSOPropertyHandle mClosingState;
  // The pawn passing through now.
  APawn* mUser = nullptr;
  // Queued at the door, in arrival order.
  TArray<APawn*> mWaitingPawns;
  // The door's front and back sockets (world).
  FVector mPointA;
  FVector mPointB;
  APawn* mNextPawn = nullptr;
  // Squared distance from the door to mNextPawn; the largest float without one.
  FLOAT mNextDistance = 0.f;
  BYTE mSide = SOPATHSIDE_None;

  // The door keeps ticking until the component has set itself up.
  UBOOL IsFinished() const { return (mPathObjectFlags & SOPATHOBJECT_SetUp) != 0; }

  // FALSE while another pawn is designated next; else whether the door is free or _Pawn's already.
  virtual UBOOL CanUse(APawn* _Pawn);
  virtual UBOOL IsUser(APawn* _Pawn);
  // Entering: the side the pawn enters from, 0 when it may not. Leaving: 0.
  virtual BYTE OnPawnTraverse(APawn* _Pawn, UBOOL _bEntering);
  // No check for duplicates: callers ask IsWaiting first.
  virtual void AddPawn(APawn* _Pawn);
  virtual void RemovePawn(APawn* _Pawn);
  virtual UBOOL IsWaiting(APawn* _Pawn);
  // Where a pawn enters and leaves the passage (world); FALSE when they cannot be found.
  virtual UBOOL GetEntryPoints(FVector& _OutFront, FVector& _OutBack);
  virtual void CreatePathObjects();
  virtual void DestroyPathObjects();

  // The crossing's users. Accepting queues the pawn when it is not yet, then lets it in when its
  // turn has come; leaving lets go of its turn and its place in the queue.
  virtual UBOOL AcceptUser(APawn* _Pawn);
  virtual void LeaveUser(APawn* _Pawn);
  void SetUserPoints(APawn* _Pawn, const FVector& _Entry, const FVector& _Exit);
  void MarkCrossingUser(APawn* _Pawn);
  UBOOL IsCrossingUser(APawn* _Pawn) const;
  void ResetUserState(APawn* _Pawn);
  const FGloamSOPathObjectUserState* FindUserState(const APawn* _Pawn) const;
  // The interactions NPCs opened the door with, while they run.
  NOT_REFLECTED TArray<UGSOInteractionSlotTicket*> mInteractions;
  TArray<FGloamSOPathObjectUserState> mUserStates;

  // Whether the door's state lets pawns through now.
  UBOOL ComputeOpenState() const;
  // The side of the door a pawn stands on (SOPATHSIDE_A or SOPATHSIDE_B).
  BYTE GetPawnSide(const APawn* _Pawn) const;

  void Tick(FLOAT _DeltaSeconds) override;
  void PostInitProperties() override;
  void BeginDestroy() override;

protected:
  void Detach() override;

private:
  // Nearest waiting pawn on the stored side first, else the nearest on the other side.
  void ChooseNextPawn();
  // A pawn dead or destroyed in the doorway would hold the door for good.
  void DropGonePawns();
  FLOAT GetDistanceToDoor(const APawn* _Pawn) const;
};
