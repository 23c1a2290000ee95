/*
 * Keeps every library song in rows sorted by the chosen song sort. Songs live in `m_entries`,
 * whose freed slots are listed in `m_free` for reuse; `m_order` maps each row to an entry index,
 * and `m_byPath` maps each song's URL to its entry. A small library change goes through `apply` as
 * single-row removals, moves, changes and inserts, placed by binary search. A first fill, a sort
 * change or a large change instead copies the songs to a one-thread pool; there `sorted` builds a
 * new set, which a queued call hands back to `sortDone` on the model's thread. `m_stale` makes
 * `sortDone` throw away a result that is out of date and sort again.
 */
#include "AllSongsModel.h"

#include "core/Defaults.h"
#include "core/HandOff.h"
#include "core/Text.h"
#include "library/LibraryStore.h"

#include <QCollator>
#include <algorithm>
#include <cmath>
#include <numeric>

AllSongsModel::AllSongsModel(QObject* parent)
    : SongListModel(parent), m_collator(std::make_unique<QCollator>(Text::localizedCollator())) {
    // With one thread, a sort started while another runs waits its turn, so results come back in
    // the order the sorts were started.
    m_sorter.setMaxThreadCount(1);
}

AllSongsModel::~AllSongsModel() {
    // A sort still running hands its result to this model: let it end while the model still stands (what
    // it handed back is dropped with the model).
    m_sorter.waitForDone();
}

// Only the fields the given sort compares are filled, plus disc and track, so a key is only valid
// under the sort it was built with.
AllSongsModel::Key AllSongsModel::keyOf(SongSort sort, const Song& s, const QCollator& collator) {
    Key k;
    switch (sort) {
    case SongSort::title:
        k.title = collator.sortKey(s.title);
        break;
    case SongSort::artist:
        k.artist = Text::lower(s.albumArtist);
        k.album = Text::lower(s.album);
        break;
    case SongSort::dateAdded:
        // The whole second: birth times carry nanoseconds, and songs copied in together should tie and
        // fall back to their disc and track.
        k.added = std::floor(s.added.seconds);
        break;
    }
    k.disc = s.disc;
    k.track = s.track;
    return k;
}

// Each sort compares its own fields first, and the path settles any tie, so no two songs are equal
// and the order is the same however the rows were built.
bool AllSongsModel::less(SongSort sort, const Entry& a, const Entry& b) {
    const Key& x = a.key;
    const Key& y = b.key;
    switch (sort) {
    case SongSort::title:
        if (const int c = x.title->compare(*y.title)) return c < 0;
        break;
    case SongSort::artist:
        if (const int c = Text::plainCompare(x.artist, y.artist)) return c < 0;
        if (const int c = Text::plainCompare(x.album, y.album)) return c < 0;
        if (x.disc != y.disc) return x.disc < y.disc;
        if (x.track != y.track) return x.track < y.track;
        break;
    case SongSort::dateAdded:
        // Newest first: a song added at second 200 comes before one added at second 100.
        if (x.added != y.added) return x.added > y.added;
        if (x.disc != y.disc) return x.disc < y.disc;
        if (x.track != y.track) return x.track < y.track;
        break;
    }
    return Text::plainLess(a.song.url.path(), b.song.url.path());
}

// It is static and builds its own collator, so it reads no member and can run on the worker.
AllSongsModel::Sorted AllSongsModel::sorted(SongSort sort, const QList<Song>& songs) {
    const QCollator collator = Text::localizedCollator();
    Sorted out;
    out.entries.reserve(size_t(songs.size()));
    for (const Song& s : songs)
        out.entries.push_back(Entry{s, keyOf(sort, s, collator)});
    out.order.resize(out.entries.size());
    // Rows start as 0, 1, 2…, each pointing at the entry with the same index, and then only these
    // small indices are sorted, not the songs.
    std::iota(out.order.begin(), out.order.end(), 0);
    std::sort(out.order.begin(), out.order.end(),
              [&](qint32 a, qint32 b) { return less(sort, out.entries[size_t(a)], out.entries[size_t(b)]); });
    out.byPath.reserve(qsizetype(out.entries.size()));
    // The hash holds entry indices, not rows, so it stays valid when rows move. If two songs share
    // a URL, the later one wins.
    for (size_t i = 0; i < out.entries.size(); ++i)
        out.byPath.insert(out.entries[i].song.url, qint32(i));
    return out;
}

void AllSongsModel::setLibrary(LibraryStore* library) {
    if (m_library == library) return;
    disconnect(m_libraryConnection);
    m_library = library;
    if (library)
        m_libraryConnection =
            connect(library, &LibraryStore::songsChanged, this, &AllSongsModel::librarySongsChanged);
    emit libraryChanged();
    emit totalChanged();
    // Rebuilds the rows from the new library, either row by row or with a full sort.
    librarySongsChanged();
}

