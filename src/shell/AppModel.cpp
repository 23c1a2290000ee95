/*
 * Holds the main window's navigation and the stored quickplay lists. Page changes go through go()
 * and back(), which keep a capped back stack and pass through move(); move publishes the slide
 * direction at once and the page one event-loop turn later. Mixview is layered on top: while it is
 * open, go() closes it and back() walks its trail first. Pins and Smart DJ artists are loaded from
 * Defaults in the constructor, and every change to them is written back at once.
 */
#include "AppModel.h"

#include "core/Defaults.h"
#include "core/SettingKeys.h"
#include "core/Text.h"
#include "library/LibraryStore.h"

#include <QJsonArray>
#include <QMetaObject>
#include <algorithm>

namespace {

// A list of texts, or nothing when the key is missing or holds anything else (a list with a non-text entry
// included): the settings may have been written by an older or broken version.
std::optional<QStringList> textList(const Defaults& defaults, const QString& key) {
    const QJsonValue v = defaults.value(key);
    // A non-array, or any entry that is not a string, rejects the whole list.
    if (!v.isArray()) return std::nullopt;
    QStringList out;
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isString()) return std::nullopt;
        out.append(e.toString());
    }
    return out;
}

QJsonArray toJson(const QStringList& list) {
    QJsonArray a;
    for (const QString& s : list)
        a.append(s);
    return a;
}

} // namespace

AppModel::AppModel(Defaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults) {
    // "pins" wins whenever it is a valid text list; "pinnedArtists" is read only otherwise, each
    // name becoming an artist pin. Pin texts that fromStored rejects are skipped.
    if (auto stored = textList(defaults, QStringLiteral("pins"))) {
        for (const QString& text : *stored)
            if (auto pin = Pin::fromStored(text)) m_pins.append(*pin);
    } else if (auto older = textList(defaults, QStringLiteral("pinnedArtists"))) {
        for (const QString& name : *older)
            m_pins.append(Pin::artist(name));
    }
    // Stays nullopt when the key is missing or malformed, which differs from an empty stored list.
    m_smartDJArtists = textList(defaults, QStringLiteral("smartDJArtists"));
    if (defaults.declared(SettingKeys::startPage).toString() == QLatin1String("collection"))
        m_page = Page::collection;
}

void AppModel::go(Page page) {
    // An open Mixview is closed even when the page does not change.
    if (m_mixview) closeMixview();
    if (page == m_page) return;
    m_backStack.append(m_page);
    // The stack keeps at most maxBack (30) pages, dropping the oldest.
    if (m_backStack.size() > maxBack) m_backStack.removeFirst();
    // A size of one means the stack was empty before, the only point at which canGoBack flips to
    // true.
    if (m_backStack.size() == 1) emit canGoBackChanged();
    // Forward when the new page is at least as deep as the current one.
    move(page, pageDepth(page) >= pageDepth(m_page));
}

void AppModel::back() {
    if (m_mixview) {
        // With no trail left, Back marks the Mixview as leaving instead of closing it.
        if (m_mixTrail.isEmpty()) {
            setMixview(m_mixview, m_mixTrail, true);
        } else {
            // Otherwise the last trail seed becomes the shown one and the trail shrinks by one.
            QList<MixSeed> trail = m_mixTrail;
            const MixSeed previous = trail.takeLast();
            setMixview(previous, trail, m_mixviewLeaving);
        }
        return;
    }
    if (m_backStack.isEmpty()) return;
    const Page previous = m_backStack.takeLast();
    // canGoBack flips to false when the last entry is taken.
    if (m_backStack.isEmpty()) emit canGoBackChanged();
    move(previous, false);
}

void AppModel::move(Page page, bool forward) {
    // The direction is published first and the page one event-loop turn later, so every view that follows
    // the page already knows which way the slide goes.
    if (m_forward != forward) {
        m_forward = forward;
        emit forwardChanged();
    }
    QMetaObject::invokeMethod(
        this,
        [this, page] {
            // The lambda reads m_page when it runs, so a queued move to the page already shown
            // emits nothing.
            if (m_page == page) return;
            m_page = page;
            emit pageChanged();
        },
        Qt::QueuedConnection);
}

