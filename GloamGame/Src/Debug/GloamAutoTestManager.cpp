/*
 * Collects the level's sentinel points into parallel lists for an automated travel run, and sends
 * measurements taken at those places to the stats writer. GetTravelLocations walks the loaded
 * levels, fills the lists through a builder and records each listed point in a static map keyed by
 * exact location. The later calls carry only a location, so SentinelPointReachEvent and
 * IsSpatializationZone turn it back into a point through that map. They therefore find nothing
 * until GetTravelLocations has run, and only points from its latest run. The DoSentinel methods
 * build a tagged stats location and add their figures to it.
 */
#include "GloamAutoTestManager.h"

#include "GloamPatrolPoints.h"
#include "TestStatsWriter.h"
#include "UnClassBuilder.h"
#include "UnCrc.h"
#include "UnLevel.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamSeqEvt_SentinelPointReach) {}

IMPLEMENT_CLASS(AGloamAutoTestManager) {
  CONFIG(Game);
  NATIVE(GetTravelLocations);
  NATIVE(SentinelPointReachEvent);
}

namespace {

// An exact location as a key: hashed by the CRC of its 12 bytes, compared component by component.
struct FSentinelLocationKey {
  // The match is exact, with no tolerance: a caller must hand back the very components it was
  // given, since a rounded or moved location finds no entry.
  FVector Location;
  bool operator==(const FSentinelLocationKey& _Other) const {
    return Location.X == _Other.Location.X && Location.Y == _Other.Location.Y && Location.Z == _Other.Location.Z;
  }
};
DWORD GetTypeHash(const FSentinelLocationKey& _Key) {
  const FLOAT Bytes[3] = {_Key.Location.X, _Key.Location.Y, _Key.Location.Z};
  return appMemCrc(Bytes, sizeof(Bytes));
}

// A mapped point with its place in the object table: the map outlives the points (a map change,
// a level streamed out), so a point is only given back while its slot still holds it.
struct FSentinelLocationEntry {
  // Kept for comparison only. It may point at a destroyed object, so it must not be dereferenced
  // before the slot at ObjectIndex is seen to hold the same address.
  AGloamSentinelPoint* Point = nullptr;
  INT ObjectIndex = INDEX_NONE;
};

TMap<FSentinelLocationKey, FSentinelLocationEntry>& LocationMap() {
  // One map serves all managers, because it is a function static and not a member; a new
  // GetTravelLocations call on one of them replaces what the others look up.
  static TMap<FSentinelLocationKey, FSentinelLocationEntry> Map;
  return Map;
}

// Filling the travel lists.
class FTravelListBuilder {
public:
  // The lists are held by reference and must outlive the builder. Names, flags and values run
  // parallel to the locations, so they have to be equally long on entry; the caller empties them
  // all first.
  FTravelListBuilder(TArray<FVector>& _Locations, TArray<INT>& _Order, TArray<FString>& _Names, TArray<UBOOL>& _Flags1,
                     TArray<UBOOL>& _Flags2, TArray<QWORD>& _Values)
      : mLocations(_Locations), mOrder(_Order), mNames(_Names), mFlags1(_Flags1), mFlags2(_Flags2), mValues(_Values) {}

  void AddPoint(AGloamSentinelPoint* _Point) {
    // A child list that leads back to a point being added is not followed again.
    if (mOpen.ContainsItem(_Point)) return;
    // mOpen holds just the points on the current recursion path. A child shared by two parents is
    // thus visited twice, which only rewrites its entries.
    mOpen.AddItem(_Point);
    // The order list holds indices into the other lists. Only points passed to AddPoint get in:
    // linked and chained points below receive entries but no place in the order, unless they are
    // also added themselves.
    mOrder.AddUniqueItem(SetEntries(_Point));
    for (AGloamBasePatrolPoint* Linked : _Point->mNextPoints) {
      AGloamSentinelPoint* LinkedPoint = Cast<AGloamSentinelPoint>(Linked);
      if (!LinkedPoint) continue;
      SetEntries(LinkedPoint);
      // A chain that comes round to a point of it again ends there.
      TArray<AGloamSentinelPoint*> Chain;
      Chain.AddItem(LinkedPoint);
      // For links A to B to C and back to A, adding A starts a chain at B, takes C and then A, and
      // stops because B is already in it. A's entries are written again at the index they had.
      for (AGloamSentinelPoint* Next = NextInChain(LinkedPoint); Next && !Chain.ContainsItem(Next);
           Next = NextInChain(Next)) {
        Chain.AddItem(Next);
        SetEntries(Next);
      }
    }
    for (AActor* Child : _Point->mChildren) {
      // Children do join the order, after their parent and depth first. This is how owned points
      // get there, as the level scan skips them.
      if (AGloamSentinelPoint* ChildPoint = Cast<AGloamSentinelPoint>(Child)) AddPoint(ChildPoint);
    }
    mOpen.RemoveItem(_Point);
  }

private:
  // The chain goes on as a walker would: a next point, or one beyond a point passed through.
  static AGloamSentinelPoint* NextInChain(AGloamSentinelPoint* _Point) {
    return Cast<AGloamSentinelPoint>(_Point->PickNeighbour(AGloamBasePatrolPoint::PATROLDIR_Next, TRUE));
  }

