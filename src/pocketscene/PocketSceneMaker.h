#pragma once

#include "pocketplayer/SceneMaker.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QtQuick3D/qquick3dgeometry.h>
#include <QtQuick3D/qquick3dtexturedata.h>

// A mesh handed to Qt Quick 3D: positions, normals and texture coordinates, one subset per material.
class SceneGeometry : public QQuick3DGeometry {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit SceneGeometry(const SceneMesh& mesh);
};

// A picture uploaded as a texture byte for byte, its top row first.
class SceneTexture : public QQuick3DTextureData {
    Q_OBJECT
    QML_ANONYMOUS
public:
    void setImage(const QImage& image);
};

// What the pocket player's stage makes its geometry and textures with, set on the stage by the 3-D scene
// (IvraScene.qml).
class PocketSceneMaker : public QObject, public SceneMaker {
    Q_OBJECT
    Q_INTERFACES(SceneMaker)
    QML_ELEMENT
public:
    using QObject::QObject;
    QObject* makeGeometry(const SceneMesh& mesh, QObject* parent) override;
    QObject* makeTexture(const QImage& image, QObject* parent) override;
    void setTextureImage(QObject* texture, const QImage& image) override;
};
