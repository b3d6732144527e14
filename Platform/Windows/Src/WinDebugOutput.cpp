#include "WinDebugOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex GSinkMutex;
std::vector<FDebugOutputCapture*> GCaptures;

bool WantsStandardError() {
  static const bool bWanted = [] {
    const char* Value = getenv("GLOAM_DEBUG_OUTPUT");
    return Value && strcmp(Value, "1") == 0;
  }();
  return bWanted;
}

}  // namespace

void OutputDebugString(const char* Text) {
  if (!Text || !*Text) return;
  std::lock_guard<std::mutex> Lock(GSinkMutex);
  if (!GCaptures.empty()) {
    GCaptures.back()->Text += Text;
  } else if (WantsStandardError()) {
    fputs(Text, stderr);
    fflush(stderr);
  }
}

FDebugOutputCapture::FDebugOutputCapture() {
  std::lock_guard<std::mutex> Lock(GSinkMutex);
  GCaptures.push_back(this);
}

FDebugOutputCapture::~FDebugOutputCapture() {
  std::lock_guard<std::mutex> Lock(GSinkMutex);
  GCaptures.erase(std::remove(GCaptures.begin(), GCaptures.end(), this), GCaptures.end());
}

std::string FDebugOutputCapture::GetText() const {
  std::lock_guard<std::mutex> Lock(GSinkMutex);
  return Text;
}

std::vector<std::string> FDebugOutputCapture::GetLines() const {
  const std::string All = GetText();
  std::vector<std::string> Lines;
  size_t Start = 0;
  while (Start < All.size()) {
    size_t End = All.find('\n', Start);
    const bool bFinished = End != std::string::npos;
    if (!bFinished) End = All.size();
    std::string Line = All.substr(Start, End - Start);
    if (bFinished && !Line.empty() && Line.back() == '\r') Line.pop_back();
    Lines.push_back(std::move(Line));
    Start = End + 1;
  }
  return Lines;
}

void FDebugOutputCapture::Clear() {
  std::lock_guard<std::mutex> Lock(GSinkMutex);
  Text.clear();
}
