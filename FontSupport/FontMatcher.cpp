// The font matcher: pattern matchers made from their JSON descriptions.
#include "FontSupport/FontMatcher.h"

#include <string>

#include "Common/Exception.h"

namespace qel {
namespace FontSupport {

namespace {
constexpr const char* kFile = "FontSupport/FontMatcher";
}  // namespace

std::unique_ptr<iPatternMatcher> FontMatcher::CreateFromJson(const WorkerVar& description) {
    const std::string type = description.DictGetByName("type").GetStdString();
    const StringRef type_ref(type);
    if (type_ref.EqualsIgnoreCase("Wildcard")) {
        const std::string match = description.DictGetByName("match").GetStdString();
        if (match == "*") {
            return std::make_unique<AllPatternMatcher>();
        }
        return std::make_unique<WildcardPatternMatcher>(match);
    }
    if (type_ref.EqualsIgnoreCase("String")) {
        return std::make_unique<StringPatternMatcher>(
            description.DictGetByName("match").GetStdString());
    }
    if (type_ref.EqualsIgnoreCase("All")) {
        return std::make_unique<AllPatternMatcher>();
    }
    if (type_ref.EqualsIgnoreCase("None")) {
        return std::make_unique<NonePatternMatcher>();
    }
    throw Common::FormatException("false", 0, kFile, "CreateFromJson",
                                  "Unrecognized matcher type: %s", type.c_str());
}

}  // namespace FontSupport
}  // namespace qel
