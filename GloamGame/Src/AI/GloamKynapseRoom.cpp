#include "GloamKynapseRoom.h"

#include "GloamGameInfo.h"
#include "GloamInvestigationGraph.h"
#include "GloamPawn.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"

#include <map>

IMPLEMENT_CLASS(AGloamKynapseRoom) {
  PROPERTY_INT(mRoomId, CPF_Edit);
  PROPERTY(mLinkedObjects, CPF_Edit);
  PROPERTY(mRoomType, CPF_Edit);
  PROPERTY(mExtent, CPF_Edit);
  PROPERTY(mActors, CPF_Transient);
  PROPERTY(mLoudFactor, CPF_Edit);
  PROPERTY(mQuietFactor, CPF_Edit);
  PROPERTY_INT(mRoomFlags, CPF_Edit);
  PROPERTY_BOOL(mIsAlerted, CPF_Transient);
  PROPERTY(mRestriction, CPF_Edit);
  PROPERTY(mCountValue, CPF_Edit);
  PROPERTY(mCategory, CPF_Edit);
  PROPERTY(mInvestigationGraph, CPF_Transient);
}

IMPLEMENT_CLASS(AGloamKynapseRoomDelimiter) {}
IMPLEMENT_CLASS(AGloamKynapseRoomDelimiterOOB) {}
IMPLEMENT_CLASS(AGloamKynapseRoomDelimiterOOT) {}

IMPLEMENT_CLASS(UGloamRoomSystem) {
  PROPERTY(mLoudThreshold, CPF_Edit);
  PROPERTY(mOverrideObject, CPF_Transient);
}

void UGloamRoomSystem::GatherRoomActorsOfClass(INT _RoomId, UClass* _Class, const FVector& _Center, FLOAT _Radius,
                                               TArray<FGloamGatheredActor>& _OutActors) const {
  if (_Radius <= 0.f) return;
  VisitRoomActorsOfClass(_RoomId, _Class, _Center, _Radius, [&](AActor* _Actor, FLOAT _DistanceSquared) {
    const FLOAT Distance = appSqrt(_DistanceSquared);
    _OutActors.AddItem({_Actor, Distance, 1.f - Distance / _Radius});
    return FALSE;
  });
}

UGloamRoomSystem* GetRoomSystemFromPawn(const APawn* /*_Pawn*/) {
  return GCurrentGameInfo ? GCurrentGameInfo->RoomSystem : nullptr;
}

void AGloamKynapseRoom::AddActor(AActor* _Actor) {
  if (_Actor) mActors.AddUniqueItem(_Actor);
}

void AGloamKynapseRoom::RemoveActor(AActor* _Actor, INT /*_Flag*/) { mActors.RemoveItem(_Actor); }

void AGloamKynapseRoom::PostBeginPlay() {
  Super::PostBeginPlay();
  if (GCurrentGameInfo && GCurrentGameInfo->RoomSystem) GCurrentGameInfo->RoomSystem->AddPendingRoomActors();
}

void UGloamRoomSystem::AddPendingRoomActors() {
  for (INT i = mPendingRoomActors.Num() - 1; i >= 0; --i) {
    AGloamKynapseRoom* Room = GetRoomByID(mPendingRoomActors[i].RoomId);
    if (!Room) continue;
    Room->AddActor(mPendingRoomActors[i].Actor);
    mPendingRoomActors.Remove(i);
  }
}

void AddActorToRoom(UGloamRoomSystem* _Rooms, AActor* _Actor, INT _RoomId) {
  if (!_Rooms || !_Actor || _RoomId == -1) return;
  if (AGloamKynapseRoom* Room = GetRoomByID(_RoomId)) {
    Room->AddActor(_Actor);
    return;
  }
  for (const UGloamRoomSystem::FPendingRoomActor& Pending : _Rooms->mPendingRoomActors) {
    if (Pending.Actor == _Actor && Pending.RoomId == _RoomId) return;
  }
  _Rooms->mPendingRoomActors.AddItem({_Actor, _RoomId});
}

void RemoveActorFromRoom(UGloamRoomSystem* _Rooms, AActor* _Actor, INT _RoomId, INT _Flag) {
  if (!_Rooms || !_Actor || _RoomId == -1) return;
  if (AGloamKynapseRoom* Room = GetRoomByID(_RoomId)) Room->RemoveActor(_Actor, _Flag);
  for (INT i = _Rooms->mPendingRoomActors.Num() - 1; i >= 0; --i) {
    if (_Rooms->mPendingRoomActors[i].Actor == _Actor) _Rooms->mPendingRoomActors.Remove(i);
  }
}

void AGloamKynapseRoom::GetActorsOfClass(UClass* _Class, TArray<AActor*>& _OutActors) const {
  if (!_Class) return;
  for (AActor* Actor : mActors) {
    if (Actor && !Actor->IsPendingKillActor() && Actor->IsA(_Class)) _OutActors.AddItem(Actor);
  }
}

