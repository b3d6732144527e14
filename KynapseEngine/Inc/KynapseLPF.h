// Local path finding: the navigation world service that, when its world starts, makes the kit's
// local path-finding areas round moving obstacles, one for each pathdata family and each of the
// contexts the family takes (its LPFContexts count, from the front of the manager's list).
#pragma once

#include "KynapseWorldServices.h"

class FNativePackageContents;

// The settings of one kind of area.
class UKynapseLPFContext : public UKynapseObject {
  DECLARE_CLASS(UKynapseLPFContext, UKynapseObject, 0, KynapseEngine)

public:
  // Metres: how far above or below the mesh obstacles still count; must be positive.
  FLOAT HeightTolerance = 0.f;
  // Seconds between two updates of an area; must be positive.
  FLOAT UpdatePeriod = 0.f;
  // Terrain types the area covers (0: all; none listed: all), then those taken out again (0: all).
  TArray<BYTE> IncludedTerrainTypes;
  TArray<BYTE> ExcludedTerrainTypes;
  // Which of the kit's two kinds of area: 0 or 1.
  BYTE AreaKind = 0;
};

class UKynapseLPFManager : public UKynapseWorldService {
  DECLARE_CLASS(UKynapseLPFManager, UKynapseWorldService, 0, KynapseEngine)

public:
  TArray<UKynapseLPFContext*> LPFContexts;
  // The areas' work runs in the kit's asynchronous step (first loaded navigation world only).
  BITFIELD bAsynchronous : 1 = 0;

  INT Initialize(UKynapseWorld* _World) override;
  // Builds the areas in the world's kit world; always true.
  UBOOL StartLPFAreas(UKynapseWorld* _World);
};

// The terrain mask of an area: bit t for each included type t (0: all thirty), less each excluded
// type's bit (0: all); types of 30 and above have no bit.
DWORD GetLPFTerrainMask(const TArray<BYTE>& _Included, const TArray<BYTE>& _Excluded);

// The local path-finding classes.
void RegisterKynapseLPFNatives(FNativePackageContents& P);
