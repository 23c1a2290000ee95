#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// Whole-file JSON storage shared by every store: written atomically (a reader never sees half a file and a
// failed write leaves the old one), read once when the store is made. A file that exists but cannot be
// decoded is set aside under a new name rather than being overwritten by the next save, so a bad byte never
// costs the user what the file held.
namespace JsonFile {

enum class ReadStatus { Missing, Unreadable, Ok };

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    QByteArray data;
};

// A file held for a later write (see `Failed`) reads as what it holds.
ReadResult read(const QString& path);

// Who may read a file: as the user's umask says, or its owner alone (the settings, which hold the Last.fm
// key), whatever the umask.
enum class Readers { umask, ownerOnly };
// What a write that fails leaves behind. A store's file: the contents are kept here and written again
// later (every `retryUnsaved`), and a read of the file gives them meanwhile, so nothing the user did is lost
// while the disk is full. A picture: nothing, since its store refuses the change and keeps the old one.
enum class Failed { keptForLater, refused };

// Compact JSON, parent folders made first. False when anything fails; the old file then stays as it was.
// Every byte is written and synced to the disk before the new file takes the old one's name: a full disk,
// a quota or a file-size limit shows as a failure here, never as a short file.
bool write(const QString& path, const QJsonDocument& doc, Readers readers = Readers::umask);
bool writeBytes(const QString& path, const QByteArray& bytes, Readers readers = Readers::umask,
                Failed failed = Failed::keptForLater);

// A file's contents given before they are written: `produce` makes the bytes when the file lands, on
// whichever thread lands it, so it reads only values of its own or fields it guards. `written` is told the
// bytes written once they are on disk.
using Produce = std::function<QByteArray()>;
using Written = std::function<void(qint64 bytes)>;

// Hands over the newest contents of `path`, replacing any not written yet, and returns at once. From here on
// they are written however the program ends (landAllAndHold), even while the thread that made them is busy.
// Returns the change's generation (each offer of a path has a newer one).
quint64 offer(const QString& path, Produce produce, Readers readers = Readers::umask,
              Failed failed = Failed::keptForLater, Written written = {});
// Has the writer thread write what is offered for `path` (one job waits at a time, for the newest).
void landSoon(const QString& path);
// Writes what is offered for `path` on this thread, after a write under way.
void landNow(const QString& path);
// For the program's end: waits for a write under way, writes every file offered and every one held after a
// failed write, and then keeps every other write from starting, so that the process can end with no write
// cut and nothing that was offered lost. Never undone: call it only on the way out.
void landAllAndHold();

// Hands the files that could not be written to the writer to try once more (in the order they failed; a
// file written anew since is left alone).
void retryUnsaved();
// Why the latest write failed, while it or some earlier one is still unwritten; nothing once every file is
// written. Followed on the GUI thread through SaveTrouble.
std::optional<QString> trouble();
// Whether some file's contents are held for a later write.
bool hasUnsaved();

// Removes the files left behind by writes that were cut short (the program killed, the machine off): in
// `folder`, every regular file older than `before` named as a write names its new file while writing it
// (the file's own name, ".velto-partial-" and six letters or digits: "playlists.json.velto-partial-k3x0qz")
// for a file whose name ends with `suffix` (".json"), unless a writer still holds it. Nothing else is
// touched, whatever it is called: a user's "playlists.json.backup" stays. Returns how many were removed.
int removeInterruptedWrites(const QString& folder, const QString& suffix, const QDateTime& before);

// Renames `path` to "<path>.unreadable-<unix seconds>" (with a counter when that exists). Returns the new
// path, or an empty string when nothing was there or the rename failed.
QString setAside(const QString& path);
// The same, but copies instead of renaming, for a file that was read in part and is about to be rewritten
// without what could not be read.
QString copyAside(const QString& path);

// Reads and decodes a store's file. A missing file gives nullopt quietly; a file that is unreadable, is not
// JSON, or that `decode` rejects (returns nullopt) is set aside and gives nullopt.
template <typename T, typename Decode> std::optional<T> load(const QString& path, Decode decode) {
    const ReadResult r = read(path);
    if (r.status == ReadStatus::Missing) return std::nullopt;
    if (r.status == ReadStatus::Ok) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(r.data, &error);
        if (error.error == QJsonParseError::NoError) {
            std::optional<T> value = decode(doc);
            if (value) return value;
        }
    }
    setAside(path);
    return std::nullopt;
}

// What a bad element of a stored list costs: the whole file (which is then set aside like any file that
// cannot be read), or only itself.
enum class BadElement { spoilsFile, skipped };

// A store's list: a JSON array whose elements `T::fromJson` decodes. Loaded like `load` above; a file that
// is not an array is set aside. With `BadElement::skipped`, elements that do not decode are left out and
// `skipped` (when given) is set, so that the store can keep a copy of the file before it first rewrites it.
template <typename T>
std::optional<QList<T>> loadArray(const QString& path, BadElement bad = BadElement::spoilsFile,
                                  bool* skipped = nullptr) {
    return load<QList<T>>(path, [bad, skipped](const QJsonDocument& doc) -> std::optional<QList<T>> {
        if (!doc.isArray()) return std::nullopt;
        const QJsonArray array = doc.array();
        QList<T> items;
        items.reserve(array.size());
        for (const QJsonValue& element : array) {
            if (std::optional<T> item = T::fromJson(element))
                items.append(std::move(*item));
            else if (bad == BadElement::spoilsFile)
                return std::nullopt;
            else if (skipped)
                *skipped = true;
        }
        return items;
    });
}

// The one writer thread behind the stores' files: jobs run one at a time in the order they were given, so
// the files land in the order the changes were made.
QThreadPool& writer();
// Waits until everything handed to the writer so far is on disk.
void waitForWrites();

// A store's file written whole on the writer thread, so that encoding and writing a long list never holds
// up the GUI thread. `save` offers the new contents and returns at once; when saves come faster than the
// disk takes them, a save still waiting for the writer is replaced by the newer one. The file is on disk
// once `waitForWrites` returns, at the latest when the object goes (the store's end), and whenever the
// program ends.
class QueuedFile {
public:
    explicit QueuedFile(QString path);
    ~QueuedFile();
    QueuedFile(const QueuedFile&) = delete;
    QueuedFile& operator=(const QueuedFile&) = delete;

    const QString& path() const { return m_path; }

    // `encode` runs on the writer: give it values, never references to the store's fields (Qt's lists
    // are shared until the store next changes, so a copy costs nothing here).
    void save(std::function<QJsonDocument()> encode);
    // The elements, each written with its `toJson()`.
    template <typename T> void saveArray(QList<T> items) {
        save([items = std::move(items)] {
            QJsonArray array;
            for (const T& item : items)
                array.append(item.toJson());
            return QJsonDocument(array);
        });
    }

private:
    QString m_path;
};

} // namespace JsonFile
