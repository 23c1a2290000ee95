/*
 * Turns a built body into the objects the 3-D scene binds to: each body part becomes an IvraPart
 * with a geometry and one IvraSurface per material, whose maps become textures through the stage's
 * maker. IvraStage rebuilds the parts after QML completes it and whenever model or finish give a
 * new key, sorts them into lit and glass lists, and keeps the display surface's glow following
 * whether a screen image exists. The screen lives in one texture made once with the maker and
 * updated in place. Parts can be held back and shown step by step, each step bringing in the new
 * material looks of one part at most.
 */
#include "IvraStage.h"

#include "IvraFlatPicture.h"
#include "Studio.h"

#include <QSet>
#include <cmath>

namespace {

// The mesh as the scene's geometry takes it (see SceneMesh).
SceneMesh sceneMesh(const Mesh& mesh) {
    // Eight floats a vertex: position, normal, then uv; 100 vertices give 800 floats, 3200 bytes
    // with 4-byte floats.
    constexpr int floats = 8;
    SceneMesh out;
    out.vertices = QByteArray(mesh.vertices.size() * floats * qsizetype(sizeof(float)), Qt::Uninitialized);
    float* v = reinterpret_cast<float*>(out.vertices.data());
    for (const Mesh::Vertex& vertex : mesh.vertices) {
        *v++ = vertex.position.x();
        *v++ = vertex.position.y();
        *v++ = vertex.position.z();
        *v++ = vertex.normal.x();
        *v++ = vertex.normal.y();
        *v++ = vertex.normal.z();
        *v++ = vertex.uv.x();
        *v++ = vertex.uv.y();
    }
    // Indices are copied byte for byte as 32-bit values.
    out.indices = QByteArray(reinterpret_cast<const char*>(mesh.indices.constData()),
                             mesh.indices.size() * qsizetype(sizeof(quint32)));
    mesh.bounds(out.min, out.max);
    for (const Mesh::Subset& subset : mesh.subsets)
        out.subsets.append({int(subset.offset), int(subset.count)});
    return out;
}

} // namespace

IvraSurface::IvraSurface(const MaterialRecipe& recipe, const Upload& upload, QObject* parent)
    : QObject(parent), m_recipe(recipe) {
    // A recipe without a map leaves that property null instead of uploading an empty image.
    const auto texture = [&](const QImage& image) { return image.isNull() ? nullptr : upload(image); };
    m_colourMap = texture(recipe.colourMap);
    m_metalMap = texture(recipe.metalMap);
    m_roughMap = texture(recipe.roughMap);
    m_normalMap = texture(recipe.normalMap);
}

void IvraSurface::setGlows(bool glows) {
    if (glows == m_glows) return;
    m_glows = glows;
    emit glowsChanged();
}

IvraPart::IvraPart(const BodyPart& part, SceneMaker* maker, const IvraSurface::Upload& upload,
                   QObject* parent)
    : QObject(parent), m_name(part.name), m_position(part.position), m_rotation(part.rotation) {
    // Without a maker the part has no geometry but still gets its surfaces.
    if (maker) m_geometry = maker->makeGeometry(sceneMesh(part.mesh), this);
    for (const MaterialRecipe& recipe : part.materials) {
        auto* surface = new IvraSurface(recipe, upload, this);
        m_surfaces.append(surface);
        // Both lists hold the same surfaces: one typed for the QML list property, one as plain
        // objects for materials().
        m_materials.append(surface);
    }
}

void IvraPart::setShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    emit shownChanged();
}

IvraStage::IvraStage(QObject* parent) : QObject(parent) {
    m_finish = Ivra::signature(m_model);
}

void IvraStage::setMaker(QObject* maker) {
    auto* made = qobject_cast<SceneMaker*>(maker);
    if (maker == m_makerObject) return;
    // An object that is no SceneMaker is warned about and not stored.
    if (maker && !made) {
        qWarning("IvraStage: %s makes no scene objects", maker->metaObject()->className());
        return;
    }
    // The screen's one texture lives as long as the scene (see setScreen), so the maker is not replaced.
    if (m_maker) {
        qWarning("IvraStage: the scene's maker is set once");
        return;
    }
    m_makerObject = maker;
    m_maker = made;
    if (m_maker) {
        // The texture starts from whatever screen image setScreen kept before a maker existed.
        m_screen = m_maker->makeTexture(m_screenImage, this);
        // A body built without a maker is built again with one.
        m_shown.clear();
        rebuild();
    }
    emit makerChanged();
}

QUrl IvraStage::lightProbe() {
    return QUrl(QLatin1String("qrc") + QLatin1String(Studio::Probe::resource));
}

