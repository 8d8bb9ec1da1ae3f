#include "Common/Path.h"

#include <algorithm>
#include <initializer_list>

namespace qel {
namespace {

constexpr char kSeparators[] = "/\\";

// The bytes from `begin` to the end of the text.
StringRef Tail(StringRef text, std::uint32_t begin) {
    return StringRef(text.Data() + begin, text.Length() - begin);
}

StringRef Head(StringRef text, std::uint32_t end) {
    return StringRef(text.Data(), end);
}

// The pieces may view the text they replace, so they are joined in a buffer of their own.
void SetText(SmallString<128>& text, std::initializer_list<StringRef> pieces) {
    SmallString<128> joined;
    for (const StringRef piece : pieces) {
        joined.Append(piece);
    }
    text.Assign(joined.AsStringRef());
}

// Cuts `out` back to just before its last "/", or to empty without one.
void DropLastSegment(SmallString<128>& out) {
    const StringRef text = out.AsStringRef();
    const std::uint32_t slash = text.FindLast('/');
    out.Assign(Head(text, slash == StringRef::npos ? 0 : slash));
}

}  // namespace

Path::Path(StringRef text) {
    Assign(text);
    Normalize();
}

Path Path::FromUString(UStringRef text) {
    return Path(StringRef(text.ConvertToUtf8()));
}

Path Path::FromStringKeepEmpty(StringRef text) {
    return text.IsEmpty() ? Path() : Path(text);
}

Path Path::FromUStringKeepEmpty(UStringRef text) {
    return FromStringKeepEmpty(StringRef(text.ConvertToUtf8()));
}

Path::Path(const Path& other) {
    if (!other.m_text.IsEmpty()) {
        Assign(other.AsStringRef());
        Normalize();
    }
}

Path& Path::operator=(const Path& other) {
    if (&other != this) {
        Path copy(other);
        m_text.Swap(copy.m_text);
    }
    return *this;
}

Path Path::Combine(StringRef directory, StringRef name) {
    Path path;
    path.m_text.Assign(directory);
    path.Append(name);
    return path;
}

void Path::Assign(StringRef text) {
    if (text.IsEmpty() || text == StringRef(".")) {
        m_text.Assign("./");
        return;
    }
    SmallString<128> out;
    const char* run = text.Data();  // bytes not yet written that are written as they are
    char last = 0;                  // the byte written last
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        const char* at = text.Data() + i;
        if (*at == '\\') {
            out.Append(run, at);
            out.Append("/");
            run = at + 1;
            last = '/';
        } else if (*at == '/' && last == '/' && i >= 2) {
            out.Append(run, at);
            run = at + 1;
        } else {
            last = *at;
        }
    }
    out.Append(run, text.End());
    StringRef result = out.AsStringRef();
    if (result.EndsWith("/.")) {
        result.RemoveSuffix(1);
    }
    m_text.Assign(result);
}

void Path::Normalize() {
    const StringRef text = m_text.AsStringRef();
    const bool rooted = text.StartsWith('/');
    const StringRef rest = Tail(text, rooted ? 1 : 0);
    std::uint32_t marker = rest.Find(StringRef("/."));
    if (marker == StringRef::npos) {
        return;
    }
    SmallString<128> out;
    out.Append(Head(rest, marker));
    while (marker != StringRef::npos) {
        std::uint32_t next = marker + 2;
        const StringRef after = Tail(rest, next);
        if (after.IsEmpty() || after.StartsWith('/')) {
            // a "." segment
        } else if (after.StartsWith('.') && (after.Length() == 1 || after.Data()[1] == '/')) {
            if (out.IsEmpty()) {
                out.Append("..");
            } else if (out.AsStringRef().EndsWith("..")) {
                out.Append("/..");
            } else {
                DropLastSegment(out);
            }
            next += 1;
        } else {
            out.Append("/.");
        }
        marker = rest.Find(StringRef("/."), next);
        StringRef piece(rest.Data() + next,
                        (marker == StringRef::npos ? rest.Length() : marker) - next);
        if (out.IsEmpty()) {
            piece.ConsumePrefix('/');
        }
        out.Append(piece);
    }
    SetText(m_text, {rooted ? StringRef("/") : StringRef(), out.AsStringRef()});
}

void Path::Append(StringRef part) {
    if (part.IsEmpty()) {
        return;
    }
    if (m_text.IsEmpty()) {
        m_text.Assign(part);
        return;
    }
    SetText(m_text, {AsStringRef().TrimRightAny(kSeparators), StringRef("/"),
                     part.TrimLeftAny(kSeparators)});
}

void Path::ReplaceFileName(StringRef name) {
    const std::pair<StringRef, StringRef> parts = SplitDirectoryAndName(AsStringRef());
    if (parts.second.IsEmpty()) {
        return;
    }
    StringRef directory = parts.first;
    if (name.IsEmpty()) {
        directory.ConsumeSuffix("/");
        SetText(m_text, {directory});
        return;
    }
    // Append(name) on the directory; the directory is never empty.
    SetText(m_text,
            {directory.TrimRightAny(kSeparators), StringRef("/"), name.TrimLeftAny(kSeparators)});
}

void Path::ReplaceExtension(StringRef extension) {
    const StringRef stem = SplitExtension(AsStringRef()).first;
    if (extension.IsEmpty()) {
        SetText(m_text, {stem});
        return;
    }
    SetText(m_text, {stem, extension.StartsWith('.') ? StringRef() : StringRef("."), extension});
}

StringRef Path::GetExtension() const {
    return GetFileExtension(AsStringRef());
}

std::pair<StringRef, StringRef> SplitExtension(StringRef text) {
    const std::pair<StringRef, StringRef> none(text.Normalized(), StringRef());
    if (text.EndsWith('.') || text.EndsWith('/')) {
        return none;
    }
    const std::uint32_t leading_dots = text.Length() - text.TrimLeftAny(".").Length();
    const std::uint32_t dot = text.FindLast('.');
    if (dot == StringRef::npos || dot < leading_dots) {
        return none;
    }
    const std::uint32_t slash = text.FindLast('/');
    const std::uint32_t backslash = text.FindLast('\\');
    const std::uint32_t separator = slash == StringRef::npos       ? backslash
                                    : backslash == StringRef::npos ? slash
                                                                   : std::max(slash, backslash);
    if (separator != StringRef::npos && separator > dot) {
        return none;
    }
    return {Head(text, dot), Tail(text, dot)};
}

StringRef GetFileExtension(StringRef text) {
    return SplitExtension(text).second;
}

std::pair<StringRef, StringRef> SplitDirectoryAndName(StringRef text) {
    if (text.EndsWith('/')) {
        return {text, StringRef(".")};
    }
    const std::uint32_t slash = text.FindLast('/');
    if (slash == StringRef::npos) {
        return {StringRef("./"), text.Normalized()};
    }
    return {Head(text, slash + 1), Tail(text, slash + 1)};
}

StringRef GetFileName(StringRef text) {
    return SplitDirectoryAndName(text).second;
}

StringRef GetDirectoryName(StringRef text) {
    return SplitDirectoryAndName(text).first;
}

SmallString<128> ToForwardSlashes(StringRef text) {
    SmallString<128> out;
    StringRef rest = text;
    while (!rest.IsEmpty()) {
        out.Append(rest.TakeUntil('\\'));
        if (rest.ConsumePrefix('\\')) {
            out.Append("/");
        }
    }
    return out;
}

}  // namespace qel
