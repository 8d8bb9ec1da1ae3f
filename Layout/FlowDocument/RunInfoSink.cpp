/*
 * Stores messages and keyed string lists as views whose bytes live in one slab allocator, while
 * values written through the base class go straight into the JSON serializer. Report and AddToList
 * only store; GetRunInfo drains both stores into the open document, copies the text out and resets
 * the serializer. A list is reached through its key, held in a sorted or a short unsorted store,
 * and its index in m_lists stays fixed from then on.
 */
#include "Layout/FlowDocument/RunInfoSink.h"

#include <algorithm>

#include "Common/FlexStringStream.h"

namespace qel {
namespace Layout {

namespace {

// The later separator wins, so mixed paths work: in "C:\a/b.cpp" the slash at 4 gives start 5, and
// the backslash at 2 gives 3, which does not replace it. The result is a view into the path, empty
// when the path ends in a separator.
StringRef FileName(StringRef path) {
    const std::uint32_t slash = path.FindLast('/');
    const std::uint32_t backslash = path.FindLast('\\');
    std::uint32_t start = 0;
    if (slash != StringRef::npos) {
        start = slash + 1;
    }
    if (backslash != StringRef::npos && backslash + 1 > start) {
        start = backslash + 1;
    }
    return StringRef(path.Data() + start, path.Length() - start);
}

}  // namespace

RunInfoSink::RunInfoSink() : m_json(true, false, true), m_texts(4096) {
    m_sorted_keys.Reserve(kUnsortedKeys);
    m_new_keys.Reserve(kUnsortedKeys);
    // The base class forwards writes to this member, so the pointer ties the sink to its own
    // address.
    SetImpl(&m_json);
}

std::string RunInfoSink::GetRunInfo() {
    WriteMessages(kError, "Errors");
    WriteMessages(kWarning, "Warnings");
    FlexVector<ListKey> keys;
    keys.Append(m_sorted_keys.begin(), m_sorted_keys.end());
    keys.Append(m_new_keys.begin(), m_new_keys.end());
    std::sort(keys.begin(), keys.end(), KeyOrder);
    for (const ListKey& key : keys) {
        FlexVector<StringRef>& list = m_lists[key.m_list];
        if (list.IsEmpty()) {
            continue;
        }
        m_json.BeginArray(key.m_key);
        for (const StringRef entry : list) {
            m_json.PutString(StringRef(), entry);
        }
        m_json.EndArray();
        // The emptied list keeps its slot, because the key's stored index must go on pointing at
        // it.
        list.Resize(0);
    }
    m_messages.Resize(0);
    // Copied out before Reset, which discards the serializer's text.
    std::string text = m_json.GetText().ToString();
    // A finished text takes no more writes: what comes after this call goes into a new one.
    m_json.Reset();
    return text;
}

std::uint32_t RunInfoSink::Report(StringRef message, std::uint32_t code, std::int32_t line,
                                  StringRef file, std::int32_t level) {
    m_messages.Reserve(std::max(m_messages.GetCount() + 1, kFirstMessages));
    Message record;
    record.m_text = CopyStringToAllocator(m_texts, message);
    record.m_file = CopyStringToAllocator(m_texts, FileName(file));
    record.m_line = line;
    record.m_level = level;
    record.m_code = code;
    m_messages.PushBack(record);
    return code;
}

std::uint32_t RunInfoSink::Report(const ConcatArg& message, std::uint32_t code, std::int32_t line,
                                  StringRef file, std::int32_t level) {
    FlexStringStream<128> text;
    return Report(message.AssignTo(text), code, line, file, level);
}

std::uint32_t RunInfoSink::Report(const char* message, std::uint32_t code, std::int32_t line,
                                  StringRef file, std::int32_t level) {
    // Passing a StringRef selects the first overload; a bare pointer would call this one again.
    return Report(message != nullptr ? StringRef(message) : StringRef(), code, line, file, level);
}

void RunInfoSink::AddToList(StringRef key, StringRef entry) {
    std::uint32_t list = FindList(key);
    if (list == kNoList) {
        // Room in both vectors is taken before either changes, so a Reserve that throws leaves
        // keys and lists in step.
        m_lists.Reserve(m_lists.GetCount() + 1);
        m_new_keys.Reserve(m_new_keys.GetCount() + 1);
        const ListKey added = {CopyStringToAllocator(m_texts, key), m_lists.GetCount()};
        m_lists.EmplaceBack();
        m_new_keys.PushBack(added);
        list = added.m_list;
    }
    m_lists[list].PushBack(CopyStringToAllocator(m_texts, entry));
}

void RunInfoSink::WriteMessages(std::int32_t level, StringRef key) {
    bool open = false;
    std::uint32_t kept = 0;
    for (const Message& message : m_messages) {
        if (message.m_level != level) {
            // Compacts in place: kept never passes the message being read, so no unread one is
            // overwritten. Levels 3, 4, 3 written for level 4 leave 3, 3 in their order.
            m_messages[kept++] = message;
            continue;
        }
        if (!open) {
            m_json.BeginArray(key);
            open = true;
        }
        m_json.BeginObject(StringRef());
        m_json.PutString("msg", message.m_text);
        m_json.PutString("file", message.m_file);
        m_json.PutInt32("line", message.m_line);
        m_json.PutUInt32("code", message.m_code);
        m_json.EndObject();
    }
    if (open) {
        m_json.EndArray();
    }
    m_messages.Resize(kept);
}

bool RunInfoSink::KeyOrder(const ListKey& a, const ListKey& b) {
    return a.m_key < b.m_key;
}

std::uint32_t RunInfoSink::FindList(StringRef key) {
    // AddToList looks up before it adds, so the ninth new key is merged at the next lookup and the
    // linear scan below sees at most eight.
    if (m_new_keys.GetCount() > kUnsortedKeys) {
        m_sorted_keys.Append(m_new_keys.begin(), m_new_keys.end());
        m_new_keys.Resize(0);
        std::sort(m_sorted_keys.begin(), m_sorted_keys.end(), KeyOrder);
    }
    const ListKey* const sorted = std::lower_bound(
        m_sorted_keys.begin(), m_sorted_keys.end(), key,
        [](const ListKey& entry, StringRef wanted) { return entry.m_key < wanted; });
    if (sorted != m_sorted_keys.end() && sorted->m_key == key) {
        return sorted->m_list;
    }
    for (const ListKey& entry : m_new_keys) {
        if (entry.m_key == key) {
            return entry.m_list;
        }
    }
    return kNoList;
}

}  // namespace Layout
}  // namespace qel
