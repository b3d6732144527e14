// What the object system's sources share: the object table and name hash, and the construction in
// progress.
#pragma once

#include "UnClass.h"
#include "UnObject.h"
#include "UnThreading.h"

#include <memory_resource>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// What UObject's constructor takes from the system for the object being made.
struct FObjectInitializer {
  UClass* Class = nullptr;
  UObject* Outer = nullptr;
  FName Name;
  EObjectFlags Flags = RF_NoFlags;
  UObject* Archetype = nullptr;
  // The slot of the object this one replaces in place, else INDEX_NONE.
  INT ReuseIndex = INDEX_NONE;
};

class FObjectSystem {
public:
  static FObjectSystem& Get();

  // The table and the hash by name.
  void AddObject(UObject* Object, INT ReuseIndex);
  void RemoveObject(UObject* Object);
  void HashObject(UObject* Object);
  void UnhashObject(UObject* Object);
  const std::pmr::vector<UObject*>* FindBucket(FName Name) const;

  // UObject's private parts, for the other sources of the system.
  static void SetClass(UObject* Object, UClass* Class) { Object->Class = Class; }
  static void SetOuterAndName(UObject* Object, UObject* NewOuter, FName NewName);
  static UBOOL& MembersRegisteredOf(UClass* Class) { return Class->bMembersRegistered; }

  // Constructs the C++ object of Class with the given identity; Storage, when given, is the
  // storage of a destroyed object of the same class that keeps its slot ReuseIndex.
  static UObject* ConstructRaw(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags, UObject* Archetype,
                               INT ReuseIndex = INDEX_NONE, void* Storage = nullptr);
  // Copies Template's reflected values into Object (references to Template's own sub-objects
  // are left to what Object's constructor made).
  static void InitProperties(UObject* Object, UObject* Template);
  // Makes the class's default object and links the class chain against it.
  static UObject* CreateDefaultObject(UClass* Class);

  std::vector<UObject*> Objects;
  // The nodes of the free slots and of the hash, kept when let go of: objects are made and
  // destroyed during play (a request's objects each walk), and each would allocate a few.
  std::pmr::unsynchronized_pool_resource Nodes;
  // Freed slots, taken lowest first: objects made one after another (a package's, as it loads) then
  // iterate in the order they were made, however the slots were freed before.
  std::pmr::set<INT> Available{&Nodes};
  std::pmr::unordered_map<QWORD, std::pmr::vector<UObject*>> Hash{&Nodes};
  // The collector's working lists, kept from one collection to the next.
  std::vector<UObject*> CollectWork;
  std::vector<UObject*> CollectDoomed;
  TArray<UObject*> CollectReferenced;
  FObjectInitializer* Pending = nullptr;
  UPackage* TransientPackage = nullptr;
  bool bInitialized = false;
  std::vector<std::string> RegisteredPackages;  // lower case
  bool bCollectRequested = false;
  bool bCollectFullPurge = true;
  bool bCollecting = false;

private:
  FObjectSystem() = default;
};

// The object system runs on the game thread (once start-up has named one).
inline void CheckObjectThread() { checkSlow(GGameThreadId == 0 || IsInGameThread()); }

// Reports an object system error to Error (the warning context when null).
void ReportObjectError(FOutputDevice* Error, const TCHAR* Format, ...) GLOAM_PRINTF(2, 3);

// The object name of a native type: the C++ name without its prefix letter (and any scope).
FString NativeObjectName(const TCHAR* CppName, UBOOL bStripPrefix);

// A class gained a field, a super class or an interface: the look-ups' cached misses go.
void NoteClassMembersChanged();