void AllSongsModel::setDefaults(Defaults* defaults) {
    if (m_defaults == defaults) return;
    disconnect(m_defaultsConnection);
    m_defaults = defaults;
    if (defaults)
        m_defaultsConnection = connect(defaults, &Defaults::changed, this, [this](const QString& key) {
            if (key == SortSetting::songs) readSort();
        });
    emit defaultsChanged();
    // Without a store `readSort` does nothing, so the current sort stays.
    readSort();
}

void AllSongsModel::readSort() {
    if (m_defaults) setSort(SortSetting::songSort(*m_defaults));
}

void AllSongsModel::setSort(SongSort sort) {
    if (sort == m_sort) return;
    m_sort = sort;
    emit sortChanged();
    // A sort in flight used the old order, so it is marked stale and `sortDone` sorts again. With
    // no rows there is nothing to sort yet, and the first full sort will use `m_sort`.
    if (m_sorting)
        m_stale = true;
    else if (!m_order.empty())
        startSort();
}

void AllSongsModel::setSortRaw(const QString& raw) {
    const std::optional<SongSort> sort = Sorts::songSort(raw);
    // An unknown raw value is ignored.
    if (!sort) return;
    if (m_defaults)
        SortSetting::setSongSort(*m_defaults, *sort); // comes back through readSort
    else
        setSort(*sort);
}

void AllSongsModel::nextSort() {
    setSortRaw(Sorts::rawValue(Sorts::next(m_sort)));
}

int AllSongsModel::total() const {
    return m_library ? int(m_library->songs().size()) : 0;
}

int AllSongsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_order.size());
}

// There is no bounds check: `row` must be in 0 to rowCount() - 1.
const Song& AllSongsModel::songAt(int row) const {
    return m_entries[size_t(m_order[size_t(row)])].song;
}

// Gives at most one row, since each URL has at most one entry.
QList<int> AllSongsModel::rowsOf(const QString& path) const {
    const auto it = m_byPath.constFind(FileUrl::fromPath(path));
    if (it == m_byPath.cend()) return {};
    const int row = rowOfEntry(*it);
    return row < 0 ? QList<int>{} : QList<int>{row};
}

int AllSongsModel::rowOfEntry(qint32 entry) const {
    // A linear scan of the order, so each lookup costs time in proportion to the row count.
    const auto it = std::find(m_order.begin(), m_order.end(), entry);
    return it == m_order.end() ? -1 : int(it - m_order.begin());
}

