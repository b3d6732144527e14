// What every smart-object check appends to its caller's list: a level (1 an error, 0 a note), a
// flag the placement checks use, and the text.
#pragma once

#include "UnArray.h"
#include "UnString.h"

struct FGSOValidationMessage {
  BYTE Level = 1;
  BYTE Flag = 0;
  FString Text;
};

inline void AddValidationMessage(TArray<FGSOValidationMessage>& _Messages, BYTE _Level, const FString& _Text) {
  FGSOValidationMessage& Message = _Messages(_Messages.Add());
  Message.Level = _Level;
  Message.Text = _Text;
}
