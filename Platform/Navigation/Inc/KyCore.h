// The navigation kit's base: its vector, result codes, object base, the bridges its user hands it
// (memory, ray casts, log lines), per-thread report muting and the class registry by name. Kit
// space is metres; the kit knows nothing of the engine's units.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Ky {

// Results: 0 or more succeeds; failures are negative.
inline constexpr int Ok = 0;
inline constexpr int ErrorRefused = -1;
inline constexpr int ErrorInvalidArgument = -4;
inline constexpr int ErrorAlreadyBound = -5;
inline constexpr int ErrorMissingData = -5;
// A fixed-size buffer (a flood's queue or record) is full.
inline constexpr int ErrorBufferFull = -7;
inline constexpr int ErrorOutOfMemory = -8;

struct Vec3 {
  float X = 0.f, Y = 0.f, Z = 0.f;
  constexpr Vec3() = default;
  constexpr Vec3(float InX, float InY, float InZ) : X(InX), Y(InY), Z(InZ) {}
  constexpr Vec3 operator+(const Vec3& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
  constexpr Vec3 operator-(const Vec3& V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
  constexpr Vec3 operator*(float S) const { return {X * S, Y * S, Z * S}; }
  constexpr Vec3 operator-() const { return {-X, -Y, -Z}; }
  Vec3& operator+=(const Vec3& V) { X += V.X; Y += V.Y; Z += V.Z; return *this; }
  Vec3& operator-=(const Vec3& V) { X -= V.X; Y -= V.Y; Z -= V.Z; return *this; }
  constexpr bool operator==(const Vec3& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
  constexpr bool operator!=(const Vec3& V) const { return !(*this == V); }
  constexpr float Dot(const Vec3& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
  constexpr float SizeSquared() const { return Dot(*this); }
  constexpr float SizeSquared2D() const { return X * X + Y * Y; }
  float Size() const { return std::sqrt(SizeSquared()); }
  float Size2D() const { return std::sqrt(SizeSquared2D()); }
  // Unit length; a zero vector stays zero.
  Vec3 GetNormalized() const {
    const float Length = Size();
    return Length > 0.f ? *this * (1.f / Length) : *this;
  }
};

// Distance from a point to the segment [A, B] (the projection clamped to the ends; a zero-length
// segment measures to A).
float DistancePointSegment(const Vec3& Point, const Vec3& A, const Vec3& B);
// Orientation angles (degrees) of a front direction: X roll (0), Y pitch, Z yaw in (-180, 180].
Vec3 FrontToAngles(const Vec3& Front);
Vec3 AnglesToFront(const Vec3& Angles);

inline constexpr float LargestFloat = 3.402823466e+38f;

// -- Bridges -------------------------------------------------------------------------------------
// Every allocation of the kit (its objects, the Detour data behind its databases) goes through the
// memory bridge once one is installed.
class MemoryBridge {
public:
  virtual ~MemoryBridge() = default;
  virtual void* Allocate(std::size_t Size) = 0;
  virtual void Free(void* Block) = 0;
  virtual void* Reallocate(void* Block, std::size_t Size) = 0;
  virtual void* AlignedAllocate(std::size_t Alignment, std::size_t Size) = 0;
  virtual void AlignedFree(void* Address) = 0;
};

struct RayCastQuery {
  Vec3 Start, End;
  // Swept tests only: the half-size of the cube swept along the segment.
  float HalfSize = 0.f;
};
struct RayCastResult {
  Vec3 Position, Normal;
};
// Whether segments are clear in the user's world (kit space).
class RayCastBridge {
public:
  virtual ~RayCastBridge() = default;
  virtual bool SegmentTest(const RayCastQuery& Query, RayCastResult& Result) = 0;
  virtual bool SegmentBlocked(const RayCastQuery& Query) = 0;
  virtual bool SweptTest(const RayCastQuery& Query, RayCastResult& Result) = 0;
  virtual bool SweepBlocked(const RayCastQuery& Query) = 0;
};

// The kit's reports: the user formats them and hands the line to Output.
class LogSink {
public:
  virtual ~LogSink() = default;
  virtual void Report(const char* File, int Line, const char* Function, const char* Message, int Severity,
                      int Number) = 0;
  virtual void Output(const char* Line) = 0;
};

// Kit allocation through the bridge (plain malloc without one); a block remembers which it came from.
void* Allocate(std::size_t Size);
void Free(void* Block);

// Severities of reports.
inline constexpr int SeverityError = 1;
inline constexpr int SeverityWarning = 2;
inline constexpr int SeverityInfo = 3;
// Report numbers the user may mute.
inline constexpr int ReportDuplicateBotName = 108166;

// Hands a report to the log sink unless its number or severity is muted on this thread.
void Report(int Severity, int Number, const char* File, int Line, const char* Function, const char* Message);
// Counts reports that reached the sink (tests).
int GetReportCount();

// Muting is per thread and counted: each mute needs its unmute.
namespace ReportMute {
void MuteNumber(int Number);
void UnmuteNumber(int Number);
void MuteSeverity(int Severity);
void UnmuteSeverity(int Severity);
bool IsMuted(int Severity, int Number);
}  // namespace ReportMute

// -- Objects and the class registry --------------------------------------------------------------
enum class ClassKind { BotController, Modifier, Constraint, Traversal, BotComponent, Other };

class Object;
using ObjectFactory = Object* (*)();

struct ClassInfo {
  ClassKind Kind = ClassKind::Other;
  std::string Name;
  ObjectFactory Factory = nullptr;
  const ClassInfo* Base = nullptr;
  bool IsA(const ClassInfo* Other) const;
};

// Kit objects allocate through the memory bridge.
class Object {
public:
  virtual ~Object() = default;
  virtual const ClassInfo* GetClass() const { return nullptr; }
  static void* operator new(std::size_t Size) { return Ky::Allocate(Size); }
  static void operator delete(void* Block) { Ky::Free(Block); }
};

// Classes by kind and name (names compare exactly). Safe to use during static initialisation.
namespace ClassRegistry {
// The entry for (Kind, Name): a second registration of a name keeps the first and returns it.
const ClassInfo* Register(ClassKind Kind, const char* Name, ObjectFactory Factory, const ClassInfo* Base = nullptr);
const ClassInfo* Find(ClassKind Kind, const char* Name);
// A new instance of a registered class; null when unknown or without factory.
Object* Create(ClassKind Kind, const char* Name);
std::vector<const ClassInfo*> GetClasses(ClassKind Kind);
}  // namespace ClassRegistry

// Registers at static initialisation: `static Ky::ClassRegistration Reg(Kind, "Name", &Factory);`.
struct ClassRegistration {
  const ClassInfo* Info;
  ClassRegistration(ClassKind Kind, const char* Name, ObjectFactory Factory, const ClassInfo* Base = nullptr)
      : Info(ClassRegistry::Register(Kind, Name, Factory, Base)) {}
};

// Case-insensitive comparison of names (database names).
bool NamesEqual(const char* A, const char* B);

}  // namespace Ky
