#pragma once
#include <cstddef>
#include <deque>
#include <string>

// The last gestures of a session, so that a broken invariant comes with what
// led to it.
class JournalSession {
public:
    explicit JournalSession(size_t capacite = 40) : m_Capacite(capacite) {}

    void Ajoute(std::string ligne)
    {
        if (m_Lignes.size() == m_Capacite)
            m_Lignes.pop_front();
        m_Lignes.push_back(std::move(ligne));
    }

    std::string Texte() const
    {
        std::string texte;
        for (const std::string& ligne : m_Lignes)
            texte += "  " + ligne + "\n";
        return texte;
    }

private:
    size_t m_Capacite;
    std::deque<std::string> m_Lignes;
};
