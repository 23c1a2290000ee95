/*
 * Draws one texture as a quad through its own material and shader, with blending turned off in the
 * pipeline. The node owns the texture and gives the material only a raw pointer to it. place maps
 * texel coordinates by the texture's size, so it does nothing until setTexture has given a
 * texture. The geometry is four textured points drawn as a triangle strip, filled in by place.
 */
#include "OpaquePictureNode.h"

#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QSGTexture>
#include <cstring>

namespace {

class OpaquePictureMaterial : public QSGMaterial {
public:
    QSGTexture* texture = nullptr;

    QSGMaterialType* type() const override {
        // One static type serves every instance, so the renderer may batch them, and compare then
        // tells them apart by texture.
        static QSGMaterialType type;
        return &type;
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial* other) const override {
        const auto* that = static_cast<const OpaquePictureMaterial*>(other);
        // The same texture, or both null, counts as equal; a null texture sorts below any other.
        if (texture == that->texture) return 0;
        return texture && that->texture ? int(texture->comparisonKey() - that->texture->comparisonKey())
               : texture                ? 1
                                        : -1;
    }
};

class OpaquePictureShader : public QSGMaterialShader {
public:
    OpaquePictureShader() {
        setShaderFileName(VertexStage, QStringLiteral(":/Velto/NowPlaying/OpaquePicture.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/Velto/NowPlaying/OpaquePicture.frag.qsb"));
        // Without this flag the renderer never calls updateGraphicsPipelineState.
        setFlag(UpdatesGraphicsPipelineState);
    }

    bool updateUniformData(RenderState& state, QSGMaterial*, QSGMaterial*) override {
        if (!state.isMatrixDirty()) return false;
        const QMatrix4x4 matrix = state.combinedMatrix();
        // The 4x4 float matrix is 64 bytes, written at the start of the uniform buffer; returning
        // false above leaves the buffer as it was.
        std::memcpy(state.uniformData()->data(), matrix.constData(), 64);
        return true;
    }

    void updateSampledImage(RenderState& state, int binding, QSGTexture** texture, QSGMaterial* material,
                            QSGMaterial*) override {
        // Only binding 1 gets the texture; any other binding is left as the renderer set it.
        if (binding != 1) return;
        auto* picture = static_cast<OpaquePictureMaterial*>(material);
        // Pending operations are committed into this frame's update batch before the texture is
        // sampled.
        if (picture->texture)
            picture->texture->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        *texture = picture->texture;
    }

    // The picture covers what lies under it: nothing of that is read to blend with.
    bool updateGraphicsPipelineState(RenderState&, GraphicsPipelineState* ps, QSGMaterial*,
                                     QSGMaterial*) override {
        if (!ps->blendEnable) return false;
        ps->blendEnable = false;
        return true;
    }
};

QSGMaterialShader* OpaquePictureMaterial::createShader(QSGRendererInterface::RenderMode) const {
    return new OpaquePictureShader;
}

} // namespace

OpaquePictureNode::OpaquePictureNode() : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4) {
    m_geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
    setGeometry(&m_geometry);
    auto* material = new OpaquePictureMaterial;
    setMaterial(material);
    setFlag(OwnsMaterial);
}

OpaquePictureNode::~OpaquePictureNode() = default;

void OpaquePictureNode::setTexture(QSGTexture* texture) {
    // This deletes the previous texture; the material's raw pointer is replaced in the same call,
    // so it never keeps the deleted one.
    m_texture.reset(texture);
    static_cast<OpaquePictureMaterial*>(material())->texture = texture;
    markDirty(DirtyMaterial);
}

QSGTexture* OpaquePictureNode::texture() const {
    return m_texture.get();
}

void OpaquePictureNode::place(const QRectF& rect, const QRectF& source) {
    if (!m_texture) return;
    const QSizeF texels = m_texture->textureSize();
    // Guards the divisions below against a zero size.
    if (texels.isEmpty()) return;
    // Texels become 0..1 coordinates: source (64, 0, 128, 64) in a 256x128 texture gives (0.25, 0,
    // 0.5, 0.5).
    const QRectF normalized(source.x() / texels.width(), source.y() / texels.height(),
                            source.width() / texels.width(), source.height() / texels.height());
    QSGGeometry::updateTexturedRectGeometry(&m_geometry, rect, normalized);
    markDirty(DirtyGeometry);
}
