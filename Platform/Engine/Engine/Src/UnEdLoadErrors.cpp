/*
 * Keeps one process-wide list of load errors in order of first report, refusing with FALSE a type
 * and description already listed, until the list is cleared.
 */
#include "UnEdLoadErrors.h"

namespace {
TArray<FEdLoadError>& EdLoadErrors() {
  static TArray<FEdLoadError> Errors;
  return Errors;
}
}  // namespace

UBOOL AddEdLoadError(INT Type, const FString& Desc) {
  TArray<FEdLoadError>& Errors = EdLoadErrors();
  for (const FEdLoadError& Error : Errors) {
    if (Error.Type == Type && Error.Desc.Equals(Desc)) return FALSE;
  }
  FEdLoadError Error;
  Error.Type = Type;
  Error.Desc = Desc;
  Errors.AddItem(Error);
  return TRUE;
}

const TArray<FEdLoadError>& GetEdLoadErrors() { return EdLoadErrors(); }

void ClearEdLoadErrors() { EdLoadErrors().Empty(); }
