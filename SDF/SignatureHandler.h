// What a signature is made of in a saved file and who makes it: the covered pieces of the file
// (`ByteRange`: offset and size), the signing interface that the signing steps of a save drive
// (reset, append the covered bytes, produce the signature), its verifying branch, and the
// handler that only reserves room for a signature the caller writes later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/RefCountedObject.h"

namespace qel {
namespace SDF {

// One piece of a file covered by a signature.
class iByteRange : public RefCountedObject {
public:
    virtual std::uint64_t GetStartOffset() const = 0;
    // The first offset after the piece, computed in 64 bits.
    virtual std::uint64_t GetEndOffset() const = 0;
    virtual std::uint64_t GetSize() const = 0;
};

class ByteRange : public iByteRange {
public:
    ByteRange() = default;
    ByteRange(std::uint64_t start, std::size_t size) : m_start(start), m_size(size) {}

    const char* GetTypeName() const override { return "ByteRange"; }
    std::uint64_t GetStartOffset() const override { return m_start; }
    std::uint64_t GetEndOffset() const override { return m_start + GetSize(); }
    std::uint64_t GetSize() const override { return static_cast<std::uint64_t>(m_size); }

private:
    std::uint64_t m_start = 0;
    std::size_t m_size = 0;
};

class SignatureHandler {
public:
    virtual ~SignatureHandler() = default;

    // Adds bytes to the message being signed.
    virtual void AppendData(const std::uint8_t* data, std::size_t size) = 0;
    // Forgets any message in progress, so that the next AppendData starts a new one; true when
    // it could.
    virtual bool Reset() = 0;
    // The signature of the bytes appended since the last reset.
    virtual std::vector<std::uint8_t> ProduceSignature() = 0;
};

// A handler that can also check signatures it did not make.
class VerifyingSignatureHandler : public SignatureHandler {};

// Reserves room for a signature that the caller computes outside the handlers and writes with a
// custom-signature save: its "signature" is `size` zero bytes, so the signed save leaves a
// /Contents of zero digits and final byte ranges. It serves one signing save and is then removed
// from the registry.
class DummySignatureHandler : public SignatureHandler {
public:
    explicit DummySignatureHandler(std::size_t size) : m_size(size) {}

    void AppendData(const std::uint8_t*, std::size_t) override {}
    bool Reset() override { return true; }
    std::vector<std::uint8_t> ProduceSignature() override {
        return std::vector<std::uint8_t>(m_size, 0);
    }

private:
    std::size_t m_size;
};

}  // namespace SDF
}  // namespace qel
