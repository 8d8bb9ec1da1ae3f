// Serializers that write down the calls they receive, one line each, for tests of what other
// serializers and the base behaviour call.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Common/KeyValueSerializerBase.h"

namespace qel {
namespace Testing {

// Doubles with all their digits: whole numbers in full ("18446744073709551616"), others with
// 17 significant digits.
inline std::string NumberText(double value) {
    char text[400];
    const bool whole = value == std::floor(value) && std::fabs(value) < 1e21;
    std::snprintf(text, sizeof text, whole ? "%.0f" : "%.17g", value);
    return text;
}

// Implements only the required operations: everything else runs the base behaviour into them.
// A line is the operation's name, the key in brackets and the value.
class RequiredCallLog : public KeyValueSerializerBase {
public:
    KeyValueSerializerBase& PutString(StringRef key, StringRef value) override {
        return Log("PutString", key, value.ToString());
    }
    KeyValueSerializerBase& PutNull(StringRef key) override { return Log("PutNull", key, ""); }
    KeyValueSerializerBase& PutBool(StringRef key, bool value) override {
        return Log("PutBool", key, value ? "true" : "false");
    }
    KeyValueSerializerBase& PutDouble(StringRef key, double value) override {
        return Log("PutDouble", key, NumberText(value));
    }
    KeyValueSerializerBase& BeginArray(StringRef key) override {
        return Log("BeginArray", key, "");
    }
    KeyValueSerializerBase& EndArray() override { return Log("EndArray", "", ""); }
    KeyValueSerializerBase& BeginObject(StringRef key) override {
        return Log("BeginObject", key, "");
    }
    KeyValueSerializerBase& EndObject() override { return Log("EndObject", "", ""); }

    const std::vector<std::string>& Calls() const { return m_calls; }

protected:
    KeyValueSerializerBase& Log(const char* name, StringRef key, const std::string& value) {
        m_calls.push_back(std::string(name) + "[" + key.ToString() + "]" + value);
        return *this;
    }
    KeyValueSerializerBase& LogAt(const char* name, std::int32_t key, const std::string& value) {
        m_calls.push_back(std::string(name) + "[#" + std::to_string(key) + "]" + value);
        return *this;
    }

private:
    std::vector<std::string> m_calls;
};

// Writes down every operation as it is called, with integer keys as "#" and the number.
class CallLog : public RequiredCallLog {
public:
    KeyValueSerializerBase& PutInt8(StringRef key, std::int8_t value) override {
        return Log("PutInt8", key, std::to_string(value));
    }
    KeyValueSerializerBase& PutInt32(StringRef key, std::int32_t value) override {
        return Log("PutInt32", key, std::to_string(value));
    }
    KeyValueSerializerBase& PutInt64(StringRef key, std::int64_t value) override {
        return Log("PutInt64", key, std::to_string(value));
    }
    KeyValueSerializerBase& PutUInt32(StringRef key, std::uint32_t value) override {
        return Log("PutUInt32", key, std::to_string(value));
    }
    KeyValueSerializerBase& PutUInt64(StringRef key, std::uint64_t value) override {
        return Log("PutUInt64", key, std::to_string(value));
    }
    KeyValueSerializerBase& PutIntPair(StringRef key, std::int32_t first,
                                       std::int32_t second) override {
        return Log("PutIntPair", key, std::to_string(first) + "," + std::to_string(second));
    }
    KeyValueSerializerBase& PutDoublePair(StringRef key, double first, double second) override {
        return Log("PutDoublePair", key, NumberText(first) + "," + NumberText(second));
    }
    KeyValueSerializerBase& PutLong(StringRef key, long value) override {
        return Log("PutLong", key, std::to_string(value));
    }
    KeyValueSerializerBase& PutCString(StringRef key, const char* value) override {
        return Log("PutCString", key, value != nullptr ? value : "(null)");
    }
    KeyValueSerializerBase& PutStringAt(std::int32_t key, StringRef value) override {
        return LogAt("PutStringAt", key, value.ToString());
    }
    KeyValueSerializerBase& PutNullAt(std::int32_t key) override {
        return LogAt("PutNullAt", key, "");
    }
    KeyValueSerializerBase& PutBoolAt(std::int32_t key, bool value) override {
        return LogAt("PutBoolAt", key, value ? "true" : "false");
    }
    KeyValueSerializerBase& PutInt8At(std::int32_t key, std::int8_t value) override {
        return LogAt("PutInt8At", key, std::to_string(value));
    }
    KeyValueSerializerBase& PutInt32At(std::int32_t key, std::int32_t value) override {
        return LogAt("PutInt32At", key, std::to_string(value));
    }
    KeyValueSerializerBase& PutInt64At(std::int32_t key, std::int64_t value) override {
        return LogAt("PutInt64At", key, std::to_string(value));
    }
    KeyValueSerializerBase& PutUInt32At(std::int32_t key, std::uint32_t value) override {
        return LogAt("PutUInt32At", key, std::to_string(value));
    }
    KeyValueSerializerBase& PutUInt64At(std::int32_t key, std::uint64_t value) override {
        return LogAt("PutUInt64At", key, std::to_string(value));
    }
    KeyValueSerializerBase& PutDoubleAt(std::int32_t key, double value) override {
        return LogAt("PutDoubleAt", key, NumberText(value));
    }
    KeyValueSerializerBase& PutIntPairAt(std::int32_t key, std::int32_t first,
                                         std::int32_t second) override {
        return LogAt("PutIntPairAt", key, std::to_string(first) + "," + std::to_string(second));
    }
    KeyValueSerializerBase& PutLongAt(std::int32_t key, long value) override {
        return LogAt("PutLongAt", key, std::to_string(value));
    }
    KeyValueSerializerBase& PutCStringAt(std::int32_t key, const char* value) override {
        return LogAt("PutCStringAt", key, value != nullptr ? value : "(null)");
    }
    KeyValueSerializerBase& PutBytes(StringRef key, StringRef bytes) override {
        return Log("PutBytes", key, bytes.ToString());
    }
    KeyValueSerializerBase& BeginArrayAt(std::int32_t key) override {
        return LogAt("BeginArrayAt", key, "");
    }
    KeyValueSerializerBase& BeginObjectAt(std::int32_t key) override {
        return LogAt("BeginObjectAt", key, "");
    }
};

}  // namespace Testing
}  // namespace qel
