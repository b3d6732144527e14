// What the editor reports after loading content: missing files and resources, one entry per kind
// and text (a text already listed under its kind, in any case, is not listed again).
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"

enum EEdLoadErrorType : INT {
  EDLOADERROR_FileMissing = 0,
  EDLOADERROR_Resource = 1,
};

struct FEdLoadError {
  INT Type = EDLOADERROR_FileMissing;
  FString Desc;
};

// Adds the entry unless it is listed; FALSE when it was.
UBOOL AddEdLoadError(INT Type, const FString& Desc);
const TArray<FEdLoadError>& GetEdLoadErrors();
void ClearEdLoadErrors();
