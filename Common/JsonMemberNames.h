// The member names of a parsed JSON object as byte views.
#pragma once

#include <cstdint>
#include <cstring>

#include "Common/FlexVector.h"
#include "Common/StringRef.h"

namespace qel {

// The names of the members of the first present (not null) of a parsed document's two root
// values, in member order, when that value is an object; else none. tValue is a value of the
// JSON reader (rapidjson's interface: IsObject, MemberBegin, MemberEnd, member.name with
// IsString and GetString). A name is taken up to its terminating zero; members whose name is
// no text are skipped. The views point into the document, which must outlive them.
template <class tValue>
FlexVector<StringRef> GetJsonMemberNames(const tValue* first_root, const tValue* second_root) {
    FlexVector<StringRef> names;
    const tValue* root = first_root != nullptr ? first_root : second_root;
    if (root == nullptr || !root->IsObject()) {
        return names;
    }
    for (auto member = root->MemberBegin(); member != root->MemberEnd(); ++member) {
        if (!member->name.IsString()) {
            continue;
        }
        const char* text = member->name.GetString();
        names.PushBack(StringRef(text, static_cast<std::uint32_t>(std::strlen(text))));
    }
    return names;
}

}  // namespace qel