  // The point's entries at its location's index (added when new); the map takes the point.
  INT SetEntries(AGloamSentinelPoint* _Point) {
    // Points at one location share one index. The last one written wins in the lists and also in
    // the map, so the two stay in agreement.
    INT Index = mLocations.FindItemIndex(_Point->Location);
    if (Index == INDEX_NONE) {
      Index = mLocations.AddItem(_Point->Location);
      mNames.AddItem(FString());
      mFlags1.AddItem(FALSE);
      mFlags2.AddItem(FALSE);
      mValues.AddItem(0);
    }
    // The object index is stored beside the pointer because FindSentinelPoint checks the slot
    // before it uses the point.
    LocationMap().Set(FSentinelLocationKey{_Point->Location}, FSentinelLocationEntry{_Point, _Point->GetIndex()});
    mNames[Index] = _Point->mLabel.ToString();
    mFlags1[Index] = (_Point->mSentinelFlags & AGloamSentinelPoint::SENTINEL_Flag1) != 0;
    mFlags2[Index] = (_Point->mSentinelFlags & AGloamSentinelPoint::SENTINEL_Flag2) != 0;
    mValues[Index] = _Point->mValue;
    return Index;
  }

  TArray<FVector>& mLocations;
  TArray<INT>& mOrder;
  TArray<FString>& mNames;
  TArray<UBOOL>& mFlags1;
  TArray<UBOOL>& mFlags2;
  TArray<QWORD>& mValues;
  TArray<AGloamSentinelPoint*> mOpen;
};

FTestStatsLocation MakeLocation(const FVector& _Location, const FRotator& _Rotation, const FString& _LocationTag) {
  FTestStatsLocation Location;
  Location.Location = _Location;
  Location.Rotation = _Rotation;
  Location.LocationTag = _LocationTag;
  return Location;
}

}  // namespace

void AGloamAutoTestManager::GetTravelLocations(TArray<FVector>& _OutLocations, TArray<INT>& _OutOrder,
                                               TArray<FString>& _OutNames, TArray<UBOOL>& _OutFlags1,
                                               TArray<UBOOL>& _OutFlags2, TArray<INT>& _OutValues) {
  _OutLocations.Empty();
  _OutOrder.Empty();
  _OutNames.Empty();
  _OutFlags1.Empty();
  _OutFlags2.Empty();
  _OutValues.Empty();
  mTravelValues.Empty();
  // Cleared together with the lists, so that a location from an earlier run cannot resolve to a
  // point the new lists don't contain.
  LocationMap().Empty();
  FTravelListBuilder Builder(_OutLocations, _OutOrder, _OutNames, _OutFlags1, _OutFlags2, mTravelValues);
  UWorld* World = GetWorld();
  if (World) for (ULevel* Level : World->Levels) {
    if (Level) for (AActor* Actor : Level->Actors) {
      AGloamSentinelPoint* Point = Cast<AGloamSentinelPoint>(Actor);
      if (!Point || Point->IsPendingKillActor()) continue;
      // Disabled points are not starting points, though a link or a parent can still bring them
      // in. A point with an owner is left for its parent's child list.
      if (!(Point->mSentinelFlags & AGloamSentinelPoint::SENTINEL_Enabled) || Point->mParentOwner) continue;
      Builder.AddPoint(Point);
    }
  }
  // The full 64-bit values stay in mTravelValues at the same indices, while the caller gets the
  // low 32 bits: 0x100000005 is handed out as 5.
  for (QWORD Value : mTravelValues) _OutValues.AddItem((INT)(Value & 0xFFFFFFFFu));
}

