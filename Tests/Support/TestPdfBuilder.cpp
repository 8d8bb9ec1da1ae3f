#include "Tests/Support/TestPdfBuilder.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace qel {
namespace TestSupport {

std::uint64_t TestPdfBuilder::Append(const std::string& text) {
    const std::uint64_t offset = m_bytes.size();
    m_bytes += text;
    return offset;
}

std::uint64_t TestPdfBuilder::AddObject(std::uint32_t obj_num, const std::string& body,
                                        std::uint16_t gen_num) {
    const std::uint64_t offset = Append(std::to_string(obj_num) + " " + std::to_string(gen_num) +
                                        " obj\n" + body + "\nendobj\n");
    Record(obj_num, {1, offset, gen_num});
    return offset;
}

std::uint64_t TestPdfBuilder::AddStream(std::uint32_t obj_num, const std::string& dict_entries,
                                        const std::string& data, long length) {
    const long written = length >= 0 ? length : static_cast<long>(data.size());
    return AddObject(obj_num, "<<" + dict_entries + " /Length " + std::to_string(written) +
                                  ">>\nstream\n" + data + "\nendstream");
}

std::uint64_t TestPdfBuilder::AddObjectStream(
    std::uint32_t obj_num, const std::vector<std::pair<std::uint32_t, std::string>>& objects) {
    std::string pairs;
    std::string bodies;
    for (const auto& [number, text] : objects) {
        pairs += std::to_string(number) + " " + std::to_string(bodies.size()) + " ";
        bodies += text + "\n";
    }
    const std::uint64_t offset = AddStream(obj_num,
                                           "/Type /ObjStm /N " + std::to_string(objects.size()) +
                                               " /First " + std::to_string(pairs.size()),
                                           pairs + bodies);
    for (std::uint32_t i = 0; i < objects.size(); ++i) {
        Record(objects[i].first, {2, obj_num, static_cast<std::uint16_t>(i)});
    }
    return offset;
}

void TestPdfBuilder::AddFree(std::uint32_t obj_num) {
    Record(obj_num, {0, 0, 65535});
}

void TestPdfBuilder::AddCompressedEntry(std::uint32_t obj_num, std::uint32_t stream_num,
                                        std::uint16_t index) {
    Record(obj_num, {2, stream_num, index});
}

std::uint64_t TestPdfBuilder::WriteXRefTable(const std::string& trailer_entries, long first_start) {
    const std::uint64_t offset = Append("xref\n");
    std::map<std::uint32_t, Entry> entries = TakePending();
    if (m_last_section == kNone) {
        entries[0] = {0, 0, 65535};
    }
    // Runs of consecutive numbers make the subsections; compressed objects are not listed.
    std::vector<std::pair<std::uint32_t, Entry>> listed;
    for (const auto& entry : entries) {
        if (entry.second.type != 2) {
            listed.push_back(entry);
        }
    }
    for (std::size_t begin = 0; begin < listed.size();) {
        std::size_t end = begin + 1;
        while (end < listed.size() && listed[end].first == listed[end - 1].first + 1) {
            ++end;
        }
        const long start = begin == 0 && first_start >= 0 ? first_start : listed[begin].first;
        Append(std::to_string(start) + " " + std::to_string(end - begin) + "\n");
        for (; begin < end; ++begin) {
            const Entry& entry = listed[begin].second;
            char line[32];
            std::snprintf(line, sizeof(line), "%010llu %05u %c \n",
                          static_cast<unsigned long long>(entry.offset),
                          static_cast<unsigned>(entry.gen), entry.type == 1 ? 'n' : 'f');
            Append(line);
        }
    }
    Append("trailer\n<< /Size " + std::to_string(m_highest + 1) + PrevEntry() + " " +
           trailer_entries + " >>\n");
    return FinishSection(offset);
}

std::uint64_t TestPdfBuilder::WriteXRefStream(std::uint32_t obj_num,
                                              const std::string& dict_entries, bool finish) {
    std::map<std::uint32_t, Entry> entries = TakePending();
    const std::uint64_t offset = m_bytes.size();
    if (!finish) {
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->second.type != 2) {
                m_pending.insert(*it);
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
    } else {
        entries[obj_num] = {1, offset, 0};
        if (m_last_section == kNone) {
            entries[0] = {0, 0, 65535};
        }
    }
    std::string rows;
    std::string index;
    for (const auto& [number, entry] : entries) {
        index += std::to_string(number) + " 1 ";
        rows.push_back(static_cast<char>(entry.type));
        for (int shift = 24; shift >= 0; shift -= 8) {
            rows.push_back(static_cast<char>((entry.offset >> shift) & 0xFF));
        }
        rows.push_back(static_cast<char>(entry.gen >> 8));
        rows.push_back(static_cast<char>(entry.gen & 0xFF));
    }
    if (obj_num > m_highest) {
        m_highest = obj_num;
    }
    const std::map<std::uint32_t, Entry> kept = TakePending();
    AddStream(obj_num,
              "/Type /XRef /W [1 4 2] /Index [" + index + "] /Size " +
                  std::to_string(m_highest + 1) + (finish ? PrevEntry() : "") + " " + dict_entries,
              rows);
    if (finish) {
        m_pending.clear();
    } else {
        m_pending.insert(kept.begin(), kept.end());
    }
    if (!finish) {
        return offset;
    }
    return FinishSection(offset);
}

void TestPdfBuilder::Replace(const std::string& from, const std::string& to) {
    const std::size_t at = m_bytes.find(from);
    ASSERT_NE(std::string::npos, at) << from;
    m_bytes.replace(at, from.size(), to);
}

void TestPdfBuilder::Record(std::uint32_t obj_num, const Entry& entry) {
    m_pending[obj_num] = entry;
    m_entries[obj_num] = entry;
    if (obj_num > m_highest) {
        m_highest = obj_num;
    }
}

std::map<std::uint32_t, TestPdfBuilder::Entry> TestPdfBuilder::TakePending() {
    std::map<std::uint32_t, Entry> taken;
    taken.swap(m_pending);
    return taken;
}

std::string TestPdfBuilder::PrevEntry() const {
    return m_last_section == kNone ? "" : " /Prev " + std::to_string(m_last_section);
}

std::uint64_t TestPdfBuilder::FinishSection(std::uint64_t offset) {
    Append("startxref\n" + std::to_string(offset) + "\n%%EOF\n");
    m_last_section = offset;
    return offset;
}

std::string MakePdf(const std::map<std::uint32_t, std::string>& objects,
                    const std::string& trailer_entries, const std::string& header) {
    TestPdfBuilder pdf(header);
    std::uint32_t next = 1;
    for (const auto& [number, text] : objects) {
        for (; next < number; ++next) {
            pdf.AddFree(next);
        }
        pdf.AddObject(number, text);
        next = number + 1;
    }
    pdf.WriteXRefTable(trailer_entries);
    return pdf.Bytes();
}

void AddMinimalDocument(TestPdfBuilder& pdf) {
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
    pdf.AddStream(4, "", "BT /F1 12 Tf (Hello) Tj ET");
}

}  // namespace TestSupport
}  // namespace qel
