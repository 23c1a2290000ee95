#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QVector3D>

// A mesh as the scene's geometry takes it: per vertex its position, normal and texture coordinates as eight
// floats, triangles as 32-bit indices, and one subset (first index, index count) per material.
struct SceneMesh {
    QByteArray vertices;
    QByteArray indices;
    QVector3D min, max;
    QList<std::pair<int, int>> subsets;
};

// Makes the objects Qt Quick 3D draws the stage with. The stage (IvraStage) is part of the program, but Qt
// Quick 3D is loaded only with the module that implements this (Velto.PocketScene), when a 3-D scene is first
// shown: linked into the program it was loaded at every start, and Qt's shader tools it brings set up some
// 7 MB of tables before the first window. So the two meet only through this interface, which names no type
// of Qt Quick 3D; what it makes is handed to the scene's QML as plain objects.
class SceneMaker {
public:
    virtual ~SceneMaker() = default;
    // A geometry (a Qt Quick 3D Geometry) holding `mesh`, owned by `parent`.
    virtual QObject* makeGeometry(const SceneMesh& mesh, QObject* parent) = 0;
    // Texture data (a Qt Quick 3D TextureData) showing `image` byte for byte, its top row first; a null image
    // leaves it empty. Owned by `parent`.
    virtual QObject* makeTexture(const QImage& image, QObject* parent) = 0;
    // Shows `image` in texture data this maker made.
    virtual void setTextureImage(QObject* texture, const QImage& image) = 0;
};

#define SceneMaker_iid "com.tovrenhalstadiq.velto.SceneMaker/1"
Q_DECLARE_INTERFACE(SceneMaker, SceneMaker_iid)
