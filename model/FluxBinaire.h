#pragma once
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

// The field encodings of the document file: little-endian Int32 and IEEE
// Double, and short texts of at most 255 bytes behind a length byte.

// Writes fields to an output stream; a failed write sticks, so the caller
// checks Echec() once at the end.
class CFluxEcriture {
public:
    explicit CFluxEcriture(std::ostream& out) : m_Out(out) {}

    void WriteInt32(int64_t value);   // the low 32 bits
    void WriteDouble(double value);
    // A text longer than 255 bytes is cut at a UTF-8 character boundary.
    void WriteTexteCourt(const std::string& text);

    bool Echec() const { return !m_Out.good(); }

private:
    std::ostream& m_Out;
};

// Reads fields from a whole file held in memory. A read past the end fails,
// leaves the value alone and sets Echec(); it never invents zeros.
class CFluxLecture {
public:
    explicit CFluxLecture(std::string_view bytes) : m_Bytes(bytes) {}

    bool ReadInt32(int64_t& value);   // sign-extended
    bool ReadDouble(double& value);
    bool ReadTexteCourt(std::string& text);

    size_t Restant() const { return m_Bytes.size() - m_Pos; }
    bool Echec() const { return m_Echec; }
    void MarqueEchec() { m_Echec = true; }

private:
    bool Take(size_t count, const char*& where);

    std::string_view m_Bytes;
    size_t m_Pos = 0;
    bool m_Echec = false;
};

// Longest prefix of text that fits in maxBytes without splitting a UTF-8
// character.
size_t PrefixeUtf8(const std::string& text, size_t maxBytes);
