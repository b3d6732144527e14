// Minimal fatal-error path; the error device and its capture mode replace it.
#include "CoreTypes.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void appFailAssertFunc(const ANSICHAR* Expr, const ANSICHAR* File, INT Line, const TCHAR* Format, ...) {
  char Message[1024];
  va_list Args;
  va_start(Args, Format);
  vsnprintf(Message, sizeof(Message), Format, Args);
  va_end(Args);
  fprintf(stderr, "Assertion failed: %s [File:%s] [Line: %d]\n%s\n", Expr, File, Line, Message);
  abort();
}

void appErrorf(const TCHAR* Format, ...) {
  char Message[1024];
  va_list Args;
  va_start(Args, Format);
  vsnprintf(Message, sizeof(Message), Format, Args);
  va_end(Args);
  fprintf(stderr, "Fatal error: %s\n", Message);
  abort();
}
