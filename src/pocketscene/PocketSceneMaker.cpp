/*
 * Hands the pocket player's meshes and images to Qt Quick 3D. PocketSceneMaker creates a
 * SceneGeometry or SceneTexture and gives it the caller's parent, and `setTextureImage` refills a
 * texture it made. Any other object passed to `setTextureImage` is left unchanged.
 */
#include "PocketSceneMaker.h"

SceneGeometry::SceneGeometry(const SceneMesh& mesh) {
    setVertexData(mesh.vertices);
    setIndexData(mesh.indices);
    // Each vertex is 8 floats: position at offset 0, normal at float 3, texture coordinates at
    // float 6, as the attributes below declare.
    setStride(8 * sizeof(float));
    setPrimitiveType(PrimitiveType::Triangles);
    addAttribute(Attribute::PositionSemantic, 0, Attribute::F32Type);
    addAttribute(Attribute::NormalSemantic, 3 * sizeof(float), Attribute::F32Type);
    addAttribute(Attribute::TexCoord0Semantic, 6 * sizeof(float), Attribute::F32Type);
    // Indices are read as 32-bit unsigned integers.
    addAttribute(Attribute::IndexSemantic, 0, Attribute::U32Type);
    setBounds(mesh.min, mesh.max);
    for (const auto& [offset, count] : mesh.subsets)
        addSubset(offset, count, mesh.min, mesh.max);
}

void SceneTexture::setImage(const QImage& image) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    setSize(rgba.size());
    setFormat(RGBA8);
    setHasTransparency(rgba.hasAlphaChannel() && !rgba.isNull());
    QByteArray bytes;
    // Rows are copied one at a time because a scan line may carry padding past width × 4 bytes;
    // the uploaded data is packed with no gaps.
    bytes.reserve(rgba.width() * rgba.height() * 4);
    for (int y = 0; y < rgba.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), rgba.width() * 4);
    setTextureData(bytes);
}

QObject* PocketSceneMaker::makeGeometry(const SceneMesh& mesh, QObject* parent) {
    auto* geometry = new SceneGeometry(mesh);
    geometry->setParent(parent);
    return geometry;
}

QObject* PocketSceneMaker::makeTexture(const QImage& image, QObject* parent) {
    auto* texture = new SceneTexture;
    // A null image leaves the new texture without data.
    if (!image.isNull()) texture->setImage(image);
    texture->setParent(parent);
    return texture;
}

void PocketSceneMaker::setTextureImage(QObject* texture, const QImage& image) {
    if (auto* made = qobject_cast<SceneTexture*>(texture)) made->setImage(image);
}
