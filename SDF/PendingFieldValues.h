// Field values waiting to be applied to a document's form, by fully qualified field name. While
// the map is not empty its values override the "V" entries of the fields they name.
#pragma once

#include <map>
#include <memory>

#include "Common/UString.h"
#include "SDF/Obj.h"

namespace qel {
namespace SDF {

struct UStringLess {
    bool operator()(const UString& a, const UString& b) const { return a.Compare(b) < 0; }
};

using PendingFieldValues = std::map<UString, std::unique_ptr<Obj>, UStringLess>;

}  // namespace SDF
}  // namespace qel
