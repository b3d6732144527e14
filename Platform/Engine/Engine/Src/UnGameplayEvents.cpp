/*
 * Turns players, teams and classes into small table indices for logged events and writes those
 * tables as a footer, so that an index can later be matched to a name. The index is the position
 * in its table, so entries are only ever appended, and the footer has to be written after the last
 * index has been handed out. Strings, headers and player positions pass through FArchive in a
 * fixed field order that is the file layout itself. A smoothed frame rate, kept in a global, is
 * logged whenever the poll runs.
 */
#include "UnGameplayEvents.h"

#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnFile.h"
#include "UnPawn.h"
#include "UnReplicationInfo.h"
#include "UnStringConv.h"

#include <string>

IMPLEMENT_STRUCT(FGameplayPlayerInformation, Engine) {
  PROPERTY(ControllerName);
  PROPERTY(PlayerName);
  PROPERTY_BOOL(bIsBot);
}

IMPLEMENT_STRUCT(FGameplayTeamInformation, Engine) {
  PROPERTY(TeamIndex);
  PROPERTY(TeamName);
}

IMPLEMENT_CLASS(UGameplayEventsWriter) {
  PROPERTY(PlayerList, CPF_Transient);
  PROPERTY(TeamList, CPF_Transient);
  PROPERTY(PawnClassArray, CPF_Transient);
  PROPERTY(DamageClassArray, CPF_Transient);
  PROPERTY(ProjectileClassArray, CPF_Transient);
  PROPERTY(PollTimerOwner, CPF_Transient);
  NATIVE(Poll);
}

FLOAT GSmoothedFrameRate = 0.f;

// A running average in which each new frame weighs a tenth: at 60, a frame of 0.05 s (rate 20)
// gives 54 + 2 = 56. The first frame is taken whole, so the value need not climb up from zero. A
// delta of zero or less is ignored, which also avoids the division by zero.
void UpdateSmoothedFrameRate(FLOAT _DeltaSeconds) {
  if (_DeltaSeconds <= 0.f) return;
  const FLOAT Rate = 1.f / _DeltaSeconds;
  GSmoothedFrameRate = GSmoothedFrameRate <= 0.f ? Rate : GSmoothedFrameRate * 0.9f + Rate * 0.1f;
}

void UGameplayEventsWriter::Poll() { LogSystemPollEvents(); }

void UGameplayEventsWriter::LogSystemPollEvents() { LogGameIntEvent(36, appTrunc(GSmoothedFrameRate)); }

FName UGameplayEventsWriter::PollTimerName() {
  static const FName Name(TEXT("Poll"));
  return Name;
}

// -- Serialisers ------------------------------------------------------------------------------------

void SerializeGameStatsString(FArchive& Ar, const FString& Value) {
  // An empty string is a lone zero count, with no terminator behind it.
  if (Value.IsEmpty()) {
    INT Zero = 0;
    Ar << Zero;
    return;
  }
  const std::u16string Units = appToUtf16(Value);
  // The negative sign marks 16-bit units, and the count includes the terminator: "Map" is written
  // as -4 followed by four units.
  INT Count = -((INT)Units.size() + 1);
  Ar << Count;
  for (UNICHAR Unit : Units) Ar.ByteOrderSerialize(&Unit, sizeof(Unit));
  UNICHAR Terminator = 0;
  Ar.ByteOrderSerialize(&Terminator, sizeof(Terminator));
}

// Must agree byte for byte with SerializeGameStatsString: "Map" takes 4 + 2 * 4 = 12 bytes and an
// empty string 4. Units are counted after conversion, so a character outside the 16-bit range
// counts as two.
INT GetGameStatsStringSize(const FString& Value) {
  return Value.IsEmpty() ? 4 : 4 + 2 * ((INT)appToUtf16(Value).size() + 1);
}

