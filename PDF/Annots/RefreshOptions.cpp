// The options of an appearance refresh and of the XFDF merge.
#include "PDF/Annots/RefreshOptions.h"

#include <algorithm>

#include "Common/Exception.h"
#include "Common/Options/OptionSupport.h"

namespace qel {
namespace PDF {

// Keeps option values in a JSON object beside a list of the keys that were set. The setters mark
// their key and then put the value, and the getters consult the list first, so a value put without
// its mark reads as the default. The merge getters also run Validate, which raises an exception
// before a value of the wrong type is read.
MarkedJSONOptions::MarkedJSONOptions()
    : m_json(std::make_unique<JSONOptionsBase>()), mp_options(m_json.get()) {}

MarkedJSONOptions::~MarkedJSONOptions() = default;

void MarkedJSONOptions::MarkKeySet(const char* key, std::size_t length) {
    // The length must match the name: 14 covers all of "StateToRefresh", while 13 would store a
    // name that IsKeySet does not find.
    std::string name(key, length);
    if (std::find(m_keys_set.begin(), m_keys_set.end(), name) != m_keys_set.end()) {
        return;
    }
    m_keys_set.push_back(std::move(name));
    std::sort(m_keys_set.begin(), m_keys_set.end());
}

bool MarkedJSONOptions::IsKeySet(const char* key) const {
    return std::find(m_keys_set.begin(), m_keys_set.end(), key) != m_keys_set.end();
}

bool MarkedJSONOptions::GetBool(const char* key, bool default_value) const {
    if (!IsKeySet(key)) {
        return default_value;
    }
    return OptionSupport::GetBool(mp_options->GetValue(StringRef(key)));
}

RefreshOptions& RefreshOptions::SetStateToRefresh(const char* state) {
    MarkKeySet("StateToRefresh", 14);
    // A null state is still marked, so GetStateToRefresh then returns empty text, not null.
    mp_options->PutString(StringRef("StateToRefresh"), StringRef(state != nullptr ? state : ""));
    return *this;
}

RefreshOptions& RefreshOptions::SetUseNonStandardRotation(bool value) {
    MarkKeySet("UseNonStandardRotation", 22);
    mp_options->PutBool(StringRef("UseNonStandardRotation"), value);
    return *this;
}

const char* RefreshOptions::GetStateToRefresh() const {
    if (!IsKeySet("StateToRefresh")) {
        return nullptr;
    }
    const StringRef state =
        OptionSupport::GetString(mp_options->GetValue(StringRef("StateToRefresh")));
    // The copy in m_state keeps the returned pointer usable after this call; the next call for a
    // marked state overwrites it.
    m_state.assign(state.Data(), state.Length());
    return m_state.c_str();
}

MergeXFDFOptions& MergeXFDFOptions::SetForce(bool value) {
    MarkKeySet("Force", 5);
    mp_options->PutBool(StringRef("Force"), value);
    return *this;
}

MergeXFDFOptions& MergeXFDFOptions::SetUseNonStandardRotation(bool value) {
    MarkKeySet("UseNonStandardRotation", 22);
    mp_options->PutBool(StringRef("UseNonStandardRotation"), value);
    return *this;
}

bool MergeXFDFOptions::GetForce() const {
    Validate();
    return GetBool("Force", false);
}

bool MergeXFDFOptions::GetUseNonStandardRotation() const {
    Validate();
    return GetBool("UseNonStandardRotation", false);
}

void MergeXFDFOptions::Validate() const {
    // Both keys are checked whichever getter runs, so GetForce also raises for a wrong
    // "UseNonStandardRotation".
    for (const char* key : {"Force", "UseNonStandardRotation"}) {
        if (!IsKeySet(key)) {
            continue;
        }
        OptionValue type;
        mp_options->GetValue(StringRef(key), type);
        if (type.m_val_type != kJsonBool) {
            throw Common::FormatException("type.m_val_type == kJsonBool", 0, "PDF/MergeXFDFOptions",
                                          "Validate", "Wrong %s Type!", key);
        }
    }
}

}  // namespace PDF
}  // namespace qel
