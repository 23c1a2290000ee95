#pragma once

#include <QObject>

// Turns SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C, a closed terminal) into an orderly end. The handler only
// writes a byte to a pipe; a thread of its own reads it at once, whatever the GUI thread is doing, and asks
// the application to quit (QCoreApplication::exit, so aboutToQuit runs and the stores write what they hold).
//
// A program that must end promptly also gives a time limit (installEndingWithin): a GUI thread still busy
// when it is up (loading the window, drawing a frame) is not waited for, and the process ends there. The
// stores' files are written whole to a new file that then replaces the old one, so an end at any moment loses
// at most a change not yet written, never a file.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers and the thread that acts on them: first thing in main, before anything the
    // signals must not cut short. Later calls do nothing.
    static void install();
    // The same, and a quit signal then ends the process this long after it arrived, unless the program has
    // ended by then or is writing its files (saving()). The limit is in place before the first signal can
    // be caught.
    static void installEndingWithin(int milliseconds);
    // The program is writing what it holds before it ends: the time limit waits for that, up to `savingMs`.
    static void saving();
    static constexpr int savingMs = 3000;
    // Whether a quit signal has arrived: code that runs before the event loop asks at its milestones.
    static bool requested();
    // Asks for the end as a quit signal does, from any thread (the desktop's Quit command).
    static void request();

    // Installs the handlers too; each object tells of every signal that arrives while it lives, on its
    // thread.
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

signals:
    void received(int signal);

private:
    static void deliver(int signal);
};
