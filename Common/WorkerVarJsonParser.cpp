/*
 * Builds a WorkerVar tree from JSON text in two steps. JsonDocument parses the whole text first,
 * then Convert walks the parsed tree, with ConvertObject and ConvertArray calling it again for
 * each value they hold. A text that gives no object or array at its root comes back as one string
 * value.
 */
#include "Common/WorkerVarJson.h"

#include <cmath>
#include <limits>

#include "Common/JsonDocument.h"
#include "Common/Private/RapidJson.h"

namespace qel {

namespace {

WorkerVar Convert(const rapidjson::Value& value);

WorkerVar ConvertNumber(double number) {
    // The range is tested before the cast, because casting a double outside the 32-bit range is
    // undefined. 2.0 becomes the integer 2, while 2.5 and 2147483648 stay reals.
    if (number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max() && std::nearbyint(number) == number) {
        return WorkerVar::FromInt(static_cast<std::int32_t>(number));
    }
    return WorkerVar::FromDouble(number);
}

// The members in document order; the first of several with one name keeps its place.
WorkerVar ConvertObject(const rapidjson::Value& object) {
    WorkerVar dict = WorkerVar::MakeDict();
    WorkerVarEntries& entries = *dict.GetInner()->GetMutableDict();
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        WorkerVar key = WorkerVar::FromStringRef(
            StringRef(member->name.GetString(), member->name.GetStringLength()));
        // The lookup comes before Convert, so the value of a repeated name is not even converted:
        // {"a":1,"a":2} gives 1 for a.
        if (entries.find(key) == entries.end()) {
            entries.emplace(std::move(key), Convert(member->value));
        }
    }
    return dict;
}

WorkerVar ConvertArray(const rapidjson::Value& array) {
    WorkerVar result = WorkerVar::MakeArray();
    // Sized once up front, so ArraySetAt below replaces empty elements and has no need to grow the
    // array.
    result.ArrayResize(array.Size());
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
        result.ArraySetAt(i, Convert(array[i]));
    }
    return result;
}

// Recursive: the parser refuses deeper nesting than JsonDocument::kMaxDepth.
WorkerVar Convert(const rapidjson::Value& value) {
    switch (value.GetType()) {
        case rapidjson::kFalseType:
        case rapidjson::kTrueType:
            return WorkerVar::FromBool(value.GetBool());
        case rapidjson::kObjectType:
            return ConvertObject(value);
        case rapidjson::kArrayType:
            return ConvertArray(value);
        case rapidjson::kStringType:
            return WorkerVar::FromStringRef(StringRef(value.GetString(), value.GetStringLength()));
        case rapidjson::kNumberType:
            // Whole numbers pass through a double too, so those beyond 2^53 may be rounded.
            return ConvertNumber(value.GetDouble());
        default:
            return WorkerVar::MakeNull();
    }
}

}  // namespace

WorkerVar ParseJsonToWorkerVar(StringRef text, std::int32_t* error_offset,
                               const char** error_message) {
    const JsonDocument document(text);
    if (document.HasParseError()) {
        if (error_offset != nullptr) {
            *error_offset = document.GetParseErrorOffset();
        }
        if (error_message != nullptr) {
            *error_message = document.GetParseErrorMessage();
        }
    } else if (document.IsRootObject() || document.IsRootArray()) {
        return Convert(*ToRapidValue(document.GetRoot()));
    }
    // A scalar root such as 42 also ends here, as the string "42", with the error outputs
    // untouched.
    return WorkerVar::FromStringRef(text);
}

}  // namespace qel
