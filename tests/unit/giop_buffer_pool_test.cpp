// Large reply storage is pooled between calls: storage that comes back from
// the pool must never show an earlier message's bytes.
#include "orb/giop/GIOP_Message_Buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

TEST(GiopBufferPool, ReusedLargeStorageComesBackZeroedAndAligned) {
  const size_t big = (size_t(3) << 20) + 5;
  for (int round = 0; round < 3; ++round) {
    TAO::GIOP::Message_Buffer a;
    a.resize(big);
    std::memset(a.data(), 0xAB, a.size());
    a.trim(size_t(1) << 20);  // an idle channel gives its large storage back
    EXPECT_EQ(a.size(), 0u);

    TAO::GIOP::Message_Buffer b;
    b.resize(16);
    std::memset(b.data(), 0x11, 16);
    b.resize(big);  // grows into pooled storage, keeping its first bytes
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data()) % 8, 0u);
    EXPECT_TRUE(std::all_of(b.data(), b.data() + 16, [](char c) { return c == 0x11; }));
    EXPECT_TRUE(std::all_of(b.data() + 16, b.data() + b.size(), [](char c) { return c == 0; }))
        << "no byte of an earlier message shows through";
  }
}

}  // namespace
