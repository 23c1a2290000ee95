#include "TagReader.h"
#include "Adts.h"
#include "FileReadStream.h"
#include "RawId3.h"
#include "core/FileNames.h"
#include "platform/gst/GstStart.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <taglib/aifffile.h>
#include <taglib/apefooter.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/unknownframe.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>

namespace TagReader {
namespace {

// TagLib 1.13 fills a few static tables on first use without a lock (the ID3v2 involved-people map is
// one). Two scan threads meeting there for the first time race, so the first read of the process runs
// every tag format's property code once, alone, before any other read may start.
void warmUp() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace TagLib;
        ID3v2::TextIdentificationFrame::involvedPeopleMap();
        ID3v2::FrameFactory::instance();
        ID3v1::genreList();
        ID3v1::genreMap();

        PropertyMap sample;
        sample.replace("TITLE", StringList("t"));
        sample.replace("GENRE", StringList("(17)Rock"));
        sample.replace("DATE", StringList("2001"));
        sample.replace("TRACKNUMBER", StringList("1/2"));
        sample.replace("ARRANGER", StringList("a"));
        sample.replace("PERFORMER:PIANO", StringList("p"));

        ID3v2::Tag id3;
        id3.setProperties(sample);
        id3.properties();
        // Parse the rendered tag back the way a real file is parsed, through the frame factory.
        ByteVectorStream stream(id3.render());
        MPEG::File mpeg(&stream, ID3v2::FrameFactory::instance(), true);
        if (mpeg.hasID3v2Tag()) mpeg.ID3v2Tag()->properties();

        Ogg::XiphComment xiph;
        xiph.setProperties(sample);
        xiph.properties();
        RIFF::Info::Tag info;
        info.setProperties(sample);
        info.properties();
        APE::Tag ape;
        ape.setProperties(sample);
        ape.properties();
        ID3v1::Tag v1;
        v1.setProperties(sample);
        v1.properties();
    });
}

// From TagLib's own characters, without the copy into a std::wstring that toWString() makes: every value of
// every file of a scan passes here.
QString toQString(const TagLib::String& s) {
    return QString::fromWCharArray(s.toCWString(), qsizetype(s.size()));
}

