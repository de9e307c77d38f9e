#pragma once
#include <string>
#include <string_view>

#include "platform/storage/Result.h"

// The small part of the MS-NRBF binary format the save file uses: a stream whose
// root object is one string (header record, object string record, message end).
class NrbfStream {
public:
    // The whole stream for a single string root.
    static std::string WriteStringRoot(std::string_view text);
    // The same stream written over `out`, whose room is kept.
    static void WriteStringRoot(std::string_view text, std::string& out);
    // The root string of a stream; the error says what in the bytes is wrong.
    static platform::Result<std::string> ReadStringRoot(std::string_view bytes);
};
