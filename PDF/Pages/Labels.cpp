#include "PDF/Pages/Labels.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "SDF/NNTreeBegin.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"

namespace qel {
namespace PDF {

namespace {

// One key of a leaf's "Nums" array: the array and the key's index in it.
struct LabelEntry {
    SDF::Obj* nums;
    std::uint32_t index;

    SDF::Obj* Key() const { return nums->GetAt(index); }
};

bool IsUsable(const SDF::Obj* obj) {
    return obj != nullptr && !obj->IsFree();
}

// Sets the "Limits" of `node` and its descendants to the smallest and greatest keys below
// each; gives whether any key is below `node`, with those keys in `low` and `high`.
bool UpdateLimits(SDF::Obj* node, std::set<const SDF::Obj*>& seen, std::int32_t depth, double& low,
                  double& high) {
    if (!IsUsable(node) || !node->IsDict() || depth > SDF::gl_max_levels ||
        !seen.insert(node).second) {
        return false;
    }
    bool any = false;
    const auto take = [&](double key) {
        low = any ? std::min(low, key) : key;
        high = any ? std::max(high, key) : key;
        any = true;
    };
    const SDF::Obj* nums = node->FindObj(SDF::Name("Nums"));
    if (IsUsable(nums) && nums->IsArray()) {
        for (std::uint32_t i = 0; i + 1 < nums->Size(); i += 2) {
            take(std::trunc(nums->GetAt(i)->GetNumber()));
        }
    }
    const SDF::Obj* kids = node->FindObj(SDF::Name("Kids"));
    if (IsUsable(kids) && kids->IsArray()) {
        for (std::uint32_t i = 0; i < kids->Size(); ++i) {
            double kid_low = 0;
            double kid_high = 0;
            if (UpdateLimits(kids->GetAt(i), seen, depth + 1, kid_low, kid_high)) {
                take(kid_low);
                take(kid_high);
            }
        }
    }
    SDF::Obj* limits = node->FindObj(SDF::Name("Limits"));
    if (any && IsUsable(limits) && limits->IsArray() && limits->Size() >= 2) {
        limits->GetAt(0)->SetNumber(low);
        limits->GetAt(1)->SetNumber(high);
    }
    return any;
}

}  // namespace

void ShiftPageLabelsForRemovedPage(SDF::Obj& labels, std::int32_t removed_index) {
    std::vector<LabelEntry> entries;
    for (SDF::NNTreeIterator it = NNTreeBegin(&labels, false); !it.IsEnd(); it.Next()) {
        entries.push_back({it.m_arr.back(), static_cast<std::uint32_t>(it.m_pos.back())});
    }

    std::size_t after = 0;
    while (after < entries.size() &&
           std::trunc(entries[after].Key()->GetNumber()) <= removed_index) {
        ++after;
    }
    if (after == entries.size()) {
        return;
    }
    // `after` is the first range that starts behind the removed page; every range from there
    // on starts one page earlier. The range before it holds the removed page, unless even the
    // first range starts behind it.
    const bool has_found = after > 0;
    const double found_key = has_found ? std::round(entries[after - 1].Key()->GetNumber()) : 0;
    for (std::size_t i = after; i < entries.size(); ++i) {
        SDF::Obj* key = entries[i].Key();
        key->SetNumber(key->GetNumber() - 1);
    }
    if (has_found && entries[after].Key()->GetNumber() == found_key) {
        // The range held only the removed page: the next range starts where it started.
        const LabelEntry& found = entries[after - 1];
        found.nums->EraseAt(found.index + 1);
        found.nums->EraseAt(found.index);
    }
    std::set<const SDF::Obj*> limits_seen;
    double low = 0;
    double high = 0;
    UpdateLimits(&labels, limits_seen, 0, low, high);
}

}  // namespace PDF
}  // namespace qel
