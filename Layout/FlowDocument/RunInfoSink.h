// The collector of what one layout run reports: errors, warnings and named lists of strings
// (such as the fonts it used), returned as one JSON document together with whatever the run's
// owner wrote into it.
#pragma once

#include <cstdint>
#include <string>

#include "Common/ConcatArg.h"
#include "Common/FlexVector.h"
#include "Common/JsonSerializer.h"
#include "Common/KeyValueSerializerWithImpl.h"
#include "Common/SlabAllocator.h"
#include "Common/StringRef.h"

namespace qel {
namespace Layout {

// A key/value serializer whose values go at once into a JSON document (pretty-printed, one
// top-level object), and a collector of messages and lists that GetRunInfo appends to it. The
// texts of messages, file names and list entries are copied, so the reporter's strings need not
// outlive the call. Used on one thread.
class RunInfoSink final : public KeyValueSerializerWithImpl {
public:
    // Message levels that GetRunInfo writes; messages of other levels are collected and dropped.
    static constexpr std::int32_t kError = 4;
    static constexpr std::int32_t kWarning = 3;

    RunInfoSink();
    RunInfoSink(const RunInfoSink&) = delete;
    RunInfoSink& operator=(const RunInfoSink&) = delete;

    // The JSON text: what was written through the sink since the last call, then "Errors" and
    // "Warnings" (arrays of objects with "msg", "file", "line" and "code", in report order) when
    // there are such messages, then one array per list with new entries, in key order. Empties
    // the messages and lists (the list keys stay known) and starts the next document.
    std::string GetRunInfo();

    // Records a message; `file` is kept without its folders (after the last slash or backslash).
    // Gives back the code.
    std::uint32_t Report(StringRef message, std::uint32_t code, std::int32_t line, StringRef file,
                         std::int32_t level);
    // The same with the message built from a chain of pieces.
    std::uint32_t Report(const ConcatArg& message, std::uint32_t code, std::int32_t line,
                         StringRef file, std::int32_t level);
    // The same with a terminated message; null is the empty message.
    std::uint32_t Report(const char* message, std::uint32_t code, std::int32_t line, StringRef file,
                         std::int32_t level);

    // Appends the entry to the list named by key, which is made when the key is new.
    void AddToList(StringRef key, StringRef entry);

private:
    struct Message {
        StringRef m_text;
        StringRef m_file;
        std::int32_t m_line;
        std::int32_t m_level;
        std::uint32_t m_code;
    };
    // A list key and the index of its list.
    struct ListKey {
        StringRef m_key;
        std::uint32_t m_list;
    };

    // Writes the messages of the level under the key, when there are any, and removes them.
    void WriteMessages(std::int32_t level, StringRef key);
    static bool KeyOrder(const ListKey& a, const ListKey& b);
    // The index of the list named by key, or kNoList. Moves the unsorted keys into the sorted
    // ones first when there are more than kUnsortedKeys of them.
    std::uint32_t FindList(StringRef key);

    static constexpr std::uint32_t kUnsortedKeys = 8;
    static constexpr std::uint32_t kNoList = 0xFFFFFFFFu;
    // The room the message store takes at its first growth.
    static constexpr std::uint32_t kFirstMessages = 5;

    JsonSerializer m_json;
    SlabAllocator m_texts;
    FlexVector<Message> m_messages;
    // The keys in byte order, searched by halving, and the keys added since, in order.
    FlexVector<ListKey> m_sorted_keys;
    FlexVector<ListKey> m_new_keys;
    FlexVector<FlexVector<StringRef>> m_lists;
};

}  // namespace Layout
}  // namespace qel
