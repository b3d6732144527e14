// Where a fleeing NPC runs to: the navigation mesh sampled on the rings of a polar grid spread over
// an arc that faces away from the threat, the samples linked where they can be walked between,
// scored by their distance from the threat and how well they fit the NPC's motion, and the shortest
// walk to the best one. Everything is in navigation units.
#pragma once

#include "KyDatabase.h"
#include "UnArray.h"

class KynapseBot;
namespace Ky {
class Body;
class World;
}  // namespace Ky

// Link directions: outward (to a child on the next ring), forward on the ring, inward (to the
// parent), back on the ring.
enum : BYTE { FLEELINK_Out = 1, FLEELINK_Forward = 2, FLEELINK_In = 4, FLEELINK_Back = 8 };
inline BYTE ReverseFleeLink(BYTE _Direction) {
  return (_Direction >> 2) != 0 ? BYTE(_Direction >> 2) : BYTE((_Direction & 3) << 2);
}

struct FFleeLink {
  INT Node = INDEX_NONE;
  BYTE Direction = 0;
};

struct FFleeNode {
  Ky::Vec3 Position;
  Ky::NavPoint MeshLocation;
  INT Id = 0;
  INT Ring = INDEX_NONE;
  INT RingIndex = INDEX_NONE;
  // From the flee angle, radians.
  FLOAT Deviation = 0.f;
  // Every direction of its links.
  BYTE Directions = 0;
  // A parent, two children after a doubling, two ring neighbours.
  FFleeLink Links[6];
  INT LinkCount = 0;
};

// The grid of one search. Its arrays keep their room from search to search.
class FFleeGraph {
public:
  Ky::Vec3 Center;
  TArray<FFleeNode> Nodes;
  // Per ring, the node id at each index (INDEX_NONE where no sample was made).
  TArray<TArray<INT>> Rings;
  INT RingCount = 0;
  FLOAT InnerRadius = 0.f;
  FLOAT OuterRadius = 0.f;
  FLOAT Arc = 0.f;
  FLOAT FleeAngle = 0.f;

  // Samples the mesh around the start (its position lifted by _LiftHeight) away from the threat.
  // _AllowedPolys: the polygons samples may stand on (null: any).
  void Build(const Ky::Database& _Database, const Ky::NavPoint& _Start, FLOAT _LiftHeight, const Ky::Vec3& _Threat,
             FLOAT _Inner, FLOAT _Outer, FLOAT _Arc, const TArray<QWORD>* _AllowedPolys);
  // The point at an angle and a radius around the centre, in the grid's convention.
  Ky::Vec3 PointAt(FLOAT _Angle, FLOAT _Radius) const;

private:
  // A node where a ray from _From toward _Target stops, linked to _From; INDEX_NONE when that is
  // too near _From or off the allowed polygons.
  INT MakeNode(INT _From, const Ky::Vec3& _Target, INT _Ring, INT _Index, BYTE _DirectionFromNew);
  void Link(INT _From, INT _To, BYTE _Direction);

  const Ky::Database* Database = nullptr;
  const TArray<QWORD>* AllowedPolys = nullptr;
  FLOAT MinSampleDistanceSquared = 0.f;
};

// What the shortest walk keeps per node.
struct FFleeNodeRecord {
  INT Previous = INDEX_NONE;
  FLOAT Cost = 3.402823466e+38f;
  FLOAT Score = -1.f;
  BYTE HalfCost = 0;
};

// A circular queue of node ids in blocks of 128, grown by a block when full and kept between searches.
class FFleeFrontier {
public:
  enum { BlockSize = 128, InitialBlocks = 4 };
  FFleeFrontier() { Slots.AddZeroed(BlockSize * InitialBlocks); }
  void Push(INT _Node);
  INT Pop();
  UBOOL IsEmpty() const { return Count == 0; }
  void Empty() { Head = Count = 0; }
  INT Capacity() const { return Slots.Num(); }

private:
  TArray<INT> Slots;
  INT Head = 0;
  INT Count = 0;
};

// One per flee behaviour.
class FFleeSearch {
public:
  FLOAT InnerRadius = 0.f;
  FLOAT OuterRadius = 0.f;
  FLOAT Arc = 5.4977875f;
  KynapseBot* Bot = nullptr;
  // The world whose bots occupy spots, and this bot's own entry there.
  Ky::World* PathFinder = nullptr;
  const Ky::Body* BotEntry = nullptr;
  Ky::Vec3 ThreatPosition;
  Ky::Vec3 LastDestination;
  FLOAT BestScore = -3.402823466e+38f;
  UBOOL bFound = FALSE;
  FFleeFrontier Frontier;
  TArray<FFleeNodeRecord> NodeRecords;
  FFleeGraph Graph;
  // The walk found: the destination first, the start last.
  TArray<Ky::Vec3> Result;
  // The polygons the flee may use (the NPC's rooms'); empty: any.
  TArray<QWORD> AllowedPolys;

  // Navigation units; the behaviour passes its distances times 0.01.
  void Init(FLOAT _Inner, FLOAT _Outer, FLOAT _Arc);
  void SetBot(KynapseBot* _Bot);
  void Reset();
  UBOOL Search(const Ky::Vec3& _ThreatPosition);
  void TakeDestination();
  FLOAT ScoreNode(const FFleeNode& _Node) const;

private:
  // The bot's place on the mesh, found again or projected when the last one no longer holds.
  UBOOL FindStart(Ky::NavPoint& _OutStart);
  void Walk();
};