bool allDigits(const TagLib::String& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// The texts of the fields a song is made of, gathered from every tag of a file in the order the file's
// formats come (so the first format keeps precedence and later ones only fill what it lacks), each text
// once per field: taggers often write one value into every format (ID3v2 and ID3v1, ID3v2 and RIFF INFO).
//
// The fields are read straight from each kind of tag, as TagLib's property maps name them (TITLE from TIT2,
// ©nam or a TITLE comment, and so on), without building those maps: a map of every frame of every tag,
// merged, cost a reader more than a tenth of its time per file, in allocations mostly. Each text is turned
// into a QString once, at the end.
class FieldTexts {
public:
    enum Field : quint8 {
        Title,
        Artist,
        Album,
        AlbumArtist,
        Genre,
        Date,
        Track,
        Disc,
        fieldCount,
        None = 0xff
    };

    void add(Field field, const TagLib::String& text) {
        for (const Entry& e : m_entries)
            if (e.field == field && e.text == text) return;
        m_entries.append(Entry{field, text});
    }
    template <typename Texts> void add(Field field, const Texts& texts) {
        for (const TagLib::String& t : texts)
            add(field, t);
    }
    // A tag kind read through its property map.
    void add(const TagLib::PropertyMap& map) {
        for (int f = 0; f < fieldCount; ++f) {
            const auto it = map.find(key(Field(f)));
            if (it != map.end()) add(Field(f), it->second);
        }
    }

    void into(FileTags& out) const {
        QStringList* lists[fieldCount] = {&out.title, &out.artist, &out.album, &out.albumArtist,
                                          &out.genre, &out.date,   &out.track, &out.disc};
        for (const Entry& e : m_entries)
            lists[e.field]->append(toQString(e.text));
    }

    // The property map's name of a field.
    static const TagLib::String& key(Field f) {
        static const TagLib::String keys[fieldCount] = {"TITLE", "ARTIST", "ALBUM",       "ALBUMARTIST",
                                                        "GENRE", "DATE",   "TRACKNUMBER", "DISCNUMBER"};
        return keys[f];
    }
    // The field a property name stands for, its letters compared without regard to ASCII case as TagLib
    // upper-cases a name (ASCII letters only).
    static Field fieldOfName(const TagLib::String& name) {
        for (int f = 0; f < fieldCount; ++f) {
            const TagLib::String& k = key(Field(f));
            if (k.size() != name.size()) continue;
            bool same = true;
            for (unsigned i = 0; same && i < k.size(); ++i) {
                const wchar_t c = name[i];
                same = (c >= L'a' && c <= L'z' ? c - (L'a' - L'A') : c) == k[i];
            }
            if (same) return Field(f);
        }
        return None;
    }

private:
    struct Entry {
        Field field;
        TagLib::String text;
    };
    QVarLengthArray<Entry, 24> m_entries;
};

using Field = FieldTexts::Field;

// TagLib's own names of ID3v2 frames in property maps, which it keeps to itself.
struct FrameNames : TagLib::ID3v2::Frame {
    using Frame::frameIDToKey;
    using Frame::txxxToKey;
};

constexpr quint32 fourCC(const char (&id)[5]) {
    return quint32(quint8(id[0])) << 24 | quint32(quint8(id[1])) << 16 | quint32(quint8(id[2])) << 8 |
           quint32(quint8(id[3]));
}

// The field of an ID3v2 text frame, as TagLib's property map files it. The frames a song is made of are
// known by sight; any other (a deprecated TYER, a TSSE) is asked of TagLib, and the answer kept for the
// thread's next file.
Field id3Field(const TagLib::ByteVector& id) {
    quint32 code = 0;
    for (unsigned i = 0; i < 4; ++i)
        code = code << 8 | (i < id.size() ? quint8(id[i]) : 0);
    switch (code) {
    case fourCC("TIT2"):
        return Field::Title;
    case fourCC("TPE1"):
        return Field::Artist;
    case fourCC("TALB"):
        return Field::Album;
    case fourCC("TPE2"):
        return Field::AlbumArtist;
    case fourCC("TCON"):
        return Field::Genre;
    case fourCC("TDRC"):
        return Field::Date;
    case fourCC("TRCK"):
        return Field::Track;
    case fourCC("TPOS"):
        return Field::Disc;
    default:
        break;
    }
    struct Known {
        quint32 code = 0;
        Field field = Field::None;
    };
    thread_local std::array<Known, 32> known;
    Known& slot = known[(code * 2654435761u) >> 27];
    if (slot.code != code || code == 0) slot = {code, FieldTexts::fieldOfName(FrameNames::frameIDToKey(id))};
    return slot.field;
}

// The fields of an ID3v2 tag as its property map gives them: every text frame in the tag's order (TXXX
// frames by their description), genre numbers named as ID3v1 names them, and the "T" between a date and its
// time made a space. With `storedGenre` the genre is the one the file holds: while parsing, TagLib splits
// "(17)Pop" into the values "17" and "Pop" and then shows numbers as ID3v1 genre names, so "(17)Pop" would
// read "Rock" and "(17)" alone "Rock" too. Only a frame where TagLib left a bare number can differ from what
// is stored; that one is read again from the file's bytes. A value that really is a bare number (the
// ID3v2.4 way of naming an ID3v1 genre) still reads as that genre's name.
bool isTextFrameId(const TagLib::ByteVector& id) {
    return !id.isEmpty() && (id[0] == 'T' || id == "WFED" || id == "MVNM" || id == "MVIN" || id == "GRP1");
}

void addId3v2(TagLib::ID3v2::Tag* tag, FieldTexts& out, const char* path = nullptr,
              RawId3::Container container = RawId3::Container::mpeg) {
    using namespace TagLib::ID3v2;
    QVarLengthArray<TagLib::String, 4> genres;
    const Frame* firstTcon = nullptr;
    const auto take = [&](const Frame* frame, const TagLib::ByteVector& id) {
        if (!firstTcon && id == "TCON") firstTcon = frame;
        if (!isTextFrameId(id) || dynamic_cast<const UnknownFrame*>(frame)) return;
        if (id == "TXXX") {
            const auto* user = dynamic_cast<const UserTextIdentificationFrame*>(frame);
            if (!user) return;
            const TagLib::StringList fields = user->fieldList();
            if (fields.size() < 2) return;
            const Field field = FieldTexts::fieldOfName(FrameNames::txxxToKey(user->description()));
            if (field == Field::None) return;
            for (auto it = std::next(fields.begin()); it != fields.end(); ++it) {
                if (field == Field::Genre)
                    genres.append(*it);
                else
                    out.add(field, *it);
            }
            return;
        }
        if (id == "TIPL" || id == "TMCL") return; // people and instruments, none of ours
        const auto* textFrame = dynamic_cast<const TextIdentificationFrame*>(frame);
        if (!textFrame) return;
        const Field field = id3Field(id);
        if (field == Field::None) return;
        const TagLib::StringList values = textFrame->fieldList();
        for (const TagLib::String& value : values) {
            if (field == Field::Genre) {
                bool number = false;
                const int n = value.toInt(&number);
                genres.append(number ? TagLib::ID3v1::genre(n) : value);
            } else if (field == Field::Date) {
                TagLib::String date = value;
                for (unsigned i = 0; i < date.size(); ++i) {
                    if (std::as_const(date)[i] != L'T') continue;
                    date[i] = L' ';
                    break;
                }
                out.add(field, date);
            } else {
                out.add(field, value);
            }
        }
    };
    // The usual tag feeds each field from one frame ID: its frames are then taken by ID from the tag's map,
    // whose keys cost nothing, where a frame's own frameID() is a copy (an allocation) per frame. Where two
    // IDs feed one field (TXXX frames, a TYER beside a TDRC), their order is the tag's frame order, and the
    // frames are taken in that order.
    const FrameListMap& byId = tag->frameListMap();
    bool oneIdEach = true;
    std::array<bool, Field::fieldCount> fed{};
    for (const auto& [id, frames] : byId) {
        if (frames.isEmpty() || !isTextFrameId(id)) continue;
        if (id == "TXXX") {
            oneIdEach = false;
            break;
        }
        const Field field = id3Field(id);
        if (field == Field::None) continue;
        if (fed[field]) {
            oneIdEach = false;
            break;
        }
        fed[field] = true;
    }
    if (oneIdEach) {
        for (const auto& [id, frames] : byId)
            for (const Frame* frame : frames)
                take(frame, id);
    } else {
        for (const Frame* frame : tag->frameList())
            take(frame, frame->frameID());
    }
    if (path && !genres.isEmpty()) {
        const auto* frame = dynamic_cast<const TextIdentificationFrame*>(firstTcon);
        const TagLib::StringList fields = frame ? frame->fieldList() : TagLib::StringList();
        if (std::any_of(fields.begin(), fields.end(), allDigits)) {
            if (const auto raw =
                    RawId3::textFrame(RawId3::tagOf(FileNames::text(path), container), "TCON", "TCO")) {
                genres.clear();
                for (const QString& stored : *raw) {
                    TagLib::String value(stored.toStdWString());
                    if (allDigits(value) && value.size() <= 3) {
                        const TagLib::String name = TagLib::ID3v1::genre(value.toInt());
                        if (!name.isEmpty()) value = name;
                    }
                    genres.append(value);
                }
            }
        }
    }
    out.add(Field::Genre, genres);
}

// What TagLib's generic property map of a tag holds, for the kinds without a map of their own (ID3v1, RIFF
// INFO): the non-empty title, artist, album and genre, and the year and track when not 0. Building that map
// took a WAV's INFO chunk over a hundred allocations.
void addTagFields(const TagLib::Tag* tag, FieldTexts& out) {
    const auto text = [&](Field field, const TagLib::String& s) {
        if (!s.isEmpty()) out.add(field, s);
    };
    text(Field::Title, tag->title());
    text(Field::Artist, tag->artist());
    text(Field::Album, tag->album());
    text(Field::Genre, tag->genre());
    if (const unsigned year = tag->year()) out.add(Field::Date, TagLib::String::number(int(year)));
    if (const unsigned track = tag->track()) out.add(Field::Track, TagLib::String::number(int(track)));
}

// Vorbis comments by their field names, whatever the names' case.
void addXiph(const TagLib::Ogg::XiphComment* tag, FieldTexts& out) {
    for (const auto& [name, values] : tag->fieldListMap()) {
        const Field field = FieldTexts::fieldOfName(name);
        if (field != Field::None) out.add(field, values);
    }
}

// MP4 items as the property map names them: "\251nam", "aART", … as texts, "trkn" and "disk" as "3" or
// "3/12".
void addMp4(const TagLib::MP4::Tag* tag, FieldTexts& out) {
    static const TagLib::String names[Field::fieldCount] = {"\251nam", "\251ART", "\251alb", "aART",
                                                            "\251gen", "\251day", "trkn",    "disk"};
    for (const auto& [name, item] : tag->itemMap()) {
        const auto at = std::find(std::begin(names), std::end(names), name);
        if (at == std::end(names)) continue;
        const Field field = Field(at - std::begin(names));
        if (field == Field::Track || field == Field::Disc) {
            const TagLib::MP4::Item::IntPair pair = item.toIntPair();
            TagLib::String value = TagLib::String::number(pair.first);
            if (pair.second) value += "/" + TagLib::String::number(pair.second);
            out.add(field, value);
        } else {
            out.add(field, item.toStringList());
        }
    }
}

// File::properties() in TagLib 1.13 keeps only the first non-empty tag of a file that carries several
// (ID3v2 before RIFF INFO in a WAV, ID3v2 before APE and ID3v1 in an MP3): read them all, in that order.
void readFields(TagLib::File* file, FieldTexts& out) {
    if (auto* f = dynamic_cast<TagLib::MPEG::File*>(file)) {
        if (f->hasID3v2Tag()) addId3v2(f->ID3v2Tag(), out, f->name(), RawId3::Container::mpeg);
        if (f->hasAPETag()) out.add(f->APETag()->properties());
        if (f->hasID3v1Tag()) addTagFields(f->ID3v1Tag(), out);
    } else if (auto* f = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        if (f->hasID3v2Tag()) addId3v2(f->ID3v2Tag(), out, f->name(), RawId3::Container::wav);
        if (f->hasInfoTag()) addTagFields(f->InfoTag(), out);
    } else if (auto* f = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) {
        if (f->hasID3v2Tag()) addId3v2(f->tag(), out, f->name(), RawId3::Container::aiff);
    } else if (auto* f = dynamic_cast<TagLib::FLAC::File*>(file)) {
        if (f->hasXiphComment()) addXiph(f->xiphComment(), out);
        if (f->hasID3v2Tag()) addId3v2(f->ID3v2Tag(), out);
        if (f->hasID3v1Tag()) addTagFields(f->ID3v1Tag(), out);
    } else if (auto* f = dynamic_cast<TagLib::MP4::File*>(file); f && f->tag()) {
        addMp4(f->tag(), out);
    } else {
        out.add(file->properties());
    }
}

// TagLib opens a file by name for reading and writing when it may, and closing a file opened for writing
// raises IN_CLOSE_WRITE: every read would look like a change to the folder watch, and to anything else
// watching the user's music. Reading goes through a stream of our own that only ever opens the file
// read-only (and costs far fewer system calls than TagLib's).
double finiteSeconds(double s) {
    return std::isfinite(s) && s > 0 ? s : 0;
}

bool readWithTagLib(const QByteArray& name, FileTags& out, const std::atomic<bool>* stop,
                    struct statx* opened) {
    FileReadStream source(name, stop);
    if (opened) *opened = source.opened();
    if (!source.isOpen()) return false;
    TagLib::FileRef ref(&source, true, TagLib::AudioProperties::Average);
    if (ref.isNull()) return false;
    TagLib::File* file = ref.file();
    FieldTexts texts;
    readFields(file, texts);
    texts.into(out);
    // Broken files report lengths of -2^31 ms; those count as unknown.
    if (const TagLib::AudioProperties* audio = file->audioProperties())
        out.seconds = finiteSeconds(audio->lengthInMilliseconds() / 1000.0);
    out.readable = true;
    return true;
}

// The tags around raw audio TagLib has no reader for: an ID3v2 tag at the start, an APE tag and an ID3v1
// tag at the end, found where taggers put them. TagLib's MPEG reader finds the same tags, but on bytes that
// hold no MPEG frame it looks for a misplaced ID3v2 tag through the whole file, a byte at a time.
class TagsAround : public TagLib::File {
public:
    explicit TagsAround(TagLib::IOStream* stream) : TagLib::File(stream) {
        if (!isValid()) return;
        const long size = length();
        if (readAt(0, 3) == TagLib::ID3v2::Header::fileIdentifier())
            m_id3v2 = std::make_unique<TagLib::ID3v2::Tag>(this, 0);
        // "TAG" 128 bytes from the end, unless those bytes are the end of an APE tag's footer.
        long end = size;
        if (size >= 128 && readAt(size - 128, 3) == TagLib::ID3v1::Tag::fileIdentifier() &&
            !(size >= 131 && readAt(size - 131, 8) == TagLib::APE::Tag::fileIdentifier())) {
            m_id3v1 = std::make_unique<TagLib::ID3v1::Tag>(this, size - 128);
            end = size - 128;
        }
        if (end >= TagLib::APE::Footer::size() &&
            readAt(end - long(TagLib::APE::Footer::size()), 8) == TagLib::APE::Tag::fileIdentifier())
            m_ape = std::make_unique<TagLib::APE::Tag>(this, end - long(TagLib::APE::Footer::size()));
    }

    TagLib::ID3v2::Tag* id3v2() const { return m_id3v2.get(); }
    TagLib::APE::Tag* ape() const { return m_ape.get(); }
    TagLib::ID3v1::Tag* id3v1() const { return m_id3v1.get(); }
    TagLib::Tag* tag() const override { return nullptr; }
    TagLib::AudioProperties* audioProperties() const override { return nullptr; }
    bool save() override { return false; }

private:
    TagLib::ByteVector readAt(long offset, unsigned long count) {
        seek(offset);
        return readBlock(count);
    }

    std::unique_ptr<TagLib::ID3v2::Tag> m_id3v2;
    std::unique_ptr<TagLib::APE::Tag> m_ape;
    std::unique_ptr<TagLib::ID3v1::Tag> m_id3v1;
};

// Raw AAC: the length from the frame headers, the tags from an ID3v2 tag in front and an APE or ID3v1 tag
// behind.
bool readRawAac(const QString& path, FileTags& out, const std::atomic<bool>* stop) {
    QFile file;
    if (!FileNames::openToRead(file, path)) return false;
    const std::optional<double> length = Adts::seconds(file, stop);
    if (!length) return false;
    out.readable = true;
    out.seconds = finiteSeconds(*length);
    const QByteArray name = FileNames::bytes(path);
    FileReadStream source(name, stop);
    if (!source.isOpen()) return true;
    const TagsAround tags(&source);
    FieldTexts texts;
    if (tags.id3v2()) addId3v2(tags.id3v2(), texts, name.constData(), RawId3::Container::mpeg);
    if (tags.ape()) texts.add(tags.ape()->properties());
    if (tags.id3v1()) addTagFields(tags.id3v1(), texts);
    texts.into(out);
    return true;
}

void appendStrings(const GstTagList* tags, const char* tag, QStringList& into) {
    const guint n = gst_tag_list_get_tag_size(tags, tag);
    for (guint i = 0; i < n; ++i) {
        const gchar* s = nullptr;
        if (gst_tag_list_peek_string_index(tags, tag, i, &s) && s) into.append(QString::fromUtf8(s));
    }
}

void appendNumber(const GstTagList* tags, const char* tag, QStringList& into) {
    guint n = 0;
    if (gst_tag_list_get_uint(tags, tag, &n)) into.append(QString::number(n));
}

void readDiscovererTags(const GstTagList* tags, FileTags& out) {
    appendStrings(tags, GST_TAG_TITLE, out.title);
    appendStrings(tags, GST_TAG_ARTIST, out.artist);
    appendStrings(tags, GST_TAG_ALBUM, out.album);
    appendStrings(tags, GST_TAG_ALBUM_ARTIST, out.albumArtist);
    appendStrings(tags, GST_TAG_GENRE, out.genre);
    appendNumber(tags, GST_TAG_TRACK_NUMBER, out.track);
    appendNumber(tags, GST_TAG_ALBUM_VOLUME_NUMBER, out.disc);
    GstDateTime* when = nullptr;
    if (gst_tag_list_get_date_time(tags, GST_TAG_DATE_TIME, &when) && when) {
        if (gchar* text = gst_date_time_to_iso8601_string(when)) {
            out.date.append(QString::fromUtf8(text));
            g_free(text);
        }
        gst_date_time_unref(when);
    }
    GDate* date = nullptr;
    if (out.date.isEmpty() && gst_tag_list_get_date(tags, GST_TAG_DATE, &date) && date) {
        if (g_date_valid(date))
            out.date.append(QStringLiteral("%1").arg(g_date_get_year(date), 4, 10, QLatin1Char('0')));
        g_date_free(date);
    }
}

// What the discoverer found, handed from its signals to the waiting reader (both on the reader's thread).
struct Discovery {
    GstDiscovererInfo* info = nullptr;
    bool finished = false;
};

void onDiscovered(GstDiscoverer*, GstDiscovererInfo* info, GError*, gpointer data) {
    auto* discovery = static_cast<Discovery*>(data);
    if (!discovery->info && info) discovery->info = GST_DISCOVERER_INFO(g_object_ref(info));
}

void onFinished(GstDiscoverer*, gpointer data) {
    static_cast<Discovery*>(data)->finished = true;
}

gboolean wakeUp(gpointer) {
    return G_SOURCE_REMOVE;
}

// The discoverer runs on a main context of this thread's own, so that the reader can look at `stop` while
// it waits (the blocking call would hold a quit for up to its whole timeout on a broken file).
void readWithDiscoverer(const QString& path, FileTags& out, const std::atomic<bool>* stop) {
    if (!GstStart::ready()) return;
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };

    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    GstDiscoverer* discoverer =
        gst_discoverer_new(GstClockTime(discovererTimeoutSeconds) * GST_SECOND, &error);
    g_clear_error(&error);
    if (discoverer) {
        Discovery discovery;
        g_signal_connect(discoverer, "discovered", G_CALLBACK(onDiscovered), &discovery);
        g_signal_connect(discoverer, "finished", G_CALLBACK(onFinished), &discovery);
        gst_discoverer_start(discoverer);
        gchar* made = gst_filename_to_uri(FileNames::bytes(path).constData(), nullptr);
        const QByteArray uri(made ? made : "file:///");
        g_free(made);
        if (gst_discoverer_discover_uri_async(discoverer, uri.constData())) {
            while (!discovery.finished && !stopped()) {
                // Woken at least every 50 ms to look at the stop flag.
                GSource* tick = g_timeout_source_new(50);
                g_source_set_callback(tick, wakeUp, nullptr, nullptr);
                g_source_attach(tick, context);
                g_main_context_iteration(context, TRUE);
                g_source_destroy(tick);
                g_source_unref(tick);
            }
        }
        gst_discoverer_stop(discoverer);
        GstDiscovererInfo* info = discovery.info;
        if (info && !stopped() && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
            GList* audio = gst_discoverer_info_get_audio_streams(info);
            if (audio) {
                out.readable = true;
                const GstClockTime length = gst_discoverer_info_get_duration(info);
                if (GST_CLOCK_TIME_IS_VALID(length))
                    out.seconds = finiteSeconds(double(length) / double(GST_SECOND));
                if (const GstTagList* tags = gst_discoverer_info_get_tags(info))
                    readDiscovererTags(tags, out);
            }
            gst_discoverer_stream_info_list_free(audio);
        }
        if (info) g_object_unref(info);
        g_object_unref(discoverer);
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
}

QByteArray bytes(const TagLib::ByteVector& v) {
    return QByteArray(v.data(), qsizetype(v.size()));
}

QByteArray fromApic(TagLib::ID3v2::Tag* tag) {
    if (!tag) return {};
    QByteArray first;
    for (TagLib::ID3v2::Frame* frame : tag->frameList("APIC")) {
        auto* pic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (!pic || pic->picture().isEmpty()) continue;
        if (pic->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover) return bytes(pic->picture());
        if (first.isEmpty()) first = bytes(pic->picture());
    }
    return first;
}

QByteArray fromFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
    QByteArray first;
    for (TagLib::FLAC::Picture* pic : pictures) {
        if (!pic || pic->data().isEmpty()) continue;
        if (pic->type() == TagLib::FLAC::Picture::FrontCover) return bytes(pic->data());
        if (first.isEmpty()) first = bytes(pic->data());
    }
    return first;
}

