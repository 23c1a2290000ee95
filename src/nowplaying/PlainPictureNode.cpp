/*
 * Draws a picture kept in an OpenGL texture of its own as a quad, with the same shader files as
 * OpaquePictureNode but two kinds of material. The opaque kind is drawn with blending turned off
 * and sampled linearly; the overlay kind is marked for blending, left to the scene graph's
 * premultiplied blend and sampled nearest. write creates the texture, or updates part of it, from
 * a QImage through withWindowGl, and wraps the GL name in a QSGTexture that the material points
 * to. place maps texels onto the quad and does nothing before the first successful write.
 */
#include "PlainPictureNode.h"

#include "WindowGl.h"

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QSGTexture>
#include <cstring>

namespace {

class PlainPictureMaterial : public QSGMaterial {
public:
    QSGTexture* texture = nullptr;
    bool overlay = false;

    QSGMaterialType* type() const override {
        static QSGMaterialType opaque, over;
        // Each kind has a type of its own, and the renderer only batches and compares materials of
        // one type.
        return overlay ? &over : &opaque;
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial* other) const override {
        const auto* that = static_cast<const PlainPictureMaterial*>(other);
        // Keys are addresses and the like: their difference need not fit the answer's int.
        const qint64 mine = texture ? texture->comparisonKey() : 0;
        const qint64 theirs = that->texture ? that->texture->comparisonKey() : 0;
        // A null texture counts as key 0.
        return mine < theirs ? -1 : mine > theirs ? 1 : 0;
    }
};

class PlainPictureShader : public QSGMaterialShader {
public:
    PlainPictureShader() {
        setShaderFileName(VertexStage, QStringLiteral(":/Velto/NowPlaying/OpaquePicture.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/Velto/NowPlaying/OpaquePicture.frag.qsb"));
        setFlag(UpdatesGraphicsPipelineState);
    }

    bool updateUniformData(RenderState& state, QSGMaterial*, QSGMaterial*) override {
        if (!state.isMatrixDirty()) return false;
        const QMatrix4x4 matrix = state.combinedMatrix();
        std::memcpy(state.uniformData()->data(), matrix.constData(), 64);
        return true;
    }

    void updateSampledImage(RenderState& state, int binding, QSGTexture** texture, QSGMaterial* material,
                            QSGMaterial*) override {
        // Only binding 1 gets the texture, after its pending operations are committed into this
        // frame's update batch.
        if (binding != 1) return;
        auto* picture = static_cast<PlainPictureMaterial*>(material);
        if (picture->texture)
            picture->texture->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        *texture = picture->texture;
    }

    // An opaque picture covers what lies under it: nothing of that is read to blend with. An overlay keeps
    // the scene graph's premultiplied blending.
    bool updateGraphicsPipelineState(RenderState&, GraphicsPipelineState* ps, QSGMaterial* material,
                                     QSGMaterial*) override {
        if (static_cast<PlainPictureMaterial*>(material)->overlay) return false;
        if (!ps->blendEnable) return false;
        ps->blendEnable = false;
        return true;
    }
};

QSGMaterialShader* PlainPictureMaterial::createShader(QSGRendererInterface::RenderMode) const {
    return new PlainPictureShader;
}

} // namespace

PlainPictureNode::PlainPictureNode(bool overlay)
    : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4), m_overlay(overlay) {
    m_geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
    setGeometry(&m_geometry);
    auto* material = new PlainPictureMaterial;
    material->overlay = overlay;
    // This flag tells the renderer the material needs blending, which the shader then leaves on
    // for overlays.
    if (overlay) material->setFlag(QSGMaterial::Blending);
    setMaterial(material);
    setFlag(OwnsMaterial);
}

PlainPictureNode::~PlainPictureNode() {
    // The handle goes first, then the GL name it wraps is deleted.
    m_texture.reset();
    // The scene graph takes its nodes down with the window's context current; without one the texture goes
    // with its context.
    if (QOpenGLContext* context = QOpenGLContext::currentContext(); context && m_id)
        context->functions()->glDeleteTextures(1, &m_id);
}

bool PlainPictureNode::write(QQuickWindow* window, const QImage& image, const QRect& changed) {
    const QImage::Format format = m_overlay ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // A null window or image, or the other kind's format, leaves the picture as it was.
    if (!window || image.isNull() || image.format() != format) return false;
    const bool written = withWindowGl(window, [&](QOpenGLFunctions& f) {
        GLint bound = 0;
        // The 2D binding is saved and bound back at the end, so the scene graph's GL state is left
        // as it was found.
        f.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // RGB32 holds each pixel as 0xffRRGGBB: blue, green, red and alpha bytes in memory.
        constexpr GLenum bgra = 0x80E1;
        // A new texture is made when there is none or the size changed: 800x600 followed by
        // 1024x768 deletes the old one and uploads the whole image, whatever `changed` says.
        const bool fresh = m_id == 0 || m_size != image.size();
        if (fresh) {
            m_texture.reset();
            if (m_id) f.glDeleteTextures(1, &m_id);
            f.glGenTextures(1, &m_id);
            f.glBindTexture(GL_TEXTURE_2D, m_id);
            const GLint filter = m_overlay ? GL_NEAREST : GL_LINEAR;
            f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            f.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // GL_RGBA storage is filled from blue, green, red and alpha bytes.
            f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, bgra,
                           GL_UNSIGNED_BYTE, image.constBits());
            m_size = image.size();
            m_texture.reset(QNativeInterface::QSGOpenGLTexture::fromNative(
                m_id, window, m_size,
                m_overlay ? QQuickWindow::TextureHasAlphaChannel : QQuickWindow::TextureIsOpaque));
            m_texture->setFiltering(m_overlay ? QSGTexture::Nearest : QSGTexture::Linear);
            // The material takes the new handle, so it never keeps the one just deleted.
            static_cast<PlainPictureMaterial*>(material())->texture = m_texture.get();
        } else if (const QRect part = changed & image.rect(); !part.isEmpty()) {
            f.glBindTexture(GL_TEXTURE_2D, m_id);
            f.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // The row length comes in pixels from the image's stride, so each row of the part is
            // read where QImage keeps it.
            f.glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(image.bytesPerLine() / 4));
            // The part's data starts at its first row, x*4 bytes in: part (10, 20, 30, 5) starts
            // 40 bytes into row 20.
            f.glTexSubImage2D(GL_TEXTURE_2D, 0, part.x(), part.y(), part.width(), part.height(), bgra,
                              GL_UNSIGNED_BYTE, image.constScanLine(part.y()) + qsizetype(part.x()) * 4);
            // Set back to 0, the default, so later uploads read tightly packed rows.
            f.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
        f.glBindTexture(GL_TEXTURE_2D, GLuint(bound));
        return true;
    });
    if (!written) return false;
    markDirty(DirtyMaterial);
    return true;
}

void PlainPictureNode::place(const QRectF& rect, const QRectF& source) {
    if (!m_texture) return;
    // This is the size the texture was made with, the same one given to fromNative.
    const QSizeF texels = m_size;
    if (texels.isEmpty()) return;
    // Dividing by m_size, a source equal to the whole picture gives (0, 0, 1, 1).
    const QRectF normalized(source.x() / texels.width(), source.y() / texels.height(),
                            source.width() / texels.width(), source.height() / texels.height());
    QSGGeometry::updateTexturedRectGeometry(&m_geometry, rect, normalized);
    markDirty(DirtyGeometry);
}
