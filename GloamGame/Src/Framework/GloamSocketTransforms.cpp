/*
 * Reports where a component's sockets are in the world and decides whether FaceFX curve names
 * match configured patterns. Socket matrices relative to the component come from the skeletal
 * mesh's records or the static mesh's sockets, are multiplied by LocalToWorld, and are split into
 * location, rotation and scale. Curve names are tested against two wildcard lists, which are read
 * from the editor ini on first use and kept until they are reset.
 */
#include "GloamSocketTransforms.h"

#include "UnConfig.h"
#include "UnMatrix.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnStringConv.h"

#include <string>
#include <vector>

namespace {

// The scale of an axis is the length of its vector, so (0, 2, 0) gives 2 and a mirrored axis also
// comes out positive. Lengths up to 0.0001 (1e-8 squared) are replaced by 1.
FVector AxisScales(const FMatrix& _M) {
  FLOAT Scales[3];
  for (INT Axis = 0; Axis < 3; ++Axis) {
    const FLOAT SizeSquared = _M.GetAxis(Axis).SizeSquared();
    Scales[Axis] = SizeSquared > 1e-8f ? appSqrt(SizeSquared) : 1.f;
  }
  return FVector(Scales[0], Scales[1], Scales[2]);
}

FMatrix RecordMatrix(const FSocketTransformRecord& _Record) {
  return FScaleRotationTranslationMatrix(_Record.Scale, _Record.Rotation, _Record.Location);
}

// The sockets of the component with their matrices relative to it.
template <class F> void ForEachSocket(const UPrimitiveComponent* _Component, F&& _Visit) {
  // The visitor returns false to stop the walk. Components of other kinds, or without a mesh,
  // yield no sockets.
  if (const USkeletalMeshComponent* Skeletal = Cast<USkeletalMeshComponent>(_Component)) {
    if (!Skeletal->SkeletalMesh) return;
    for (const FSocketTransformRecord& Record : Skeletal->SkeletalMesh->mSocketTransforms) {
      if (!_Visit(Record.SocketName, RecordMatrix(Record))) return;
    }
  } else if (const UStaticMeshComponent* Static = Cast<UStaticMeshComponent>(_Component)) {
    if (!Static->StaticMesh) return;
    for (const UStaticMeshSocket* Socket : Static->StaticMesh->Sockets) {
      FMatrix Relative;
      // Null sockets and those that give no matrix are passed over without ending the walk.
      if (Socket && Socket->GetSocketMatrix(Relative, Static) && !_Visit(Socket->SocketName, Relative)) return;
    }
  }
}

struct FFaceFxList {
  // The key under the FaceFX section that fills Patterns.
  const TCHAR* Key;
  std::vector<std::string> Patterns;
};

FFaceFxList& NextGenOnlyList() {
  static FFaceFxList List{TEXT("NextGenOnlyCurveNames"), {}};
  return List;
}

FFaceFxList& IgnorableList() {
  static FFaceFxList List{TEXT("IgnorableFaceFxCurveNames"), {}};
  return List;
}

UBOOL MatchesList(FFaceFxList& _List, const ANSICHAR* _CurveName) {
  // An empty list stands for one not yet read. If GConfig is not there yet, the list stays empty
  // and a later call tries again.
  if (_List.Patterns.empty() && GConfig) {
    TArray<FString> Values;
    GConfig->GetArray(TEXT("FaceFX"), _List.Key, Values, GEditorIni);
    for (const FString& Value : Values) _List.Patterns.push_back(appToCodePage(Value));
  }
  if (!_CurveName) return FALSE;
  for (const std::string& Pattern : _List.Patterns) {
    if (MatchFaceFxCurvePattern(Pattern.c_str(), _CurveName)) return TRUE;
  }
  return FALSE;
}

}  // namespace

