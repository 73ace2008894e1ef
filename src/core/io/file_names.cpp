/*
 * Helpers for naming and finding files. One group works on the text of a path: taking its
 * extension, telling the file kind from it, and appending an extension. The other two touch the
 * disk: a regular-file test, and a directory lookup that ignores case. NaturalLess orders names so
 * that runs of digits compare by their numeric value.
 */
#include "core/io/file_names.h"

#include <filesystem>
#include <system_error>

namespace rebound {

namespace {

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only ASCII letters are folded, so any other byte, including each byte of a UTF-8 character, must
// match exactly.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

} // namespace

bool IsRegularFile(const std::string &path)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

// Only the last path component is searched, and the dot is kept: "a.b/c" gives "", "x.tar.gz"
// gives ".gz".
std::string FileExtension(std::string_view path)
{
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

FileKind FileKindOf(std::string_view path)
{
    const std::string ext = FileExtension(path);
    // The project extension ignores case entirely, the exchange extension must match exactly, and
    // the instrument extension is accepted only all lower or all upper, so ".Kst" is Other.
    if (EqualIgnoringAsciiCase(ext, kProjectExtension))
        return FileKind::Project;
    if (ext == kExchangeExtension)
        return FileKind::ZoneExchange;
    if (ext == ".kst" || ext == ".KST")
        return FileKind::Instrument;
    return FileKind::Other;
}

std::string WithExtension(std::string path, std::string_view ext)
{
    // The comparison is case-sensitive, so "a.TXT" with ".txt" becomes "a.TXT.txt".
    if (FileExtension(path) != ext)
        path.append(ext);
    return path;
}

std::string FindEntryIgnoringCase(const std::string &dir, const std::string &name)
{
    std::error_code error;
    std::filesystem::directory_iterator it(dir, error);
    if (error)
        return name;
    std::string found;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (entry == name)
            return name;
        // Keeping the byte-wise smallest of several case-insensitive matches makes the answer the
        // same whatever order the directory lists them in.
        if (EqualIgnoringAsciiCase(entry, name) && (found.empty() || entry < found))
            found = entry;
    }
    return found.empty() ? name : found;
}

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool NaturalLess(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Numbers of any length: without leading zeros, the shorter is
            // smaller, else the digits decide.
            std::size_t a_end = i;
            std::size_t b_end = j;
            while (a_end < a.size() && IsDigit(a[a_end]))
                ++a_end;
            while (b_end < b.size() && IsDigit(b[b_end]))
                ++b_end;
            // Leading zeros are skipped but one digit is always kept, so "000" compares as "0".
            // For "a007" against "a10", x is "7" and y is "10", and the shorter one is smaller.
            while (i + 1 < a_end && a[i] == '0')
                ++i;
            while (j + 1 < b_end && b[j] == '0')
                ++j;
            const std::string_view x = a.substr(i, a_end - i);
            const std::string_view y = b.substr(j, b_end - j);
            if (x.size() != y.size())
                return x.size() < y.size();
            if (x != y)
                return x < y;
            i = a_end;
            j = b_end;
            continue;
        }
        if (Lower(a[i]) != Lower(b[j]))
            return static_cast<unsigned char>(Lower(a[i])) < static_cast<unsigned char>(Lower(b[j]));
        ++i;
        ++j;
    }
    if ((i < a.size()) != (j < b.size()))
        return j < b.size();
    // Names that tie after folding and numeric comparison, such as "a01" and "a1", still get a
    // fixed order by their raw bytes.
    return a < b;
}

} // namespace rebound
