#include "PictureChooser.h"

#include "library/ArtistImageStore.h"
#include "library/LibraryStore.h"
#include "platform/portal/FileChooser.h"
#include "shell/AppStores.h"
#include "shell/EngineSlot.h"
#include "shell/MusicChoosers.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <utility>

namespace {
constexpr EngineSlot<PictureChooser> slot("_velto_pictureChooser");
}

PictureChooser::PictureChooser(QQmlEngine* engine) : QObject(engine), m_engine(engine) {}

PictureChooser* PictureChooser::of(QQmlEngine* engine) {
    return slot.installedOr(engine, [](QQmlEngine& e) { return new PictureChooser(&e); });
}

QStringList PictureChooser::imageGlobs() {
    return {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
            QStringLiteral("*.gif"), QStringLiteral("*.bmp"),  QStringLiteral("*.webp"),
            QStringLiteral("*.tif"), QStringLiteral("*.tiff")};
}

void PictureChooser::choose(QQuickWindow* window, const QString& button, const QString& message,
                            Answer answer) {
    if (!m_portal) {
        // The process's shared session connection, opened here on the GUI thread at the user's first
        // choice of a picture if nothing opened it before: making it waits for the bus to answer. Only a
        // click comes here, long after the first frame, and the chooser it asks for is the bus's to show.
        m_portal = new PortalFileChooser(QDBusConnection::sessionBus(), this);
        connect(m_portal, &PortalFileChooser::chosen, this, [this](const QList<QUrl>& urls) {
            if (Answer a = std::exchange(m_portalAnswer, nullptr)) a(urls.value(0));
        });
        connect(m_portal, &PortalFileChooser::dismissed, this, [this] {
            if (Answer a = std::exchange(m_portalAnswer, nullptr)) a(QUrl());
        });
    }
    PortalFileChooser::Request request;
    request.title = message;
    request.acceptLabel = button;
    request.filterName = imagesName();
    // Globs match case as written, and a camera's "IMG_0001.JPG" is a picture too.
    for (const QString& glob : imageGlobs())
        request.patterns << glob << glob.toUpper();
    // A question still open in the desktop's chooser is replaced by this one and never answered.
    m_portalAnswer = std::move(answer);
    switch (askChooser(*m_portal, request)) {
    case ChooserRoute::portal:
        return;
    case ChooserRoute::windowDialog:
        if (m_presenter)
            m_presenter(window, button, message, std::exchange(m_portalAnswer, nullptr));
        else
            present(window, button, message, std::exchange(m_portalAnswer, nullptr));
        return;
    case ChooserRoute::nowhere:
        m_portalAnswer = nullptr;
        if (AppStores* stores = AppStores::create(m_engine, nullptr); stores && stores->library)
            stores->library->showPassingStatus(MusicChoosers::noChooserText(QString()));
        return;
    }
}

void PictureChooser::chooseArtistPicture(const QString& artist, QQuickItem* from) {
    AppStores* stores = AppStores::create(m_engine, nullptr);
    QPointer<ArtistImageStore> pictures(stores ? stores->pictures : nullptr);
    if (!pictures) return;
    choose(from ? from->window() : nullptr, ArtistImageStore::chooseButton(),
           ArtistImageStore::chooseMessage(artist), [pictures, artist](const QUrl& picture) {
               if (pictures) pictures->chosen(picture, artist);
           });
}

void PictureChooser::present(QQuickWindow* window, const QString& button, const QString& message,
                             Answer answer) {
    QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/Velto/Kit/PictureDialog.qml")));
    const QString filter =
        imagesName() + QStringLiteral(" (") + imageGlobs().join(QLatin1Char(' ')) + QLatin1Char(')');
    QVariantMap properties{
        {QStringLiteral("title"), message},
        {QStringLiteral("acceptLabel"), button},
        {QStringLiteral("nameFilters"), QStringList{filter}},
        {QStringLiteral("currentFolder"), chooserStartFolder(QStandardPaths::PicturesLocation)}};
    // Modal over the window the question came from.
    if (window) properties.insert(QStringLiteral("parentWindow"), QVariant::fromValue<QObject*>(window));
    QObject* dialog = component.createWithInitialProperties(properties, m_engine->rootContext());
    if (!dialog) {
        qWarning().noquote() << "PictureChooser:" << component.errorString();
        return;
    }
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    dialog->setParent(window ? static_cast<QObject*>(window) : static_cast<QObject*>(this));
    m_waiting.insert(dialog, std::move(answer));
    connect(dialog, SIGNAL(accepted()), this, SLOT(accepted()));
    connect(dialog, SIGNAL(rejected()), this, SLOT(rejected()));
    connect(dialog, &QObject::destroyed, this, [this, dialog] { m_waiting.remove(dialog); });
    QMetaObject::invokeMethod(dialog, "open");
}

void PictureChooser::accepted() {
    if (QObject* dialog = sender()) answered(dialog, dialog->property("selectedFile").toUrl());
}

void PictureChooser::rejected() {
    if (QObject* dialog = sender()) answered(dialog, QUrl());
}

void PictureChooser::answered(QObject* dialog, const QUrl& picture) {
    Answer answer = m_waiting.take(dialog);
    // The dialog goes once its own signal has returned.
    if (dialog) dialog->deleteLater();
    if (answer) answer(picture);
}
