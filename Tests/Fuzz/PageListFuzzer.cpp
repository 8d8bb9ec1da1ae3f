// Reads the input as a page count (two bytes), a digit width (one byte) and a text. The text is
// read as a page list by the merge, split and remove grammars, and, put below a private folder
// that holds files and folders with commas and bars in their names, as an input entry of the
// command line, which is expanded into input jobs as the program expands it. Merge and split
// numbers lie between 1 and the page count, remove numbers above 0, and a job's page list is the
// end of its entry after the cut; anything else aborts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Apps/Quillkit/CommandOptions.h"
#include "Apps/Quillkit/InputEntries.h"
#include "Apps/Quillkit/InputJobs.h"
#include "Apps/Quillkit/PageNumbers.h"
#include "Apps/Quillkit/RunState.h"
#include "Common/Exception.h"

namespace {

namespace fs = std::filesystem;

// Page counts stay small: a page list may name every page many times over, and a real count
// never exceeds the pages a file holds.
constexpr std::int32_t kMaxPageCount = 1000;

// The names present in the private folder: the entry may name them, with or without the
// extension, in part or whole.
const char* const kFiles[] = {"a.pdf", "a.pdf,1.pdf", "a.pdf,1", "b|c.pdf", "b", "d,e.pdf"};
const char* const kFolders[] = {"f,g", "f,g/h"};

// A folder of its own below the temporary folder, holding those names, removed with them when
// the program ends.
class PrivateFolder {
public:
    PrivateFolder() {
        const char* temp = std::getenv("TMPDIR");
        m_path = std::string(temp != nullptr ? temp : "/tmp") + "/pagelist-XXXXXX";
        if (mkdtemp(m_path.data()) == nullptr) {
            std::abort();
        }
        for (const char* name : kFolders) {
            fs::create_directories(m_path + "/" + name);
        }
        for (const char* name : kFiles) {
            std::ofstream(m_path + "/" + name) << "%PDF-1.7\n";
        }
        std::ofstream(m_path + "/f,g/h/i.pdf") << "%PDF-1.7\n";
    }
    ~PrivateFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& Folder() {
    static const PrivateFolder folder;
    return folder.Path();
}

void ExpandEntry(const std::string& entry) {
    qel::CommandOptions options;
    options.m_verbosity = 0;
    options.m_output_path = Folder();
    qel::RunState state;
    qel::InputJobList jobs;
    bool entry_without_page_list = false;
    const std::size_t cut = qel::NamePartEnd(entry, options);
    if (cut != std::string::npos && (cut >= entry.size() || entry[cut] != ',')) {
        std::abort();
    }
    try {
        const std::int32_t status =
            qel::ExpandInputEntries({entry}, true, options, state, jobs, entry_without_page_list);
        if (status != 0 && status != 4) {
            std::abort();
        }
    } catch (const fs::filesystem_error&) {
        return;
    }
    for (const qel::InputJob& job : jobs) {
        const std::string& list = job.m_page_list;
        const bool from_entry =
            cut != std::string::npos && entry.compare(cut + 1, std::string::npos, list) == 0;
        if (!(from_entry || (entry_without_page_list && list == "-"))) {
            std::abort();
        }
    }
}

void ParseLists(const std::string& list, std::int32_t page_count, std::int32_t digits) {
    const auto in_range = [page_count](std::int32_t n) { return n >= 1 && n <= page_count; };
    std::vector<std::int32_t> numbers;
    try {
        qel::ParsePageNumbers(list, numbers, page_count);
    } catch (const qel::Common::Exception&) {
    }
    for (std::int32_t n : numbers) {
        if (!in_range(n)) {
            std::abort();
        }
    }
    std::vector<qel::NumberedPageSet> sets;
    try {
        qel::ParsePageSetNumbers(list, sets, page_count, digits);
    } catch (const qel::Common::Exception&) {
    }
    for (const qel::NumberedPageSet& set : sets) {
        for (std::size_t i = 0; i < set.m_numbers.size(); ++i) {
            if (!in_range(set.m_numbers[i]) ||
                (i > 0 && set.m_numbers[i - 1] >= set.m_numbers[i])) {
                std::abort();
            }
        }
    }
    std::set<std::int32_t> removed;
    try {
        qel::ParsePages(list, removed, page_count);
    } catch (const qel::Common::Exception&) {
    }
    if (!removed.empty() && *removed.begin() < 1) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const std::int32_t page_count = (data[0] | data[1] << 8) % (kMaxPageCount + 1);
    const std::int32_t digits = data[2] % 8;
    const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);
    ParseLists(text, page_count, digits);
    ExpandEntry(Folder() + "/" + text);
    return 0;
}
