// The demo's named channels: records reach the receiver of their name, a receiver that is gone
// hears nothing, and a damaged packet is read as far as it is sound.
#include "UnArchiveMemory.h"
#include "UnDemoRec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class FCountingReceiver : public FDemoRecChannelReceiver {
public:
  UObject* GetChannelObject() override { return nullptr; }
  void ReceivedMessage(FArchive& Reader) override {
    INT Value = 0;
    Reader << Value;
    Values.push_back(Value);
  }
  std::vector<INT> Values;
};

// A packet of records {channel, size, bytes}; a size of -2 writes a size past the packet's end.
TArray<BYTE> Packet(std::vector<std::pair<const TCHAR*, INT>> Records) {
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  for (auto& [Name, Value] : Records) {
    FString Channel(Name);
    INT Size = Value == -2 ? 1000 : (INT)sizeof(INT);
    Writer << Channel << Size;
    if (Value != -2) Writer << Value;
  }
  return Bytes;
}

TEST(DemoRecChannelTest, RecordsReachTheReceiverOfTheirNameAsLongAsItIsThere) {
  FCountingReceiver First, Second;
  FDemoRecChannels::Register(TEXT("Chan.First"), &First);
  FDemoRecChannels::Register(TEXT("Chan.Second"), &Second);
  FDemoRecChannels::DeliverPacket(Packet({{TEXT("Chan.First"), 1}, {TEXT("Nobody"), 2}, {TEXT("Chan.Second"), 3},
                                          {TEXT("Chan.First"), 4}}));
  EXPECT_EQ(First.Values, (std::vector<INT>{1, 4}));
  EXPECT_EQ(Second.Values, (std::vector<INT>{3}));

  // A damaged record ends the packet there.
  FDemoRecChannels::DeliverPacket(Packet({{TEXT("Chan.First"), 5}, {TEXT("Chan.First"), -2}, {TEXT("Chan.First"), 6}}));
  EXPECT_EQ(First.Values, (std::vector<INT>{1, 4, 5}));
  TArray<BYTE> Truncated = Packet({{TEXT("Chan.Second"), 7}});
  Truncated.Remove(Truncated.Num() - 2, 2);
  FDemoRecChannels::DeliverPacket(Truncated);
  EXPECT_EQ(Second.Values, (std::vector<INT>{3}));

  // A later registration takes the name over; one that is gone leaves the registry.
  {
    FCountingReceiver Third;
    FDemoRecChannels::Register(TEXT("Chan.First"), &Third);
    FDemoRecChannels::DeliverPacket(Packet({{TEXT("Chan.First"), 8}}));
    EXPECT_EQ(Third.Values, (std::vector<INT>{8}));
  }
  EXPECT_EQ(FDemoRecChannels::Find(TEXT("Chan.First")), nullptr);
  FDemoRecChannels::DeliverPacket(Packet({{TEXT("Chan.First"), 9}}));
  EXPECT_EQ(First.Values, (std::vector<INT>{1, 4, 5}));
  FDemoRecChannels::Unregister(&Second);
  EXPECT_EQ(FDemoRecChannels::Find(TEXT("Chan.Second")), nullptr);
}

}  // namespace
