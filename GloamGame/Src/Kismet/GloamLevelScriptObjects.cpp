/*
 * Collects the script objects of a class from the levels of the current world. Each is paired with
 * the level's own top sequence, even when the object was found in a nested one.
 */
#include "GloamLevelScriptObjects.h"

#include "UnLevel.h"
#include "UnSequence.h"
#include "UnWorld.h"

void FindLevelScriptObjects(UClass* _Class, UBOOL _bExactClass, TArray<FGloamLevelScriptObject>& _Out) {
  // Emptied before the tests, so without a world or class the caller gets an empty list, not old
  // entries.
  _Out.Empty();
  if (!GWorld || !_Class) return;
  TArray<USequenceObject*> Objects;
  for (ULevel* Level : GWorld->Levels) {
    if (!Level) continue;
    for (USequence* Sequence : Level->GameSequences) {
      if (!Sequence) continue;
      Objects.Reset();
      Sequence->FindSeqObjectsByClass(_Class, Objects, TRUE);
      for (USequenceObject* Object : Objects) {
        if (!Object || (_bExactClass && Object->GetClass() != _Class)) continue;
        FGloamLevelScriptObject& Entry = _Out(_Out.AddZeroed());
        Entry.Object = Object;
        Entry.Sequence = Sequence;
      }
    }
  }
}
