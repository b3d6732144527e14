#include "GloamKynapseRoom.h"

#include "UnClassBuilder.h"

#include <map>

IMPLEMENT_CLASS(AGloamKynapseRoom) {
  PROPERTY_INT(mRoomId, CPF_Edit);
  PROPERTY(mLinkedObjects, CPF_Edit);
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
