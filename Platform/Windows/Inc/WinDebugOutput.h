// The debugger output channel. Text sent with OutputDebugString goes nowhere by default; with
// GLOAM_DEBUG_OUTPUT=1 in the environment (read at the first write) it goes to standard error;
// while an FDebugOutputCapture exists it goes to the newest capture instead. Any thread may write.
#pragma once

#include <string>
#include <vector>

void OutputDebugString(const char* Text);
// The narrow-text form of the same call.
inline void OutputDebugStringA(const char* Text) { OutputDebugString(Text); }

// Collects what is written while it lives (the newest capture takes the text; an older one gets
// it again once the newer one is gone).
class FDebugOutputCapture {
 public:
  FDebugOutputCapture();
  ~FDebugOutputCapture();
  FDebugOutputCapture(const FDebugOutputCapture&) = delete;
  FDebugOutputCapture& operator=(const FDebugOutputCapture&) = delete;

  // Everything written, as written.
  std::string GetText() const;
  // The text cut at "\n" (a "\r" before it dropped); an unfinished last line is included.
  std::vector<std::string> GetLines() const;
  void Clear();

 private:
  friend void OutputDebugString(const char* Text);
  std::string Text;
};