void IvraStage::setModel(const QString& model) {
    const IvraModel m = Ivra::modelFromRaw(model).value_or(IvraModel::flash);
    // An unknown raw text falls back to flash; with nothing built yet (m_shown empty) an unchanged
    // model still reaches rebuild.
    if (m == m_model && !m_shown.isEmpty()) return;
    const bool changed = m != m_model;
    m_model = m;
    if (changed) emit modelChanged();
    rebuild();
}

void IvraStage::setFinish(const IvraFinish& finish) {
    if (finish == m_finish && !m_shown.isEmpty()) return;
    // IvraFinish is only compared with ==, so a change is its negation.
    const bool changed = !(finish == m_finish);
    m_finish = finish;
    if (changed) emit finishChanged();
    rebuild();
}

void IvraStage::setPicture(QObject* picture) {
    if (picture == m_picture) return;
    // Drops every link from the old picture to this stage before linking the new one.
    if (m_picture) disconnect(m_picture, nullptr, this, nullptr);
    m_picture = picture;
    // Only an IvraFlatPicture reports screen changes; any other object gives readScreen a null
    // image, so the display stays black.
    if (auto* flat = qobject_cast<IvraFlatPicture*>(picture))
        connect(flat, &IvraFlatPicture::screenChanged, this, &IvraStage::readScreen);
    emit pictureChanged();
    readScreen();
}

void IvraStage::componentComplete() {
    m_complete = true;
    rebuild();
}

void IvraStage::readScreen() {
    const auto* flat = qobject_cast<IvraFlatPicture*>(m_picture.data());
    setScreen(flat ? flat->screen() : QImage());
}

// Qt Quick 3D (6.4) leaves a Texture's watch on its texture data connected after the Texture is deleted, and
// calls into the deleted Texture the next time that data changes. The screen changes, so the one texture
// that shows it lives as long as the scene (IvraScene.qml) and the display only turns its glow on or off;
// a body's own textures never change once shown, and each body gets its own.
void IvraStage::setScreen(const QImage& screen) {
    const bool has = !screen.isNull();
    if (has) {
        m_screenImage = screen;
        // Without a live maker the image is only kept, for the texture setMaker makes.
        if (SceneMaker* maker = liveMaker()) maker->setTextureImage(m_screen, screen);
    }
    // Only the display's glow changes: the body stays as it is.
    if (m_display) m_display->setGlows(has);
    if (has != m_hasScreen) {
        m_hasScreen = has;
        emit screenChanged();
    }
}

QObject* IvraStage::upload(const QImage& image) {
    SceneMaker* maker = liveMaker();
    if (!maker) return nullptr;
    // Keyed by the image's cache key, so several materials using copies of one image share a
    // texture within this body.
    auto it = m_textures.constFind(image.cacheKey());
    if (it != m_textures.constEnd()) return *it;
    QObject* texture = maker->makeTexture(image, this);
    m_textures.insert(image.cacheKey(), texture);
    return texture;
}

void IvraStage::rebuild() {
    // Until componentComplete nothing is built, so QML setting model and finish costs a single
    // build.
    if (!m_complete) return;
    // The key is the raw model followed by the finish name; the same key keeps the body as it is.
    const QString key = Ivra::rawValue(m_model) + m_finish.name;
    if (key == m_shown) return;
    m_shown = key;

    const QList<QObject*> old = m_lit + m_glass;
    // Within one body a picture several materials share is uploaded once; no texture is handed on to the
    // next body (see setScreen).
    const QHash<qint64, QObject*> oldTextures = std::exchange(m_textures, {});
    const IvraSurface::Upload upload = [this](const QImage& image) { return this->upload(image); };

    const IvraBody body = IvraBuilder::build(m_model, m_finish);
    const int leftBefore = stepsLeft();
    m_steps = steps(body);
    m_stepsShown = 0;
    m_parts.clear();
    m_lit.clear();
    m_glass.clear();
    m_litList.clear();
    m_glassList.clear();
    m_display = nullptr;
    for (qsizetype i = 0; i < body.parts.size(); ++i) {
        const BodyPart& part = body.parts[i];
        auto* p = new IvraPart(part, liveMaker(), upload, this);
        // While parts are held, the new body starts hidden and from its first step, since
        // m_stepsShown went back to 0.
        p->setShown(!m_held);
        m_parts.append(p);
        (part.glass() ? m_glass : m_lit).append(p);
        (part.glass() ? m_glassList : m_litList).append(p);
        // The display part's first material is taken as the display surface; the cast holds since
        // every material is an IvraSurface.
        if (i == body.display) m_display = static_cast<IvraSurface*>(p->materials().first());
    }
    if (m_display) m_display->setGlows(m_hasScreen);
    emit bodyChanged();
    if (stepsLeft() != leftBefore) emit stepsLeftChanged();
    // Old parts and textures are deleted later, after bodyChanged has moved the scene's bindings
    // to the new lists.
    for (QObject* o : old)
        o->deleteLater();
    for (QObject* texture : oldTextures)
        texture->deleteLater();
}