UBOOL GetSocketWorldTransform(FName _SocketName, const UPrimitiveComponent* _Component, FVector& _OutLocation,
                              FRotator& _OutRotation, FVector& _OutScale) {
  // The outputs are written only on success; each FALSE return leaves the caller's values as they
  // were.
  if (_SocketName.IsNone() || !_Component) return FALSE;
  FMatrix Socket;
  UBOOL bFound = FALSE;
  if (const USkeletalMeshComponent* Skeletal = Cast<USkeletalMeshComponent>(_Component)) {
    if (!Skeletal->SkeletalMesh) return FALSE;
    for (const FSocketTransformRecord& Record : Skeletal->SkeletalMesh->mSocketTransforms) {
      if (Record.SocketName == _SocketName) {
        Socket = RecordMatrix(Record);
        bFound = TRUE;
        break;
      }
    }
  } else if (const UStaticMeshComponent* Static = Cast<UStaticMeshComponent>(_Component)) {
    // A static mesh component must be attached to give an answer, a demand not made of skeletal
    // ones.
    if (!Static->StaticMesh || !Static->IsAttached()) return FALSE;
    const UStaticMeshSocket* Found = Static->GetSocketByName(_SocketName);
    bFound = Found && Found->GetSocketMatrix(Socket, Static);
  }
  if (!bFound) return FALSE;
  // The socket's matrix stands on the left, so it applies first and the component's placement
  // second; swapping them would place the socket wrongly.
  const FMatrix World = Socket * _Component->LocalToWorld;
  _OutLocation = World.GetOrigin();
  _OutRotation = World.Rotator();
  _OutScale = AxisScales(World);
  return TRUE;
}

// Adds to _Records without emptying it, so one array can gather the sockets of several components.
void GetAllSocketTransforms(const UPrimitiveComponent* _Component, TArray<FSocketTransformRecord>& _Records) {
  if (!_Component) return;
  ForEachSocket(_Component, [&](FName _Name, const FMatrix& _Relative) {
    const FMatrix World = _Relative * _Component->LocalToWorld;
    FSocketTransformRecord Record;
    Record.SocketName = _Name;
    Record.Location = World.GetOrigin();
    Record.Rotation = World.Rotator();
    Record.Scale = AxisScales(World);
    for (const FSocketTransformRecord& Existing : _Records) {
      // A duplicate has the same name and exactly the same location; rotation and scale are not
      // compared. Returning true skips the record but goes on to the next socket.
      if (Existing.SocketName == Record.SocketName && Existing.Location == Record.Location) return true;
    }
    _Records.AddItem(Record);
    return true;
  });
}

// Case-sensitive match of the whole name, where "?" takes one character and "*" any number, even
// none. For "a*c" and "abcc", the star first takes nothing, then "b"; "c" matches but a character
// is left over, so the star grows to "bc" and the match succeeds. Both strings must be non-null.
UBOOL MatchFaceFxCurvePattern(const ANSICHAR* _Pattern, const ANSICHAR* _Name) {
  // Iterative with one back-track point for the last "*": linear in practice, no recursion.
  const ANSICHAR* StarPattern = nullptr;
  const ANSICHAR* StarName = nullptr;
  while (*_Name) {
    if (*_Pattern == '*') {
      StarPattern = ++_Pattern;
      StarName = _Name;
    } else if (*_Pattern == '?' || *_Pattern == *_Name) {
      ++_Pattern;
      ++_Name;
    } else if (StarPattern) {
      // On a mismatch the last star takes one more character, and matching resumes just behind it.
      _Pattern = StarPattern;
      _Name = ++StarName;
    } else {
      return FALSE;
    }
  }
  while (*_Pattern == '*') ++_Pattern;
  // With the name used up, only stars may remain: "Jaw*" matches "Jaw", but "Jaw?" does not.
  return *_Pattern == 0;
}

UBOOL IsNextGenOnlyFaceFxCurve(const ANSICHAR* _CurveName) { return MatchesList(NextGenOnlyList(), _CurveName); }

UBOOL IsIgnorableFaceFxCurve(const ANSICHAR* _CurveName) { return MatchesList(IgnorableList(), _CurveName); }

// Empties both lists, so the next query reads them again; needed after the ini values change.
void ResetFaceFxCurveLists() {
  NextGenOnlyList().Patterns.clear();
  IgnorableList().Patterns.clear();
}
