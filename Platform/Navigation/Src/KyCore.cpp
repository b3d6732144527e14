/*
 * Holds basic helpers: distance and angle maths, tagged heap blocks, reports that can be muted and
 * counted, and a registry of classes by kind and name. Memory comes from the bridge when one is
 * set, else from malloc, and a tag in front of each block tells Free which of the two made it.
 * Mutes belong to the calling thread, while the report count and the registry are shared by the
 * whole process. A class has to be registered before it can be found or created by name.
 */
#include "KyCore.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "KyEngine.h"

namespace Ky {

// Projects the point on the segment's line and clamps the fraction to 0..1, so a point beyond an
// end is measured to that end. With A (0,0,0), B (10,0,0) and Point (13,4,0), T is 1.3, clamped to
// 1, and the distance is 5. A segment without length is answered first, as it would divide by
// zero.
float DistancePointSegment(const Vec3& Point, const Vec3& A, const Vec3& B) {
  const Vec3 Segment = B - A;
  const float LengthSquared = Segment.SizeSquared();
  if (LengthSquared <= 0.f) return (Point - A).Size();
  const float T = std::clamp((Point - A).Dot(Segment) / LengthSquared, 0.f, 1.f);
  return (Point - (A + Segment * T)).Size();
}

// Yaw is 0 along X and grows towards Y, pitch is positive upwards: a front of (0,1,0) gives yaw
// 90. AnglesToFront turns the angles back into a unit vector.
Vec3 FrontToAngles(const Vec3& Front) {
  constexpr float Degrees = 57.295779513f;
  const float Yaw = std::atan2(Front.Y, Front.X) * Degrees;
  const float Pitch = std::atan2(Front.Z, Front.Size2D()) * Degrees;
  // atan2 answers [-180, 180]: -180 is the same heading as 180.
  return Vec3(0.f, Pitch, Yaw <= -180.f ? 180.f : Yaw);
}

Vec3 AnglesToFront(const Vec3& Angles) {
  constexpr float Radians = 0.017453292f;
  const float Pitch = Angles.Y * Radians, Yaw = Angles.Z * Radians;
  return Vec3(std::cos(Pitch) * std::cos(Yaw), std::cos(Pitch) * std::sin(Yaw), std::sin(Pitch));
}

// -- Allocation ----------------------------------------------------------------------------------
namespace {
// Each block starts with a header telling whether the bridge made it, so that a block outliving the
// bridge (or made before it) still goes back where it came from.
constexpr std::size_t HeaderSize = 16;
constexpr std::uint32_t FromBridge = 0x4B594252u;
constexpr std::uint32_t FromMalloc = 0x4B594D41u;
}  // namespace

// Asks for 16 bytes more than Size and answers the address just behind them; Free steps back by
// the same 16 to reach the tag. Answers null when the block cannot be had.
void* Allocate(std::size_t Size) {
  MemoryBridge* Bridge = GetMemoryBridge();
  unsigned char* Raw = static_cast<unsigned char*>(Bridge ? Bridge->Allocate(Size + HeaderSize) : std::malloc(Size + HeaderSize));
  if (!Raw) return nullptr;
  const std::uint32_t Tag = Bridge ? FromBridge : FromMalloc;
  std::memcpy(Raw, &Tag, sizeof(Tag));
  return Raw + HeaderSize;
}

void Free(void* Block) {
  if (!Block) return;
  unsigned char* Raw = static_cast<unsigned char*>(Block) - HeaderSize;
  std::uint32_t Tag = 0;
  std::memcpy(&Tag, Raw, sizeof(Tag));
  MemoryBridge* Bridge = GetMemoryBridge();
  if (Tag == FromBridge && Bridge) Bridge->Free(Raw);
  // A bridge block whose bridge has gone leaks rather than reaching the wrong allocator.
  else if (Tag == FromMalloc) std::free(Raw);
}

// -- Reports -------------------------------------------------------------------------------------
namespace {
struct MuteEntry {
  int Value;
  int Count;
};
// Mutes are counted: a number muted twice needs two unmutes on the same thread before it is
// reported again. Unmuting a value that is not in the list does nothing.
thread_local std::vector<MuteEntry> MutedNumbers;
thread_local std::vector<MuteEntry> MutedSeverities;
std::atomic<int> ReportCount{0};

void Mute(std::vector<MuteEntry>& List, int Value) {
  for (MuteEntry& Entry : List) {
    if (Entry.Value == Value) {
      ++Entry.Count;
      return;
    }
  }
  List.push_back({Value, 1});
}
void Unmute(std::vector<MuteEntry>& List, int Value) {
  for (std::size_t Index = 0; Index < List.size(); ++Index) {
    if (List[Index].Value == Value && --List[Index].Count <= 0) {
      List.erase(List.begin() + std::ptrdiff_t(Index));
      return;
    }
  }
}
bool Contains(const std::vector<MuteEntry>& List, int Value) {
  return std::any_of(List.begin(), List.end(), [Value](const MuteEntry& Entry) { return Entry.Value == Value; });
}
}  // namespace

namespace ReportMute {
void MuteNumber(int Number) { Mute(MutedNumbers, Number); }
void UnmuteNumber(int Number) { Unmute(MutedNumbers, Number); }
void MuteSeverity(int Severity) { Mute(MutedSeverities, Severity); }
void UnmuteSeverity(int Severity) { Unmute(MutedSeverities, Severity); }
bool IsMuted(int Severity, int Number) { return Contains(MutedNumbers, Number) || Contains(MutedSeverities, Severity); }
}  // namespace ReportMute

void Report(int Severity, int Number, const char* File, int Line, const char* Function, const char* Message) {
  if (ReportMute::IsMuted(Severity, Number)) return;
  // A muted report never gets here and is not counted; one made while no sink is set still is.
  ++ReportCount;
  if (LogSink* Sink = GetLogSink()) Sink->Report(File, Line, Function, Message, Severity, Number);
}

int GetReportCount() { return ReportCount.load(); }

// -- Class registry ------------------------------------------------------------------------------
bool ClassInfo::IsA(const ClassInfo* Other) const {
  for (const ClassInfo* Class = this; Class; Class = Class->Base) {
    if (Class == Other) return true;
  }
  return false;
}

namespace {
struct Registry {
  std::mutex Lock;
  // Entries never move: the registry hands out pointers to them.
  std::vector<ClassInfo*> Classes;
  ~Registry() {
    for (ClassInfo* Class : Classes) delete Class;
  }
};
Registry& GetRegistry() {
  static Registry Instance;
  return Instance;
}
const ClassInfo* FindLocked(Registry& Reg, ClassKind Kind, const char* Name) {
  for (const ClassInfo* Class : Reg.Classes) {
    if (Class->Kind == Kind && Class->Name == Name) return Class;
  }
  return nullptr;
}
}  // namespace

namespace ClassRegistry {
// The first registration of a kind and name stands: a later one gets the existing entry back, and
// its Factory and Base are ignored. Looking up and adding happen under one lock, so two threads
// cannot both add the same name.
const ClassInfo* Register(ClassKind Kind, const char* Name, ObjectFactory Factory, const ClassInfo* Base) {
  if (!Name || !*Name) return nullptr;
  Registry& Reg = GetRegistry();
  std::lock_guard<std::mutex> Guard(Reg.Lock);
  if (const ClassInfo* Existing = FindLocked(Reg, Kind, Name)) return Existing;
  ClassInfo* Class = new ClassInfo;
  Class->Kind = Kind;
  Class->Name = Name;
  Class->Factory = Factory;
  Class->Base = Base;
  Reg.Classes.push_back(Class);
  return Class;
}

const ClassInfo* Find(ClassKind Kind, const char* Name) {
  if (!Name) return nullptr;
  Registry& Reg = GetRegistry();
  std::lock_guard<std::mutex> Guard(Reg.Lock);
  return FindLocked(Reg, Kind, Name);
}

Object* Create(ClassKind Kind, const char* Name) {
  const ClassInfo* Class = Find(Kind, Name);
  return Class && Class->Factory ? Class->Factory() : nullptr;
}

std::vector<const ClassInfo*> GetClasses(ClassKind Kind) {
  Registry& Reg = GetRegistry();
  std::lock_guard<std::mutex> Guard(Reg.Lock);
  std::vector<const ClassInfo*> Out;
  for (const ClassInfo* Class : Reg.Classes) {
    if (Class->Kind == Kind) Out.push_back(Class);
  }
  return Out;
}
}  // namespace ClassRegistry

// Two nulls are equal, a null and a string are not. The last comparison tells a prefix from the
// whole: "Door" against "Doors" leaves the loop with a zero facing an s.
bool NamesEqual(const char* A, const char* B) {
  if (!A || !B) return A == B;
  for (; *A && *B; ++A, ++B) {
    if (std::tolower(static_cast<unsigned char>(*A)) != std::tolower(static_cast<unsigned char>(*B))) return false;
  }
  return *A == *B;
}

}  // namespace Ky
