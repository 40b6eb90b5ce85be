/*
 * Encodes the document's fields as little-endian bytes and reads them back. Each reader call goes
 * through Take, which checks the remaining length and advances the position, so a short file
 * leaves Echec set for every later read. PrefixeUtf8 bounds a short text's length to its one
 * length byte.
 */
#include "model/FluxBinaire.h"

#include <cstring>

void CFluxEcriture::WriteInt32(int64_t value)
{
    // The cast keeps the low 32 bits: 0x100000005 writes 05 00 00 00.
    const uint32_t bits = static_cast<uint32_t>(value);
    char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    Ecrire(bytes, 4);
}

void CFluxEcriture::WriteDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    Ecrire(bytes, 8);
}

void CFluxEcriture::WriteTexteCourt(const std::string& text)
{
    const size_t n = PrefixeUtf8(text, 255);
    // PrefixeUtf8 caps n at 255, so it always fits the length byte.
    const char length = static_cast<char>(static_cast<unsigned char>(n));
    Ecrire(&length, 1);
    Ecrire(text.data(), n);
}

bool CFluxLecture::Take(size_t count, const char*& where)
{
    // Once set, the failure sticks: later reads fail even if bytes remain.
    if (m_Echec || Restant() < count) {
        m_Echec = true;
        return false;
    }
    where = m_Bytes.data() + m_Pos;
    m_Pos += count;
    return true;
}

bool CFluxLecture::ReadInt32(int64_t& value)
{
    const char* p;
    if (!Take(4, p))
        return false;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    // Going through int32_t sign-extends: FF FF FF FF reads as -1.
    value = static_cast<int32_t>(bits);
    return true;
}

bool CFluxLecture::ReadDouble(double& value)
{
    const char* p;
    if (!Take(8, p))
        return false;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool CFluxLecture::ReadTexteCourt(std::string& text)
{
    std::string_view vue;
    if (!ReadTexteCourt(vue))
        return false;
    text.assign(vue.data(), vue.size());
    return true;
}

bool CFluxLecture::ReadTexteCourt(std::string_view& text)
{
    const char* p;
    if (!Take(1, p))
        return false;
    const size_t n = static_cast<unsigned char>(*p);
    if (!Take(n, p))
        return false;
    text = std::string_view(p, n);
    return true;
}

size_t PrefixeUtf8(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text.size();
    // text[n] is the first byte left out; with maxBytes 255 and text[255] a continuation byte, n
    // drops to 254 and the cut falls before that character's lead byte.
    size_t n = maxBytes;
    // Step back over continuation bytes so the cut falls before a lead byte.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}
