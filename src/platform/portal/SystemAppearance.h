#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QSet>
#include <optional>

// Whether the desktop is in dark mode, and whether it asks for reduced motion, asked of the XDG desktop
// portal's Settings interface when made, taken whenever its answer comes, and followed through its
// SettingChanged signal. Nothing here waits for the portal. With no portal (a
// bare X session, CI) the desktop reads as light with full motion. VELTO_REDUCE_MOTION=1/0 overrides the
// motion setting, so tests and users without a portal can choose it.
class SystemAppearance : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
public:
    // Asks the portal on `bus` at once.
    explicit SystemAppearance(QDBusConnection bus, QObject* parent = nullptr);
    // Follows nothing until follow() is given a bus: for a program whose bus opens later (DesktopBus).
    struct BusLater {};
    explicit SystemAppearance(BusLater, QObject* parent = nullptr);
    // Asks the portal on `bus` and follows it from now on. Once.
    void follow(const QDBusConnection& bus);

    bool isDark() const { return m_isDark; }
    bool reduceMotion() const { return m_reduceMotion; }

    static constexpr const char* reduceMotionVariable = "VELTO_REDUCE_MOTION";

signals:
    void isDarkChanged();
    void reduceMotionChanged();

private slots:
    void onSettingChanged(const QDBusMessage& message);

private:
    void read(const QString& group, const QString& key, const QString& method);
    void apply(const QString& group, const QString& key, const QVariant& value);
    void applyColorScheme(const QVariant& value);
    void applyAnimations(const QVariant& value);

    QDBusConnection m_bus = QDBusConnection(QString()); // none until followed
    bool m_isDark = false;
    bool m_reduceMotion = false;
    bool m_motionOverridden = false;
    // The settings the portal has signalled a change of: an answer to an earlier read is older.
    QSet<QString> m_changed;
};
