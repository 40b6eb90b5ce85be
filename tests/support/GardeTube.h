#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// Watches a test that must not block on a FIFO nobody writes. Past the
// deadline it opens each FIFO for writing and closes it again, over and over
// until the watch ends: that frees a reader blocked in open() or read(), so
// a fault fails the test (Arrete() is true) instead of hanging the suite.
class GardeTube {
public:
    explicit GardeTube(std::vector<std::string> tubes, std::chrono::seconds delai = std::chrono::seconds(20))
        : m_Tubes(std::move(tubes)), m_Fil([this, delai] { Veille(delai); })
    {
    }
    ~GardeTube() { Arrete(); }
    GardeTube(const GardeTube&) = delete;
    GardeTube& operator=(const GardeTube&) = delete;

    // Ends the watch; true when a reader had to be freed.
    bool Arrete()
    {
        {
            std::lock_guard<std::mutex> verrou(m_Mutex);
            m_Fini = true;
        }
        m_Condition.notify_all();
        if (m_Fil.joinable())
            m_Fil.join();
        return m_Debloque;
    }

private:
    void Veille(std::chrono::seconds delai)
    {
        std::unique_lock<std::mutex> verrou(m_Mutex);
        if (m_Condition.wait_for(verrou, delai, [this] { return m_Fini; }))
            return;
        m_Debloque = true;
        while (!m_Fini) {
            verrou.unlock();
            for (const std::string& tube : m_Tubes) {
                const int fd = ::open(tube.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
            verrou.lock();
            m_Condition.wait_for(verrou, std::chrono::milliseconds(10), [this] { return m_Fini; });
        }
    }

    std::vector<std::string> m_Tubes;
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    bool m_Fini = false;
    bool m_Debloque = false;
    std::thread m_Fil;   // last: it starts once the rest is built
};