void IvraStage::holdParts() {
    const int leftBefore = stepsLeft();
    // A body with no steps is not held, so stepsLeft stays 0 and showNextStep returns false at
    // once.
    m_held = !m_steps.isEmpty();
    m_stepsShown = 0;
    for (IvraPart* part : std::as_const(m_parts))
        part->setShown(false);
    if (stepsLeft() != leftBefore) emit stepsLeftChanged();
}

bool IvraStage::showNextStep() {
    if (stepsLeft() == 0) return false;
    for (qsizetype i : std::as_const(m_steps[m_stepsShown]))
        m_parts[i]->setShown(true);
    // Once all are in, a body built later is shown whole.
    if (++m_stepsShown == m_steps.size()) m_held = false;
    emit stepsLeftChanged();
    return true;
}

quint32 IvraStage::look(const MaterialRecipe& r, bool glass) {
    quint32 bits = 0;
    int bit = 0;
    // Eleven flags, unlit in bit 0 up to glass in bit 10; equal bit patterns mean equal shaders.
    for (bool b : {r.unlit, r.blend, r.depthWrite, r.doubleSided, !r.colourMap.isNull(), !r.metalMap.isNull(),
                   !r.roughMap.isNull(), !r.normalMap.isNull(), r.clearCoat != 0, r.display, glass})
        bits |= quint32(b) << bit++;
    return bits;
}

QList<QList<qsizetype>> IvraStage::steps(const IvraBody& body) {
    const qsizetype n = body.parts.size();
    QList<QSet<quint32>> looks(n);
    for (qsizetype i = 0; i < n; ++i)
        for (const MaterialRecipe& recipe : body.parts[i].materials)
            looks[i].insert(look(recipe, body.parts[i].glass()));
    QSet<quint32> known;
    QList<bool> placed(n, false);
    QList<QList<qsizetype>> out;
    // Example: looks A {1}, B {1,2}, C {1}; i=0 gives step [0,2] since C's looks are known, then
    // i=1 adds look 2 and gives [1]. A part with no materials has no looks and joins the step open
    // at the time.
    for (qsizetype i = 0; i < n; ++i) {
        if (placed[i]) continue;
        placed[i] = true;
        known.unite(looks[i]);
        QList<qsizetype> step{i};
        for (qsizetype j = i + 1; j < n; ++j)
            if (!placed[j] && known.contains(looks[j])) {
                placed[j] = true;
                step.append(j);
            }
        out.append(step);
    }
    return out;
}

double IvraStage::cameraDistance(IvraModel model) {
    // The frame's height plus 5 % margin; half of it over tan 8° fills half the 16° view.
    const double frameHeight = Ivra::frontFace(model).height() * 1.05;
    return frameHeight / 2 / std::tan(8 * M_PI / 180);
}

QQuaternion IvraStage::fromEuler(const QVector3D& r) {
    const auto turn = [](const QVector3D& axis, float radians) {
        // fromAxisAndAngle takes degrees, so radians are converted.
        return QQuaternion::fromAxisAndAngle(axis, float(radians * 180 / M_PI));
    };
    // In the product x·y·z the z turn is applied to a vector first and the x turn last.
    return turn({1, 0, 0}, r.x()) * turn({0, 1, 0}, r.y()) * turn({0, 0, 1}, r.z());
}

double IvraStage::reach(double distance, double start, double end, double exponent) {
    if (distance <= start) return 1;
    if (distance >= end) return 0;
    // Example: distance 200, start 60, end 420, exponent 1.6 gives t = 140/360 ≈ 0.39 and
    // (0.61)^1.6 ≈ 0.46.
    return std::pow(1 - (distance - start) / (end - start), exponent);
}

double IvraStage::fillFade() {
    // The fill light sits about 232 units away, reach ≈ 0.35, so the fade is about 2.8; inside the
    // range, so reach is never 0 here.
    return 1 / reach(QVector3D(-90, 130, 170).length(), 60, 420, 1.6);
}

double IvraStage::backFade() {
    // The back light sits about 211 units away, reach ≈ 0.42, giving a fade of about 2.4.
    return 1 / reach(QVector3D(110, 60, -170).length(), 60, 420, 1.6);
}
