// FURL: where the engine travels to. A local URL is a map name with options and a portal:
//
//   GloamTestMap#Entrance?Game=GloamGame.GloamGameInfo?QUIET?Name=Player
//
// A remote one names a protocol and a host first ("gloam://10.0.0.2:7777/GloamTestMap?Name=P").
// Options are "Key=Value" or a bare "Key"; keys compare without regard to case.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"

// How a URL read from text takes the fields it leaves out from the URL it is read against.
enum ETravelType {
  // Nothing: only the defaults.
  TRAVEL_Absolute = 0,
  // Protocol, host, port and options of the base; its map when the text names none.
  TRAVEL_Partial = 1,
  // As partial, and the base's portal when the text names none.
  TRAVEL_Relative = 2,
};

// The defaults of the section "URL" of the engine configuration.
struct FUrlConfig {
  FString DefaultProtocol = TEXT("gloam");
  FString DefaultName = TEXT("Player");
  // The map of a URL that names none, and the map the game starts with.
  FString DefaultMap = TEXT("GloamTestMap");
  FString DefaultLocalMap = TEXT("GloamTestMap");
  FString DefaultHost;
  FString DefaultPortal;
  FString DefaultMapExt = TEXT("content");
  FString DefaultSaveExt = TEXT("sav");
  INT DefaultPort = 7777;

  // Reads the keys Protocol, Name, Map, LocalMap, Host, Portal, MapExt, SaveExt and Port; a key that
  // is missing keeps its value.
  void Init();
  void Reset() { *this = FUrlConfig(); }
};

struct FURL {
  FString Protocol;
  FString Host;
  INT Port = 0;
  FString Map;
  // Options without their '?', in the order given.
  TArray<FString> Op;
  FString Portal;
  // FALSE when the text was malformed: a map that is no valid package name, a bad port, blanks or
  // quotes inside a part.
  UBOOL Valid = TRUE;

  static FUrlConfig UrlConfig;
  // Start-up: reads UrlConfig from the engine configuration.
  static void StaticInit();

  // The default URL, on Filename when given (a map name, no options).
  explicit FURL(const TCHAR* Filename = nullptr);
  // Reads TextURL; the fields it leaves out come from Base by Type (Base may be null).
  FURL(const FURL* Base, const TCHAR* TextURL, ETravelType Type);

  // TRUE when the text can stand as a map name or an option's value in a travel command: nothing
  // that would start another option or a portal ('?', '#'), quotes, blanks or control characters.
  static UBOOL IsSafeURLValue(const TCHAR* Text);

  // A URL of this machine (no host).
  UBOOL IsInternal() const { return Protocol == UrlConfig.DefaultProtocol; }
  UBOOL IsLocalInternal() const { return IsInternal() && Host.IsEmpty(); }

  // Whether an option has the key (Test may carry its '=' or not): "QUIET", "Game".
  UBOOL HasOption(const TCHAR* Test) const;
  // The value of the first option with the key (Match with or without its '=': "Game="), or
  // Default when there is none or it has no value. The pointer lives as long as the option.
  const TCHAR* GetOption(const TCHAR* Match, const TCHAR* Default) const;
  // "Key=Value" or "Key": replaces the option of the same key, else is added last. A leading '?'
  // is dropped; an empty option adds nothing.
  void AddOption(const TCHAR* Str);
  // Removes every option of the key; TRUE when there was one.
  UBOOL RemoveOption(const TCHAR* Key);
  // Each "Key=Value" line of a configuration section becomes an option.
  void LoadURLConfig(const TCHAR* Section, const TCHAR* Filename);

  // The URL as text: the protocol and host only for a remote URL (or with FullyQualified), then
  // the map, "#portal" and the options.
  FString String(UBOOL FullyQualified = FALSE) const;

  // Same place: protocol, host, port, map and portal (without regard to case); options are not
  // compared.
  UBOOL operator==(const FURL& Other) const;
};
