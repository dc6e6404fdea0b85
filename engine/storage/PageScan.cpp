#include "engine/storage/PageScan.h"

#include <fcntl.h>   // open with O_NONBLOCK: never hang on a FIFO
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace zv {

namespace {

/// A store's file is a few pages; a larger one is read this far.
constexpr size_t kMaxScannedBytes = size_t(64) << 20;
constexpr size_t kMinPageSize = 512, kMaxPageSize = 65536;
/// Page 1 starts with the file's header; its b-tree page header follows.
constexpr size_t kFileHeaderSize = 100;
/// The b-tree page types: index interior, table interior, index leaf, table leaf.
constexpr unsigned char kIndexInterior = 0x02, kTableInterior = 0x05, kIndexLeaf = 0x0a, kTableLeaf = 0x0d;

bool isPageType(unsigned char type) {
    return type == kIndexInterior || type == kTableInterior || type == kIndexLeaf || type == kTableLeaf;
}

/// SQLite's variable-length integer: up to nine bytes, seven bits each
/// (eight in the ninth), most significant first.
bool readVarint(const unsigned char* p, const unsigned char* end, uint64_t& value, size_t& length) {
    value = 0;
    for (size_t i = 0; i < 9; ++i) {
        if (p + i >= end) return false;
        const unsigned char b = p[i];
        if (i == 8) {
            value = (value << 8) | b;
            length = 9;
            return true;
        }
        value = (value << 7) | (b & 0x7f);
        if (!(b & 0x80)) {
            length = i + 1;
            return true;
        }
    }
    return false;
}

/// Bytes of an integer of serial type `type`, or -1 when the type is not an integer.
int integerSize(uint64_t type) {
    switch (type) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 3;
        case 4: return 4;
        case 5: return 6;
        case 6: return 8;
        case 8:
        case 9: return 0;  // the constants 0 and 1
        default: return -1;
    }
}

/// Text as a key: well-formed UTF-8 without control characters.
bool isKeyText(const unsigned char* p, size_t size) {
    for (size_t i = 0; i < size;) {
        unsigned char c = p[i];
        if (c < 0x20 || c == 0x7f) return false;
        size_t extra = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : 9;
        if (extra == 9 || (extra == 1 && c < 0xc2) || (extra && i + extra >= size)) return false;
        for (size_t j = 1; j <= extra; ++j)
            if ((p[i + j] & 0xc0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

/// A record of a text and an integer at `p`, exactly `payload` bytes long.
bool readRecord(const unsigned char* p, const unsigned char* end, uint64_t payload, ScannedRow& row) {
    uint64_t headerSize = 0, keyType = 0, valueType = 0;
    size_t a = 0, b = 0, c = 0;
    if (!readVarint(p, end, headerSize, a) || !readVarint(p + a, end, keyType, b) ||
        !readVarint(p + a + b, end, valueType, c))
        return false;
    if (headerSize != a + b + c || keyType < 13 || keyType % 2 == 0) return false;
    const int valueSize = integerSize(valueType);
    const uint64_t keySize = (keyType - 13) / 2;
    if (valueSize < 0 || keySize > kMaxPageSize || payload != headerSize + keySize + uint64_t(valueSize)) return false;
    if (uint64_t(end - p) < payload) return false;
    const unsigned char* key = p + headerSize;
    if (!isKeyText(key, size_t(keySize))) return false;
    const unsigned char* v = key + keySize;
    long long value = valueType == 8 ? 0 : valueType == 9 ? 1 : (v[0] & 0x80) ? -1 : 0;
    for (int i = 0; i < valueSize; ++i) value = static_cast<long long>((static_cast<uint64_t>(value) << 8) | v[i]);
    row.key.assign(reinterpret_cast<const char*>(key), size_t(keySize));
    row.value = value;
    return true;
}

/// A table-leaf cell at `p`: payload size, rowid, record.
bool readTableCell(const unsigned char* p, const unsigned char* end, ScannedRow& row) {
    uint64_t payload = 0, rowid = 0;
    size_t a = 0, b = 0;
    return readVarint(p, end, payload, a) && readVarint(p + a, end, rowid, b) && readRecord(p + a + b, end, payload, row);
}

/// An index-leaf cell at `p`: payload size, record (the key, then the rowid).
bool readIndexCell(const unsigned char* p, const unsigned char* end) {
    uint64_t payload = 0;
    size_t a = 0;
    ScannedRow ignored;
    return readVarint(p, end, payload, a) && readRecord(p + a, end, payload, ignored);
}

size_t pageSizeFromHeader(const std::string& bytes) {
    if (bytes.size() < 18) return 0;
    size_t size = (size_t(static_cast<unsigned char>(bytes[16])) << 8) | static_cast<unsigned char>(bytes[17]);
    if (size == 1) size = kMaxPageSize;
    if (size < kMinPageSize || size > kMaxPageSize || (size & (size - 1))) return 0;
    return size;
}

/// How many of the pages `pageSize` would cut start with a b-tree page's type byte.
size_t pagesWithType(const std::string& bytes, size_t pageSize) {
    size_t count = 0;
    for (size_t at = 0; at < bytes.size(); at += pageSize) {
        const size_t header = at == 0 ? kFileHeaderSize : at;
        count += header < bytes.size() && isPageType(static_cast<unsigned char>(bytes[header]));
    }
    return count;
}

std::map<std::string, int> scanWithPageSize(const std::string& bytes, size_t pageSize) {
    std::map<std::string, int> out;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t at = 0; at < bytes.size(); at += pageSize) {
        const size_t size = std::min(pageSize, bytes.size() - at);
        for (const ScannedRow& row : rowsOnPage(data + at, size, at == 0 ? kFileHeaderSize : 0)) {
            const int value = row.value > INT_MAX ? INT_MAX : row.value < INT_MIN ? INT_MIN : static_cast<int>(row.value);
            auto found = out.find(row.key);
            if (found == out.end() || found->second < value) out[row.key] = value;
        }
    }
    return out;
}

}  // namespace

std::vector<ScannedRow> rowsOnPage(const unsigned char* page, size_t size, size_t headerOffset) {
    std::vector<ScannedRow> rows;
    const unsigned char type = headerOffset < size ? page[headerOffset] : 0;
    if (isPageType(type) && type != kTableLeaf) return rows;  // index and interior pages hold no values
    size_t indexCells = 0;
    const unsigned char* end = page + size;
    for (size_t at = 0; at < size; ++at) {
        ScannedRow row;
        if (readTableCell(page + at, end, row)) {
            row.offset = at;
            rows.push_back(std::move(row));
        }
        indexCells += readIndexCell(page + at, end);
    }
    // A damaged type byte: an index page reads mostly as index cells.
    if (type != kTableLeaf && indexCells > rows.size()) rows.clear();
    return rows;
}

size_t headerPageSize(const std::string& bytes) { return pageSizeFromHeader(bytes); }

std::string headerDamage(const std::string& header) {
    if (header.size() < kFileHeaderSize) return "";
    auto byte = [&](size_t at) { return static_cast<unsigned char>(header[at]); };
    auto word = [&](size_t at) { return (uint32_t(byte(at)) << 24) | (uint32_t(byte(at + 1)) << 16) | (uint32_t(byte(at + 2)) << 8) | byte(at + 3); };
    if (header.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return "its header's format name";
    if (!pageSizeFromHeader(header)) return "its header's page size";
    if (byte(18) < 1 || byte(18) > 2 || byte(19) < 1 || byte(19) > 2) return "its header's file format versions";
    if (byte(21) != 64 || byte(22) != 32 || byte(23) != 32) return "its header's payload fractions";
    if (word(44) < 1 || word(44) > 4) return "its header's schema format";
    if (word(56) > 3) return "its header's text encoding";
    return "";
}

std::string headerDamageOfFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return "";
    char header[kFileHeaderSize];
    ssize_t n = ::read(fd, header, sizeof header);
    ::close(fd);
    return n == ssize_t(sizeof header) ? headerDamage(std::string(header, sizeof header)) : "";
}

std::map<std::string, int> scanStoreBytes(const std::string& bytes) {
    if (size_t pageSize = pageSizeFromHeader(bytes)) return scanWithPageSize(bytes, pageSize);
    // The header's size is damaged: the real one cuts pages that each start
    // with a type byte, and a smaller one cuts some in their middle. (A larger
    // one cuts at page starts too, but lumps pages of several kinds together.)
    size_t best = 4096;
    double bestShare = -1;
    for (size_t pageSize = kMinPageSize; pageSize <= kMaxPageSize; pageSize *= 2) {
        const size_t pages = (bytes.size() + pageSize - 1) / pageSize;
        const double share = pages ? double(pagesWithType(bytes, pageSize)) / double(pages) : 0;
        if (share > bestShare) {
            bestShare = share;
            best = pageSize;
        }
    }
    return scanWithPageSize(bytes, best);
}

std::map<std::string, int> scanStoreFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    std::string bytes;
    char buf[65536];
    for (ssize_t n; bytes.size() < kMaxScannedBytes && (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, size_t(n));
    ::close(fd);
    return scanStoreBytes(bytes);
}

}  // namespace zv
