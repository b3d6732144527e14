// What the game knows of its teams and of each player beside the controller: the team a player
// plays for, its name, whether a bot stands in for it.
#pragma once

#include "UnActor.h"

class ATeamInfo : public AActor {
  DECLARE_CLASS(ATeamInfo, AActor, 0, Engine)

public:
  FString TeamName;
  INT TeamIndex = 0;
};

class APlayerReplicationInfo : public AActor {
  DECLARE_CLASS(APlayerReplicationInfo, AActor, 0, Engine)

public:
  FString PlayerName;
  BITFIELD bBot : 1 = 0;
  ATeamInfo* Team = nullptr;
};
