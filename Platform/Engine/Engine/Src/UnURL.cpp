// FURL: reading, options and writing.
#include "UnURL.h"

#include "UnCString.h"
#include "UnConfig.h"
#include "UnObject.h"

FUrlConfig FURL::UrlConfig;

// A key missing from the configuration keeps the default already set, and so does a port outside 1
// to 65535. URLs copy these values when they are built, so existing ones do not change.
void FUrlConfig::Init() {
  if (!GConfig) return;
  const TCHAR* Section = TEXT("URL");
  auto ReadString = [&](const TCHAR* Key, FString& Value) {
    FString Read;
    if (GConfig->GetString(Section, Key, Read, GEngineIni)) Value = Read;
  };
  ReadString(TEXT("Protocol"), DefaultProtocol);
  ReadString(TEXT("Name"), DefaultName);
  ReadString(TEXT("Map"), DefaultMap);
  ReadString(TEXT("LocalMap"), DefaultLocalMap);
  ReadString(TEXT("Host"), DefaultHost);
  ReadString(TEXT("Portal"), DefaultPortal);
  ReadString(TEXT("MapExt"), DefaultMapExt);
  ReadString(TEXT("SaveExt"), DefaultSaveExt);
  INT Port = DefaultPort;
  if (GConfig->GetInt(Section, TEXT("Port"), Port, GEngineIni) && Port > 0 && Port < 65536) DefaultPort = Port;
}

void FURL::StaticInit() { UrlConfig.Init(); }

namespace {

// The key of an option: the text before its '='.
FString OptionKey(const FString& Option) {
  const INT Equals = Option.InStr(TEXT("="));
  return Equals == INDEX_NONE ? Option : Option.Left(Equals);
}

// Lets callers write a key as "Name", "?Name" or "Name="; each gives "Name".
FString MatchKey(const TCHAR* Match) {
  FString Key(Match ? Match : TEXT(""));
  if (Key.StartsWith(TEXT("?"))) Key = Key.Mid(1);
  if (Key.EndsWith(TEXT("="))) Key = Key.LeftChop(1);
  return Key;
}

UBOOL HasBlankOrQuote(const FString& Text) {
  for (INT i = 0; i < Text.Len(); ++i) {
    const TCHAR C = Text[i];
    // The cast matters where characters are signed: one above 0x7F would be negative and pass for
    // a control character.
    if (C == ' ' || C == '\t' || C == '"' || (BYTE)C < 0x20) return TRUE;
  }
  return FALSE;
}

}  // namespace

FURL::FURL(const TCHAR* Filename)
    : Protocol(UrlConfig.DefaultProtocol),
      Host(UrlConfig.DefaultHost),
      Port(UrlConfig.DefaultPort),
      Map(Filename ? FString(Filename) : UrlConfig.DefaultMap),
      Portal(UrlConfig.DefaultPortal) {}

FURL::FURL(const FURL* Base, const TCHAR* TextURL, ETravelType Type)
    : Protocol(UrlConfig.DefaultProtocol), Host(UrlConfig.DefaultHost), Port(UrlConfig.DefaultPort),
      Portal(UrlConfig.DefaultPortal) {
  // An absolute URL, or one without a base, starts from the defaults. The other travel types take
  // over the base's options as well as its host, and only a relative one keeps the portal.
  if (Type != TRAVEL_Absolute && Base) {
    Protocol = Base->Protocol;
    Host = Base->Host;
    Port = Base->Port;
    Op = Base->Op;
    if (Type == TRAVEL_Relative) Portal = Base->Portal;
  }

  FString Text(TextURL ? TextURL : TEXT(""));
  Text = Text.Trim().TrimTrailing();

  // Options: everything after the first '?'.
  FString Main = Text;
  const INT Question = Text.InStr(TEXT("?"));
  if (Question != INDEX_NONE) {
    Main = Text.Left(Question);
    FString Rest = Text.Mid(Question + 1);
    while (!Rest.IsEmpty()) {
      const INT Next = Rest.InStr(TEXT("?"));
      const FString Option = Next == INDEX_NONE ? Rest : Rest.Left(Next);
      Rest = Next == INDEX_NONE ? FString() : Rest.Mid(Next + 1);
      // A key given in the text replaces the base's option of that key: "a=1" from the base and
      // "?a=2" here leave only "a=2".
      AddOption(*Option);
    }
  }

  // The options are cut off by now, so a '#' inside an option's value is not read as a portal.
  const INT Hash = Main.InStr(TEXT("#"));
  if (Hash != INDEX_NONE) {
    Portal = Main.Mid(Hash + 1);
    Main = Main.Left(Hash);
    if (HasBlankOrQuote(Portal)) Valid = FALSE;
  }

  // "protocol://host:port/map" or "//host:port/map".
  const INT Scheme = Main.InStr(TEXT("://"));
  UBOOL bHasHost = FALSE;
  if (Scheme != INDEX_NONE && Scheme > 0) {
    Protocol = Main.Left(Scheme);
    Main = Main.Mid(Scheme + 3);
    bHasHost = TRUE;
  } else if (Main.StartsWith(TEXT("//"))) {
    Main = Main.Mid(2);
    bHasHost = TRUE;
  }
  if (bHasHost) {
    // For "host:90/Town" the map part becomes "Town", the port 90 and the host "host". Without a
    // slash the whole text is host and port, and the map part is empty.
    const INT Slash = Main.InStr(TEXT("/"));
    FString HostPort = Slash == INDEX_NONE ? Main : Main.Left(Slash);
    Main = Slash == INDEX_NONE ? FString() : Main.Mid(Slash + 1);
    const INT Colon = HostPort.InStr(TEXT(":"));
    if (Colon != INDEX_NONE) {
      const FString PortText = HostPort.Mid(Colon + 1);
      const INT Number = PortText.Atoi();
      // A bad port marks the URL invalid and leaves the earlier port in place; reading goes on.
      if (!PortText.IsNumeric() || Number <= 0 || Number >= 65536) Valid = FALSE;
      else Port = Number;
      HostPort = HostPort.Left(Colon);
    }
    Host = HostPort;
    if (Host.IsEmpty() || HasBlankOrQuote(Host)) Valid = FALSE;
  }

  // A map written with its file extension names the same package.
  const FString Extension = FString(TEXT(".")) + UrlConfig.DefaultMapExt;
  // The length test keeps a name that is nothing but the extension. With the extension "ext",
  // "Town.ext" becomes "Town" and ".ext" stays as it is.
  if (!UrlConfig.DefaultMapExt.IsEmpty() && Main.Len() > Extension.Len() &&
      Main.Right(Extension.Len()).Equals(Extension)) {
    Main = Main.LeftChop(Extension.Len());
  }
  Map = Main;
  if (Map.IsEmpty()) {
    // A text with only options stays on the base's map. The default map is used only when there is
    // no host either, so a URL that names just a host can have an empty map.
    if (Type != TRAVEL_Absolute && Base) Map = Base->Map;
    if (Map.IsEmpty() && Host.IsEmpty()) Map = UrlConfig.DefaultMap;
  }
  // The map is a package name: no paths, so a URL cannot reach outside the content.
  if (!Map.IsEmpty() && (!UObject::IsValidObjectName(*Map) || Map.InStr(TEXT("\\")) != INDEX_NONE)) Valid = FALSE;
}

