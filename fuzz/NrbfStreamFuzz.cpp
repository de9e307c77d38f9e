// The save file's outer layer: any bytes in, a string or a reason out, never more.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "data/NrbfStream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto root = NrbfStream::ReadStringRoot(bytes);
    if (!root) {
        fuzz::Check(!root.error().empty(), "a refused stream says why");
        return 0;
    }
    fuzz::Check(root->size() <= size, "the root string fits in the stream");
    // What was read must survive a save and a load unchanged.
    auto again = NrbfStream::ReadStringRoot(NrbfStream::WriteStringRoot(*root));
    fuzz::Check(again.ok() && *again == *root, "a read string round-trips through a write");
    return 0;
}
