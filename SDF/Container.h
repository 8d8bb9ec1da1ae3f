// The base of the container kinds (array, dictionary, stream): they own their direct children,
// hold indirect objects as references and hand their owner down to what is placed in them.
#pragma once

#include "SDF/Obj.h"

namespace qel {
namespace SDF {

class Container : public Obj {
protected:
    Container() = default;
};

}  // namespace SDF
}  // namespace qel
