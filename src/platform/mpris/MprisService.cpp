#include "MprisService.h"

#include "MprisAdaptors.h"
#include "core/HandOff.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVirtualObject>
#include <QDebug>
#include <QMetaMethod>
#include <QMetaProperty>
#include <cmath>
#include <mutex>

// Takes the bus's calls on the player's path on a thread of its own and hands them to the service's thread;
// a Quit it also tells at once. The calls wait in one list, and the service's thread takes all that have
// come whenever it gets to them: a flood that came while it was busy is answered, and folded, in one go,
// and a read that follows waits for nothing but that.
class MprisRouter : public QDBusVirtualObject {
public:
    struct Call {
        QDBusMessage message;
        QDBusConnection connection;
    };

    MprisRouter(MprisService* service, std::function<void()> quitAtOnce)
        : m_service(service), m_quitAtOnce(std::move(quitAtOnce)) {}

    QString introspect(const QString&) const override { return MprisService::introspection(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage) return false;
        if (m_quitAtOnce && message.member() == QLatin1String("Quit") &&
            (message.interface().isEmpty() || message.interface() == MprisService::rootInterface))
            m_quitAtOnce();
        bool post = false;
        {
            std::lock_guard hold(m_lock);
            m_calls.append(Call{message, connection});
            post = !std::exchange(m_posted, true);
        }
        // Dropped by Qt, unrun, when the service is gone first (it unregisters the path as it goes).
        if (post)
            QMetaObject::invokeMethod(m_service, handOff([service = m_service] { service->drain(); }),
                                      Qt::QueuedConnection);
        return true;
    }

    // The calls that came since the last take, in their order.
    QList<Call> take() {
        std::lock_guard hold(m_lock);
        m_posted = false;
        return std::exchange(m_calls, {});
    }

private:
    MprisService* m_service;
    std::function<void()> m_quitAtOnce;
    std::mutex m_lock;
    QList<Call> m_calls;
    bool m_posted = false;
};

namespace {
qlonglong microseconds(double seconds) {
    return std::isfinite(seconds) ? qlonglong(std::llround(seconds * 1e6)) : 0;
}
} // namespace

MprisService::MprisService(NowPlayingCenter& center, QString busName, QDBusConnection bus, QObject* parent)
    : QObject(parent), m_center(center), m_busName(std::move(busName)), m_bus(std::move(bus)) {
    m_rootAdaptor = new MprisRootAdaptor(this);
    m_playerAdaptor = new MprisPlayerAdaptor(this);
    m_shown = m_published = m_center.state();
    m_shownSince.start();
    connect(&m_center, &NowPlayingCenter::stateChanged, this, &MprisService::noteChange);
}

namespace {
QDBusMessage busCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}
} // namespace

MprisService::~MprisService() {
    // Sent, not awaited: a quit never waits on the bus, and the bus frees the name anyway when the
    // connection closes. A service made after this one on the same connection asks after this is read.
    if (m_name == Name::owned || m_name == Name::asked)
        m_bus.send(busCall(QStringLiteral("ReleaseName")) << m_busName);
    if (m_objectRegistered) m_bus.unregisterObject(objectPath);
    // No call reaches the router now; the ones it handed on are dropped with this object.
    m_routerThread.quit();
    m_routerThread.wait();
    delete m_router;
}

bool MprisService::start() {
    if (!m_bus.isConnected()) {
        m_name = Name::noBus;
        return false;
    }
    if (!m_objectRegistered) {
        prepare();
        m_objectRegistered = putRouterOn(m_bus);
        if (!m_objectRegistered) return false;
    }
    if (m_name == Name::asked || m_name == Name::owned) return true;
    awaitName(askForName(m_bus));
    return true;
}

void MprisService::prepare() {
    if (m_router) return;
    m_router = new MprisRouter(this, m_quitAtOnce);
    m_router->moveToThread(&m_routerThread);
    m_routerThread.setObjectName(QStringLiteral("MPRIS calls"));
    m_routerThread.start();
}

MprisService::OnBus MprisService::putOn(const QDBusConnection& bus) const {
    OnBus out;
    out.registered = putRouterOn(bus);
    if (out.registered) out.asked = askForName(bus);
    return out;
}

