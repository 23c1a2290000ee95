#include "SoftwareWall.h"

#include "PlainPictureNode.h"
#include "WindowGl.h"

#include <QQuickWindow>
#include <QSGTextureProvider>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The serial of the last patch made (patches are made on the GUI thread).
quint64 s_serials = 0;

// Holds the baked picture and bakes it again, before the frame is drawn, when the layer under it was
// redrawn, a patch over it came, changed or went, or the shade would be seen to have moved.
class BakedWallNode : public QSGNode {
public:
    BakedWallNode(QQuickWindow* window, std::atomic<int>* bakes) : m_window(window), m_bakes(bakes) {
        setFlag(UsePreprocess);
    }

    // A patch as the item holds it at the last sync: `key` tells one patch from another across frames.
    struct Patch {
        quint64 key;
        QPointer<QSGTextureProvider> provider;
        QRect texels;
    };

    // What the item holds at the last sync.
    QPointer<QSGTextureProvider> provider;
    std::vector<Patch> patches;
    WallBake::Placing placing;
    WallBake::Shade shade;
    QColor ground;
    QRectF page;
    // Baked anew at the next frame whatever the layer says: another reader may have drawn it meanwhile.
    bool unsure = true;

    void preprocess() override {
        if (!provider) return;
        if (placing.drift != m_lastDrift) {
            if (m_lastDrift > 0) m_direction = placing.drift > m_lastDrift ? 1 : -1;
            m_lastDrift = placing.drift;
        }
        // The layer is drawn now if it changed: this wall is its only reader, so its answer says whether the
        // picture changed since the last frame.
        bool redrawn = false;
        QSGTexture* texture = drawnLayer(provider, &redrawn);
        if (!texture) return;
        const QSize texels = texture->textureSize();
        // A patch gone: the layer is read anew, which holds what the patch stood in for by now.
        const bool patchGone = std::any_of(m_written.begin(), m_written.end(), [this](const Written& w) {
            return std::none_of(patches.begin(), patches.end(),
                                [&](const Patch& p) { return p.key == w.key; });
        });
        const bool read = !m_image || redrawn || unsure || patchGone || texels != m_readSize;
        if (read && !readLayer(*texture, texels)) return;
        const QRect changed = writePatches(read);
        const bool stale = read || ground != m_baked.ground || shade.from != m_baked.shade.from ||
                           shade.to != m_baked.shade.to || shade.alphas != m_baked.shade.alphas ||
                           placing.size != m_baked.placing.size || placing.origin != m_baked.placing.origin ||
                           !WallBake::stillShaded(m_baked.placing.drift, shade, placing);
        if (stale)
            bake();
        else if (!changed.isEmpty())
            bakeAgain(changed);
        place();
    }

private:
    // A patch's texels as last read, and where they go.
    struct Written {
        quint64 key;
        QRect texels;
        std::unique_ptr<uchar[]> rgba;
    };

    bool readLayer(QSGTexture& texture, QSize texels) {
        if (texels.isEmpty()) return false;
        // Kept from one reading to the next: a fresh buffer of the page's size costs its pages' first touch.
        if (m_readSize != texels) {
            m_read.reset(new uchar[size_t(texels.width()) * texels.height() * 4]);
            m_readSize = texels;
        }
        return readTexture(m_window, texture, texels, m_read.get());
    }

    // Reads the patches that are new or were redrawn and writes them over the layer's texels, all of them
    // when the layer was `read` anew; the texels changed.
    QRect writePatches(bool read) {
        std::vector<Written> kept;
        QRect changed;
        const QRect all(QPoint(0, 0), m_readSize);
        for (const Patch& patch : patches) {
            bool redrawn = false;
            QSGTexture* texture = drawnLayer(patch.provider, &redrawn);
            if (!texture || !all.contains(patch.texels) || texture->textureSize() != patch.texels.size())
                continue;
            auto was = std::find_if(m_written.begin(), m_written.end(),
                                    [&](const Written& w) { return w.key == patch.key; });
            Written w{patch.key, patch.texels, {}};
            const bool fresh = was == m_written.end() || !was->rgba || was->texels != patch.texels || redrawn;
            if (fresh) {
                w.rgba.reset(new uchar[size_t(patch.texels.width()) * patch.texels.height() * 4]);
                if (!readTexture(m_window, *texture, patch.texels.size(), w.rgba.get())) continue;
            } else {
                w.rgba = std::move(was->rgba);
            }
            if (fresh || read) {
                const qsizetype row = qsizetype(patch.texels.width()) * 4;
                for (int j = 0; j < patch.texels.height(); ++j)
                    std::memcpy(m_read.get() + ((qsizetype(patch.texels.top()) + j) * m_readSize.width() +
                                                patch.texels.left()) *
                                                   4,
                                w.rgba.get() + j * row, size_t(row));
                changed |= patch.texels;
            }
            kept.push_back(std::move(w));
        }
        m_written = std::move(kept);
        return changed;
    }