UBOOL FURL::HasOption(const TCHAR* Test) const {
  const FString Key = MatchKey(Test);
  if (Key.IsEmpty()) return FALSE;
  for (const FString& Option : Op) {
    if (OptionKey(Option).Equals(Key)) return TRUE;
  }
  return FALSE;
}

// The result points into the stored option, so it holds only until the options change. An option
// without '=' is passed over: HasOption finds it, but this returns Default. "Name=" gives an empty
// string.
const TCHAR* FURL::GetOption(const TCHAR* Match, const TCHAR* Default) const {
  const FString Key = MatchKey(Match);
  if (Key.IsEmpty()) return Default;
  for (const FString& Option : Op) {
    const INT Equals = Option.InStr(TEXT("="));
    if (Equals == INDEX_NONE) continue;
    if (Option.Left(Equals).Equals(Key)) return *Option + Equals + 1;
  }
  return Default;
}

// Keeps one option per key: a known key is overwritten in its place, so the order stays. Empty
// text, or text with nothing before its '=', is ignored.
void FURL::AddOption(const TCHAR* Str) {
  FString Option(Str ? Str : TEXT(""));
  while (Option.StartsWith(TEXT("?"))) Option = Option.Mid(1);
  if (Option.IsEmpty()) return;
  const FString Key = OptionKey(Option);
  if (Key.IsEmpty()) return;
  for (FString& Existing : Op) {
    if (OptionKey(Existing).Equals(Key)) {
      Existing = Option;
      return;
    }
  }
  Op.AddItem(Option);
}

UBOOL FURL::RemoveOption(const TCHAR* Key) {
  const FString Match = MatchKey(Key);
  UBOOL bRemoved = FALSE;
  // Goes from the end so that removing an entry does not shift those still to be checked.
  for (INT i = Op.Num() - 1; i >= 0 && !Match.IsEmpty(); --i) {
    if (OptionKey(Op[i]).Equals(Match)) {
      Op.Remove(i);
      bRemoved = TRUE;
    }
  }
  return bRemoved;
}

void FURL::LoadURLConfig(const TCHAR* Section, const TCHAR* Filename) {
  if (!GConfig) return;
  TArray<FString> Lines;
  if (!GConfig->GetSection(Section, Lines, Filename)) return;
  // Lines of the section replace options of the same key that the URL already has.
  for (const FString& Line : Lines) AddOption(*Line);
}

// Writes the parts in the order the constructor reads them; a portal written after the options
// would be read back as part of the last one. The port is left out when it equals the default, so
// reading it back relies on the same default.
FString FURL::String(UBOOL FullyQualified) const {
  FString Result;
  if (FullyQualified || !Host.IsEmpty()) {
    Result += Protocol + TEXT("://") + Host;
    if (Port != UrlConfig.DefaultPort) Result += FString::Printf(":%d", Port);
    Result += TEXT("/");
  }
  Result += Map;
  if (!Portal.IsEmpty()) Result += FString(TEXT("#")) + Portal;
  for (const FString& Option : Op) Result += FString(TEXT("?")) + Option;
  return Result;
}

// Options and validity are not compared, so two URLs that differ only in their options are equal.
UBOOL FURL::operator==(const FURL& Other) const {
  return Protocol.Equals(Other.Protocol) && Host.Equals(Other.Host) && Port == Other.Port && Map.Equals(Other.Map) &&
         Portal.Equals(Other.Portal);
}

// Refuses the characters that would start another option or a portal, and blanks, quotes and
// control characters. Null and empty text pass, and so do '=', ':' and '/'.
UBOOL FURL::IsSafeURLValue(const TCHAR* Text) {
  if (!Text) return TRUE;
  for (const TCHAR* At = Text; *At; ++At) {
    const unsigned char C = (unsigned char)*At;
    if (C < 0x20 || C == 0x7F || C == ' ' || C == '?' || C == '#' || C == '"' || C == '\'') return FALSE;
  }
  return TRUE;
}