AGloamSentinelPoint* AGloamAutoTestManager::FindSentinelPoint(const FVector& _Location) {
  const FSentinelLocationEntry* Entry = LocationMap().Find(FSentinelLocationKey{_Location});
  if (!Entry) return nullptr;
  // The slot is read by index, so the stored pointer is only compared. If the point has gone and
  // the slot is empty or holds another object, the result is null.
  UObject* Held = UObject::GetIndexedObject(Entry->ObjectIndex);
  return Held == Entry->Point ? Cast<AGloamSentinelPoint>(Held) : nullptr;
}

void AGloamAutoTestManager::SentinelPointReachEvent(const FVector& _Location, AActor* _Instigator) {
  AGloamSentinelPoint* Point = FindSentinelPoint(_Location);
  if (!Point || Point->IsPendingKill()) return;
  // The loop runs over a copy, so it stays valid even if an activation changes the point's own
  // event list.
  const TArray<UObject*> Events = Point->GeneratedEvents;
  for (UObject* Event : Events) {
    if (UGloamSeqEvt_SentinelPointReach* Reach = Cast<UGloamSeqEvt_SentinelPointReach>(Event))
      Reach->CheckActivate(Point, _Instigator);
  }
}

UBOOL AGloamAutoTestManager::IsSpatializationZone(const FVector& _Point) const {
  // A location that resolves to no point counts as not being a zone.
  const AGloamSentinelPoint* Point = FindSentinelPoint(_Point);
  return Point && (Point->mSentinelFlags & AGloamSentinelPoint::SENTINEL_Zone) != 0;
}

void AGloamAutoTestManager::DoSentinel_GloamAISpatializationAtSpecificLocation(
    const FVector& _SpatializationPoint, const FVector& _Location, const FRotator& _Rotation,
    const FString& _LocationTag, INT _SampleIndex, FName /*_Unused*/) {
  const FTestStatsLocation Location = MakeLocation(_Location, _Rotation, _LocationTag);
  Location.AddIndexStat(_SampleIndex);
  // Two positions are in play: the spatialization point is the map key for the zone test, while
  // the stats are filed under _Location.
  if (IsSpatializationZone(_SpatializationPoint)) Location.SendLocationIsZone();
}

void AGloamAutoTestManager::DoSentinel_GloamAtSpecificLocation(const FVector& _Location, const FRotator& _Rotation,
                                                               const FString& _LocationTag, INT /*_Unused*/) {
  TMap<FString, INT> CountsByLevel;
  TArray<FString> Levels;
  if (GTestStatsEngine) GTestStatsEngine->GetLoadedStreamingLevels(Levels);
  // FindRef gives 0 for a level not yet counted, so the names A, B, A end as A=2 and B=1. Without
  // a stats engine an empty map is passed on.
  for (const FString& Level : Levels) CountsByLevel.Set(Level, CountsByLevel.FindRef(Level) + 1);
  MakeLocation(_Location, _Rotation, _LocationTag).AddStreamingLevelStats(CountsByLevel);
}

void AGloamAutoTestManager::DoSentinel_GloamAtSpecificLocationRotation(const FVector& _Location,
                                                                       const FRotator& _Rotation,
                                                                       const FString& _LocationTag, INT /*_Unused*/) {
  TArray<FTestStatsTextureGroup> Groups;
  if (!GTestStatsEngine || !GTestStatsEngine->GetTextureGroupStats(Groups)) return;
  const FTestStatsLocation Location = MakeLocation(_Location, _Rotation, _LocationTag);
  DOUBLE TotalBytes = 0.0;
  DWORD TotalCount = 0;
  for (const FTestStatsTextureGroup& Group : Groups) {
    // Bytes become units of 1048576, so 3145728 bytes are sent as 3.0.
    Location.AddTextureMemoryStats(Group.Name, (FLOAT)((DOUBLE)Group.Bytes * (1.0 / 1048576.0)), Group.Count);
    // A group with a count of zero is still sent with its own size, but its bytes stay out of the
    // total. The sum is kept in DOUBLE and narrowed once at the end, which avoids adding up
    // rounding errors.
    if (Group.Count) TotalBytes += (DOUBLE)Group.Bytes;
    TotalCount += Group.Count;
  }
  Location.AddTextureMemoryStats(TEXT("Total"), (FLOAT)(TotalBytes * (1.0 / 1048576.0)), TotalCount);
}
