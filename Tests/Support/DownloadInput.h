// Test inputs of progressive downloads: a memory input that the document takes for a download
// (its name is the downloader's), holding the whole file as after its last chunk, and a download
// status whose answers a test sets.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "SDF/DownloadStatus.h"

namespace qel {
namespace TestSupport {

class DownloadInput : public Filters::MemoryFilter {
public:
    explicit DownloadInput(const std::string& bytes)
        : MemoryFilter(static_cast<std::uint32_t>(bytes.size()), false) {
        Filters::FilterWriter writer(this);
        writer.WriteString(bytes);
        writer.Flush();
        SetAsInputFilter();
    }
    const char* GetName() const override { return "LinearDownloader"; }
};

class FakeDownloadStatus : public SDF::DownloadStatus {
public:
    bool IsIncomplete() const override { return m_incomplete; }
    std::uint32_t GetPageObjNum(std::int32_t page) override {
        const auto found = m_page_obj_nums.find(page);
        return found != m_page_obj_nums.end() ? found->second : 0;
    }
    bool IsPageReceived(std::int32_t page) override { return m_received.count(page) != 0; }

    bool m_incomplete = true;
    std::map<std::int32_t, std::uint32_t> m_page_obj_nums;
    std::set<std::int32_t> m_received;
};

}  // namespace TestSupport
}  // namespace qel
