// What an NPC carries beside its loot: props (a weapon, a torch) that move between a hand socket
// and a stowed socket, extra meshes attached at named sockets, and the prop actions its animation
// recorded for it.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class AGloamPawn_NPC;
class UPhysicsAsset;
class USkeletalMesh;
class USkeletalMeshComponent;
class UStaticMesh;

// A prop an NPC can carry in one of its three prop slots.
class UGloamNPCPropItem : public UObject {
  DECLARE_CLASS(UGloamNPCPropItem, UObject, 0, GloamGame)

public:
  enum : DWORD {
    // Bit of mFlags: its skeletal mesh simulates physics while carried.
    PROPITEM_SimulatePhysics = 1u << 1,
  };
  // 2: dropped from where it is stowed too.
  enum : BYTE { CARRYMODE_DropWhenStowed = 2 };
  USkeletalMesh* mSkeletalMesh = nullptr;
  UStaticMesh* mStaticMesh = nullptr;
  UPhysicsAsset* mPhysicsAsset = nullptr;
  FName mHandSocketName;
  FName mStowedSocketName;
  DWORD mFlags = 0;
  BYTE mCarryMode = 0;
  // A skeletal prop falls only with it.
  BITFIELD mbDropsSkeletal : 1 = 0;
  // Scales the push a dropped prop gets away from the NPC.
  FLOAT mThrowFactor = 1.f;
};

// A mesh attached at a socket of the NPC's mesh, and the component made for it.
struct FGloamNPCSocketAttachment {
  FName mSocketName;
  INT mValue = 0;
  USkeletalMesh* mMesh = nullptr;
  USkeletalMeshComponent* mComponent = nullptr;
  // The same attachment: socket, value and mesh.
  UBOOL Matches(const FGloamNPCSocketAttachment& _Other) const {
    return mSocketName == _Other.mSocketName && mValue == _Other.mValue && mMesh == _Other.mMesh;
  }
};
DECLARE_STRUCT(FGloamNPCSocketAttachment)

// A prop action an NPC's animation asked for: 0 hold, 1 stow, 2 attach at the socket (slot 0).
struct FGloamNPCPropAction {
  enum : BYTE { PROPACTION_Hold = 0, PROPACTION_Stow = 1, PROPACTION_AttachAtSocket = 2 };
  AGloamPawn_NPC* mNPC = nullptr;
  BYTE mAction = PROPACTION_Hold;
  FName mSocketName;
};
// The game-wide list of recorded prop actions, oldest first.
TArray<FGloamNPCPropAction>& GetRecordedPropActions();
