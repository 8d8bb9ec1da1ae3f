// A process-wide table of calls that a lower library makes into the libraries above it: the
// upper side installs a copy of the table, the lower side reads a copy, both under one lock.
// The table lives until the process ends, so that code running during the program's exit
// still reads it.
#pragma once

#include <mutex>

namespace qel {

template <typename Table>
class InstalledTable {
public:
    // The one table of its kind.
    static InstalledTable& Instance() {
        static InstalledTable& installed = *new InstalledTable();
        return installed;
    }

    void Install(const Table& table) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_table = table;
    }
    // A copy of the installed table, taken under the lock.
    Table Get() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_table;
    }

private:
    InstalledTable() = default;

    std::mutex m_mutex;
    Table m_table;
};

}  // namespace qel
