#include "SoftwareWall.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGDynamicTexture>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGTextureProvider>
#include <memory>

namespace {

// Holds the baked picture and bakes it again, before the frame is drawn, when the layer under it was
// redrawn or the shade would be seen to have moved.
class BakedWallNode : public QSGNode {
public:
    BakedWallNode(QQuickWindow* window, std::atomic<int>* bakes) : m_window(window), m_bakes(bakes) {
        setFlag(UsePreprocess);
    }

    // What the item holds at the last sync.
    QPointer<QSGTextureProvider> provider;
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
        if (auto* layer = qobject_cast<QSGDynamicTexture*>(provider->texture()))
            redrawn = layer->updateTexture();
        QSGTexture* texture = provider->texture();
        if (!texture) return;
        const QSize texels = texture->textureSize();
        const bool stale = !m_image || redrawn || unsure || texels != m_baked.texels ||
                           ground != m_baked.ground || shade.from != m_baked.shade.from ||
                           shade.to != m_baked.shade.to || shade.alphas != m_baked.shade.alphas ||
                           placing.size != m_baked.placing.size || placing.origin != m_baked.placing.origin ||
                           !WallBake::stillShaded(m_baked.placing.drift, shade, placing);
        if (stale) bake(*texture, texels);
        place();
    }

private:
    void bake(QSGTexture& texture, QSize texels) {

        const auto* gl = texture.nativeInterface<QNativeInterface::QSGOpenGLTexture>();
        if (!gl || texels.isEmpty()) return;
        // Kept from one reading to the next: a fresh buffer of the page's size costs its pages' first touch.
        if (m_readSize != texels) {
            m_read.reset(new uchar[size_t(texels.width()) * texels.height() * 4]);
            m_readSize = texels;
        }
        // Read straight from the layer's texture: the scene graph's commands recorded so far are carried out
        // first, so the layer holds what this frame drew into it.
        m_window->beginExternalCommands();
        auto* context = static_cast<QOpenGLContext*>(m_window->rendererInterface()->getResource(
            m_window, QSGRendererInterface::OpenGLContextResource));
        if (!context) {
            m_window->endExternalCommands();
            return;
        }
        QOpenGLFunctions* f = context->functions();
        GLint before = 0;
        f->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
        GLuint reading = 0;
        f->glGenFramebuffers(1, &reading);
        f->glBindFramebuffer(GL_FRAMEBUFFER, reading);
        f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl->nativeTexture(),
                                  0);
        const bool complete = f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
            f->glReadPixels(0, 0, texels.width(), texels.height(), GL_RGBA, GL_UNSIGNED_BYTE, m_read.get());
        }
        f->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(before));
        f->glDeleteFramebuffers(1, &reading);
        m_window->endExternalCommands();
        if (!complete) return;
        // The shade is laid a little ahead of the drift's way, which it then stays good for longer.
        WallBake::Placing shading = placing;
        shading.drift = WallBake::driftToBake(m_direction, shade, placing);
        // The scene graph draws a layer upside down in OpenGL's terms: read back, its rows come top first.
        const QImage baked = WallBake::bake(m_read.get(), texels, false, ground, shade, shading);
        if (baked.isNull()) return;
        QSGTexture* picture = m_window->createTextureFromImage(baked, QQuickWindow::TextureIsOpaque);
        if (!picture) return;
        picture->setFiltering(QSGTexture::Linear);
        if (!m_image) {
            m_image = m_window->createImageNode();
            m_image->setOwnsTexture(true);
            m_image->setFiltering(QSGTexture::Linear);
            appendChildNode(m_image);
        }
        m_image->setTexture(picture);
        m_baked = {texels, ground, shade, shading};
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
        const double perX = m_baked.texels.width() / placing.size.width() / s;
        const double perY = m_baked.texels.height() / placing.size.height() / s;
        m_image->setRect(shown);
        m_image->setSourceRect(QRectF((shown.x() - at.x()) * perX, (shown.y() - at.y()) * perY,
                                      shown.width() * perX, shown.height() * perY));
    }

    struct Baked {
        QSize texels;
        QColor ground;
        WallBake::Shade shade;
        WallBake::Placing placing;
    };
    QQuickWindow* m_window;
    std::atomic<int>* m_bakes;
    QSGImageNode* m_image = nullptr;
    Baked m_baked;
    std::unique_ptr<uchar[]> m_read;
    QSize m_readSize;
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
    node->placing = m_placing;
    node->shade = m_shade;
    node->ground = m_ground;
    node->page = boundingRect();
    if (m_unsure) node->unsure = true;
    m_unsure = false;
    return node;
}