namespace {

// Strings read back as the stream writes them (tests and tools read files the writer left).
void LoadGameStatsString(FArchive& Ar, FString& Value) {
  INT Count = 0;
  Ar << Count;
  if (Count == 0 || Ar.IsError()) {
    Value = FString();
    return;
  }
  // Narrow strings are the engine's other form; the stream writes only wide ones.
  const UBOOL bWide = Count < 0;
  const INT Units = bWide ? -Count : Count;
  // A count above 1048576 units marks the archive as failed and yields an empty string before any
  // text is read.
  if (Units > 1 << 20) {
    Ar.SetError();
    Value = FString();
    return;
  }
  std::u16string Text;
  for (INT i = 0; i < Units && !Ar.IsError(); ++i) {
    UNICHAR Unit = 0;
    if (bWide) {
      Ar.ByteOrderSerialize(&Unit, sizeof(Unit));
    } else {
      BYTE Narrow = 0;
      Ar << Narrow;
      Unit = Narrow;
    }
    // Zero units are skipped, which keeps the stored terminator out of the text.
    if (Unit) Text.push_back(Unit);
  }
  Value = appUtf16ToUtf8(Text.c_str(), (INT)Text.size());
}

// Picks the direction from the archive, so one operator can both read and write a record.
void SerializeString(FArchive& Ar, FString& Value) {
  if (Ar.IsLoading()) {
    LoadGameStatsString(Ar, Value);
  } else {
    SerializeGameStatsString(Ar, Value);
  }
}

}  // namespace

// The order of these fields is the layout on disk for reading and writing alike; moving one makes
// files already written unreadable.
FArchive& operator<<(FArchive& Ar, FGameSessionInformation& Info) {
  Ar << Info.AppTitleID << Info.PlatformType;
  SerializeString(Ar, Info.Language);
  SerializeString(Ar, Info.SessionTimestamp);
  Ar << Info.SessionStartTime << Info.SessionEndTime << Info.SessionFlags;
  SerializeString(Ar, Info.SessionId);
  SerializeString(Ar, Info.GameClassName);
  SerializeString(Ar, Info.MapName);
  SerializeString(Ar, Info.MapURL);
  return Ar;
}

FArchive& operator<<(FArchive& Ar, FGameStatsFileHeader& Header) {
  return Ar << Header.EngineVersion << Header.PackageVersion << Header.StreamOffset << Header.FooterOffset
            << Header.TotalStreamSize << Header.FileSize;
}

FArchive& operator<<(FArchive& Ar, FGameEventHeader& Header) {
  return Ar << Header.EventType << Header.EventID << Header.TimeStamp << Header.DataSize;
}

void FGameStatsPlayerData::Write(FArchive& Ar) const {
  WriteWords(Ar);
  WriteLocation(Ar);
}

void FGameStatsPlayerData::WriteWords(FArchive& Ar) const {
  // Two 16-bit values share each word, the first in the upper half: index 3 with yaw 16384 gives
  // 0x00034000. The masks keep a negative value from spilling into its neighbour, so yaw -16384 is
  // stored as 0xC000 and INDEX_NONE as 0xFFFF.
  DWORD IndexAndYaw = ((DWORD)(PlayerIndex & 0xFFFF) << 16) | (DWORD)(Rotation.Yaw & 0xFFFF);
  DWORD PitchAndRoll = ((DWORD)(Rotation.Pitch & 0xFFFF) << 16) | (DWORD)(Rotation.Roll & 0xFFFF);
  Ar << IndexAndYaw << PitchAndRoll;
}

void FGameStatsPlayerData::WriteLocation(FArchive& Ar) const {
  // The archive operator wants a modifiable reference, which a const method cannot give for its
  // own field, so a copy is written.
  FVector Where = Location;
  Ar << Where.X << Where.Y << Where.Z;
}

// -- The writer's tables ----------------------------------------------------------------------------

namespace {

// Returns the existing position or appends the class: A, B, A gives 0, 1, 0. Null gets INDEX_NONE
// and no entry.
INT ResolveClass(TArray<UClass*>& Classes, UClass* Class) {
  if (!Class) return INDEX_NONE;
  const INT Found = Classes.FindItemIndex(Class);
  return Found != INDEX_NONE ? Found : Classes.AddItem(Class);
}

void SerializeClassTable(FArchive& Ar, TArray<UClass*>& Classes) {
  INT Count = Classes.Num();
  Ar << Count;
  for (UClass* Class : Classes) SerializeGameStatsString(Ar, Class ? Class->GetName() : FString());
}

}  // namespace

// Players are told apart by controller name. The player name and bot flag are taken at first sight
// and not refreshed, so a later rename does not reach the footer.
INT UGameplayEventsWriter::ResolvePlayerIndex(AController* Player) {
  if (!Player) return INDEX_NONE;
  const FName Name = Player->GetFName();
  for (INT i = 0; i < PlayerList.Num(); ++i) {
    if (PlayerList(i).ControllerName == Name) return i;
  }
  FGameplayPlayerInformation& Entry = PlayerList(PlayerList.AddZeroed());
  Entry.ControllerName = Name;
  const APlayerReplicationInfo* Info = Player->PlayerReplicationInfo;
  Entry.PlayerName = Info && !Info->PlayerName.IsEmpty() ? Info->PlayerName : Player->GetName();
  // A controller not flagged as a player counts as a bot too, even without replication info.
  Entry.bIsBot = (Info && Info->bBot) || !Player->bIsPlayer;
  return PlayerList.Num() - 1;
}

