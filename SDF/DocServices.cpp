// The document services built on the object table: the catalog, the encryption information of
// the trailer, file identifiers, the security handlers and the save checks, and shape copies.
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "Common/SecureRandom.h"
#include "Crypto/MD5.h"
#include "SDF/Array.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Parser.h"
#include "SDF/SDFDocImpl.h"
#include "SDF/SecurityHandler.h"
#include "SDF/Stream.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/SDFDocImpl";
// While there is no m_security_handler, this key in m_private_dict makes the document count as
// modified and forces a full save.
constexpr const char* kRedactedKey = "QEL_REDACTED";

// Lowest byte first on any host: 0x01020304 is stored as 04 03 02 01.
void PutLittleEndian32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

// Entry 0 of the table is the trailer, which may be a dictionary or a stream. An empty table,
// another type and a missing Root all end in the same exception.
Obj* DocImpl::GetRoot() {
    Obj* root = nullptr;
    Indirect* trailer = m_xref.IsEmpty() ? nullptr : m_xref.GetEntry(0);
    if (trailer != nullptr) {
        Obj* value = trailer->GetRefObj();
        if (value->IsDict() || value->IsStream()) {
            root = value->FindObj(Name(e_Root));
        }
    }
    if (root == nullptr) {
        throw Common::FormatException("root", 57, kFile, "GetRoot", "Doc root not found");
    }
    return root;
}

// False covers both a missing Encrypt entry and a malformed one, since exceptions are caught here.
// The outputs count only on true: `encrypt` is already set when a later check throws.
bool DocImpl::GetDocSecHdlrInfo(Obj*& encrypt, std::string& filter, SecHdlrNumbers& numbers) {
    try {
        Indirect* trailer = m_xref.IsEmpty() ? nullptr : m_xref.GetEntry(0);
        Obj* found = trailer != nullptr ? trailer->FindObj(Name(e_Encrypt)) : nullptr;
        if (found == nullptr) {
            return false;
        }
        encrypt = found;
        if (!encrypt->IsDict()) {
            throw Common::FormatException("out_encrypt_dict->IsDict()", 75, kFile,
                                          "GetDocSecHdlrInfo", "Encrypt must be a dict.");
        }
        filter = encrypt->Get(Name(e_Filter)).Value()->GetName();
        // Defaults for absent V and Length. m_r gets none, so without R it keeps the caller's
        // value.
        numbers.m_v = 0;
        numbers.m_length = 40;
        if (Obj* v = encrypt->FindObj(Name(e_V))) {
            numbers.m_v = IntegerPart(v->GetNumber());
        }
        if (Obj* length = encrypt->FindObj(Name(e_Length))) {
            numbers.m_length = IntegerPart(length->GetNumber());
        }
        if (Obj* r = encrypt->FindObj(Name(e_R))) {
            // R is rounded to the nearest integer before conversion, so 2.6 becomes 3.
            numbers.m_r = IntegerPart(std::nearbyint(r->GetNumber()));
        }
        return true;
    } catch (const Common::Exception&) {
        return false;
    }
}

// Hashes all 256 bytes: table size at 0, low 32 address bits at 4, time at 8, 80 random bytes from
// 12, the time again at 92, then zeros. The random part makes repeated calls differ within one
// second.
void DocImpl::MakeFileID(std::uint8_t out[16]) {
    std::uint8_t block[256] = {};
    const auto now = static_cast<std::uint32_t>(std::time(nullptr));
    PutLittleEndian32(block, m_xref.GetSize());
    PutLittleEndian32(block + 4,
                      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this)));
    PutLittleEndian32(block + 8, now);
    GenerateSecureRandomBytes(block + 12, 80);
    PutLittleEndian32(block + 92, now);
    Crypto::Md5Digest::Digest(block, sizeof(block), out);
}

void DocImpl::SetSecurityHandler(std::unique_ptr<SecurityHandler> handler) {
    m_security_handler = std::move(handler);
}

void DocImpl::SetInputSecurityHandler(std::unique_ptr<SecurityHandler> handler) {
    m_input_security_handler = std::move(handler);
}

// A present m_security_handler decides alone. Without it, a remaining input handler or the
// redaction key demands the full save.
bool DocImpl::IsFullSaveRequired() const {
    if (m_security_handler != nullptr) {
        return m_security_handler->IsModified();
    }
    if (m_input_security_handler != nullptr) {
        return true;
    }
    return m_private_dict->HasKey(kRedactedKey);
}

bool DocImpl::IsModified() const {
    if (m_security_handler != nullptr) {
        if (m_security_handler->IsModified()) {
            return true;
        }
    } else if (m_input_security_handler != nullptr || m_private_dict->HasKey(kRedactedKey)) {
        return true;
    }
    // Starts at 0, so a changed trailer counts too; empty slots are skipped.
    for (std::uint32_t i = 0; i < m_xref.GetSize(); ++i) {
        const Indirect* entry = m_xref.GetEntry(i);
        if (entry != nullptr && entry->IsChanged()) {
            return true;
        }
    }
    return false;
}

void DocImpl::SnapshotSecurityHandler() {
    if (m_security_handler == nullptr) {
        m_input_security_handler.reset();
        return;
    }
    // Cloned before the flags are cleared, so the clone may carry a set flag; both are reset to
    // make IsFullSaveRequired false until the handler changes again.
    m_input_security_handler = m_security_handler->Clone();
    m_security_handler->SetModified(false);
    m_input_security_handler->SetModified(false);
}

Obj* DocImpl::CopyWithoutReferences(const Obj& obj) {
    // Resolves the outermost reference first, so only references inside the object turn into
    // nulls.
    return CopyShape(*obj.GetDirectObj(true), 0);
}

Obj* DocImpl::CopyShape(const Obj& obj, std::int32_t depth) {
    // The outermost object has depth 0 and each nested direct container adds one.
    if (depth >= gl_max_levels) {
        throw Common::FormatException("depth < max_levels", 167, kFile, "CopyWithoutReferences",
                                      "Exceeds maximum nesting level");
    }
    const auto copy_of = [&](const Obj& child) -> Obj* {
        // References are replaced, not followed, so cycles through them cannot recurse, and arrays
        // keep their length: [1 5 0 R 3] becomes [1 null 3].
        return child.IsIndirect() ? m_shared_null.get() : CopyShape(child, depth + 1);
    };
    if (obj.IsArray()) {
        auto copy = std::make_unique<Array>(obj.Size());
        for (std::uint32_t i = 0; i < obj.Size(); ++i) {
            // The holder keeps the element until PushBack has returned; only then is it released
            // to the array.
            UnplacedObj element(copy_of(*obj.GetAt(i)));
            copy->PushBack(element.get());
            element.release();
        }
        return copy.release();
    }
    // A stream comes out as a plain dictionary of its entries, without its data.
    if (obj.IsDict() || obj.IsStream()) {
        auto copy = std::make_unique<Dict>();
        for (DictIterator pos = obj.DictBegin(); pos.HasNext(); pos.Next()) {
            UnplacedObj value(copy_of(*pos.Value()));
            copy->Put(*pos.Key(), value.get());
            value.release();
        }
        return copy.release();
    }
    return obj.Clone();
}

}  // namespace SDF
}  // namespace qel
