// Options kept as JSON: written as JSON text while they are filled, parsed once at the first
// read, which every later read answers from.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/JsonDocument.h"
#include "Common/JsonSerializer.h"
#include "Common/Options/OptionsBase.h"
#include "Common/SmallString.h"

namespace qel {

// The first read closes the top-level object (and any sub-object or sub-array still open) and
// parses the text; from then on the object is read-only. Any write to a read-only object raises
// Common::Exception "Read-only JSONOptionBase Object!"; an end of a sub-object or sub-array that
// is not the innermost one open raises Common::Exception too. Lookups: on a root object the first
// member of the name; on a root array the element whose index the key reads as (unsigned decimal,
// blanks around it allowed); anything missing gives kJsonNull.
class JSONOptionsBase : public OptionsBase {
public:
    // Writable, with the top-level object open.
    JSONOptionsBase();
    ~JSONOptionsBase() override;
    JSONOptionsBase(const JSONOptionsBase&) = delete;
    JSONOptionsBase& operator=(const JSONOptionsBase&) = delete;

    // Numbers are written as doubles.
    OptionsBase& PutNumber(StringRef key, double value) override;
    OptionsBase& PutString(StringRef key, StringRef value) override;
    OptionsBase& PutBool(StringRef key, bool value) override;
    OptionsBase& PutRect(StringRef key, double x1, double y1, double x2, double y2) override;

    // Copies the key into the key buffer and looks that copy up.
    OptionValue GetValue(StringRef key) override;
    // The index as decimal text into the key buffer, then GetValue(index, text): an object root
    // is searched for a member named by the digits.
    OptionValue GetValue(std::uint32_t index) override;
    FlexVector<StringRef> GetKeys() override;
    std::uint32_t GetCount() override;
    std::unique_ptr<OptionsBase> MakeSubOptions(const OptionValue& value) override;
    JsonValueKind GetValue(StringRef key, OptionValue& out) override;

    OptionsBase& StartSubOptions(StringRef key) override;
    OptionsBase& StartSubArray(StringRef key) override;
    OptionsBase& EndSubOptions() override;
    OptionsBase& EndSubArray() override;

    // On a root object the member named `key`, on a root array the element at `index`.
    virtual JsonValueKind GetValue(std::uint32_t index, StringRef key, OptionValue& out);

private:
    // Read-only over a value of another document (null: nothing).
    explicit JSONOptionsBase(const JsonNode* value);

    // The writer, or the read-only error for the write named `function`.
    JsonSerializer& Writer(const char* function);
    // The parsed document; the first call finishes the text and parses it.
    const JsonDocument& Document();

    std::unique_ptr<JsonSerializer> m_writer;
    std::unique_ptr<JsonDocument> m_document;
    bool m_finished;
    // The sub-objects (false) and sub-arrays (true) open, innermost last.
    std::vector<bool> m_open;
    // A copy of the last key or index text looked up.
    SmallString<128> m_key;
};

}  // namespace qel
