// The options of an appearance refresh and of the XFDF merge: JSON options of which only the
// keys marked as set count (every other key reads as its default), and the stream a refresh
// writes into.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Options/JSONOptionsBase.h"
#include "Common/StringRef.h"

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

// The JSON object and the ascending list of the keys set.
class MarkedJSONOptions {
public:
    MarkedJSONOptions();
    virtual ~MarkedJSONOptions();
    MarkedJSONOptions(const MarkedJSONOptions&) = delete;
    MarkedJSONOptions& operator=(const MarkedJSONOptions&) = delete;

    // Adds the key to the keys set (once); the caller puts the value through GetOptions.
    void MarkKeySet(const char* key, std::size_t length);
    OptionsBase& GetOptions() const { return *mp_options; }

protected:
    // Whether the key is among the keys set.
    bool IsKeySet(const char* key) const;
    // The value of a key set, or the default.
    bool GetBool(const char* key, bool default_value) const;

    std::unique_ptr<JSONOptionsBase> m_json;
    OptionsBase* mp_options;
    std::vector<std::string> m_keys_set;
};

class RefreshOptions : public MarkedJSONOptions {
public:
    RefreshOptions() = default;

    // Marks "StateToRefresh" and puts the state (none: the empty string).
    RefreshOptions& SetStateToRefresh(const char* state);
    // Marks "UseNonStandardRotation" and puts the value.
    RefreshOptions& SetUseNonStandardRotation(bool value);

    bool GetActiveOnly() const { return GetBool("ActiveOnly", false); }
    bool GetBackgroundOnly() const { return GetBool("BackgroundOnly", false); }
    bool GetUseRoundedCorners() const { return GetBool("UseRoundedCorners", false); }
    bool GetRefreshExisting() const { return GetBool("RefreshExisting", true); }
    bool GetUseNonStandardRotation() const { return GetBool("UseNonStandardRotation", false); }
    // The state set, or none.
    const char* GetStateToRefresh() const;

    // The stream the refresh writes into (not owned), or none.
    SDF::Obj* mp_target_stream = nullptr;
    // Whether a widget refresh keeps the form's /XFA (the unlock's refresh: the values are the
    // ones the XFA data gave); every other refresh erases it.
    bool m_keep_xfa = false;

private:
    mutable std::string m_state;
};

class MergeXFDFOptions : public MarkedJSONOptions {
public:
    MergeXFDFOptions() = default;

    // Mark the key and put the value.
    MergeXFDFOptions& SetForce(bool value);
    MergeXFDFOptions& SetUseNonStandardRotation(bool value);

    // The getters check the options first (Validate).
    bool GetForce() const;
    bool GetUseNonStandardRotation() const;
    // Raises "Wrong Force Type!" or "Wrong UseNonStandardRotation Type!" when that key is set
    // and holds no JSON boolean.
    void Validate() const;
};

}  // namespace PDF
}  // namespace qel
