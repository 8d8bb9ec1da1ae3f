// Builds small PDF files for the reader tests: objects are written with their text, and the
// cross-reference data (classic tables, cross-reference streams, object streams, incremental
// updates) are written with the offsets the objects really got. Tests then damage the bytes on
// purpose. Also: a warning recorder, and qpdf for files made by an independent writer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "Common/Exception.h"
#include "Common/RefCountedPtr.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"

namespace qel {
namespace SDF {
namespace testing {

class TestPdfBuilder {
public:
    explicit TestPdfBuilder(const std::string& header = "%PDF-1.7\n") : m_bytes(header) {}

    const std::string& Bytes() const { return m_bytes; }
    std::string& MutableBytes() { return m_bytes; }
    std::uint64_t Size() const { return m_bytes.size(); }
    std::uint64_t OffsetOf(std::uint32_t obj_num) const { return m_entries.at(obj_num).offset; }
    // The offset of the last cross-reference section written.
    std::uint64_t LastSectionOffset() const { return m_last_section; }

    // Appends bytes as they are; gives their offset.
    std::uint64_t Append(const std::string& text) {
        const std::uint64_t offset = m_bytes.size();
        m_bytes += text;
        return offset;
    }
    // "n g obj\n<body>\nendobj\n", recorded for the next section.
    std::uint64_t AddObject(std::uint32_t obj_num, const std::string& body,
                            std::uint16_t gen_num = 0) {
        const std::uint64_t offset =
            Append(std::to_string(obj_num) + " " + std::to_string(gen_num) + " obj\n" + body +
                   "\nendobj\n");
        Record(obj_num, {1, offset, gen_num});
        return offset;
    }
    // A stream object; "Length" is the data's length unless `length` is given.
    std::uint64_t AddStream(std::uint32_t obj_num, const std::string& dict_entries,
                            const std::string& data, long length = -1) {
        const long written = length >= 0 ? length : static_cast<long>(data.size());
        return AddObject(obj_num, "<<" + dict_entries + " /Length " + std::to_string(written) +
                                      ">>\nstream\n" + data + "\nendstream");
    }
    // An object stream holding the objects (number, text), uncompressed; the objects are
    // recorded as compressed in it.
    std::uint64_t AddObjectStream(
        std::uint32_t obj_num, const std::vector<std::pair<std::uint32_t, std::string>>& objects) {
        std::string pairs;
        std::string bodies;
        for (const auto& [number, text] : objects) {
            pairs += std::to_string(number) + " " + std::to_string(bodies.size()) + " ";
            bodies += text + "\n";
        }
        const std::uint64_t offset =
            AddStream(obj_num,
                      "/Type /ObjStm /N " + std::to_string(objects.size()) + " /First " +
                          std::to_string(pairs.size()),
                      pairs + bodies);
        for (std::uint32_t i = 0; i < objects.size(); ++i) {
            Record(objects[i].first, {2, obj_num, static_cast<std::uint16_t>(i)});
        }
        return offset;
    }

    // A classic section for the objects recorded since the last section (the first section
    // also holds entry 0), then "trailer", the dictionary with "Size" (and "Prev" for an
    // update), "startxref" and "%%EOF". `first_start` renumbers the first subsection.
    std::uint64_t WriteXRefTable(const std::string& trailer_entries = "", long first_start = -1) {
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
        Append("trailer\n<< /Size " + std::to_string(Highest() + 1) + PrevEntry() + " " +
               trailer_entries + " >>\n");
        return FinishSection(offset);
    }

