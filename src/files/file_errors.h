#pragma once

#include <string>

namespace vexa {

/// A path as messages show it: in double quotes.
std::string quotedPath(const std::string &path);
/// "Cannot <verb> "<path>": <the system's reason>
std::string cannot(const char *verb, const std::string &path, int errnum);

/// Text as a terminal may show it: control characters (C0, DEL, C1), the bidirectional
/// controls and bytes that are not UTF-8 written as \n, \t, \xHH or \uXXXX (and \ as \\), so
/// that no file name can move the cursor, retitle the terminal or fake a line of its own.
std::string TerminalSafe(const std::string &text);

/// Text for a message, cut after about 40 bytes (at a character's start) with how many
/// characters it held, so that a name or a value of megabytes does not make a line of megabytes.
std::string Shortened(const std::string &text);

/// Closes a file descriptor when it goes out of scope, unless released.
class FdCloser
{
public:
    explicit FdCloser(int fd)
        : m_fd(fd)
    {
    }
    ~FdCloser();
    FdCloser(const FdCloser &) = delete;
    FdCloser &operator=(const FdCloser &) = delete;
    /// Closes now and returns whether close succeeded (errno tells why not).
    bool close();

private:
    int m_fd;
};

} // namespace vexa
