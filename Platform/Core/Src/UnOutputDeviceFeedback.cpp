/*
 * Counts warnings and errors on their way to GLog, answers yes/no questions with a preset answer,
 * and keeps the latest question, status text and slow task depth for later queries. One mutex
 * guards all of this state. It is not recursive, so it is released before anything is sent to
 * GLog, whose devices may call back into this object.
 */
#include "UnOutputDevice.h"

#include <cstdarg>
#include <mutex>

struct FFeedbackContext::FImpl {
  mutable std::mutex Mutex;
  bool bYesNoAnswer = false;
  FString LastQuestion;
  INT QuestionCount = 0;
  INT SlowTaskDepth = 0;
  FString LastStatus;
  INT WarningCount = 0;
  INT ErrorCount = 0;
};

FFeedbackContext::FFeedbackContext() : Impl(new FImpl) {}

FFeedbackContext::~FFeedbackContext() { delete Impl; }

void FFeedbackContext::Serialize(const TCHAR* V, EName Event) {
  // Converted before counting, so such a warning raises the error count and is logged as an error.
  if (Event == NAME_Warning && TreatWarningsAsErrors) Event = NAME_Error;
  {
    std::lock_guard<std::mutex> Lock(Impl->Mutex);
    if (Event == NAME_Warning) ++Impl->WarningCount;
    if (Event == NAME_Error) ++Impl->ErrorCount;
  }
  if (GLog) GLog->Serialize(V, Event);
}

// Nobody is asked: the answer is the one last given to SetYesNoAnswer, or No if there was none. It
// is copied under the lock, so the logged answer and the returned one agree.
UBOOL FFeedbackContext::YesNof(const TCHAR* Fmt, ...) {
  va_list Args;
  va_start(Args, Fmt);
  const FString Question = FString::PrintfV(Fmt, Args);
  va_end(Args);
  bool bAnswer;
  {
    std::lock_guard<std::mutex> Lock(Impl->Mutex);
    Impl->LastQuestion = Question;
    ++Impl->QuestionCount;
    bAnswer = Impl->bYesNoAnswer;
  }
  if (GLog) GLog->Logf(NAME_Log, "Question (answered %s): %s", bAnswer ? "Yes" : "No", *Question);
  return bAnswer;
}

void FFeedbackContext::SetYesNoAnswer(UBOOL bAnswer) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->bYesNoAnswer = bAnswer != 0;
}

// Returns a copy made under the lock, so a later question cannot change it.
FString FFeedbackContext::GetLastQuestion() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->LastQuestion;
}

INT FFeedbackContext::GetQuestionCount() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->QuestionCount;
}

// Tasks may nest; each start adds one level and replaces the status text.
void FFeedbackContext::BeginSlowTask(const TCHAR* Task, UBOOL /*bShowProgressDialog*/, UBOOL /*bShowCancelButton*/) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  ++Impl->SlowTaskDepth;
  Impl->LastStatus = Task;
}

void FFeedbackContext::EndSlowTask() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  // Stops at zero, so a surplus call does no harm to later tasks. The former status text is not
  // brought back.
  if (Impl->SlowTaskDepth > 0) --Impl->SlowTaskDepth;
}

UBOOL FFeedbackContext::StatusUpdatef(INT /*Numerator*/, INT /*Denominator*/, const TCHAR* Fmt, ...) {
  va_list Args;
  va_start(Args, Fmt);
  FString Status = FString::PrintfV(Fmt, Args);
  va_end(Args);
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->LastStatus = std::move(Status);
  // TRUE whatever the progress, which is ignored.
  return TRUE;
}

INT FFeedbackContext::GetSlowTaskDepth() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->SlowTaskDepth;
}

FString FFeedbackContext::GetLastStatus() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->LastStatus;
}

INT FFeedbackContext::GetWarningCount() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->WarningCount;
}

INT FFeedbackContext::GetErrorCount() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->ErrorCount;
}

void FFeedbackContext::ResetCounts() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->WarningCount = 0;
  Impl->ErrorCount = 0;
}

namespace {

// Never destroyed: threads may still warn while the process exits.
FFeedbackContext* MakeGlobalWarn() {
  static FFeedbackContext* Warn = new FFeedbackContext;
  return Warn;
}

}  // namespace

FFeedbackContext* GWarn = MakeGlobalWarn();