bool hasExtension(const QString& path, const char* ext) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || path.indexOf(QLatin1Char('/'), dot) >= 0) return false;
    return QStringView(path).sliced(dot + 1).compare(QLatin1String(ext), Qt::CaseInsensitive) == 0;
}

// The same on the UTF-8 bytes of a path: the extensions asked about are ASCII, and no byte of a multi-byte
// character is.
bool hasExtension(const QByteArray& path, const char* ext) {
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0 || path.indexOf('/', dot) >= 0) return false;
    return QByteArrayView(path).sliced(dot + 1).compare(QByteArrayView(ext), Qt::CaseInsensitive) == 0;
}

} // namespace

// Playable extensions TagLib 1.13 has no reader for: Core Audio files and ALAC named as such. Only these go
// to GStreamer, which never returns on some broken files TagLib reads fine.
bool needsDiscoverer(const QString& path) {
    return hasExtension(path, "caf") || hasExtension(path, "alac");
}

bool needsDiscoverer(const QByteArray& encodedPath) {
    return hasExtension(encodedPath, "caf") || hasExtension(encodedPath, "alac");
}

FileTags read(const QString& path, const std::atomic<bool>* stop) {
    return read(FileNames::bytes(path), stop);
}

FileTags read(const QByteArray& encodedPath, const std::atomic<bool>* stop, struct statx* opened) {
    warmUp();
    FileTags out;
    if (readWithTagLib(encodedPath, out, stop, opened)) return out;
    if (stop && stop->load(std::memory_order_relaxed)) return out;
    // Opening a FIFO for the readers below would wait for a writer.
    if (opened && (opened->stx_mask & STATX_TYPE) && !S_ISREG(opened->stx_mode)) return out;
    // Bytes that are not ADTS in an ".aac" file (an ADIF stream, a damaged file) stay unreadable: GStreamer
    // would only spend a pipeline on them to say the same.
    if (hasExtension(encodedPath, "aac"))
        readRawAac(FileNames::text(encodedPath), out, stop);
    else if (needsDiscoverer(encodedPath))
        readWithDiscoverer(FileNames::text(encodedPath), out, stop);
    return out;
}

