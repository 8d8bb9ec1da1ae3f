// Name tokens: the bytes after "/" with their "#" escapes, the conformance checks of names, and
// pushing a name operand.
#include "Common/Allocator.h"
#include "Common/UString.h"
#include "SDF/CharClass.h"
#include "SDF/ConformanceRecord.h"
#include "SDF/Name.h"
#include "SDF/Parser.h"

namespace qel {
namespace SDF {

namespace {

// Names longer than this many decoded bytes are an issue at levels 1 to 8.
constexpr std::uint32_t kMaxConformingNameLength = 127;
constexpr std::int32_t kIssueNameTooLong = 1123;
constexpr std::int32_t kIssueNameNotUtf8 = 187;

bool IsUtf8(const std::uint8_t* bytes, std::uint32_t length) {
    try {
        UString(reinterpret_cast<const char*>(bytes), static_cast<std::int32_t>(length),
                e_utf8_text);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

int Parser::ReadName() {
    ClearToken();
    for (;;) {
        if (m_stream.AppendUntil(kNameRunEndBytes.data(), m_token) != '#') {
            break;
        }
        m_stream.Get();
        const int high = HexDigitValue(m_stream.Peek());
        if (high < 0) {
            m_token.PushBack('#');
            continue;
        }
        const int h1 = m_stream.Get();
        const int low = HexDigitValue(m_stream.Peek());
        if (low < 0) {
            m_token.PushBack('#');
            m_token.PushBack(static_cast<std::uint8_t>(h1));
            continue;
        }
        m_stream.Get();
        m_token.PushBack(static_cast<std::uint8_t>(high * 16 + low));
    }

    if (mp_conformance != nullptr) {
        const std::int32_t level = mp_conformance->m_level;
        const std::uint32_t length = m_token.GetCount();
        if (level >= 1 && level <= 8 && length > kMaxConformingNameLength) {
            RecordConformanceIssue(mp_conformance->m_issues, kIssueNameTooLong);
        }
        if (level >= 3 && level <= 11 && length > 0 && !IsUtf8(m_token.GetData(), length)) {
            RecordConformanceIssue(mp_conformance->m_issues, kIssueNameNotUtf8);
            if (mp_conformance->m_replace_bad_names != 0) {
                static const std::uint8_t kNull[] = {'n', 'u', 'l', 'l'};
                ClearToken();
                m_token.Append(kNull, kNull + sizeof(kNull));
            }
        }
    }
    TerminateToken();
    PushName(GetToken());
    return 1;
}

const char* Parser::PushName(const char* text) {
    // The copy ends at the text's first zero byte, so a "#00" escape cuts the name there.
    const StringRef copy = CopyStringToAllocator(m_slab, StringRef(text != nullptr ? text : ""));
    const char* stored = copy.IsEmpty() ? "" : copy.Data();
    OperandEntry& entry = *m_operand_stack.PushBack().item;
    entry.m_type = OperandEntry::eName;
    entry.m_value.m_name = stored;
    return stored;
}

}  // namespace SDF
}  // namespace qel
