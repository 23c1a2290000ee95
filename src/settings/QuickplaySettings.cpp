/*
 * Backs the quickplay part of the settings page for QML. It reads the Smart DJ artists and pins
 * from AppModel, the artists from LibraryStore and the history from Player, and hands user actions
 * back to those stores. The three stores are held by QPointer and set one at a time, and each
 * setter re-runs follow(), which rewires the change signals and re-emits every notify signal. The
 * slot and menu rules sit in static functions that take the stored names and the library as
 * arguments.
 */
#include "QuickplaySettings.h"

#include "core/Text.h"
#include "kit/DropMenu.h"
#include "library/LibraryStore.h"
#include "playback/Player.h"
#include "shell/AppModel.h"

#include <QQmlEngine>
#include <QSet>
#include <algorithm>

namespace {
// A missing list (nullopt) gives an empty set, so every library artist counts as free.
QSet<QString> lowered(const std::optional<QStringList>& names) {
    QSet<QString> out;
    if (names)
        for (const QString& n : *names)
            out.insert(Text::lower(n));
    return out;
}
} // namespace

QuickplaySettings::QuickplaySettings(QObject* parent) : QObject(parent) {}

// Each store setter ends in follow(), so swapping one store rewires all connections.
void QuickplaySettings::setApp(AppModel* app) {
    if (app == m_app) return;
    m_app = app;
    follow();
}

void QuickplaySettings::setLibrary(LibraryStore* library) {
    if (library == m_library) return;
    m_library = library;
    follow();
}

void QuickplaySettings::setPlayer(Player* player) {
    if (player == m_player) return;
    m_player = player;
    follow();
}

void QuickplaySettings::follow() {
    // Old connections are dropped first; otherwise a replaced store would keep firing into this
    // object.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (m_app) {
        m_connections.append(
            connect(m_app, &AppModel::smartDJArtistsChanged, this, &QuickplaySettings::slotsChanged));
        m_connections.append(connect(m_app, &AppModel::pinsChanged, this, &QuickplaySettings::pinsChanged));
    }
    if (m_library)
        m_connections.append(
            connect(m_library, &LibraryStore::artistsChanged, this, &QuickplaySettings::slotsChanged));
    if (m_player) {
        // The listening log grows when a song ends or changes; the history moves with it.
        for (auto signal : {&Player::historyPathsChanged, &Player::indexChanged, &Player::queueChanged})
            m_connections.append(connect(m_player, signal, this, &QuickplaySettings::historyChanged));
    }
    // All four are emitted because every property may now read a different store.
    emit storesChanged();
    emit slotsChanged();
    emit pinsChanged();
    emit historyChanged();
}

// Stored names the library resolves come first, adds=false and enabled=true; unresolved names get
// no slot but still count as taken below.
QList<SmartDJSlot> QuickplaySettings::slotsFor(const std::optional<QStringList>& stored,
                                               const LibraryStore& library) {
    QList<SmartDJSlot> out;
    if (stored)
        for (const QString& name : *stored)
            if (std::optional<Artist> artist = library.artist(name))
                out.append(SmartDJSlot{artist->name, false, true});
    // Compares lower-cased names, so "abba" stored hides "ABBA" from the others.
    const bool othersExist = [&] {
        const QSet<QString> taken = lowered(stored);
        for (const Artist& a : library.artists())
            if (!taken.contains(Text::lower(a.name))) return true;
        return false;
    }();
    // Fills up to placeCount; first is the first empty index. Example: stored ["a","Z"], library A
    // and B, Z unknown: slot 0 is A, slots 1 to 4 are empty, and slot 1 adds and is enabled
    // because B is free. Nothing is added once five stored names resolve.
    for (qsizetype i = out.size(), first = out.size(); i < placeCount; ++i)
        out.append(SmartDJSlot{QString(), i == first, i == first && othersExist});
    return out;
}

QStringList QuickplaySettings::others(const std::optional<QStringList>& stored, const LibraryStore& library) {
    const QSet<QString> taken = lowered(stored);
    QStringList out;
    for (const Artist& a : library.artists())
        if (!taken.contains(Text::lower(a.name))) out.append(a.name);
    return out;
}

QString QuickplaySettings::pinsHelpFor(qsizetype pins) {
    // Example: 3 gives "3 of six pinned."; 0 gives "Nothing pinned.".
    return pins > 0 ? QString::number(pins) + QStringLiteral(" of six pinned.")
                    : QStringLiteral("Nothing pinned.");
}

QList<SmartDJSlot> QuickplaySettings::currentSlots() const {
    // Without both stores the row has no places at all.
    if (!m_app || !m_library) return {};
    return slotsFor(m_app->smartDJArtists(), *m_library);
}

QVariantList QuickplaySettings::slotValues() const {
    QVariantList out;
    for (const SmartDJSlot& s : currentSlots())
        out.append(QVariantMap{{QStringLiteral("name"), s.name},
                               {QStringLiteral("adds"), s.adds},
                               {QStringLiteral("enabled"), s.enabled}});
    return out;
}

QString QuickplaySettings::pinsHelp() const {
    return pinsHelpFor(m_app ? m_app->pins().size() : 0);
}

QString QuickplaySettings::pinsQuestion() const {
    return QStringLiteral("unpin all ") + QString::number(m_app ? m_app->pins().size() : 0) +
           QLatin1Char('?');
}

bool QuickplaySettings::hasPins() const {
    return m_app && !m_app->pins().isEmpty();
}

bool QuickplaySettings::canClearHistory() const {
    // Needs a player, and true when either the history paths or the log's listens are non-empty.
    return m_player && !(m_player->historyPaths().isEmpty() && m_player->log().listens().isEmpty());
}

void QuickplaySettings::add(const QString& name) {
    // Goes through AppModel::addSmartDJ, so a full row drops a name by its rule.
    if (m_app && m_library) m_app->addSmartDJ(name, *m_library);
}

void QuickplaySettings::remove(const QString& name) {
    // Toggles only when present, so remove never adds a name.
    if (m_app && m_app->hasSmartDJ(name)) m_app->toggleSmartDJ(name);
}

DropMenuPage QuickplaySettings::addMenu() {
    std::vector<DropMenuSection> sections(1);
    sections.front().title = QStringLiteral("add an artist");
    if (m_app && m_library) {
        const QStringList names = others(m_app->smartDJArtists(), *m_library);
        sections.front().items.reserve(names.size());
        // The callbacks hold a QPointer, so an item picked after this object is gone does nothing.
        QPointer<QuickplaySettings> self(this);
        for (const QString& name : names)
            sections.front().items.emplace_back(name, false, false, [self, name] {
                if (self) self->add(name);
            });
    }
    // Without both stores the menu is the titled section with no items.
    return DropMenuPage(std::move(sections));
}

void QuickplaySettings::openAddMenu(QQuickItem* anchor) {
    if (!anchor) return;
    // Nothing happens when the anchor's engine has no DropMenu.
    if (DropMenu* menus = DropMenu::of(qmlEngine(anchor)))
        menus->show(addMenu(), DropMenuAnchor::qmlAttachedProperties(anchor));
}

void QuickplaySettings::clearPins() {
    if (m_app) m_app->clearPins();
}

void QuickplaySettings::clearHistory() {
    if (m_player) m_player->clearHistory();
    // Emitted even without a player, so canClearHistory is re-read in every case.
    emit historyChanged();
}
