/*
 * Builds debug text from an integer value and a printf format, both shaped by settings read from
 * JSON. ConfigureFromJson reads the settings and works out the range of message IDs.
 * FormatDebugMessage checks the format before snprintf sees it, and returns the colour along with
 * the text.
 */
#include "GloamDebugBroadcastReceiver.h"

#include "Json.h"
#include "UnClassBuilder.h"

#include <cstdio>
#include <cstring>
#include <string>

IMPLEMENT_CLASS(UGloamDebugBroadcastReceiver) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(Format);
  PROPERTY(Time);
  PROPERTY(ID);
  PROPERTY(Color);
  PROPERTY(MaxMessages);
  PROPERTY(LastID);
}

IMPLEMENT_CLASS(UGloamDebugSectionDrawComponent) { CONFIG(Engine); }

// Accepts at most one conversion, which has to take an int: "%d of %%" and plain text pass, while
// "%s", "%ld", "%*d" and "%d %d" fail.
UBOOL IsSingleIntegerFormat(const FString& _Format) {
  const std::string Text = _Format.GetStdString();
  INT Conversions = 0;
  for (size_t At = 0; At < Text.size(); ++At) {
    if (Text[At] != '%') continue;
    ++At;
    // "%%" prints a percent sign and takes no argument, so it isn't counted.
    if (At < Text.size() && Text[At] == '%') continue;
    while (At < Text.size() && std::strchr("-+ #0", Text[At])) ++At;
    while (At < Text.size() && Text[At] >= '0' && Text[At] <= '9') ++At;
    if (At < Text.size() && Text[At] == '.') {
      ++At;
      while (At < Text.size() && Text[At] >= '0' && Text[At] <= '9') ++At;
    }
    // No length modifier, no '*', no conversion but an int's.
    if (At >= Text.size() || !std::strchr("diouxXc", Text[At])) return FALSE;
    if (++Conversions > 1) return FALSE;
  }
  return TRUE;
}

FString UGloamDebugBroadcastReceiver::FormatDebugMessage(DWORD _Value, FColor& _OutColor) const {
  _OutColor = Color;
  if (Format.IsEmpty()) return FString();
  // The format comes from configuration: one it cannot be trusted with is shown as it stands.
  if (!IsSingleIntegerFormat(Format)) return Format;
  const std::string Text = Format.GetStdString();
  // With no buffer snprintf only measures, leaving out the terminator: "HP %d" with 250 gives 6,
  // so the string below gets 7 characters and is cut back to 6.
  const int Length = std::snprintf(nullptr, 0, Text.c_str(), (unsigned)_Value);
  if (Length <= 0) return FString();
  std::string Out((size_t)Length + 1, '\0');
  std::snprintf(Out.data(), Out.size(), Text.c_str(), (unsigned)_Value);
  Out.resize((size_t)Length);
  return FString(Out.c_str());
}

void UGloamDebugBroadcastReceiver::ReadDebugSettings(const FJsonValue& _Root) {
  // A member that is absent leaves its setting unchanged.
  if (_Root.HasMember("Format")) Format = _Root.GetMember("Format").GetString();
  if (_Root.HasMember("ID")) ID = _Root.GetMember("ID").GetInt();
  if (_Root.HasMember("Time")) Time = _Root.GetMember("Time").GetFloat();
  if (_Root.HasMember("Color")) {
    const FJsonValue Colour = _Root.GetMember("Color");
    // R, G and B are read whether present or not: a missing one is 0.
    const auto Channel = [&Colour](const ANSICHAR* _Name) { return (BYTE)(Colour.GetMember(_Name).GetInt() & 0xFF); };
    Color.R = Channel("R");
    Color.G = Channel("G");
    Color.B = Channel("B");
    // Alpha differs from the other channels: when missing it is 255, fully opaque.
    Color.A = Colour.HasMember("A") ? Channel("A") : 255;
  }
  if (_Root.HasMember("MaxMessages")) MaxMessages = _Root.GetMember("MaxMessages").GetInt();
}

INT UGloamDebugBroadcastReceiver::ConfigureFromJson(const FString& _Configuration) {
  if (_Configuration.Len() > 0) {
    const std::string Text = _Configuration.GetStdString();
    FJsonTokens Tokens;
    if (Tokens.Parse(Text.c_str())) ReadDebugSettings(FJsonValue(Tokens, TRUE));
  }
  // Done even if the text is empty or can't be parsed. The floor of 1 keeps the range from being
  // empty: ID 100 with 5 messages ends at 104, and with 0 messages at 100.
  MaxMessages = Max(MaxMessages, 1);
  LastID = ID + MaxMessages - 1;
  return ID;
}
