/*
 * Aborts the process when an armed case outlives its deadline. The constructor starts a thread
 * that checks, under the shared mutex, whether the deadline has passed while armed; if so it
 * writes the case's bytes to the save path, reports it and aborts. Callers arm before each case
 * and disarm after it. The destructor stops and joins the thread.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Aborts the process when a case runs past its bound, saying so on `messages`.
class Watchdog
{
public:
    explicit Watchdog(FILE *messages = stderr) : m_messages(messages), m_thread([this] { watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    void arm(std::chrono::milliseconds bound, const QByteArray &file, const QString &saveAs)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + bound;
        m_armed = true;
        m_file = file;
        m_saveAs = saveAs;
    }
    void disarm()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = false;
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            // Wakes on notify or every 100 ms, so a hang is caught within about 100 ms of its
            // deadline.
            m_cv.wait_for(lock, std::chrono::milliseconds(100));
            if (m_armed && std::chrono::steady_clock::now() > m_deadline) {
                QFile out(m_saveAs);
                if (out.open(QIODevice::WriteOnly))
                    out.write(m_file);
                std::fprintf(m_messages, "hang: case saved as %s\n", qPrintable(m_saveAs));
                std::fflush(m_messages);
                std::abort();
            }
        }
    }
    FILE *m_messages;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stop = false, m_armed = false;
    std::chrono::steady_clock::time_point m_deadline;
    QByteArray m_file;
    QString m_saveAs;
    // Declared last, so every member the thread reads is initialized before it starts.
    std::thread m_thread;
};
