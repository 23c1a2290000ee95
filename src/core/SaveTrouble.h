#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

// Whether the program's files are being saved, as the GUI thread sees it. Every write of a data file
// reports to JsonFile, which tells this object (from whatever thread wrote) when the answer changes. While a
// file's contents wait for a later write, they are tried again every `retryMs` and once more when the
// application is about to quit.
class SaveTrouble : public QObject {
    Q_OBJECT
public:
    static constexpr int retryMs = 10000;

    // Made on first use on the application's thread, and kept for the run.
    static SaveTrouble& shared();
    // Why VELTO cannot save ("the disk is full"), or nothing while every file is written.
    const std::optional<QString>& reason() const { return m_reason; }
    // Thread-safe: has the GUI thread look at JsonFile again.
    static void changedSoon();
    // How often held files are tried again (tests shorten it).
    void setRetryInterval(int ms) { m_retry->setInterval(ms); }

signals:
    void changed();

private:
    SaveTrouble();
    void update();
    void retryAtQuit();

    std::optional<QString> m_reason;
    QTimer* m_retry;
};
