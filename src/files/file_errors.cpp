/*
 * Helpers for reporting file errors: they quote paths, word system errors, and make text fit to
 * print by escaping or cutting it. FdCloser is apart from these and ties a descriptor to a scope.
 */
#include "files/file_errors.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace vexa {

std::string quotedPath(const std::string &path)
{
    return "\"" + path + "\"";
}

std::string cannot(const char *verb, const std::string &path, int errnum)
{
    return std::string("Cannot ") + verb + " " + quotedPath(path) + ": " + std::strerror(errnum);
}

std::string TerminalSafe(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    char escape[16];
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            // Doubled, so that a backslash in the text cannot be mistaken for the start of an
            // escape.
            if (byte == '\\')
                out += '\\';
            out += char(byte);
            ++i;
            continue;
        }
        if (byte < 0x80) {
            const char *named = byte == '\n' ? "\\n"
                : byte == '\t'               ? "\\t"
                : byte == '\r'               ? "\\r"
                                             : nullptr;
            if (named) {
                out += named;
            } else {
                std::snprintf(escape, sizeof escape, "\\x%02X", unsigned(byte));
                out += escape;
            }
            ++i;
            continue;
        }
        // A whole UTF-8 sequence in its shortest form passes unless it is a control.
        const int length = (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        std::uint32_t code = length ? byte & (0x7Fu >> length) : 0;
        bool whole = length > 0 && i + std::size_t(length) <= text.size();
        for (int k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            whole = (next >> 6) == 2;
            code = code << 6 | (next & 0x3Fu);
        }
        // The smallest code for each length, indexed by it. C0 AF decodes to 0x2F, below 0x80, and
        // is refused as overlong.
        static const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        whole = whole && code >= least[length] && code <= 0x10FFFF
            && !(code >= 0xD800 && code <= 0xDFFF);
        // Only this one byte is escaped and skipped, so a good character right after a broken
        // sequence still passes.
        if (!whole) {
            std::snprintf(escape, sizeof escape, "\\x%02X", unsigned(byte));
            out += escape;
            ++i;
            continue;
        }
        const bool control = code <= 0x9F || (code >= 0x202A && code <= 0x202E)
            || (code >= 0x2066 && code <= 0x2069) || code == 0x200E || code == 0x200F
            || code == 0x061C;
        if (control) {
            std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(code));
            out += escape;
        } else {
            out.append(text, i, std::size_t(length));
        }
        i += std::size_t(length);
    }
    return out;
}

FdCloser::~FdCloser()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FdCloser::close()
{
    const int fd = m_fd;
    // Cleared before closing, so the destructor cannot close the number again after the system has
    // given it to another file.
    m_fd = -1;
    return ::close(fd) == 0;
}

std::string Shortened(const std::string &text)
{
    constexpr std::size_t kMost = 40;
    if (text.size() <= kMost)
        return text;
    const auto continues = [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; };
    std::size_t cut = kMost;
    // text[cut] is the first byte dropped. A three-byte character starting at byte 39 has a
    // continuation byte at 40, so the cut moves back to 39.
    while (cut > 0 && continues(text[cut]))
        --cut; // not inside a UTF-8 character
    std::size_t characters = 0;
    for (char ch : text)
        characters += !continues(ch);
    return text.substr(0, cut) + "... (" + std::to_string(characters) + " characters)";
}

} // namespace vexa
