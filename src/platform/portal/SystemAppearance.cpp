#include "SystemAppearance.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace {
const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

// Portal values arrive wrapped in one or two variants (Read wraps twice, ReadOne once).
QVariant unwrap(QVariant v) {
    for (int i = 0; i < 3; ++i) {
        if (v.userType() == qMetaTypeId<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        else if (v.userType() == qMetaTypeId<QDBusArgument>()) {
            const auto arg = v.value<QDBusArgument>();
            if (arg.currentType() != QDBusArgument::VariantType) break;
            v = qdbus_cast<QDBusVariant>(arg).variant();
        } else
            break;
    }
    return v;
}
} // namespace

SystemAppearance::SystemAppearance(QDBusConnection bus, QObject* parent)
    : SystemAppearance(BusLater(), parent) {
    follow(bus);
}

SystemAppearance::SystemAppearance(BusLater, QObject* parent) : QObject(parent) {
    const QByteArray motion = qgetenv(reduceMotionVariable);
    if (!motion.isEmpty()) {
        m_motionOverridden = true;
        m_reduceMotion = motion != "0" && motion.toLower() != "false";
    }
}

void SystemAppearance::follow(const QDBusConnection& bus) {
    m_bus = bus;
    if (!m_bus.isConnected()) return;
    // Subscribed whatever the sender, so a portal that starts after us is followed too.
    // The slot takes the whole message: Qt 6.4 refuses to connect a signal to a slot with a QDBusVariant
    // parameter.
    if (!m_bus.connect(QString(), path, interface, QStringLiteral("SettingChanged"), this,
                       SLOT(onSettingChanged(QDBusMessage))))
        qWarning("Cannot follow the desktop's appearance: %s", qPrintable(m_bus.lastError().message()));
    // Asked, never awaited: a portal that starts with the session may answer seconds later, and the
    // window is drawn light meanwhile and turns dark when the answer comes.
    read(appearanceGroup, colorSchemeKey, QStringLiteral("ReadOne"));
    if (!m_motionOverridden) read(interfaceGroup, animationsKey, QStringLiteral("ReadOne"));
}

void SystemAppearance::read(const QString& group, const QString& key, const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call << group << key;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, group, key, method](QDBusPendingCallWatcher* answer) {
                answer->deleteLater();
                const QDBusMessage reply = answer->reply();
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                    // A change signalled since the read was asked is newer than its answer.
                    if (m_changed.contains(group + QLatin1Char('/') + key)) return;
                    apply(group, key, unwrap(reply.arguments().first()));
                    return;
                }
                // Older portals lack ReadOne; anything else (no portal, no such setting, no bus any more)
                // leaves what is shown.
                if (method == QLatin1String("ReadOne") &&
                    reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
                    read(group, key, QStringLiteral("Read"));
            });
}

void SystemAppearance::apply(const QString& group, const QString& key, const QVariant& value) {
    if (group == appearanceGroup && key == colorSchemeKey)
        applyColorScheme(value);
    else if (group == interfaceGroup && key == animationsKey && !m_motionOverridden)
        applyAnimations(value);
}

void SystemAppearance::onSettingChanged(const QDBusMessage& message) {
    const QVariantList args = message.arguments();
    if (args.size() < 3) return;
    const QString group = args.at(0).toString(), key = args.at(1).toString();
    m_changed.insert(group + QLatin1Char('/') + key);
    apply(group, key, unwrap(args.at(2)));
}

void SystemAppearance::applyColorScheme(const QVariant& value) {
    // 1 asks for dark; 0 (no preference) and 2 (light) read as light.
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    const bool dark = ok && scheme == 1;
    if (dark == m_isDark) return;
    m_isDark = dark;
    emit isDarkChanged();
}

void SystemAppearance::applyAnimations(const QVariant& value) {
    if (value.userType() != QMetaType::Bool) return;
    const bool reduce = !value.toBool();
    if (reduce == m_reduceMotion) return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged();
}
