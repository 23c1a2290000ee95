#pragma once

#include "core/JsonFile.h"

#include <QSemaphore>
#include <QThreadPool>
#include <chrono>
#include <thread>

// Keeps the stores' writer thread busy until let go, so that a test sees what a store leaves to the writer
// rather than doing on its caller's thread. Let go at the latest when it goes, after which every write
// handed over meanwhile is on disk.
class HeldWriter {
public:
    HeldWriter() {
        JsonFile::writer().start([gate = &m_gate] { gate->acquire(); });
    }
    ~HeldWriter() {
        letGo();
        if (m_later.joinable()) m_later.join();
        JsonFile::waitForWrites();
    }
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;

    void letGo() {
        if (m_letGo) return;
        m_letGo = true;
        m_gate.release();
    }
    // Lets go from another thread after a while, for a test whose own thread is about to wait for the
    // writer.
    void letGoLater(std::chrono::milliseconds after) {
        if (m_letGo) return;
        m_letGo = true;
        m_later = std::thread([this, after] {
            std::this_thread::sleep_for(after);
            m_gate.release();
        });
    }

private:
    QSemaphore m_gate;
    bool m_letGo = false;
    std::thread m_later;
};