    void bake() {
        // The shade is laid a little ahead of the drift's way, which it then stays good for longer.
        WallBake::Placing shading = placing;
        shading.drift = WallBake::driftToBake(m_direction, shade, placing);
        // Baked into the picture kept from the last time: a fresh one costs its pages' first touch.
        if (m_baked.image.size() != m_readSize) m_baked.image = QImage(m_readSize, QImage::Format_RGB32);
        const QRect all(QPoint(0, 0), m_readSize);
        if (!WallBake::bakeInto(m_baked.image, all, m_read.get(), m_readSize, ground, shade, shading)) return;
        m_baked.ground = ground;
        m_baked.shade = shade;
        m_baked.placing = shading;
        show(all);
    }

    // Bakes the texels `changed` again as the rest of the picture was baked.
    void bakeAgain(const QRect& changed) {
        if (!WallBake::bakeInto(m_baked.image, changed, m_read.get(), m_readSize, m_baked.ground,
                                m_baked.shade, m_baked.placing))
            return;
        show(changed);
    }

    // Shows the baked picture, of which the texels `changed` are new.
    void show(const QRect& changed) {
        if (!m_image) {
            m_image = new PlainPictureNode;
            appendChildNode(m_image);
        }
        if (!m_image->write(m_window, m_baked.image, changed)) return;
        unsure = false;
        ++*m_bakes;
    }

    // The picture where the drift puts it now, cut to the page.
    void place() {
        if (!m_image || placing.size.isEmpty()) return;
        const double s = placing.drift;
        const QPointF o = placing.origin;
        const QRectF at(o.x() * (1 - s), o.y() * (1 - s), placing.size.width() * s,
                        placing.size.height() * s);
        const QRectF shown = at.intersected(page);
        if (shown.isEmpty()) return;
        const QSize texels = m_baked.image.size();
        const double perX = texels.width() / placing.size.width() / s;
        const double perY = texels.height() / placing.size.height() / s;
        m_image->place(shown, QRectF((shown.x() - at.x()) * perX, (shown.y() - at.y()) * perY,
                                     shown.width() * perX, shown.height() * perY));
    }

    struct Baked {
        QImage image;
        QColor ground;
        WallBake::Shade shade;
        WallBake::Placing placing;
    };
    QQuickWindow* m_window;
    std::atomic<int>* m_bakes;
    PlainPictureNode* m_image = nullptr;
    Baked m_baked;
    std::unique_ptr<uchar[]> m_read;
    QSize m_readSize;
    std::vector<Written> m_written;
    // The drift at the last frame, and whether it last grew (1) or shrank (-1).
    double m_lastDrift = 0;
    int m_direction = 0;
};

} // namespace

