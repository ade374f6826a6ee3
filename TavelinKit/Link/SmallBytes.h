#pragma once

#include "Link/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace tavelin {

/// A byte string that keeps short contents inside itself. Almost every item the earbuds
/// send is a few bytes long, and the decoder makes one per item, so a heap allocation for
/// each would cost more than cutting the frame. Longer contents go to the heap as usual.
/// Copies are independent, like those of `Bytes`.
class SmallBytes {
public:
    using value_type = std::uint8_t;
    using size_type = std::size_t;
    using iterator = const std::uint8_t*;
    using const_iterator = const std::uint8_t*;

    /// Up to this many bytes need no allocation; it keeps the whole object at 32 bytes.
    static constexpr std::size_t inlineCapacity = 24;

    /// The storage starts zeroed: a move copies all of it, and an empty object's bytes are
    /// then defined ones.
    SmallBytes() noexcept : storage_{} {}
    SmallBytes(const std::uint8_t* first, const std::uint8_t* last) {
        assign(first, static_cast<std::size_t>(last - first));
    }
    SmallBytes(ByteView bytes) { assign(bytes.data(), bytes.size()); }
    SmallBytes(const Bytes& bytes) { assign(bytes.data(), bytes.size()); }
    SmallBytes(std::initializer_list<std::uint8_t> bytes) { assign(bytes.begin(), bytes.size()); }

    SmallBytes(const SmallBytes& other) { assign(other.data(), other.size()); }
    SmallBytes(SmallBytes&& other) noexcept { take(other); }
    SmallBytes& operator=(const SmallBytes& other);
    SmallBytes& operator=(SmallBytes&& other) noexcept;
    ~SmallBytes() { release(); }

    const std::uint8_t* data() const { return onHeap() ? storage_.heap : storage_.local; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size_; }
    std::uint8_t front() const { return *data(); }
    std::uint8_t operator[](std::size_t index) const { return data()[index]; }

    ByteView view() const { return ByteView(data(), size_); }
    Bytes toBytes() const { return Bytes(begin(), end()); }

    bool operator==(const SmallBytes& other) const { return equals(other.data(), other.size()); }
    bool operator==(const Bytes& other) const { return equals(other.data(), other.size()); }

private:
    bool onHeap() const { return size_ > inlineCapacity; }
    bool equals(const std::uint8_t* bytes, std::size_t size) const;

    // The rest is inline: the decoder makes, moves and drops one of these per item.

    /// Fills an empty object with a copy of these bytes.
    void assign(const std::uint8_t* bytes, std::size_t size) {
        if (size > inlineCapacity) {
            storage_.heap = new std::uint8_t[size];
        }
        size_ = size;
        if (onHeap()) {
            std::memcpy(storage_.heap, bytes, size);
        } else {
            copyShort(storage_.local, bytes, size);
        }
    }
    /// Copies at most `inlineCapacity` bytes with a few fixed-size moves that may overlap.
    /// Left to itself the compiler copies these with a string instruction whose start-up
    /// costs more than the whole copy.
    static void copyShort(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
        if (size >= 8) {
            std::memcpy(to, from, 8);
            if (size > 16) {
                std::memcpy(to + 8, from + 8, 8);
            }
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + size - 4, from + size - 4, 4);
        } else if (size != 0) {
            to[0] = from[0];
            to[size / 2] = from[size / 2];
            to[size - 1] = from[size - 1];
        }
    }
    /// Moves the contents of `other` into this empty object and leaves `other` empty.
    void take(SmallBytes& other) noexcept {
        // The whole storage at once, whichever member is in use: a fixed-size copy is
        // cheaper than one of the exact length.
        storage_ = other.storage_;
        size_ = other.size_;
        other.size_ = 0;
    }
    /// Frees the heap copy, if any, and leaves the object empty.
    void release() noexcept {
        if (onHeap()) {
            delete[] storage_.heap;
        }
        size_ = 0;
    }

    union Storage {
        std::uint8_t local[inlineCapacity];
        std::uint8_t* heap;
    };

    std::size_t size_ = 0;
    Storage storage_;
};

static_assert(sizeof(SmallBytes) == 32);

} // namespace tavelin
