/*
 * Picks a palette colour for each Smart DJ artist and recolours artwork in that colour.
 * SmartDJWashes follows a QuickplayModel and an ArtistImageStore, and reruns when either one
 * changes. Each run asks WashSources for every artist's hue, taken from a stored picture or else
 * from the first album's cover, which may answer later. When every hue has arrived, choose maps
 * the hues to palette entries and the colours are published by lowercase name. wash is the pixel
 * step, giving each pixel the tint's hue at the pixel's own brightness.
 */
#include "SmartDJWashes.h"

#include "QuickplayModel.h"
#include "core/FutureResult.h"
#include "core/Text.h"
#include "library/ArtistImageStore.h"
#include "shell/artwork/ArtworkCache.h"

#include <QQmlEngine>
#include <algorithm>
#include <cmath>
#include <memory>

namespace SmartDJWash {

// colour reads this list with at(), so every index passed to it must lie in 0..5.
const QList<QRgb>& palette() {
    static const QList<QRgb> colours = {0x8CC63F, 0xEC008C, 0xF7941D, 0x00AEEF, 0x8E44AD, 0xE8392F};
    return colours;
}

QColor colour(int index) {
    return QColor::fromRgb(palette().at(index));
}

// Alternates between the first two palette entries by tile position: 0, 1, 0, 1.
int fallback(int position) {
    return position % 2;
}

// Returns one palette index per hue, in order; an empty list gives an empty list.
QList<int> choose(const QList<std::optional<double>>& hues) {
    QList<double> paletteHues;
    for (int k = 0; k < palette().size(); ++k)
        paletteHues.append(std::max(0.0, double(colour(k).toRgb().hsvHueF())));
    QList<int> out;
    std::optional<int> previous;
    for (int i = 0; i < hues.size(); ++i) {
        QList<int> candidates;
        if (const auto h = hues[i]) {
            for (int k = 0; k < paletteHues.size(); ++k)
                candidates.append(k);
            auto distance = [&](int k) {
                const double d = std::abs(paletteHues[k] - *h);
                // Hue distance wraps round the circle: hues 0.9 and 0.1 are 0.2 apart, not 0.8.
                return std::min(d, 1 - d);
            };
            // stable_sort keeps palette order among entries that are equally near.
            std::stable_sort(candidates.begin(), candidates.end(),
                             [&](int a, int b) { return distance(a) < distance(b); });
        } else {
            // An artist without a hue alternates between the first two entries by position, with
            // the other one as second choice.
            candidates = {i % 2, (i + 1) % 2};
        }
        int pick = candidates.first();
        // Takes the nearest candidate that differs from the previous pick. Every candidate list
        // holds at least two distinct entries, so neighbouring artists never share a colour.
        for (int k : candidates)
            if (!previous || k != *previous) {
                pick = k;
                break;
            }
        out.append(pick);
        previous = pick;
    }
    return out;
}

namespace {

double lum(double r, double g, double b) {
    return 0.3 * r + 0.59 * g + 0.11 * b;
}

// The "color" blend: the source's hue and saturation at the backdrop's luminosity, brought back into range
// without changing that luminosity.
void setLum(double& r, double& g, double& b, double l) {
    // The weights sum to 1, so shifting every channel by the same amount sets the luminosity
    // exactly, but it can push channels outside 0..1.
    const double d = l - lum(r, g, b);
    r += d;
    g += d;
    b += d;
    const double L = lum(r, g, b);
    const double n = std::min({r, g, b});
    const double x = std::max({r, g, b});
    // Scales the channels toward L until the lowest reaches 0 or the highest reaches 1, keeping L.
    // For example, (1,0,0) set to 0.8 becomes (1.5,0.5,0.5), and the high clip by 0.2/0.7 gives
    // (1.0, 0.714, 0.714).
    auto clip = [&](double& c) {
        if (n < 0) c = L + (c - L) * L / (L - n);
        if (x > 1) c = L + (c - L) * (1 - L) / (x - L);
    };
    clip(r);
    clip(g);
    clip(b);
}

} // namespace

QImage wash(const QImage& picture, const QColor& tint) {
    if (picture.isNull()) return {};
    // ARGB32 stores each pixel as one unpremultiplied QRgb, so scan lines can be edited as QRgb
    // arrays with alpha kept as it was.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const double tr = tint.redF(), tg = tint.greenF(), tb = tint.blueF();
    constexpr double over = 0.18;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            // Luminosity with the contrast raised by 1.2 about the middle, then clamped: 0.25
            // becomes 0.2 and 0.9 becomes 0.98.
            const double grey = std::clamp(
                (lum(qRed(p) / 255.0, qGreen(p) / 255.0, qBlue(p) / 255.0) - 0.5) * 1.2 + 0.5, 0.0, 1.0);
            // The tint takes the pixel's luminosity, and then 18% of the plain tint is mixed back
            // in.
            double r = tr, g = tg, b = tb;
            setLum(r, g, b, grey);
            r = r * (1 - over) + tr * over;
            g = g * (1 - over) + tg * over;
            b = b * (1 - over) + tb * over;
            auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            line[x] = qRgba(byte(r), byte(g), byte(b), qAlpha(p));
        }
    }
    return out;
}

} // namespace SmartDJWash

