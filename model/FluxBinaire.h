#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

// The field encodings of the document file: little-endian Int32 and IEEE
// Double, and short texts of at most 255 bytes behind a length byte.

// Writes fields to an output stream; a failed write sticks, so the caller
// checks Echec() once at the end. Or, built without a stream, collects them
// in memory for a writer that hands many fields to its stream at once.
class CFluxEcriture {
public:
    CFluxEcriture() = default;
    explicit CFluxEcriture(std::ostream& out) : m_Out(&out) {}

    void WriteInt32(int64_t value);   // the low 32 bits
    void WriteDouble(double value);
    // A text longer than 255 bytes is cut at a UTF-8 character boundary.
    void WriteTexteCourt(const std::string& text);

    bool Echec() const { return m_Out && !m_Out->good(); }

    // What was collected since the last Vide(), without a stream.
    std::string_view Octets() const { return std::string_view(m_Tampon.data(), m_Taille); }
    void Vide() { m_Taille = 0; }

private:
    // Inline, so that a field's fixed size becomes a plain store.
    void Ecrire(const char* bytes, size_t count)
    {
        if (m_Out) {
            m_Out->write(bytes, static_cast<std::streamsize>(count));
            return;
        }
        if (m_Tampon.size() - m_Taille < count)
            m_Tampon.resize(2 * m_Tampon.size() + count);
        std::memcpy(&m_Tampon[m_Taille], bytes, count);
        m_Taille += count;
    }

    std::ostream* m_Out = nullptr;
    std::string m_Tampon;   // its first m_Taille bytes are the collected fields
    size_t m_Taille = 0;
};

// Reads fields from a whole file held in memory. A read past the end fails,
// leaves the value alone and sets Echec(); it never invents zeros.
class CFluxLecture {
public:
    explicit CFluxLecture(std::string_view bytes) : m_Bytes(bytes) {}

    bool ReadInt32(int64_t& value);   // sign-extended
    bool ReadDouble(double& value);
    bool ReadTexteCourt(std::string& text);
    // The text stays in the bytes the stream reads.
    bool ReadTexteCourt(std::string_view& text);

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
