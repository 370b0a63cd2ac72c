// Builds .wks files in memory, record by record, so every fixture is made in code and holds
// only what its test needs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace wkstest {

inline std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class WksWriter {
  public:
    using Bytes = std::vector<uint8_t>;

    // A file starts with a record the reader skips unread; pass false to leave it out.
    explicit WksWriter(bool withFirstRecord = true) {
        if (withFirstRecord) record(0x0000, {0x04, 0x04}); // the worksheet's begin record
    }

    // Any record, its body as given.
    WksWriter& record(uint32_t type, const Bytes& body) {
        put16(type);
        put16(static_cast<uint32_t>(body.size()));
        out_.insert(out_.end(), body.begin(), body.end());
        return *this;
    }
    // A record whose header claims bodyLength whatever follows (for cut files).
    WksWriter& rawHeader(uint32_t type, uint32_t bodyLength) {
        put16(type);
        put16(bodyLength);
        return *this;
    }
    WksWriter& raw(const Bytes& bytes) {
        out_.insert(out_.end(), bytes.begin(), bytes.end());
        return *this;
    }

    // ---- settings ----
    // Version number 0 to 7 in bits 2-4 of the body's second byte.
    WksWriter& version(uint32_t v) { return record(0x5405, {0x00, static_cast<uint8_t>(v << 2)}); }
    WksWriter& versionByte(uint8_t byte5) { return record(0x5405, {0x00, byte5}); }
    WksWriter& extent(uint32_t lastColumn, uint32_t lastRow) {
        return record(0x0006, Bytes{0, 0, 0, 0} + le16(lastColumn) + le16(lastRow));
    }
    WksWriter& defaultColumnWidthChars(uint32_t chars) {
        return record(0x0007, Bytes(6, 0) + le16(chars));
    }
    WksWriter& columnWidthChars(uint32_t column, uint8_t chars) {
        return record(0x0008, le16(column) + Bytes{chars});
    }
    WksWriter& columnWidth(uint32_t column, uint32_t width) {
        return record(0x546B, le16(column) + le16(width));
    }
    WksWriter& rowHeight(uint32_t row, uint32_t height) {
        return record(0x5465, le16(row) + le16(height));
    }
    WksWriter& defaultRowHeight(uint32_t height) { return record(0x5466, le16(height)); }
    // Margins in record order (bytes 4-5, 6-7, 8-9, 10-11), orientation word at 26-27.
    WksWriter& pageSetup(uint32_t m4, uint32_t m6, uint32_t m8, uint32_t m10,
                         uint32_t orientationWord) {
        Bytes body = le16(m4) + le16(m6) + le16(m8) + le16(m10);
        body.resize(22, 0);
        body = body + le16(orientationWord);
        return record(0x5423, body);
    }
    WksWriter& sheetFlags(uint32_t f0, uint32_t f1, uint32_t f2) {
        return record(0x5450, le16(f0) + le16(f1) + le16(f2));
    }
    // attributes: bits 0-3 style flags, bits 4-7 colour index; sizeWord is twice the size.
    WksWriter& font(uint8_t attributes, const std::string& face, uint8_t pitchAndFamily,
                    uint32_t sizeWord) {
        Bytes body{attributes, 0};
        Bytes name(32, 0);
        std::memcpy(name.data(), face.data(), face.size() < 32 ? face.size() : 32);
        body = body + name + Bytes{pitchAndFamily, 0} + le16(sizeWord);
        return record(0x5456, body);
    }
    // The ten bytes of a style body, as the record holds them.
    struct Style {
        uint8_t format = 0; // bits 0-4 format type, 5-7 decimals bits 0-2
        uint8_t layout = 0; // bit 0 decimals bit 3, 2-4 horizontal, 5 flag, 6-7 vertical
        uint8_t borders12 = 0, borders34 = 0;
        uint32_t fontNumber = 0;
        uint32_t shading = 0;
        uint8_t borderColours12 = 0, borderColours34 = 0;
    };
    WksWriter& style(const Style& s) {
        return record(0x545A, Bytes{s.format, s.layout, s.borders12, s.borders34} +
                                  le16(s.fontNumber) + le16(s.shading) +
                                  Bytes{s.borderColours12, s.borderColours34});
    }
    // A style with only a number format: type 0-31 and decimals 0-15.
    WksWriter& formatStyle(uint32_t formatType, uint32_t decimals, uint32_t fontNumber = 0xFFFF) {
        Style s;
        s.format = static_cast<uint8_t>((formatType & 31) | (decimals & 7) << 5);
        s.layout = static_cast<uint8_t>(decimals >> 3 & 1);
        s.fontNumber = fontNumber;
        return style(s);
    }

    // ---- cells ----
    WksWriter& blank(uint32_t column, uint32_t row, uint32_t style) {
        return record(0x000C, head(column, row, style));
    }
    WksWriter& number(uint32_t column, uint32_t row, uint32_t style, double value) {
        return record(0x000E, head(column, row, style) + f64(value));
    }
    WksWriter& text(uint32_t column, uint32_t row, uint32_t style, const std::string& text,
                    uint32_t type = 0x000F) {
        Bytes body = head(column, row, style);
        body.insert(body.end(), text.begin(), text.end());
        body.push_back(0);
        return record(type, body);
    }
    // A continuation (type 54 or 57) of the text of the cell at column, row.
    WksWriter& continuation(uint32_t column, uint32_t row, const std::string& text,
                            uint32_t type = 54) {
        return this->text(column, row, 0, text, type);
    }
    WksWriter& formula(uint32_t column, uint32_t row, uint32_t style, double value,
                       uint32_t type = 0x0010) {
        return record(type, head(column, row, style) + f64(value) + Bytes{0, 0});
    }
    WksWriter& formulaBytes(uint32_t column, uint32_t row, uint32_t style, const Bytes& value8,
                            uint32_t type = 0x0010) {
        return record(type, head(column, row, style) + value8);
    }
    WksWriter& compact(uint32_t column, uint32_t row, uint32_t style, uint32_t encoded) {
        return record(0x545B, head(column, row, style) + le32(encoded));
    }
    WksWriter& endOfFile() { return record(0x0001, {}); }

    const Bytes& bytes() const { return out_; }
    Bytes build() const { return out_; }

    static Bytes le16(uint32_t v) {
        return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    }
    static Bytes le32(uint32_t v) {
        return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    }
    static Bytes f64(double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        Bytes b(8);
        for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * i));
        return b;
    }
    static Bytes head(uint32_t column, uint32_t row, uint32_t style) {
        return Bytes{static_cast<uint8_t>(column), 0} + le16(row) + le16(style);
    }

  private:
    void put16(uint32_t v) {
        out_.push_back(static_cast<uint8_t>(v));
        out_.push_back(static_cast<uint8_t>(v >> 8));
    }
    Bytes out_;
};

// Writes a made sheet to its file; on failure says why on standard error and returns false.
inline bool WriteSheetFile(const std::string& path, const WksWriter& writer) {
    const WksWriter::Bytes& bytes = writer.bytes();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

} // namespace wkstest
