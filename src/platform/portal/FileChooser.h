#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

// Choosing files or a folder with the desktop's own chooser, through the XDG desktop portal's FileChooser
// interface: the user gets the dialog of their desktop (GNOME's, KDE's, …), with its bookmarks and recent
// places, whatever Qt's own dialogs could or could not show here. One request at a time; the answer comes
// as a signal.
class PortalFileChooser : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString title;
        QString acceptLabel;
        bool folder = false;   // a folder rather than files
        bool multiple = false; // several at once
        QString filterName;    // shown for `patterns` ("Audio files")
        QStringList patterns;  // "*.mp3", …; none shows every file
        QString currentFolder; // where the chooser opens; empty leaves it to the desktop
    };

    explicit PortalFileChooser(QDBusConnection bus, QObject* parent = nullptr);

    // Asks the portal to show its chooser. False (and no signal) when no portal answers on the bus, or when
    // the one there cannot choose folders and a folder is asked for: the caller then turns elsewhere.
    bool open(const Request& request);

signals:
    // What the user chose, as file URLs.
    void chosen(const QList<QUrl>& urls);
    // The user closed the chooser without choosing, or the portal could not show it.
    void dismissed();

private slots:
    void onResponse(uint response, const QVariantMap& results);

private:
    // The interface's version, 0 when no portal answers; folders need 3.
    uint version() const;
    void listen(const QString& requestPath);
    void forget();

    QDBusConnection m_bus;
    QString m_requestPath;
    quint64 m_requests = 0;
};

// Whether Qt Quick's own file dialog can show itself here without the portal: the platform theme set for
// the session offers a native dialog (QT_QPA_PLATFORMTHEME naming a theme plugin that is installed), or the
// QML module Qt Quick's non-native dialog is built on (Qt.labs.folderlistmodel) is installed. Without
// either, opening that dialog ends the program inside Qt.
namespace QuickFileDialog {
bool usable();
// The same decision on given facts, for tests: the QML import folders, the platform theme's name, and the
// folder of Qt's platform theme plugins.
bool usable(const QStringList& qmlImportPaths, const QString& platformTheme,
            const QString& themePluginFolder);
} // namespace QuickFileDialog

// Where a question for files or a folder goes here: the desktop's chooser, asked through `chooser`, when a
// portal takes it; else the window's own dialog where Qt can show one; else nowhere, and the caller says so
// rather than opening a dialog that would end the program. Every chooser of the program asks this way.
enum class ChooserRoute { portal, windowDialog, nowhere };
ChooserRoute askChooser(PortalFileChooser& chooser, const PortalFileChooser::Request& request);

// Where the window's own dialog opens to choose from `folder` (the music folder): that folder, or where it
// is not there (yet) the nearest folder above it that is, else the home folder. Left alone, or given a
// folder that is not there, Qt's dialog opens in the program's working folder, which means nothing to a
// user.
QUrl chooserStartFolder(const QString& folder);
// The same for one of the user's folders (the pictures, the home folder).
QUrl chooserStartFolder(QStandardPaths::StandardLocation location);