void MprisService::adopt(const QDBusConnection& bus, const OnBus& onBus) {
    m_bus = bus;
    m_objectRegistered = onBus.registered;
    if (onBus.asked) awaitName(*onBus.asked);
}

bool MprisService::putRouterOn(const QDBusConnection& bus) const {
    Q_ASSERT(m_router);
    // Only this connection's own table: no message goes to the bus.
    QDBusConnection connection = bus;
    if (connection.registerVirtualObject(objectPath, m_router)) return true;
    qWarning() << "media controls: cannot publish" << objectPath;
    return false;
}

QDBusPendingCall MprisService::askForName(const QDBusConnection& bus) const {
    // Not queued: a VELTO that holds the name keeps it, and the desktop goes on talking to that one.
    constexpr uint doNotQueue = 0x4;
    return bus.asyncCall(busCall(QStringLiteral("RequestName")) << m_busName << doNotQueue);
}

void MprisService::awaitName(const QDBusPendingCall& asked) {
    constexpr uint primaryOwner = 1, alreadyOwner = 4;
    m_name = Name::asked;
    auto* watcher = new QDBusPendingCallWatcher(asked, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        const QDBusPendingReply<uint> reply = *answer;
        if (reply.isError()) {
            m_name = m_bus.isConnected() ? Name::taken : Name::noBus;
            if (m_bus.isConnected())
                qWarning() << "media controls: cannot take" << m_busName << reply.error();
        } else {
            const uint result = reply.value();
            m_name = result == primaryOwner || result == alreadyOwner ? Name::owned : Name::taken;
        }
        if (m_name == Name::taken) qInfo() << "media controls: another program holds" << m_busName;
        emit nameChanged();
    });
}

QDBusObjectPath MprisService::trackId(quint64 item) {
    // Paths under /org/mpris are reserved by MPRIS itself.
    return QDBusObjectPath(QStringLiteral("/velto/track/%1").arg(item));
}

// MARK: values

namespace {
QString statusOf(const NowPlayingCenter::State& state) {
    if (!state.info || state.stopped) return QStringLiteral("Stopped");
    return state.playing ? QStringLiteral("Playing") : QStringLiteral("Paused");
}
QString loopStatusOf(const NowPlayingCenter::State& state) {
    return state.repeat ? QStringLiteral("Playlist") : QStringLiteral("None");
}
} // namespace

QString MprisService::playbackStatus() const {
    return statusOf(m_center.state());
}

QString MprisService::loopStatus() const {
    return loopStatusOf(m_center.state());
}

QVariantMap MprisService::metadata() const {
    const std::optional<NowPlayingInfo>& info = m_center.state().info;
    if (!info) return {};
    QVariantMap map{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId(info->item))},
        {QStringLiteral("xesam:title"), info->title},
        {QStringLiteral("xesam:artist"), QStringList{info->artist}},
        {QStringLiteral("xesam:album"), info->album},
    };
    // A length is given only when known.
    if (info->duration > 0 && std::isfinite(info->duration))
        map.insert(QStringLiteral("mpris:length"), microseconds(info->duration));
    return map;
}

qlonglong MprisService::position() const {
    const std::optional<NowPlayingInfo>& info = m_center.state().info;
    if (!info) return 0;
    const double live = m_center.livePosition();
    return std::max<qlonglong>(0, microseconds(std::isfinite(live) ? live : info->elapsed));
}

// MARK: methods

// A burst of calls is folded as it comes into what it amounts to, and handed to the center in one go once
// the service's thread gets to it (runCommands): the player then does the work of the outcome (one load,
// one seek), not of every call, however many came and in whatever mix. The outcome is taken in this order:
// what came before the first skip (a stop, where to go in the song, play or pause), the repeat and shuffle
// asked last, the skips as one move, and what came after the last skip. What lay between two skips is passed
// over: the skips settle on one song, which starts at its beginning.
void MprisService::Burst::Stretch::settle(NowPlayingCenter::Command command) {
    using Command = NowPlayingCenter::Command;
    // Two toggles undo each other, and a play or a pause settles whatever toggles, plays and pauses came
    // before it.
    if (command == Command::togglePlayPause && !settlers.isEmpty() &&
        settlers.last() == Command::togglePlayPause) {
        settlers.removeLast();
        return;
    }
    if (command != Command::togglePlayPause) settlers.clear();
    settlers.append(command);
}