void AppModel::setMixview(std::optional<MixSeed> seed, QList<MixSeed> trail, bool leaving) {
    // Equal state emits nothing, so repeated calls do not redraw.
    if (m_mixview == seed && m_mixTrail == trail && m_mixviewLeaving == leaving) return;
    m_mixview = std::move(seed);
    m_mixTrail = std::move(trail);
    m_mixviewLeaving = leaving;
    emit mixviewChanged();
}

void AppModel::openMixview(const MixSeed& seed) {
    // Opening starts with an empty trail and a Mixview that is not leaving.
    setMixview(seed, {}, false);
}

void AppModel::tamskMixview(const MixSeed& seed) {
    // Needs an open Mixview and a different seed; the current seed goes onto the trail, which
    // keeps at most maxTrail (30) seeds, dropping the oldest.
    if (!m_mixview || *m_mixview == seed) return;
    QList<MixSeed> trail = m_mixTrail;
    trail.append(*m_mixview);
    while (trail.size() > maxTrail)
        trail.removeFirst();
    setMixview(seed, trail, m_mixviewLeaving);
}

void AppModel::closeMixview() {
    setMixview(std::nullopt, {}, false);
}

void AppModel::requestMixviewClose() {
    // Seed and trail stay; only the leaving flag is raised.
    if (m_mixview) setMixview(m_mixview, m_mixTrail, true);
}

namespace {
// Only "artist" and "album" make a seed; any other kind makes the callers do nothing.
std::optional<MixSeed> seedFrom(const QString& kind, const QString& value) {
    if (kind == QLatin1String("artist")) return MixSeed::artist(value);
    if (kind == QLatin1String("album")) return MixSeed::album(value);
    return std::nullopt;
}
} // namespace

void AppModel::openMixview(const QString& kind, const QString& value) {
    if (auto seed = seedFrom(kind, value)) openMixview(*seed);
}

void AppModel::tamskMixview(const QString& kind, const QString& value) {
    if (auto seed = seedFrom(kind, value)) tamskMixview(*seed);
}

QString AppModel::mixviewKind() const {
    if (!m_mixview) return {};
    return m_mixview->kind == MixSeed::Kind::artist ? QStringLiteral("artist") : QStringLiteral("album");
}

void AppModel::showPlaylist(const QString& id) {
    // Selection and section are set before go(), whose page change arrives a turn later, so the
    // collection already holds them.
    setSelectedPlaylistID(canonicalUuid(id));
    setCollectionTamsk(CollectionTamsk::playlists, true);
    go(Page::collection);
}

void AppModel::show(const std::optional<QString>& artist, const std::optional<QString>& album) {
    setSelectedArtist(artist);
    setSelectedAlbumID(album);
    setCollectionTamsk(CollectionTamsk::artists, false);
    go(Page::collection);
}

void AppModel::showArtist(const QVariant& artist, const QVariant& album) {
    auto text = [](const QVariant& v) {
        // A null or invalid QVariant means no selection (nullopt) rather than an empty string.
        return v.isNull() || !v.isValid() ? std::nullopt : std::optional(v.toString());
    };
    show(text(artist), text(album));
}

void AppModel::togglePin(const Pin& pin) {
    if (m_pins.contains(pin)) {
        m_pins.removeAll(pin);
    } else {
        // Newest first; with maxPins 6, a seventh pin drops the last, oldest one.
        m_pins.prepend(pin);
        if (m_pins.size() > maxPins) m_pins.resize(maxPins);
    }
    writePins();
}

void AppModel::togglePin(const QString& stored) {
    if (auto pin = Pin::fromStored(stored)) togglePin(*pin);
}

bool AppModel::isPinned(const QString& stored) const {
    auto pin = Pin::fromStored(stored);
    return pin && isPinned(*pin);
}

void AppModel::clearPins() {
    m_pins.clear();
    writePins();
}

