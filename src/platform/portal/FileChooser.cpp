#include "FileChooser.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QWindow>

// The portal's filter list, a(sa(us)): named lists of (kind, pattern), kind 0 being a glob.
struct PortalPattern {
    uint kind = 0;
    QString pattern;
};
struct PortalFilter {
    QString name;
    QList<PortalPattern> patterns;
};
using PortalFilters = QList<PortalFilter>;
Q_DECLARE_METATYPE(PortalPattern)
Q_DECLARE_METATYPE(PortalFilter)
Q_DECLARE_METATYPE(PortalFilters)

QDBusArgument& operator<<(QDBusArgument& out, const PortalPattern& p) {
    out.beginStructure();
    out << p.kind << p.pattern;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, PortalPattern& p) {
    in.beginStructure();
    in >> p.kind >> p.pattern;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const PortalFilter& f) {
    out.beginStructure();
    out << f.name << f.patterns;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, PortalFilter& f) {
    in.beginStructure();
    in >> f.name >> f.patterns;
    in.endStructure();
    return in;
}

namespace {
const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString desktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString chooserInterface = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
// A portal that does not answer this fast is taken as absent: the user is waiting for a dialog.
constexpr int callTimeoutMs = 1500;

// The window the chooser belongs to, in the portal's notation; empty (no parent) where it has none for us.
QString parentWindow() {
    QWindow* window = QGuiApplication::focusWindow();
    if (!window && !QGuiApplication::topLevelWindows().isEmpty())
        window = QGuiApplication::topLevelWindows().first();
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
    return QStringLiteral("x11:") + QString::number(window->winId(), 16);
}
} // namespace

PortalFileChooser::PortalFileChooser(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(bus) {
    qDBusRegisterMetaType<PortalPattern>();
    qDBusRegisterMetaType<QList<PortalPattern>>();
    qDBusRegisterMetaType<PortalFilter>();
    qDBusRegisterMetaType<PortalFilters>();
}

uint PortalFileChooser::version() const {
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, desktopPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << chooserInterface << QStringLiteral("version");
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return 0;
    return reply.arguments().first().value<QDBusVariant>().variant().toUInt();
}

bool PortalFileChooser::open(const Request& request) {
    if (!m_bus.isConnected()) return false;
    const uint v = version();
    // Folders came with version 3 of the interface; before that a folder request shows files.
    if (v == 0 || (request.folder && v < 3)) return false;
    forget();

    QVariantMap options;
    // The request's object path follows from our name and this token, so the answer is listened for before
    // the call is made: a fast portal may answer before the call returns.
    const QString token = QStringLiteral("velto%1").arg(++m_requests);
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("modal"), true);
    options.insert(QStringLiteral("multiple"), request.multiple);
    options.insert(QStringLiteral("directory"), request.folder);
    if (!request.acceptLabel.isEmpty()) options.insert(QStringLiteral("accept_label"), request.acceptLabel);
    // A path as bytes, ending in a NUL, as the portal takes it.
    if (!request.currentFolder.isEmpty())
        options.insert(QStringLiteral("current_folder"),
                       QFile::encodeName(request.currentFolder).append('\0'));
    if (!request.folder && !request.patterns.isEmpty()) {
        PortalFilter filter{request.filterName, {}};
        for (const QString& pattern : request.patterns)
            filter.patterns.append({0, pattern});
        options.insert(QStringLiteral("filters"), QVariant::fromValue(PortalFilters{filter}));
    }
    QString sender = m_bus.baseService();
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0).replace(QLatin1Char('.'), QLatin1Char('_'));
    listen(desktopPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);

    QDBusMessage call =
        QDBusMessage::createMethodCall(service, desktopPath, chooserInterface, QStringLiteral("OpenFile"));
    call << parentWindow() << request.title << options;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            forget();
            emit dismissed();
            return;
        }
        // Portals older than the token convention name the request themselves.
        const QString path = reply.value().path();
        if (path != m_requestPath) listen(path);
    });
    return true;
}

void PortalFileChooser::listen(const QString& requestPath) {
    forget();
    m_requestPath = requestPath;
    m_bus.connect(service, m_requestPath, requestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap)));
}

void PortalFileChooser::forget() {
    if (m_requestPath.isEmpty()) return;
    m_bus.disconnect(service, m_requestPath, requestInterface, QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap)));
    m_requestPath.clear();
}

void PortalFileChooser::onResponse(uint response, const QVariantMap& results) {
    forget();
    QList<QUrl> urls;
    // 0 is a choice; 1 the user cancelled; 2 the chooser could not be shown.
    if (response == 0)
        for (const QString& uri : results.value(QStringLiteral("uris")).toStringList())
            if (const QUrl url(uri); url.isLocalFile()) urls.append(url);
    if (urls.isEmpty())
        emit dismissed();
    else
        emit chosen(urls);
}

namespace QuickFileDialog {

bool usable(const QStringList& qmlImportPaths, const QString& platformTheme,
            const QString& themePluginFolder) {
    for (const QString& folder : qmlImportPaths)
        if (QFileInfo::exists(folder + QStringLiteral("/Qt/labs/folderlistmodel/qmldir"))) return true;
    // A theme plugin's file carries the theme's name ("gtk3" in libqgtk3.so, "xdgdesktopportal" in
    // libqxdgdesktopportal.so); a theme set but not installed gives no dialogs.
    const QString theme = platformTheme.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    if (theme.isEmpty()) return false;
    const QDir plugins(themePluginFolder);
    for (const QString& file : plugins.entryList(QDir::Files))
        if (file.toLower().contains(theme)) return true;
    return false;
}

bool usable() {
    QStringList imports;
    for (const char* variable : {"QML_IMPORT_PATH", "QML2_IMPORT_PATH"})
        imports += qEnvironmentVariable(variable).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    imports.append(QLibraryInfo::path(QLibraryInfo::QmlImportsPath));
    return usable(imports, qEnvironmentVariable("QT_QPA_PLATFORMTHEME"),
                  QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes"));
}

} // namespace QuickFileDialog

ChooserRoute askChooser(PortalFileChooser& chooser, const PortalFileChooser::Request& request) {
    if (chooser.open(request)) return ChooserRoute::portal;
    return QuickFileDialog::usable() ? ChooserRoute::windowDialog : ChooserRoute::nowhere;
}

QUrl chooserStartFolder(const QString& folder) {
    if (!folder.isEmpty())
        for (QString at = QDir::cleanPath(QDir(folder).absolutePath());;) {
            if (QFileInfo(at).isDir()) return QUrl::fromLocalFile(at);
            const QString up = QFileInfo(at).path();
            if (up == at) break;
            at = up;
        }
    return QUrl::fromLocalFile(QDir::homePath());
}

QUrl chooserStartFolder(QStandardPaths::StandardLocation location) {
    const QString folder = QStandardPaths::writableLocation(location);
    return QUrl::fromLocalFile(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath());
}
