// Text resources: copies a TEXTFILE resource's text up to its end mark "~" into a caller's buffer.
#include "gfx/text_resource.h"

#include "platform/platform.h"
#include "resources/resource_ids.h"

namespace {
constexpr unsigned char kEndMark = '~';
// The zero bytes follow the copied text, so `destination` needs capacity + 4 bytes.
constexpr int kTerminatorBytes = 4;
}  // namespace

objl::ResourceText readTextFile(unsigned short id) {
    const platform::ResourceBytes bytes = platform::findResource(RT_TEXTFILE_NAME, id);
    // This is the whole resource, end mark included; a missing resource comes back as {nullptr,
    // 0}, an empty text.
    return {reinterpret_cast<const char*>(bytes.data), bytes.size};
}

std::uint32_t copyTextUpToEndMark(const unsigned char* bytes, std::size_t size, char* destination,
                                  std::uint32_t capacity) {
    if (destination == nullptr) {
        return 0;
    }
    if (bytes == nullptr) {
        // A null `bytes` reads as empty, so the loop copies nothing and only the terminator is
        // written.
        size = 0;
    }
    std::uint32_t length = 0;
    // Stops at capacity, at size or at the first "~". For example, "ab~c" with size 4 and capacity
    // 10 copies "ab" and returns 2.
    while (length < capacity && length < size && bytes[length] != kEndMark) {
        destination[length] = static_cast<char>(bytes[length]);
        ++length;
    }
    for (int i = 0; i < kTerminatorBytes; ++i) {
        // The terminator is written even when capacity cut the text, at indices capacity through
        // capacity + 3.
        destination[length + i] = '\0';
    }
    return length;
}

void loadTextResource(unsigned short id, char* destination, std::uint32_t capacity) {
    const platform::ResourceBytes resource = platform::findResource(RT_TEXTFILE_NAME, id);
    copyTextUpToEndMark(resource.data, resource.size, destination, capacity);
}