void AppModel::writePins() {
    m_defaults.set(QStringLiteral("pins"), toJson(pinTexts()));
    // Once "pins" is written, the fallback key is removed so the constructor reads only "pins".
    m_defaults.remove(QStringLiteral("pinnedArtists"));
    emit pinsChanged();
}

QStringList AppModel::pinTexts() const {
    QStringList out;
    for (const Pin& p : m_pins)
        out.append(p.stored());
    return out;
}

bool AppModel::hasSmartDJ(const QString& name) const {
    if (!m_smartDJArtists) return false;
    // Names match after Text::lower, so case differences count as the same artist.
    const QString key = Text::lower(name);
    for (const QString& n : *m_smartDJArtists)
        if (Text::lower(n) == key) return true;
    return false;
}

void AppModel::toggleSmartDJ(const QString& name) {
    // Even a first change turns a missing list into a stored one.
    QStringList list = m_smartDJArtists.value_or(QStringList{});
    if (hasSmartDJ(name)) {
        const QString key = Text::lower(name);
        // Removes every entry that matches regardless of case.
        list.removeIf([&](const QString& n) { return Text::lower(n) == key; });
    } else {
        list.append(name);
        // Adding beyond maxSmartDJ (5) drops the oldest names.
        while (list.size() > maxSmartDJ)
            list.removeFirst();
    }
    setSmartDJ(list);
}

void AppModel::setSmartDJ(const QStringList& names) {
    m_smartDJArtists = names;
    m_defaults.set(QStringLiteral("smartDJArtists"), toJson(names));
    emit smartDJArtistsChanged();
}

QStringList AppModel::smartDJAdded(const QStringList& stored, const QString& name,
                                   const std::function<bool(const QString&)>& resolves) {
    QStringList out = stored;
    // Shrinks until a slot is free. Example: ["A","B","X","C","D"] with X unknown to the library,
    // adding E gives ["A","B","C","D","E"]; with all known, A goes.
    while (out.size() >= maxSmartDJ) {
        const auto hidden =
            std::find_if(out.begin(), out.end(), [&](const QString& n) { return !resolves(n); });
        out.erase(hidden != out.end() ? hidden : out.begin());
    }
    out.append(name);
    return out;
}

void AppModel::addSmartDJ(const QString& name, const LibraryStore& library) {
    // A name already present in any case leaves the list unchanged.
    if (hasSmartDJ(name)) return;
    setSmartDJ(smartDJAdded(m_smartDJArtists.value_or(QStringList{}), name,
                            [&library](const QString& n) { return library.artist(n).has_value(); }));
}

void AppModel::setSelectedArtist(const std::optional<QString>& name) {
    if (m_selectedArtist == name) return;
    m_selectedArtist = name;
    emit selectionChanged();
}

void AppModel::setSelectedAlbumID(const std::optional<QString>& id) {
    if (m_selectedAlbumID == id) return;
    m_selectedAlbumID = id;
    emit selectionChanged();
}

void AppModel::setCollectionTamsk(CollectionTamsk section, bool animated) {
    if (m_collectionTamsk == section) return;
    m_collectionTamsk = section;
    // The animated flag is stored only when the section actually changes.
    m_collectionTamskAnimated = animated;
    emit collectionTamskChanged();
}

void AppModel::setSelectedPlaylistID(const std::optional<QString>& id) {
    if (m_selectedPlaylistID == id) return;
    m_selectedPlaylistID = id;
    emit selectedPlaylistIDChanged();
}

void AppModel::setSelectedPlaylistIDValue(const QVariant& v) {
    setSelectedPlaylistID(v.isNull() || !v.isValid() ? std::nullopt : canonicalUuid(v.toString()));
}

void AppModel::setNamingNewPlaylist(bool on) {
    if (m_namingNewPlaylist == on) return;
    m_namingNewPlaylist = on;
    emit namingNewPlaylistChanged();
}

void AppModel::setSamplePlayer(bool on) {
    if (m_samplePlayer == on) return;
    m_samplePlayer = on;
    emit samplePlayerChanged();
}
