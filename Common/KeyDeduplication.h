// Making a key unique among the keys that are already taken.
#pragma once

#include <functional>

namespace qel {

// Returns the first candidate, starting from a copy of `key`, that `exists` does not report
// as taken; each further candidate comes from `next_candidate(candidate)`, which rewrites the
// candidate in place and returns false when it has none left (the result is then an empty
// key). A free key is returned without asking for candidates. An empty `exists` raises
// std::bad_function_call.
template <class tKey, class tNextCandidate>
tKey MakeUniqueKey(const tKey& key, tNextCandidate&& next_candidate,
                   const std::function<bool(const tKey&)>& exists) {
    tKey candidate(key);
    while (exists(candidate)) {
        if (!next_candidate(candidate)) {
            return tKey();
        }
    }
    return candidate;
}

}  // namespace qel