SoftwareWall::SoftwareWall(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

void SoftwareWall::changed() {
    emit placingChanged();
    update();
}

void SoftwareWall::setWashed(QQuickItem* washed) {
    if (m_washed == washed) return;
    m_washed = washed;
    changed();
}

void SoftwareWall::setPictureSize(const QSizeF& size) {
    if (m_placing.size == size) return;
    m_placing.size = size;
    changed();
}

void SoftwareWall::setOrigin(const QPointF& origin) {
    if (m_placing.origin == origin) return;
    m_placing.origin = origin;
    changed();
}

void SoftwareWall::setDrift(double drift) {
    if (m_placing.drift == drift) return;
    m_placing.drift = drift;
    changed();
}

void SoftwareWall::setGround(const QColor& ground) {
    if (m_ground == ground) return;
    m_ground = ground;
    changed();
}

void SoftwareWall::setShadeFrom(const QPointF& from) {
    if (m_shade.from == from) return;
    m_shade.from = from;
    changed();
}

void SoftwareWall::setShadeTo(const QPointF& to) {
    if (m_shade.to == to) return;
    m_shade.to = to;
    changed();
}

void SoftwareWall::setShadeAlphas(const QVector3D& alphas) {
    if (m_shade.alphas == alphas) return;
    m_shade.alphas = alphas;
    changed();
}

// A patch says again that it is written at every drift step: only a patch that comes or goes asks for a
// frame.
void SoftwareWall::add(WallPatch* patch) {
    if (std::find(m_patches.begin(), m_patches.end(), patch) != m_patches.end()) return;
    m_patches.emplace_back(patch);
    update();
}

void SoftwareWall::remove(WallPatch* patch) {
    if (std::erase_if(m_patches, [patch](const QPointer<WallPatch>& p) { return p.isNull() || p == patch; }))
        update();
}

void SoftwareWall::itemChange(ItemChange change, const ItemChangeData& data) {
    // Hidden, the wall reads nothing: whoever showed the layer meanwhile drew it.
    if (change == ItemVisibleHasChanged && data.boolValue) {
        m_unsure = true;
        update();
    }
    QQuickItem::itemChange(change, data);
}

QSGNode* SoftwareWall::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<BakedWallNode*>(old);
    QSGTextureProvider* provider =
        m_washed && m_washed->isTextureProvider() ? m_washed->textureProvider() : nullptr;
    if (!provider || m_placing.size.isEmpty() || m_placing.drift <= 0 || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) node = new BakedWallNode(window(), &m_bakes);
    node->provider = provider;
    node->patches.clear();
    std::erase_if(m_patches, [](const QPointer<WallPatch>& p) { return p.isNull(); });
    for (WallPatch* patch : m_patches) {
        QQuickItem* layer = patch->layer();
        if (patch->written() && layer && layer->isTextureProvider())
            node->patches.push_back({patch->serial(), layer->textureProvider(), patch->texels()});
    }
    node->placing = m_placing;
    node->shade = m_shade;
    node->ground = m_ground;
    node->page = boundingRect();
    if (m_unsure) node->unsure = true;
    m_unsure = false;
    return node;
}

WallPatch::WallPatch(QObject* parent) : QObject(parent), m_serial(++s_serials) {}

WallPatch::~WallPatch() {
    if (m_wall) m_wall->remove(this);
}

void WallPatch::setWall(SoftwareWall* wall) {
    if (m_wall == wall) return;
    if (m_wall) {
        m_wall->remove(this);
        disconnect(m_shown);
        disconnect(m_placed);
    }
    m_wall = wall;
    if (m_wall) {
        m_shown = connect(m_wall, &QQuickItem::visibleChanged, this, &WallPatch::refresh);
        m_placed = connect(m_wall, &SoftwareWall::placingChanged, this, &WallPatch::refresh);
    }
    emit wallChanged();
    refresh();
}

void WallPatch::setLayer(QQuickItem* layer) {
    if (m_layer == layer) return;
    m_layer = layer;
    emit placeChanged();
    refresh();
}

void WallPatch::setPlace(const QRectF& place) {
    if (m_place == place) return;
    m_place = place;
    emit placeChanged();
    refresh();
}

void WallPatch::setPictureTexels(const QSizeF& texels) {
    if (m_pictureTexels == texels) return;
    m_pictureTexels = texels;
    emit placeChanged();
    refresh();
}

void WallPatch::refresh() {
    const QRect texels =
        m_wall ? WallBake::texelsOf(m_place, m_wall->pictureSize(), m_pictureTexels.toSize()) : QRect();
    const bool written = m_wall && m_wall->isVisible() && !texels.isEmpty();
    const bool moved = texels != m_texels;
    m_texels = texels;
    if (moved) emit placeChanged();
    if (m_wall) {
        // The wall writes the patch only while it says so: it hears of every change that could alter that.
        if (written)
            m_wall->add(this);
        else
            m_wall->remove(this);
        // Written elsewhere in the picture than before: the wall writes it anew.
        if (written && moved) m_wall->update();
    }
    if (written != m_written) {
        m_written = written;
        emit writtenChanged();
    }
}
