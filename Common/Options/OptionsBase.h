// The interface of option objects: filled key by key by the caller of an operation, then read
// key by key, with the value's JSON kind, by the operation.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/FlexVector.h"
#include "Common/JsonDocument.h"
#include "Common/StringRef.h"

namespace qel {

class OptionsBase;

// Whatever hands out options.
class OptionsProvider {
public:
    virtual ~OptionsProvider() = default;
    virtual OptionsBase& GetOptions() = 0;
};

// One value read from options: the key looked up, the value's kind (kJsonNull also for anything
// absent) and the value, read according to the kind. Views point into the options object (the
// key into its key buffer, until its next lookup).
struct OptionValue {
    StringRef m_key;
    JsonValueKind m_val_type = kJsonNull;
    JsonValue m_value;
};

// Writes come first, reads after them. The writes return the object itself so that calls chain.
class OptionsBase : public OptionsProvider {
public:
    OptionsBase& GetOptions() override { return *this; }

    virtual OptionsBase& PutNumber(StringRef key, double value) = 0;
    virtual OptionsBase& PutString(StringRef key, StringRef value) = 0;
    virtual OptionsBase& PutBool(StringRef key, bool value) = 0;
    // An array of the four numbers x1, y1, x2, y2.
    virtual OptionsBase& PutRect(StringRef key, double x1, double y1, double x2, double y2) = 0;

    virtual OptionValue GetValue(StringRef key) = 0;
    virtual OptionValue GetValue(std::uint32_t index) = 0;
    // The member names of the root object, in order.
    virtual FlexVector<StringRef> GetKeys() = 0;
    // The elements of a root array, else the member names of the root.
    virtual std::uint32_t GetCount() = 0;
    // Read-only options over an object or array value read from these options (which must
    // outlive them); over any other value, options that hold nothing.
    virtual std::unique_ptr<OptionsBase> MakeSubOptions(const OptionValue& value) = 0;
    // Looks `key` up and fills `out`; returns the kind, also stored in `out`.
    virtual JsonValueKind GetValue(StringRef key, OptionValue& out) = 0;

    // An object or an array under the key, open until its end.
    virtual OptionsBase& StartSubOptions(StringRef key) = 0;
    virtual OptionsBase& StartSubArray(StringRef key) = 0;
    virtual OptionsBase& EndSubOptions() = 0;
    virtual OptionsBase& EndSubArray() = 0;
};

}  // namespace qel
