// A level actor that lends the hero animation sets while it exists, and tells the bus which sets
// came and went (the climbing move counts its own set among them).
#pragma once

#include "UnActor.h"

class AGloamPawn_Hero;
class UAnimSet;
class UBroadcastPublisher;

class AGloamAnimLoader : public AActor {
  DECLARE_CLASS(AGloamAnimLoader, AActor, CLASS_Placeable, GloamGame)

public:
  // The bus's channels of sets added to and removed from the hero.
  static constexpr INT ChannelAnimSetsAdded = 0x020F0001;
  static constexpr INT ChannelAnimSetsRemoved = 0x020F0002;

  TArray<UAnimSet*> AnimSets;
  BITFIELD bHasAnimSets : 1 = 0;
  // The hero's handle of the group lent to him; -1 before.
  INT GroupHandle = -1;
  AGloamPawn_Hero* Hero = nullptr;
  UBroadcastPublisher* Publisher = nullptr;

  void PreBeginPlay() override;
  // Ready once there is a hero; the first time, the sets are lent to him.
  UBOOL IsReadyForInitialization() override;
  void BeginDestroy() override;

private:
  void Announce(INT _Channel);
};