void MprisService::command(NowPlayingCenter::Command command) {
    using Command = NowPlayingCenter::Command;
    Burst& b = m_burst;
    switch (command) {
    case Command::stop: {
        // Whatever was asked of this song before the stop ends in the stop: it is rewound and still.
        Burst::Stretch& now = b.now();
        now = Burst::Stretch();
        now.stop = true;
        break;
    }
    case Command::nextTrack:
    case Command::previousTrack:
        if (!b.skips.isEmpty()) {
            // A previous on a song moved into (that restarts it) does nothing to the song the skips reach:
            // it starts at its beginning anyway.
            const bool restarts =
                command == Command::previousTrack && b.tail.position && *b.tail.position > restartSeconds;
            b.tail = Burst::Stretch();
            if (restarts) break;
        }
        b.skips.append(command);
        break;
    case Command::togglePlayPause:
    case Command::play:
    case Command::pause:
        b.now().settle(command);
        break;
    }
    commandsDue();
}

void MprisService::commandsDue() {
    if (!std::exchange(m_commandsDue, true))
        QMetaObject::invokeMethod(this, &MprisService::runCommands, Qt::QueuedConnection);
}

void MprisService::runCommands() {
    using Command = NowPlayingCenter::Command;
    m_commandsDue = false;
    const Burst burst = std::exchange(m_burst, Burst());
    const auto tell = [this](const Burst::Stretch& stretch) {
        if (stretch.stop) emit m_center.command(Command::stop);
        if (stretch.position) emit m_center.changePosition(*stretch.position);
        for (Command settler : stretch.settlers)
            emit m_center.command(settler);
    };
    tell(burst.lead);
    if (burst.repeat) emit m_center.changeRepeat(*burst.repeat);
    if (burst.shuffle) emit m_center.changeShuffle(*burst.shuffle);
    if (burst.skips.size() == 1)
        emit m_center.command(burst.skips.first());
    else if (burst.skips.size() > 1)
        emit m_center.steps(burst.skips);
    tell(burst.tail);
}

void MprisService::seekBy(qlonglong offsetMicroseconds) {
    const std::optional<NowPlayingInfo>& info = m_center.state().info;
    if (!info || !abilities().seek) return;
    // From where the song will be once what is gathered is done: a seek asked already, the start of a song
    // skipped to or stopped, else where it plays now.
    const Burst::Stretch& now = m_burst.now();
    const double from = now.position                           ? *now.position
                        : !m_burst.skips.isEmpty() || now.stop ? 0.0
                                                               : double(position()) / 1e6;
    // Added in floating point: an offset near the 64-bit limits (a client asking for "the end") must not
    // wrap around to a negative time and restart the song.
    const double target = std::max(0.0, from + double(offsetMicroseconds) / 1e6);
    // Seeking past the end moves on to the next song. (Past the end of a song skipped to, which is not
    // known here, the player's seek ends it, and it moves on all the same.)
    if (m_burst.skips.isEmpty() && info->duration > 0 && target > info->duration) {
        command(NowPlayingCenter::Command::nextTrack);
        return;
    }
    m_burst.now().position = target; // the latest seek wins
    commandsDue();
}

void MprisService::setPosition(const QDBusObjectPath& track, qlonglong microsecondsIn) {
    const std::optional<NowPlayingInfo>& info = m_center.state().info;
    // A request made for an earlier song (the desktop had not seen the change yet, or a skip is on its way)
    // is stale, and one outside the song is invalid: both are ignored.
    if (!info || track != trackId(info->item) || !m_burst.skips.isEmpty()) return;
    if (microsecondsIn < 0 || microsecondsIn > microseconds(info->duration)) return;
    m_burst.now().position = double(microsecondsIn) / 1e6;
    commandsDue();
}

void MprisService::setVolume(double volume) {
    // Handed on as asked: the player keeps its volume within its range, whoever sets it.
    emit m_center.changeVolume(volume);
}