// Where `entry` belongs among the rows, leaving out `skipRow` (the row it stands in now, when it moves).
int AllSongsModel::placeFor(const Entry& entry, qint32 skipRow) const {
    // `at(i)` reads the list as if `skipRow` were gone. With rows 0–4 and skipRow 2, i = 2 reads
    // row 3.
    const int n = int(m_order.size()) - (skipRow >= 0 ? 1 : 0);
    const auto at = [&](int i) -> const Entry& {
        const int row = skipRow >= 0 && i >= skipRow ? i + 1 : i;
        return m_entries[size_t(m_order[size_t(row)])];
    };
    // Lower bound: the first row that is not less than `entry`. Because `less` never ties, this is
    // the one place the entry can take.
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (less(m_sort, at(mid), entry))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Reusing a freed slot keeps `m_entries` from growing when songs come and go, and leaves every
// other entry index as it was.
qint32 AllSongsModel::storeEntry(Entry entry) {
    if (!m_free.empty()) {
        const qint32 slot = m_free.back();
        m_free.pop_back();
        m_entries[size_t(slot)] = std::move(entry);
        return slot;
    }
    m_entries.push_back(std::move(entry));
    return qint32(m_entries.size() - 1);
}

void AllSongsModel::librarySongsChanged() {
    // Sent first, so the header count follows the library even while a sort is running.
    emit totalChanged();
    if (!m_library) return;
    if (m_sorting) {
        // The worker sorted an older copy; `sortDone` will start again from the songs as they are
        // now.
        m_stale = true;
        return;
    }
    const LibraryChange& change = m_library->lastChange();
    if (m_library->songs().isEmpty()) {
        if (m_order.empty()) return;
        beginResetModel();
        m_entries.clear();
        m_order.clear();
        m_free.clear();
        m_byPath.clear();
        endResetModel();
        rowsMoved();
        return;
    }
    // Starting from nothing, or a change too big to apply row by row: sort the whole list on the worker.
    const qsizetype moved = change.addedSongs.size() + change.removedSongs.size();
    // The cut-off is 2000 or a tenth of the rows, whichever is larger. With 50,000 rows, 4,000
    // changed songs go row by row and 6,000 trigger a full sort. The size check also catches rows
    // that have drifted from the library.
    if (m_order.empty() || moved > std::max<qsizetype>(2000, qsizetype(m_order.size()) / 10) ||
        qsizetype(m_order.size()) + change.addedSongs.size() - change.removedSongs.size() !=
            m_library->songs().size()) {
        startSort();
        return;
    }
    apply(change);
}

void AllSongsModel::apply(const LibraryChange& change) {
    // Removals come first, so later moves and inserts are placed among the rows that will stay.
    for (const FileUrl& url : change.removedSongs) {
        const auto it = m_byPath.find(url);
        if (it == m_byPath.end()) continue;
        const qint32 entry = *it;
        m_byPath.erase(it);
        const int row = rowOfEntry(entry);
        if (row >= 0) {
            beginRemoveRows({}, row, row);
            m_order.erase(m_order.begin() + row);
            endRemoveRows();
        }
        // The slot is emptied and freed, so `storeEntry` can hand it out again.
        m_entries[size_t(entry)] = Entry{};
        m_free.push_back(entry);
    }
    for (const FileUrl& url : change.changedSongs) {
        const auto it = m_byPath.constFind(url);
        const std::optional<Song> song = m_library->song(url);
        if (it == m_byPath.cend() || !song) continue;
        const qint32 entry = *it;
        const int row = rowOfEntry(entry);
        if (row < 0) continue;
        // The key is rebuilt with the model's collator, because a changed title or artist can
        // change the song's place.
        m_entries[size_t(entry)] = Entry{*song, keyOf(m_sort, *song, *m_collator)};
        const int place = placeFor(m_entries[size_t(entry)], row);
        int now = row;
        if (place != row) {
            // In the rows as they are, the row goes before `place` when moving up and after it when moving
            // down.
            const int destination = place < row ? place : place + 1;
            // Example: a song moving from row 2 down to place 5 (counted without row 2) gets
            // destination 6 in the old rows. It is then erased and inserted at 5.
            beginMoveRows({}, row, row, {}, destination);
            m_order.erase(m_order.begin() + row);
            m_order.insert(m_order.begin() + place, entry);
            endMoveRows();
            now = place;
        }
        // Sent even when the row did not move, since its song's values changed.
        emit dataChanged(index(now), index(now));
    }
    for (const FileUrl& url : change.addedSongs) {
        const std::optional<Song> song = m_library->song(url);
        // A song that has left the library, or is already in the rows, is skipped.
        if (!song || m_byPath.contains(song->url)) continue;
        Entry e{*song, keyOf(m_sort, *song, *m_collator)};
        // The place is found before the entry is stored, among the rows as they are.
        const int place = placeFor(e);
        beginInsertRows({}, place, place);
        const qint32 entry = storeEntry(std::move(e));
        m_order.insert(m_order.begin() + place, entry);
        m_byPath.insert(song->url, entry);
        endInsertRows();
    }
    if (change.songsTouched()) rowsMoved();
}

void AllSongsModel::startSort() {
    if (!m_library) return;
    if (!m_sorting) {
        // `ready` turns false only when the first sort starts; a sort run again after a stale
        // result keeps it false.
        m_sorting = true;
        emit readyChanged();
    }
    // The copy taken below is the newest, so earlier staleness no longer applies.
    m_stale = false;
    // The songs are copied now; later library changes set `m_stale` instead of touching this copy.
    m_sorter.start(handOff([this, songs = m_library->songs(), sort = m_sort] {
        QMetaObject::invokeMethod(
            this, handOff([this, result = sorted(sort, songs)]() mutable { sortDone(std::move(result)); }),
            Qt::QueuedConnection);
    }));
}

void AllSongsModel::sortDone(Sorted result) {
    // `m_sorting` stays true, so the page stays not ready until a current result arrives.
    if (m_stale) {
        startSort();
        return;
    }
    QHash<FileUrl, qint32>& byPath = result.byPath;
    // The rows are the same if both sets hold the same number of URLs and every current URL is in
    // the new one.
    const bool sameRows = byPath.size() == m_byPath.size() &&
                          std::all_of(m_byPath.keyBegin(), m_byPath.keyEnd(),
                                      [&](const FileUrl& url) { return byPath.contains(url); });
    const auto install = [&] {
        m_entries = std::move(result.entries);
        m_order = std::move(result.order);
        m_free.clear();
        m_byPath = std::move(byPath);
    };
    // From nothing, all rows are inserted at once; from different songs, all rows are removed and
    // the new ones inserted. Neither case resets the model.
    if (m_order.empty()) {
        if (!result.order.empty()) {
            beginInsertRows({}, 0, int(result.order.size()) - 1);
            install();
            endInsertRows();
        }
    } else if (sameRows) {
        // A new sort of the same songs: the rows only change places.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        install();
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        // After the layout change any row may hold a different song, so every row is marked
        // changed.
        emit dataChanged(index(0), index(int(m_order.size()) - 1));
    } else {
        beginRemoveRows({}, 0, int(m_order.size()) - 1);
        // The order is emptied inside the removal so that rowCount() reads 0 before the insert;
        // the old entries stay until `install` replaces them.
        m_order.clear();
        endRemoveRows();
        if (!result.order.empty()) {
            beginInsertRows({}, 0, int(result.order.size()) - 1);
            install();
            endInsertRows();
        }
    }
    rowsMoved();
    // `ready` turns true only once the installed rows match a current sort.
    m_sorting = false;
    emit readyChanged();
}
