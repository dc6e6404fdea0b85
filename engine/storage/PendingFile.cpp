#include "engine/storage/PendingFile.h"

#include <fcntl.h>
#include <sys/stat.h>  // fstat
#include <unistd.h>
#include <zlib.h>  // crc32

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/storage/StoreFiles.h"

namespace zv::pending_file {

namespace {

constexpr const char* kKinds[] = {"set", "max", "add"};
/// Longer lines are damage: a key the game writes is a few bytes.
constexpr size_t kMaxLine = 4096;

std::string checksum(const std::string& text) {
    unsigned long crc = ::crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08lx", crc & 0xffffffffUL);
    return hex;
}

std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool fromHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        for (size_t j = i; j < i + 2; ++j) {
            char c = hex[j];
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0) return false;
            value = value * 16 + digit;
        }
        out += static_cast<char>(value);
    }
    return true;
}

}  // namespace

std::string nameFor(const std::string& storeFile) { return storeFile + ".pending"; }

std::string formatLine(const std::string& key, const PendingWrite& write) {
    std::string body = std::string(kKinds[static_cast<int>(write.merge)]) + " " + std::to_string(write.value) + " " +
                       (key.empty() ? "-" : hexOf(key));
    return body + " " + checksum(body) + "\n";
}

bool parseLine(const std::string& line, std::string& key, PendingWrite& write) {
    size_t last = line.find_last_of(' ');
    if (line.size() > kMaxLine || last == std::string::npos || line.substr(last + 1) != checksum(line.substr(0, last)))
        return false;
    const std::string body = line.substr(0, last);
    size_t first = body.find(' '), second = body.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos) return false;
    const std::string kind = body.substr(0, first);
    int merge = -1;
    for (int i = 0; i < 3; ++i)
        if (kind == kKinds[i]) merge = i;
    const std::string number = body.substr(first + 1, second - first - 1);
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(number.c_str(), &end, 10);
    if (merge < 0 || number.empty() || *end || errno || value < INT_MIN || value > INT_MAX) return false;
    const std::string hex = body.substr(second + 1);
    if (hex == "-") key.clear();
    else if (!fromHex(hex, key)) return false;
    write = {static_cast<Merge>(merge), static_cast<int>(value)};
    return true;
}

bool append(const std::string& path, const PendingWrites& writes, std::string& why) {
    std::string text;
    for (const auto& [key, write] : writes) text += formatLine(key, write);
    // Not O_TRUNC: lines an earlier exit left are merged at the next start as well.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        why = "cannot open " + store_files::quotedPath(store_files::baseName(path)) + ": " + std::strerror(errno);
        return false;
    }
    // A line cut by a full disk or a kill fails its checksum; the next line starts clean.
    const std::string firstBreak = "\n";
    bool ok = ::write(fd, firstBreak.data(), 1) == 1;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok) why = "cannot write " + store_files::quotedPath(store_files::baseName(path)) + ": " + std::strerror(errno);
    ::close(fd);
    if (ok) store_files::syncDirectory(store_files::parentOf(path));
    return ok;
}

PendingWrites read(const std::string& path, int& damagedLines) {
    PendingWrites writes;
    damagedLines = 0;
    // Non-blocking and checked after the open: a FIFO put there after any
    // earlier check must not hang the start. Close-on-exec like every file the game opens.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return writes;
    struct stat st {};
    FILE* in = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::fdopen(fd, "rb") : nullptr;
    if (!in) {
        ::close(fd);
        return writes;
    }
    // A line is kept only up to one byte past the longest intact one, so a
    // side file of garbage with no line breaks costs no memory.
    std::string line;
    bool more = true;
    while (more) {
        int c = getc_unlocked(in);
        more = c != EOF;
        if (more && c != '\n') {
            if (line.size() <= kMaxLine) line += static_cast<char>(c);
            continue;
        }
        if (line.empty()) continue;
        std::string key;
        PendingWrite write;
        if (parseLine(line, key, write)) combine(writes, key, write, false, 0);
        else ++damagedLines;
        line.clear();
    }
    std::fclose(in);
    return writes;
}

}  // namespace zv::pending_file