void MprisService::setRate(double rate) {
    // Any rate but the one the player has is out of range, except 0, which MPRIS defines as a pause.
    if (rate == 0.0) command(NowPlayingCenter::Command::pause);
}

void MprisService::setLoopStatus(const QString& status) {
    // "Track" (one song over and over) is not something the player does; it and any other text change
    // nothing, and the desktop keeps reading what the player really does.
    if (status != QLatin1String("None") && status != QLatin1String("Playlist")) return;
    m_burst.repeat = status == QLatin1String("Playlist");
    commandsDue();
}

void MprisService::setShuffle(bool on) {
    m_burst.shuffle = on;
    commandsDue();
}

// MARK: change signals

QVariantMap MprisService::playerProperties(const NowPlayingCenter::State& state) const {
    QVariantMap metadataNow;
    if (state.info) {
        metadataNow = QVariantMap{
            {QStringLiteral("item"), state.info->item},         {QStringLiteral("title"), state.info->title},
            {QStringLiteral("artist"), state.info->artist},     {QStringLiteral("album"), state.info->album},
            {QStringLiteral("duration"), state.info->duration},
        };
    }
    return {
        {QStringLiteral("PlaybackStatus"), statusOf(state)},
        {QStringLiteral("LoopStatus"), loopStatusOf(state)},
        {QStringLiteral("Shuffle"), state.shuffle},
        {QStringLiteral("Metadata"), metadataNow},
        {QStringLiteral("Volume"), state.volume},
        {QStringLiteral("CanGoNext"), state.abilities.next},
        {QStringLiteral("CanGoPrevious"), state.abilities.previous},
        {QStringLiteral("CanPlay"), state.abilities.play},
        {QStringLiteral("CanPause"), state.abilities.pause},
        {QStringLiteral("CanSeek"), state.abilities.seek},
    };
}

void MprisService::noteChange() {
    const NowPlayingCenter::State& now = m_center.state();
    // The desktop runs its own clock from the last elapsed time; an update off that clock is a jump.
    if (now.info && m_shown.info && now.info->item == m_shown.info->item) {
        const double expected =
            m_shown.info->elapsed + m_shown.info->rate * double(m_shownSince.nsecsElapsed()) / 1e9;
        if (std::abs(now.info->elapsed - expected) > seekTolerance) m_seekedTo = now.info->elapsed;
    } else {
        // A new song is announced by its metadata, not by a jump.
        m_seekedTo.reset();
    }
    if (now.info != m_shown.info) m_shownSince.restart();
    m_shown = now;
    if (!std::exchange(m_publishDue, true))
        QMetaObject::invokeMethod(this, &MprisService::publishChanges, Qt::QueuedConnection);
}

void MprisService::publishChanges() {
    m_publishDue = false;
    const NowPlayingCenter::State& now = m_center.state();
    const QVariantMap before = playerProperties(m_published);
    const QVariantMap after = playerProperties(now);
    QVariantMap changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) == it.value()) continue;
        // The comparison above uses plain values; the bus gets the typed ones.
        changed.insert(it.key(), it.key() == QLatin1String("Metadata") ? QVariant(metadata()) : it.value());
    }

    m_published = now;
    const std::optional<double> seekedTo = std::exchange(m_seekedTo, std::nullopt);

    if (!m_objectRegistered) return;
    if (!changed.isEmpty()) {
        QDBusMessage signal =
            QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("PropertiesChanged"));
        signal << playerInterface << changed << QStringList();
        m_bus.send(signal);
    }
    if (seekedTo) {
        QDBusMessage seeked =
            QDBusMessage::createSignal(objectPath, playerInterface, QStringLiteral("Seeked"));
        seeked << microseconds(*seekedTo);
        m_bus.send(seeked);
    }
}

// MARK: answering the bus

void MprisService::drain() {
    if (!m_router) return;
    for (const MprisRouter::Call& call : m_router->take())
        answer(call.message, call.connection);
    // What the calls asked is handed on now, before anything else this thread does: a caller that waits for
    // the answer finds it done.
    if (m_commandsDue) runCommands();
}