// The lookups reach the store and the cache through QPointer, so a lookup made after either is
// destroyed answers nothing instead of touching it.
WashSources WashSources::of(ArtistImageStore& pictures, ArtworkCache& cache) {
    QPointer<ArtistImageStore> store(&pictures);
    QPointer<ArtworkCache> covers(&cache);
    WashSources out;
    // An empty outer value means no usable picture, and the caller then tries a cover; a present
    // outer value may still hold no hue.
    out.pictureHue = [store](const QString& name) -> std::optional<std::optional<double>> {
        if (!store || !store->has(name)) return std::nullopt;
        const QImage picture = store->image(name);
        if (picture.isNull()) return std::nullopt;
        return ArtworkCache::hue(picture);
    };
    out.coverHue = [covers](const FileUrl& url) {
        // Once the cache is gone, this returns an already finished future with no hue.
        return covers ? covers->hue(url) : QtFuture::makeReadyFuture(std::optional<double>());
    };
    return out;
}

SmartDJWashes::SmartDJWashes(QObject* parent) : QObject(parent) {}

SmartDJWashes::~SmartDJWashes() = default;

void SmartDJWashes::setModel(QuickplayModel* model) {
    if (model == m_model) return;
    m_model = model;
    follow();
    emit modelChanged();
}

void SmartDJWashes::setPictures(ArtistImageStore* pictures) {
    if (pictures == m_pictures) return;
    m_pictures = pictures;
    // Sources are built over the store, so a new store drops them and update builds them again.
    m_sources.reset();
    follow();
    emit modelChanged();
}

void SmartDJWashes::setSources(WashSources sources, std::function<QStringList()> pictureNames) {
    m_sources = std::move(sources);
    m_pictureNames = std::move(pictureNames);
    // force reruns even when the key is unchanged, because new sources may answer differently.
    update(true);
}

// Drops the connections to the old model and store before connecting the new ones.
void SmartDJWashes::follow() {
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (m_model) m_connections.append(connect(m_model, &QuickplayModel::rebuilt, this, [this] { update(); }));
    if (m_pictures)
        m_connections.append(
            connect(m_pictures, &ArtistImageStore::artistsChanged, this, [this] { update(); }));
    update();
}

// Lowercase artist names, a "\n" marker, then the picture names; the marker keeps artist "a" with
// no pictures apart from no artists with picture "a".
QStringList SmartDJWashes::key() const {
    QStringList out;
    if (m_model)
        for (const Artist& artist : m_model->content().smartDJ)
            out.append(Text::lower(artist.name));
    // Every picture name, not only the Smart DJ artists': a new picture anywhere chooses again.
    out.append(QStringLiteral("\n"));
    // A name list given through setSources takes the place of the store's own list.
    if (m_pictureNames)
        out += m_pictureNames();
    else if (m_pictures)
        out += m_pictures->artists();
    return out;
}

void SmartDJWashes::update(bool force) {
    if (!m_model) return;
    // Sources are made lazily from the engine's ArtworkCache, once a store is set and this object
    // has a QML engine.
    if (!m_sources && m_pictures) {
        QQmlEngine* engine = qmlEngine(this);
        ArtworkCache* cache = engine ? ArtworkCache::create(engine, nullptr) : nullptr;
        if (cache) m_sources = WashSources::of(*m_pictures, *cache);
    }
    if (!m_sources) return;
    const QStringList next = key();
    // When the artists and pictures are unchanged, the work is skipped unless forced.
    if (!force && m_keyed && next == m_key) return;
    m_key = next;
    m_keyed = true;

    // Each run takes a new number, and finish drops any answers that belong to an older run.
    const int run = ++m_run;
    const QList<Artist> artists = m_model->content().smartDJ;
    struct Pending {
        QList<std::optional<double>> hues;
        qsizetype waiting = 0;
    };
    // Shared by the cover callbacks and finish; an artist with neither a picture nor a cover url
    // keeps an empty hue and gets a fallback colour.
    auto pending = std::make_shared<Pending>();
    pending->hues.resize(artists.size());
    auto finish = [this, run, artists, pending] {
        if (run != m_run) return; // overtaken by a newer run
        const QList<int> picks = SmartDJWash::choose(pending->hues);
        QHash<QString, QColor> chosen;
        for (qsizetype i = 0; i < artists.size(); ++i)
            chosen.insert(Text::lower(artists[i].name), SmartDJWash::colour(picks[i]));
        // Counts every finished run, whether or not any colour changed.
        ++m_applied;
        if (chosen != m_chosen) {
            m_chosen = chosen;
            emit chosenChanged();
        }
    };
    QList<std::pair<qsizetype, FileUrl>> covers;
    for (qsizetype i = 0; i < artists.size(); ++i) {
        // A stored picture decides the hue, even when it holds none.
        if (const auto picture = m_sources->pictureHue(artists[i].name)) {
            // A picture without a hue does not fall back to the album's cover.
            pending->hues[i] = *picture;
        } else if (!artists[i].albums.isEmpty()) {
            if (const auto url = artists[i].albums.first().artworkURL()) covers.append({i, *url});
        }
    }
    // Set before any callback is registered, so that a cover answering at once cannot bring the
    // count to zero early.
    pending->waiting = covers.size();
    if (covers.isEmpty()) {
        finish();
        return;
    }
    for (const auto& cover : covers) {
        const qsizetype i = cover.first;
        // Whichever cover answers last, in any order, calls finish.
        whenDone(m_sources->coverHue(cover.second), this, [pending, i, finish](std::optional<double> hue) {
            pending->hues[i] = hue;
            if (--pending->waiting == 0) finish();
        });
    }
}

QColor SmartDJWashes::tint(const QString& name, int position) const {
    // An artist without a chosen colour gets the alternating fallback for its position.
    return m_chosen.value(Text::lower(name), SmartDJWash::colour(SmartDJWash::fallback(position)));
}

QVariantMap SmartDJWashes::chosenMap() const {
    QVariantMap out;
    for (auto it = m_chosen.cbegin(); it != m_chosen.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}
