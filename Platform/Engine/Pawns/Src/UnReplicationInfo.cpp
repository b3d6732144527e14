/*
 * Lists, by class, which team and player fields the class builder registers.
 */
#include "UnReplicationInfo.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(ATeamInfo) {
  PROPERTY(TeamName);
  PROPERTY(TeamIndex);
}

IMPLEMENT_CLASS(APlayerReplicationInfo) {
  PROPERTY(PlayerName);
  PROPERTY_BOOL(bBot);
  PROPERTY(Team);
}
