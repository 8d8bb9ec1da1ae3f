#include "Morvat/mvd/ipoc.h"

#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ipvis.h"
#include "SDF/Obj.h"

namespace qel {
namespace {

// Membership dictionaries may name membership dictionaries among their "OCGs"; file data can
// nest them without end, in a loop or sharing members many times over, so the evaluation keeps
// the dictionaries it is inside, a bound on their depth and the answer of every member already
// evaluated. A member met again inside itself, or nested deeper than the bound, hides the
// content.
constexpr std::size_t kMaxMembershipDepth = 64;
struct EvaluationPath {
    std::unordered_set<const SDF::Obj*> inside;
    std::unordered_map<const SDF::Obj*, std::int32_t> answered;
};

std::int32_t IsOn(const SDF::Obj* dict, EvaluationPath& path);

// The boolean "State" of a group; shown when there is none.
std::int32_t GroupState(const SDF::Obj* dict) {
    const SDF::Obj* state = ipPdfDictGetTyped(dict, "State", IPF_BOOL);
    return state ? (state->GetBool() ? 1 : 0) : 1;
}

// The evaluation of a member of a membership dictionary, inside the dictionaries of the path.
std::int32_t MemberIsOn(const SDF::Obj* member, EvaluationPath& path) {
    const auto known = path.answered.find(member);
    if (known != path.answered.end()) {
        return known->second;
    }
    if (path.inside.size() >= kMaxMembershipDepth || !path.inside.insert(member).second) {
        return 0;
    }
    const std::int32_t on = IsOn(member, path);
    path.inside.erase(member);
    path.answered.emplace(member, on);
    return on;
}

std::int32_t MembershipIsOn(const SDF::Obj* dict, EvaluationPath& path) {
    const SDF::Obj* members = ipPdfGet(dict, "OCGs");
    std::int32_t anyOn = 0;
    std::int32_t allOn = 1;
    if (ipPdfKind(members) == IPF_DICT) {
        anyOn = MemberIsOn(members, path);
        allOn = anyOn;
    } else if (ipPdfKind(members) == IPF_ARRAY) {
        const std::uint32_t n = ipPdfSize(members);
        for (std::uint32_t i = 0; i < n; ++i) {
            const SDF::Obj* member = ipPdfArrayGet(members, i);
            if (ipPdfKind(member) != IPF_DICT) {
                continue;
            }
            if (MemberIsOn(member, path)) {
                anyOn = 1;
            } else {
                allOn = 0;
            }
        }
    } else {
        return 0;
    }
    const SDF::Obj* policy = ipPdfGet(dict, "P");
    const char* name = policy ? ipPdfGetName(policy) : "AnyOn";
    if (!name) {
        return 0;
    }
    if (std::strcmp(name, "AnyOn") == 0) {
        return anyOn;
    }
    if (std::strcmp(name, "AllOn") == 0) {
        return allOn;
    }
    if (std::strcmp(name, "AnyOff") == 0) {
        return allOn ? 0 : 1;
    }
    if (std::strcmp(name, "AllOff") == 0) {
        return anyOn ? 0 : 1;
    }
    return 0;
}

std::int32_t IsOn(const SDF::Obj* dict, EvaluationPath& path) {
    const char* type = ipPdfGetName(ipPdfGet(dict, "Type"));
    if (!type) {
        return 1;
    }
    if (std::strcmp(type, "OCG") == 0) {
        return GroupState(dict);
    }
    if (std::strcmp(type, "OCMD") == 0) {
        return MembershipIsOn(dict, path);
    }
    return 1;
}

}  // namespace

std::int32_t ipOCIsOn(const SDF::Obj* dict) {
    EvaluationPath path;
    if (dict) {
        path.inside.insert(dict->GetDirectObj(true));
    }
    return IsOn(dict, path);
}

std::int32_t ipOCIsVisible(SDF::Obj* dict) {
    std::unordered_set<const SDF::Obj*> visited;
    SDF::Obj* d = dict ? dict->GetDirectObj(true) : nullptr;
    while (ipPdfKind(d) == IPF_DICT && visited.insert(d).second) {
        if (!ipOCIsOn(d)) {
            return 0;
        }
        SDF::Obj* parent = ipPdfGet(d, "Parent");
        if (parent != nullptr && parent->GetDirectObj(true) == d) {
            // A dictionary that is its own parent loses that entry: it ends the chain.
            ipPdfErase(d, "Parent");
            break;
        }
        d = parent;
    }
    return 1;
}

std::int32_t ipVisInHiddenOC(const IPPage* page, const IPVis* o) {
    if (!o) {
        return 0;
    }
    if (o->kind != IPVIS_GROUP && o->ocMembership) {
        IPParser* parser = page ? page->parser : nullptr;
        std::int32_t visible = 0;
        if (parser && parser->ocCached == o->ocMembership) {
            visible = parser->ocCachedResult;
        } else {
            visible = ipOCIsVisible(o->ocMembership);
            if (parser) {
                parser->ocCached = o->ocMembership;
                parser->ocCachedResult = visible;
            }
        }
        if (!visible) {
            return 1;
        }
    }
    return o->ocHidden;
}

}  // namespace qel
