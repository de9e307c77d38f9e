/*
 * Writes and reads a binary stream whose root is one string. The writer emits a fixed header, one
 * string record and an end byte. The reader pulls fields through a bounds-checked cursor that
 * answers nullopt when bytes run out, and turns each such case into an error text. It accepts
 * several string records and keeps the one whose id matches the header's root id.
 */
#include "data/NrbfStream.h"

#include <cstdint>
#include <optional>

#include "platform/core/Log.h"

namespace {

constexpr uint8_t kSerializedStreamHeader = 0;
constexpr uint8_t kBinaryObjectString = 6;
constexpr uint8_t kMessageEnd = 11;

// Lowest byte first. The shifts work on the unsigned value, so -1 comes out as four FF bytes.
void PutInt32(std::string& out, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// The length prefix of a string: seven bits a byte, low bits first.
void PutLength(std::string& out, size_t length) {
    // The loop body runs at least once, so an empty string still gets its single zero byte. A
    // length of 300 gives AC 02: the low seven bits (2C) with the continue bit set, then 2.
    do {
        uint8_t b = length & 0x7F;
        length >>= 7;
        if (length) b |= 0x80;
        out.push_back(static_cast<char>(b));
    } while (length);
}

// Reads from a view without copying, so the bytes must outlive it. pos_ never passes the end,
// which keeps the size minus position subtractions from wrapping.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
    size_t offset() const { return pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }

    std::optional<uint8_t> Byte() {
        if (pos_ >= bytes_.size()) return std::nullopt;
        return static_cast<uint8_t>(bytes_[pos_++]);
    }
    std::optional<int32_t> Int32() {
        if (bytes_.size() - pos_ < 4 || pos_ > bytes_.size()) return std::nullopt;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return static_cast<int32_t>(u);
    }
    // At most five bytes, and the value must fit in an int32 as the format says.
    std::optional<size_t> Length() {
        // Five groups of seven bits make 35 bits, more than a 32-bit value could hold before the
        // range check.
        uint64_t value = 0;
        for (int i = 0; i < 5; ++i) {
            auto b = Byte();
            if (!b) return std::nullopt;
            value |= static_cast<uint64_t>(*b & 0x7F) << (7 * i);
            if (!(*b & 0x80)) {
                if (value > 0x7FFFFFFF) return std::nullopt;
                return static_cast<size_t>(value);
            }
        }
        // The fifth byte still had its continue bit set.
        return std::nullopt;
    }
    std::optional<std::string_view> Bytes(size_t n) {
        // Compares with what is left instead of adding n to pos_, so a huge length cannot overflow
        // the test.
        if (bytes_.size() - pos_ < n) return std::nullopt;
        auto s = bytes_.substr(pos_, n);
        pos_ += n;
        return s;
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

}  // namespace

std::string NrbfStream::WriteStringRoot(std::string_view text) {
    std::string out;
    WriteStringRoot(text, out);
    return out;
}

// `text` must not point into `out`, which is cleared before the text is copied.
void NrbfStream::WriteStringRoot(std::string_view text, std::string& out) {
    out.clear();
    // The fixed fields take 23 bytes and the length prefix at most 5, so 32 covers them without a
    // second allocation.
    out.reserve(text.size() + 32);
    out.push_back(static_cast<char>(kSerializedStreamHeader));
    PutInt32(out, 1);   // root id
    PutInt32(out, -1);  // header id
    PutInt32(out, 1);   // major version
    PutInt32(out, 0);   // minor version
    out.push_back(static_cast<char>(kBinaryObjectString));
    // Must equal the root id written above, or ReadStringRoot finds no root.
    PutInt32(out, 1);  // object id
    PutLength(out, text.size());
    out.append(text);
    out.push_back(static_cast<char>(kMessageEnd));
}

platform::Result<std::string> NrbfStream::ReadStringRoot(std::string_view bytes) {
    using R = platform::Result<std::string>;
    Cursor c(bytes);
    auto type = c.Byte();
    if (!type) return R::Fail("empty stream");
    if (*type != kSerializedStreamHeader)
        return R::Fail(platform::Str("not an MS-NRBF stream (first record type ", int(*type), ")"));
    auto rootId = c.Int32();
    auto headerId = c.Int32();
    auto major = c.Int32();
    auto minor = c.Int32();
    if (!rootId || !headerId || !major || !minor) return R::Fail("stream header is cut short");
    if (*major != 1 || *minor != 0)
        return R::Fail(platform::Str("unsupported stream version ", *major, ".", *minor));

    std::optional<std::string> root;
    for (;;) {
        // Taken before the type byte, so errors name the start of the record.
        size_t at = c.offset();
        auto rt = c.Byte();
        if (!rt) return R::Fail("stream ends without a message end record");
        if (*rt == kMessageEnd) break;
        if (*rt != kBinaryObjectString)
            return R::Fail(platform::Str("unsupported record type ", int(*rt), " at byte ", at));
        auto id = c.Int32();
        if (!id) return R::Fail(platform::Str("string record cut short at byte ", at));
        auto len = c.Length();
        if (!len) return R::Fail(platform::Str("bad string length at byte ", at));
        auto text = c.Bytes(*len);
        if (!text)
            return R::Fail(platform::Str("string of ", *len, " bytes runs past the end of the stream"));
        // Strings with other ids are read past; a later record with the root id replaces an
        // earlier one. The copy is needed because `text` only views the input.
        if (*id == *rootId) root = std::string(*text);
    }
    if (!root) return R::Fail(platform::Str("no string record with the root id ", *rootId));
    return std::move(*root);
}
