#pragma once

#include <QObject>

// Turns SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C, a closed terminal) into an orderly end. The handler only
// writes a byte to a pipe; a thread of its own reads it at once, whatever the GUI thread is doing, marks the
// quit as requested() and posts the signal to the GUI thread. The quit itself happens there, once its event
// loop turns: each QuitSignals object emits `received`, then QCoreApplication::exit ends the loop, so
// aboutToQuit runs and the stores write what they hold. The reading thread never ends the loop itself.
//
// A program that must end promptly also gives a time limit (installEndingWithin): the reading thread counts
// it from the first signal, and a GUI thread still busy when it is up (loading the window, drawing a frame)
// is not waited for, and the reading thread ends the process itself through endProcess. Nothing is lost by
// that: every change the stores have taken is offered to the file writer the moment it is made
// (JsonFile::offer), so it is written then, after any write under way, and no write is cut.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers and the thread that acts on them: first thing in main, before anything the
    // signals must not cut short. Later calls do nothing. A quit signal the program held until now (main
    // holds them from its first code on, while the libraries start) reaches the handler then.
    static void install();
    // The same, and a quit signal then ends the process (endProcess) this long after it arrived, unless the
    // program has ended by then. The limit is in place before the first signal can be caught.
    static void installEndingWithin(int milliseconds);
    // Ends the process with `status` once every file offered to the writer is written, the one under way
    // finished first; from then on no other write starts. Any thread may call it; the first to get there
    // ends the process.
    [[noreturn]] static void endProcess(int status);
    // Whether a quit signal has arrived: code that runs before the event loop asks at its milestones.
    static bool requested();
    // Asks for the end as a quit signal does, from any thread (the desktop's Quit command).
    static void request();

    // Installs the handlers too; each object tells of every signal that arrives while it lives. It is told
    // on the GUI thread (the application's), whichever thread the object lives on.
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

signals:
    void received(int signal);

private:
    static void deliver(int signal);
};