UInvestigationGraph* AGloamKynapseRoom::GetInvestigationGraph() {
  if (!mInvestigationGraph) mInvestigationGraph = ConstructObject<UInvestigationGraph>(this);
  mInvestigationGraph->Refresh(this);
  return mInvestigationGraph;
}

UBOOL AGloamKynapseRoom::Contains(const FVector& _Location) const {
  const FVector Offset = _Location - Location;
  return Abs(Offset.X) <= mExtent.X && Abs(Offset.Y) <= mExtent.Y && Abs(Offset.Z) <= mExtent.Z;
}

AGloamKynapseRoom* GetRoomByID(INT _RoomId) {
  if (!GWorld || _RoomId < 0) return nullptr;
  for (FActorIterator It(GWorld); It; ++It) {
    AGloamKynapseRoom* Room = Cast<AGloamKynapseRoom>(*It);
    if (Room && !Room->IsPendingKillActor() && (INT)Room->mRoomId == _RoomId) return Room;
  }
  return nullptr;
}

INT GetRoomIDAtLocation(const FVector& _Location, UBOOL& _bOutFound, FVector& _OutLocation) {
  _bOutFound = FALSE;
  _OutLocation = _Location;
  if (!GWorld) return -1;
  for (FActorIterator It(GWorld); It; ++It) {
    const AGloamKynapseRoom* Room = Cast<AGloamKynapseRoom>(*It);
    if (!Room || Room->IsPendingKillActor() || !Room->Contains(_Location)) continue;
    _bOutFound = TRUE;
    return (INT)Room->mRoomId;
  }
  return -1;
}

void GetActorsOfSourceRoom(const AActor* _Source, TArray<AActor*>& _OutActors) {
  if (!_Source) return;
  INT RoomId = -1;
  if (const auto* Pawn = Cast<AGloamPawn>(const_cast<AActor*>(_Source))) RoomId = Pawn->GetCurrentRoomId();
  if (RoomId < 0) {
    UBOOL bFound = FALSE;
    FVector Looked;
    RoomId = GetRoomIDAtLocation(_Source->Location, bFound, Looked);
  }
  if (const AGloamKynapseRoom* Room = GetRoomByID(RoomId)) _OutActors.Append(Room->mActors);
}

void GetActorsOfSourceRooms(const AActor* _Source, TArray<AActor*>& _OutActors) {
  if (!_Source || !GWorld) return;
  for (FActorIterator It(GWorld); It; ++It) {
    const AGloamKynapseRoom* Room = Cast<AGloamKynapseRoom>(*It);
    if (!Room || Room->IsPendingKillActor()) continue;
    if (!Room->mActors.ContainsItem(const_cast<AActor*>(_Source)) && !Room->Contains(_Source->Location)) continue;
    for (AActor* Actor : Room->mActors) _OutActors.AddUniqueItem(Actor);
  }
}

namespace {
std::map<INT, FString>& AreaNames() {
  static std::map<INT, FString> Names;
  return Names;
}
std::map<INT, FString>& SubAreaNames() {
  static std::map<INT, FString> Names;
  return Names;
}
FString Lookup(const std::map<INT, FString>& _Names, INT _Key) {
  const auto Found = _Names.find(_Key);
  return Found != _Names.end() ? Found->second : FString();
}
}  // namespace

FString GetNavRoomAreaName(DWORD _RoomId) { return Lookup(AreaNames(), (INT)(_RoomId >> 24)); }
FString GetNavRoomSubAreaName(DWORD _RoomId) { return Lookup(SubAreaNames(), (INT)(_RoomId >> 16)); }
void SetNavRoomAreaName(BYTE _Area, const FString& _Name) { AreaNames()[_Area] = _Name; }
void SetNavRoomSubAreaName(BYTE _Area, BYTE _SubArea, const FString& _Name) {
  SubAreaNames()[(_Area << 8) | _SubArea] = _Name;
}
void ClearNavRoomNames() {
  AreaNames().clear();
  SubAreaNames().clear();
}

FGloamRoomIDParts SplitRoomID(INT _RoomId) {
  const DWORD Id = (DWORD)_RoomId;
  FGloamRoomIDParts Parts;
  for (INT i = 0; i < 4; ++i) Parts.Bytes[i] = (BYTE)(Id >> (24 - 8 * i));
  return Parts;
}

void GetRoomsOfGroup(const UGloamRoomSystem* _Rooms, BYTE _Group, TArray<FGloamRoomEntry>& _OutRooms) {
  if (!_Rooms || !GWorld) return;
  for (FActorIterator It(GWorld); It; ++It) {
    AGloamKynapseRoom* Room = Cast<AGloamKynapseRoom>(*It);
    if (!Room || Room->IsPendingKillActor() || SplitRoomID((INT)Room->mRoomId).GetGroup() != _Group) continue;
    _OutRooms.AddItem({Room, (INT)Room->mRoomId});
  }
}
