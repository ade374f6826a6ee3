#include "Link/SmallBytes.h"

#include <gtest/gtest.h>

#include <utility>

using namespace tavelin;

namespace {

/// Distinct bytes, so a copy that moves or drops any of them shows.
Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
    return bytes;
}

// Every length the short copy treats on its own, both sides of the inline limit, and the
// longest item the wire carries.
const std::size_t sizes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 24, 25, 64, 255};

} // namespace

TEST(SmallBytes, KeepsEveryByteOfAnyLengthThroughCopiesAndMoves) {
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        // A seed of its own per length, so bytes left on the stack by the previous round
        // cannot pass for copied ones.
        const Bytes source = pattern(size, static_cast<std::uint8_t>(0x31 + size));
        const SmallBytes made(ByteView(source).data(), ByteView(source).data() + size);
        EXPECT_EQ(made.toBytes(), source);
        EXPECT_EQ(made, source);
        EXPECT_EQ(made.size(), size);

        SmallBytes copy(made);
        EXPECT_EQ(copy, made);
        SmallBytes moved(std::move(copy));
        EXPECT_EQ(moved.toBytes(), source);
        EXPECT_TRUE(copy.empty()); // what was moved from is left empty

        // Equal only byte for byte: a change in the last byte is seen.
        if (size > 0) {
            Bytes changed = source;
            changed.back() ^= 0x01;
            EXPECT_FALSE(made == SmallBytes(changed));
        }
    }
}

TEST(SmallBytes, AssignmentBetweenShortAndLongLeavesIndependentCopies) {
    for (const std::size_t from : sizes) {
        for (const std::size_t to : {std::size_t{3}, std::size_t{40}}) {
            SCOPED_TRACE(testing::Message() << from << " over " << to);
            const Bytes source = pattern(from, 0x10);
            SmallBytes original(source);

            SmallBytes target(pattern(to, 0x80));
            target = original;
            EXPECT_EQ(target.toBytes(), source);
            original = SmallBytes(pattern(to, 0x55)); // changing one leaves the other alone
            EXPECT_EQ(target.toBytes(), source);

            SmallBytes moved(pattern(to, 0x80));
            moved = std::move(target);
            EXPECT_EQ(moved.toBytes(), source);

            const SmallBytes& self = moved;
            moved = self;
            EXPECT_EQ(moved.toBytes(), source);
        }
    }
}