    // A cross-reference stream (W [1 4 2], uncompressed) for the objects recorded since the
    // last section, itself included. With `finish` it ends the file ("startxref", "%%EOF");
    // without, it is a hybrid file's "XRefStm" section: it lists the compressed objects only,
    // and the classic table written next lists the rest and the stream itself.
    std::uint64_t WriteXRefStream(std::uint32_t obj_num, const std::string& dict_entries = "",
                                  bool finish = true) {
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
                      std::to_string(Highest() + 1) + (finish ? PrevEntry() : "") + " " +
                      dict_entries,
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

    // Replaces the first occurrence of `from`; the lengths should agree to keep the offsets.
    void Replace(const std::string& from, const std::string& to) {
        const std::size_t at = m_bytes.find(from);
        ASSERT_NE(std::string::npos, at) << from;
        m_bytes.replace(at, from.size(), to);
    }

private:
    struct Entry {
        int type;              // 0 free, 1 in use, 2 compressed
        std::uint64_t offset;  // for type 2: the object stream's number
        std::uint16_t gen;     // for type 2: the index in the object stream
    };
    static constexpr std::uint64_t kNone = ~static_cast<std::uint64_t>(0);

    void Record(std::uint32_t obj_num, const Entry& entry) {
        m_pending[obj_num] = entry;
        m_entries[obj_num] = entry;
        if (obj_num > m_highest) {
            m_highest = obj_num;
        }
    }
    std::map<std::uint32_t, Entry> TakePending() {
        std::map<std::uint32_t, Entry> taken;
        taken.swap(m_pending);
        return taken;
    }
    std::uint32_t Highest() const { return m_highest; }
    std::string PrevEntry() const {
        return m_last_section == kNone ? "" : " /Prev " + std::to_string(m_last_section);
    }
    std::uint64_t FinishSection(std::uint64_t offset) {
        Append("startxref\n" + std::to_string(offset) + "\n%%EOF\n");
        m_last_section = offset;
        return offset;
    }

    std::string m_bytes;
    std::map<std::uint32_t, Entry> m_pending;
    std::map<std::uint32_t, Entry> m_entries;
    std::uint32_t m_highest = 0;
    std::uint64_t m_last_section = kNone;
};

// A catalog (1), a page tree (2) with one page (3) and a content stream (4): the objects of a
// minimal document, written to `pdf`.
inline void AddMinimalDocument(TestPdfBuilder& pdf) {
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
    pdf.AddStream(4, "", "BT /F1 12 Tf (Hello) Tj ET");
}

// Opens a document over a copy of the bytes.
inline RefCountedPtr<SDFDoc> OpenDoc(const std::string& bytes, bool check_page_tree = true) {
    return SDFDoc::SDFDocFromBuffer(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    static_cast<std::uint32_t>(bytes.size()), check_page_tree);
}

// Opens a copy of the bytes as the program opens files: page-tree check and catalog repair.
inline RefCountedPtr<SDFLinarDoc> OpenLinarDoc(const std::string& bytes) {
    return SDFLinarDoc::CreateFromBuffer(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         static_cast<std::uint32_t>(bytes.size()));
}

// What a filter still yields.
inline std::string ReadFilter(Filters::Filter& filter) {
    Filters::FilterReader reader(&filter);
    std::string bytes;
    char block[512];
    for (std::uint32_t n = reader.Read(block, sizeof(block)); n > 0;
         n = reader.Read(block, sizeof(block))) {
        bytes.append(block, n);
    }
    return bytes;
}

// The decoded data of a stream object.
inline std::string StreamData(Obj& stream) {
    std::unique_ptr<Filters::Filter> decoded = stream.GetDecodedStream();
    return ReadFilter(*decoded);
}

// One line per object that is not free, in number order: its number, kind, "Type" and, for a
// stream, its data; so that two readings of a file can be compared.
inline std::string ObjectSummary(SDFDoc& doc) {
    std::string summary;
    XRefTable& table = doc.GetImpl()->GetXRef();
    for (std::uint32_t obj_num = 1; obj_num < table.GetSize(); ++obj_num) {
        Indirect* entry = table.GetEntry(obj_num);
        if (entry == nullptr || entry->IsFree()) {
            continue;
        }
        summary += std::to_string(obj_num) + ":" + std::to_string(entry->GetType());
        if (entry->IsDict()) {
            Obj* type = entry->FindObj(Name(e_Type));
            summary += type != nullptr && type->IsName() ? std::string("/") + type->GetName() : "";
        }
        if (entry->IsStream()) {
            summary += " [" + StreamData(*entry) + "]";
        }
        summary += "\n";
    }
    return summary;
}

// The message of the Common::Exception that `action` raises; empty when it raises none.
template <class tAction>
std::string CaughtMessage(tAction action) {
    try {
        action();
    } catch (const Common::Exception& e) {
        return e.GetMessage();
    }
    return "";
}

// Records the warnings reported while it lives.
class WarningRecorder {
public:
    WarningRecorder() {
        Messages().clear();
        Common::SetWarningObserver(&Observe);
    }
    ~WarningRecorder() { Common::SetWarningObserver(nullptr); }

    const std::vector<std::string>& Get() const { return Messages(); }
    // Whether some warning begins with `prefix` and holds `part` after it.
    bool Has(const std::string& prefix, const std::string& part = "") const {
        for (const std::string& message : Messages()) {
            if (message.compare(0, prefix.size(), prefix) == 0 &&
                message.find(part, prefix.size()) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    static std::vector<std::string>& Messages() {
        static std::vector<std::string> messages;
        return messages;
    }
    static void Observe(const char*, std::int32_t, const char*, const char*, const char* message) {
        Messages().push_back(message != nullptr ? message : "");
    }
};

// Runs qpdf with the arguments on `input` (written to a temporary file first; none: no input
// file) and gives the file it wrote; empty when qpdf failed.
inline std::string RunQpdf(const std::string& input, const std::string& arguments) {
    const std::string base = ::testing::TempDir() + "/sheafmill-qpdf-" +
                             std::to_string(reinterpret_cast<std::uintptr_t>(&input));
    const std::string in_path = base + "-in.pdf";
    const std::string out_path = base + "-out.pdf";
    std::string command = "qpdf " + arguments + " ";
    if (!input.empty()) {
        std::ofstream(in_path, std::ios::binary) << input;
        command += in_path + " ";
    }
    command += out_path + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream out(out_path, std::ios::binary);
    std::stringstream bytes;
    bytes << out.rdbuf();
    std::remove(in_path.c_str());
    std::remove(out_path.c_str());
    // Exit status 3 means success with warnings.
    return status == 0 || WEXITSTATUS(status) == 3 ? bytes.str() : std::string();
}

}  // namespace testing
}  // namespace SDF
}  // namespace qel