QObject* MprisService::adaptorFor(const QString& interface) const {
    if (interface == rootInterface) return m_rootAdaptor;
    if (interface == playerInterface) return m_playerAdaptor;
    return nullptr;
}

void MprisService::answer(const QDBusMessage& message, const QDBusConnection& connection) {
    QDBusConnection bus(connection);
    const QString interface = message.interface();
    QDBusMessage reply;
    if (interface == QLatin1String("org.freedesktop.DBus.Properties")) {
        reply = properties(message);
    } else if (interface == QLatin1String("org.freedesktop.DBus.Introspectable")) {
        // Answered here, like every other call, so that its answer comes after what this thread did first.
        reply = message.member() == QLatin1String("Introspect")
                    ? message.createReply(
                          QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object "
                                         "Introspection 1.0//EN\"\n \"http://www.freedesktop.org/"
                                         "standards/dbus/1.0/introspect.dtd\">\n<node>\n") +
                          introspection() + QStringLiteral("</node>\n"))
                    : message.createErrorReply(QDBusError::UnknownMethod, message.member());
    } else {
        reply = callMethod(message);
    }
    if (message.isReplyRequired()) bus.send(reply);
}

namespace {
QMetaProperty propertyOf(const QObject* adaptor, const QString& name) {
    const QMetaObject* meta = adaptor->metaObject();
    const int index = meta->indexOfProperty(name.toUtf8().constData());
    return index >= QObject::staticMetaObject.propertyCount() ? meta->property(index) : QMetaProperty();
}
} // namespace

QDBusMessage MprisService::properties(const QDBusMessage& message) const {
    const QVariantList args = message.arguments();
    const QString member = message.member();
    const QString signature = message.signature();
    const bool get = member == QLatin1String("Get") && signature == QLatin1String("ss");
    const bool getAll = member == QLatin1String("GetAll") && signature == QLatin1String("s");
    const bool set = member == QLatin1String("Set") && signature == QLatin1String("ssv");
    if (!get && !getAll && !set) return message.createErrorReply(QDBusError::UnknownMethod, member);
    const QString interface = args.value(0).toString();
    const QObject* adaptor = adaptorFor(interface);
    if (!adaptor)
        return message.createErrorReply(QDBusError::UnknownInterface,
                                        QStringLiteral("no interface %1 here").arg(interface));
    if (getAll) {
        QVariantMap all;
        const QMetaObject* meta = adaptor->metaObject();
        for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
            all.insert(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(adaptor));
        return message.createReply(QVariant::fromValue(all));
    }
    const QString name = args.value(1).toString();
    const QMetaProperty property = propertyOf(adaptor, name);
    if (!property.isValid())
        return message.createErrorReply(QDBusError::UnknownProperty,
                                        QStringLiteral("no property %1 in %2").arg(name, interface));
    if (get) return message.createReply(QVariant::fromValue(QDBusVariant(property.read(adaptor))));
    if (!property.isWritable())
        return message.createErrorReply(QDBusError::PropertyReadOnly,
                                        QStringLiteral("%1 is read-only").arg(name));
    // A value of the property's own D-Bus type, and no other: a text is no switch.
    const QVariant value = qvariant_cast<QDBusVariant>(args.value(2)).variant();
    if (value.metaType() != property.metaType())
        return message.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("%1 takes a value of type %2").arg(name, QLatin1String(property.typeName())));
    property.write(const_cast<QObject*>(adaptor), value);
    return message.createReply();
}