INT UGameplayEventsWriter::ResolveTeamIndex(ATeamInfo* Team) {
  if (!Team) return INDEX_NONE;
  for (INT i = 0; i < TeamList.Num(); ++i) {
    // The team number is the key, not the object, so another team actor with the same number
    // shares the entry.
    if (TeamList(i).TeamIndex == Team->TeamIndex) return i;
  }
  FGameplayTeamInformation& Entry = TeamList(TeamList.AddZeroed());
  Entry.TeamIndex = Team->TeamIndex;
  Entry.TeamName = Team->TeamName;
  return TeamList.Num() - 1;
}

INT UGameplayEventsWriter::ResolvePawnIndex(UClass* PawnClass) { return ResolveClass(PawnClassArray, PawnClass); }

INT UGameplayEventsWriter::ResolveDamageClassIndex(UClass* DamageClass) {
  return ResolveClass(DamageClassArray, DamageClass);
}

INT UGameplayEventsWriter::ResolveProjectileClassIndex(UClass* ProjectileClass) {
  return ResolveClass(ProjectileClassArray, ProjectileClass);
}

// Each table is preceded by its count, and the tables follow one another without any label, so a
// reader must take them in this order.
void UGameplayEventsWriter::SerializeFooter(FArchive& Ar) {
  INT Players = PlayerList.Num();
  Ar << Players;
  for (FGameplayPlayerInformation& Player : PlayerList) {
    SerializeGameStatsString(Ar, Player.ControllerName.ToString());
    SerializeGameStatsString(Ar, Player.PlayerName);
    INT Bot = Player.bIsBot ? 1 : 0;
    Ar << Bot;
  }
  INT Teams = TeamList.Num();
  Ar << Teams;
  for (FGameplayTeamInformation& Team : TeamList) {
    Ar << Team.TeamIndex;
    SerializeGameStatsString(Ar, Team.TeamName);
  }
  SerializeClassTable(Ar, PawnClassArray);
  SerializeClassTable(Ar, DamageClassArray);
  SerializeClassTable(Ar, ProjectileClassArray);
}

FString UGameplayEventsWriter::GetGameStatsFileName(const FGameSessionInformation& Session) {
  if (Session.SessionTimestamp.IsEmpty()) return FString();
  // Both parts come through the session record: keep them to one plain file name.
  auto Plain = [](const FString& Text) {
    // Each byte outside letters, digits, underscore, hyphen and dot becomes an underscore, so no
    // path separator survives: "../DM Deck" turns into ".._DM_Deck". An empty text, or one of dots
    // alone, becomes "Unknown".
    std::string Out;
    for (const char C : std::string(*Text)) {
      const bool bPlain = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_' ||
                          C == '-' || C == '.';
      Out.push_back(bPlain ? C : '_');
    }
    // No name of dots alone.
    if (Out.find_first_not_of('.') == std::string::npos) Out = "Unknown";
    return Out;
  };
  return FString::Printf(TEXT("%sStats/%s-%s.gamestats"), *appGameDir(), Plain(Session.MapName).c_str(),
                         Plain(Session.SessionTimestamp).c_str());
}

void UGameplayEventsWriter::GetPlayerLocationAndRotation(AController* Player, FVector& OutLocation,
                                                         FRotator& OutRotation) {
  OutLocation = FVector(0, 0, 0);
  OutRotation = FRotator(0, 0, 0);
  if (!Player) return;
  // The pawn's place is preferred; a controller without one, such as a spectator, reports its own.
  const AActor* Where = Player->Pawn ? static_cast<const AActor*>(Player->Pawn) : Player;
  OutLocation = Where->Location;
  // Brings each angle into the signed half-turn range, so 49152 is reported as -16384.
  OutRotation = FRotator(FRotator::NormalizeAxis(Where->Rotation.Pitch), FRotator::NormalizeAxis(Where->Rotation.Yaw),
                         FRotator::NormalizeAxis(Where->Rotation.Roll));
}

FGameStatsPlayerData UGameplayEventsWriter::MakePlayerData(AController* Player) {
  FGameStatsPlayerData Data;
  Data.PlayerIndex = ResolvePlayerIndex(Player);
  GetPlayerLocationAndRotation(Player, Data.Location, Data.Rotation);
  return Data;
}
