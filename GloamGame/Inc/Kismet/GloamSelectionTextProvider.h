// The texts a smart object shows for the interaction a player is choosing: five per selection
// entry, filled into the targeting query that confirms the choice.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnString.h"

inline constexpr INT GLOAM_SelectionTextCount = 5;

struct FGloamSelectionTextEntry {
  FString mTexts[GLOAM_SelectionTextCount];
};

class UGloamSelectionTextProvider : public UObject {
  DECLARE_CLASS(UGloamSelectionTextProvider, UObject, 0, GloamGame)

public:
  NOT_REFLECTED TArray<FGloamSelectionTextEntry> mEntries;

  // The entry's five texts in order; FALSE, leaving the out texts alone, past the entries.
  virtual UBOOL GetSelectionTexts(INT _Index, FString (&_OutTexts)[GLOAM_SelectionTextCount]) const;
};