QByteArray embeddedPicture(const QString& path) {
    warmUp();
    FileReadStream source(FileNames::bytes(path));
    if (!source.isOpen()) return {};
    TagLib::FileRef ref(&source, false);
    if (ref.isNull()) return {};
    TagLib::File* file = ref.file();
    if (auto* f = dynamic_cast<TagLib::MPEG::File*>(file))
        return f->hasID3v2Tag() ? fromApic(f->ID3v2Tag()) : QByteArray();
    if (auto* f = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return f->hasID3v2Tag() ? fromApic(f->ID3v2Tag()) : QByteArray();
    if (auto* f = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        return f->hasID3v2Tag() ? fromApic(f->tag()) : QByteArray();
    if (auto* f = dynamic_cast<TagLib::FLAC::File*>(file)) {
        QByteArray pic = fromFlacPictures(f->pictureList());
        if (pic.isEmpty() && f->hasXiphComment()) pic = fromFlacPictures(f->xiphComment()->pictureList());
        return pic;
    }
    if (auto* f = dynamic_cast<TagLib::MP4::File*>(file)) {
        TagLib::MP4::Tag* tag = f->tag();
        if (!tag || !tag->contains("covr")) return {};
        for (const TagLib::MP4::CoverArt& art : tag->item("covr").toCoverArtList())
            if (!art.data().isEmpty()) return bytes(art.data());
        return {};
    }
    // Every Ogg flavour (Vorbis, Opus, Speex, FLAC in Ogg) keeps pictures in its Xiph comment.
    if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag()))
        return fromFlacPictures(xiph->pictureList());
    return {};
}

} // namespace TagReader
