// Test support for the object table, the object parser and the streams: a document over an
// in-memory file that a test writes definition by definition, with table entries made directly
// at the offsets the definitions were written at, a security handler that "decrypts" by
// subtracting a key made of the object number and generation from every byte, and the readings
// of a document that tests compare (what a filter yields, a summary of every object).
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

#include "Common/RefCountedBuffer.h"
#include "Common/RefCountedPtr.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "SDF/SecurityHandler.h"

namespace qel {
namespace SDF {
namespace testing {

class TestPDF {
public:
    // A document whose entry 0 holds an empty trailer dictionary; new stream data stay in
    // memory unless disk caching is asked for.
    explicit TestPDF(bool disk_caching = false) : m_doc(NewDoc(disk_caching)) {
        Impl().GetXRef().Resize(1);
        *Impl().GetXRef().GetEntrySlot(0) =
            new Indirect(&Impl(), new Dict(), 0, 0, 65535, Indirect::e_free);
    }

    SDFDoc& Doc() { return *m_doc; }
    DocImpl& Impl() { return *m_doc->GetImpl(); }
    Obj& Trailer() { return *Impl().GetXRef().GetEntry(0)->GetRefObj(); }

    // Appends text to the file; gives the offset it starts at.
    std::uint64_t Write(const std::string& text) {
        const std::uint64_t offset = m_bytes.size();
        m_bytes += text;
        return offset;
    }
    // An unloaded entry of the table.
    Indirect& AddEntry(std::uint32_t obj_num, std::uint64_t offset,
                       Indirect::State state = Indirect::e_in_use, std::uint16_t gen = 0) {
        XRefTable& table = Impl().GetXRef();
        if (obj_num >= table.GetSize()) {
            table.Resize(obj_num + 1);
        }
        Indirect*& slot = *table.GetEntrySlot(obj_num);
        delete slot;
        slot = new Indirect(&Impl(), nullptr, offset, obj_num, gen, state);
        return *slot;
    }
    // Writes a definition and makes an in-use entry at its offset.
    Indirect& Define(std::uint32_t obj_num, const std::string& text) {
        return AddEntry(obj_num, Write(text));
    }
    // Makes the file written so far the document's input.
    void Open() {
        RefCountedPtr<RefCountedBuffer> buffer =
            RefCountedBuffer::Create(static_cast<std::uint32_t>(m_bytes.size()));
        std::copy(m_bytes.begin(), m_bytes.end(), buffer->Data());
        Impl().AttachInputFilter(std::make_unique<Filters::ExtSharedBufInputFilter>(buffer));
    }

private:
    static SDFDoc* NewDoc(bool disk_caching) {
        SDFDoc::EnableDiskCaching(disk_caching);
        SDFDoc* doc = new SDFDoc();
        SDFDoc::EnableDiskCaching(true);
        return doc;
    }

    RefCountedPtr<SDFDoc> m_doc;
    std::string m_bytes;
};

// The bytes zlib-compressed, as a FlateDecode stream holds them.
inline std::string Deflate(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
             static_cast<uLong>(data.size()));
    out.resize(size);
    return out;
}

// What a filter still yields.
inline std::string ReadAll(Filters::Filter& filter) {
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
    return ReadAll(*decoded);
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

// Decrypts by subtracting (number + generation) from every byte.
class ShiftingSecurityHandler : public SecurityHandler {
public:
    ShiftingSecurityHandler() : SecurityHandler("Shifting", 1, 5) {}

    static std::uint8_t Key(std::uint32_t obj_num, std::uint16_t gen_num) {
        return static_cast<std::uint8_t>(obj_num + gen_num);
    }
    static std::string Encrypt(const std::string& text, std::uint32_t obj_num,
                               std::uint16_t gen_num) {
        std::string encrypted = text;
        for (char& byte : encrypted) {
            byte = static_cast<char>(static_cast<std::uint8_t>(byte) + Key(obj_num, gen_num));
        }
        return encrypted;
    }

    bool Authorize(std::uint32_t) override { return true; }
    bool RequestCredentials(std::uint32_t) override { return false; }
    bool RequestSecurityEdit(void*) override { return true; }
    Obj* FillEncryptDict(SDFDoc&) override { return nullptr; }
    void Initialize(SDFDoc&, Obj&, void*) override {}
    std::unique_ptr<Filters::Filter> CreateEncryptFilter(std::unique_ptr<Filters::Filter> source,
                                                         std::uint32_t, std::uint16_t) override {
        return source;
    }
    std::unique_ptr<Filters::Filter> CreateDecryptFilter(std::unique_ptr<Filters::Filter> source,
                                                         std::uint32_t obj_num,
                                                         std::uint16_t gen_num) override {
        std::string bytes = ReadAll(*source);
        for (char& byte : bytes) {
            byte = static_cast<char>(static_cast<std::uint8_t>(byte) - Key(obj_num, gen_num));
        }
        m_decrypted.push_back(bytes);
        const std::string& kept = m_decrypted.back();
        return std::make_unique<Filters::ExtBufInputFilter>(
            reinterpret_cast<const std::uint8_t*>(kept.data()),
            static_cast<std::uint32_t>(kept.size()));
    }
    void EncryptString(FlexVector<std::uint8_t>&, std::uint32_t, std::uint16_t) override {}
    void DecryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                       std::uint16_t gen_num) override {
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(byte - Key(obj_num, gen_num));
        }
    }
    std::unique_ptr<SecurityHandler> Clone() const override {
        return std::make_unique<ShiftingSecurityHandler>();
    }

private:
    // The decrypted data the filters handed out read from.
    std::deque<std::string> m_decrypted;
};

}  // namespace testing
}  // namespace SDF
}  // namespace qel