QDBusMessage MprisService::callMethod(const QDBusMessage& message) const {
    const QString member = message.member();
    // A call that names no interface goes to whichever of the two has the method.
    QList<QObject*> adaptors;
    if (message.interface().isEmpty())
        adaptors = {m_rootAdaptor, m_playerAdaptor};
    else if (QObject* adaptor = adaptorFor(message.interface()))
        adaptors = {adaptor};
    if (adaptors.isEmpty())
        return message.createErrorReply(QDBusError::UnknownInterface,
                                        QStringLiteral("no interface %1 here").arg(message.interface()));
    QVariantList args = message.arguments();
    for (QObject* adaptor : std::as_const(adaptors)) {
        const QMetaObject* meta = adaptor->metaObject();
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Public ||
                method.name() != member.toLatin1())
                continue;
            if (method.parameterCount() != args.size())
                return message.createErrorReply(
                    QDBusError::InvalidArgs,
                    QStringLiteral("%1 takes %2 arguments").arg(member).arg(method.parameterCount()));
            QGenericArgument given[10];
            for (int k = 0; k < args.size(); ++k) {
                if (args[k].metaType() != method.parameterMetaType(k))
                    return message.createErrorReply(
                        QDBusError::InvalidArgs,
                        QStringLiteral("argument %1 of %2 has the wrong type").arg(k + 1).arg(member));
                given[k] = QGenericArgument(method.parameterMetaType(k).name(), args[k].constData());
            }
            method.invoke(adaptor, Qt::DirectConnection, given[0], given[1], given[2], given[3], given[4],
                          given[5], given[6], given[7], given[8], given[9]);
            return message.createReply();
        }
    }
    return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no method %1").arg(member));
}

QString MprisService::introspection() {
    return QStringLiteral(R"(<interface name="org.freedesktop.DBus.Introspectable">
  <method name="Introspect"><arg name="xml_data" type="s" direction="out"/></method>
</interface>
<interface name="org.freedesktop.DBus.Properties">
  <method name="Get">
    <arg name="interface_name" type="s" direction="in"/>
    <arg name="property_name" type="s" direction="in"/>
    <arg name="value" type="v" direction="out"/>
  </method>
  <method name="Set">
    <arg name="interface_name" type="s" direction="in"/>
    <arg name="property_name" type="s" direction="in"/>
    <arg name="value" type="v" direction="in"/>
  </method>
  <method name="GetAll">
    <arg name="interface_name" type="s" direction="in"/>
    <arg name="values" type="a{sv}" direction="out"/>
  </method>
  <signal name="PropertiesChanged">
    <arg name="interface_name" type="s"/>
    <arg name="changed_properties" type="a{sv}"/>
    <arg name="invalidated_properties" type="as"/>
  </signal>
</interface>
<interface name="org.mpris.MediaPlayer2">
  <method name="Raise"/>
  <method name="Quit"/>
  <property name="CanQuit" type="b" access="read"/>
  <property name="CanRaise" type="b" access="read"/>
  <property name="HasTrackList" type="b" access="read"/>
  <property name="Identity" type="s" access="read"/>
  <property name="DesktopEntry" type="s" access="read"/>
  <property name="SupportedUriSchemes" type="as" access="read"/>
  <property name="SupportedMimeTypes" type="as" access="read"/>
</interface>
<interface name="org.mpris.MediaPlayer2.Player">
  <method name="Next"/>
  <method name="Previous"/>
  <method name="Pause"/>
  <method name="PlayPause"/>
  <method name="Stop"/>
  <method name="Play"/>
  <method name="Seek"><arg name="Offset" type="x" direction="in"/></method>
  <method name="SetPosition">
    <arg name="TrackId" type="o" direction="in"/>
    <arg name="Position" type="x" direction="in"/>
  </method>
  <method name="OpenUri"><arg name="Uri" type="s" direction="in"/></method>
  <signal name="Seeked"><arg name="Position" type="x"/></signal>
  <property name="PlaybackStatus" type="s" access="read"/>
  <property name="Rate" type="d" access="readwrite"/>
  <property name="Metadata" type="a{sv}" access="read">
    <annotation name="org.qtproject.QtDBus.QtTypeName" value="QVariantMap"/>
  </property>
  <property name="Volume" type="d" access="readwrite"/>
  <property name="Position" type="x" access="read"/>
  <property name="LoopStatus" type="s" access="readwrite"/>
  <property name="Shuffle" type="b" access="readwrite"/>
  <property name="MinimumRate" type="d" access="read"/>
  <property name="MaximumRate" type="d" access="read"/>
  <property name="CanGoNext" type="b" access="read"/>
  <property name="CanGoPrevious" type="b" access="read"/>
  <property name="CanPlay" type="b" access="read"/>
  <property name="CanPause" type="b" access="read"/>
  <property name="CanSeek" type="b" access="read"/>
  <property name="CanControl" type="b" access="read"/>
</interface>
)");
}
