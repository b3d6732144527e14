// The game's per-level info on level-streaming volumes, kept in step with the levels the volume
// controls while designers edit either list.
#include "UnLevel.h"
#include "UnObjPackage.h"
#include "UnClassBuilder.h"
#include "UnProp.h"
#include "UnStreaming.h"
#include "UnVolume.h"
#include "ZazeRevisitLevelStreamingVolume.h"

namespace {

INT FindInfoEntry(const TArray<FStreamingLevelInfoEntry>& _Info, FName _PackageName) {
  for (INT i = 0; i < _Info.Num(); ++i) {
    if (_Info[i].mPackageName == _PackageName) return i;
  }
  return INDEX_NONE;
}

UBOOL HasLevelOfPackage(const TArray<ULevelStreaming*>& _Levels, FName _PackageName) {
  for (const ULevelStreaming* Level : _Levels) {
    if (Level && Level->PackageName == _PackageName) return TRUE;
  }
  return FALSE;
}

}  // namespace

void ALevelStreamingVolume::SyncStreamingLevelInfo() {
  for (ULevelStreaming* Level : StreamingLevels) {
    if (!Level || FindInfoEntry(StreamingLevelInfo, Level->PackageName) != INDEX_NONE) continue;
    FStreamingLevelInfoEntry& Entry = StreamingLevelInfo(StreamingLevelInfo.Add());
    Entry.mPackageName = Level->PackageName;
    Entry.mSetting = 6;
    Entry.mLabel = Level->PackageName.ToString() + TEXT(" Unknown Level");
    if (Level->LoadedLevel) {
      if (UPackage* Package = Level->LoadedLevel->GetOutermost()) Entry.mLabel = Package->GetName();
    }
  }

  for (INT i = StreamingLevelInfo.Num() - 1; i >= 0; --i) {
    if (!HasLevelOfPackage(StreamingLevels, StreamingLevelInfo[i].mPackageName)) StreamingLevelInfo.Remove(i);
  }

  // The levels in the order of their entries, built in one pass: swapping into place never ends
  // when two levels share a package (both want the one entry's place). A level whose package is
  // already placed, and an empty slot, follow the ordered ones in the order they had.
  TArray<ULevelStreaming*> Ordered;
  TArray<UBOOL> bPlaced;
  bPlaced.AddZeroed(StreamingLevels.Num());
  for (INT InfoIndex = 0; InfoIndex < StreamingLevelInfo.Num(); ++InfoIndex) {
    const FName PackageName = StreamingLevelInfo[InfoIndex].mPackageName;
    if (FindInfoEntry(StreamingLevelInfo, PackageName) != InfoIndex) continue;
    for (INT LevelIndex = 0; LevelIndex < StreamingLevels.Num(); ++LevelIndex) {
      ULevelStreaming* Level = StreamingLevels[LevelIndex];
      if (!bPlaced[LevelIndex] && Level && Level->PackageName == PackageName) {
        Ordered.AddItem(Level);
        bPlaced[LevelIndex] = TRUE;
        break;
      }
    }
  }
  for (INT LevelIndex = 0; LevelIndex < StreamingLevels.Num(); ++LevelIndex) {
    if (!bPlaced[LevelIndex]) Ordered.AddItem(StreamingLevels[LevelIndex]);
  }
  StreamingLevels = Ordered;
}

void ALevelStreamingVolume::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  if (const UProperty* Property = PropertyChangedEvent.Property) {
    const FName Name = Property->GetFName();
    if (Name == FName(TEXT("StreamingLevelInfo")) || Name == FName(TEXT("StreamingLevels"))) SyncStreamingLevelInfo();
  }
  if (BrushComponent) BrushComponent->RefreshCachedShape();
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

void ALevelStreamingVolume::PostEditImport() {
  SyncStreamingLevelInfo();
  Super::PostEditImport();
}

IMPLEMENT_CLASS(AZazeRevisitLevelStreamingVolume) { PROPERTY(mRevisitValue, CPF_Edit); }
