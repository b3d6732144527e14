// What the library's tests share: the log's platform output captured, and the socket layer
// started with the machine online.
#pragma once

#include "WinDebugOutput.h"
#include "WinNet.h"
#include "ZSocket.h"
#include "psock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The log lines written while it lives (the library's platform output is the debugger channel).
class FLogCapture {
public:
  std::vector<std::string> Lines() const { return mCapture.GetLines(); }
  // The lines that carry the text.
  std::vector<std::string> With(const std::string& _Text) const {
    std::vector<std::string> Found;
    for (const std::string& Line : Lines()) {
      if (Line.find(_Text) != std::string::npos) Found.push_back(Line);
    }
    return Found;
  }
  std::string GetText() const { return mCapture.GetText(); }
  void Clear() { mCapture.Clear(); }

private:
  FDebugOutputCapture mCapture;
};

class FOnlineSocketTest : public testing::Test {
protected:
  void SetUp() override {
    SetInternetConnectedOverride(true);
    ASSERT_TRUE(psock_init());
    ASSERT_TRUE(psock_init_tls());
    psock_set_error_callback(&ZSocket::ReportPlatformError);
  }
  void TearDown() override {
    psock_term();
    psock_set_error_callback(nullptr);
    ClearInternetConnectedOverride();
  }
};
